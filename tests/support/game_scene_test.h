// What a game's tests on its real scene share: the game's title on the
// headless backend and the virtual clock, in a sandbox, with the scene the
// test makes (the game's own with what the test records: each sound it is
// asked to play in `sounds`), and what every such test does with it: the
// title's helper keys set, the players, the clock run, keys and taps, the
// score and lives, a question opened and answered, the sounds and the trace's
// messages taken. A game's fixture derives from it, adds its own level pack
// and pieces (and the wait for its play where play starts later than the
// scene's), and names its title in Open.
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

// A game's scene TBase with one addition: every sound it is asked to play
// is recorded.
template <class TBase>
class TRecordingScene : public TBase {
 public:
  void PlayAudio(UINT id, BOOL loop, int x, int volume, BOOL wait, BOOL giveRef, CAudioNotify* notify) override {
    sounds.push_back(id);
    TBase::PlayAudio(id, loop, x, volume, wait, giveRef, notify);
  }
  std::vector<UINT> sounds;
};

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
  // The title named caption (a screen of width x height), its scene made
  // by create, its files found in the sandbox and then in the programs'
  // folder bin.
  bool OpenTitle(const char16_t* caption, CScene* (*create)(LPARAM), const std::string& bin, int width = 800,
                 int height = 600) {
    titleDef = TestTitleDef(caption, create, width, height, HandheldPath(sandbox.dir) + u";" + HandheldPath(bin));
    return OpenGameTitle(titleDef, &title) && Scene() != nullptr;
  }
  TScene* Scene() const { return pScene ? dynamic_cast<TScene*>(static_cast<CScene*>(pScene)) : nullptr; }
  TPlayer* Player(int i) const { return Scene() ? static_cast<TPlayer*>(Scene()->GetPlayer(i)) : nullptr; }
  // The scene's current player; a game that keeps its own pointer to the
  // player in play answers that one.
  virtual TPlayer* Current() const { return Scene() ? static_cast<TPlayer*>(Scene()->GetCurrentPlayer()) : nullptr; }

  // ---- time and input ----
  // A step of 0 is the fixture's clockStep.
  int Pump() { return PumpMessages(); }
  void Run(DWORD ms, DWORD step = 0) { RunClock(ms, step ? step : clockStep); }
  bool RunUntil(const std::function<bool()>& done, DWORD maxMs = 60000, DWORD step = 0) {
    return RunClockUntil(done, maxMs, step ? step : clockStep);
  }
  // Until the players play (the intro or the turn intro over); a game whose
  // play starts later than its scene's says when.
  virtual bool RunToPlay(DWORD maxMs = 60000) {
    return RunUntil([this] { return Scene() && Scene()->IsPlaying(); }, maxMs);
  }
  // Until play has stopped.
  bool RunToStop(DWORD maxMs = 10000) {
    return RunUntil([this] { return Scene() && !Scene()->IsPlaying(); }, maxMs);
  }
  // A key pressed and released, then keyMs of the clock in steps of keyStep.
  void Key(UINT vk) {
    vt::headless::KeyPress(vk);
    Run(keyMs, keyStep);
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
  // A new game (GC_NEW_GAME; of players players, unless 0), until its
  // players play.
  bool NewGame(UINT players = 0) {
    if (players) Scene()->SetPlayerCount(players);
    Scene()->OnCommand(GC_NEW_GAME, 0);
    Pump();
    return RunToPlay();
  }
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

  // The clock's steps (a game whose play was tested at coarser steps sets
  // its own in its constructor).
  DWORD clockStep = 5;
  DWORD keyMs = 10;
  DWORD keyStep = 1;

  Sandbox sandbox;
  CTitle::TITLEDEF titleDef = {};
  CGameTitle* title = nullptr;
};

}  // namespace vttest
