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

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <random>
#include <set>

#include "scene_fixture.h"
#include "scene_tree.h"
#include "title_run.h"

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

class MerrivaneRandomInputTest : public MerrivaneSceneTest {};

TEST_F(MerrivaneRandomInputTest, AnHourOfRandomInputLeavesNothingBehind) {
  const unsigned seed = unsigned(std::chrono::steady_clock::now().time_since_epoch().count() & 0xFFFFFFu);
  std::printf("random input seed %u\n", seed);
  std::mt19937 rng(seed);
  auto pick = [&rng](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  auto tapIn = [&pick](const RECT& r) {
    if (r.right > r.left && r.bottom > r.top) vt::headless::Tap(pick(r.left, r.right - 1), pick(r.top, r.bottom - 1));
  };
  SetFKeys(1);
  ASSERT_TRUE(Open());
  ASSERT_TRUE(RunToPlay());
  const UINT arrows[] = {VK_UP, VK_DOWN, VK_LEFT, VK_RIGHT};
  // The device's buttons A and B, F3, Escape, Return.
  const UINT keys[] = {VK_GX_A, VK_GX_B, CMerrivaneScene::kF3, VK_ESCAPE, VK_RETURN};

  int reopened = 0, turns = 0;
  std::set<int> levels;
  std::map<UINT, int> sounds;
  DWORD msPlaying = 0, msPaused = 0;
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
    POINT size = {240, 320};
    if (pTitle) pTitle->GetSize(size);
    const int what = pick(0, 99);
    if (what < 30) {
      vt::headless::KeyPress(arrows[pick(0, 3)]);
    } else if (what < 50) {  // held over a few cells
      const UINT vk = arrows[pick(0, 3)];
      vt::headless::KeyDown(vk);
      Run(DWORD(pick(100, 2500)));
      vt::headless::KeyUp(vk);
    } else if (what < 65) {  // A or B
      vt::headless::KeyPress(keys[pick(0, 1)]);
    } else if (what < 70) {  // F3
      vt::headless::KeyPress(keys[2]);
    } else if (what < 73) {  // Escape or Return
      vt::headless::KeyPress(keys[pick(3, 4)]);
    } else if (what < 85) {  // anywhere
      vt::headless::Tap(pick(0, int(size.x) - 1), pick(0, int(size.y) - 1));
    } else if (what < 88) {  // the give-up
      if (CEDrawSprite* flag = GiveUpFlag()) tapIn(*static_cast<CDrawObj*>(flag)->GetBounds());
    } else if (CEDialog* d = vttest::FirstInTree<CEDialog>(pScene ? pScene->GetRoot() : nullptr)) {
      if (pick(0, 3) == 0) vt::headless::Text("Ab");
      tapIn(*static_cast<CDrawObj*>(d)->GetBounds());
    } else {
      vt::headless::Tap(pick(0, int(size.x) - 1), pick(0, int(size.y) - 1));
    }
    const DWORD before = vt::headless::Now();
    Run(DWORD(pick(50, 2000)), 20);
    if (Scene() && Scene()->IsPlaying()) msPlaying += vt::headless::Now() - before;
    if (pScene && pScene->IsPaused()) msPaused += vt::headless::Now() - before;
    vt::headless::ClearTrace();
    for (UINT id : TakeSounds()) sounds[id]++;
    const bool now = Scene() && Scene()->IsPlaying();
    if (now && !playing) {
      turns++;
      levels.insert(Level());
    }
    playing = now;
    // Random keys rarely win a map: now and then the next turn plays another
    // of the shipped maps (the one the player's level names).
    if (CMerrivanePlayer* p = Current(); p && gWorld.mapCount > 0 && pick(0, 7) == 0)
      p->SetPropertyValue(p->PLAYERPROP_LEVEL, pick(1, gWorld.mapCount));
    samples.Take(vt::headless::Now(), Scene() != nullptr);
  }
  std::printf("%d turns started on %zu levels, the scene was left %d times; %u s in play, %u s paused\n", turns,
              levels.size(), reopened, unsigned(msPlaying / 1000), unsigned(msPaused / 1000));
  std::printf("sounds:");
  for (const auto& [id, n] : sounds) std::printf(" %08X x %d", id, n);
  std::printf("\n");
  samples.Print();
  ASSERT_GE(samples.Count(), 11u);
  EXPECT_GE(levels.size(), 2u) << "the run keeps to the first map (seed " << seed << ")";
  EXPECT_EQ(samples.Growth(), "") << "seed " << seed;
}

}  // namespace
}  // namespace merrivane_scene_test
