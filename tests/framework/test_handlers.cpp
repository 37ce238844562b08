// The input and time handlers: pause counting through activation and the
// pause key, keys and the stylus while paused, Ctrl+Shift+Alt+V, stylus
// captures, the scene clock and the idle countdown.

#include "machinery_fixture.h"

#include <telbor/element.h>

namespace machinery {
namespace {

// The pause handler belongs to the title, the keyboard and mouse handlers to the scene, so a pause
// made through the one is observed through the others.
class Handlers : public TitleTest {
 protected:
  CPauseHandler* Pause() const { return title->GetPauseHandler(); }
  CKeyboardHandler* Keyboard() const { return scene->GetKeyboardHandler(); }
  CMouseHandler* Mouse() const { return scene->GetMouseHandler(); }
};

// Steps: 'd' deactivation, 'a' activation, 'c' a click activation
// (WM_ACTIVATE with WA_CLICKACTIVE), 'k' the pause key released, 'r' a
// resume asked for directly. After each step: the pause count; at the end,
// the pause broadcasts heard.
TEST_F(Handlers, PauseCountsThroughActivationAndThePauseKey) {
  // Each step needs its own entry in counts, since the loop reads counts[i] for step i. The edges
  // list only changes between running and paused, not every change of the count.
  struct Case {
    const char* steps;
    std::vector<int> counts;
    std::vector<Entry> edges;
  };
  // The pause key pauses at 0 and takes one off a positive count, while deactivation and
  // activation count once per change. In "kda" the count goes 1, 2, 1: activation removes only its
  // own pause, the title stays paused and no second broadcast follows. In "rk" the resume at 0
  // leaves 0, not -1, so the key still pauses.
  const Case cases[] = {
      {"da", {1, 0}, {{LWM_PAUSE, 1, 1}, {LWM_PAUSE, 0, 0}}},
      {"kk", {1, 0}, {{LWM_PAUSE, 1, 1}, {LWM_PAUSE, 0, 0}}},
      {"kda", {1, 2, 1}, {{LWM_PAUSE, 1, 1}}},
      {"kdak", {1, 2, 1, 0}, {{LWM_PAUSE, 1, 1}, {LWM_PAUSE, 0, 0}}},
      {"ac", {0, 0}, {}},
      {"dca", {1, 0, 0}, {{LWM_PAUSE, 1, 1}, {LWM_PAUSE, 0, 0}}},
      {"acdc", {0, 0, 1, 0}, {{LWM_PAUSE, 1, 1}, {LWM_PAUSE, 0, 0}}},
      {"dd", {1, 1}, {{LWM_PAUSE, 1, 1}}},
      {"rr", {0, 0}, {}},
      {"rk", {0, 1}, {{LWM_PAUSE, 1, 1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.steps);
    // Every row is written for a start at 0, so a leftover count ends the test here instead of
    // making the later rows misleading.
    ASSERT_EQ(Pause()->GetCount(), 0);
    Recorder recorder;
    Pause()->SetAdvise(&recorder);
    for (size_t i = 0; c.steps[i]; i++) {
      switch (c.steps[i]) {
        // The window steps use SendMessageW, which returns only after the message has been
        // handled, so the count can be read straight after the switch.
        case 'd': SendMessageW(Window(), WM_ACTIVATEAPP, 0, 0); break;
        case 'a': SendMessageW(Window(), WM_ACTIVATEAPP, 1, 0); break;
        case 'c': SendMessageW(Window(), WM_ACTIVATE, WA_CLICKACTIVE, 0); break;
        case 'k': Keyboard()->OnMessage(WM_KEYUP, VK_PAUSE, 0); break;
        case 'r': Pause()->Pause(FALSE); break;
      }
      EXPECT_EQ(Pause()->GetCount(), c.counts[i]) << "step " << i;
      EXPECT_EQ(CPauseHandler::IsPaused() != FALSE, c.counts[i] > 0);
    }
    // Compared before the clean-up below, whose activation and resumes could add broadcasts of
    // their own.
    EXPECT_EQ(recorder.Heard(LWM_PAUSE), c.edges);
    Pause()->Unadvise(&recorder);
    // Back to running and active for the next case.
    SendMessageW(Window(), WM_ACTIVATEAPP, 1, 0);
    while (Pause()->GetCount() > 0) Pause()->Pause(FALSE);
    Pump();
  }
}

TEST_F(Handlers, WhilePausedOnlyThePauseKeyGoesOn) {
  Recorder recorder;
  Keyboard()->SetAdvise(&recorder);
  // The same key is heard while running, which shows that the silence further down comes from the
  // pause and not from a recorder that is not connected.
  Keyboard()->OnMessage(WM_KEYDOWN, 'A', 0);
  EXPECT_EQ(recorder.heard.size(), 1u);
  Pause()->Pause(TRUE);
  recorder.heard.clear();
  for (UINT msg : {WM_KEYDOWN, WM_KEYUP, WM_CHAR}) Keyboard()->OnMessage(msg, 'A', 0);
  Keyboard()->OnMessage(WM_KEYDOWN, VK_ADD, 0);
  EXPECT_TRUE(recorder.heard.empty());
  // The release of the pause key does two things: it still reaches the clients, and it brings the
  // count from 1 to 0.
  Keyboard()->OnMessage(WM_KEYUP, VK_PAUSE, 0);
  EXPECT_EQ(recorder.heard, (std::vector<Entry>{{WM_KEYUP, VK_PAUSE, 0}}));
  EXPECT_FALSE(CPauseHandler::IsPaused()) << "the pause key resumed";
  Keyboard()->Unadvise(&recorder);
}

TEST_F(Handlers, CtrlShiftAltVPostsItsMessageEvenWhilePaused) {
  for (bool paused : {false, true}) {
    SCOPED_TRACE(paused ? "paused" : "running");
    // The modifiers go down before the recorder is connected and come up after it has left, so any
    // release heard in between could only belong to the V.
    HoldKeys({VK_CONTROL, VK_SHIFT, VK_MENU}, true);
    if (paused) Pause()->Pause(TRUE);
    Recorder recorder;
    Keyboard()->SetAdvise(&recorder);
    seen.clear();
    vt::headless::KeyDown('V');
    vt::headless::KeyUp('V');
    Pump();
    int posts = 0;
    for (UINT m : seen) posts += m == LWM_CTRLSHIFTALT_V;
    EXPECT_EQ(posts, 1);
    // Both kinds of release are looked for, because Windows can report a key as a system key while
    // Alt is held.
    for (const Entry& e : recorder.heard) EXPECT_FALSE(e.msg == WM_KEYUP || e.msg == WM_SYSKEYUP) << e;
    Keyboard()->Unadvise(&recorder);
    HoldKeys({VK_MENU, VK_SHIFT, VK_CONTROL}, false);
    if (paused) Pause()->Pause(FALSE);
  }
}

TEST_F(Handlers, TheDisabledKeyboardPassesNothingAndCapturesGoFirst) {
  Recorder recorder;
  Keyboard()->SetAdvise(&recorder);
  // Enable returns the disable count, hence 1 here and 0 after the matching call.
  EXPECT_EQ(Keyboard()->Enable(FALSE), 1);
  Keyboard()->OnMessage(WM_KEYDOWN, 'A', 0);
  EXPECT_TRUE(recorder.heard.empty());
  EXPECT_EQ(Keyboard()->Enable(TRUE), 0);

  struct KeyElement : CViewElement {
    using CViewElement::CViewElement;
    // A nonzero result means the key is taken and the clients do not get it. The key is recorded
    // before that decision, so 'Y' appears both here and in the recorder.
    int OnKeyboard(UINT msg, WPARAM wParam, LPARAM) override {
      keys.push_back((UINT)wParam);
      return msg == WM_KEYDOWN && wParam == 'X';
    }
    std::vector<UINT> keys;
  };
  auto* element = static_cast<KeyElement*>(CElement::Create(new KeyElement(scene->GetRoot(), RESID_NONE, 1, 0)));
  ASSERT_NE(element, nullptr);
  EXPECT_EQ(Keyboard()->SetCapture(element), nullptr);
  Keyboard()->OnMessage(WM_KEYDOWN, 'X', 0);  // taken by the element
  Keyboard()->OnMessage(WM_KEYDOWN, 'Y', 0);  // left to the clients
  EXPECT_EQ(element->keys, (std::vector<UINT>{'X', 'Y'}));
  EXPECT_EQ(recorder.heard, (std::vector<Entry>{{WM_KEYDOWN, 'Y', 0}}));
  element->Enable(FALSE);  // a disabled element loses the capture and cannot take it
  EXPECT_EQ(Keyboard()->GetCapture(), nullptr);
  // The null result names the holder before the call and would look the same had the capture been
  // granted; only the GetCapture that follows shows the refusal.
  EXPECT_EQ(Keyboard()->SetCapture(element), nullptr);
  EXPECT_EQ(Keyboard()->GetCapture(), nullptr);
  delete element;
  Keyboard()->Unadvise(&recorder);
}

// An element that records its stylus messages.
struct ProbeElement : CViewElement {
  using CViewElement::CViewElement;
  // The base class must see the message too: it sets VS_CAPTURED from LWM_CAPTURE, which the tests
  // read through GetViewState.
  int OnMouse(UINT msg, WPARAM wParam, LPARAM lParam) override {
    got.push_back({msg, wParam, lParam});
    return CViewElement::OnMouse(msg, wParam, lParam);
  }
  std::vector<Entry> got;
};

ProbeElement* MakeProbe(CScene* scene, int id) {
  return static_cast<ProbeElement*>(CElement::Create(new ProbeElement(scene->GetRoot(), RESID_NONE, id, 0)));
}

TEST_F(Handlers, ACaptureHandedToAnotherElementTellsTheFirst) {
  ProbeElement* a = MakeProbe(scene, 1);
  ProbeElement* b = MakeProbe(scene, 2);
  ASSERT_TRUE(a && b);
  Recorder recorder;
  Mouse()->SetAdvise(&recorder);
  EXPECT_EQ(Mouse()->SetCapture(a), nullptr);
  // Capturing again for the holder returns that holder and sends it nothing new, so a ends up with
  // exactly one gain and one loss.
  EXPECT_EQ(Mouse()->SetCapture(a), a);
  EXPECT_EQ(Mouse()->SetCapture(b), a);
  EXPECT_EQ(Mouse()->GetCapture(), b);
  EXPECT_EQ(a->got, (std::vector<Entry>{{LWM_CAPTURE, 1, 0}, {LWM_CAPTURE, 0, 0}}));
  EXPECT_EQ(a->GetViewState() & VS_CAPTURED, 0u);
  EXPECT_NE(b->GetViewState() & VS_CAPTURED, 0u);
  Mouse()->ReleaseCapture();
  EXPECT_EQ(Mouse()->GetCapture(), nullptr);
  EXPECT_EQ(b->got, (std::vector<Entry>{{LWM_CAPTURE, 1, 0}, {LWM_CAPTURE, 0, 0}}));
  const std::vector<Entry> broadcasts = recorder.Heard(LWM_CAPTURE);
  // Guards the indexing below. The first three broadcasts and the last are fixed, while further
  // ones in between are allowed. A gain carries the element in lParam, a loss carries 0.
  ASSERT_GE(broadcasts.size(), 4u);
  EXPECT_EQ(broadcasts.front(), (Entry{LWM_CAPTURE, 1, (LPARAM)a}));
  EXPECT_EQ(broadcasts[1], (Entry{LWM_CAPTURE, 0, 0}));
  EXPECT_EQ(broadcasts[2], (Entry{LWM_CAPTURE, 1, (LPARAM)b}));
  EXPECT_EQ(broadcasts.back(), (Entry{LWM_CAPTURE, 0, 0}));

  // A disabled element is refused and the capture stays where it is.
  Mouse()->SetCapture(a);
  b->Enable(FALSE);
  // The result is a, just as in a successful handover from a to b, so the holder has to be checked
  // separately.
  EXPECT_EQ(Mouse()->SetCapture(b), a);
  EXPECT_EQ(Mouse()->GetCapture(), a);
  // Cancelling another element leaves the capture; cancelling the holder ends it.
  Mouse()->Cancel(b);
  EXPECT_EQ(Mouse()->GetCapture(), a);
  Mouse()->Cancel(a);
  EXPECT_EQ(Mouse()->GetCapture(), nullptr);
  Mouse()->Unadvise(&recorder);
  delete a;
  delete b;
}

TEST_F(Handlers, WhilePausedTheStylusReachesNobodyButItsPositionIsKept) {
  ProbeElement* a = MakeProbe(scene, 1);
  ASSERT_NE(a, nullptr);
  Recorder recorder;
  Mouse()->SetAdvise(&recorder);
  Mouse()->SetCapture(a);
  Pause()->Pause(TRUE);
  EXPECT_EQ(Mouse()->GetCapture(), nullptr) << "pausing releases the capture";
  // The capture taken and lost above has left messages in both lists; they are cleared so that
  // only the stylus input below counts.
  recorder.heard.clear();
  a->got.clear();
  // MAKELPARAM keeps 16 bits of each coordinate, so -5 travels as 0xFFFB. Reading it back without
  // its sign would give 65531 in GetPos.
  Mouse()->OnMessage(WM_MOUSEMOVE, 0, MAKELPARAM(-5, 7));
  Mouse()->OnMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(-5, 7));
  EXPECT_TRUE(recorder.heard.empty());
  EXPECT_TRUE(a->got.empty());
  POINT pt;
  CMouseHandler::GetPos(pt);
  EXPECT_EQ(pt.x, -5);
  EXPECT_EQ(pt.y, 7);
  Pause()->Pause(FALSE);
  // Pausing dropped the capture, so it is taken again, and the LWM_CAPTURE this sends to the
  // element is cleared before the move.
  Mouse()->SetCapture(a);
  a->got.clear();
  Mouse()->OnMessage(WM_MOUSEMOVE, 0, MAKELPARAM(3, -4));
  EXPECT_EQ(recorder.Heard(WM_MOUSEMOVE).size(), 1u);
  EXPECT_EQ(a->got, (std::vector<Entry>{{WM_MOUSEMOVE, 0, (LPARAM)MAKELPARAM(3, -4)}}));
  Mouse()->Unadvise(&recorder);
  delete a;
}

// The scene clock counts unpaused milliseconds from its first client and
// starts again from 0 once the last one has left.
TEST_F(Handlers, TheSceneClockSkipsPausedTimeAndStopsWithItsLastClient) {
  CTimeHandler* time = scene->GetTimeHandler();
  Recorder recorder;
  EXPECT_EQ(scene->GetPending() & SCENE_PENDING_CLOCK, 0u);
  time->SetAdvise(&recorder);
  EXPECT_NE(scene->GetPending() & SCENE_PENDING_CLOCK, 0u);
  vt::headless::Advance(100);
  scene->Service();
  EXPECT_EQ(time->GetClock(), 100u);
  Pause()->Pause(TRUE);
  // These 500 ms must not count: the clock stands at 100 when the pause begins and reads 150 after
  // 50 more running milliseconds, not 650.
  vt::headless::Advance(500);
  EXPECT_EQ(scene->Service(), 0u);
  Pause()->Pause(FALSE);
  vt::headless::Advance(50);
  scene->Service();
  EXPECT_EQ(time->GetClock(), 150u);
  EXPECT_EQ(recorder.Heard(LWM_TIMETICK), (std::vector<Entry>{{LWM_TIMETICK, 100, 0}, {LWM_TIMETICK, 150, 0}}));

  time->Unadvise(&recorder);
  // The reset to 0 is what makes the next client hear 30 as its first tick and not 180.
  EXPECT_EQ(time->GetClock(), 0u);
  EXPECT_EQ(scene->GetPending() & SCENE_PENDING_CLOCK, 0u);
  Recorder next;
  time->SetAdvise(&next);
  vt::headless::Advance(30);
  scene->Service();
  EXPECT_EQ(next.Heard(LWM_TIMETICK), (std::vector<Entry>{{LWM_TIMETICK, 30, 0}}));
  time->Unadvise(&next);
}

TEST_F(Handlers, AClientThatGoesWithoutLeavingStopsTheClockAtTheNextTick) {
  CTimeHandler* time = scene->GetTimeHandler();
  {
    // The inner scope destroys the recorder without Unadvise, so it is the next Service that finds
    // no client left, clears the pending bit and resets the clock.
    Recorder recorder;
    time->SetAdvise(&recorder);
  }
  vt::headless::Advance(10);
  scene->Service();
  EXPECT_EQ(scene->GetPending() & SCENE_PENDING_CLOCK, 0u);
  EXPECT_EQ(time->GetClock(), 0u);
}

TEST_F(Handlers, IdleFiresOnceAfterItsPeriodAndAgainAfterInput) {
  CIdleHandler* idle = scene->GetIdleHandler();
  idle->SetIdleTime(5000);
  // One millisecond short of the period nothing may fire; the next one reaches exactly 5000 and
  // does.
  vt::headless::Advance(4999);
  scene->Service();
  EXPECT_TRUE(scene->idles.empty());
  vt::headless::Advance(1);
  scene->Service();
  // Each pair holds the number of periods passed in a row and the clock at that moment.
  EXPECT_EQ(scene->idles, (std::vector<std::pair<UINT, UINT>>{{1, 5000}}));
  vt::headless::Advance(20000);
  scene->Service();
  EXPECT_EQ(scene->idles.size(), 1u) << "the default answer stops the countdown";
  // The countdown alone keeps the clock pending, so the bit goes once the countdown stops.
  EXPECT_EQ(scene->GetPending() & SCENE_PENDING_CLOCK, 0u);

  // Any key starts it again; an answer of TRUE keeps it going every period.
  scene->idleAnswer = TRUE;
  Keyboard()->OnMessage(WM_KEYDOWN, 'A', 0);
  // The expected times are counted from the clock at the key press, so they do not depend on where
  // it stood.
  const UINT start = scene->GetTimeHandler()->GetClock();
  for (int i = 0; i < 3; i++) {
    // One period at a time, with a Service after each, so that every firing falls exactly on its
    // due time.
    vt::headless::Advance(5000);
    scene->Service();
  }
  ASSERT_EQ(scene->idles.size(), 4u);
  EXPECT_EQ(scene->idles[1], (std::pair<UINT, UINT>{1, start + 5000}));
  EXPECT_EQ(scene->idles[3], (std::pair<UINT, UINT>{3, start + 15000}));
  // Input in between restarts the count and the countdown.
  vt::headless::Advance(2000);
  scene->Service();
  Mouse()->OnMessage(WM_MOUSEMOVE, 0, 0);
  // By now 6000 ms have passed since the last firing but only 4000 since the stylus moved. A
  // countdown not restarted by the move would have fired at 5000.
  vt::headless::Advance(4000);
  scene->Service();
  EXPECT_EQ(scene->idles.size(), 4u);

  // A period of 0 stops it for good: input does not start it again.
  idle->SetIdleTime(0);
  idle->ResetIdleTime();
  Keyboard()->OnMessage(WM_KEYDOWN, 'A', 0);
  vt::headless::Advance(60000);
  scene->Service();
  EXPECT_EQ(scene->idles.size(), 4u);
  // A due time of 0 means that no countdown is running, even after the explicit reset and the key.
  EXPECT_EQ(idle->GetDue(), 0u);
  EXPECT_EQ(scene->GetPending() & SCENE_PENDING_CLOCK, 0u);
}

TEST_F(Handlers, ActivationIsBroadcastOncePerChange) {
  CActivateHandler* activate = title->GetActivateHandler();
  Recorder recorder;
  activate->SetAdvise(&recorder);
  // The title is already active, so this changes nothing and is not broadcast; the same goes for
  // the second deactivation below.
  activate->OnMessage(WM_ACTIVATEAPP, 1, 0);
  activate->OnMessage(WM_ACTIVATEAPP, 0, 0);
  activate->OnMessage(WM_ACTIVATEAPP, 0, 0);
  // Any nonzero wParam means active and is passed on as 1, so WA_CLICKACTIVE arrives as 1 and the
  // WA_ACTIVE after it is no change. Messages other than WM_ACTIVATEAPP, such as WM_USER here, go
  // through as they are.
  activate->OnMessage(WM_ACTIVATEAPP, WA_CLICKACTIVE, 0);
  activate->OnMessage(WM_ACTIVATEAPP, WA_ACTIVE, 0);
  activate->OnMessage(WM_USER, 3, 4);
  EXPECT_EQ(recorder.heard,
            (std::vector<Entry>{{WM_ACTIVATEAPP, 0, 0}, {WM_ACTIVATEAPP, 1, 0}, {WM_USER, 3, 4}}));
  EXPECT_TRUE(CActivateHandler::IsActive());
  activate->Unadvise(&recorder);
  // The title has a handler for index 0 even though no joystick is counted.
  EXPECT_EQ(title->GetJoystickHandler(0)->GetIndex(), 0u);
  EXPECT_EQ(CJoystickHandler::GetNumJoysticks(), 0u);
}

}  // namespace
}  // namespace machinery
