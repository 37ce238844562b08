// What the games' hour of random input on the real scene shares: the seed
// (printed: it names the run), the draws, taps somewhere in a box, the title
// opened again when the input left the scene from a menu (the program would
// end there), a tap on the open dialog, and after every stretch of the clock
// the sounds heard, the turns and the levels they started on, now and then
// another level for the next turn, and the element count and the heap
// sampled flat (scene_tree.h). The input drawn and the checks stay the
// game's. A game's test derives from TRandomInputTest over its scene
// fixture.
#pragma once

#include <gtest/gtest.h>
#include <gamekit/game_scene_ex.h>
#include <gamekit/player.h>
#include <telbor/dialog.h>
#include <telbor/title.h>
#include <vt/headless.h>
#include <windows.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <map>
#include <random>
#include <set>

#include "scene_tree.h"
#include "title_run.h"

namespace vttest {

template <class TFixture>
class TRandomInputTest : public TFixture {
 protected:
  TRandomInputTest()
      : seed(unsigned(std::chrono::steady_clock::now().time_since_epoch().count() & 0xFFFFFFu)), rng(seed) {
    std::printf("random input seed %u\n", seed);
  }

  int Pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); }
  // The screen's size (240 x 320 without a title).
  static POINT ScreenSize() {
    POINT size = {240, 320};
    if (pTitle) pTitle->GetSize(size);
    return size;
  }
  // A tap somewhere in r, moved by offset (a view box: by half the screen).
  void TapIn(const RECT& r, POINT offset = {0, 0}) {
    if (r.right <= r.left || r.bottom <= r.top) return;
    vt::headless::Tap(Pick(int(r.left), int(r.right) - 1) + int(offset.x), Pick(int(r.top), int(r.bottom) - 1) + int(offset.y));
  }
  // The key held for ms of the clock (in steps of step; 0: the fixture's).
  void Hold(UINT vk, DWORD ms, DWORD step = 0) {
    vt::headless::KeyDown(vk);
    this->Run(ms, step);
    vt::headless::KeyUp(vk);
  }
  // A tap in the open dialog (with "Ab" typed first one time in four when
  // typing); false when none is open.
  bool TapTheDialog(bool typing, POINT offset = {0, 0}) {
    CEDialog* d = FirstInTree<CEDialog>(pScene ? pScene->GetRoot() : nullptr);
    if (!d) return false;
    if (typing && Pick(0, 3) == 0) vt::headless::Text("Ab");
    TapIn(*static_cast<CDrawObj*>(d)->GetBounds(), offset);
    return true;
  }
  // The current player's next turn, one time in eight, on another of the
  // levels 1 to count (random input rarely wins a level).
  void NowAndThenAnotherLevel(int count) {
    if (CGamePlayer* p = this->Current(); p && count > 0 && Pick(0, 7) == 0)
      p->SetPropertyValue(p->PLAYERPROP_LEVEL, Pick(1, count));
  }

  // One virtual hour from now, round by round: the title opened again when
  // the scene was left, input(what) for a what drawn from 0 to 99, then 50
  // to maxRunMs of the clock, the trace dropped, the sounds counted, a turn
  // counted (with its level) when play started, after(the ms run) when
  // given, and a sample when one is due.
  void RunAnHour(const std::function<void(int what)>& input, DWORD maxRunMs,
                 const std::function<void(DWORD ranMs)>& after = nullptr) {
    const DWORD start = vt::headless::Now();
    samples = CFlatSamples(start);
    bool playing = true;
    while (vt::headless::Now() - start < 60u * 60u * 1000u) {
      if (!this->Scene()) {
        reopened++;
        CloseGameTitle(&this->title);
        CGameSceneEx::ResetFirstPrompt();
        ASSERT_TRUE(this->Open()) << "seed " << seed;
        ASSERT_TRUE(this->RunToPlay()) << "seed " << seed;
      }
      input(Pick(0, 99));
      const DWORD before = vt::headless::Now();
      this->Run(DWORD(Pick(50, int(maxRunMs))), 20);
      vt::headless::ClearTrace();
      for (UINT id : this->TakeSounds()) sounds[id]++;
      const bool now = this->Scene() && this->Scene()->IsPlaying();
      if (now && !playing) {
        turns++;
        if (this->Current()) levels.insert(this->Current()->GetPropertyValue(this->Current()->PLAYERPROP_LEVEL));
      }
      playing = now;
      if (after) after(vt::headless::Now() - before);
      samples.Take(vt::headless::Now(), this->Scene() != nullptr);
    }
  }

  // The run's turns, levels and leaves, the sounds heard and the samples.
  void PrintTheRun() const {
    std::printf("%d turns started on %zu levels, the scene was left %d times\n", turns, levels.size(), reopened);
    std::printf("sounds:");
    for (const auto& [id, n] : sounds) std::printf(" %08X x %d", id, n);
    std::printf("\n");
    samples.Print();
  }

  const unsigned seed;
  std::mt19937 rng;
  int reopened = 0, turns = 0;
  std::set<int> levels;
  std::map<UINT, int> sounds;
  CFlatSamples samples{0};
};

}  // namespace vttest
