// The figures' input step, digging and falls, on a written level played by
// the real scene on the virtual clock.
#include <gamekit/make_element.h>
#include <gamekit/script_array.h>

#include <algorithm>

#include "figure_fixture.h"
#include "merrivane_game.h"
#include "merrivane_level.h"

namespace merrivane_figure_test {
namespace {

// Ladders in column 4 (rows 10-13) beside walls, a rope in row 8 above a
// shorter one in row 11, a brick floor in row 14 and a brick ledge at (8, 10)
// over an empty shaft in column 8.
std::vector<std::string> Course() {
  // The blocks at (9, 8), (3, 10) and (5, 13) are the walls that the diagonal and leftward cases
  // push against. The cases name cells by number, so moving a tile here changes their expected
  // results.
  return {
      "....................",  // 0
      "....................",  // 1
      "....................",  // 2
      "....................",  // 3
      "....................",  // 4
      "....................",  // 5
      "BBBBBBBBBBBBBBBBBBBB",  // 6: bricks to fill the twenty holes with
      "....................",  // 7
      ".........#------....",  // 8
      "....................",  // 9
      "...#H...B...........",  // 10
      "....H.......-----...",  // 11
      "....H...............",  // 12
      "R...H#.............$",  // 13
      "BBBBBBBBBBBBBBBBBBBB",  // 14
  };
}

class ActorMoves : public FigureTest {
 protected:
  void SetUp() override {
    FigureTest::SetUp();
    Play(Course());
  }
  void Reset(CActor* a, int cell, int dx = 0) { Put(a, cell, dx); }
};

// Each case puts the runner in a cell, gives one command and checks the state at once, before any
// time passes. What is tested is the choice of the move, not its course.
TEST_F(ActorMoves, InputStepTable) {
  struct Case {
    const char* what;
    int cell;
    int dx;
    int command;
    ActorAnim anim;
    bool climbing;
    bool falling;
    bool crouching;
  };
  // The first two cases mark the edge of the ladder's reach: 8 px off the centre still climbs, 9
  // px does not. For a diagonal command, a wall in the sideways direction leaves the vertical part
  // to decide.
  const Case cases[] = {
      {"up 8 px beside a ladder's centre climbs", Cell(4, 13), 8, ACTOR_CMD_UP, ActorAnim::ClimbUp, true, false, false},
      {"up 9 px beside it is refused", Cell(4, 13), 9, ACTOR_CMD_UP, ActorAnim::Stand, false, false, false},
      {"up-right against a wall climbs the ladder", Cell(4, 13), 0, ACTOR_CMD_UP_RIGHT, ActorAnim::ClimbUp, true, false,
       false},
      {"down-left against a wall climbs down", Cell(4, 10), 0, ACTOR_CMD_DOWN_LEFT, ActorAnim::ClimbDown, true, false,
       false},
      {"down-left against a wall drops off a rope", Cell(10, 8), 0, ACTOR_CMD_DOWN_LEFT, ActorAnim::Land, true, true,
       false},
      {"a rope target moves along it", Cell(11, 8), 0, ACTOR_CMD_RIGHT, ActorAnim::Rope, true, false, false},
      {"a walk on the floor", Cell(2, 13), 0, ACTOR_CMD_RIGHT, ActorAnim::Walk, false, false, false},
      {"up where nothing climbs stands", Cell(2, 13), 0, ACTOR_CMD_UP, ActorAnim::Stand, false, false, false},
      {"down where nothing moves crouches", Cell(2, 13), 0, ACTOR_CMD_DOWN, ActorAnim::Crouch, false, false, true},
      {"left into the wall keeps the animation", Cell(6, 13), 0, ACTOR_CMD_LEFT, ActorAnim::Stand, false, false,
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Reset(Runner(), c.cell, c.dx);
    // A blocked step leaves the animation as it was, so a stop first brings the figure to Stand
    // and gives the check a known start.
    if (c.command == ACTOR_CMD_LEFT) Press(ACTOR_CMD_STOP);
    Press(c.command);
    EXPECT_EQ(Anim(Runner()), int(c.anim));
    EXPECT_EQ(bool(Runner()->IsClimbing()), c.climbing);
    EXPECT_EQ(bool(Runner()->IsFalling()), c.falling);
    EXPECT_EQ(bool(Runner()->IsCrouching()), c.crouching);
    // The command is remembered even when it leads to no move, as with up at 9 px.
    EXPECT_EQ(Runner()->GetCommand(), c.command);
  }
  // Releases and position reports (above 10), enable changes (negative)
  // and the two commands without a move change nothing.
  for (int c : {-1, 3, 7, 11, 64, 0x10000010}) {
    SCOPED_TRACE(c);
    Reset(Runner(), Cell(2, 13));
    Press(ACTOR_CMD_RIGHT);
    Press(c);
    // The walk begun just before has to survive, both as animation and as held command.
    EXPECT_EQ(Anim(Runner()), int(ActorAnim::Walk));
    EXPECT_EQ(Runner()->GetCommand(), ACTOR_CMD_RIGHT);
  }
  // The climb's move is the distance to the target's centre.
  Reset(Runner(), Cell(4, 13), 8);
  Press(ACTOR_CMD_UP);
  // The runner stands 8 px right of the centre, so the climb takes it 8 px left and one tile up in
  // the same move.
  EXPECT_EQ(Runner()->GetRecords().climb.move.x, -8);
  EXPECT_EQ(Runner()->GetRecords().climb.move.y, -Tile());
  EXPECT_EQ(Runner()->GetRecords().flip.flip.horizontal, FLIP_ON);
}

TEST_F(ActorMoves, MovesEndOnTheTargetsCentre) {
  struct Case {
    const char* what;
    int cell;
    int command;
    bool release;
    int end;
    ActorAnim idle;
  };
  // The ends follow from the course: column 10 is clear from the rope in row 8 down to row 13,
  // above the floor, while a fall from (12, 9) meets the lower rope in row 11.
  const Case cases[] = {
      {"a climb", Cell(4, 13), ACTOR_CMD_UP, true, Cell(4, 12), ActorAnim::ClimbUp},
      {"a rope move", Cell(11, 8), ACTOR_CMD_RIGHT, true, Cell(12, 8), ActorAnim::Rope},
      // Down stays held through a fall (the step ignores commands then): on
      // the floor the runner crouches.
      {"a drop off a rope", Cell(10, 8), ACTOR_CMD_DOWN, false, Cell(10, 13), ActorAnim::Crouch},
      {"a fall onto a rope hangs", Cell(12, 9), -1, false, Cell(12, 11), ActorAnim::Hang},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Reset(Runner(), c.cell);
    // A command of -1 means no key at all; the figure falls because nothing holds it in its cell.
    if (c.command >= 0) Press(c.command);
    if (c.release) Press(ACTOR_CMD_STOP);  // a climb or rope move goes on
    // The run has to outlast the longest case, the drop of five rows, because position and idle
    // animation are checked only once the figure has come to rest.
    Run(1500);
    EXPECT_EQ(Runner()->GetCell(), c.end);
    EXPECT_EQ(Where(Runner()).x, Centre(c.end).x);
    EXPECT_EQ(Where(Runner()).y, Centre(c.end).y);
    EXPECT_EQ(Anim(Runner()), int(c.idle));
    EXPECT_FALSE(Runner()->IsFalling());
  }
  // A drop lands on a lower rope, and drops on from it while down is held.
  Reset(Runner(), Cell(12, 8));
  Press(ACTOR_CMD_DOWN);
  // From the rope in row 8 to the rope in row 11 is three tiles.
  EXPECT_EQ(Runner()->GetRecords().landing.move.y, 3 * Tile());
  ASSERT_TRUE(RunUntil([this] { return Runner()->GetCell() == Cell(12, 12); }, 2000, 1));
  // Row 11 to row 13 is two tiles. Had the drop been worked out from row 12, where the runner is
  // noticed, it would be one.
  EXPECT_EQ(Runner()->GetRecords().landing.move.y, 2 * Tile()) << "the second drop starts on the rope";
}

TEST_F(ActorMoves, ReleaseStandsAtOnceOnTheGroundAndAfterACrouch) {
  Reset(Runner(), Cell(2, 13));
  Press(ACTOR_CMD_RIGHT);
  Run(100);
  ASSERT_EQ(Anim(Runner()), int(ActorAnim::Walk));
  Press(ACTOR_CMD_STOP);
  EXPECT_EQ(Anim(Runner()), int(ActorAnim::Stand));
  // The stop is not kept as a command of its own; the held command goes back to 0.
  EXPECT_EQ(Runner()->GetCommand(), 0);

  Reset(Runner(), Cell(2, 13));
  Press(ACTOR_CMD_DOWN);
  Run(200);
  EXPECT_EQ(Anim(Runner()), int(ActorAnim::Crouch)) << "held until released";
  Press(ACTOR_CMD_STOP);
  EXPECT_EQ(Anim(Runner()), int(ActorAnim::StandUp));
  // The figure counts as crouching for as long as it is getting up, and the flag falls only when
  // Stand begins.
  EXPECT_TRUE(Runner()->IsCrouching());
  ASSERT_TRUE(RunToAnim(Runner(), ActorAnim::Stand, 300));
  EXPECT_FALSE(Runner()->IsCrouching());
}

TEST_F(ActorMoves, ReleaseDuringAClimbChangesNothingUntilItEnds) {
  Reset(Runner(), Cell(4, 13));
  Press(ACTOR_CMD_UP);
  Run(100);
  Press(ACTOR_CMD_STOP);
  EXPECT_EQ(Anim(Runner()), int(ActorAnim::ClimbUp));
  EXPECT_TRUE(Runner()->IsClimbing());
  // The height is read after the release, so the comparison below shows movement that happened
  // without any key held. A smaller y is higher up.
  const int y = Where(Runner()).y;
  Run(100);
  EXPECT_LT(Where(Runner()).y, y) << "still climbing";
}

TEST_F(ActorMoves, DigWalksToTheCentreThenShowsTheDigImagesThenStands) {
  struct Case {
    const char* what;
    int command;
    int hole;
    BYTE facing;
  };
  const Case cases[] = {
      {"A digs left", ACTOR_CMD_DIG_LEFT, Cell(1, 14), FLIP_OFF},
      {"B digs right", ACTOR_CMD_DIG_RIGHT, Cell(3, 14), FLIP_ON},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh level for each case removes the hole that the previous one dug.
    Restart(1);
    // The offset of 5 px and the short walk leave the runner right of the centre but still in
    // column 2, so the dig has a distance to walk back.
    Reset(Runner(), Cell(2, 13), 5);
    Press(ACTOR_CMD_RIGHT);
    Run(60);
    Press(ACTOR_CMD_STOP);  // between cells, still in the dig's cell
    const int x0 = Where(Runner()).x;
    ASSERT_GT(x0, Centre(Cell(2, 13)).x);
    Press(c.command);
    EXPECT_EQ(Anim(Runner()), int(ActorAnim::Dig));
    // Both digs walk left to the centre, since the runner stands to the right of it: 9 px off
    // would give a move of -9. Only the facing follows the side of the hole, so digging right
    // means walking left while facing right.
    EXPECT_EQ(Runner()->GetRecords().walk.move.x, Centre(Cell(2, 13)).x - x0);
    EXPECT_EQ(Runner()->GetRecords().flip.flip.horizontal, c.facing);
    EXPECT_EQ(Runner()->GetCommand(), 0) << "the held command stays";
    // The cell is marked at the key press, before the figure has reached the centre, and the
    // brick's flag is gone by then.
    EXPECT_EQ(Flags(c.hole), DWORD(CELL_DUG));
    // The images 40-42 come once the figure stands on the centre.
    std::vector<UINT> shown;
    bool centred = false;
    RunUntil(
        [&] {
          // The end of the Dig animation ends the watch; otherwise it would go on to the time
          // limit.
          if (Anim(Runner()) != int(ActorAnim::Dig)) return true;
          const UINT i = Runner()->GetCellIndex();
          // An image stays up for several ticks of 1 ms, so an index equal to the last one noted
          // is skipped and the list holds each change once.
          if (i >= 40 && i <= 42 && (shown.empty() || shown.back() != i)) {
            shown.push_back(i);
            centred = Where(Runner()).x == Centre(Cell(2, 13)).x;
          }
          return false;
        },
        1000, 1);
    EXPECT_EQ(shown, (std::vector<UINT>{40, 41, 42}));
    EXPECT_TRUE(centred);
    EXPECT_EQ(Anim(Runner()), int(ActorAnim::Stand));
  }
}

TEST_F(ActorMoves, TheTwentyFirstDigDoesNothing) {
  // The holes are started directly on the twenty bricks of row 6. The floor stays whole, so a lack
  // of holes is the only thing that can refuse the runner's dig below.
  for (int i = 0; i < 20; i++) gWorld.holes[i]->StartDig(Cell(i, 6));
  ASSERT_EQ(FreeHoles(), 0);
  Reset(Runner(), Cell(2, 13));
  // The stop puts the figure in Stand, the animation that a refused dig has to leave in place.
  Press(ACTOR_CMD_STOP);
  Press(ACTOR_CMD_DIG_LEFT);
  EXPECT_EQ(Anim(Runner()), int(ActorAnim::Stand));
  // From this same cell, the dig test above opens (1, 14) when a hole is free.
  EXPECT_EQ(Flags(Cell(1, 14)), DWORD(CELL_BRICK));
}

TEST_F(ActorMoves, FallsEndAboveWhatCannotBeFallenIntoWithTheLandingSound) {
  struct Case {
    const char* what;
    int from;
    bool digLedge;
    int end;
  };
  // Column 17 has no rope or block between row 7 and the floor. In column 8 the ledge in row 10
  // stops the runner in row 9, but once dug it lets the runner through to row 13, where an enemy
  // would be trapped in row 10.
  const Case cases[] = {
      {"onto the floor", Cell(17, 7), false, Cell(17, 13)},
      {"onto a brick ledge", Cell(8, 7), false, Cell(8, 9)},
      {"the runner passes an open hole", Cell(8, 7), true, Cell(8, 13)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Restart(1);
    if (c.digLedge) gWorld.holes[0]->StartDig(Cell(8, 10));
    // Taken after the dig, so that only sounds of the fall are left for the check.
    TakeSounds();
    Reset(Runner(), c.from);
    // The fall does not begin within the placement itself, so the test waits for it before waiting
    // for its end.
    ASSERT_TRUE(RunUntil([this] { return Runner()->IsFalling(); }, 200, 1));
    ASSERT_TRUE(RunToAnim(Runner(), ActorAnim::OnFloor, 4000));
    EXPECT_EQ(Runner()->GetCell(), c.end);
    EXPECT_EQ(Where(Runner()).y, Centre(c.end).y);
    const std::vector<UINT> sounds = TakeSounds();
    EXPECT_NE(std::find(sounds.begin(), sounds.end(), UINT(0x0185000D)), sounds.end());
    EXPECT_TRUE(Runner()->IsAlive());
  }
}

TEST_F(ActorMoves, LandingInAHoleThatClosedDuringTheFallKills) {
  CHole* hole = gWorld.holes[0];
  hole->StartDig(Cell(17, 14));
  // Lives are read before the fall, as the death below has to cost exactly one.
  const int lives = Lives();
  // The wait brings the hole close to its refill: it must still be open when the fall starts and
  // be free within the 1000 ms that follow. A change in the holes' timing or the falling speed
  // moves this window.
  Run(6000);
  Reset(Runner(), Cell(17, 7));
  ASSERT_TRUE(RunUntil([hole] { return hole->IsFree(); }, 1000, 1));
  // The closing itself harms nobody who is still in the air; death comes with the landing.
  EXPECT_TRUE(Runner()->IsAlive()) << "above the hole when it closed";
  EXPECT_TRUE(Runner()->IsFalling());
  ASSERT_TRUE(RunUntil([this] { return !Runner()->IsAlive(); }, 3000, 1));
  EXPECT_EQ(Anim(Runner()), int(ActorAnim::Die));
  EXPECT_EQ(Lives(), lives - 1);
}

TEST_F(ActorMoves, TwoFiguresOnOneAnimationKeepTheirOwnMovesAndFacing) {
  // A plain actor with the enemies' images, made by the test and therefore removed and deleted by
  // it at the end.
  CActor* other = MakeElement(new CActor(kEnemyImages));
  ASSERT_NE(other, nullptr);
  Reset(Runner(), Cell(2, 13));
  Reset(other, Cell(12, 13));
  Press(ACTOR_CMD_RIGHT);
  // Press drives the runner, so the second figure gets its command directly.
  other->InputStep(ACTOR_CMD_LEFT, 0, 0);
  ASSERT_EQ(Anim(Runner()), int(ActorAnim::Walk));
  ASSERT_EQ(Anim(other), int(ActorAnim::Walk));
  CScriptArray* mine = Runner()->GetScript(ActorAnim::Walk);
  CScriptArray* theirs = other->GetScript(ActorAnim::Walk);
  // These compare pointers. Entry 0, the frames, may be one object for both figures, but entries 2
  // and 3 are changed for each step, and sharing them would turn or move both figures at once.
  EXPECT_EQ(mine->GetAt(0), theirs->GetAt(0)) << "the frames are shared";
  EXPECT_NE(mine->GetAt(3), theirs->GetAt(3)) << "the moves are not";
  EXPECT_NE(mine->GetAt(2), theirs->GetAt(2)) << "nor the facing";
  EXPECT_EQ(Runner()->GetRecords().walk.move.x, Tile());
  EXPECT_EQ(other->GetRecords().walk.move.x, -Tile());
  EXPECT_EQ(Runner()->GetRecords().flip.flip.horizontal, FLIP_ON);
  EXPECT_EQ(other->GetRecords().flip.flip.horizontal, FLIP_OFF);
  // Both walk at the same time, so a shared record would show here as a figure going the wrong
  // way.
  Run(150);
  EXPECT_GT(Where(Runner()).x, Centre(Cell(2, 13)).x);
  EXPECT_LT(Where(other).x, Centre(Cell(12, 13)).x);
  other->Remove();
  delete other;
}

}  // namespace
}  // namespace merrivane_figure_test

namespace merrivane_figure_test {
namespace {

// No level is loaded by the fixture here, so each test has to play its own.
class ActorKeys : public FigureTest {};

// The device buttons' keys (the window gives them for Insert and Page Up).
constexpr UINT kButtonA = 0xC1, kButtonB = 0xC2;

TEST_F(ActorKeys, ButtonADigsLeftAndButtonBRight) {
  // With the runner in column 4, the bricks to the left and right below it are (3, 14) and (5,
  // 14).
  Play(merrivane_scene_test::Floor(4));
  struct Case {
    UINT vk;
    int hole;
  };
  for (const Case c : {Case{kButtonA, Cell(3, 14)}, Case{kButtonB, Cell(5, 14)}}) {
    SCOPED_TRACE(c.vk);
    Put(Runner(), Cell(4, 13));
    Key(c.vk);
    EXPECT_EQ(Flags(c.hole), DWORD(CELL_DUG));
    EXPECT_EQ(Anim(Runner()), int(ActorAnim::Dig));
    // The first dig gets time to run before the runner is put back for the second. The level is
    // not restarted, and the two holes are different cells.
    Run(500);
  }
}

}  // namespace
}  // namespace merrivane_figure_test
