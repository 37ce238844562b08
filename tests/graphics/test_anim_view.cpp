// The animation view: the running list and the animating procedure, pause,
// the service pass and the call guard around script callbacks.
#include "anim_fixture.h"

#include <memory>

using namespace animtest;

namespace {

class AnimViewTest : public AnimTest {};

TEST_F(AnimViewTest, AnimatingProcedureFiresOnceOnEachEdge) {
  AnimBox a(view, 0), b(view, 0);
  Script s{Q::Wait(100)};
  EXPECT_FALSE(view->QStart(&a, NULL, 1));
  EXPECT_FALSE(view->QStart(&a, s.Msgs(), 0));
  EXPECT_FALSE(view->QStart(NULL, s.Msgs(), 1));
  EXPECT_EQ(view->QStop(&a), 0);  // not running: nothing changes
  EXPECT_TRUE(animating.empty());

  ASSERT_TRUE(a.Start(s.Msgs(), s.Count()));
  ASSERT_TRUE(b.Start(s.Msgs(), s.Count()));
  ASSERT_TRUE(a.Start(s.Msgs(), s.Count()));  // a restart counts nothing
  EXPECT_EQ(animating, (std::vector<int>{1}));
  EXPECT_EQ(view->GetAnimatingCount(), 2u);
  EXPECT_EQ(view->GetListCount(), 2u);

  EXPECT_EQ(a.Stop(), 0);
  EXPECT_EQ(animating, (std::vector<int>{1}));
  Run(200);  // b's script runs out
  EXPECT_FALSE(b.InQueue());
  EXPECT_EQ(animating, (std::vector<int>{1, 0}));
  EXPECT_EQ(view->GetListCount(), 0u);
  EXPECT_EQ(view->GetFirst(), nullptr);
}

TEST_F(AnimViewTest, PauseShiftsEveryDeadlineByTheTimePaused) {
  AnimBox waiter(view, 0), mover(view, 0);
  Script w{Q::Wait(1000)};
  Script m{Q::Speed(100, 0), Q::Move(100, 0, 10, 1)};
  waiter.Start(w.Msgs(), w.Count());
  mover.Start(m.Msgs(), m.Count());
  PassAt(1000);  // the wait runs to 2000; the first move step is taken
  EXPECT_EQ(mover.Pos().x, 10);
  PassAt(1200);
  EXPECT_EQ(mover.Pos().x, 20);  // next step due at 1300

  view->Pause(1);
  EXPECT_TRUE(waiter.IsPaused());
  PassAt(1700);  // paused objects are skipped
  EXPECT_EQ(mover.Pos().x, 20);
  view->Pause(1);  // no change of state: the pause still counts from 1200
  PassAt(1700);
  view->Pause(0);  // 500 ms paused

  PassAt(1799);
  EXPECT_EQ(mover.Pos().x, 20);
  PassAt(1800);
  EXPECT_EQ(mover.Pos().x, 30);
  PassAt(2499);
  EXPECT_TRUE(waiter.InQueue());
  PassAt(2500);
  EXPECT_FALSE(waiter.InQueue());
}

// ---- callbacks ----

struct Calls {
  int count = 0;
  std::vector<CAnimObj*> objects;
  std::vector<UINT> values;
};
Calls* g_calls = nullptr;
Script* g_restart = nullptr;
CAnimObj* g_victim = nullptr;

void Count(CAnimObj* obj, UINT a, UINT) {
  ++g_calls->count;
  g_calls->objects.push_back(obj);
  g_calls->values.push_back(a);
}

void Restart(CAnimObj* obj, UINT, UINT) {
  ++g_calls->count;
  obj->Start(g_restart->Msgs(), g_restart->Count());
}

void StopVictim(CAnimObj*, UINT, UINT) {
  ++g_calls->count;
  g_victim->Stop();
}

void DeleteSelf(CAnimObj* obj, UINT, UINT) {
  ++g_calls->count;
  delete obj;
}

TEST_F(AnimViewTest, CallbackRestartingItsObjectContinuesWithTheNewScriptNextPass) {
  Calls calls;
  g_calls = &calls;
  Script next{Q::Offset(40, 0, 0, 0), Q::Callback(&Count, 7)};
  g_restart = &next;
  Script s{Q::Callback(&Restart), Q::Offset(-40, 0, 0, 0)};
  AnimBox a(view, 0);
  a.Start(s.Msgs(), s.Count());
  PassAt(1000);  // the callback restarts; the new first record is fetched
  EXPECT_EQ(calls.count, 1);
  EXPECT_FALSE(a.IsInCall());
  EXPECT_EQ(a.Pos().x, 0);
  EXPECT_EQ(a.GetMessage(), next.ptrs[0]);
  PassAt(1001);  // the offset, then the callback record is current
  EXPECT_EQ(a.Pos().x, 40);
  PassAt(1002);
  EXPECT_EQ(calls.values, (std::vector<UINT>{7}));
  EXPECT_FALSE(a.InQueue());
  EXPECT_EQ(animating, (std::vector<int>{1, 0}));
}

// A box whose display hook restarts it once, on the refresh of a move's
// last step (a figure that starts to fall where its walk ends).
class RestartingBox : public AnimBox {
 public:
  RestartingBox(CAnimView* v, Script* n) : AnimBox(v, 0), next(n) { SetDisplayHook(1); }
  void OnDisplay() override {
    if (!next || Pos().x != 8) return;
    Script* s = next;
    next = nullptr;
    Start(s->Msgs(), s->Count());
  }
  Script* next;
};

TEST_F(AnimViewTest, DisplayHookRestartingItsObjectKeepsTheNewFirstRecord) {
  Calls calls;
  g_calls = &calls;
  Script next{Q::Callback(&Count, 5), Q::Offset(0, 3, 1, 0)};
  Script s{Q::Visible(1), Q::Move(8, 0, 2, 1), Q::Callback(&Count, 9)};
  RestartingBox a(view, &next);
  a.Start(s.Msgs(), s.Count());
  Run(20);
  EXPECT_EQ(calls.values, (std::vector<UINT>{5})) << "the new script from its first record, the old one left";
  EXPECT_EQ(a.Pos().y, 3);
  EXPECT_FALSE(a.InQueue());
}

// A box whose display hook turns it once in the middle of a move onto a
// new path of the same kind (a ball bouncing off what it meets on its way);
// the new path's end calls back.
class TurningBox : public AnimBox {
 public:
  TurningBox(CAnimView* v, Script* n) : AnimBox(v, 0), next(n) { SetDisplayHook(1); }
  void OnDisplay() override {
    if (!next || Pos().x != 12) return;
    Script* s = next;
    next = nullptr;
    Start(s->Msgs(), s->Count());
  }
  Script* next;
};

TEST_F(AnimViewTest, DisplayHookTurningItsObjectMidMoveFollowsTheNewPathToItsEnd) {
  Calls calls;
  g_calls = &calls;
  Script turn{Q::Speed(10, 0), Q::Move(12, 30, 3, 0, 1), Q::Callback(&Count, 5)};
  Script s{Q::Visible(1), Q::Speed(10, 0), Q::Move(40, 0, 4, 0, 1), Q::Callback(&Count, 9)};
  TurningBox a(view, &turn);
  a.Start(s.Msgs(), s.Count());
  std::vector<POINT> path;
  for (int t = 0; t < 300 && a.InQueue(); t++) {
    Run(1);
    if (path.empty() || path.back().x != a.Pos().x || path.back().y != a.Pos().y) path.push_back(a.Pos());
  }
  EXPECT_EQ(calls.values, (std::vector<UINT>{5})) << "the new path's end only";
  EXPECT_EQ(a.Pos().x, 12);
  EXPECT_EQ(a.Pos().y, 30);
  // Straight down from the turn, 3 pixels a step, never further right.
  ASSERT_FALSE(path.empty());
  for (const POINT& p : path) EXPECT_LE(p.x, 12);
  EXPECT_EQ(path.back().y, 30);
  EXPECT_FALSE(a.InQueue());
}

TEST_F(AnimViewTest, CallbackStoppingTheNextObjectEndsThePass) {
  Calls calls;
  g_calls = &calls;
  AnimBox a(view, 0), b(view, 0), c(view, 0);
  g_victim = &b;
  Script sa{Q::Callback(&StopVictim)};
  Script sc{Q::Callback(&Count, 3)};
  a.Start(sa.Msgs(), sa.Count());
  b.Start(sc.Msgs(), sc.Count());
  c.Start(sc.Msgs(), sc.Count());
  PassAt(1000);
  EXPECT_EQ(calls.count, 1);  // b stopped, c left for the next pass
  EXPECT_FALSE(b.InQueue());
  EXPECT_TRUE(c.InQueue());
  PassAt(1001);
  EXPECT_EQ(calls.objects, (std::vector<CAnimObj*>{&c}));
  EXPECT_FALSE(c.InQueue());
}

TEST_F(AnimViewTest, ObjectDeletedInItsCallbackIsNeverTouchedAgain) {
  // Run under AddressSanitizer: any touch of the freed object or of its
  // freed script fails the test run.
  Calls calls;
  g_calls = &calls;
  auto* doomed = new AnimBox(view, 0);
  doomed->Show();
  auto* script = new Script{Q::Flip(FLIP_TOGGLE, FLIP_KEEP), Q::Callback(&DeleteSelf), Q::Wait(10)};
  AnimBox after(view, 0);
  Script sa{Q::Callback(&Count, 1)};
  doomed->Start(script->Msgs(), script->Count());
  after.Start(sa.Msgs(), sa.Count());
  EXPECT_EQ(view->GetListCount(), 2u);
  // The flip takes no time: the callback runs in the same pass and deletes
  // the object; the script table is freed before the engine could look at it.
  PassAt(1000);
  delete script;
  EXPECT_EQ(calls.count, 2);  // the deleting callback, then the next object's
  EXPECT_EQ(view->GetListCount(), 0u);
  PassAt(1001);
  EXPECT_EQ(animating, (std::vector<int>{1, 0}));
}

Script* g_scriptToFree = nullptr;
void DeleteSelfAndScript(CAnimObj* obj, UINT, UINT) {
  ++g_calls->count;
  delete obj;
  delete g_scriptToFree;  // the table and its records go with the object
  g_scriptToFree = nullptr;
}

TEST_F(AnimViewTest, ScriptFreedInsideTheCallbackIsNotReadAgain) {
  Calls calls;
  g_calls = &calls;
  auto* obj = new AnimBox(view, 0);
  g_scriptToFree = new Script{Q::Loop(2), Q::Callback(&DeleteSelfAndScript), Q::EndLoop()};
  obj->Start(g_scriptToFree->Msgs(), g_scriptToFree->Count());
  PassAt(1000);
  PassAt(1001);
  EXPECT_EQ(calls.count, 1);
  EXPECT_EQ(view->GetListCount(), 0u);
}

CAnimView* g_view = nullptr;
void NestedService(CAnimObj*, UINT, UINT) {
  ++g_calls->count;
  g_view->Service();  // a pass from inside a callback
}

TEST_F(AnimViewTest, NestedCallbackIsRefusedAndRetriedOnTheNextPass) {
  Calls calls;
  g_calls = &calls;
  g_view = view;
  AnimBox b(view, 0), a(view, 0);
  Script sb{Q::Wait(10), Q::Callback(&Count, 2)};
  b.Start(sb.Msgs(), sb.Count());
  PassAt(1000);  // b's wait runs to 1010
  Script sa{Q::Callback(&NestedService)};
  a.Start(sa.Msgs(), sa.Count());  // a is last in the list
  PassAt(1010);
  // b's wait ended and its callback became current; a's callback ran a
  // nested pass, in which b's callback was refused.
  EXPECT_EQ(calls.count, 1);
  EXPECT_TRUE(b.InQueue());
  EXPECT_EQ(b.GetMessage(), sb.ptrs[1]);
  PassAt(1011);
  EXPECT_EQ(calls.count, 2);
  EXPECT_EQ(calls.objects.back(), &b);
  EXPECT_FALSE(b.InQueue());
}

AnimBox* g_copy = nullptr;
void CopySelf(CAnimObj* obj, UINT, UINT) {
  ++g_calls->count;
  g_copy = new AnimBox(*static_cast<AnimBox*>(obj));
}

TEST_F(AnimViewTest, CopyMadeDuringTheCallbackRunsOnAndIsNotInCall) {
  Calls calls;
  g_calls = &calls;
  AnimBox a(view, 0);
  Script s{Q::Callback(&CopySelf), Q::Offset(10, 0, 1, 0), Q::Callback(&Count, 9)};
  a.Start(s.Msgs(), s.Count());
  PassAt(1000);
  ASSERT_NE(g_copy, nullptr);
  std::unique_ptr<AnimBox> copy(g_copy);
  EXPECT_FALSE(copy->IsInCall());
  EXPECT_TRUE(copy->InQueue());
  EXPECT_EQ(view->GetAnimatingCount(), 2u);
  for (int i = 0; i < 4; ++i) PassAt(1001 + i);
  EXPECT_EQ(a.Pos().x, 10);
  EXPECT_EQ(copy->Pos().x, 10);
  EXPECT_EQ(calls.count, 3);  // the copying callback, then both objects' last callback
  EXPECT_FALSE(a.InQueue());
  EXPECT_FALSE(copy->InQueue());
  EXPECT_EQ(view->GetAnimatingCount(), 0u);
}

TEST_F(AnimViewTest, NotifyAndLookupGoThroughTheirProcedures) {
  struct Seen {
    std::vector<UINT> values;
    CAnimObj* target = nullptr;
  } seen;
  view->SetNotifyProc(
      [](void* d, CAnimObj*, UINT a, UINT b, UINT c) {
        auto& v = static_cast<Seen*>(d)->values;
        v.insert(v.end(), {a, b, c});
      },
      &seen);
  AnimBox a(view, 0), target(view, 0);
  target.Show();
  target.SetId(42);
  Script other{Q::Offset(33, 0, 0, 0), Q::Wait(1000)};
  Script s{Q::Notify(1, 2, 3), Q::Start(42, other.Msgs(), other.Count()), Q::Start(5, other.Msgs(), other.Count()),
           Q::Wait(5), Q::StopObj(42, 1)};
  a.Start(s.Msgs(), s.Count());
  PassAt(1000);
  EXPECT_EQ(seen.values, (std::vector<UINT>{1, 2, 3}));
  PassAt(1001);  // no lookup procedure: QM_START finds nothing
  EXPECT_FALSE(target.InQueue());

  view->SetGetObjectProc(
      [](void* d, CAnimObj*, UINT id) -> void* { return id == 42 ? static_cast<Seen*>(d)->target : nullptr; }, &seen);
  seen.target = &target;
  a.Start(s.Msgs(), s.Count());
  for (int i = 0; i < 3; ++i) PassAt(1002 + i);
  EXPECT_TRUE(target.InQueue());
  EXPECT_EQ(target.Pos().x, 33);
  PassAt(1020);  // a's wait begins: 5 ms
  PassAt(1025);  // ended; the stop record is current
  EXPECT_TRUE(target.InQueue());
  PassAt(1026);
  EXPECT_FALSE(target.InQueue());
  EXPECT_FALSE(target.IsVisible());  // stopped with hide
}

// Scripts may hold each record in a structure of its own size, not in the
// whole union: a notify or callback record is read only as far as it goes.
TEST_F(AnimViewTest, RecordsOfTheirOwnSizeAreReadNoFurther) {
  struct Seen {
    std::vector<UINT> values;
  } seen;
  view->SetNotifyProc(
      [](void* d, CAnimObj*, UINT a, UINT b, UINT c) {
        auto& v = static_cast<Seen*>(d)->values;
        v.insert(v.end(), {a, b, c});
      },
      &seen);
  static std::vector<UINT>* called;
  std::vector<UINT> calls;
  called = &calls;
  auto notify = std::make_unique<QMNOTIFY>(QMNOTIFY{QM_NOTIFY, 7, 8, 9});
  auto callback = std::make_unique<QMCALLBACK>(
      QMCALLBACK{QM_CALLBACK, [](CAnimObj*, UINT a, UINT b) { called->insert(called->end(), {a, b}); }, 4, 5});
  QUEUEMSG* script[] = {reinterpret_cast<QUEUEMSG*>(notify.get()), reinterpret_cast<QUEUEMSG*>(callback.get())};
  AnimBox a(view, 0);
  a.Start(script, 2);
  PassAt(1000);
  PassAt(1001);
  EXPECT_EQ(seen.values, (std::vector<UINT>{7, 8, 9}));
  EXPECT_EQ(calls, (std::vector<UINT>{4, 5}));
}

TEST_F(AnimViewTest, StartRecordThatRestartsItsOwnObjectKeepsTheNewFirstRecord) {
  AnimBox a(view, 0);
  view->SetGetObjectProc([](void* d, CAnimObj*, UINT) -> void* { return d; }, static_cast<CAnimObj*>(&a));
  Script other{Q::Offset(11, 0, 1, 0), Q::Offset(0, 3, 1, 0)};
  Script s{Q::Start(1, other.Msgs(), other.Count())};
  a.Start(s.Msgs(), s.Count());
  PassAt(1000);
  EXPECT_EQ(a.GetMessage(), other.ptrs[0]);
  PassAt(1001);
  EXPECT_EQ(a.Pos().x, 11);
  EXPECT_EQ(a.Pos().y, 3);
  EXPECT_FALSE(a.InQueue());
}

// Run under AddressSanitizer: objects that outlive their view, running or
// idle, do not touch the freed view when they are destroyed.
TEST_F(AnimViewTest, ObjectsDestroyedAfterTheirViewDoNotTouchIt) {
  CAnimDib* running = view->CreateDibObj(0);
  CAnimDib* idle = view->CreateDibObj(1);
  ASSERT_NE(running, nullptr);
  ASSERT_NE(idle, nullptr);
  auto* box = new AnimBox(view, 2);
  Script s{Q::Wait(100)};
  ASSERT_TRUE(running->Start(s.Msgs(), s.Count()));
  ASSERT_TRUE(box->Start(s.Msgs(), s.Count()));
  delete view;
  view = nullptr;
  EXPECT_EQ(running->GetView(), nullptr);
  delete running;
  delete idle;
  delete box;
}

TEST_F(AnimViewTest, DestructorStopsARunningObject) {
  auto* a = new AnimBox(view, 0);
  AnimBox b(view, 0);
  Script s{Q::Wait(100)};
  a->Start(s.Msgs(), s.Count());
  b.Start(s.Msgs(), s.Count());
  delete a;
  EXPECT_EQ(view->GetListCount(), 1u);
  EXPECT_EQ(view->GetFirst(), &b);
  Run(200);
  EXPECT_EQ(animating, (std::vector<int>{1, 0}));
}

}  // namespace
