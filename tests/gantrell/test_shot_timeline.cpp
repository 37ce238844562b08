// A laser shot as it runs, held against its script's records: the shot's
// sound at the shot, its one picture shown as it starts, its climb from the
// drop line to the field's top at its speed, and the shot hidden there.
#include <gtest/gtest.h>

#include "laser_shot.h"
#include "play_fixture.h"
#include "script_timeline.h"

namespace gantrell_test {
namespace {

namespace tl = script_timeline;
using namespace script_timeline;

using ShotTimeline = PlayTest;

// The shot's script in an empty column: the range of the one picture
// 0x00820015, shown with the first step; a step of two thirds of a cell
// every 41 ms up to the top, hidden with the last.
TEST_F(ShotTimeline, AShotSoundsShowsItsPictureClimbsAtItsSpeedAndHidesAtTheTop) {
  ASSERT_TRUE(Start({OneBrick()}, 2));
  ClearBalls();
  TakeSounds();
  for (int col : {4, 9}) {
    SCOPED_TRACE(testing::Message() << "column " << col);
    CLaserShot* shot = NextShot();
    tl::Watch watch = tl::OnTheClock([this] { return TakeSounds(); });
    watch.Sprite("shot", static_cast<CDrawDib*>(shot));
    watch.Act([&] { shot->Shoot(CellX(col)); });
    watch.Moves("step", static_cast<CDrawObj*>(static_cast<CDrawDib*>(shot)));
    ASSERT_TRUE(watch.RunUntil([shot] { return !shot->IsVisible() && !shot->InQueue(); }, 3000));
    const int step = 2 * Field().cw / 3;
    const int steps = (Field().dropLine - Field().top + step - 1) / step;
    const std::vector<tl::Seen> expected =
        tl::Join({tl::Expected("shot", {Sound(0x0185000F)}, 1),
                  tl::Expected("shot", {Image(0x00820015, 0), Steps(steps, 41, "step"), Hide()}, 1, -1,
                               kFirstPass)});
    EXPECT_TRUE(tl::SameRun(expected, watch.Got()));
    EXPECT_EQ(At(static_cast<CDrawDib*>(shot)).y, Field().top);
  }
}

}  // namespace
}  // namespace gantrell_test
