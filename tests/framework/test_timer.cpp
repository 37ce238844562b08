// Timer elements on the scene clock: period and count, timing from the due
// time, late ticks, pause keeping the remainder (also across Set and Reset),
// auto-deletion that still delivers its command, and a destroyed timer
// letting the loop block again.

#include "elements_fixture.h"

namespace elements_c {
namespace {

class Timers : public ElementTest {
 protected:
  CETimer* Make(int id, UINT period, UINT flags, UINT count) {
    return static_cast<CETimer*>(CElement::Create(new CETimer(Root(), id, period, flags, count)));
  }
  CTimeHandler* Time() const { return scene->GetTimeHandler(); }
  // One tick of the clock after ms more milliseconds.
  void Tick(DWORD ms) {
    vt::headless::Advance(ms);
    Service();
    Service();  // the posted commands
  }
  std::vector<UINT> Ids() const {
    std::vector<UINT> out;
    for (const Command& c : scene->commands) out.push_back(c.id);
    return out;
  }
};

TEST_F(Timers, RaiseTheirCommandOnceThriceOrEndlessly) {
  struct Case {
    UINT count;
    size_t commands;  // within 1000 ms of a 100 ms period
    BOOL runningAfter;
  };
  const Case cases[] = {{1, 1, FALSE}, {0, 1, FALSE}, {3, 3, FALSE}, {TIMER_ENDLESS, 10, TRUE}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.count);
    scene->commands.clear();
    CETimer* t = Make(9, 100, 0, c.count);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->GetClassID(), 0x20104u);
    EXPECT_TRUE(t->IsRunning());
    Run(1005, 5);
    Service();
    ASSERT_EQ(scene->commands.size(), c.commands);
    for (const Command& cmd : scene->commands) {
      EXPECT_EQ(cmd.id, 9u);
      EXPECT_EQ(cmd.lParam, reinterpret_cast<LPARAM>(static_cast<CElement*>(t)));
    }
    EXPECT_EQ(t->IsRunning(), c.runningAfter);
    EXPECT_TRUE(scene->IsElement(t));
    delete t;
  }

  // Period 0: stopped from the start.
  CETimer* idle = Make(1, 0, 0, 1);
  ASSERT_NE(idle, nullptr);
  EXPECT_FALSE(idle->IsRunning());
  EXPECT_EQ(idle->GetTimeRemaining(), 0u);
}

TEST_F(Timers, TheNextDueTimeFollowsTheTickOrThePreviousDueTime) {
  CETimer* fromTick = Make(1, 100, 0, TIMER_ENDLESS);
  CETimer* fromDue = Make(2, 100, TIMER_FROMDUE, TIMER_ENDLESS);
  ASSERT_TRUE(fromTick && fromDue);
  EXPECT_EQ(fromTick->GetDue(), 100u);
  Tick(130);  // 30 ms late
  EXPECT_EQ(Time()->GetClock(), 130u);
  EXPECT_EQ(fromTick->GetDue(), 230u);
  EXPECT_EQ(fromDue->GetDue(), 200u);
  EXPECT_EQ(fromTick->GetTimeRemaining(), 100u);
  EXPECT_EQ(fromDue->GetTimeRemaining(), 70u);

  // A tick late by several periods raises one expiry.
  scene->commands.clear();
  Tick(450);
  EXPECT_EQ(fromTick->GetExpiries(), 2u);
  EXPECT_EQ(fromDue->GetExpiries(), 2u);
  EXPECT_EQ(scene->commands.size(), 2u);
}

TEST_F(Timers, PausingKeepsTheRemainderAlsoAcrossSetAndReset) {
  CETimer* t = Make(5, 1000, 0, 1);
  ASSERT_NE(t, nullptr);
  Tick(700);
  EXPECT_EQ(t->GetTimeRemaining(), 300u);
  t->Pause(TRUE);
  Tick(2000);
  EXPECT_EQ(t->GetTimeRemaining(), 300u);
  EXPECT_TRUE(scene->commands.empty());
  t->Pause(FALSE);
  EXPECT_EQ(t->GetTimeRemaining(), 300u);
  Tick(290);
  EXPECT_TRUE(scene->commands.empty());
  Tick(20);
  EXPECT_EQ(Ids(), std::vector<UINT>{5});

  // Set and Reset while paused start a whole period that waits for the resume.
  scene->commands.clear();
  t->Set(500, 1);
  Tick(100);
  t->Pause(TRUE);
  t->Set(400, 1);
  EXPECT_EQ(t->GetTimeRemaining(), 400u);
  Tick(1000);
  t->Pause(FALSE);
  EXPECT_EQ(t->GetTimeRemaining(), 400u);
  Tick(250);
  t->Pause(TRUE);
  t->Reset();
  EXPECT_EQ(t->GetTimeRemaining(), 400u);
  Tick(1000);
  EXPECT_TRUE(scene->commands.empty());
  t->Pause(FALSE);
  Tick(390);
  EXPECT_TRUE(scene->commands.empty());
  Tick(20);
  EXPECT_EQ(Ids(), std::vector<UINT>{5});
}

TEST_F(Timers, ATimerMadeUnderAPausedParentWaitsItsWholePeriodFromTheResume) {
  Tick(300);
  Root()->Pause(TRUE);
  CETimer* t = Make(7, 500, 0, 1);
  ASSERT_NE(t, nullptr);
  EXPECT_TRUE(t->IsPaused());
  Tick(2000);
  EXPECT_EQ(t->GetTimeRemaining(), 500u);
  EXPECT_TRUE(scene->commands.empty());
  Root()->Pause(FALSE);
  Tick(490);
  EXPECT_TRUE(scene->commands.empty());
  Tick(20);
  EXPECT_EQ(Ids(), std::vector<UINT>{7});
}

