// The real Merrivane scene under a game title, on the headless backend and
// the virtual clock, in a sandbox: a level pack the test writes into the
// sandbox (maps and spot lists made by the level writer) and names in the
// registry ("LevelPack" under the scene's key "Tobrith"), as a player would,
// beside the game's own files (found on the title's search path in
// VT_BIN_DIR). The whole flow runs: intro, the first game at once, the turn
// intro, play.
//
// The scene is the game's own with one addition: every sound it is asked to
// play is recorded.
#pragma once

#include <gtest/gtest.h>

#include <gamekit/confirm_dialog.h>
#include <gamekit/game_scene_ex.h>
#include <gamekit/game_title.h>
#include <telbor/scene.h>
#include <vt/headless.h>
#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "level_format.h"
#include "merrivane_controller.h"
#include "merrivane_game.h"
#include "merrivane_level.h"
#include "merrivane_player.h"
#include "merrivane_scene.h"
#include "game_scene_test.h"

namespace merrivane_scene_test {

using Bytes = std::vector<uint8_t>;
using Spot = merrivane_level::MERRIVANESPOT;

class RecordingScene : public CMerrivaneScene {
 public:
  void PlayAudio(UINT id, BOOL loop, int x, int volume, BOOL wait, BOOL giveRef, CAudioNotify* notify) override {
    sounds.push_back(id);
    CMerrivaneScene::PlayAudio(id, loop, x, volume, wait, giveRef, notify);
  }
  std::vector<UINT> sounds;
};

// A map of 15 rows of 20 cells: '.' empty, '#' solid block, 'B' brick, 'H'
// ladder, 'X' exit ladder (hidden), '-' rope, '$' item, 'R' runner start,
// 'E' enemy start, 'S' hide spot, 'Z' hide spot that refuses, '=' solid and
// not drawn.
Bytes Map(uint32_t limit, const std::vector<std::string>& rows);
// The usual test map: a brick floor (row 14), the runner on it in column
// runnerCol, items in columns 10 and 15 of row 13, a hidden exit ladder in
// column 18 up to the top row, no enemies.
std::vector<std::string> Floor(int runnerCol = 2);
// Three spots on row 13 (columns 5, 8 and 12), without runs.
std::vector<Spot> FloorSpots();

// What is wrong with the enemies on the board now, "" when nothing: two
// living enemies in one cell, an enemy mark on a cell no living enemy is
// in, a living enemy inside a brick (not an open hole).
std::string EnemyCellFaults();

struct WrittenLevel {
  uint32_t limit = 90;
  std::vector<std::string> rows = Floor();
};

class MerrivaneSceneTest : public vttest::TGameSceneTest<RecordingScene, CMerrivanePlayer> {
 protected:
  void SetUp() override;

  // ---- before Open ----
  // Writes a level pack of these maps (group 0x04860002) and spot lists
  // (0x04860003) into the sandbox as Test.LVL and names it in the registry.
  void UsePack(const std::vector<Bytes>& maps, const std::vector<Bytes>& spotLists);
  // Each level with the floor's spots.
  void UseLevels(const std::vector<WrittenLevel>& levels);

  // ---- the title ----
  bool Open();
  CMerrivaneController* Controller() const { return gWorld.controller; }
  CMerrivaneLevel* Board() const { return gWorld.board; }

  // ---- time ----
  // Until the players play (the turn intro over, the board running).
  bool RunToPlay(DWORD maxMs = 60000);

  // ---- the level ----
  int Level() const;
  // The current player's level started anew by the controller, as a turn
  // would (stop, start, run).
  void Restart(int level);
  // The give-up's question (CMD_GAME_MENU), open; null when none opened.
  CConfirmDialog* AskGiveUp() { return AskWith(CMD_GAME_MENU); }
};

}  // namespace merrivane_scene_test
