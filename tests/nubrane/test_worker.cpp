// Desk workers: who sits at a desk, the idles that never repeat, the panic
// while the desk burns, and the scripts' pictures and times.
#include <quarrin/anim_script.h>
#include <telbor/search_path.h>

#include <cstdlib>
#include <set>

#include "test_furniture.h"

namespace nubrane_test {
namespace {

using WorkerTest = FurnitureTest;

// The worker has no desk here, so each idle comes from a direct call of WorkerIdle and not from
// the end of a script. If a draw could repeat the one before, 500 draws would almost surely show
// it.
TEST_F(WorkerTest, IdlesNeverRepeatTwiceRunning) {
  for (int kind : {WORKER_FIRST, WORKER_SECOND}) {
    SCOPED_TRACE(kind);
    CDeskWorker* w = static_cast<CDeskWorker*>(CElement::Create(new CDeskWorker(levelElement, kind)));
    ASSERT_NE(w, nullptr);
    owned.push_back(w);
    EXPECT_EQ(w->GetLastIdle(), CDeskWorker::kNoIdle);
    w->SetOrientation(1);
    std::set<int> seen;
    int last = w->GetLastIdle();
    seen.insert(last);
    for (int i = 0; i < 500; i++) {
      w->WorkerIdle();
      const int a = w->GetLastIdle();
      ASSERT_NE(a, last) << "draw " << i;
      ASSERT_GE(a, 0);
      ASSERT_LT(a, CDeskWorker::kIdles);
      // Ties the reported number to what is played: the running script has to be the one listed
      // for this kind, orientation 1 and idle a.
      EXPECT_TRUE(Runs(w, CDeskWorker::IdleScript(kind, 1, a)));
      seen.insert(a);
      last = a;
    }
    EXPECT_EQ(seen.size(), 4u) << "every idle comes up";
  }
}

// Nothing here calls WorkerIdle: only the callback at the end of each script can start the next
// idle while the clock runs.
TEST_F(WorkerTest, AnIdleEndsByChoosingTheNext) {
  // The orientation matters. In orientation 0 the last idle of kind 2 holds a pose for 125 s,
  // longer than the whole minute watched; in orientation 1 it holds it for 3 s.
  CDesk* desk = PutDeskWith(true, 3, 2, 1);
  ASSERT_NE(desk, nullptr);
  CDeskWorker* w = desk->GetWorker();
  EXPECT_TRUE(w->IsVisible());
  // Over a minute of idles each one differs from the one before.
  int last = w->GetLastIdle(), changes = 0;
  // Takes 1200 samples, 50 ms apart. A change is counted when two neighbouring samples differ, and
  // the worker must have a script queued at each of them.
  for (int t = 0; t < 60000; t += 50) {
    Run(50, 50);
    const int a = w->GetLastIdle();
    if (a != last) changes++;
    last = a;
    ASSERT_TRUE(w->InQueue()) << "always busy with an idle";
  }
  EXPECT_GE(changes, 8);
}

TEST_F(WorkerTest, AboutOneDeskInSixHasNobody) {
  std::srand(7);
  constexpr int kDraws = 6000;
  int kinds[3] = {0, 0, 0};
  for (int i = 0; i < kDraws; i++) {
    const int k = CDeskWorker::ChooseKind();
    ASSERT_GE(k, 0);
    ASSERT_LE(k, 2);
    kinds[k]++;
  }
  // Of 6000 draws about 1000 should be empty, and 850 to 1150 exclusive is accepted, some five
  // standard deviations either way. Each worker kind expects 2500 and needs more than 2250; no
  // upper bound is needed, as the three counts add up to 6000.
  EXPECT_GT(kinds[0], kDraws / 6 - 150);
  EXPECT_LT(kinds[0], kDraws / 6 + 150);
  EXPECT_GT(kinds[1], kDraws * 5 / 12 - 250);
  EXPECT_GT(kinds[2], kDraws * 5 / 12 - 250);
  // The desks of the pool chose once, at their construction.
  int empty = 0;
  // These desks drew their kind before the seed above was set, so it has no influence on them.
  // Each one owns a worker object even when its kind is WORKER_NONE.
  for (UINT i = 0; i < gNubrane.desks->GetFreeCount(); i++) {
    CDesk* d = static_cast<CDesk*>(gNubrane.desks->GetFree(i));
    const int k = d->GetWorkerKind();
    ASSERT_NE(d->GetWorker(), nullptr);
    EXPECT_EQ(d->GetWorker()->GetKind(), k);
    if (k == WORKER_NONE) empty++;
  }
  // The pool is a small sample, so the limit is a loose half and not a sixth.
  EXPECT_LT(empty, int(POOL_DESKS) / 2);
}

// An empty desk still returns a worker, one that stays hidden and out of the queue. Both script
// lookups answer WORKER_NONE with a null script, so igniting the desk has nothing to start.
TEST_F(WorkerTest, NobodyShowsNothing) {
  CDesk* desk = PutDeskWith(false, 3, 2);
  ASSERT_NE(desk, nullptr);
  CDeskWorker* w = desk->GetWorker();
  ASSERT_NE(w, nullptr);
  EXPECT_FALSE(w->IsVisible());
  EXPECT_FALSE(w->InQueue());
  ASSERT_TRUE(desk->OnEvent(TILE_EV_IGNITE));
  EXPECT_FALSE(w->InQueue()) << "no panic either";
  EXPECT_EQ(CDeskWorker::IdleScript(WORKER_NONE, 0, 0).script, nullptr);
  EXPECT_EQ(CDeskWorker::PanicScript(WORKER_NONE, 0).script, nullptr);
}

// Follows one worker through ignition, growth, the jet, removal and a new placement. The kind is
// read once at the start and used to the end, so the test also fails if any of these steps changes
// who sits there.
TEST_F(WorkerTest, PanicsWhileTheDeskBurnsAndWorksAgainAfter) {
  CDesk* desk = PutDeskWith(true, 3, 2, 3);
  ASSERT_NE(desk, nullptr);
  CDeskWorker* w = desk->GetWorker();
  const int kind = w->GetKind();
  EXPECT_EQ(w->GetOrientation(), 3);
  EXPECT_TRUE(Runs(w, CDeskWorker::IdleScript(kind, 3, w->GetLastIdle())));

  ASSERT_TRUE(desk->OnEvent(TILE_EV_IGNITE));
  EXPECT_TRUE(Runs(w, CDeskWorker::PanicScript(kind, 3)));
  Run(9000);  // grown big: still panicking, the loop endless
  ASSERT_EQ(desk->GetBurnState(), BURN_BIG);
  EXPECT_TRUE(Runs(w, CDeskWorker::PanicScript(kind, 3)));

  JetOn(desk);
  Aim(desk);
  ASSERT_EQ(desk->GetBurnState(), BURN_NONE);
  // The idle is drawn at random, so the expected script is looked up from the worker's latest
  // choice. The same is done again after a second, when another idle may already be running.
  EXPECT_TRUE(Runs(w, CDeskWorker::IdleScript(kind, 3, w->GetLastIdle())));
  Run(1000);
  EXPECT_TRUE(Runs(w, CDeskWorker::IdleScript(kind, 3, w->GetLastIdle())));

  // Removed with its desk: hidden; placed again: at work.
  ASSERT_TRUE(desk->OnEvent(TILE_EV_REMOVE));
  EXPECT_FALSE(w->IsVisible());
  // The new place has orientation 0 instead of 3, so the idle expected below is the one for 0.
  ASSERT_TRUE(desk->PlaceOnCell(4, 4, 0, BURN_NONE));
  EXPECT_TRUE(w->IsVisible());
  EXPECT_TRUE(Runs(w, CDeskWorker::IdleScript(kind, 0, w->GetLastIdle())));
}

// The pictures of a script's records (ids of id sets, first ids of frames).
std::vector<UINT> Pictures(const SCRIPTREF& s) {
  std::vector<UINT> out;
  for (UINT i = 0; i < s.count; i++) {
    const QUEUEMSG* m = s.script[i];
    // A set adds each of its ids, a frames record only its first, so a set of two followed by a
    // run gives three entries. The length of a run is therefore not compared. Flips, loops and
    // callbacks add nothing.
    if (m->opcode == QM_DIB_SETIDS)
      for (UINT k = 0; k < m->dibSetIds.n; k++) out.push_back(m->dibSetIds.ids[k]);
    if (m->opcode == QM_DIB_FRAMES) out.push_back(m->dibFrames.firstId);
  }
  return out;
}

TEST(WorkerScripts, ShapesPicturesAndTimes) {
  const UINT C02 = 0x0082003C, C13 = 0x00820047;
  auto P = [](UINT low) { return 0x00820000u | low; };
  struct Row {
    int kind, orientation, a;
    std::vector<UINT> pictures;
  };
  // Each of the two kinds appears with each of the four idles at least once, though not in every
  // orientation. Even orientations build on C02, odd ones on C13.
  const std::vector<Row> rows = {
      {1, 0, 0, {C02, P(0x13C), P(0x13D), C02, P(0x13C), P(0x13E)}},
      {1, 3, 0, {C13, P(0x160), P(0x161), C13, P(0x160), P(0x162)}},
      {2, 2, 0, {C02, P(0x14B), P(0x14C), C02, P(0x14B), P(0x14D)}},
      {2, 1, 0, {C13, P(0x16F), P(0x170), C13, P(0x16F), P(0x171)}},
      {1, 2, 1, {C02, P(0x142), C02, P(0x143), P(0x144), C02, P(0x143), C02, P(0x142)}},
      {2, 3, 1, {C13, P(0x175), C13, P(0x176), P(0x177), C13, P(0x176), C13, P(0x175)}},
      {1, 1, 2, {C13, P(0x163), C13, P(0x164), C13, P(0x165), C13, P(0x163)}},
      {2, 0, 2, {C02, P(0x14E), C02, P(0x14F), C02, P(0x150), C02, P(0x14E)}},
      {1, 0, 3, {C02, P(0x15A), C02, P(0x15C), P(0x15B), C02, P(0x15D), P(0x15B), C02, P(0x15A)}},
      {1, 3, 3, {C13, P(0x17E), C13, P(0x180), P(0x17F), C13, P(0x181), P(0x17F), C13, P(0x17E)}},
      {2, 2, 3, {C02, P(0x15E), C02, P(0x15F), C02, P(0x15E)}},
      {2, 1, 3, {C13, P(0x182), C13, P(0x183), C13, P(0x182)}},
      {1, 6, 2, {C02, P(0x13F), C02, P(0x140), C02, P(0x141), C02, P(0x13F)}},  // 6 as 2
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << "kind " << r.kind << " orientation " << r.orientation << " idle " << r.a);
    const SCRIPTREF s = CDeskWorker::IdleScript(r.kind, r.orientation, r.a);
    ASSERT_NE(s.script, nullptr);
    EXPECT_EQ(Pictures(s), r.pictures);
    // The orientation's flip first, the callback last.
    const int o = r.orientation & 3;
    EXPECT_EQ(s.script[0]->opcode, QM_FLIP);
    // Only orientation 1 flips horizontally and only 0 vertically; 2 and 3 have neither.
    // Orientation 6 is masked to 2, so both flags must be 0.
    EXPECT_EQ(s.script[0]->flip.horizontal, o == 1 ? 1 : 0);
    EXPECT_EQ(s.script[0]->flip.vertical, o == 0 ? 1 : 0);
    EXPECT_EQ(s.script[s.count - 1]->opcode, QM_CALLBACK);
    // This callback is what leads from one idle to the next; without it a worker would stop after
    // the first.
    EXPECT_EQ(s.script[s.count - 1]->callback.function, &WorkerIdleDone);
  }

