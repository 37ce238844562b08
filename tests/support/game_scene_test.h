// What a game's tests on its real scene share: the game's title on the
// headless backend and the virtual clock, in a sandbox, with the scene the
// test makes (the game's own with what the test records: each sound it is
// asked to play in `sounds`), and what every such test does with it: the
// title's helper keys set, the players, the clock run, keys and taps, the
// score and lives, a question opened and answered, the sounds and the trace's
// messages taken. A game's fixture derives from it, adds its own level pack,
// pieces and the wait for its play, and names its title in Open.
#pragma once

#include <gtest/gtest.h>

#include <gamekit/confirm_dialog.h>
#include <gamekit/game_def.h>
#include <gamekit/game_title.h>
#include <telbor/data_store.h>
#include <telbor/scene.h>
#include <telbor/title.h>
#include <vt/headless.h>
#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "handheld_path.h"
#include "scene_tree.h"
#include "test_sandbox.h"
#include "title_run.h"

namespace vttest {

template <class TScene, class TPlayer>
class TGameSceneTest : public ::testing::Test {
 protected:
  void TearDown() override {
    CloseGameTitle(&title);
    sandbox.Close();
  }

  // ---- before the title opens ----
  // "FKeys" of the title's system store; absent when value is negative.
  void SetFKeys(int value) {
    CDataStore* store = new CDataStore(u"Software\\Quenlow\\Vantorel", CDataStore::KEY_MACHINE);
    if (value < 0)
      store->DeleteData(u"FKeys");
    else
      store->SetDataInt(u"FKeys", value);
    store->Release();
  }

  // ---- the title ----
  // The title named caption, its scene made by create, its files found in
  // the sandbox and then in the programs' folder bin.
  bool OpenTitle(const char16_t* caption, CScene* (*create)(LPARAM), const std::string& bin) {
    titleDef = TestTitleDef(caption, create, 800, 600, HandheldPath(sandbox.dir) + u";" + HandheldPath(bin));
    return OpenGameTitle(titleDef, &title) && Scene() != nullptr;
  }
  TScene* Scene() const { return pScene ? dynamic_cast<TScene*>(static_cast<CScene*>(pScene)) : nullptr; }
  TPlayer* Player(int i) const { return Scene() ? static_cast<TPlayer*>(Scene()->GetPlayer(i)) : nullptr; }
  TPlayer* Current() const { return Scene() ? static_cast<TPlayer*>(Scene()->GetCurrentPlayer()) : nullptr; }

  // ---- time and input ----
  int Pump() { return PumpMessages(); }
  void Run(DWORD ms, DWORD step = 5) { RunClock(ms, step); }
  bool RunUntil(const std::function<bool()>& done, DWORD maxMs = 60000, DWORD step = 5) {
    return RunClockUntil(done, maxMs, step);
  }
  // Until play has stopped.
  bool RunToStop(DWORD maxMs = 10000) {
    return RunUntil([this] { return Scene() && !Scene()->IsPlaying(); }, maxMs);
  }
  void Key(UINT vk) {
    vt::headless::KeyPress(vk);
    Run(10, 1);
  }
  // The screen point of the view point (x, y) (the screen's centre is the
  // origin).
  static POINT ScreenOf(int x, int y) {
    POINT size = {0, 0};
    if (pTitle) pTitle->GetSize(size);
    return POINT{int(size.x) / 2 + x, int(size.y) / 2 + y};
  }
  // A tap on the view point (x, y).
  void Tap(int x, int y) {
    const POINT p = ScreenOf(x, y);
    vt::headless::Tap(int(p.x), int(p.y));
    Run(10, 1);
  }

  // ---- the current player and the flow ----
  int Score() const { return Current() ? Current()->GetPropertyValue(Current()->PLAYERPROP_SCORE) : -1; }
  int Lives() const { return Current() ? Current()->GetPropertyValue(Current()->PLAYERPROP_LIVES) : -1; }
  // The open question; null when none is open.
  CConfirmDialog* OpenDialog() const { return FirstInTree<CConfirmDialog>(pScene ? pScene->GetRoot() : nullptr); }
  // The question the scene's command opens (the game's give-up, say), open;
  // null when none opened.
  CConfirmDialog* AskWith(UINT command) {
    Scene()->OnCommand(command, 0);
    Run(50);
    return OpenDialog();
  }
  void Confirm(CConfirmDialog* dialog) {
    ASSERT_NE(dialog, nullptr);
    dialog->OnCommand(CConfirmDialog::ID_YES, 0);
    Run(CConfirmDialog::kAnswerMs + 100);
  }
  std::vector<UINT> TakeSounds() {
    std::vector<UINT> out;
    if (Scene()) out.swap(Scene()->sounds);
    return out;
  }
  std::vector<std::string> TakeMessages() { return TakeTraceMessages(); }

  Sandbox sandbox;
  CTitle::TITLEDEF titleDef = {};
  CGameTitle* title = nullptr;
};

}  // namespace vttest
