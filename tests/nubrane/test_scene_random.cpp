// One virtual hour of random input on the real scene with the game's own
// levels: taps, held and dragged strokes, Escape, Space, Return and F3 to
// F6, whatever the flow shows (play, tallies, menus, name entries). Nothing
// may fail, and the element count and the heap, sampled every five virtual
// minutes, stay flat after the first level. The seed is printed.
#include "random_input.h"
#include "test_scene_fixture.h"

namespace nubrane_scene_test {
namespace {

class RandomInputTest : public vttest::TRandomInputTest<SceneTest> {};

TEST_F(RandomInputTest, AnHourOfRandomInputLeavesNothingBehind) {
  ASSERT_TRUE(Open());
  ASSERT_TRUE(RunToPlay());
  const UINT keys[] = {VK_ESCAPE, VK_SPACE, VK_RETURN, VK_F3, VK_F4, VK_F5, VK_F6};

  RunAnHour(
      [&](int what) {
        const int x = Pick(0, 239), y = Pick(0, 319);
        if (what < 55) {
          vt::headless::Tap(x, y);
        } else if (what < 70) {  // held
          vt::headless::PointerDown(x, y);
          Run(DWORD(Pick(100, 1500)));
          vt::headless::PointerUp(x, y);
        } else if (what < 80) {  // dragged
          vt::headless::PointerDown(x, y);
          for (int i = 0; i < 5; i++) {
            Run(60);
            vt::headless::PointerMove(Pick(0, 239), Pick(0, 319));
          }
          vt::headless::PointerUp(Pick(0, 239), Pick(0, 319));
        } else if (what < 84) {
          vt::headless::Text("Ab");
        } else {
          vt::headless::KeyPress(keys[Pick(0, 6)]);
        }
      },
      2000,
      [&](DWORD) {
        // Keep a game going: lives back when the player runs out.
        if (CNubranePlayer* p = Current(); p && Pick(0, 9) == 0) p->SetPropertyValue(p->PLAYERPROP_LIVES, 3);
      });
  PrintTheRun();
  ASSERT_GE(samples.Count(), 11u);
  EXPECT_EQ(samples.Growth(), "") << "seed " << seed;
}

}  // namespace
}  // namespace nubrane_scene_test
