// One virtual hour of random input on the real scene with the game's own
// levels and "FKeys" set: the arrows (pressed and held), the device's A and
// B buttons (digging left and right), F3 (one more life, so that games go
// on), Escape and Return now and then, taps anywhere, on the give-up flag
// and on whatever dialog is open (the give-up's question, the name entry),
// through whatever the flow shows; now and then the next turn is given
// another of the shipped maps. Nothing may fail, and the element count and
// the heap, sampled every five virtual minutes, stay flat after the first
// levels: no hole, enemy, item or script is made anew and kept at every
// level start. The seed is printed (the game's own draws follow from the
// input: each level start seeds them from the virtual clock).
#include <gx.h>
#include <telbor/dialog.h>
#include <telbor/sprite.h>

#include <cstdio>

#include "random_input.h"
#include "scene_fixture.h"

namespace merrivane_scene_test {
namespace {

// The HUD's give-up flag: the sprite under the root that sends the
// give-up's command.
CEDrawSprite* GiveUpFlag() {
  for (CTreeNode* c = pScene ? pScene->GetRoot()->GetFirstChild() : nullptr; c; c = c->GetNext()) {
    CEDrawSprite* s = dynamic_cast<CEDrawSprite*>(c);
    if (s && s->GetID() == int(CMD_GAME_MENU)) return s;
  }
  return nullptr;
}

class MerrivaneRandomInputTest : public vttest::TRandomInputTest<MerrivaneSceneTest> {};

TEST_F(MerrivaneRandomInputTest, AnHourOfRandomInputLeavesNothingBehind) {
  SetFKeys(1);
  ASSERT_TRUE(Open());
  ASSERT_TRUE(RunToPlay());
  const UINT arrows[] = {VK_UP, VK_DOWN, VK_LEFT, VK_RIGHT};
  // The device's buttons A and B, F3, Escape, Return.
  const UINT keys[] = {VK_GX_A, VK_GX_B, CMerrivaneScene::kF3, VK_ESCAPE, VK_RETURN};

  DWORD msPlaying = 0, msPaused = 0;
  RunAnHour(
      [&](int what) {
        const POINT size = ScreenSize();
        if (what < 30) {
          vt::headless::KeyPress(arrows[Pick(0, 3)]);
        } else if (what < 50) {  // held over a few cells
          const UINT vk = arrows[Pick(0, 3)];
          Hold(vk, DWORD(Pick(100, 2500)));
        } else if (what < 65) {  // A or B
          vt::headless::KeyPress(keys[Pick(0, 1)]);
        } else if (what < 70) {  // F3
          vt::headless::KeyPress(keys[2]);
        } else if (what < 73) {  // Escape or Return
          vt::headless::KeyPress(keys[Pick(3, 4)]);
        } else if (what < 85) {  // anywhere
          vt::headless::Tap(Pick(0, int(size.x) - 1), Pick(0, int(size.y) - 1));
        } else if (what < 88) {  // the give-up
          if (CEDrawSprite* flag = GiveUpFlag()) TapIn(*static_cast<CDrawObj*>(flag)->GetBounds());
        } else if (!TapTheDialog(true)) {
          vt::headless::Tap(Pick(0, int(size.x) - 1), Pick(0, int(size.y) - 1));
        }
      },
      2000,
      [&](DWORD ran) {
        if (Scene() && Scene()->IsPlaying()) msPlaying += ran;
        if (pScene && pScene->IsPaused()) msPaused += ran;
        NowAndThenAnotherLevel(gWorld.mapCount);
      });
  std::printf("%u s in play, %u s paused\n", unsigned(msPlaying / 1000), unsigned(msPaused / 1000));
  PrintTheRun();
  ASSERT_GE(samples.Count(), 11u);
  EXPECT_GE(levels.size(), 2u) << "the run keeps to the first map (seed " << seed << ")";
  EXPECT_EQ(samples.Growth(), "") << "seed " << seed;
}

}  // namespace
}  // namespace merrivane_scene_test
