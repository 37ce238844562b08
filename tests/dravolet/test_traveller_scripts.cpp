// The traveller's standing, stepping-out and arrival scripts as they run,
// held against their records: the pictures of its set, their times, the
// mirror, the move's steps and the sound, seen on the running traveller
// one millisecond at a time.
#include <vt/headless.h>

#include <functional>
#include <string>
#include <vector>

#include "scene_fixture.h"
#include "script_timeline.h"

namespace dravolet_scene_test {
namespace {

namespace tl = script_timeline;
using script_timeline::kFirstPass;

class TravellerScripts : public DravoletSceneTest {
 protected:
  // The traveller of a town, standing still at its start.
  CTraveller* Standing() {
    UsePack({Town(12, 10)});
    if (!Open() || !RunToTraveller() || !RunToStill()) return nullptr;
    TakeSounds();
    return Traveller();
  }
  static UINT Frame(CTraveller* t, WORD k) {
    return pScene->GetIndexedResourceID(0x008B00F5 + UINT(t->GetIndex()), k);
  }
};

struct StandCase {
  const char* name;
  int dir;
  bool mirrored;
  WORD frames[8];  // one pass, 250 ms each
};

const StandCase kStandCases[] = {
    {"Up", 0, false, {13, 13, 14, 14, 13, 13, 12, 12}},
    {"Right", 1, true, {19, 19, 20, 20, 19, 19, 18, 18}},
    {"Down", 2, false, {16, 16, 17, 17, 16, 16, 15, 15}},
    {"Left", 3, false, {19, 19, 20, 20, 19, 19, 18, 18}},
};

class TravellerStand : public TravellerScripts, public ::testing::WithParamInterface<StandCase> {};

INSTANTIATE_TEST_SUITE_P(Facing, TravellerStand, ::testing::ValuesIn(kStandCases),
                         [](const ::testing::TestParamInfo<StandCase>& i) { return std::string(i.param.name); });

// Two passes of the endless standing loop of each facing, and the mirror
// on for the right alone.
TEST_P(TravellerStand, TheStandingLoopShowsItsFramesEvery250Ms) {
  const StandCase& c = GetParam();
  CTraveller* t = Standing();
  ASSERT_NE(t, nullptr);
  // From another facing: up before the right, the right (mirrored) before
  // the others, so the facing's own mirror is seen set.
  const int before = c.mirrored ? 0 : 1;
  t->ShowStanding(before);
  Run(20);
  // Only the traveller's pictures: the town's traffic sounds meanwhile.
  tl::Watch watch = tl::OnTheClock([] { return std::vector<UINT>(); });
  watch.Sprite("traveller", static_cast<CDrawDib*>(t));
  watch.Act([&] { t->ShowStanding(c.dir); });
  constexpr int kMs = 2 * 8 * 250 + 40;
  watch.Run(kMs);
  std::vector<tl::Rec> pass;
  for (WORD k : c.frames) pass.push_back(tl::Image(Frame(t, k), 250));
  const std::vector<UINT> shown = {Frame(t, before == 0 ? 13 : 19)};
  const std::vector<tl::Seen> expected =
      tl::Join({tl::Expected("traveller", {tl::Mark(c.mirrored ? "traveller mirrored" : "traveller unmirrored")}, 1,
                             -1, kFirstPass),
                tl::Expected("traveller", pass, 3, kMs, kFirstPass, shown)});
  EXPECT_TRUE(tl::SameRun(expected, watch.Got()));
}

// The traveller's scripts that run once: the step out of the vehicle, and
// the arrival at its destination, from below and from the side. Their
// records are written in frame indices of the traveller's set; a mark
// "step" is each step of the script's move.
enum class Start { StepOut, Up, Right };

struct OnceCase {
  const char* name;
  Start start;
  std::vector<tl::Rec> records;
  std::vector<tl::Rec> moves;  // the steps of the script's move
  int ms;                      // the run, up to what follows the script
};

// The speed record sets the frame and step time, so the move's first step
// comes 83 ms after the start: frames 0 to 3 during the move, one a step,
// so two of them for the half tile at a quarter tile a step; the sound;
// frames 28 to 30 at 125 ms, the first once the last step's frame time is
// up; hidden, and the delivery counted.
std::vector<tl::Rec> Arrive(std::vector<tl::Rec> before = {}) {
  const std::vector<tl::Rec> arrive = {tl::Wait(83),       tl::Image(0, 83),       tl::Image(1, 0),
                                       tl::Speed(83),      tl::Sound(0x0B850003),  tl::Image(28, 125),
                                       tl::Image(29, 125), tl::Image(30, 125),     tl::Hide(),
                                       tl::Mark("delivered")};
  before.insert(before.end(), arrive.begin(), arrive.end());
  return before;
}
const std::vector<tl::Rec> kArriveMove = {tl::Wait(83), tl::Steps(2, 83, "step")};

const OnceCase kOnceCases[] = {
    // Frames 31 to 33 at 125 ms, the sound, frames 34 and 35 at 125 ms, up to
    // the standing after it.
    {"StepOut", Start::StepOut,
     {tl::Image(31, 125), tl::Image(32, 125), tl::Image(33, 125), tl::Sound(0x01850003), tl::Image(34, 125),
      tl::Image(35, 125)},
     {}, 5 * 125},
    {"ArriveFromBelow", Start::Up, Arrive(), kArriveMove, 700},
    // Standing mirrored after a step to the right: the arrival turns the
    // mirror off.
    {"ArriveFromTheLeft", Start::Right, Arrive({tl::Mark("traveller unmirrored")}), kArriveMove, 700},
};

class TravellerOnce : public TravellerScripts, public ::testing::WithParamInterface<OnceCase> {
 protected:
  // A town whose doors have two ground cells on their left on the top row
  // (the level opens doors at random).
  static Bytes DoorTown() {
    std::vector<std::string> rows(10, "#...............");
    rows[0] = "h..a..b..c..d..e";
    rows[9] = "----------------";
    return Level(rows);
  }
};

INSTANTIATE_TEST_SUITE_P(Scripts, TravellerOnce, ::testing::ValuesIn(kOnceCases),
                         [](const ::testing::TestParamInfo<OnceCase>& i) { return std::string(i.param.name); });

TEST_P(TravellerOnce, TheScriptShowsItsFramesStepsAndSound) {
  const OnceCase& c = GetParam();
  UsePack({DoorTown()});
  ASSERT_TRUE(Open());
  ASSERT_TRUE(RunToTraveller());
  ASSERT_TRUE(RunToStill());
  CTraveller* t = Traveller();
  const int door = OpenDoorColumn();
  ASSERT_GE(door, 3);
  std::function<void()> start = [t] { t->StartStepOut(); };
  if (c.start == Start::Up) {
    WalkAcrossTo(door);
    WalkUpTo(1);
    ASSERT_FALSE((static_cast<CDrawObj*>(t)->GetFlip() & 1) != 0);
    start = [t] { t->HandleInput(1, 0, 0, 0); };
  } else if (c.start == Start::Right) {
    WalkAcrossTo(door - 2);
    WalkUpTo(0);
    StepKey(VK_RIGHT);
    ASSERT_TRUE((static_cast<CDrawObj*>(t)->GetFlip() & 1) != 0);
    start = [t] { t->HandleInput(4, 0, 0, 0); };
  }
  ASSERT_TRUE(t->IsAlive());
  if (c.start != Start::StepOut) {
    ASSERT_EQ(t->GetCol(), c.start == Start::Right ? door - 1 : door);
  }
  Run(20);
  TakeSounds();
  const int th = gDravolet.map.tileHeight;
  if (!c.moves.empty()) {
    ASSERT_EQ(th % 4, 0) << "half a tile in two quarter-tile steps";
  }
  const POINT from = *t->CDrawObj::GetPosition();
  const int delivered = Delivered();
  // The traveller's own sounds: the town's traffic sounds meanwhile.
  tl::Watch watch = tl::OnTheClock([this] {
    std::vector<UINT> out;
    for (UINT id : TakeSounds())
      if (id == 0x01850003u || id == 0x01850004u || id == 0x0B850003u) out.push_back(id);
    return out;
  });
  watch.Sprite("traveller", static_cast<CDrawDib*>(t));
  watch.Moves("step", static_cast<CDrawObj*>(t));
  // The level won by the delivery takes the count back to 0.
  watch.Marks("delivered", [this, delivered] { return Delivered() != delivered || !Scene()->IsPlaying(); });
  watch.Act(start);
  watch.Run(c.ms);
  std::vector<tl::Rec> records = c.records;
  for (tl::Rec& r : records)
    for (UINT& id : r.ids) id = Frame(t, WORD(id));
  const std::vector<tl::Seen> expected =
      tl::Join({tl::Expected("traveller", records, 1, c.ms + 1, kFirstPass),
                tl::Expected("traveller", c.moves, 1, -1, kFirstPass)});
  EXPECT_TRUE(tl::SameRun(expected, watch.Got()));
  const POINT to = *t->CDrawObj::GetPosition();
  EXPECT_EQ(to.x, from.x);
  EXPECT_EQ(to.y, from.y - (c.moves.empty() ? 0 : th / 2));
}

}  // namespace
}  // namespace dravolet_scene_test
