// The real Nubrane scene under a game title, on the headless backend and the
// virtual clock, in a sandbox: the game's own files (found on the title's
// search path in VT_BIN_DIR), or a level pack the test writes into the
// sandbox and names in the registry ("LevelPack"), as a player would. The
// whole flow runs: intro, the first game at once, the turn intro, play.
//
// The scene is the game's own with one addition: every sound it is asked to
// play is recorded.
#pragma once

#include <gamekit/game_scene_ex.h>
#include <gamekit/object_pool.h>
#include <telbor/timer.h>

#include <vector>

#include "nubrane_controller.h"
#include "nubrane_game.h"
#include "nubrane_player.h"
#include "nubrane_scene.h"
#include "game_scene_test.h"
#include "game_under_test.h"
#include "scene_tree.h"

class CFlame;
class CFurniture;

namespace nubrane_scene_test {

using Bytes = std::vector<uint8_t>;

using RecordingScene = vttest::TRecordingScene<CNubraneScene>;

// A level record from rows of cells: '.' floor, 'H' the hero's start,
// '#' wall, 'D' desk, 'F' file cabinet, 'B' waste basket, 'E'
// extinguisher, 'a' a decoration.
Bytes Grid(const std::vector<std::string>& rows);

// On a clock of 10 ms steps, a key followed by 50 ms of it.
class SceneTest : public vttest::TGameSceneTest<RecordingScene, CNubranePlayer> {
 protected:
  SceneTest() {
    clockStep = 10;
    keyMs = 50;
    keyStep = 10;
  }
  void SetUp() override;

  // ---- before Open ----
  // Writes a level pack of these records (group 0x04860002 in play order)
  // into the sandbox as Test.LVL and names it in the registry.
  void UseLevelPack(const std::vector<Bytes>& records);

  // ---- the title ----
  // Opens the title on the real scene; FALSE when it did not open.
  bool Open();
  CNubraneController* Controller() const { return gNubrane.controller; }
  CNubranePlayer* Current() const override { return gNubrane.player; }

  // ---- the level ----
  int MapWidth() const { return gNubrane.map.width; }
  static UINT InPlay(CObjectPool* pool) { return pool ? pool->GetUsedCount() : 0; }
  static bool NothingPlaced();
  // Every burning piece put out, as the jet does it, then the controller's check.
  void PutOutEverything();
  // A flame from the pool placed on a cell (alive, walking).
  CFlame* PlaceFlame(int col, int row);
  // The hero dies of one flame's contact (health 1, a flame on its cell).
  void KillHero();
  // Elements in the scene's tree.
  static UINT ElementCount() { return vttest::SceneElementCount(); }

  bool ownPack = false;
};

}  // namespace nubrane_scene_test
