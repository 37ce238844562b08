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

#include <chrono>
#include <cstdio>
#include <map>
#include <random>
#include <set>

#include "scene_fixture.h"
#include "scene_tree.h"
#include "title_run.h"
#include "worker.h"

namespace olsmere_scene_test {
namespace {

class OlsmereRandomInputTest : public OlsmereSceneTest {};

TEST_F(OlsmereRandomInputTest, AnHourOfRandomInputLeavesNothingBehind) {
  const unsigned seed = unsigned(std::chrono::steady_clock::now().time_since_epoch().count() & 0xFFFFFFu);
  std::printf("random input seed %u\n", seed);
  std::mt19937 rng(seed);
  auto pick = [&rng](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  // A view point as the screen shows it.
  auto screen = [](POINT p) {
    POINT size = {240, 320};
    if (pTitle) pTitle->GetSize(size);
    return POINT{p.x + size.x / 2, p.y + size.y / 2};
  };
  // A tap somewhere in an element's bounds (view points).
  auto tapIn = [&pick, &screen](const RECT& r) {
    if (r.right <= r.left || r.bottom <= r.top) return;
    const POINT at = screen(POINT{pick(r.left, r.right - 1), pick(r.top, r.bottom - 1)});
    vt::headless::Tap(int(at.x), int(at.y));
  };
  SetFKeys(1);
  ASSERT_TRUE(Open());
  ASSERT_TRUE(RunToPlay());

  int reopened = 0, turns = 0, picks = 0;
  std::set<int> levels;
  std::map<UINT, int> sounds;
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
    COlsmereController* c = Controller();
    const int what = pick(0, 99);
    if (what < 25 && c) {  // a tool-bar button
      if (CEButton* b = c->GetButton(pick(0, COlsmereController::kButtons - 1)))
        tapIn(*static_cast<CDrawObj*>(b)->GetBounds());
    } else if (what < 45) {  // a walking worker
      std::vector<CWorker*> walking;
      for (CWorker* w : gOlsmere.workers)
        if (w && w->IsActive()) walking.push_back(w);
      if (!walking.empty()) {
        tapIn(*walking[size_t(pick(0, int(walking.size()) - 1))]->GetBounds());
        picks++;
      }
    } else if (what < 60) {  // a drag of the view
      const POINT from = {pick(0, int(size.x) - 1), pick(30, int(size.y) - 40)};
      vt::headless::PointerDown(int(from.x), int(from.y));
      Run(20, 5);
      for (int k = pick(1, 6); k > 0; k--) {
        vt::headless::PointerMove(pick(0, int(size.x) - 1), pick(30, int(size.y) - 40));
        Run(DWORD(pick(10, 200)), 5);
      }
      vt::headless::PointerUp(pick(0, int(size.x) - 1), pick(0, int(size.y) - 1));
    } else if (what < 65) {  // F3
      vt::headless::KeyPress(COlsmereScene::kF3);
    } else if (what < 68) {  // Escape or Return
      vt::headless::KeyPress(pick(0, 1) ? VK_ESCAPE : VK_RETURN);
    } else if (what < 82) {  // anywhere
      vt::headless::Tap(pick(0, int(size.x) - 1), pick(0, int(size.y) - 1));
    } else if (what < 85 && c && c->GetGiveUpButton()) {  // the give-up
      const POINT at = screen(*c->GetGiveUpButton()->GetPosition());
      vt::headless::Tap(int(at.x), int(at.y));
    } else if (CEDialog* d = vttest::FirstInTree<CEDialog>(pScene ? pScene->GetRoot() : nullptr)) {
      if (pick(0, 3) == 0) vt::headless::Text("Ab");
      tapIn(*static_cast<CDrawObj*>(d)->GetBounds());
    } else {
      vt::headless::Tap(pick(0, int(size.x) - 1), pick(0, int(size.y) - 1));
    }
    Run(DWORD(pick(50, 3000)), 20);
    vt::headless::ClearTrace();
    for (UINT id : TakeSounds()) sounds[id]++;
    const bool now = Scene() && Scene()->IsPlaying();
    if (now && !playing) {
      turns++;
      levels.insert(LevelNumber());
    }
    playing = now;
    // Random taps rarely win a level: now and then the next turn plays
    // another of the shipped levels (the one the player's level names).
    if (COlsmerePlayer* p = Current(); p && gOlsmere.levelCount > 0 && pick(0, 7) == 0)
      p->SetPropertyValue(p->PLAYERPROP_LEVEL, pick(1, gOlsmere.levelCount));
    samples.Take(vt::headless::Now(), Scene() != nullptr);
  }
  std::printf("%d turns started on %zu levels, %d taps on workers, the scene was left %d times\n", turns,
              levels.size(), picks, reopened);
  std::printf("sounds:");
  for (const auto& [id, n] : sounds) std::printf(" %08X x %d", id, n);
  std::printf("\n");
  samples.Print();
  ASSERT_GE(samples.Count(), 11u);
  EXPECT_GE(levels.size(), 2u) << "the run keeps to the first level (seed " << seed << ")";
  EXPECT_GT(picks, 0) << "no worker was tapped (seed " << seed << ")";
  EXPECT_GT(sounds[kSoundSkillUsed], 0) << "no tap gave a skill (seed " << seed << ")";
  EXPECT_EQ(samples.Growth(), "") << "seed " << seed;
}

}  // namespace
}  // namespace olsmere_scene_test
