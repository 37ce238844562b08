// The traveller's standing and stepping-out scripts as they run, held
// against their records: the pictures of its set, their times, the mirror
// and the sound, seen on the running traveller one millisecond at a time.
#include <vt/headless.h>

#include "scene_fixture.h"
#include "script_timeline.h"

namespace dravolet_scene_test {
namespace {

namespace tl = script_timeline;

// A script started now runs its first record at the scene's next pass.
constexpr int kFirstPass = 1;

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

// Stepping out of the vehicle: frames 31 to 33 at 125 ms, the sound, frames
// 34 and 35 at 125 ms.
TEST_F(TravellerScripts, TheStepOutShowsItsFramesAndSound) {
  CTraveller* t = Standing();
  ASSERT_NE(t, nullptr);
  // The traveller's own sounds: the town's traffic sounds meanwhile.
  tl::Watch watch = tl::OnTheClock([this] {
    std::vector<UINT> out;
    for (UINT id : TakeSounds())
      if (id == 0x01850003u || id == 0x01850004u || id == 0x0B850003u) out.push_back(id);
    return out;
  });
  watch.Sprite("traveller", static_cast<CDrawDib*>(t));
  watch.Act([&] { t->StartStepOut(); });
  constexpr int kMs = 5 * 125;  // the step-out, up to the standing after it
  watch.Run(kMs);
  const std::vector<tl::Rec> stepOut = {tl::Image(Frame(t, 31), 125), tl::Image(Frame(t, 32), 125),
                                        tl::Image(Frame(t, 33), 125), tl::Sound(0x01850003),
                                        tl::Image(Frame(t, 34), 125), tl::Image(Frame(t, 35), 125)};
  EXPECT_TRUE(tl::SameRun(tl::Expected("traveller", stepOut, 1, kMs + 1, kFirstPass), watch.Got()));
}

}  // namespace
}  // namespace dravolet_scene_test
