// A game scene for the bar, the banner and the builders: a CGameScene that
// makes two standard players and runs no flow of its own, in a game title,
// with key 10 bound to the shared Zumbrell.kvd, on the headless backend.
#pragma once

#include <gtest/gtest.h>

#include <gamekit/game_def.h>
#include <gamekit/game_scene.h>
#include <gamekit/game_scene_ex.h>
#include <gamekit/game_title.h>
#include <gamekit/player.h>

#include <telbor/scene.h>
#include <telbor/title.h>

#include <quarrin/quarrin.h>

#include <vt/ext.h>
#include <vt/headless.h>
#include <windows.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>
#include "test_sandbox.h"

namespace builders_h {

// Opens a game title on the headless backend with one of two scenes, so that tests can drive live
// scenes, players and messages. The fixture's constructor flag picks the scene; SetUp copies it to
// gStandardScene before InitTitle, because the title makes its scene through the plain function
// CreateBarScene. Tests then move messages and time along with Pump, Service and Run. TearDown
// ends the title, drains the queue and deletes the title before it closes the sandbox.
inline const PLAYERDEF kBarPlayerDef = {0, 3, 9, 0};

inline GAMEDEF MakeDef() {
  // Fields not set below stay zero or null.
  GAMEDEF d = {};
  d.maxPlayers = 2;
  d.background = kNoResource;
  d.pauseImage = kNoResource;
  d.soundGroup = kNoResource;
  d.musicGroup = kNoResource;
  d.preload = kNoResource;
  return d;
}
inline const GAMEDEF kBarDef = MakeDef();

class BarScene : public CGameScene {
 public:
  BarScene() : CGameScene(u"Nubrane", &kBarDef) {}
  BOOL OnSetupResKeys() override {
    WCHAR path[MAX_PATH];
    // If the path can't be converted, key 10 is left unbound and the setup reports failure.
    if (!VtHandheldPath((std::string(VT_BIN_DIR) + "/Zumbrell.kvd").c_str(), path, MAX_PATH)) return FALSE;
    return SetResKey(10, path, NULL);
  }
  // No intro, no prompt: the tests drive what they need.
  BOOL OnInitScene() override { return TRUE; }
  CPlayer* CreatePlayer(int index) override { return new CStandardPlayer(index, this, &kBarPlayerDef); }
  // The flow commands that reach the scene, in order.
  UINT OnCommand(UINT id, LPARAM lParam) override {
    // Recording comes first, so the two commands answered below without the base class are in the
    // list as well.
    if (id >= GC_FLOW_INTRO_DONE && id <= GC_TALLY_BACKGROUND) commands.push_back(id);
    if (id == GC_PAUSE_MENU || id == GC_BAR_BUTTON3) return TRUE;  // no menu in these tests
    return CGameScene::OnCommand(id, lParam);
  }
  std::vector<UINT> commands;
};

// The same on the standard scene (level, high scores, tallies), for what
// needs CGameSceneEx.
inline const int kHighScoreCount = 5;
inline GAMEDEF MakeStandardDef() {
  GAMEDEF d = MakeDef();
  d.bestPanelDigits = d.player1PanelDigits = d.player2PanelDigits = kNoResource;
  d.tallyLevelDigits = d.tallyLevelLabel = d.tallyPlayer1Label = d.tallyPlayer2Label = kNoResource;
  d.tallyBonusDigits = d.tallyBonusLabel = d.tallyBonusImage = kNoResource;
  d.backgroundTile = kNoResource;
  // The definition holds a pointer, so the count has to be an object that outlives it, not a
  // local.
  d.highScoreCount = &kHighScoreCount;
  // CodeScene overrides no CreatePlayer; its players come from this function and the player
  // definition below.
  d.createPlayer = CreatePlayerOf<CStandardPlayer>;
  d.playerDef = &kBarPlayerDef;
  return d;
}
inline const GAMEDEF kStandardDef = MakeStandardDef();

class CodeScene : public CStandardScene {
 public:
  CodeScene() : CStandardScene(u"Nubrane", &kStandardDef) {}
  BOOL OnSetupResKeys() override {
    WCHAR path[MAX_PATH];
    if (!VtHandheldPath((std::string(VT_BIN_DIR) + "/Zumbrell.kvd").c_str(), path, MAX_PATH)) return FALSE;
    return SetResKey(10, path, NULL);
  }
  BOOL OnInitScene() override { return TRUE; }
};

// Which scene the next title opens.
inline bool gStandardScene = false;
inline CScene* CreateBarScene(LPARAM) {
  if (gStandardScene) return new CodeScene;
  return new BarScene;
}

inline CTitle::TITLEDEF MakeTitleDef() {
  CTitle::TITLEDEF d = {};
  d.cbSize = CTitle::TITLEDEF_SIZE;
  const char16_t name[] = u"BarTest";
  // The loop stops before the terminator; the zeroed structure already supplies it.
  for (size_t i = 0; name[i]; ++i) d.szTitle[i] = name[i];
  d.pfnCreateScene = CreateBarScene;
  return d;
}

class BarTest : public ::testing::Test {
 protected:
  explicit BarTest(bool standard = false) : standard(standard) {}
  void SetUp() override {
    gStandardScene = standard;
    ASSERT_TRUE(sandbox.Open("vt-bar"));
    dir = sandbox.dir;
    def = MakeTitleDef();
    title = new CGameTitle(def);
    ASSERT_TRUE(title->InitTitle(NULL, FALSE));
    Pump();
    scene = dynamic_cast<CGameScene*>(pScene);
    ASSERT_NE(scene, nullptr);
    ASSERT_EQ(CGameScene::GetGameScene(), scene);
  }
  // The test framework also calls this after a failed SetUp, when title may still be null. A test
  // may have called ExitTitle itself, so the call here can be the second.
  void TearDown() override {
    if (title) {
      title->ExitTitle();
      Pump();
      delete title;
      title = nullptr;
    }
    sandbox.Close();
  }

  int Pump() {
    int n = 0;
    MSG msg;
    // The guard ends the loop after 10000 messages, should a handler keep posting new ones.
    for (int guard = 0; guard < 10000 && PeekMessageW(&msg, NULL, 0, 0, PM_REMOVE); guard++) {
      if (msg.message == WM_QUIT) break;
      n++;
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
    return n;
  }
  UINT Service() {
    Pump();
    return pScene ? pScene->Service() : 0;
  }
  // The last step is shortened to land exactly on ms: Run(25) advances 10, 10 and 5. A step of 0
  // would never finish.
  void Run(DWORD ms, DWORD step = 10) {
    for (DWORD t = 0; t < ms; t += step) {
      vt::headless::Advance(step < ms - t ? step : ms - t);
      Service();
    }
  }
  // Null when the index has no player or the player is not a CGamePlayer.
  CGamePlayer* Player(int i) const { return dynamic_cast<CGamePlayer*>(scene->GetPlayer(i)); }
  static int Width() {
    RECT rc = {};
    GetClientRect(pScene->GetWindow(), &rc);
    return rc.right - rc.left;
  }

  bool standard;
  vttest::Sandbox sandbox;
  std::string dir;
  CTitle::TITLEDEF def = {};
  CGameTitle* title = nullptr;
  CGameScene* scene = nullptr;
};

}  // namespace builders_h
