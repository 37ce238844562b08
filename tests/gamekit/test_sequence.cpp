// Serial, parallel and random sequences and the callback action, on plain
// test actions that record what is done to them.
#include "flow_fixture.h"

#include <gamekit/script_array.h>

#include <telbor/data_store.h>

#include <algorithm>
#include <iterator>
#include <functional>
#include <set>

namespace flow_e {
namespace {

// How a test action behaves when started.
enum class Mode { Sync, Later, Fail };

// Stands in for a real action: it writes its start, stop and destruction to a shared log and
// reports its end as its mode says. The log is held by reference and written by the destructor, so
// it must outlive the action. The tests therefore declare the log before a sequence on the stack.
class TestAction : public CAction {
 public:
  TestAction(Log& log, std::string name, Mode mode) : log(log), name(std::move(name)), mode(mode) {}
  ~TestAction() override { log.push_back("~" + name); }
  BOOL Start() override {
    log.push_back("start " + name);
    // Set ahead of the mode check, so a start that fails counts as started too.
    started = true;
    if (mode == Mode::Fail) return FALSE;
    // The parent hears of the end before Start has returned. It may start the next items or finish
    // the whole run inside this call, so no member is used afterwards.
    if (mode == Mode::Sync) Complete();
    return TRUE;
  }
  BOOL Stop() override {
    log.push_back("stop " + name);
    return TRUE;
  }
  // The report names no item; the parent has to know by itself what it was waiting for. Without a
  // parent nothing happens. A test calls this by hand to finish a Later item.
  void Complete() {
    if (GetParent()) GetParent()->OnItemDone();
  }
  Log& log;
  std::string name;
  Mode mode;
  bool started = false;
};

// A serial sequence that logs its callback phases and its end.
class LoggedSerial : public CSerialSequence {
 public:
  LoggedSerial(Log& log, std::string name, int endMode)
      : CSerialSequence(1, endMode, nullptr), log(log), name(std::move(name)) {}
  // A derived destructor's body runs before the base class is torn down, so the sequence's own
  // entry comes before those of items that it still holds.
  ~LoggedSerial() override { log.push_back("~" + name); }
  // `user` must be the Log that was handed to Run. Phase 1 is logged when a run begins and phase 2
  // when it ends; `value` is Run's last argument passed through, which tells runs apart.
  static void Callback(CSerialSequence* seq, int phase, void* user, int value) {
    Log& log = *static_cast<Log*>(user);
    log.push_back("phase " + std::to_string(phase) + " " + std::to_string(value));
    (void)seq;
  }
  Log& log;
  std::string name;
};

int Count(const Log& log, const std::string& entry) { return int(std::count(log.begin(), log.end(), entry)); }

class Sequences : public FlowTest {};

// ---- serial runs ----

TEST_F(Sequences, SerialRunsAsATable) {
  // A finished item is stopped before the next one starts, while an item whose start failed gets
  // no stop. The end modes differ in order as well: mode 1 releases the items, last first, before
  // the phase 2 callback, and mode 2 makes the callback first and then deletes the sequence, which
  // frees the items.
  struct Case {
    const char* what;
    // Items are named by their place: the first mode belongs to a, the second to b.
    std::vector<Mode> modes;
    int endMode;
    Log expected;  // the log once every later item was completed in order
  };
  const Case cases[] = {
      {"every item completes inside its Start: all walked, one finish",
       {Mode::Sync, Mode::Sync, Mode::Sync},
       0,
       {"phase 1 7", "start a", "stop a", "start b", "stop b", "start c", "stop c", "phase 2 7"}},
      {"completions arrive later",
       {Mode::Later, Mode::Sync, Mode::Later},
       0,
       {"phase 1 7", "start a", "stop a", "start b", "stop b", "start c", "stop c", "phase 2 7"}},
      {"a failing start finishes the run",
       {Mode::Sync, Mode::Fail, Mode::Sync},
       0,
       {"phase 1 7", "start a", "stop a", "start b", "phase 2 7"}},
      {"a failing first start",
       {Mode::Fail, Mode::Sync},
       0,
       {"phase 1 7", "start a", "phase 2 7"}},
      {"empty: finishes in Run", {}, 0, {"phase 1 7", "phase 2 7"}},
      {"end mode 1 releases the items at the finish",
       {Mode::Sync, Mode::Later},
       1,
       {"phase 1 7", "start a", "stop a", "start b", "stop b", "~b", "~a", "phase 2 7"}},
      {"end mode 2 deletes the sequence at the finish",
       {Mode::Sync, Mode::Sync},
       2,
       {"phase 1 7", "start a", "stop a", "start b", "stop b", "phase 2 7", "~seq", "~b", "~a"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Log log;
    LoggedSerial* seq = new LoggedSerial(log, "seq", c.endMode);
    // Plain pointers to items the sequence owns. They dangle once the sequence has released the
    // items.
    std::vector<TestAction*> items;
    for (size_t i = 0; i < c.modes.size(); i++) {
      items.push_back(new TestAction(log, std::string(1, char('a' + i)), c.modes[i]));
      ASSERT_EQ(seq->Add(items.back()), int(i));
    }
    seq->Run(0, LoggedSerial::Callback, &log, 7);
    // After Run, an end mode 2 row has neither sequence nor items left to touch.
    if (c.endMode != 2) {
      for (TestAction* item : items)
        if (item->mode == Mode::Later && item->started && seq->IsRunning()) item->Complete();
    }
    EXPECT_EQ(log, c.expected);
    if (c.endMode == 0) {
      EXPECT_FALSE(seq->IsRunning());
      EXPECT_EQ(seq->GetCount(), c.modes.size()) << "end mode 0 keeps the items";
    }
    if (c.endMode == 1) {
      EXPECT_EQ(seq->GetCount(), 0u);
    }
    // Mode 2 has already deleted the sequence, and a second delete would free it twice.
    if (c.endMode != 2) delete seq;
  }
}

TEST_F(Sequences, AnItemDoneTwiceOrAfterTheRunChangesNothing) {
  Log log;
  // End mode 0 suits a sequence on the stack: it is not deleted at the finish, and b stays alive
  // to report again below.
  CSerialSequence seq(1, 0, nullptr);
  TestAction* a = new TestAction(log, "a", Mode::Later);
  TestAction* b = new TestAction(log, "b", Mode::Later);
  seq.Add(a);
  seq.Add(b);
  seq.Run(0, nullptr, nullptr, 0);
  a->Complete();
  b->Complete();
  EXPECT_FALSE(seq.IsRunning());
  b->Complete();  // a late report of a finished run
  // The second report of b adds no second stop and starts nothing.
  EXPECT_EQ(log, (Log{"start a", "stop a", "start b", "stop b"}));
}

TEST_F(Sequences, TheListDoesNotChangeWhileRunning) {
  Log log;
  CSerialSequence seq(1, 0, nullptr);
  TestAction* a = new TestAction(log, "a", Mode::Later);
  seq.Add(a);
  seq.Run(0, nullptr, nullptr, 0);
  TestAction* extra = new TestAction(log, "x", Mode::Sync);
  // A refused item stays with the caller, so extra can be offered again after the run.
  EXPECT_EQ(seq.Add(extra), -1);
  EXPECT_EQ(seq.Insert(extra, 0), -1);
  EXPECT_FALSE(seq.Remove(a));
  EXPECT_FALSE(seq.RemoveAt(0));
  seq.Clear();
  // Clear was called during the run and had no effect: a is still listed and still running.
  EXPECT_EQ(seq.GetCount(), 1u);
  a->Complete();
  EXPECT_EQ(seq.Add(extra), 1);
  EXPECT_TRUE(seq.Remove(a));
  // Removing an item deletes it, and the items behind it move up: extra goes from place 1 to 0.
  EXPECT_EQ(Count(log, "~a"), 1);
  EXPECT_EQ(seq.GetAt(0), extra);
}

TEST_F(Sequences, AbortIsRefusedUnderTheNoAbortMarkAndTheSecondTime) {
  Log log;
  LoggedSerial* seq = new LoggedSerial(log, "seq", 0);
  TestAction* a = new TestAction(log, "a", Mode::Later);
  seq->Add(a);
  // The mark is set before Run and has to survive it, since the abort it blocks comes later.
  seq->SetNoAbort(TRUE);
  seq->Run(0, LoggedSerial::Callback, &log, 1);
  EXPECT_FALSE(seq->Abort(TRUE)) << "the no-abort mark holds";
  EXPECT_TRUE(seq->IsRunning());
  a->Complete();
  // Without this the next run could not be aborted either, and the second part of the test relies
  // on it.
  EXPECT_FALSE(seq->IsNoAbort()) << "Finish clears the mark";

  log.clear();
  seq->Run(0, LoggedSerial::Callback, &log, 2);
  // With TRUE an abort stops the current item and then makes the phase 2 callback, just as a
  // normal finish does.
  EXPECT_TRUE(seq->Abort(TRUE));
  EXPECT_FALSE(seq->Abort(TRUE)) << "a second abort";
  EXPECT_FALSE(seq->IsRunning());
  a->Complete();  // the stopped item reports late: ignored
  EXPECT_EQ(log, (Log{"phase 1 2", "start a", "stop a", "phase 2 2"}));

  log.clear();
  seq->Run(0, LoggedSerial::Callback, &log, 3);
  // The item is still stopped; only the callback is left out.
  EXPECT_TRUE(seq->Abort(FALSE));
  EXPECT_EQ(log, (Log{"phase 1 3", "start a", "stop a"})) << "no callback without notify";
  delete seq;
}

TEST_F(Sequences, ANestedSerialSequenceRunsAsOneItem) {
  Log log;
  CSerialSequence outer(1, 0, nullptr);
  TestAction* a = new TestAction(log, "a", Mode::Sync);
  LoggedSerial* inner = new LoggedSerial(log, "inner", 0);
  TestAction* b = new TestAction(log, "b", Mode::Later);
  TestAction* c = new TestAction(log, "c", Mode::Sync);
  TestAction* d = new TestAction(log, "d", Mode::Later);
  inner->Add(b);
  inner->Add(c);
  outer.Add(a);
  outer.Add(inner);
  outer.Add(d);
  EXPECT_EQ(b->GetDirector(), nullptr);
  // a completes inside its start, so Run returns with inner already waiting on b.
  outer.Run(0, nullptr, nullptr, 0);
  EXPECT_TRUE(inner->IsRunning());
  // One report carries far: b ends, c starts and ends at once, inner finishes and reports to
  // outer, and outer starts d.
  b->Complete();
  EXPECT_FALSE(inner->IsRunning());
  d->Complete();
  EXPECT_FALSE(outer.IsRunning());
  // inner has a phase callback available but was started as an item and not through Run with that
  // callback, so no phase lines appear.
  EXPECT_EQ(log, (Log{"start a", "stop a", "start b", "stop b", "start c", "stop c", "start d", "stop d"}));
  // The inner sequence's own Stop (an abort of a finished run) logs nothing.
}

TEST_F(Sequences, AStoppedNestedRunEndsItsCurrentItem) {
  Log log;
  CSerialSequence outer(1, 0, nullptr);
  LoggedSerial* inner = new LoggedSerial(log, "inner", 0);
  TestAction* b = new TestAction(log, "b", Mode::Later);
  inner->Add(b);
  outer.Add(inner);
  outer.Run(0, nullptr, nullptr, 0);
  // The abort goes down the tree: outer stops inner as its current item, and inner stops b in
  // turn. b is stopped once, not once per level.
  EXPECT_TRUE(outer.Abort(TRUE));
  EXPECT_FALSE(inner->IsRunning());
  EXPECT_EQ(log, (Log{"start b", "stop b"}));
}

// ---- parallel ----

TEST_F(Sequences, AnEmptyParallelSequenceCompletesInsideItsStart) {
  Log log;
  LoggedSerial seq(log, "seq", 0);
  CParallelSequence* parallel = new CParallelSequence(1, nullptr);
  seq.Add(parallel);
  seq.Add(new TestAction(log, "a", Mode::Later));
  seq.Run(0, LoggedSerial::Callback, &log, 0);
  EXPECT_EQ(log, (Log{"phase 1 0", "start a"}));
  // The parallel sequence held place 0 and finished at once, so the run already stands on a at
  // place 1.
  EXPECT_EQ(seq.GetCursor(), 1);
  log.clear();
}

TEST_F(Sequences, ParallelItemsRunTogetherAndOneFailingStartStopsThemAll) {
  {
    Log log;
    LoggedSerial seq(log, "seq", 0);
    CParallelSequence* parallel = new CParallelSequence(1, nullptr);
    TestAction* a = new TestAction(log, "a", Mode::Later);
    // b reports while the parallel sequence is still starting its items. The report must be
    // counted without ending the group early.
    TestAction* b = new TestAction(log, "b", Mode::Sync);
    TestAction* c = new TestAction(log, "c", Mode::Later);
    parallel->Add(a);
    parallel->Add(b);
    parallel->Add(c);
    seq.Add(parallel);
    seq.Run(0, LoggedSerial::Callback, &log, 0);
    EXPECT_EQ(log, (Log{"phase 1 0", "start a", "start b", "start c"}));
    // c ends before a: reports may come in any order, and the group waits for all three.
    c->Complete();
    EXPECT_TRUE(seq.IsRunning());
    a->Complete();
    EXPECT_FALSE(seq.IsRunning());
    // Nothing is stopped when it completes. The stops come together at the end in list order, even
    // though b was done first.
    EXPECT_EQ(log, (Log{"phase 1 0", "start a", "start b", "start c", "stop a", "stop b", "stop c", "phase 2 0"}));
  }
  {
    Log log;
    LoggedSerial seq(log, "seq", 0);
    CParallelSequence* parallel = new CParallelSequence(1, nullptr);
    parallel->Add(new TestAction(log, "a", Mode::Later));
    parallel->Add(new TestAction(log, "b", Mode::Fail));
    parallel->Add(new TestAction(log, "c", Mode::Later));
    seq.Add(parallel);
    seq.Add(new TestAction(log, "after", Mode::Sync));
    seq.Run(0, LoggedSerial::Callback, &log, 0);
    // c was not started, yet it is stopped with the others, so an item's Stop must cope with that.
    // The failed group also ends the outer run, and "after" does not start.
    EXPECT_EQ(log, (Log{"phase 1 0", "start a", "start b", "stop a", "stop b", "stop c", "phase 2 0"}));
    EXPECT_FALSE(seq.IsRunning());
  }
}

// ---- the holds: a tree that ends while its code still runs ----

void* KeepResult(CCallbackAction* action, int, int, int phase, void* data) {
  // Static, so the address returned as the result stays valid after the call.
  static int kept;
  // Completes the action from inside its own function, before the result has been handed back. The
  // phase test keeps the later calls for the same action from reporting again.
  if (phase == 1 && action->GetParent()) action->GetParent()->OnItemDone();
  (void)data;
  return &kept;
}

TEST_F(Sequences, ATreeFinishingInsideRunIsFreedOnlyAfterItsCodeReturns) {
  // The director releases its items at the finish (end mode 1) and the tree
  // finishes inside Run: the parallel sequence is still walking its items and
  // the callback action still has to keep its result.
  Log log;
  CDirector* director = new CDirector(1, 1, nullptr);
  ASSERT_TRUE(director->Init());
  CParallelSequence* parallel = new CParallelSequence(1, director);
  CCallbackAction* callback =
      static_cast<CCallbackAction*>(CreateActionChecked(new CCallbackAction(1, 2, KeepResult, nullptr, 0)));
  ASSERT_NE(callback, nullptr);
  // a comes first, so the callback's report is the last one missing. It finishes the group and the
  // director while the function is still on the stack.
  parallel->Add(new TestAction(log, "a", Mode::Sync));
  parallel->Add(callback);
  director->Add(parallel);
  director->Run(0, LoggedSerial::Callback, &log, 9);
  EXPECT_FALSE(director->IsRunning());
  EXPECT_EQ(director->GetCount(), 0u);
  // In the end mode 1 row of the serial table the finish came after Run, and the items went before
  // phase 2. Here the finish falls inside Run, so "~a" has to wait until the running code has
  // returned.
  EXPECT_EQ(log, (Log{"phase 1 9", "start a", "stop a", "phase 2 9", "~a"}));
  delete director;
}

TEST_F(Sequences, AnEndModeTwoSequenceFinishingInsideRunIsDeletedWhenRunReturns) {
  Log log;
  LoggedSerial* seq = new LoggedSerial(log, "seq", 2);
  CParallelSequence* parallel = new CParallelSequence(1, nullptr);
  parallel->Add(new TestAction(log, "a", Mode::Sync));
  parallel->Add(new TestAction(log, "b", Mode::Sync));
  seq->Add(parallel);
  seq->Run(0, nullptr, nullptr, 0);
  // The sequence must not be touched after Run, hence no delete here. A single "~seq" shows one
  // deletion, and the group then frees its items last first.
  EXPECT_EQ(log, (Log{"start a", "start b", "stop a", "stop b", "~seq", "~b", "~a"}));
}

// ---- the cursor ----

TEST_F(Sequences, CursorMovesAsATable) {
  Log log;
  CSequence seq(1, nullptr);
  for (const char* n : {"a", "b", "c"}) seq.Add(new TestAction(log, n, Mode::Later));
  // The steps build on one another, starting from cursor 0. At an end, FALSE answers -1 and leaves
  // the cursor, while TRUE wraps: from 2 to 0 with Next, from 0 to 2 with Prev. SetCursor answers
  // the former place, so moving from 2 to 1 gives 2; place 3 does not exist and gives -1.
  struct Step {
    // Held as a function, so the call is made in the loop and not when the table is built.
    std::function<int()> op;
    int answer;
    int cursor;
  } steps[] = {
      {[&] { return seq.Next(FALSE); }, 1, 1},   {[&] { return seq.Next(FALSE); }, 2, 2},
      {[&] { return seq.Next(FALSE); }, -1, 2},  {[&] { return seq.Next(TRUE); }, 0, 0},
      {[&] { return seq.Prev(FALSE); }, -1, 0},  {[&] { return seq.Prev(TRUE); }, 2, 2},
      {[&] { return seq.SetCursor(3); }, -1, 2}, {[&] { return seq.SetCursor(1); }, 2, 1},
      {[&] { return seq.StartNext(FALSE); }, 2, 2},
  };
  for (size_t i = 0; i < std::size(steps); i++) {
    SCOPED_TRACE(i);
    EXPECT_EQ(steps[i].op(), steps[i].answer);
    EXPECT_EQ(seq.GetCursor(), steps[i].cursor);
  }
  EXPECT_FALSE(seq.StartItem(5));
  // Moving the cursor starts nothing. The one start comes from StartNext, which moved from 1 to 2,
  // and place 5 is refused without a trace.
  EXPECT_EQ(log, (Log{"start c"}));
}

// ---- the callback action ----

TEST_F(Sequences, ACallbackActionWithoutFunctionIsRefused) {
  // The check returns null for an action without a function, and it accepts null itself, so a
  // caller has one result to test.
  EXPECT_EQ(CreateActionChecked(new CCallbackAction(1, 2, nullptr, nullptr, 0)), nullptr);
  EXPECT_EQ(CreateActionChecked(nullptr), nullptr);
}

struct CallRecord {
  int code, value, phase;
  void* data;
};
// Shared by all calls, since RecordCall gets no log of its own. A test clears it first.
std::vector<CallRecord> calls;

void* RecordCall(CCallbackAction*, int code, int value, int phase, void* data) {
  calls.push_back({code, value, phase, data});
  // A marker that is compared but not dereferenced. Phase 1 alone returns it, so finding it in a
  // later phase shows that the action kept it.
  return phase == 1 ? reinterpret_cast<void*>(0x1234) : nullptr;
}

TEST_F(Sequences, ACallbackActionGetsItsPhasesAndItsKeptResult) {
  calls.clear();
  CDirector* director = new CDirector(1, 0, nullptr);
  ASSERT_TRUE(director->Init());
  CCallbackAction* first =
      static_cast<CCallbackAction*>(CreateActionChecked(new CCallbackAction(3, 4, RecordCall, nullptr, 0)));
  ASSERT_NE(first, nullptr);
  director->Add(first);
  // The function does not report its end, so the run stays open after this single call.
  director->Run(0, nullptr, nullptr, 0);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].phase, 1);
  EXPECT_EQ(calls[0].data, nullptr) << "no script, no copy";
  director->OnItemDone();  // the function's own completion
  ASSERT_EQ(calls.size(), 2u);
  // Phase 2 is the stop after a normal completion, and it receives what phase 1 returned.
  EXPECT_EQ(calls[1].phase, 2);
  EXPECT_EQ(calls[1].data, reinterpret_cast<void*>(0x1234));
  director->Run(0, nullptr, nullptr, 0);
  EXPECT_TRUE(director->Abort(TRUE));
  ASSERT_EQ(calls.size(), 4u);
  // The second run adds calls 2 and 3: a new phase 1, then phase 3 in place of 2, because the
  // director is aborting.
  EXPECT_EQ(calls[3].phase, 3) << "stopped while the director aborts";
  delete director;
}

// The function plays the script copy on a sprite of its own; the done record
// completes the action.
CESprite* ownSprite = nullptr;
void* PlayOnOwnSprite(CCallbackAction*, int, int, int phase, void* data) {
  if (phase == 1) {
    // In phase 1 the data is the action's own copy of the script, which includes the done record.
    // Playing the caller's script instead would not complete the action.
    CScriptArray* copy = static_cast<CScriptArray*>(data);
    if (copy && ownSprite) ownSprite->GetAnimView()->QStart(ownSprite, copy->GetScript(), copy->GetCount());
  }
  return nullptr;
}

TEST_F(Sequences, ACompletionFromADoneRecordAdvancesTheRun) {
  Log log;
  ownSprite = static_cast<CESprite*>(CElement::Create(new CESprite(Root(), art.setA, 0, 0, 5, 0, 0, 0u)));
  ASSERT_NE(ownSprite, nullptr);
  // Static, like the pointer array below, so the record outlives every use. The lambda fills it
  // once.
  static QUEUEMSG wait = [] {
    QUEUEMSG m{};
    m.wait.opcode = QM_WAIT;
    m.wait.ms = 100;
    return m;
  }();
  static QUEUEMSG* script[] = {&wait};
  CDirector* director = new CDirector(1, 1, nullptr);
  ASSERT_TRUE(director->Init());
  CAction* action = CreateActionChecked(new CCallbackAction(0, 0, PlayOnOwnSprite, script, 1));
  ASSERT_NE(action, nullptr);
  // One record went in; the second is the one that will report the end.
  EXPECT_EQ(static_cast<CCallbackAction*>(action)->GetScriptCopy()->GetCount(), 2u) << "the done record appended";
  director->Add(action);
  director->Add(new TestAction(log, "next", Mode::Later));
  director->Run(0, nullptr, nullptr, 0);
  // 50 ms is less than the wait of 100, so the next action must not have started.
  Run(50);
  EXPECT_TRUE(log.empty());
  // 150 ms in all: the wait is over, and the done record has advanced the run without a call from
  // the test.
  Run(100);
  EXPECT_EQ(log, (Log{"start next"}));
  director->Abort(FALSE);
  delete director;
  // Leaves no pointer to this test's sprite behind in the global.
  ownSprite = nullptr;
}

// ---- random ----

class RandomSequences : public FlowTest {
 protected:
  // The items are Later ones, so a started item stays running until the test completes it. A null
  // name is allowed.
  CRandomSequence* Make(const WCHAR* name, UINT n, Log& log) {
    CRandomSequence* r = static_cast<CRandomSequence*>(CreateActionChecked(new CRandomSequence(name, 1, nullptr)));
    EXPECT_NE(r, nullptr);
    for (UINT i = 0; i < n; i++) r->Add(new TestAction(log, std::string(1, char('a' + i)), Mode::Later));
    return r;
  }
  // The store where named random sequences keep their record. The caller must release it.
  CDataStore* RandList() { return scene->GetSystemDataStore()->CreateSubStore(u"RandList"); }
};

TEST_F(RandomSequences, ANamedThreePlaysEachOnceBeforeARepeat) {
  for (int round = 0; round < 12; round++) {
    SCOPED_TRACE(round);
    Log log;
    // A new name each round means no record from an earlier round. The rounds repeat because one
    // lucky draw proves little.
    std::u16string name = u"Three" + std::u16string(1, char16_t(u'a' + round));
    CRandomSequence* r = Make(name.c_str(), 3, log);
    std::set<int> seen;
    int first = -1;
    for (int k = 0; k < 3; k++) {
      const int i = r->PickItem(FALSE);
      if (k == 0) first = i;
      EXPECT_TRUE(seen.insert(i).second) << "item " << i << " twice";
    }
    // With no record, item 0 is treated as the one played last.
    EXPECT_NE(first, 0) << "a fresh first pick is never item 0";
    // The fourth pick opens a new round, so just its range can be checked.
    const int fourth = r->PickItem(FALSE);
    EXPECT_GE(fourth, 0);
    EXPECT_LT(fourth, 3);
    delete r;
  }
}

TEST_F(RandomSequences, TheFirstPickOfTwoInAFreshRegistryIsItemOne) {
  for (int round = 0; round < 8; round++) {
    Log log;
    std::u16string name = u"Two" + std::u16string(1, char16_t(u'a' + round));
    CRandomSequence* r = Make(name.c_str(), 2, log);
    // Leaving out item 0 leaves one choice of two, so the result is certain despite the draw.
    EXPECT_EQ(r->PickItem(FALSE), 1);
    delete r;
  }
}

TEST_F(RandomSequences, ASecondRunAvoidsThePlayedItemsAndTheStoredLastIndex) {
  struct Case {
    // For three items this takes four bytes: {1, 0, 0, 2} means item 0 was played and item 2 was
    // the last.
    std::vector<BYTE> stored;  // what the earlier run left: flags, then the last index
    std::set<int> allowed;     // what the first pick of this run may be
  } cases[] = {
      {{1, 0, 0, 2}, {1}},     // 0 played, 2 the last: only 1 is left
      {{0, 1, 0, 0}, {2}},     // 1 played, 0 the last
      {{0, 0, 0, 1}, {0, 2}},  // nothing played, 1 the last
      {{1, 1, 1, 0}, {1, 2}},  // all played: a new round, still not the last
  };
  CDataStore* store = RandList();
  for (const Case& c : cases) {
    const bool all = c.stored[0] && c.stored[1] && c.stored[2];
    for (int round = 0; round < 8; round++) {
      SCOPED_TRACE(round);
      // Written anew each round, because the pick below changes the record.
      store->SetData(u"Again", c.stored.data(), UINT(c.stored.size()));
      Log log;
      CRandomSequence* r = Make(u"Again", 3, log);
      const int pick = r->PickItem(FALSE);
      EXPECT_TRUE(c.allowed.count(pick)) << "picked " << pick;
      std::vector<BYTE> bytes(8, 0xEE);
      // The buffer is larger than the record, so the returned size tells how much was stored.
      EXPECT_EQ(store->GetData(u"Again", bytes.data(), 8, nullptr), 4u) << "n + 1 bytes";
      // The pick sets its flag and becomes the last index: {1, 0, 0, 2} with pick 1 turns into {1,
      // 1, 0, 1}. With all flags set they are cleared first: {1, 1, 1, 0} with pick 2 turns into
      // {0, 0, 1, 2}.
      std::vector<BYTE> expected = {all ? BYTE(0) : c.stored[0], all ? BYTE(0) : c.stored[1],
                                    all ? BYTE(0) : c.stored[2], BYTE(pick)};
      expected[size_t(pick)] = 1;
      bytes.resize(4);
      EXPECT_EQ(bytes, expected);
      // Later picks of the same run only skip played items.
      const int second = r->PickItem(FALSE);
      // In the first row this pick must be 2, although the earlier run ended on it: the last index
      // bars the first pick of a run and no later one.
      EXPECT_NE(second, pick);
      delete r;
    }
  }
  store->Release();
}

TEST_F(RandomSequences, ARunAfterTheLastGoesOnWhereItEnded) {
  for (int round = 0; round < 8; round++) {
    SCOPED_TRACE(round);
    std::u16string name = u"Run" + std::u16string(1, char16_t(u'a' + round));
    Log log;
    CRandomSequence* first = Make(name.c_str(), 3, log);
    const int a = first->PickItem(FALSE);
    delete first;  // the program ends
    // A new object under the same name has just the stored record to go by, so b and c must be the
    // two items not yet played.
    CRandomSequence* second = Make(name.c_str(), 3, log);
    const int b = second->PickItem(FALSE);
    const int c = second->PickItem(FALSE);
    EXPECT_NE(b, a);
    EXPECT_NE(c, a);
    EXPECT_NE(c, b);
    delete second;
  }
}

TEST_F(RandomSequences, AnUnnamedOneStoresNothingAndAnEmptyOneCompletesAtOnce) {
  Log log;
  CRandomSequence* r = Make(nullptr, 3, log);
  std::set<int> seen;
  for (int k = 0; k < 3; k++) seen.insert(r->PickItem(FALSE));
  // The played flags work within the object even when there is no name to store them under.
  EXPECT_EQ(seen.size(), 3u);
  CDataStore* store = RandList();
  EXPECT_EQ(store->GetData(u"", nullptr, 0, nullptr), 0u);
  store->Release();
  delete r;

  LoggedSerial seq(log, "seq", 0);
  CRandomSequence* empty = static_cast<CRandomSequence*>(CreateActionChecked(new CRandomSequence(u"E", 1, nullptr)));
  seq.Add(empty);
  seq.Run(0, LoggedSerial::Callback, &log, 5);
  // With nothing to play, the empty sequence reports its end inside its start, and the outer run
  // finishes within Run.
  EXPECT_FALSE(seq.IsRunning());
  EXPECT_EQ(empty->PickItem(FALSE), -1);
}

TEST_F(RandomSequences, AsAnItemItPlaysOneAndPassesItsCompletionOn) {
  Log log;
  LoggedSerial seq(log, "seq", 0);
  CRandomSequence* r = Make(nullptr, 2, log);
  seq.Add(r);
  seq.Run(0, LoggedSerial::Callback, &log, 0);
  // The draw decides which item runs, so the test asks for it. The cast holds because Make adds
  // nothing but TestActions.
  TestAction* running = static_cast<TestAction*>(r->GetRunningItem());
  ASSERT_NE(running, nullptr);
  EXPECT_TRUE(seq.IsRunning());
  // The report passes through the random sequence to the outer one. One played item completes it;
  // the other is not started.
  running->Complete();
  EXPECT_FALSE(seq.IsRunning());
  EXPECT_EQ(log, (Log{"phase 1 0", "start " + running->name, "stop " + running->name, "phase 2 0"}));
  EXPECT_EQ(r->GetRunningItem(), nullptr) << "Stop forgets the running item";
}

}  // namespace
}  // namespace flow_e
