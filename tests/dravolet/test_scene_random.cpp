// One virtual hour of random input on the real scene with the game's own
// levels: the arrows (pressed and held), Escape, Return and F3, taps on the
// field, on the give-up flag and on whatever dialog is open (questions,
// menus, the name entry), through whatever the flow shows. Nothing may fail,
// and the element count and the heap, sampled every five virtual minutes,
// stay flat after the first level: no pool, spawner or tile picture is
// rebuilt and kept at every level start. The seed (the input's and the
// game's own draws) is printed.
#include <telbor/dialog.h>
#include <telbor/sprite.h>
#include <telbor/tree.h>

#include <chrono>
#include <cstdlib>

#include "random_input.h"
#include "scene_fixture.h"

namespace dravolet_scene_test {
namespace {

class DravoletRandomInputTest : public vttest::TRandomInputTest<DravoletSceneTest> {};

TEST_F(DravoletRandomInputTest, AnHourOfRandomInputLeavesNothingBehind) {
  std::srand(seed);
  ASSERT_TRUE(Open());
  ASSERT_TRUE(RunToPlay());
  const UINT arrows[] = {VK_UP, VK_DOWN, VK_LEFT, VK_RIGHT};
  const UINT keys[] = {VK_ESCAPE, VK_RETURN, VK_F3};

  RunAnHour(
      [&](int what) {
        if (what < 35) {
          vt::headless::KeyPress(arrows[Pick(0, 3)]);
        } else if (what < 45) {  // held over a few steps
          const UINT vk = arrows[Pick(0, 3)];
          Hold(vk, DWORD(Pick(100, 1500)));
        } else if (what < 55) {
          vt::headless::KeyPress(keys[Pick(0, 2)]);
        } else if (what < 75) {  // the field
          TapIn(Controller() ? Controller()->GetViewBox() : RECT{0, 0, 240, 320});
        } else if (what < 82) {  // the flag
          if (CEDrawSprite* flag = Controller() ? Controller()->GetGiveUpButton() : nullptr)
            TapIn(*static_cast<CDrawObj*>(flag)->GetBounds());
        } else if (!TapTheDialog(false)) {
          vt::headless::Tap(Pick(0, 239), Pick(0, 319));
        }
      },
      2000,
      [&](DWORD) {
        // Keep a game going now and then: lives back when few are left.
        if (CDravoletPlayer* p = Current(); p && Pick(0, 9) == 0 && Lives() < 2)
          p->SetPropertyValue(p->PLAYERPROP_LIVES, 3);
      });
  PrintTheRun();
  ASSERT_GE(samples.Count(), 11u);
  EXPECT_EQ(samples.Growth(), "") << "seed " << seed;
}

}  // namespace
}  // namespace dravolet_scene_test