  // Times: idle 0 loops ten times at 166 ms, idle 1 holds its third pose 3 s,
  // idle 2 2 s; kind 2's idle 3 holds z2 3 s, 125 s in orientation 0.
  const SCRIPTREF a0 = CDeskWorker::IdleScript(1, 0, 0);
  EXPECT_EQ(a0.script[1]->opcode, QM_LOOP);
  EXPECT_EQ(a0.script[1]->loop.count, 10u);
  EXPECT_EQ(a0.script[2]->dibSetIds.ms, 166u);
  // The flip takes index 0, so index 3 is the third pose: a frames record in idle 1, a set of ids
  // in idle 2.
  EXPECT_EQ(CDeskWorker::IdleScript(2, 1, 1).script[3]->dibFrames.ms, 3000u);
  EXPECT_EQ(CDeskWorker::IdleScript(1, 1, 2).script[3]->dibSetIds.ms, 2000u);
  EXPECT_EQ(CDeskWorker::IdleScript(1, 0, 3).script[2]->loop.count, 10u);
  EXPECT_EQ(CDeskWorker::IdleScript(2, 0, 3).script[2]->dibSetIds.ms, 125000u);
  for (int o : {1, 2, 3}) EXPECT_EQ(CDeskWorker::IdleScript(2, o, 3).script[2]->dibSetIds.ms, 3000u) << o;
  // One past the last idle and one past the last kind both give a null script, so a caller can
  // test for it.
  EXPECT_EQ(CDeskWorker::IdleScript(1, 0, 4).script, nullptr);
  EXPECT_EQ(CDeskWorker::IdleScript(3, 0, 0).script, nullptr);
}

TEST(WorkerScripts, PanicLoops) {
  struct Row {
    int kind, orientation;
    // The frames first to last play once, then loopFirst to loopLast and the single frame alone
    // repeat. Kind 1 in orientation 0 plays 0x145 to 0x147, then 0x148, 0x149, 0x14A, 0x149 over
    // and over, a swing there and back.
    UINT first, last, loopFirst, loopLast, alone;
  };
  const Row rows[] = {
      {1, 0, 0x00820145, 0x00820147, 0x00820148, 0x0082014A, 0x00820149},
      {1, 2, 0x00820145, 0x00820147, 0x00820148, 0x0082014A, 0x00820149},
      {1, 1, 0x00820169, 0x0082016B, 0x0082016C, 0x0082016E, 0x0082016D},
      {1, 3, 0x00820169, 0x0082016B, 0x0082016C, 0x0082016E, 0x0082016D},
      {2, 0, 0x00820154, 0x00820156, 0x00820157, 0x00820159, 0x00820158},
      {2, 2, 0x00820154, 0x00820156, 0x00820157, 0x00820159, 0x00820158},
      {2, 1, 0x00820178, 0x0082017A, 0x0082017B, 0x0082017D, 0x0082017C},
      {2, 3, 0x00820178, 0x0082017A, 0x0082017B, 0x0082017D, 0x0082017B},  // the odd row
      {2, 7, 0x00820178, 0x0082017A, 0x0082017B, 0x0082017D, 0x0082017B},  // 7 as 3
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << "kind " << r.kind << " orientation " << r.orientation);
    const SCRIPTREF s = CDeskWorker::PanicScript(r.kind, r.orientation);
    // A fatal check, because the fixed indexes up to 5 below would otherwise read past a shorter
    // script.
    ASSERT_EQ(s.count, 6u);
    EXPECT_EQ(s.script[0]->opcode, QM_FLIP);
    auto frames = [](const QUEUEMSG* m, UINT first, UINT last) {
      EXPECT_EQ(m->opcode, QM_DIB_FRAMES);
      EXPECT_EQ(m->dibFrames.firstId, first);
      // The record keeps the first id whole but only the low 16 bits of the last, so 0x00820147 is
      // compared as 0x0147.
      EXPECT_EQ(m->dibFrames.last, last & 0xFFFFu);
      EXPECT_EQ(m->dibFrames.ms, 166u);
    };
    frames(s.script[1], r.first, r.last);
    EXPECT_EQ(s.script[2]->opcode, QM_LOOP);
    // A count of 0 repeats without end, so the panic lasts until another script replaces it.
    EXPECT_EQ(s.script[2]->loop.count, 0u);
    frames(s.script[3], r.loopFirst, r.loopLast);
    // A single picture is a run whose first and last id are the same.
    frames(s.script[4], r.alone, r.alone);
    EXPECT_EQ(s.script[5]->opcode, QM_ENDLOOP);
  }
}

}  // namespace
}  // namespace nubrane_test
