// The traveller's scripts as they run, held against what each should show:
// its step's speed by the kind of cell it steps into, and its death's
// pictures, times and sound; seen on the running traveller, one
// millisecond at a time.
#include <vt/headless.h>

#include "scene_fixture.h"
#include "script_timeline.h"

namespace dravolet_scene_test {
namespace {

namespace tl = script_timeline;
using script_timeline::kFirstPass;

class TravellerTimeline : public DravoletSceneTest {
 protected:
  // The game file's sounds (its music aside).
  tl::Watch NewWatch() {
    return tl::OnTheClock([this] {
      std::vector<UINT> out;
      for (UINT id : TakeSounds())
        if ((id & 0xFFFF0000u) == 0x01850000u && id != 0x01850000u) out.push_back(id);
      return out;
    });
  }
};

// One step up, from the traveller's start into the row above: a ground cell
// (kind 0) makes the walk's steps 166 ms apart, a walkway cell 83 ms; four
// steps of a quarter tile each. The traveller's scripts run in sync mode
// (its start script set it), so the first step comes one step's time after
// the key.
struct StepCase {
  const char* name;
  char above;  // the rows above the bottom row: '.' ground, '-' walkway
  int ms;
};

class TravellerStep : public TravellerTimeline, public ::testing::WithParamInterface<StepCase> {};

INSTANTIATE_TEST_SUITE_P(Into, TravellerStep,
                         ::testing::Values(StepCase{"Ground", '.', 166}, StepCase{"Walkway", '-', 83}),
                         [](const ::testing::TestParamInfo<StepCase>& i) { return std::string(i.param.name); });

TEST_P(TravellerStep, AStepTakesTheSpeedOfTheCellItEnters) {
  const StepCase& c = GetParam();
  std::vector<std::string> rows(10, "#...........");
  rows[0] = "hahbhchdhehh";
  rows[7] = rows[8] = "#" + std::string(11, c.above);
  rows[9] = "------------";
  UsePack({Level(rows)});
  ASSERT_TRUE(Open());
  ASSERT_TRUE(RunToTraveller());
  ASSERT_TRUE(RunToStill());
  TakeSounds();
  CTraveller* t = Traveller();
  ASSERT_GT(t->GetCol(), 0);
  ASSERT_EQ(t->GetRow(), 8);
  const int th = gDravolet.map.tileHeight;
  const POINT from = *t->CDrawObj::GetPosition();
  tl::Watch watch = NewWatch();
  watch.Moves("step", static_cast<CDrawObj*>(t));
  watch.Act([&] { t->HandleInput(1, 0, 0, 0); });
  watch.Run(5 * c.ms + 20);
  const std::vector<tl::Rec> walk = {tl::Wait(c.ms), tl::Steps(4, c.ms, "step")};
  EXPECT_TRUE(tl::SameRun(tl::Expected("traveller", walk, 1, -1, kFirstPass), watch.Got()));
  const POINT to = *t->CDrawObj::GetPosition();
  EXPECT_EQ(to.x, from.x);
  EXPECT_EQ(to.y, from.y - th);
}

// Its death: the looped sound, pictures 21 to 26 of its set at 125 ms, 27
// for 375 ms; the life lost after it hides the traveller.
TEST_F(TravellerTimeline, TheDeathShowsItsPicturesAndSound) {
  UsePack({Town(12, 10)});
  ASSERT_TRUE(Open());
  ASSERT_TRUE(RunToTraveller());
  ASSERT_TRUE(RunToStill());
  CTraveller* t = Traveller();
  const UINT set = 0x008B00F5 + UINT(t->GetIndex());
  auto frame = [&](WORD k) { return pScene->GetIndexedResourceID(set, k); };
  TakeSounds();
  tl::Watch watch = NewWatch();
  watch.Sprite("traveller", static_cast<CDrawDib*>(t));
  watch.Act([&] { t->StartDeath(); });
  watch.Run(1300);
  std::vector<tl::Rec> death = {tl::Sound(0x01850004)};
  for (WORD k = 21; k <= 26; k++) death.push_back(tl::Image(frame(k), 125));
  death.push_back(tl::Image(frame(27), 375));
  death.push_back(tl::Hide());
  EXPECT_TRUE(tl::SameRun(tl::Expected("traveller", death, 1, -1, kFirstPass), watch.Got()));
}

}  // namespace
}  // namespace dravolet_scene_test
