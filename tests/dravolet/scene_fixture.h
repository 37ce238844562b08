// The real Dravolet scene under a game title, on the headless backend and the
// virtual clock, in a sandbox: a level pack the test writes into the sandbox
// and names in the registry ("LevelPack"), as a player would, beside the
// game's own files (found on the title's search path in VT_BIN_DIR). The
// whole flow runs: intro, the first game at once, the turn intro, play.
//
// The scene is the game's own with one addition: every sound it is asked to
// play is recorded.
#pragma once

#include <gamekit/game_scene_ex.h>
#include <telbor/dialog.h>

#include <vector>

#include "dravolet_controller.h"
#include "dravolet_game.h"
#include "dravolet_player.h"
#include "dravolet_scene.h"
#include "game_scene_test.h"
#include "game_under_test.h"
#include "level_format.h"
#include "traveller.h"

namespace dravolet_scene_test {

using Bytes = std::vector<uint8_t>;

using RecordingScene = vttest::TRecordingScene<CDravoletScene>;

// A level record from rows of cells, without traffic (every row record
// still): '.' ground (0), '=' lane (2), '-' walkway left-right (8), '#'
// blocked (5), 'a' to 'e' the door of destination 0 to 4 (30, 32, ...),
// 'h' a house's blocked cell (31).
Bytes Level(const std::vector<std::string>& rows);
// The test's usual level: cols x rows, houses a-e on the top row, lanes on
// the rows given, ground elsewhere, walkways on the bottom (vehicle) row;
// the first cell of every ground and walkway row blocked, so that no row
// walkers run (the lanes are still).
Bytes Town(int cols, int rows, const std::vector<int>& laneRows = {});

class DravoletSceneTest : public vttest::TGameSceneTest<RecordingScene, CDravoletPlayer> {
 protected:
  void SetUp() override;

  // ---- before Open ----
  // Writes a level pack of these records (group 0x04860002 in play order)
  // into the sandbox as Test.LVL and names it in the registry.
  void UsePack(const std::vector<Bytes>& records);

  // ---- the title ----
  bool Open();
  CDravoletController* Controller() const { return gDravolet.controller; }
  CDravoletPlayer* Current() const override { return gDravolet.player; }
  CTraveller* Traveller() const { return gDravolet.traveller; }

  // ---- time ----
  // Until the current traveller has stepped out and may be steered.
  bool RunToTraveller(DWORD maxMs = 60000) {
    return RunUntil([this] { return Scene() && Scene()->IsPlaying() && Traveller() && Traveller()->IsAlive(); },
                    maxMs);
  }
  // Until the traveller stands still (no walk running).
  bool RunToStill(DWORD maxMs = 5000) {
    return RunUntil([this] { return Traveller() && !Traveller()->IsBusy(); }, maxMs, 1);
  }
  // One step by key, to its end.
  void StepKey(UINT vk) {
    Key(vk);
    RunToStill();
  }
  // Walks the current traveller by keys: up to row, then across to col.
  void WalkUpTo(int row);
  void WalkAcrossTo(int col);

  // ---- the level ----
  int Delivered() const;
  // The open destination of the current traveller: its cell's column, -1 when none.
  int OpenDoorColumn() const;
  // The indices of the visible markers, in order.
  std::vector<int> OpenMarkers() const;
  // Walks the current traveller to its open door and in; TRUE when it arrived.
  bool Deliver();
  // The current player's level (and the deliveries kept), started anew by
  // the controller as a turn would.
  void Restart(int level, int delivered = 0);
  // The give-up's question (CMD_GAME_MENU), open; null when none opened.
  CConfirmDialog* AskGiveUp() { return AskWith(CMD_GAME_MENU); }
  // A dialog (a menu, a question) is open in the scene.
  bool DialogOpen() const { return vttest::FirstInTree<CEDialog>(pScene ? pScene->GetRoot() : nullptr) != nullptr; }
};

}  // namespace dravolet_scene_test
