// The paddle on the real scene: the angle a ball leaves it at, its sizes by
// difficulty and capsule, mirrored steering, catching, the held serve, the
// laser's shootings, the end of play, and the keys.
#include <gtest/gtest.h>

#include <telbor/handlers.h>
#include <telbor/timer.h>
#include <telbor/title.h>

#include "play_fixture.h"

namespace gantrell_test {
namespace {

constexpr UINT kSoundLaunch = 0x01850001;
constexpr UINT kSoundReturn = 0x01850002;
constexpr UINT kSoundCatch = 0x01850005;

bool Has(const std::vector<UINT>& sounds, UINT id) {
  return std::find(sounds.begin(), sounds.end(), id) != sounds.end();
}

using PaddleTest = PlayTest;

// ---- returning the ball ----

TEST_F(PaddleTest, ABallLeavesAtAnAngleByWhereItMeetsThePaddleAndOneBesideItIsMissed) {
  ASSERT_TRUE(Start({OneBrick()}));
  struct Row {
    const char* where;
    int dx;  // the ball's centre from the paddle's, in quarters of the half width (or pixels past the end)
    int past;
    UINT angle;  // 0: missed
  };
  const Row rows[] = {
      {"the centre", 0, 0, 1100},
      {"halfway to the right end", 2, 0, 500},
      {"the right end", 4, 0, 300},
      {"touching past the right end", 4, 3, 300},
      {"halfway to the left end", -2, 0, 1300},
      {"the left end", -4, 0, 1500},
      {"touching past the left end", -4, -3, 1500},
      {"beside the right end", 4, 4, 0},
      {"beside the left end", -4, -4, 0},
  };
  // Small at difficulty 2 (half width 12), large at 0 (20).
  for (int difficulty : {2, 0}) {
    Current()->SetPropertyValue(Current()->PLAYERPROP_DIFFICULTY, difficulty);
    StopPlayObjects();
    ServeBall();
    const int half = difficulty == 2 ? 12 : 20;
    ASSERT_EQ(PaddleSet().halfWidth, half);
    for (const Row& r : rows) {
      SCOPED_TRACE(testing::Message() << "difficulty " << difficulty << ", " << r.where);
      CBall* ball = Ball(1);
      ball->Place(PaddleX() + r.dx * half / 4 + r.past, Field().paddleLine);
      ball->SetAngle(2500);
      ball->Launch();
      TakeSounds();
      Paddle()->HitBall(ball);
      const std::vector<UINT> sounds = TakeSounds();
      if (r.angle) {
        EXPECT_EQ(ball->GetAngle(), r.angle);
        EXPECT_FALSE(ball->IsMissed());
        EXPECT_EQ(sounds, std::vector<UINT>{kSoundReturn});
      } else {
        EXPECT_EQ(ball->GetAngle(), 2500u);
        EXPECT_TRUE(ball->IsMissed());
        EXPECT_FALSE(ball->IsMoving());
        EXPECT_TRUE(sounds.empty());
      }
      ball->Stop(FALSE);
    }
  }
}

TEST_F(PaddleTest, AHeldServeFlipsOnBOrStartAndLeavesOnATap) {
  ASSERT_TRUE(Start({OneBrick()}, 2));
  CBall* ball = Ball(0);
  ASSERT_EQ(Paddle()->GetHeldBall(), ball);
  EXPECT_FALSE(Paddle()->IsCaught());
  PointTo(10, 100);
  ASSERT_EQ(PaddleX(), 10);
  // A serve puts the paddle under the pointer first, wherever the keys took
  // it.
  const UINT right = KeyOf(INPUT_RIGHT);
  vt::headless::KeyDown(right);
  Run(100, 10);
  vt::headless::KeyUp(right);
  Run(20);
  ASSERT_GT(PaddleX(), 10);
  StopPlayObjects();
  ServeBall();
  EXPECT_EQ(PaddleX(), 10);
  // Served at 70 degrees, a quarter of the small paddle right of its centre,
  // sitting on the paddle line.
  EXPECT_EQ(ball->GetAngle(), 700u);
  EXPECT_EQ(At(ball).x, 10 + 6);
  EXPECT_EQ(ball->GetBounds()->bottom, Field().paddleLine);
  EXPECT_FALSE(ball->IsMoving());
  struct Flip {
    enumINPUTCOMMAND button;
    UINT angle;
    int offset;
  };
  for (const Flip& f : {Flip{INPUT_B, 1100, -6}, Flip{INPUT_START, 700, 6}, Flip{INPUT_B, 1100, -6}}) {
    SCOPED_TRACE(f.button);
    const UINT key = KeyOf(f.button);
    ASSERT_NE(key, 0u);
    vt::headless::KeyPress(key);
    Run(20);
    EXPECT_EQ(Paddle()->GetServeAngle(), int(f.angle));
    EXPECT_EQ(Paddle()->GetServeOffset(), f.offset);
    EXPECT_EQ(ball->GetAngle(), f.angle);
    EXPECT_EQ(At(ball).x, 10 + f.offset);
    EXPECT_FALSE(ball->IsMoving());
  }
  // A tap above the field (on the command bar) leaves the ball; one in the
  // field serves it, at the flipped angle.
  TakeSounds();
  TapAt(10, Field().top - 4);
  Paddle()->OnInput(INPUT_A | INPUT_RELEASED, 10, Field().top - 1);
  EXPECT_FALSE(ball->IsMoving());
  EXPECT_EQ(Paddle()->GetHeldBall(), ball);
  TapAt(10, 60);
  EXPECT_TRUE(ball->IsMoving());
  EXPECT_EQ(Paddle()->GetHeldBall(), nullptr);
  EXPECT_TRUE(Has(TakeSounds(), kSoundLaunch));
  EXPECT_GE(ball->GetAngle(), 1100u);
  EXPECT_LE(ball->GetAngle(), 1500u);
}

// ---- sizes and modes ----

TEST_F(PaddleTest, SmallByDefaultAtDifficultyTwoLargeAfterTypeZeroTillTheNextCapsuleOrServe) {
  ASSERT_TRUE(Start({OneBrick()}, 2));
  CPaddle* p = Paddle();
  const GANTRELLFIELD& f = Field();
  struct Expect {
    UINT size;
    int half;
  };
  auto Check = [&](const char* what, Expect e) {
    SCOPED_TRACE(what);
    EXPECT_EQ(p->GetSize(), e.size);
    EXPECT_EQ(PaddleSet().halfWidth, e.half);
    EXPECT_EQ(p->GetMinX(), f.left + e.half);
    EXPECT_EQ(p->GetMaxX(), f.right - e.half);
    EXPECT_TRUE(p->IsVisible());
    EXPECT_EQ(p->GetBounds()->right - p->GetBounds()->left, 2 * e.half);
    EXPECT_GE(PaddleX(), p->GetMinX());
    EXPECT_LE(PaddleX(), p->GetMaxX());
    EXPECT_EQ(At(p).y, PaddleSet().y);
  };
  Check("served at difficulty 2", {PADDLE_SMALL, 12});
  EXPECT_EQ(p->GetMode(), PADDLE_MODE_SMALL);
  // At the right limit, growing pulls the centre in.
  PointTo(f.right - 1, 100);
  EXPECT_EQ(PaddleX(), f.right - 12);
  p->SetMode(PADDLE_MODE_LARGE);
  Check("type 0", {PADDLE_LARGE, 20});
  EXPECT_EQ(PaddleX(), f.right - 20);
  // Large has no time limit.
  EXPECT_FALSE(PaddleSet().modeTimer->IsRunning());
  p->SetMode(3);
  Check("the next capsule", {PADDLE_SMALL, 12});
  p->SetMode(PADDLE_MODE_LARGE);
  StopPlayObjects();
  EXPECT_FALSE(p->IsVisible());
  ServeBall();
  Check("the next serve", {PADDLE_SMALL, 12});
  // At difficulty 0 large is the normal size and type 8 makes it small.
  Current()->SetPropertyValue(Current()->PLAYERPROP_DIFFICULTY, 0);
  StopPlayObjects();
  ServeBall();
  Check("served at difficulty 0", {PADDLE_LARGE, 20});
  EXPECT_EQ(p->GetMode(), PADDLE_MODE_LARGE);
  p->SetMode(PADDLE_MODE_SMALL);
  Check("type 8", {PADDLE_SMALL, 12});
  p->SetMode(PADDLE_MODE_CATCH);
  Check("catching at difficulty 0", {PADDLE_LARGE_CATCH, 20});
  p->SetMode(PADDLE_MODE_LASER);
  Check("laser at difficulty 0", {PADDLE_LARGE_LASER, 20});
}

TEST_F(PaddleTest, MirroredSteeringSitsAtThePointersMirrorImageAndASecondMirrorEndsWithTheFirst) {
  ASSERT_TRUE(Start({OneBrick()}, 1));
  CPaddle* p = Paddle();
  PointTo(30, 100);
  ASSERT_EQ(PaddleX(), 30);
  p->SetMode(PADDLE_MODE_MIRROR);
  ClearBalls();
  Run(20);
  EXPECT_TRUE(p->IsMirrored());
  // The paddle stays where it was: the pointer went to its mirror image.
  EXPECT_EQ(PaddleX(), 30);
  POINT mouse = {};
  CMouseHandler::GetPos(mouse);
  EXPECT_EQ(mouse.x, -30);
  PointTo(-50, 100);
  EXPECT_EQ(PaddleX(), 50);
  PointTo(Field().left, 100);
  EXPECT_EQ(PaddleX(), p->GetMaxX());
  // A second mirror 4 s later does not prolong the first.
  Run(4000);
  p->SetMode(PADDLE_MODE_MIRROR);
  EXPECT_TRUE(p->IsMirrored());
  ASSERT_TRUE(PaddleSet().modeTimer->IsRunning());
  EXPECT_LE(PaddleSet().modeTimer->GetTimeRemaining(), 6000u);
  Run(5800);
  EXPECT_TRUE(p->IsMirrored());
  Run(400);
  EXPECT_FALSE(p->IsMirrored());
  EXPECT_EQ(p->GetMode(), PADDLE_MODE_LARGE);
  PointTo(-50, 100);
  EXPECT_EQ(PaddleX(), -50);
}

TEST_F(PaddleTest, CatchingHoldsTheBallAtTheCentreTillATapAndEndsAfterTwentySeconds) {
  ASSERT_TRUE(Start({OneBrick()}, 2));
  CPaddle* p = Paddle();
  CBall* ball = Ball(0);
  PointTo(0, 100);
  TapAt(0, 100);
  ASSERT_TRUE(ball->IsMoving());
  p->SetMode(PADDLE_MODE_CATCH);
  EXPECT_EQ(p->GetSize(), PADDLE_SMALL_CATCH);
  EXPECT_EQ(PaddleSet().modeTimer->GetTimeRemaining(), 20000u);
  // The ball comes down on the paddle, right of its centre.
  ball->Place(PaddleX() + 5, Field().paddleLine);
  TakeSounds();
  p->HitBall(ball);
  EXPECT_EQ(TakeSounds(), std::vector<UINT>{kSoundCatch});
  EXPECT_EQ(p->GetHeldBall(), ball);
  EXPECT_TRUE(p->IsCaught());
  EXPECT_FALSE(ball->IsMoving());
  EXPECT_FALSE(ball->IsMissed());
  EXPECT_EQ(At(ball).x, PaddleX());
  // A second ball meeting the paddle meanwhile is returned, not caught.
  CBall* other = Ball(1);
  other->Place(PaddleX(), Field().paddleLine);
  other->Launch();
  TakeSounds();
  p->HitBall(other);
  EXPECT_TRUE(Has(TakeSounds(), kSoundReturn));
  EXPECT_EQ(p->GetHeldBall(), ball);
  other->Stop(FALSE);
  other->Show(FALSE);
  // The held ball follows the paddle and leaves on a tap.
  PointTo(-40, 100);
  EXPECT_EQ(At(ball).x, -40);
  EXPECT_FALSE(ball->IsMoving());
  TapAt(-40, 100);
  EXPECT_TRUE(ball->IsMoving());
  EXPECT_FALSE(p->IsCaught());
  EXPECT_TRUE(Has(TakeSounds(), kSoundLaunch));
  // Caught again; the end of the mode lets it go.
  ball->Stop(FALSE);
  ball->Place(PaddleX(), Field().paddleLine);
  p->HitBall(ball);
  ASSERT_EQ(p->GetHeldBall(), ball);
  Run(19000);
  EXPECT_EQ(p->GetHeldBall(), ball);
  Run(1200);
  EXPECT_EQ(p->GetHeldBall(), nullptr);
  EXPECT_TRUE(ball->IsMoving());
  EXPECT_EQ(p->GetMode(), PADDLE_MODE_SMALL);
  EXPECT_EQ(p->GetSize(), PADDLE_SMALL);
}

TEST_F(PaddleTest, TenShootingsEndLaserModeAtOnceElseTenSecondsDo) {
  std::vector<std::string> rows = EmptyRows();
  for (int r = 0; r < 6; r++) rows[size_t(r)] = ".GGGGGGGGGGGGGGG..";
  ASSERT_TRUE(Start({Level(rows)}, 2));
  CPaddle* p = Paddle();
  PointTo(0, 100);
  const UINT b = KeyOf(INPUT_B);
  ASSERT_NE(b, 0u);
  for (int shootings : {10, 3}) {
    SCOPED_TRACE(shootings);
    p->SetMode(PADDLE_MODE_LASER);
    StopBalls();  // the mode let the served ball go
    EXPECT_EQ(p->GetSize(), PADDLE_SMALL_LASER);
    EXPECT_EQ(PaddleSet().lasersLeft, 10);
    for (int i = 0; i < shootings; i++) {
      vt::headless::KeyPress(b);
      Run(20);
    }
    if (shootings == 10) {
      EXPECT_EQ(p->GetMode(), PADDLE_MODE_SMALL);
      EXPECT_EQ(p->GetSize(), PADDLE_SMALL);
      EXPECT_FALSE(PaddleSet().modeTimer->IsRunning());
    } else {
      EXPECT_EQ(PaddleSet().lasersLeft, 7);
      EXPECT_EQ(p->GetMode(), PADDLE_MODE_LASER);
      Run(9800);
      EXPECT_EQ(p->GetMode(), PADDLE_MODE_LASER);
      Run(300);
      EXPECT_EQ(p->GetMode(), PADDLE_MODE_SMALL);
      EXPECT_EQ(p->GetSize(), PADDLE_SMALL);
    }
    Run(1000);
  }
}

// ---- the end of play ----

TEST_F(PaddleTest, TheEndOfPlayLetsGoOfACaughtBallSoNeitherATapNorALateTimerLaunchesIt) {
  ASSERT_TRUE(Start({OneBrick()}, 2));
  CPaddle* p = Paddle();
  CBall* ball = Ball(0);
  PointTo(0, 100);
  TapAt(0, 100);
  p->SetMode(PADDLE_MODE_CATCH);
  ball->Place(PaddleX(), Field().paddleLine);
  p->HitBall(ball);
  ASSERT_EQ(p->GetHeldBall(), ball);
  // The last brick (level column 1, visible column 1) goes: play stops at
  // once, the level ends 500 ms later.
  HitBrick(16, 0, 1, 0, 0);
  EXPECT_EQ(Current()->hitsLeft, 0);
  EXPECT_EQ(p->GetHeldBall(), nullptr);
  EXPECT_FALSE(p->IsCaught());
  EXPECT_FALSE(p->IsVisible());
  EXPECT_FALSE(PaddleSet().modeTimer->IsRunning());
  EXPECT_EQ(p->GetMode(), PADDLE_MODE_SMALL);
  TakeSounds();
  TapAt(0, 100);
  Scene()->OnCommand(CMD_PADDLE_MODE_END, 0);
  EXPECT_FALSE(ball->IsMoving());
  EXPECT_FALSE(ball->IsVisible());
  EXPECT_FALSE(Has(TakeSounds(), kSoundLaunch));
  EXPECT_FALSE(p->IsVisible());
  Run(600);
  ASSERT_EQ(Scene()->ends.size(), 1u);
  EXPECT_TRUE(Scene()->ends[0]);
}

// ---- the keys ----

TEST_F(PaddleTest, KeysMoveEightPixelsEveryTenMillisecondsToTheLimitReversedWhenMirrored) {
  ASSERT_TRUE(Start({OneBrick()}, 2));
  CPaddle* p = Paddle();
  const UINT left = KeyOf(INPUT_LEFT), right = KeyOf(INPUT_RIGHT);
  ASSERT_NE(left, 0u);
  ASSERT_NE(right, 0u);
  PointTo(0, 100);
  ASSERT_EQ(PaddleX(), 0);
  // Right: at most 8 pixels a step, one step every 10 ms (the way to the
  // limit cut in equal steps).
  vt::headless::KeyDown(right);
  Run(100, 10);
  const int moved = PaddleX();
  EXPECT_GT(moved, 7 * 9);
  EXPECT_LE(moved, 8 * 10);
  Run(300, 10);
  EXPECT_EQ(PaddleX(), p->GetMaxX());
  vt::headless::KeyUp(right);
  Run(50);
  EXPECT_EQ(PaddleX(), p->GetMaxX());
  // Left, let go halfway: it stops where it is.
  vt::headless::KeyDown(left);
  Run(50, 10);
  vt::headless::KeyUp(left);
  Run(20);
  const int stopped = PaddleX();
  EXPECT_LT(stopped, p->GetMaxX());
  Run(200);
  EXPECT_EQ(PaddleX(), stopped);
  // The pointer places it at once and ends a key move.
  vt::headless::KeyDown(left);
  Run(30, 10);
  PointTo(20, 100);
  EXPECT_EQ(PaddleX(), 20);
  Run(200);
  EXPECT_EQ(PaddleX(), 20);
  vt::headless::KeyUp(left);
  Run(20);
  // Mirrored, right goes left.
  p->SetMode(PADDLE_MODE_MIRROR);
  vt::headless::KeyDown(right);
  Run(400, 10);
  vt::headless::KeyUp(right);
  Run(20);
  EXPECT_EQ(PaddleX(), p->GetMinX());
}

TEST_F(PaddleTest, AKeyPressedWhilePausedMovesNothing) {
  ASSERT_TRUE(Start({OneBrick()}, 2));
  const UINT right = KeyOf(INPUT_RIGHT);
  PointTo(0, 100);
  ASSERT_EQ(PaddleX(), 0);
  vt::headless::KeyPress(VK_PAUSE);
  Run(20);
  ASSERT_TRUE(CPauseHandler::IsPaused());
  vt::headless::KeyDown(right);
  Run(200, 10);
  vt::headless::KeyPress(VK_PAUSE);
  Run(20);
  ASSERT_FALSE(CPauseHandler::IsPaused());
  Run(200, 10);
  EXPECT_EQ(PaddleX(), 0);
  vt::headless::KeyUp(right);
  // A key held when the pause begins stops with it.
  vt::headless::KeyDown(right);
  Run(30, 10);
  vt::headless::KeyPress(VK_PAUSE);
  Run(20);
  vt::headless::KeyUp(right);
  vt::headless::KeyPress(VK_PAUSE);
  Run(20);
  const int x = PaddleX();
  EXPECT_GT(x, 0);
  Run(200, 10);
  EXPECT_EQ(PaddleX(), x);
}

}  // namespace
}  // namespace gantrell_test
