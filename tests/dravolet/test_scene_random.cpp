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
#include <cstdio>
#include <cstdlib>
#include <random>

#include "scene_fixture.h"
#include "scene_tree.h"
#include "title_run.h"

namespace dravolet_scene_test {
namespace {

class DravoletRandomInputTest : public DravoletSceneTest {};

TEST_F(DravoletRandomInputTest, AnHourOfRandomInputLeavesNothingBehind) {
  const unsigned seed = unsigned(std::chrono::steady_clock::now().time_since_epoch().count() & 0xFFFFFFu);
  std::printf("random input seed %u\n", seed);
  std::srand(seed);
  std::mt19937 rng(seed);
  auto pick = [&rng](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  auto tapIn = [&pick](const RECT& r) {
    if (r.right > r.left && r.bottom > r.top) vt::headless::Tap(pick(r.left, r.right - 1), pick(r.top, r.bottom - 1));
  };
  ASSERT_TRUE(Open());
  ASSERT_TRUE(RunToPlay());
  const UINT arrows[] = {VK_UP, VK_DOWN, VK_LEFT, VK_RIGHT};
  const UINT keys[] = {VK_ESCAPE, VK_RETURN, VK_F3};

  int reopened = 0, levels = 0;
  const DWORD start = vt::headless::Now();
  vttest::CFlatSamples samples(start);
  bool playing = true;
  while (vt::headless::Now() - start < 60u * 60u * 1000u) {
    if (!Scene()) {
      // The player left from a menu and the scene was closed: the program
      // would end; the test starts it again.
      reopened++;
      vttest::CloseGameTitle(&title);
      CGameSceneEx::ResetFirstPrompt();
      ASSERT_TRUE(Open()) << "seed " << seed;
      ASSERT_TRUE(RunToPlay()) << "seed " << seed;
    }
    const int what = pick(0, 99);
    if (what < 35) {
      vt::headless::KeyPress(arrows[pick(0, 3)]);
    } else if (what < 45) {  // held over a few steps
      const UINT vk = arrows[pick(0, 3)];
      vt::headless::KeyDown(vk);
      Run(DWORD(pick(100, 1500)));
      vt::headless::KeyUp(vk);
    } else if (what < 55) {
      vt::headless::KeyPress(keys[pick(0, 2)]);
    } else if (what < 75) {  // the field
      const RECT field = Controller() ? Controller()->GetViewBox() : RECT{0, 0, 240, 320};
      tapIn(field);
    } else if (what < 82) {  // the flag
      if (CEDrawSprite* flag = Controller() ? Controller()->GetGiveUpButton() : nullptr)
        tapIn(*static_cast<CDrawObj*>(flag)->GetBounds());
    } else if (CEDialog* d = vttest::FirstInTree<CEDialog>(pScene ? pScene->GetRoot() : nullptr)) {
      tapIn(*static_cast<CDrawObj*>(d)->GetBounds());
    } else {
      vt::headless::Tap(pick(0, 239), pick(0, 319));
    }
    Run(DWORD(pick(50, 2000)), 20);
    vt::headless::ClearTrace();
    TakeSounds();
    // Keep a game going now and then: lives back when few are left.
    if (CDravoletPlayer* p = Current(); p && pick(0, 9) == 0 && Lives() < 2) p->SetPropertyValue(p->PLAYERPROP_LIVES, 3);
    const bool now = Scene() && Scene()->IsPlaying();
    if (now && !playing) levels++;
    playing = now;
    samples.Take(vt::headless::Now(), Scene() != nullptr);
  }
  std::printf("%d turns started, the scene was left %d times\n", levels, reopened);
  samples.Print();
  ASSERT_GE(samples.Count(), 11u);
  EXPECT_EQ(samples.Growth(), "") << "seed " << seed;
}

}  // namespace
}  // namespace dravolet_scene_test
