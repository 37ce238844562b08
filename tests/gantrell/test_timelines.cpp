// The ball's and the paddle's scripts as they run, held against the table of
// what each state shows: the ball's picture, its move steps at the speed of
// its state and what ends its leg (the top or a wall, the paddle's return,
// its catch, the fall past it to the lost line); the paddle's picture in
// each mode, its key move's steps to the limit of its size and the mode's
// end on its timer.
#include <gtest/gtest.h>

#include <quarrin/trig.h>
#include <telbor/input_control.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "play_fixture.h"
#include "script_timeline.h"

namespace gantrell_test {
namespace {

namespace tl = script_timeline;
using namespace script_timeline;

constexpr UINT kBallSet = 0x008B0011, kPaddleSet = 0x008B000F;
constexpr UINT kSmallImage = 0x00820010, kLargeImage = 0x00880005;
constexpr UINT kSoundLaunch = 0x01850001, kSoundReturn = 0x01850002, kSoundCatch = 0x01850005,
               kSoundLost = 0x0185000E;

class TimelineTest : public PlayTest {
 protected:
  // The paddle's mode ends by its timer's command, a lost ball by the
  // scene's message: both dispatched as the clock runs.
  tl::Watch NewWatch() {
    return tl::OnTheClockWithMessages([this] { return TakeSounds(); });
  }
  // Member i of a sprite set in the game's file.
  UINT Member(UINT set, UINT i) const { return Scene()->GetIndexedResourceID(set, WORD(i)); }
  int HalfWidth(UINT id) const {
    SIZE size = {0, 0};
    Scene()->GetDibSize(id, size);
    return int(size.cx) / 2;
  }
  static CDrawDib* Part(CESprite* s) { return static_cast<CDrawDib*>(s); }
  static CDrawObj* Drawn(CESprite* s) { return static_cast<CDrawObj*>(Part(s)); }
};

// ---- the ball ----

// The limits of a ball's centre: r (half the width of the set's first
// picture) inside the field's sides and top, r above the paddle line (where
// the paddle judges it) and r above a cell's height below it (where a missed
// ball is lost).
struct Limits {
  int left, right, top, lower, lost;
};

// Where a ball's leg from (x, y) at angle a ends: at the side wall it heads
// for when its line meets the wall between the top and lower, else at the
// top (rising) or at lower (falling).
POINT LegEnd(const Limits& l, int x, int y, int a, int lower) {
  const int side = (a <= 900 || a >= 2700) ? l.right : l.left;
  const int y1 = y - (side - x) * Sine(a) / Cosine(a);
  if (l.top <= y1 && y1 <= lower) return POINT{side, y1};
  const int y2 = a > 1800 ? lower : l.top;
  return POINT{x - (y2 - y) * Cosine(a) / Sine(a), y2};
}

// The steps of a move of at most step pixels a step from a to b.
int StepsOf(POINT a, POINT b, int step) {
  const int d = std::max(std::abs(int(b.x - a.x)), std::abs(int(b.y - a.y)));
  return (d + step - 1) / step;
}

enum class Leg {
  kServed,    // held on the paddle at the serve angle, let go by a tap: up to the right wall
  kRising,    // launched in the field at 70 degrees: up to the top, where it bounces
  kReturned,  // launched down on the paddle's centre: returned at 110 degrees
  kCaught,    // the same on a catching paddle: held at its centre
  kMissed,    // the same beside the paddle: it falls on to the lost line and is lost
};

struct BallCase {
  const char* name;
  int difficulty;
  int capsule;  // the capsule whose effect the balls take before the launch, -1 none
  UINT member;  // of the ball's set: 0 normal, 1 through
  int stepMs;   // ms per step of the state at the difficulty
  Leg leg;
};

const BallCase kBallCases[] = {
    {"Served", 2, -1, 0, 20, Leg::kServed},     {"Normal0", 0, -1, 0, 28, Leg::kRising},
    {"Normal1", 1, -1, 0, 20, Leg::kRising},    {"Normal2", 2, -1, 0, 20, Leg::kRising},
    {"Slow0", 0, 3, 0, 36, Leg::kRising},       {"Slow1", 1, 3, 0, 28, Leg::kRising},
    {"Slow2", 2, 3, 0, 28, Leg::kRising},       {"Fast0", 0, 5, 0, 20, Leg::kRising},
    {"Fast1", 1, 5, 0, 16, Leg::kRising},       {"Fast2", 2, 5, 0, 16, Leg::kRising},
    {"Through", 1, 2, 1, 20, Leg::kRising},     {"Returned", 2, -1, 0, 20, Leg::kReturned},
    {"Caught", 2, -1, 0, 20, Leg::kCaught},     {"Missed", 0, 3, 0, 36, Leg::kMissed},
};

class BallTimeline : public TimelineTest, public ::testing::WithParamInterface<BallCase> {};

INSTANTIATE_TEST_SUITE_P(States, BallTimeline, ::testing::ValuesIn(kBallCases),
                         [](const ::testing::TestParamInfo<BallCase>& i) { return std::string(i.param.name); });

// From the launch: its sound and the state's picture at once, then the leg
// in steps of a fifth of a cell's width at the state's speed, the first on
// the scene's next pass; at the leg's end the next leg's first step falls in
// the same millisecond (one move seen).
TEST_P(BallTimeline, TheLaunchShowsTheStatesPictureAndTheLegStepsAtItsSpeedToWhatEndsIt) {
  const BallCase& c = GetParam();
  ASSERT_TRUE(Start({OneBrick()}, c.difficulty));
  const int r = HalfWidth(Member(kBallSet, 0));
  const GANTRELLFIELD& f = Field();
  const Limits s = {f.left + r, f.right - r, f.top + r, f.paddleLine - r, f.paddleLine + f.ch - r};
  CBall* b = Ball(0);
  const int step = f.cw / 5;
  POINT from{}, to{};
  int angle = 0;
  if (c.leg == Leg::kServed) {
    // Served a quarter of the small paddle's width right of its centre, at
    // 70 degrees.
    PointTo(0, 100);
    ASSERT_EQ(Paddle()->GetHeldBall(), b);
    from = POINT{HalfWidth(kSmallImage) / 2, s.lower};
    angle = 700;
    ASSERT_EQ(At(b).x, from.x);
    ASSERT_EQ(At(b).y, from.y);
  } else {
    ClearBalls();
    if (c.capsule >= 0) ApplyBallEffect(UINT(c.capsule));
    const bool rising = c.leg == Leg::kRising;
    from = rising ? POINT{-60, 40} : POINT{0, s.lower - 40};
    angle = rising ? 700 : 2500;
  }
  to = LegEnd(s, from.x, from.y, angle, s.lower);
  const int steps = StepsOf(from, to, step);
  if (c.leg == Leg::kCaught) Paddle()->SetMode(6);
  if (c.leg == Leg::kReturned || c.leg == Leg::kCaught) PointTo(to.x, 100);
  if (c.leg == Leg::kMissed) PointTo(to.x + 3 * HalfWidth(kLargeImage), 100);
  TakeSounds();
  const int lives = Lives();

  tl::Watch watch = NewWatch();
  watch.Sprite("ball", Part(b));
  watch.Act([&] {
    if (c.leg == Leg::kServed) {
      Paddle()->OnInput(INPUT_A | INPUT_RELEASED, 0, 100);
    } else {
      b->Place(from.x, from.y + r);
      b->SetAngle(angle);
      b->Launch();
    }
  });
  watch.Moves("step", Drawn(b));
  watch.Marks("turn", [b, angle] { return b->GetAngle() != UINT(angle); });
  if (c.leg == Leg::kReturned || c.leg == Leg::kCaught)
    watch.Marks("at 110 degrees", [b] { return b->GetAngle() == 1100u; });
  watch.Marks("held", [b] { return Paddle()->GetHeldBall() == b; });
  watch.Marks("missed", [b] { return b->IsMissed() != FALSE; });
  watch.Marks("a life less", [this, lives] { return Lives() == lives - 1; });
  const int legMs = (steps - 1) * c.stepMs;

  std::vector<Rec> run = {Steps(steps, c.stepMs, "step")};
  switch (c.leg) {
    case Leg::kServed:
    case Leg::kRising:
      ASSERT_TRUE(watch.RunUntil([b, angle] { return b->GetAngle() != UINT(angle); }, legMs + 1000));
      run.push_back(Mark("turn"));
      // Off the right wall (axis 2700) or the top (axis 0), turned by up to
      // 5 degrees into the band.
      if (to.x == s.right) {
        EXPECT_GE(b->GetAngle(), 1100u);
        EXPECT_LE(b->GetAngle(), 1150u);
      } else {
        EXPECT_EQ(to.y, s.top);
        EXPECT_GE(b->GetAngle(), 2900u);
        EXPECT_LE(b->GetAngle(), 2950u);
      }
      break;
    case Leg::kReturned:
      ASSERT_TRUE(watch.RunUntil([b, angle] { return b->GetAngle() != UINT(angle); }, legMs + 1000));
      run.insert(run.end(), {Sound(kSoundReturn), Mark("turn"), Mark("at 110 degrees")});
      break;
    case Leg::kCaught:
      // Held at the paddle's centre: nothing moves after.
      watch.Run(legMs + 500);
      run.insert(run.end(), {Sound(kSoundCatch), Mark("turn"), Mark("at 110 degrees"), Mark("held")});
      EXPECT_EQ(At(b).x, PaddleX());
      EXPECT_EQ(At(b).y, s.lower);
      break;
    case Leg::kMissed: {
      // On from the paddle line to the lost line, a cell's height lower: the
      // first step of that leg is the move seen at the miss, the others
      // follow at the speed; at the lost line the sound, and the scene's
      // message hides the ball and takes the life.
      const POINT lost = LegEnd(s, to.x, to.y, angle, s.lost);
      ASSERT_TRUE(watch.RunUntil([b] { return !b->IsVisible(); }, legMs + 2000));
      run.insert(run.end(), {Mark("missed"), Wait(c.stepMs), Steps(StepsOf(to, lost, step) - 1, c.stepMs, "step"),
                             Sound(kSoundLost), Hide(), Mark("a life less")});
      ASSERT_EQ(Scene()->ends.size(), 1u);
      EXPECT_FALSE(Scene()->ends[0]);
      break;
    }
  }
  // The launch's sound and picture at once (a served ball shows it already),
  // the legs from the scene's next pass.
  const UINT picture = Member(kBallSet, c.member);
  std::vector<UINT> before;
  if (c.leg == Leg::kServed) before = {picture};
  const std::vector<tl::Seen> expected =
      tl::Join({tl::Expected("ball", {Sound(kSoundLaunch), Image(picture, 0)}, 1, -1, 0, before),
                tl::Expected("ball", run, 1, -1, kFirstPass, {picture})});
  EXPECT_TRUE(tl::SameRun(expected, watch.Got()));
}

// ---- the paddle ----

struct PaddleCase {
  const char* name;
  int difficulty;
  int type;      // the capsule's type
  UINT member;   // of the paddle's set it shows: 0-2 small, catching, laser; 3-5 large
  bool mirrored;
  int modeMs;    // the mode's time, 0: till the next capsule
  UINT after;    // the member shown when the mode ends
};

const PaddleCase kPaddleCases[] = {
    {"Large2", 2, 0, 3, false, 0, 3},     {"Mirror2", 2, 4, 0, true, 10000, 0},
    {"Catch2", 2, 6, 1, false, 20000, 0}, {"Laser2", 2, 7, 2, false, 10000, 0},
    {"Small2", 2, 8, 0, false, 0, 0},     {"Slow2", 2, 3, 0, false, 0, 0},
    {"Large0", 0, 0, 3, false, 0, 3},     {"Mirror0", 0, 4, 3, true, 10000, 3},
    {"Catch0", 0, 6, 4, false, 20000, 3}, {"Laser0", 0, 7, 5, false, 10000, 3},
    {"Small0", 0, 8, 0, false, 0, 0},     {"Fast0", 0, 5, 3, false, 0, 3},
};

class PaddleTimeline : public TimelineTest, public ::testing::WithParamInterface<PaddleCase> {};

INSTANTIATE_TEST_SUITE_P(Modes, PaddleTimeline, ::testing::ValuesIn(kPaddleCases),
                         [](const ::testing::TestParamInfo<PaddleCase>& i) { return std::string(i.param.name); });

// From the capsule's type given to the served paddle at the field's centre:
// the mode's picture at once; 20 ms later the right key: steps of 8 pixels
// every 10 ms to the limit of the size (to the left one while mirrored), the
// first on the scene's next pass; the mode's timer ends it, back to the
// difficulty's normal size and plain steering.
TEST_P(PaddleTimeline, TheModeShowsItsPictureTheKeyMovesItToItsLimitAndItsTimerEndsIt) {
  const PaddleCase& c = GetParam();
  ASSERT_TRUE(Start({OneBrick()}, c.difficulty));
  PointTo(0, 100);
  ClearBalls();
  TakeSounds();
  CPaddle* p = Paddle();
  ASSERT_EQ(PaddleX(), 0);
  const UINT served = c.difficulty == 2 ? 0 : 3;
  tl::Watch watch = NewWatch();
  watch.Sprite("paddle", Part(p));
  watch.Moves("step", Drawn(p));
  watch.Marks("mirrored steering", [p] { return p->IsMirrored() != FALSE; });
  watch.Marks("plain steering", [p] { return p->IsMirrored() == FALSE; });
  watch.Act([&] { p->SetMode(c.type); });
  watch.Run(20);
  watch.Act([&] { p->OnInput(INPUT_RIGHT, 0, 0); });
  const int watched = (c.modeMs ? c.modeMs : 1000) + 200;
  watch.Run(watched - 20);

  const int half = HalfWidth(c.member < 3 ? kSmallImage : kLargeImage);
  const int limit = Field().right - half;
  std::vector<Rec> mode = {Image(Member(kPaddleSet, c.member), 0)};
  if (c.mirrored) mode.push_back(Mark("mirrored steering"));
  std::vector<Rec> end;
  if (c.modeMs) end = {Image(Member(kPaddleSet, c.after), 0)};
  if (c.mirrored) end.push_back(Mark("plain steering"));
  const std::vector<tl::Seen> expected =
      tl::Join({tl::Expected("paddle", mode, 1, -1, 0, {Member(kPaddleSet, served)}),
                tl::Expected("paddle", {Steps((limit + 7) / 8, 10, "step")}, 1, -1, 20 + kFirstPass),
                tl::Expected("paddle", end, 1, -1, c.modeMs, {Member(kPaddleSet, c.member)})});
  EXPECT_TRUE(tl::SameRun(expected, watch.Got()));
  EXPECT_EQ(PaddleX(), c.mirrored ? -limit : limit);
}

}  // namespace
}  // namespace gantrell_test
