// The script interpreter: loops, sub-scripts, jumps, waits and sync, flips,
// offsets, moves, speeds, window messages, the pass limits and the tick wrap.
#include "anim_fixture.h"

using namespace animtest;

namespace {

class AnimScriptTest : public AnimTest {
 protected:
  // Passes every step ms until the object stops; answers the tick it stopped at.
  DWORD RunUntilStopped(CAnimObj& obj, DWORD step = 1, DWORD limit = 100000) {
    for (DWORD t = 0; t < limit && obj.InQueue(); t += step) PassAt(g_tick + step);
    return g_tick;
  }
};

int g_count = 0;
void Count(CAnimObj*, UINT, UINT) { ++g_count; }

TEST_F(AnimScriptTest, LoopsRepeatTheirRecordsAndThenEndTheScript) {
  struct Case {
    UINT loops;
    int calls;
  } cases[] = {{1, 1}, {3, 3}, {5, 5}};
  for (const Case& c : cases) {
    g_count = 0;
    AnimBox a(view, 0);
    Script s{Q::Sync(1), Q::Loop(c.loops), Q::Wait(100), Q::Callback(&Count), Q::EndLoop()};
    a.Start(s.Msgs(), s.Count());
    const DWORD begin = g_tick;
    RunUntilStopped(a);
    EXPECT_EQ(g_count, c.calls) << c.loops;
    // Each round waits 100 ms (sync keeps the rhythm) plus the callback's pass.
    EXPECT_GE(g_tick - begin, c.loops * 100u);
    EXPECT_LE(g_tick - begin, c.loops * 100u + c.loops + 2);
  }
}

TEST_F(AnimScriptTest, EndlessLoopRunsUntilABreakAndTheNextEndLoopLeavesIt) {
  g_count = 0;
  AnimBox a(view, 0);
  Script s{Q::Loop(0), Q::Wait(10), Q::Callback(&Count), Q::EndLoop(), Q::Offset(9, 9, 0, 0)};
  a.Start(s.Msgs(), s.Count());
  Run(1000);
  EXPECT_TRUE(a.InQueue());
  EXPECT_GT(g_count, 50);
  a.SetBreak(1);
  const int before = g_count;
  RunUntilStopped(a);
  EXPECT_LE(g_count - before, 1);
  EXPECT_EQ(a.Pos().x, 9);  // went on after the loop
}

TEST_F(AnimScriptTest, ScriptsOfNoTimeNeitherHangNorOverflowAPass) {
  // An empty endless loop, an endless loop of records that take no time, and
  // a very long run of such records: each pass does a bounded amount of work.
  AnimBox a(view, 0), b(view, 0), c(view, 0);
  Script empty{Q::Loop(0), Q::EndLoop()};
  Script instant{Q::Loop(0), Q::Sync(1), Q::Flip(FLIP_TOGGLE, FLIP_KEEP), Q::Speed(0, 0), Q::EndLoop()};
  Script longRun;
  for (int i = 0; i < 100000; ++i) longRun.Add(Q::Offset(1, 0, 1, 0));
  a.Start(empty.Msgs(), empty.Count());
  b.Start(instant.Msgs(), instant.Count());
  c.Start(longRun.Msgs(), longRun.Count());
  Run(20);
  EXPECT_TRUE(a.InQueue());
  EXPECT_TRUE(b.InQueue());
  EXPECT_TRUE(c.InQueue());
  EXPECT_GT(c.Pos().x, 20);  // many records per pass
  a.SetBreak(1);
  b.SetBreak(1);
  Run(5);
  EXPECT_FALSE(a.InQueue());
  EXPECT_FALSE(b.InQueue());
  RunUntilStopped(c);
  EXPECT_EQ(c.Pos().x, 100000);
}

TEST_F(AnimScriptTest, SubScriptsRunAndReturnAndAFifthFrameStopsTheObject) {
  AnimBox a(view, 0);
  Script inner{Q::Offset(5, 0, 1, 0)};
  Script outer{Q::Sub(inner.Msgs(), inner.Count()), Q::Offset(0, 7, 1, 0), Q::Sub(inner.Msgs(), inner.Count()),
               Q::Sub(NULL, 3)};  // a sub-script without records is skipped
  a.Start(outer.Msgs(), outer.Count());
  RunUntilStopped(a);
  EXPECT_EQ(a.Pos().x, 10);
  EXPECT_EQ(a.Pos().y, 7);

  // Three nested loops use frames 1 to 3: a sub-script inside them would need a fifth.
  Script deep{Q::Loop(2), Q::Loop(2), Q::Loop(2), Q::Offset(1, 0, 1, 0), Q::Sub(inner.Msgs(), inner.Count()),
              Q::EndLoop(), Q::EndLoop(), Q::EndLoop(), Q::Offset(100, 100, 0, 0)};
  AnimBox b(view, 0);
  b.Start(deep.Msgs(), deep.Count());
  RunUntilStopped(b);  // stopped at the fetch of the sub-script
  EXPECT_EQ(b.Pos().x, 1);
  EXPECT_EQ(b.Pos().y, 0);
}

TEST_F(AnimScriptTest, JumpReplacesTheScriptAndAJumpToNothingStops) {
  AnimBox a(view, 0);
  Script target{Q::Offset(50, 0, 0, 0), Q::Wait(10)};
  Script s{Q::Jump(target.Msgs(), target.Count()), Q::Offset(-1, -1, 0, 0)};
  a.Start(s.Msgs(), s.Count());
  PassAt(g_tick + 1);  // the jump: the new first record waits for the next pass
  EXPECT_EQ(a.Pos().x, 0);
  EXPECT_EQ(a.GetMessage(), target.ptrs[0]);
  PassAt(g_tick + 1);
  EXPECT_EQ(a.Pos().x, 50);
  RunUntilStopped(a);
  EXPECT_EQ(a.Pos().y, 0);

  for (Script* bad : {new Script{Q::Jump(NULL, 2)}, new Script{Q::Jump(target.Msgs(), 0)}}) {
    a.Start(bad->Msgs(), bad->Count());
    PassAt(g_tick + 1);
    EXPECT_FALSE(a.InQueue());
    delete bad;
  }
}

TEST_F(AnimScriptTest, SyncWaitsKeepTheirRhythmHoweverLateThePassesCome) {
  // Passes every 45 ms. With sync the third wait ends 300 ms after the first
  // began (at the first pass after that, 315); without it every late pass adds up.
  struct Case {
    BYTE sync;
    DWORD stopsAfter;
  } cases[] = {{1, 315}, {0, 495}};
  for (const Case& c : cases) {
    AnimBox a(view, 0);
    Script s{Q::Sync(c.sync), Q::Wait(100), Q::Wait(100), Q::Wait(100)};
    a.Start(s.Msgs(), s.Count());
    const DWORD begin = g_tick;
    PassAt(begin);  // the first wait begins here
    RunUntilStopped(a, 45);
    EXPECT_EQ(g_tick - begin, c.stopsAfter) << int(c.sync);
  }
}

TEST_F(AnimScriptTest, ShowAndHideWaitAfterChangingVisibility) {
  AnimBox a(view, 0);
  Script s{Q::Wait(50), Q::Show(200), Q::Hide(0), Q::Visible(1)};
  a.Start(s.Msgs(), s.Count());
  PassAt(1000);
  PassAt(1050);  // the wait ended; the show is fetched and shows at once
  EXPECT_TRUE(a.IsVisible());
  PassAt(1051);  // its 200 ms begin
  PassAt(1250);
  EXPECT_TRUE(a.IsVisible());
  PassAt(1251);  // done; the hide is fetched
  EXPECT_FALSE(a.IsVisible());
  PassAt(1252);  // a wait of 0 still lasts to the next pass
  EXPECT_FALSE(a.IsVisible());
  PassAt(1253);
  PassAt(1254);
  EXPECT_TRUE(a.IsVisible());
  EXPECT_FALSE(a.InQueue());
}

TEST_F(AnimScriptTest, FlipAndOffsetTakeNoTimeAndRedrawOnce) {
  AnimBox a(view, 0, tagRECT{0, 0, 10, 4});
  a.Show();
  Presented();
  Script s{Q::Flip(FLIP_TOGGLE, FLIP_KEEP), Q::Offset(20, 3, 0, 1), Q::Wait(0)};
  a.Start(s.Msgs(), s.Count());
  PassAt(1000);  // flip, offset and the start of the wait in one pass
  EXPECT_EQ(a.GetFlip(), 0x0001);
  EXPECT_EQ(a.Pos().x, -20);  // mirrored horizontally: x negated
  EXPECT_EQ(a.Pos().y, 3);
  EXPECT_EQ(a.GetBounds()->left, -30);
  EXPECT_EQ(a.Flags() & DRAWOBJ_ANIMATED, 0u);
  std::vector<RECT> shown = Presented();
  EXPECT_EQ(shown.size(), 1u);  // redrawn once, not per record
  EXPECT_TRUE(a.InQueue());
  PassAt(1001);
  EXPECT_FALSE(a.InQueue());

  // Relative offsets add; a flip to what is there changes nothing.
  Script r{Q::Offset(5, 0, 1, 1), Q::Flip(FLIP_ON, FLIP_OFF), Q::Offset(-5, 1, 1, 0)};
  a.Start(r.Msgs(), r.Count());
  PassAt(1002);
  EXPECT_EQ(a.Pos().x, -30);
  EXPECT_EQ(a.Pos().y, 4);
}

TEST_F(AnimScriptTest, MovesVisitTheirStepsAndLandOnTheEnd) {
  struct Case {
    int x, y;
    UINT n;
    WORD relative, bySpeed;
    std::vector<tagPOINT> visits;  // from a start at (100, 50)
  } cases[] = {
      {30, -10, 4, 1, 0, {{107, 48}, {115, 45}, {122, 43}, {130, 40}}},
      {10, 0, 4, 1, 1, {{103, 50}, {106, 50}, {110, 50}}},  // by speed: 3 steps of at most 4
      {0, 0, 2, 0, 0, {{50, 25}, {0, 0}}},                 // absolute
      {-7, 3, 0, 1, 0, {}},                                 // no steps: done at once
      {3, 0, 0, 1, 1, {{101, 50}, {102, 50}, {103, 50}}},  // by speed with n 0: steps of 1
  };
  for (const Case& c : cases) {
    AnimBox a(view, 0);
    a.SetPosition(100, 50, 0);
    Script s{Q::Move(c.x, c.y, c.n, c.relative, c.bySpeed)};
    a.Start(s.Msgs(), s.Count());
    std::vector<tagPOINT> seen;
    for (int i = 0; i < 10 && a.InQueue(); ++i) {
      PassAt(g_tick + 1);
      seen.push_back(a.Pos());
    }
    if (c.visits.empty()) {
      EXPECT_EQ(seen.size(), 1u);
      EXPECT_EQ(a.Pos().x, 100);
      continue;
    }
    ASSERT_EQ(seen.size(), c.visits.size()) << c.x << "," << c.y;
    for (size_t i = 0; i < seen.size(); ++i) {
      EXPECT_EQ(seen[i].x, c.visits[i].x) << i;
      EXPECT_EQ(seen[i].y, c.visits[i].y) << i;
    }
  }
}

TEST_F(AnimScriptTest, SpeedSpacesTheMoveStepsAndAMoveByOthersStays) {
  AnimBox a(view, 0);
  Script s{Q::Speed(100, 0), Q::Move(40, 0, 4, 1)};
  a.Start(s.Msgs(), s.Count());
  PassAt(1000);
  EXPECT_EQ(a.Pos().x, 10);  // the first step at once
  PassAt(1099);
  EXPECT_EQ(a.Pos().x, 10);
  PassAt(1100);
  EXPECT_EQ(a.Pos().x, 20);
  a.SetPosition(0, 5, 1);  // someone else moves it meanwhile
  PassAt(1200);
  EXPECT_EQ(a.Pos().x, 30);
  EXPECT_EQ(a.Pos().y, 5);
  PassAt(1300);
  EXPECT_EQ(a.Pos().x, 40);
  EXPECT_FALSE(a.InQueue());

  // A restart clears both intervals: one step per pass again.
  Script t{Q::Move(2, 0, 2, 1)};
  a.Start(t.Msgs(), t.Count());
  PassAt(1301);
  PassAt(1302);
  EXPECT_EQ(a.Pos().x, 42);
}

TEST_F(AnimScriptTest, DeadlinesSurviveTheWrapOfTheTickCount) {
  g_tick = 0xFFFFFF80u;
  AnimBox a(view, 0), b(view, 0);
  Script w{Q::Wait(0x200)};
  Script m{Q::Speed(0x100, 0), Q::Move(3, 0, 3, 1)};
  a.Start(w.Msgs(), w.Count());
  b.Start(m.Msgs(), m.Count());
  PassAt(0xFFFFFF80u);  // the wait runs to 0x180, the next step is due at 0x80
  EXPECT_EQ(b.Pos().x, 1);
  PassAt(0xFFFFFFFFu);
  PassAt(0x0000007Fu);  // wrapped: nothing due yet
  EXPECT_EQ(b.Pos().x, 1);
  PassAt(0x00000080u);
  EXPECT_EQ(b.Pos().x, 2);
  PassAt(0x0000017Fu);
  EXPECT_TRUE(a.InQueue());
  PassAt(0x00000180u);
  EXPECT_EQ(b.Pos().x, 3);
  EXPECT_FALSE(b.InQueue());
  EXPECT_FALSE(a.InQueue());
}

TEST_F(AnimScriptTest, WindowMessagesGoToTheViewsWindowAndASendMayDeleteTheObject) {
  static AnimBox* victim = nullptr;
  static int sent = 0;
  WNDCLASSW wc = {};
  wc.lpfnWndProc = [](HWND h, UINT msg, WPARAM w, LPARAM l) -> LRESULT {
    if (msg == 0x1401) {
      ++sent;
      delete victim;  // the window procedure destroys the object that sent it
      victim = nullptr;
      return 0;
    }
    return DefWindowProcW(h, msg, w, l);
  };
  wc.lpszClassName = u"AnimScriptTestWindow";
  RegisterClassW(&wc);
  HWND w = CreateWindowW(u"AnimScriptTestWindow", u"", 0, 0, 0, 10, 10, NULL, NULL, NULL, NULL);
  ASSERT_NE(w, nullptr);

  AnimBox a(view, 0);
  Script none{Q::Post(0x1400, 1, 2), Q::Send(0x1402, 0, 0)};
  a.Start(none.Msgs(), none.Count());
  RunUntilStopped(a);  // no window: both skipped
  MSG m;
  EXPECT_FALSE(PeekMessageW(&m, w, 0x1400, 0x1400, PM_REMOVE));

  view->SetHWnd(w);
  EXPECT_EQ(view->GetHWnd(), w);
  Script post{Q::Post(0x1400, 7, 8)};
  a.Start(post.Msgs(), post.Count());
  RunUntilStopped(a);
  ASSERT_TRUE(PeekMessageW(&m, w, 0x1400, 0x1400, PM_REMOVE));
  EXPECT_EQ(m.wParam, 7u);
  EXPECT_EQ(m.lParam, 8);

  victim = new AnimBox(view, 0);
  Script send{Q::Send(0x1401, 0, 0), Q::Wait(5)};
  victim->Start(send.Msgs(), send.Count());
  Run(3);
  EXPECT_EQ(sent, 1);
  EXPECT_EQ(view->GetListCount(), 0u);
  DestroyWindow(w);
}

}  // namespace
