// The capsules on the real scene: each type caught on the paddle in turn
// (what it does to the paddle and the balls, its sound, its points, and how
// it ends the mode before it), their frames while they fall, a capsule the
// paddle misses and item codes past the capsules there are.
#include <gtest/gtest.h>

#include <telbor/timer.h>

#include <algorithm>
#include <set>
#include <string>

#include "play_fixture.h"
#include "power_up.h"
#include "script_timeline.h"

namespace gantrell_test {
namespace {

bool Has(const std::vector<UINT>& sounds, UINT id) {
  return std::find(sounds.begin(), sounds.end(), id) != sounds.end();
}

class PowerUpTest : public PlayTest {
 protected:
  static CPowerUp* Capsule(int i) { return gGantrell.powerUps[i]; }
  // Drops the next capsule of type t just above the paddle and runs until
  // it is gone; TRUE when it went within 2 s.
  bool CatchCapsule(UINT t) {
    CPowerUp* c = Capsule(gGantrell.nextPowerUp);
    DropPowerUp(t, PaddleX(), PaddleSet().y - 12);
    return RunUntil([c] { return !c->IsVisible() && !c->InQueue(); }, 2000);
  }
  // Ball 0 rising from the middle of the field: in play, far from the
  // paddle and the bricks for a while.
  static void OneBallRising() {
    ClearBalls();
    CBall* b = Ball(0);
    b->Place(0, (Field().brickBottom + Field().paddleLine) / 2);
    b->SetAngle(1100);
    b->Launch();
  }
  static int Moving() {
    int n = 0;
    for (CBall* b : gGantrell.balls) n += b->IsMoving() ? 1 : 0;
    return n;
  }
};

TEST_F(PowerUpTest, EachCapsuleActsOnThePaddleAndTheBallsAndEndsTheModeBeforeIt) {
  ASSERT_TRUE(Start({OneBrick()}, 2));
  PointTo(0, 100);
  // In an order where each ends what the one before began.
  struct Row {
    UINT type;
    UINT sound;
    UINT size;           // the paddle's, at difficulty 2
    UINT paddleTimer;    // ms left on the paddle-mode timer, 0: stopped
    BOOL through;
    UINT speed;          // ms per ball step at difficulty 2
    UINT effectTimer;    // ms left on the ball-effect timer, 0: stopped
    int balls;           // moving afterwards
  };
  const Row rows[] = {
      {6, 0x0185000B, PADDLE_SMALL_CATCH, 20000, FALSE, 20, 0, 1},
      {2, 0x01850006, PADDLE_SMALL, 0, TRUE, 20, 20000, 1},
      {7, 0x0185000C, PADDLE_SMALL_LASER, 10000, FALSE, 20, 0, 1},
      {3, 0x01850009, PADDLE_SMALL, 0, FALSE, 28, 20000, 1},
      {4, 0x01850007, PADDLE_SMALL, 10000, FALSE, 20, 0, 1},
      {5, 0x0185000A, PADDLE_SMALL, 0, FALSE, 16, 20000, 1},
      {0, 0x01850006, PADDLE_LARGE, 0, FALSE, 20, 0, 1},
      {1, 0x01850008, PADDLE_SMALL, 0, FALSE, 20, 0, 3},
      {8, 0x01850007, PADDLE_SMALL, 0, FALSE, 20, 0, 3},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << "type " << r.type);
    if (r.balls == 1) OneBallRising();
    TakeSounds();
    const int score = Score();
    ASSERT_TRUE(CatchCapsule(r.type));
    EXPECT_TRUE(Has(TakeSounds(), r.sound));
    EXPECT_EQ(Score(), score + 100);
    EXPECT_EQ(Paddle()->GetMode(), int(r.type));
    EXPECT_EQ(Paddle()->GetSize(), r.size);
    const UINT paddleLeft = PaddleSet().modeTimer->GetTimeRemaining();
    EXPECT_LE(paddleLeft, r.paddleTimer);
    EXPECT_GT(paddleLeft + 1000, r.paddleTimer);
    EXPECT_EQ(BallSet().through, r.through);
    EXPECT_EQ(BallSet().speed, r.speed);
    const UINT effectLeft = BallSet().effectTimer->GetTimeRemaining();
    EXPECT_LE(effectLeft, r.effectTimer);
    EXPECT_GT(effectLeft + 1000, r.effectTimer);
    EXPECT_EQ(Moving(), r.balls);
  }
}

// Each type's capsule falls from where its brick broke to the drop line in
// steps of a third of a cell's width, one every 83 ms, showing its own
// frames in turn: the type's pictures and only those.
TEST_F(PowerUpTest, EachTypesCapsuleFallsInItsOwnFramesAtItsFrameTime) {
  namespace tl = script_timeline;
  ASSERT_TRUE(Start({OneBrick()}, 2));
  PointTo(-80, 100);
  ClearBalls();
  const struct {
    UINT type, first, last;
  } rows[] = {{0, 0x00800054, 0x00800057}, {1, 0x00800059, 0x0080005C}, {2, 0x0080005E, 0x00800062},
              {3, 0x00800064, 0x00800067}, {4, 0x00800069, 0x0080006C}, {5, 0x0080006E, 0x00800071},
              {6, 0x00800073, 0x00800076}, {7, 0x00800078, 0x0080007B}, {8, 0x0080007D, 0x00800080}};
  for (const auto& r : rows) {
    SCOPED_TRACE(testing::Message() << "type " << r.type);
    CPowerUp* c = Capsule(gGantrell.nextPowerUp);
    tl::Watch watch = tl::OnTheClock([this] { return std::vector<UINT>(); });
    const int from = CellY(1);
    watch.Act([&] { DropPowerUp(r.type, 80, from); });
    watch.Sprite("capsule", static_cast<CDrawDib*>(c));
    watch.Moves("step", static_cast<CDrawObj*>(static_cast<CDrawDib*>(c)));
    ASSERT_TRUE(watch.RunUntil([c] { return !c->IsVisible() && !c->InQueue(); }, 10000));
    std::set<UINT> shown, range;
    for (UINT id = r.first; id <= r.last; id++) range.insert(id);
    std::vector<int> steps;
    for (const tl::Seen& s : watch.Got()) {
      if (s.what == "step") steps.push_back(s.at);
      if (s.what.rfind("capsule show ", 0) == 0) shown.insert(UINT(std::stoul(s.what.substr(13), nullptr, 16)));
    }
    EXPECT_EQ(shown, range);
    const int step = Field().cw / 3;
    const int d = Field().dropLine - from;
    EXPECT_EQ(int(steps.size()), (d + step - 1) / step);
    for (size_t i = 1; i < steps.size(); i++) EXPECT_EQ(steps[i] - steps[i - 1], 83) << "step " << i;
    EXPECT_EQ(At(c).y, Field().dropLine);
  }
}

TEST_F(PowerUpTest, ACapsuleFallsThroughItsFramesToTheDropLineAndActsOnlyOnThePaddle) {
  ASSERT_TRUE(Start({OneBrick()}, 2));
  PointTo(-80, 100);
  ClearBalls();
  for (UINT t = 0; t < 9; t++) {
    SCOPED_TRACE(t);
    const POWERUPTYPE* kind = PowerUpType(t);
    ASSERT_NE(kind, nullptr);
    CPowerUp* c = Capsule(gGantrell.nextPowerUp);
    const int score = Score();
    TakeSounds();
    DropPowerUp(t, 80, CellY(3));
    EXPECT_EQ(c->GetType(), int(t));
    Run(10);
    // Every frame shown is a picture of the type's range.
    std::set<UINT> shown;
    int lastY = At(c).y;
    bool falling = true;
    while (c->IsVisible() || c->InQueue()) {
      Run(40);
      UINT ids[8] = {};
      if (c->IsVisible() && c->GetIds(ids) > 0) {
        shown.insert(ids[0]);
        EXPECT_GT(c->GetBounds()->right - c->GetBounds()->left, 0);
      }
      falling = falling && At(c).y >= lastY;
      lastY = At(c).y;
      if (shown.size() > 200) break;
    }
    EXPECT_TRUE(falling);
    EXPECT_EQ(At(c).y, Field().dropLine);
    EXPECT_EQ(At(c).x, 80);
    EXPECT_GE(shown.size(), 3u);
    for (UINT id : shown) {
      EXPECT_GE(id & 0xFFFF, kind->firstFrame & 0xFFFF) << std::hex << id;
      EXPECT_LE(id & 0xFFFF, kind->lastFrame & 0xFFFF) << std::hex << id;
      EXPECT_NE(Scene()->LoadResourcePtr(id), nullptr) << std::hex << id;
    }
    // Past the paddle it did nothing.
    EXPECT_EQ(Score(), score);
    EXPECT_FALSE(Has(TakeSounds(), kind->sound));
    EXPECT_EQ(Paddle()->GetMode(), PADDLE_MODE_SMALL);
  }
  // Item codes past the capsules there are drop nothing; the pool moves on.
  const int next = gGantrell.nextPowerUp;
  CPowerUp* c = Capsule(next);
  for (UINT t : {9u, 200u, 254u}) DropPowerUp(t, 0, CellY(3));
  EXPECT_EQ(gGantrell.nextPowerUp, (next + 3) % kPowerUps);
  EXPECT_EQ(c->GetType(), CPowerUp::kNone);
  EXPECT_FALSE(c->InQueue());
  EXPECT_EQ(PowerUpType(9), nullptr);
}

}  // namespace
}  // namespace gantrell_test
