// The real Olsmere scene under a game title, on the headless backend and the
// virtual clock, in a sandbox: a level pack the test writes into the sandbox
// (tile maps and masks made by the level writer) and names in the registry
// ("LevelPack" under the scene's key "Quillisk"), as a player would, beside
// the game's own files (found on the title's search path in VT_BIN_DIR). The
// whole flow runs: intro, the first game at once, the turn intro, play.
//
// The scene is the game's own with one addition: every sound it is asked to
// play and every end of play it is asked for are recorded.
#pragma once

#include <gamekit/game_scene_ex.h>

#include <vector>

#include "level_format.h"
#include "olsmere_controller.h"
#include "olsmere_game.h"
#include "olsmere_level.h"
#include "olsmere_player.h"
#include "olsmere_scene.h"
#include "game_scene_test.h"
#include "game_under_test.h"

namespace olsmere_scene_test {

using Bytes = std::vector<uint8_t>;

class RecordingScene : public vttest::TRecordingScene<COlsmereScene> {
 public:
  // Every end of play the game asks for, with its result.
  void EndPlay(BOOL completed) override {
    ends.push_back(completed);
    COlsmereScene::EndPlay(completed);
  }
  std::vector<BOOL> ends;
};

// The usual test level: 15 rows of 20 characters of the maps' legend
// (olsmere_level::kCodeChars: '.' empty, '#' stone, 'b' brick, 'D' the door,
// 'X' the exit, ...): a stone floor along the bottom row, the door on the
// row above it in column doorCol and the exit on that row in column exitCol.
std::vector<std::string> Floor(int doorCol = 2, int exitCol = 17);
// The tile codes of such rows (a character outside the legend is empty).
Bytes CodesOf(const std::vector<std::string>& rows);

struct WrittenLevel {
  int time = 120;           // seconds
  int interval = 80;        // ticks between releases
  int workers = 8;
  int skills[6] = {10, 10, 10, 10, 10, 10};
  std::vector<std::string> rows = Floor();
};

// The map record of a level, and its mask as the tiles' patterns draw it.
Bytes MapOf(const WrittenLevel& level);
Bytes MaskOf(const WrittenLevel& level);

class OlsmereSceneTest : public vttest::TGameSceneTest<RecordingScene, COlsmerePlayer> {
 protected:
  void SetUp() override;

  // ---- before Open ----
  // Writes a level pack of these maps (group 0x04860002) and masks
  // (0x04860003) into the sandbox as Test.lvl and names it in the registry.
  void UsePack(const std::vector<Bytes>& maps, const std::vector<Bytes>& masks);
  // Each level with its own mask.
  void UseLevels(const std::vector<WrittenLevel>& levels);

  // ---- the title ----
  bool Open();
  COlsmereController* Controller() const { return gOlsmere.controller; }
  COlsmereLevel* Level() const { return gOlsmere.level; }

  // ---- time ----
  // Until the players play (the turn intro over, the level running).
  bool RunToPlay(DWORD maxMs = 60000) override;
  // The stylus at the view point (x, y) (the screen's centre is the
  // origin): a press, moves and a release.
  void StylusDown(int x, int y);
  void StylusMove(int x, int y);
  void StylusUp(int x, int y);

  // ---- the level ----
  int LevelNumber() const;
  // The current player's level started anew by the controller, as a turn
  // would (stop, start, run).
  void Restart(int level);
  // The give-up's question (CMD_GAME_MENU), open; null when none opened.
  CConfirmDialog* AskGiveUp() { return AskWith(CMD_GAME_MENU); }
  // The workers that walk (released, not saved or dead).
  int ActiveWorkers() const;
};

}  // namespace olsmere_scene_test
