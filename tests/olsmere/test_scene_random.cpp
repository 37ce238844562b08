// One virtual hour of random input on the real scene with the game's own
// levels and "FKeys" set: taps anywhere (the tool bar's skill, stop and
// fast-forward buttons, the workers, the elevators), taps on a walking
// worker with a skill selected, drags of the view, F3 (one more life, so
// that games go on), Escape and Return now and then, taps on the give-up
// flag and on whatever dialog is open (the give-up's question, the name
// entry), through whatever the flow shows; now and then the next turn is
// given another of the shipped levels. Nothing may fail, and the element
// count and the heap, sampled every five virtual minutes, stay flat after
// the first levels: no worker, overlay, timer or script is made anew and
// kept at every level start. The seed is printed (the game's own draws
// follow from the input: each level start seeds them from the virtual
// clock).
#include <telbor/button.h>
#include <telbor/dialog.h>
#include <telbor/sprite.h>

#include <cstdio>

#include "random_input.h"
#include "scene_fixture.h"
#include "worker.h"

namespace olsmere_scene_test {
namespace {

class OlsmereRandomInputTest : public vttest::TRandomInputTest<OlsmereSceneTest> {};

TEST_F(OlsmereRandomInputTest, AnHourOfRandomInputLeavesNothingBehind) {
  // A view point as the screen shows it.
  auto screen = [](POINT p) {
    const POINT size = ScreenSize();
    return POINT{p.x + size.x / 2, p.y + size.y / 2};
  };
  SetFKeys(1);
  ASSERT_TRUE(Open());
  ASSERT_TRUE(RunToPlay());

  int picks = 0;
  RunAnHour(
      [&](int what) {
        const POINT size = ScreenSize(), centre = screen(POINT{0, 0});
        COlsmereController* c = Controller();
        if (what < 25 && c) {  // a tool-bar button
          if (CEButton* b = c->GetButton(Pick(0, COlsmereController::kButtons - 1)))
            TapIn(*static_cast<CDrawObj*>(b)->GetBounds(), centre);
        } else if (what < 45) {  // a walking worker
          std::vector<CWorker*> walking;
          for (CWorker* w : gOlsmere.workers)
            if (w && w->IsActive()) walking.push_back(w);
          if (!walking.empty()) {
            TapIn(*walking[size_t(Pick(0, int(walking.size()) - 1))]->GetBounds(), centre);
            picks++;
          }
        } else if (what < 60) {  // a drag of the view
          const POINT from = {Pick(0, int(size.x) - 1), Pick(30, int(size.y) - 40)};
          vt::headless::PointerDown(int(from.x), int(from.y));
          Run(20, 5);
          for (int k = Pick(1, 6); k > 0; k--) {
            vt::headless::PointerMove(Pick(0, int(size.x) - 1), Pick(30, int(size.y) - 40));
            Run(DWORD(Pick(10, 200)), 5);
          }
          vt::headless::PointerUp(Pick(0, int(size.x) - 1), Pick(0, int(size.y) - 1));
        } else if (what < 65) {  // F3
          vt::headless::KeyPress(COlsmereScene::kF3);
        } else if (what < 68) {  // Escape or Return
          vt::headless::KeyPress(Pick(0, 1) ? VK_ESCAPE : VK_RETURN);
        } else if (what < 82) {  // anywhere
          vt::headless::Tap(Pick(0, int(size.x) - 1), Pick(0, int(size.y) - 1));
        } else if (what < 85 && c && c->GetGiveUpButton()) {  // the give-up
          const POINT at = screen(*c->GetGiveUpButton()->GetPosition());
          vt::headless::Tap(int(at.x), int(at.y));
        } else if (!TapTheDialog(true, centre)) {
          vt::headless::Tap(Pick(0, int(size.x) - 1), Pick(0, int(size.y) - 1));
        }
      },
      3000, [&](DWORD) { NowAndThenAnotherLevel(gOlsmere.levelCount); });
  std::printf("%d taps on workers\n", picks);
  PrintTheRun();
  ASSERT_GE(samples.Count(), 11u);
  EXPECT_GE(levels.size(), 2u) << "the run keeps to the first level (seed " << seed << ")";
  EXPECT_GT(picks, 0) << "no worker was tapped (seed " << seed << ")";
  EXPECT_GT(sounds[kSoundSkillUsed], 0) << "no tap gave a skill (seed " << seed << ")";
  EXPECT_EQ(samples.Growth(), "") << "seed " << seed;
}

}  // namespace
}  // namespace olsmere_scene_test
