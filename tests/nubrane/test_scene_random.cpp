// One virtual hour of random input on the real scene with the game's own
// levels: taps, held and dragged strokes, Escape, Space, Return and F3 to
// F6, whatever the flow shows (play, tallies, menus, name entries). Nothing
// may fail, and the element count and the heap, sampled every five virtual
// minutes, stay flat after the first level. The seed is printed.
#include <chrono>
#include <cstdio>
#include <random>

#include "scene_tree.h"
#include "test_scene_fixture.h"

namespace nubrane_scene_test {
namespace {

class RandomInputTest : public SceneTest {};

TEST_F(RandomInputTest, AnHourOfRandomInputLeavesNothingBehind) {
  ASSERT_TRUE(Open());
  ASSERT_TRUE(RunToPlay());
  const unsigned seed = unsigned(std::chrono::steady_clock::now().time_since_epoch().count() & 0xFFFFFFu);
  std::printf("random input seed %u\n", seed);
  std::mt19937 rng(seed);
  auto pick = [&rng](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  const UINT keys[] = {VK_ESCAPE, VK_SPACE, VK_RETURN, VK_F3, VK_F4, VK_F5, VK_F6};

  int reopened = 0;
  const DWORD start = vt::headless::Now();
  vttest::CFlatSamples samples(start);
  while (vt::headless::Now() - start < 60u * 60u * 1000u) {
    if (!Scene()) {
      // The player ended the game from a menu and the scene was left: the
      // program would end; the test starts it again.
      reopened++;
      title->ExitTitle();
      Pump();
      delete title;
      title = nullptr;
      CGameSceneEx::ResetFirstPrompt();
      ASSERT_TRUE(Open()) << "seed " << seed;
      ASSERT_TRUE(RunToPlay()) << "seed " << seed;
    }
    const int what = pick(0, 99);
    const int x = pick(0, 239), y = pick(0, 319);
    if (what < 55) {
      vt::headless::Tap(x, y);
    } else if (what < 70) {  // held
      vt::headless::PointerDown(x, y);
      Run(DWORD(pick(100, 1500)));
      vt::headless::PointerUp(x, y);
    } else if (what < 80) {  // dragged
      vt::headless::PointerDown(x, y);
      for (int i = 0; i < 5; i++) {
        Run(60);
        vt::headless::PointerMove(pick(0, 239), pick(0, 319));
      }
      vt::headless::PointerUp(pick(0, 239), pick(0, 319));
    } else if (what < 84) {
      vt::headless::Text("Ab");
    } else {
      vt::headless::KeyPress(keys[pick(0, 6)]);
    }
    Run(DWORD(pick(50, 2000)), 20);
    vt::headless::ClearTrace();
    TakeSounds();
    // Keep a game going: lives back when the player runs out.
    if (CNubranePlayer* p = Current(); p && pick(0, 9) == 0) p->SetPropertyValue(p->PLAYERPROP_LIVES, 3);
    samples.Take(vt::headless::Now(), Scene() != nullptr);
  }
  std::printf("the scene was left %d times\n", reopened);
  ASSERT_GE(samples.Count(), 11u);
  EXPECT_EQ(samples.Growth(), "") << "seed " << seed;
}

}  // namespace
}  // namespace nubrane_scene_test