TEST_F(Timers, TheTitlesPauseStopsTheClockAndHoldsTheRemainder) {
  CETimer* t = Make(6, 500, 0, 1);
  ASSERT_NE(t, nullptr);
  Tick(200);
  title->GetPauseHandler()->Pause(TRUE);
  EXPECT_TRUE(t->IsPaused());
  EXPECT_EQ(t->GetTimeRemaining(), 300u);
  vt::headless::Advance(5000);
  EXPECT_EQ(Service(), 0u);
  title->GetPauseHandler()->Pause(FALSE);
  Tick(290);
  EXPECT_TRUE(scene->commands.empty());
  EXPECT_EQ(t->GetTimeRemaining(), 10u);
  Tick(20);
  EXPECT_EQ(Ids(), std::vector<UINT>{6});
}

TEST_F(Timers, AnAutoDeletingTimerDeliversItsLastCommandThenGoes) {
  CETimer* t = Make(42, 100, TIMER_AUTODELETE, 1);
  ASSERT_NE(t, nullptr);
  const LPARAM self = reinterpret_cast<LPARAM>(static_cast<CElement*>(t));
  Run(200);
  Service();
  ASSERT_EQ(scene->commands.size(), 1u);
  EXPECT_EQ(scene->commands[0].id, 42u);
  EXPECT_EQ(scene->commands[0].lParam, self);
  EXPECT_EQ(Root()->GetFirstChild(), nullptr);

  // Three times: the first two commands and the last one arrive, then it goes.
  scene->commands.clear();
  CETimer* thrice = Make(43, 100, TIMER_AUTODELETE, 3);
  ASSERT_NE(thrice, nullptr);
  Run(500);
  Service();
  EXPECT_EQ(Ids(), (std::vector<UINT>{43, 43, 43}));
  EXPECT_EQ(Root()->GetFirstChild(), nullptr);

  // A disabled one counts silently and goes without a command.
  scene->commands.clear();
  CETimer* silent = Make(44, 100, TIMER_AUTODELETE, 1);
  ASSERT_NE(silent, nullptr);
  silent->Enable(FALSE);
  Run(200);
  Service();
  EXPECT_TRUE(scene->commands.empty());
  EXPECT_EQ(Root()->GetFirstChild(), nullptr);
}

// An element that keeps the commands it is given.
class Keeper : public CElement {
 public:
  explicit Keeper(CElement* parent) : CElement(parent, 0, 0) {}
  UINT OnCommand(UINT id, LPARAM lParam) override {
    got.push_back({id, lParam, 0});
    return 0;
  }
  std::vector<Command> got;
};

TEST_F(Timers, ACommandClimbsToTheParentThatAsksForIt) {
  Keeper* parent = static_cast<Keeper*>(CElement::Create(new Keeper(Root())));
  ASSERT_NE(parent, nullptr);
  CETimer* t = static_cast<CETimer*>(
      CElement::Create(new CETimer(parent, 8, 100, UINT(EF_NOTIFYPARENT) | TIMER_AUTODELETE, 2)));
  ASSERT_NE(t, nullptr);
  const LPARAM self = reinterpret_cast<LPARAM>(static_cast<CElement*>(t));
  Run(300);
  EXPECT_EQ(parent->got, (std::vector<Command>{{8, self, 0}, {8, self, 0}}));
  EXPECT_TRUE(scene->commands.empty());
  EXPECT_EQ(parent->GetFirstChild(), nullptr);  // gone after its last command
}

TEST_F(Timers, ADisabledTimerReachesItsLimitSilently) {
  CETimer* t = Make(7, 100, 0, 3);
  ASSERT_NE(t, nullptr);
  t->Enable(FALSE);
  Run(1000);
  Service();
  EXPECT_TRUE(scene->commands.empty());
  EXPECT_EQ(t->GetExpiries(), 3u);
  EXPECT_FALSE(t->IsRunning());
}

TEST_F(Timers, ADestroyedRunningTimerLetsTheLoopBlockAgain) {
  CETimer* a = Make(1, 100, 0, TIMER_ENDLESS);
  CETimer* b = Make(2, 100, 0, TIMER_ENDLESS);
  ASSERT_TRUE(a && b);
  Run(150);
  EXPECT_NE(scene->GetPending() & SCENE_PENDING_CLOCK, 0u);
  delete a;
  EXPECT_NE(scene->GetPending() & SCENE_PENDING_CLOCK, 0u);  // b still needs the clock
  delete b;
  EXPECT_EQ(scene->GetPending() & SCENE_PENDING_CLOCK, 0u);
  EXPECT_EQ(Time()->GetClients().GetCount(), 0u);
  EXPECT_EQ(Time()->GetClock(), 0u);
  Pump();
  EXPECT_EQ(scene->Service(), 0u);

  // Kill stops listening too; the next timer counts from 0 again.
  CETimer* c = Make(3, 100, 0, 1);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->GetDue(), 100u);
  c->Kill();
  EXPECT_EQ(scene->GetPending() & SCENE_PENDING_CLOCK, 0u);
  EXPECT_TRUE(scene->IsElement(c));
}

}  // namespace
}  // namespace elements_c
