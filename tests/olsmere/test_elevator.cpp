// The elevators on the clock: placement with the call flag, the shuttle of
// an idle elevator, boarding and unloading, the sixth boarder, taps, the
// cabin's floor, and two elevators riding their own legs.
#include <vt/headless.h>

#include <gamekit/script_array.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "olsmere_controller.h"
#include "piece_fixture.h"

namespace olsmere_piece_test {
namespace {

namespace ol = olsmere_level;

// How late an event may come after its time (the scene's passes, a frame).
constexpr DWORD kLate = 120;

// A walled ledge (columns 4 to 16 of row 8) over the bottom floor, and an
// elevator in column 10 between the two floors: up, its home (10, 13) on
// the bottom floor and its stop (10, 7) on the ledge; down, its home on the
// ledge and its stop on the bottom floor.
std::vector<std::string> OneLift(bool up) {
  std::vector<std::string> rows = Quiet();
  rows[13][10] = up ? 'U' : 'S';
  rows[7][10] = up ? 'S' : 'V';
  for (int c = 4; c <= 16; c++) rows[8][size_t(c)] = '#';
  rows[7][3] = '#';
  rows[7][17] = '#';
  return rows;
}

class LiftTest : public PieceTest {
 protected:
  // The level started anew: everything placed at once, the clock from now.
  void StartClock() {
    Restart(LevelNumber());
    placedAt = vt::headless::Now();
    TakeSounds();
  }
  DWORD Since() const { return vt::headless::Now() - placedAt; }
  CElevator* Lift(int i = 0) const { return gOlsmere.elevators[i]; }
  static POINT At(const CElevator* e) {
    POINT p = {};
    e->GetCallCell(&p);
    return p;
  }
  static bool Same(POINT a, POINT b) { return a.x == b.x && a.y == b.y; }
  bool AtHome(const CElevator* e) const { return Same(At(e), Centre(e->GetHomeCell())); }
  bool Calls(int cell) const { return (Flags(cell) & CELL_ELEVATOR_CALL) != 0; }
  // The elevator's view point, tapped.
  void TapLift(const CElevator* e) {
    Look(At(e));
    const POINT v = View(At(e));
    Tap(v.x, v.y);
  }

  DWORD placedAt = 0;
};

// Each case for an elevator going up and one going down.
class ElevatorTest : public LiftTest, public ::testing::WithParamInterface<bool> {
 protected:
  void SetUp() override {
    LiftTest::SetUp();
    Play(OneLift(up));
    StartClock();
  }

