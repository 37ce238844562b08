// The balls on the real scene: their legs and bounces, the bands every
// bounce keeps to, a corner entry wherever its cell lies, the speed table,
// through mode, splitting and lost balls.
#include <gtest/gtest.h>

#include <telbor/input_control.h>
#include <telbor/timer.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <tuple>

#include "ball.h"
#include "gantrell_board.h"
#include "paddle.h"
#include "power_up.h"
#include "scene_fixture.h"

namespace gantrell_test {
namespace {

// The band every moving angle keeps to.
bool InBand(UINT a) {
  return (a >= 300 && a <= 700) || (a >= 1100 && a <= 1500) || (a >= 2100 && a <= 2500) || (a >= 2900 && a <= 3300);
}

// Ten rows of level columns, all empty.
std::vector<std::string> EmptyRows() { return std::vector<std::string>(10, std::string(18, '.')); }

// One brick no ball reaches, behind a row of fixed blocks across the field:
// the board stays uncleared.
std::vector<std::string> GuardedBrick() {
  std::vector<std::string> rows = EmptyRows();
  rows[0][8] = 'A';
  rows[1] = std::string(18, '1');
  return rows;
}

class BallTest : public GantrellSceneTest {
 protected:
  // Plays the pack with every ball stopped and the paddle out of the way.
  bool Start(const std::vector<Bytes>& pack) {
    UsePack(pack);
    if (!Open() || !RunToPlay()) return false;
    StopPlayObjects();
    TakeSounds();
    return true;
  }
  static CBall* Ball(int i) { return gGantrell.balls[i]; }
  static const GANTRELLFIELD& Field() { return gGantrell.field; }
  static int CellX(int col) { return Field().left + col * Field().cw + Field().cw / 2; }
  static int CellY(int row) { return Field().top + row * Field().ch + Field().ch / 2; }
  // Ball i launched with its centre at (x, y), at angle a.
  static CBall* LaunchAt(int i, int x, int y, int a) {
    CBall* b = Ball(i);
    b->Place(x, y + BallSet().radius);
    b->SetAngle(a);
    b->Launch();
    return b;
  }
  static POINT At(const CBall* b) { return *b->GetPosition(); }
};

// ---- legs and bounces ----

TEST_F(BallTest, LegsEndAtTheWallsAndTheTopAndEveryBounceKeepsItsBand) {
  std::vector<std::string> rows = GuardedBrick();
  ASSERT_TRUE(Start({Level(rows)}));
  const BALLSET& s = BallSet();
  EXPECT_EQ(s.radius, 3);
  EXPECT_EQ(s.left, Field().left + 3);
  EXPECT_EQ(s.right, Field().right - 3);
  EXPECT_EQ(s.top, Field().top + 3);
  EXPECT_EQ(s.lower, Field().paddleLine - 3);
  EXPECT_EQ(s.lost, Field().paddleLine + Field().ch - 3);
  for (int seed = 1; seed <= 12; seed++) {
    SCOPED_TRACE(seed);
    std::srand(unsigned(seed));
    const int start = std::rand() % 2 ? 300 + std::rand() % 401 : 1100 + std::rand() % 401;
    CBall* b = LaunchAt(0, std::rand() % 80 - 40, s.lower - 4, start);
    EXPECT_EQ(TakeSounds(), std::vector<UINT>{0x01850001});
    UINT angle = b->GetAngle();
    int turns = 0;
    bool outside = false, offSurface = false;
    RunUntil([&] {
      const POINT p = At(b);
      outside = outside || p.x < s.left || p.x > s.right || p.y < s.top || p.y > s.lower;
      if (b->GetAngle() != angle) {
        angle = b->GetAngle();
        turns++;
        // Every turn is at a wall, the top, the fixed blocks or the paddle.
        offSurface = offSurface || (p.x != s.left && p.x != s.right && p.y != s.top && p.y != s.lower &&
                                    p.y > Field().brickBottom);
        EXPECT_TRUE(InBand(angle)) << angle;
      }
      return p.y >= s.lower && angle > 1800;
    }, 60000, 5);
    EXPECT_FALSE(outside);
    EXPECT_FALSE(offSurface);
    EXPECT_GE(turns, 1);
    StopBalls();
  }
}

TEST_F(BallTest, ReflectionKeepsTheBandsAndLeavesABallMovingAwayAlone) {
  std::vector<std::string> rows = GuardedBrick();
  ASSERT_TRUE(Start({Level(rows)}));
  CBall* b = Ball(0);
  // The top (0) and a brick's underside meet rising balls, the left wall
  // (900) balls moving left, the right wall (2700) balls moving right, a
  // brick's top face (1800) falling ones. Every angle a ball moves at lies
  // in a band.
  const int axes[] = {0, 900, 1800, 2700};
  std::srand(7);
  for (const int axis : axes)
    for (int a = 0; a < 3600; a += 7) {
      if (!InBand(UINT(a))) continue;
      b->SetAngle(a);
      b->Reflect(axis);
      const int d = ((a - axis) % 3600 + 3600) % 3600;
      if (d > 1800) {
        EXPECT_EQ(int(b->GetAngle()), a) << "axis " << axis << " angle " << a;
      } else {
        EXPECT_TRUE(InBand(b->GetAngle())) << "axis " << axis << " angle " << a << " -> " << b->GetAngle();
        // It now moves away from the surface.
        const int after = ((int(b->GetAngle()) - axis) % 3600 + 3600) % 3600;
        EXPECT_GT(after, 1800) << "axis " << axis << " angle " << a;
      }
    }
  // The band's ends: a reflection past them takes the nearer one.
  struct Case {
    int angle, axis;
    UINT low, high;
  };
  const Case cases[] = {
      {700, 0, 2900, 2950},      // off the top, steep
      {300, 0, 3250, 3300},      // off the top, flat
      {1500, 900, 300, 350},     // off the left wall, rising flat
      {300, 2700, 1450, 1500},   // off the right wall, rising flat
      {2100, 1800, 1450, 1500},  // off a brick's top, falling flat
      {3300, 2700, 2100, 2150},  // off the right wall, falling flat
  };
  for (const Case& c : cases)
    for (int k = 0; k < 20; k++) {
      b->SetAngle(c.angle);
      b->Reflect(c.axis);
      EXPECT_GE(b->GetAngle(), c.low) << c.angle << " off " << c.axis;
      EXPECT_LE(b->GetAngle(), c.high) << c.angle << " off " << c.axis;
    }
}

TEST_F(BallTest, ABallRisingIntoBricksBouncesDownAndBreaksThem) {
  // A row of one-hit bricks across the field in row 5, fixed blocks above.
  std::vector<std::string> rows = EmptyRows();
  rows[2] = std::string(18, '1');
  rows[5] = std::string(18, 'A');
  ASSERT_TRUE(Start({Level(rows)}));
  CGantrellPlayer* p = Current();
  const int before = p->hitsLeft;
  CBall* b = LaunchAt(0, -80, BallSet().lower - 2, 700);
  ASSERT_TRUE(RunUntil([&] { return b->GetAngle() > 1800; }, 20000, 5));
  // One brick went, with its sound and points; the ball turned off its
  // underside inside row 5 or just below it.
  EXPECT_EQ(p->hitsLeft, before - 1);
  EXPECT_LE(At(b).y, CellY(5) + Field().ch);
  EXPECT_GE(At(b).y, CellY(5) - Field().ch);
  EXPECT_GE(b->GetAngle(), 2900u);
  EXPECT_LE(b->GetAngle(), 3300u);
  int broken = 0;
  for (int k = 0; k < Field().n; k++) broken += p->hits[5][k] == 0;
  EXPECT_EQ(broken, 1);
  const std::vector<UINT> sounds = TakeSounds();
  EXPECT_NE(std::find(sounds.begin(), sounds.end(), kSoundBreak), sounds.end());
  StopBalls();
}

// A ball entering a cell diagonally through a corner takes the face its
// offsets in the cell name, wherever the cell lies on the window (every
// brick row lies above the window's centre, at negative y).
struct CornerCase {
  const char* name;
  int angle;
  int dr, dc;  // the blocked cell from the ball's cell
  int ox, oy;  // the ball's offset in the blocked cell
  UINT low, high;
};
struct CornerPlace {
  int row, col;
};

const CornerCase kCorners[] = {
    // Falling right onto a block's top-left corner: just over its top edge
    // it turns up, just past its left edge it turns back left.
    {"FallingRightTopFace", 3150, 1, 1, 5, 1, 400, 500},
    {"FallingRightLeftFace", 3150, 1, 1, 1, 5, 2200, 2300},
    // Rising right into a block's bottom-left corner.
    {"RisingRightBottomFace", 450, -1, 1, 5, 1, 3100, 3200},
    {"RisingRightLeftFace", 450, -1, 1, 1, 5, 1300, 1400},
    // Rising left into a block's bottom-right corner: the offsets count from
    // the cell's top-left corner all the same.
    {"RisingLeftBottomFace", 1350, -1, -1, 10, 6, 2200, 2300},
    {"RisingLeftRightFace", 1350, -1, -1, 2, 7, 400, 500},
};
const CornerPlace kPlaces[] = {{1, 1}, {4, 6}, {8, 12}};

class CornerTest : public BallTest, public ::testing::WithParamInterface<std::tuple<CornerCase, CornerPlace>> {};

TEST_P(CornerTest, ACornerEntryTakesTheSameFaceWhereverItsCellLies) {
  const CornerCase& c = std::get<0>(GetParam());
  const int r = std::get<1>(GetParam()).row, col = std::get<1>(GetParam()).col;
  // Visible column k is level column k on the 240-pixel display.
  std::vector<std::string> rows = EmptyRows();
  rows[9][1] = 'A';
  rows[r + c.dr][col + c.dc] = '1';
  ASSERT_TRUE(Start({Level(rows)}));
  ASSERT_EQ(Field().o, 0);
  const int cw = Field().cw, ch = Field().ch;
  ASSERT_EQ(cw, 12);
  ASSERT_EQ(ch, 8);
  CBall* b = LaunchAt(0, CellX(col), CellY(r), c.angle);
  b->OnDisplay();
  EXPECT_EQ(b->GetOriginRow(), r);
  EXPECT_EQ(b->GetOriginCol(), col);
  EXPECT_EQ(int(b->GetAngle()), c.angle);
  b->CDrawObj::SetPosition(Field().left + (col + c.dc) * cw + c.ox, Field().top + (r + c.dr) * ch + c.oy, 0);
  b->OnDisplay();
  EXPECT_GE(b->GetAngle(), c.low);
  EXPECT_LE(b->GetAngle(), c.high);
  // It stays in the cell it came from.
  EXPECT_EQ(b->GetOriginRow(), r);
  EXPECT_EQ(b->GetOriginCol(), col);
  StopBalls();
}

INSTANTIATE_TEST_SUITE_P(Corners, CornerTest, ::testing::Combine(::testing::ValuesIn(kCorners), ::testing::ValuesIn(kPlaces)),
                         [](const ::testing::TestParamInfo<CornerTest::ParamType>& info) {
                           const CornerPlace& p = std::get<1>(info.param);
                           return std::string(std::get<0>(info.param).name) + "_Row" + std::to_string(p.row) + "Col" +
                                  std::to_string(p.col);
                         });

// ---- at the paddle ----

TEST_F(BallTest, ThePaddleReturnsAndServesAtTheAnglesOfWhereTheBallMeetsIt) {
  std::vector<std::string> rows = EmptyRows();
  rows[4] = std::string(18, 'A');
  ASSERT_TRUE(Start({Level(rows)}));
  CPaddle* paddle = gGantrell.paddle;
  const int d = Current()->GetPropertyValue(Current()->PLAYERPROP_DIFFICULTY);
  paddle->SetSize(PaddleDefaults(d).normal);
  paddle->OnInput(INPUT_POSITION, 0, 0);
  ASSERT_EQ(paddle->GetPosition()->x, 0);
  const int half = PaddleSet().halfWidth;
  // A ball falling straight onto the paddle line, its centre dx from the
  // paddle's.
  struct Return {
    const char* what;
    int dx;
    UINT angle;
  };
  const Return returns[] = {
      {"the centre leaves steeply to the left, not straight up", 0, 1100},
      {"the right end leaves flat to the right", half, 300},
      {"past the right end still meets the paddle", half + 2, 300},
      {"the left end leaves flat to the left", -half, 1500},
      {"halfway right", half / 2, 4 * (175 - 50)},
  };
  for (const Return& r : returns) {
    SCOPED_TRACE(r.what);
    CBall* b = LaunchAt(0, r.dx, BallSet().lower - 12, 2700);
    TakeSounds();
    ASSERT_TRUE(RunUntil([&] { return b->GetAngle() != 2700; }, 5000, 5));
    EXPECT_EQ(b->GetAngle(), r.angle);
    EXPECT_TRUE(b->IsMoving());
    EXPECT_EQ(At(b).y, BallSet().lower);
    EXPECT_EQ(TakeSounds(), std::vector<UINT>{0x01850002});
    StopBalls();
  }
  // Beside the paddle the ball is missed and falls on to the lost line.
  CBall* b = LaunchAt(0, half + 4 + BallSet().radius, BallSet().lower - 12, 2700);
  ASSERT_TRUE(RunUntil([&] { return b->IsMissed(); }, 5000, 5));
  EXPECT_FALSE(b->IsMoving());
  ASSERT_TRUE(RunUntil([&] { return At(b).y >= BallSet().lost; }, 5000, 5));
  StopBalls();
  // Served: 700 from beside the centre; INPUT_B flips it to 1100 and a tap
  // sends it off at that.
  ServeBall();
  EXPECT_EQ(paddle->GetHeldBall(), Ball(0));
  EXPECT_EQ(Ball(0)->GetAngle(), 700u);
  EXPECT_FALSE(Ball(0)->IsMoving());
  paddle->OnInput(INPUT_B | INPUT_RELEASED, 0, 0);
  EXPECT_EQ(Ball(0)->GetAngle(), 1100u);
  paddle->OnInput(INPUT_A | INPUT_RELEASED, 0, 0);
  EXPECT_TRUE(Ball(0)->IsMoving());
  EXPECT_EQ(Ball(0)->GetAngle(), 1100u);
  EXPECT_EQ(BallsInPlay(), 1);
}

TEST_F(BallTest, BallsKeptInPlayOnAShippedLevelStayInTheFieldAndTheirBands) {
  // The shipped pack; the paddle stays under the lowest ball falling.
  ASSERT_TRUE(Open());
  ASSERT_TRUE(RunToPlay());
  CGantrellPlayer* p = Current();
  const int start = p->hitsLeft;
  std::srand(3);
  gGantrell.paddle->OnInput(INPUT_A | INPUT_RELEASED, 0, 0);
  const BALLSET& s = BallSet();
  int steps = 0, outside = 0, offBand = 0, splits = 0;
  RunUntil([&] {
    steps++;
    const CBall* lowest = nullptr;
    int moving = 0;
    for (int i = 0; i < 3; i++) {
      const CBall* b = Ball(i);
      if (!b->IsMoving()) continue;
      moving++;
      const POINT q = At(b);
      outside += q.x < s.left || q.x > s.right || q.y < s.top || q.y > s.lower;
      offBand += !InBand(b->GetAngle());
      if (b->GetAngle() > 1800 && (!lowest || q.y > At(lowest).y)) lowest = b;
    }
    if (lowest) gGantrell.paddle->OnInput(INPUT_POSITION, At(lowest).x, 0);
    // Now and then a split, to keep three balls about.
    if (moving == 1 && steps % 997 == 0) {
      ApplyBallEffect(1);
      splits++;
    }
    if (gGantrell.paddle->GetHeldBall()) gGantrell.paddle->OnInput(INPUT_A | INPUT_RELEASED, 0, 0);
    return !Scene()->IsPlaying() || p->hitsLeft == 0;
  }, 120000, 5);
  EXPECT_EQ(outside, 0);
  EXPECT_EQ(offBand, 0);
  EXPECT_LT(p->hitsLeft, start);
  EXPECT_GT(splits, 0);
  EXPECT_TRUE(Scene()->ends.empty() || Scene()->ends[0]) << "a ball got past the paddle";
}

// ---- the set ----

TEST_F(BallTest, TheSpeedTableFollowsTheDifficulty) {
  std::vector<std::string> rows = GuardedBrick();
  ASSERT_TRUE(Start({Level(rows)}));
  CGantrellPlayer* p = Current();
  const UINT table[3][3] = {{36, 28, 20}, {28, 20, 16}, {28, 20, 16}};
  for (int d = 0; d < 3; d++) {
    p->SetPropertyValue(p->PLAYERPROP_DIFFICULTY, d);
    ServeBall();
    StopPlayObjects();
    EXPECT_EQ(BallSet().speed, table[d][1]) << d;
    CBall* b = LaunchAt(0, 0, 0, 700);
    for (int i = 0; i < 3; i++) {
      SetBallSpeed(i);
      EXPECT_EQ(BallSet().speed, table[d][i]) << d << " " << i;
      UINT speed = 0, motion = 0;
      b->GetSpeed(speed, motion);
      EXPECT_EQ(speed, table[d][i]) << d << " " << i;
      EXPECT_EQ(BallSpeedOf(d, i), table[d][i]);
    }
    StopBalls();
  }
  // Through, slow and fast last 20 s (each such capsule starts them anew);
  // any other capsule ends them at once.
  p->SetPropertyValue(p->PLAYERPROP_DIFFICULTY, 1);
  SetBallSpeed(1);
  struct Effect {
    UINT type;
    BOOL through;
    UINT speed;
  };
  const Effect effects[] = {{2, TRUE, 20}, {3, FALSE, 28}, {5, FALSE, 16}};
  for (const Effect& e : effects) {
    SCOPED_TRACE(e.type);
    ApplyBallEffect(e.type);
    Run(10000);
    ApplyBallEffect(e.type);
    Run(19900);
    EXPECT_EQ(BallSet().through, e.through);
    EXPECT_EQ(BallSet().speed, e.speed);
    Run(200);
    EXPECT_FALSE(BallSet().through);
    EXPECT_EQ(BallSet().speed, 20u);
  }
  ApplyBallEffect(3);
  EXPECT_EQ(BallSet().speed, 28u);
  EXPECT_TRUE(BallSet().effectTimer->IsRunning());
  EXPECT_EQ(BallSet().effectTimer->GetTimeRemaining(), 20000u);
  ApplyBallEffect(5);
  EXPECT_EQ(BallSet().speed, 16u);
  ApplyBallEffect(7);
  EXPECT_EQ(BallSet().speed, 20u);
  EXPECT_FALSE(BallSet().effectTimer->IsRunning());
}

TEST_F(BallTest, ThroughModeCrossesBricksOnItsCourseButFixedBlocksDeflect) {
  // Two-hit bricks in rows 3-6, fixed blocks in row 1.
  std::vector<std::string> rows = EmptyRows();
  rows[1] = std::string(18, '1');
  for (int r = 3; r <= 6; r++) rows[r] = std::string(18, 'E');
  ASSERT_TRUE(Start({Level(rows)}));
  CGantrellPlayer* p = Current();
  const int before = p->hitsLeft;
  CBall* b = LaunchAt(0, -80, BallSet().lower - 2, 700);
  ApplyBallEffect(2);
  EXPECT_TRUE(BallSet().through);
  EXPECT_EQ(b->GetImage(), 1u);
  EXPECT_EQ(BallSet().effectTimer->GetTimeRemaining(), 20000u);
  ASSERT_TRUE(RunUntil([&] { return b->GetAngle() != 700; }, 20000, 5));
  // It turned at the fixed row (row 1), having crossed rows 6 to 3: every
  // brick it entered lost one hit, none more.
  EXPECT_LT(At(b).y, CellY(2));
  EXPECT_GE(b->GetAngle(), 2900u);
  int crossed = 0;
  for (int r = 3; r <= 6; r++)
    for (int k = 0; k < Field().n; k++) {
      EXPECT_GE(p->hits[r][k], 1) << r << " " << k;
      crossed += p->hits[r][k] == 1;
    }
  EXPECT_GE(crossed, 4);
  EXPECT_EQ(p->hitsLeft, before - crossed);
  EXPECT_EQ(b->GetImage(), 1u);
  // Another capsule ends it: the next display shows the plain ball.
  ApplyBallEffect(6);
  EXPECT_FALSE(BallSet().through);
  Run(100);
  EXPECT_EQ(b->GetImage(), 0u);
  StopBalls();
}

TEST_F(BallTest, ASplitAddsTheStoppedBallsToOppositeSidesAndNothingWithThreeMoving) {
  std::vector<std::string> rows = GuardedBrick();
  ASSERT_TRUE(Start({Level(rows)}));
  // Nothing moves: nothing to split from.
  SplitBalls();
  EXPECT_EQ(BallsInPlay(), 0);
  for (int seed = 1; seed <= 6; seed++) {
    SCOPED_TRACE(seed);
    std::srand(unsigned(seed));
    ServeBall();
    StopPlayObjects();
    ServeBall();
    CBall* first = LaunchAt(0, 10, 40, 1200);
    EXPECT_EQ(BallsInPlay(), 1);
    ApplyBallEffect(1);
    EXPECT_EQ(BallsInPlay(), 3);
    int right = 0, left = 0;
    for (int i = 1; i < 3; i++) {
      CBall* b = Ball(i);
      EXPECT_TRUE(b->IsMoving());
      EXPECT_TRUE(b->IsVisible());
      EXPECT_NEAR(At(b).x, At(first).x, 4);
      EXPECT_NEAR(At(b).y, At(first).y, 4);
      const UINT a = b->GetAngle();
      right += a >= 300 && a <= 700;
      left += a >= 1100 && a <= 1500;
    }
    EXPECT_EQ(right, 1);
    EXPECT_EQ(left, 1);
    // Three moving: a second split adds nothing and leaves their courses.
    const UINT a1 = Ball(1)->GetAngle(), a2 = Ball(2)->GetAngle();
    SplitBalls();
    EXPECT_EQ(BallsInPlay(), 3);
    EXPECT_EQ(Ball(1)->GetAngle(), a1);
    EXPECT_EQ(Ball(2)->GetAngle(), a2);
    StopBalls();
    EXPECT_EQ(BallsInPlay(), 0);
    for (int i = 0; i < 3; i++) EXPECT_FALSE(Ball(i)->IsVisible());
  }
}

// ---- lost balls ----

class LostBallTest : public BallTest {
 protected:
  // Serves, launches and splits: three balls in play.
  void ThreeInPlay() {
    ServeBall();
    gGantrell.paddle->ReleaseBall();
    ASSERT_TRUE(Ball(0)->IsMoving());
    ASSERT_EQ(BallsInPlay(), 1);
    Run(100);
    SplitBalls();
    ASSERT_EQ(BallsInPlay(), 3);
  }
  // What the paddle does with a ball it does not meet at the paddle line:
  // the ball falls out on a leg of its own.
  static void Miss(CBall* b) {
    b->Stop(TRUE);
    b->NextLeg();
  }
  int Lives() const { return Current()->GetPropertyValue(Current()->PLAYERPROP_LIVES); }
};

struct LostCase {
  const char* name;
  BOOL serveOnly;  // one ball in play, else three
  int missed;      // balls missed (0, 1, 2 in turn)
  BOOL together;   // all reach the lost line before a message is handled
  int inPlayLeft;
  int ends;        // ends of play, each a life
};

const LostCase kLostCases[] = {
    {"TheOnlyBallWhileACapsuleFalls", TRUE, 1, FALSE, 0, 1},
    {"OneOfThree", FALSE, 1, FALSE, 2, 0},
    {"TwoOfThree", FALSE, 2, FALSE, 1, 0},
    {"ThreeOfThreeInTurn", FALSE, 3, FALSE, 0, 1},
    {"ThreeOfThreeAtOnce", FALSE, 3, TRUE, 0, 1},
};

class LostBallTable : public LostBallTest, public ::testing::WithParamInterface<LostCase> {};

TEST_P(LostBallTable, MissedBallsLeaveTheCountAndOnlyTheLastCountedOneEndsTheTurn) {
  const LostCase& c = GetParam();
  std::vector<std::string> rows = GuardedBrick();
  ASSERT_TRUE(Start({Level(rows)}));
  const int lives = Lives();
  if (c.serveOnly) {
    ServeBall();
    gGantrell.paddle->ReleaseBall();
    // A capsule still falls from high up while the ball is lost.
    gGantrell.powerUps[0]->Drop(3, 0, Field().top + Field().ch * 5);
  } else {
    ThreeInPlay();
  }
  // A missed ball starts its fall just above the lost line: it is lost
  // before any other ball comes back to the paddle.
  const auto fallOut = [&](int i) {
    Ball(i)->CDrawObj::SetPosition(At(Ball(i)).x, BallSet().lost - 1, 0);
    Ball(i)->SetAngle(2500);
    Miss(Ball(i));
  };
  if (c.together) {
    // Every message waits until all three lie on the lost line.
    for (int i = 0; i < c.missed; i++) fallOut(i);
    EXPECT_EQ(BallsInPlay(), c.inPlayLeft);
    Run(200);
  } else {
    for (int i = 0; i < c.missed; i++) {
      fallOut(i);
      EXPECT_EQ(BallsInPlay(), c.serveOnly ? 0 : 2 - i);
      ASSERT_TRUE(RunUntil([&] { return !Ball(i)->IsVisible() || !Scene()->ends.empty(); }, 1000, 5));
      EXPECT_FALSE(Ball(i)->IsVisible());
    }
  }
  EXPECT_EQ(int(Scene()->ends.size()), c.ends);
  for (BOOL completed : Scene()->ends) EXPECT_FALSE(completed);
  EXPECT_EQ(Lives(), lives - c.ends);
  if (!c.ends) {
    EXPECT_EQ(BallsInPlay(), c.inPlayLeft);
    EXPECT_TRUE(Scene()->IsPlaying());
  }
}

INSTANTIATE_TEST_SUITE_P(Lost, LostBallTable, ::testing::ValuesIn(kLostCases),
                         [](const ::testing::TestParamInfo<LostCase>& i) { return std::string(i.param.name); });

TEST_F(LostBallTest, ALateLostBallMessageDoesNothing) {
  std::vector<std::string> rows = EmptyRows();
  rows[4] = std::string(18, 'A');
  ASSERT_TRUE(Start({Level(rows)}));
  const int lives = Lives();
  ThreeInPlay();
  // A ball relaunched by a split before its message arrives flies on.
  Miss(Ball(1));
  Scene()->Post(MSG_BALL_LOST, 0, reinterpret_cast<LPARAM>(Ball(1)));
  SplitBalls();
  EXPECT_EQ(BallsInPlay(), 3);
  EXPECT_TRUE(Ball(1)->IsMoving());
  Run(20);
  EXPECT_TRUE(Ball(1)->IsVisible());
  EXPECT_TRUE(Ball(1)->IsMoving());
  EXPECT_EQ(Lives(), lives);
  // After the turn ended: nothing more is lost.
  for (int i = 0; i < 3; i++) Miss(Ball(i));
  Scene()->Post(MSG_BALL_LOST, 0, reinterpret_cast<LPARAM>(Ball(0)));
  Scene()->EndPlay(FALSE);
  Run(20);
  EXPECT_EQ(Scene()->ends.size(), 1u);
  EXPECT_EQ(Lives(), lives);
  // Not a ball of the set: nothing.
  Scene()->Post(MSG_BALL_LOST, 0, 0);
  Run(20);
  EXPECT_EQ(Lives(), lives);
}

}  // namespace
}  // namespace gantrell_test
