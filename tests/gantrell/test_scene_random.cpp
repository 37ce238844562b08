// One virtual hour of random input on the real scene with the game's own
// levels: taps anywhere (serves, the command bar, the menus and whatever
// dialog is open), drags along the paddle line, the direction keys held for
// a stretch, A, B, Start, Escape and Space, through whatever the flow shows
// (lost balls, game over, the name entry, the table, new games); now and
// then the next turn is given another of the shipped levels. Nothing may
// fail, and the element count and the heap, sampled every five virtual
// minutes, stay flat after the first level: no ball, capsule, shot, timer or
// script is made anew and kept at every level start. The seed is printed.
#include <gx.h>
#include <telbor/dialog.h>
#include <vt/headless.h>

#include "random_input.h"
#include "scene_fixture.h"

namespace gantrell_test {
namespace {

class GantrellRandomInputTest : public vttest::TRandomInputTest<GantrellSceneTest> {};

TEST_F(GantrellRandomInputTest, AnHourOfRandomInputLeavesNothingBehind) {
  ASSERT_TRUE(Open());
  ASSERT_TRUE(RunToPlay());

  const UINT keys[] = {VK_LEFT, VK_RIGHT, VK_UP, VK_DOWN, VK_GX_A, VK_GX_B, VK_GX_START, VK_ESCAPE, VK_SPACE};
  RunAnHour(
      [&](int what) {
        const POINT size = ScreenSize();
        const int w = int(size.x), h = int(size.y);
        const int paddleY = gGantrell.field.paddleLine + h / 2;
        if (what < 30) {  // anywhere
          vt::headless::Tap(Pick(0, w - 1), Pick(0, h - 1));
        } else if (what < 50) {  // a drag along the paddle line, ending in a serve
          vt::headless::PointerDown(Pick(0, w - 1), paddleY);
          Run(20, 5);
          for (int k = Pick(1, 8); k > 0; k--) {
            vt::headless::PointerMove(Pick(0, w - 1), paddleY + Pick(-40, 10));
            Run(DWORD(Pick(10, 300)), 5);
          }
          vt::headless::PointerUp(Pick(0, w - 1), paddleY);
        } else if (what < 65) {  // a direction key held for a stretch
          const UINT vk = keys[Pick(0, 3)];
          Hold(vk, DWORD(Pick(50, 1500)), 10);
        } else if (what < 80) {  // A, B, Start, Escape or Space
          vt::headless::KeyPress(keys[Pick(4, 8)]);
        } else if (!TapTheDialog(true, POINT{w / 2, h / 2})) {
          vt::headless::Tap(Pick(0, w - 1), paddleY);
        }
      },
      3000, [&](DWORD) { NowAndThenAnotherLevel(gGantrell.levelCount); });
  PrintTheRun();
  ASSERT_GE(samples.Count(), 11u);
  EXPECT_GE(turns, 10) << "seed " << seed;
  EXPECT_GE(levels.size(), 2u) << "the run keeps to the first level (seed " << seed << ")";
  // Open dialogs and tallies come and go: a sample may hold one of them.
  EXPECT_EQ(samples.Growth(), "") << "seed " << seed;
}

}  // namespace
}  // namespace gantrell_test