  const bool up = GetParam();
  const int home = up ? Cell(10, 13) : Cell(10, 7);
  const int stop = up ? Cell(10, 7) : Cell(10, 13);
};

INSTANTIATE_TEST_SUITE_P(Lifts, ElevatorTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& i) { return std::string(i.param ? "Up" : "Down"); });

TEST_P(ElevatorTest, PlacedAtHomeWithTheCallFlagAndItsLeg) {
  CElevator* e = Lift();
  ASSERT_NE(e, nullptr);
  EXPECT_TRUE(e->IsActive());
  EXPECT_EQ(Level()->GetElevatorCount(), 1);
  EXPECT_EQ(e->GetHomeCell(), home);
  EXPECT_EQ(e->GetCallCell(nullptr), home);
  EXPECT_TRUE(Calls(home));
  EXPECT_FALSE(Calls(stop));
  EXPECT_TRUE(AtHome(e));
  // The leg runs from the upper end to the lower one's other way: home to
  // the stop above (phase 0), or the stop below to home (phase 2); the
  // first ride goes to the stop either way.
  const POINT leg = e->GetLeg();
  EXPECT_EQ(leg.x, 0);
  EXPECT_EQ(leg.y, up ? Centre(stop).y - Centre(home).y : Centre(home).y - Centre(stop).y);
  EXPECT_LT(leg.y, 0);
  EXPECT_EQ(e->GetPhase(), up ? 0 : 2);
  const QUEUEMSG& move = e->GetMoveRecord();
  EXPECT_EQ(move.move.relative, 1);
  EXPECT_EQ(move.move.bySpeed, 0);
  EXPECT_EQ(move.move.n, Tile() == 40 ? 8u : 4u) << "the step count follows the tile size, not the leg";
  EXPECT_EQ(e->GetCount(), 0);
  for (int i = 1; i < kMaxElevators; i++) EXPECT_FALSE(Lift(i)->IsActive()) << i;
}

TEST_P(ElevatorTest, AnIdleElevatorShuttlesOnItsOwn) {
  CElevator* e = Lift();
  const DWORD panels = 3 * 83;  // the three door pictures of a close or an open
  const DWORD steps = e->GetMoveRecord().move.n;
  // Six seconds at home.
  Run(5900);
  EXPECT_TRUE(Calls(home));
  EXPECT_TRUE(AtHome(e));
  ASSERT_TRUE(RunUntil([&] { return !Calls(home); }, 1000, 1));
  const DWORD off = Since();
  EXPECT_GE(off, 6000u);
  EXPECT_LE(off, 6000u + 3 * 83 + kLate);
  EXPECT_EQ(e->GetCallCell(nullptr), -1);
  // Doors closed, then the ride up in its steps, one every 83 ms.
  std::vector<DWORD> moves;
  POINT last = At(e);
  ASSERT_TRUE(RunUntil(
      [&] {
        const POINT p = At(e);
        if (!Same(p, last)) moves.push_back(Since());
        last = p;
        return Same(p, Centre(stop));
      },
      2000, 1));
  ASSERT_EQ(moves.size(), size_t(steps));
  EXPECT_GE(moves.front() - off, panels);
  EXPECT_LE(moves.front() - off, panels + 3 * 83 + kLate);
  for (size_t i = 1; i < moves.size(); i++) {
    EXPECT_GE(moves[i] - moves[i - 1], 80u);
    EXPECT_LE(moves[i] - moves[i - 1], 90u);
  }
  // At the stop: open, two seconds with no call flag (nobody boards away
  // from home), closed, then back.
  const DWORD arrived = Since();
  EXPECT_FALSE(Calls(stop));
  ASSERT_TRUE(RunUntil([&] { return !Same(At(e), Centre(stop)); }, 4000, 1));
  const DWORD away = Since() - arrived;
  EXPECT_GE(away, panels + 2000u + panels);
  EXPECT_LE(away, panels + 2000u + panels + 6 * 83 + kLate);
  ASSERT_TRUE(RunUntil([&] { return AtHome(e); }, 2000, 1));
  EXPECT_FALSE(Calls(home)) << "the doors open before it calls";
  const DWORD down = Since();
  ASSERT_TRUE(RunUntil([&] { return Calls(home); }, 1000, 1));
  EXPECT_GE(Since() - down, panels);
  EXPECT_LE(Since() - down, panels + 3 * 83 + kLate);
  EXPECT_EQ(e->GetCallCell(nullptr), home);
  // And again six seconds later.
  const DWORD calling = Since();
  Run(5900);
  EXPECT_TRUE(Calls(home));
  ASSERT_TRUE(RunUntil([&] { return !Calls(home); }, 1000, 1));
  EXPECT_GE(Since() - calling, 6000u);
}

TEST_P(ElevatorTest, BoardersRideHiddenAndLeaveAtTheStopLastFirst) {
  CElevator* e = Lift();
  // Three workers walking right toward the cabin, the first one closest.
  std::vector<CWorker*> walkers;
  for (int i = 0; i < 3; i++) walkers.push_back(Release(home, -2 * Tile() - 2 * i * Step(), CWorker::kRight));
  ASSERT_TRUE(RunUntil([&] { return e->GetCount() == 3; }, 5000, 1));
  for (int i = 0; i < 3; i++) {
    EXPECT_EQ(e->GetPassenger(i), walkers[size_t(i)]) << "boarding order";
    EXPECT_FALSE(Shown(walkers[size_t(i)])) << i;
    EXPECT_FALSE(walkers[size_t(i)]->IsActive()) << "out of play while aboard";
  }
  EXPECT_TRUE(Calls(home)) << "three do not fill it";
  const DWORD lastBoarded = Since();
  // It leaves 4 s after the last boarding (the 6 s at home no longer count).
  ASSERT_TRUE(RunUntil([&] { return !Calls(home); }, 6000, 1));
  EXPECT_GE(Since(), lastBoarded + 4000u);
  EXPECT_LE(Since(), lastBoarded + 4083u + kLate);
  EXPECT_EQ(e->GetCount(), 3);
  for (CWorker* w : walkers) EXPECT_FALSE(Shown(w)) << "riding";
  // At the stop the doors open with the sound, then one every 800 ms.
  // The floor's point as a worker's feet take it (its mask cell).
  const POINT cellOfFloor = MaskCellOf(FloorOf(stop).x, FloorOf(stop).y);
  const POINT floor = MaskPointOf(cellOfFloor.x, cellOfFloor.y);
  std::vector<DWORD> outAt;
  std::vector<CWorker*> outOrder;
  ASSERT_TRUE(RunUntil(
      [&] {
        while (int(outOrder.size()) < 3 - e->GetCount()) {
          CWorker* w = walkers[size_t(2 - outOrder.size())];
          outAt.push_back(Since());
          outOrder.push_back(w);
          // Let out on the cabin's floor, facing the other way, in play.
          EXPECT_TRUE(w->IsActive());
          EXPECT_TRUE(Shown(w));
          EXPECT_EQ(w->GetDirection(), CWorker::kLeft);
          EXPECT_EQ(Where(w).y, floor.y);
          EXPECT_LE(std::abs(Where(w).x - floor.x), Step()) << "on the floor, at most a step on";
        }
        return e->GetCount() == 0;
      },
      6000, 1));
  const std::vector<UINT> sounds = GameSounds();
  EXPECT_NE(std::find(sounds.begin(), sounds.end(), kSoundDoorOpen), sounds.end()) << "opening with workers";
  ASSERT_EQ(outAt.size(), 3u);
  for (size_t i = 1; i < 3; i++) {
    EXPECT_GE(outAt[i] - outAt[i - 1], 800u) << i;
    EXPECT_LE(outAt[i] - outAt[i - 1], 800u + kLate) << i;
  }
  // Empty, it closes and rides home, calling there again.
  ASSERT_TRUE(RunUntil([&] { return Calls(home); }, 3000, 1));
  EXPECT_TRUE(AtHome(e));
  for (CWorker* w : walkers) EXPECT_TRUE(w->IsActive());
}

TEST_P(ElevatorTest, TheSixthBoarderSendsItOffAndTheNextWalksOn) {
  CElevator* e = Lift();
  std::vector<CWorker*> walkers;
  for (int i = 0; i < 7; i++) walkers.push_back(Release(home, -2 * Tile() - i * Step(), CWorker::kRight));
  DWORD sixth = 0;
  ASSERT_TRUE(RunUntil(
      [&] {
        if (e->GetCount() == 6 && !sixth) sixth = Since();
        return sixth != 0;
      },
      5000, 1));
  EXPECT_FALSE(Calls(home)) << "off at once";
  EXPECT_EQ(e->GetCallCell(nullptr), -1);
  CWorker* seventh = walkers[6];
  const int x0 = Where(seventh).x;
  ASSERT_TRUE(Ticks(12));
  EXPECT_TRUE(seventh->IsActive());
  EXPECT_TRUE(Shown(seventh));
  EXPECT_GT(Where(seventh).x, std::max(x0, At(e).x)) << "walked past the cabin";
  EXPECT_EQ(e->GetCount(), 6);
  // All six come out at the stop.
  ASSERT_TRUE(RunUntil([&] { return e->GetCount() == 0; }, 10000, 1));
  for (int i = 0; i < 6; i++) EXPECT_TRUE(walkers[size_t(i)]->IsActive()) << i;
}

TEST_P(ElevatorTest, ATapSendsItOffOnlyWhileItWaitsAtHome) {
  CElevator* e = Lift();
  Run(500);
  TapLift(e);
  EXPECT_FALSE(Calls(home)) << "the tap sent it off";
  ASSERT_TRUE(RunUntil([&] { return Same(At(e), Centre(stop)); }, 2000, 1));
  const DWORD arrived = Since();
  EXPECT_LE(arrived, 500u + 10u + 4 * 83u + 5 * 83u + kLate);

  // At the stop a tap changes nothing: it stays its two seconds.
  Run(200);
  TapLift(e);
  Run(1500);
  EXPECT_TRUE(Same(At(e), Centre(stop)));
  // Riding home, a tap changes nothing either: it goes on home.
  ASSERT_TRUE(RunUntil([&] { return !Same(At(e), Centre(stop)); }, 2000, 1));
  TapLift(e);
  ASSERT_TRUE(RunUntil([&] { return AtHome(e); }, 2000, 1));
  ASSERT_TRUE(RunUntil([&] { return Calls(home); }, 1000, 1));
}

TEST_P(ElevatorTest, ATapWhileUnloadingChangesNothing) {
  CElevator* e = Lift();
  CWorker* a = Release(home, -2 * Tile(), CWorker::kRight);
  CWorker* b = Release(home, -2 * Tile() - 2 * Step(), CWorker::kRight);
  ASSERT_TRUE(RunUntil([&] { return e->GetCount() == 2; }, 5000, 1));
  TapLift(e);  // at home: off at once
  EXPECT_FALSE(Calls(home));
  ASSERT_TRUE(RunUntil([&] { return e->GetCount() == 1; }, 3000, 1));
  const DWORD first = Since();
  EXPECT_TRUE(b->IsActive());
  TapLift(e);
  ASSERT_TRUE(RunUntil([&] { return e->GetCount() == 0; }, 2000, 1));
  EXPECT_GE(Since() - first, 800u) << "the tap did not hurry the unloading";
  EXPECT_TRUE(a->IsActive());
}

TEST_P(ElevatorTest, OnlyFeetOnTheCabinsFloorFindIt) {
  const POINT floor = FloorOf(home);
  struct Case {
    int dx, dy;
    bool found;
  };
  const Case cases[] = {
      {0, 0, true},   {3, 0, true},   {-3, 0, true}, {0, -3, true}, {0, 3, true},  {4, 0, false},
      {-4, 0, false}, {0, -4, false}, {0, 4, false}, {5, -5, false},
  };
  for (const Case& c : cases) {
    int index = 99;
    EXPECT_EQ(Level()->FindElevator(floor.x + c.dx, floor.y + c.dy, home, &index) != FALSE, c.found)
        << c.dx << ", " << c.dy;
    EXPECT_EQ(index, c.found ? 0 : -1) << c.dx << ", " << c.dy;
  }
  // Not from another cell, nor once the call flag is gone.
  int index = 0;
  EXPECT_FALSE(Level()->FindElevator(floor.x, floor.y, home + 1, &index));
  Lift()->Leave();
  EXPECT_FALSE(Level()->FindElevator(floor.x, floor.y, home, &index));
}

TEST_P(ElevatorTest, AWorkerBesideTheCabinWalksOn) {
  // A worker released on the cabin's floor 4 pixels beyond its centre has
  // passed it; one on the left walks in. Each is tried where it stands.
  CElevator* e = Lift();
  CWorker* past = Release(home, 4, CWorker::kRight);  // turned round: one step right
  ASSERT_TRUE(Ticks(3));
  EXPECT_TRUE(past->IsActive());
  EXPECT_EQ(e->GetCount(), 0);
  CWorker* in = Release(home, -4, CWorker::kRight);
  ASSERT_TRUE(Ticks(4));
  EXPECT_FALSE(in->IsActive());
  EXPECT_EQ(e->GetPassenger(0), in);
}

// Two elevators: one up from (4, 13) to (4, 10), one down from (15, 3) to
// (15, 11); a third home (8, 13) without a stop above it.
std::vector<std::string> TwoLifts() {
  std::vector<std::string> rows = Quiet();
  rows[13][8] = 'U';  // no stop in column 8: no elevator, its slot is used
  rows[13][4] = 'U';
  rows[10][4] = 'S';
  rows[3][15] = 'V';
  rows[11][15] = 'S';
  return rows;
}

class TwoElevatorTest : public LiftTest {
 protected:
  void SetUp() override {
    LiftTest::SetUp();
    Play(TwoLifts());
    StartClock();
  }
};

TEST_F(TwoElevatorTest, EachRidesItsOwnLegWithTheSharedTemplate) {
  EXPECT_EQ(Level()->GetElevatorCount(), 3) << "the home without a stop counts";
  // Placed row by row: the down elevator's home lies in row 3.
  CElevator* down = Lift(0);
  CElevator* up = Lift(1);
  CElevator* none = Lift(2);
  EXPECT_TRUE(up->IsActive());
  EXPECT_FALSE(none->IsActive()) << "no stop above (8, 13)";
  EXPECT_EQ(none->GetCallCell(nullptr), -1);
  EXPECT_FALSE(Calls(Cell(8, 13)));
  EXPECT_TRUE(down->IsActive());
  EXPECT_EQ(up->GetPhase(), 0);
  EXPECT_EQ(down->GetPhase(), 2) << "the stop lies below";
  EXPECT_EQ(down->GetLeg().y, Centre(Cell(15, 3)).y - Centre(Cell(15, 11)).y);

  // Each array holds the shared records but its own move record.
  const SCRIPTREF shared = CElevator::MoveTemplate();
  for (CElevator* e : {up, down}) {
    const CScriptArray* a = e->GetMoveScript();
    ASSERT_NE(a, nullptr);
    ASSERT_EQ(a->GetCount(), shared.count);
    for (UINT i = 0; i < shared.count; i++) {
      if (shared.script[i]->opcode == QM_MOVE)
        EXPECT_EQ(a->GetAt(i), static_cast<const void*>(&e->GetMoveRecord()));
      else
        EXPECT_EQ(a->GetAt(i), static_cast<void*>(shared.script[i]));
    }
  }

  ASSERT_TRUE(RunUntil([&] { return Same(At(up), Centre(Cell(4, 10))) && Same(At(down), Centre(Cell(15, 11))); },
                       9000, 1));
  Shot("elevators_at_their_stops");
  ASSERT_TRUE(RunUntil([&] { return Calls(Cell(4, 13)) && Calls(Cell(15, 3)); }, 6000, 1));
  EXPECT_TRUE(AtHome(up));
  EXPECT_TRUE(AtHome(down));
  for (UINT i = 0; i < shared.count; i++) {
    const QUEUEMSG* r = shared.script[i];
    if (r->opcode == QM_MOVE) {
      EXPECT_TRUE(r->move.x == 0 && r->move.y == 0) << "the template is never written";
    }
  }
}

TEST_P(ElevatorTest, ANewLevelResetsEveryElevator) {
  CElevator* e = Lift();
  Release(home, -2 * Tile(), CWorker::kRight);
  ASSERT_TRUE(RunUntil([&] { return e->GetCount() == 1; }, 5000, 1));
  Restart(LevelNumber());
  EXPECT_EQ(e->GetCount(), 0);
  EXPECT_TRUE(e->IsActive());
  EXPECT_TRUE(AtHome(e));
  EXPECT_TRUE(Calls(home));
  int calling = 0;
  for (int c = 0; c < kOlsmereCells; c++) calling += Calls(c);
  EXPECT_EQ(calling, 1);
}

class ElevatorShotTest : public LiftTest {
 protected:
  void SetUp() override {
    LiftTest::SetUp();
    Play(OneLift(true));
    StartClock();
  }
  const int home = Cell(10, 13);
  const int stop = Cell(10, 7);
};

TEST_F(ElevatorShotTest, EightStepsALegAtFortyPixelTiles) {
  // Placed with 40-pixel tiles, the same elevator rides each leg in 8 steps
  // (4 below that), however long the leg.
  CElevator* e = Lift();
  const int tile = Tile();
  e->Reset();
  SetTileSize(40, 40);
  const POINT h = Centre(home);
  e->Place(home, stop, h.x, h.y);
  const QUEUEMSG move = e->GetMoveRecord();
  const POINT leg = e->GetLeg();
  e->Reset();
  SetTileSize(tile, tile);
  EXPECT_EQ(move.move.n, 8u);
  EXPECT_EQ(leg.y, -6 * 40);
  Restart(LevelNumber());
  EXPECT_EQ(e->GetMoveRecord().move.n, tile == 40 ? 8u : 4u);
  EXPECT_EQ(e->GetLeg().y, -6 * tile);
}

TEST_F(ElevatorShotTest, ShotsMidAnimation) {
  CElevator* e = Lift();
  Look(Centre(Cell(10, 10)));
  Release(home, -2 * Tile(), CWorker::kRight);
  ASSERT_TRUE(RunUntil([&] { return e->GetCount() == 1; }, 5000, 1));
  Run(100);
  Shot("elevator_boarded");
  ASSERT_TRUE(RunUntil([&] { return !Calls(home); }, 6000, 1));
  Run(170);
  Shot("elevator_closing");
  ASSERT_TRUE(RunUntil([&] { return !AtHome(e); }, 2000, 1));
  Run(100);
  Shot("elevator_riding");
  ASSERT_TRUE(RunUntil([&] { return Same(At(e), Centre(stop)); }, 2000, 1));
  Run(170);
  Shot("elevator_opening");
}

}  // namespace
}  // namespace olsmere_piece_test
