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

#include <chrono>
#include <cstdio>
#include <map>
#include <random>
#include <set>

#include "scene_fixture.h"
#include "scene_tree.h"
#include "title_run.h"

namespace gantrell_test {
namespace {

class GantrellRandomInputTest : public GantrellSceneTest {};

TEST_F(GantrellRandomInputTest, AnHourOfRandomInputLeavesNothingBehind) {
  const unsigned seed = unsigned(std::chrono::steady_clock::now().time_since_epoch().count() & 0xFFFFFFu);
  std::printf("random input seed %u\n", seed);
  std::mt19937 rng(seed);
  auto pick = [&rng](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  ASSERT_TRUE(Open());
  ASSERT_TRUE(RunToPlay());

  const UINT keys[] = {VK_LEFT, VK_RIGHT, VK_UP, VK_DOWN, VK_GX_A, VK_GX_B, VK_GX_START, VK_ESCAPE, VK_SPACE};
  int reopened = 0, turns = 0;
  std::set<int> levels;
  std::map<UINT, int> sounds;
  std::vector<UINT> elements;
  std::vector<size_t> heap;
  const DWORD start = vt::headless::Now();
  DWORD nextSample = start + 5 * 60 * 1000;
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
    const int w = int(size.x), h = int(size.y);
    const int paddleY = gGantrell.field.paddleLine + h / 2;
    const int what = pick(0, 99);
    if (what < 30) {  // anywhere
      vt::headless::Tap(pick(0, w - 1), pick(0, h - 1));
    } else if (what < 50) {  // a drag along the paddle line, ending in a serve
      vt::headless::PointerDown(pick(0, w - 1), paddleY);
      Run(20, 5);
      for (int k = pick(1, 8); k > 0; k--) {
        vt::headless::PointerMove(pick(0, w - 1), paddleY + pick(-40, 10));
        Run(DWORD(pick(10, 300)), 5);
      }
      vt::headless::PointerUp(pick(0, w - 1), paddleY);
    } else if (what < 65) {  // a direction key held for a stretch
      const UINT key = keys[pick(0, 3)];
      vt::headless::KeyDown(key);
      Run(DWORD(pick(50, 1500)), 10);
      vt::headless::KeyUp(key);
    } else if (what < 80) {  // A, B, Start, Escape or Space
      vt::headless::KeyPress(keys[pick(4, 8)]);
    } else if (CEDialog* d = vttest::FirstInTree<CEDialog>(pScene ? pScene->GetRoot() : nullptr)) {
      if (pick(0, 3) == 0) vt::headless::Text("Ab");
      const RECT r = *static_cast<CDrawObj*>(d)->GetBounds();
      if (r.right > r.left && r.bottom > r.top)
        vt::headless::Tap(pick(int(r.left), int(r.right) - 1) + w / 2, pick(int(r.top), int(r.bottom) - 1) + h / 2);
    } else {
      vt::headless::Tap(pick(0, w - 1), paddleY);
    }
    Run(DWORD(pick(50, 3000)), 20);
    vt::headless::ClearTrace();
    for (UINT id : TakeSounds()) sounds[id]++;
    const bool now = Scene() && Scene()->IsPlaying();
    if (now && !playing) {
      turns++;
      if (Current()) levels.insert(Current()->GetPropertyValue(Current()->PLAYERPROP_LEVEL));
    }
    playing = now;
    // Random input rarely clears a board: now and then the next turn plays
    // another of the shipped levels.
    if (CGantrellPlayer* p = Current(); p && gGantrell.levelCount > 0 && pick(0, 7) == 0)
      p->SetPropertyValue(p->PLAYERPROP_LEVEL, pick(1, gGantrell.levelCount));
    // A sample counts the open scene's tree: when the input just left the
    // scene, it waits until the scene is open again.
    if (Scene() && int(vt::headless::Now() - nextSample) >= 0) {
      elements.push_back(vttest::SceneElementCount());
      heap.push_back(vttest::HeapInUse());
      nextSample += 5 * 60 * 1000;
    }
  }
  std::printf("%d turns started on %zu levels, the scene was left %d times\n", turns, levels.size(), reopened);
  std::printf("sounds:");
  for (const auto& [id, n] : sounds) std::printf(" %08X x %d", id, n);
  std::printf("\n");
  for (size_t i = 0; i < elements.size(); i++)
    std::printf("sample %2zu: %u elements, %zu heap bytes\n", i, elements[i], heap[i]);
  ASSERT_GE(elements.size(), 11u);
  EXPECT_GE(turns, 10) << "seed " << seed;
  EXPECT_GE(levels.size(), 2u) << "the run keeps to the first level (seed " << seed << ")";
  // Open dialogs and tallies come and go: a sample may hold one of them.
  for (size_t i = 1; i < elements.size(); i++) {
    EXPECT_LT(elements[i], elements[0] + 200) << "sample " << i << " (seed " << seed << ")";
    EXPECT_LT(heap[i], heap[1] + 2 * 1024 * 1024) << "sample " << i << " (seed " << seed << ")";
  }
}

}  // namespace
}  // namespace gantrell_test
