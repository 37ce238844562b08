// The title's loop after a pause: while the scene is paused its service
// answers nothing pending and the loop blocks, and work that waited is still
// pending at the resume (so nothing else would post): the resume wakes the
// loop, once, and the title's own loop goes on by itself after the focus
// comes back.

#include "machinery_fixture.h"

namespace machinery {
namespace {

// The virtual times of the scene clock's ticks.
class TickTimes : public CClientConnector {
 public:
  void OnAdvise(CServerConnector*, int msg, WPARAM, LPARAM) override {
    if (msg == static_cast<int>(LWM_TIMETICK)) at.push_back(vt::headless::Now());
  }
  int Between(DWORD from, DWORD to) const {
    int n = 0;
    for (DWORD t : at) n += t > from && t < to;
    return n;
  }
  std::vector<DWORD> at;
};

class ResumeLoop : public TitleTest {
 public:
  CPauseHandler* Pause() const { return title->GetPauseHandler(); }
};

TEST_F(ResumeLoop, AResumeWithWorkPendingWakesTheLoopOnceAndOneWithoutDoesNot) {
  ASSERT_EQ(scene->GetPending(), 0u);
  // Nothing pending: a pause and its resume post nothing.
  Pause()->Pause(TRUE);
  Pump();
  Pause()->Pause(FALSE);
  EXPECT_EQ(Pump(), 0);

  // The clock runs: paused, the service answers 0 (the loop would block).
  TickTimes ticks;
  scene->GetTimeHandler()->SetAdvise(&ticks);
  Pump();
  struct Case {
    const char* how;
    void (*pause)(ResumeLoop*);
    void (*resume)(ResumeLoop*);
  };
  const Case cases[] = {
      {"the pause handler", [](ResumeLoop* t) { t->Pause()->Pause(TRUE); },
       [](ResumeLoop* t) { t->Pause()->Pause(FALSE); }},
      {"the focus", [](ResumeLoop*) { vt::headless::SetHostActive(false); },
       [](ResumeLoop*) { vt::headless::SetHostActive(true); }},
  };
  for (const Case& c : cases) {
    c.pause(this);
    Pump();
    EXPECT_TRUE(CPauseHandler::IsPaused()) << c.how;
    EXPECT_EQ(scene->Service(), 0u) << c.how;
    EXPECT_NE(scene->GetPending() & SCENE_PENDING_CLOCK, 0u) << c.how;
    c.resume(this);
    EXPECT_EQ(Pump(), 1) << c.how << ": one wake-up";
    EXPECT_FALSE(CPauseHandler::IsPaused()) << c.how;
    EXPECT_NE(scene->Service(), 0u) << c.how;
  }
  scene->GetTimeHandler()->Unadvise(&ticks);
}

// The title's own loop, with the focus taken at 100 ms and given back at
// 200 ms of a script and nothing else until the close at 1000 ms: the scene
// clock stands still while the focus is away and runs again at once after it
// came back.
TEST_F(ResumeLoop, TheTitlesLoopRunsOnAfterTheFocusComesBack) {
  TickTimes ticks;
  scene->GetTimeHandler()->SetAdvise(&ticks);
  Pump();
  const DWORD t0 = vt::headless::Now();
  const std::string script = std::to_string(t0 + 100) + " deactivate\n" + std::to_string(t0 + 200) + " activate\n" +
                             std::to_string(t0 + 1000) + " quit\n";
  ASSERT_TRUE(vt::headless::LoadScript(script.c_str()));
  EXPECT_EQ(title->MsgLoop(), 0);
  EXPECT_EQ(pScene, nullptr) << "the quit ended the title";
  EXPECT_GT(ticks.Between(t0, t0 + 100), 0) << "the clock ran before";
  EXPECT_EQ(ticks.Between(t0 + 101, t0 + 200), 0) << "and stood still without the focus";
  EXPECT_GT(ticks.Between(t0 + 200, t0 + 220), 0) << "and ran again as soon as the focus was back";
  EXPECT_GT(ticks.Between(t0 + 900, t0 + 1000), 0) << "up to the close";
}

}  // namespace
}  // namespace machinery
