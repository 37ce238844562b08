// CGantrellPlayer: a player of Gantrell, the framework's standard player with
// its own board: the level record it plays, the hits each brick cell still
// needs and their total, so that a half-cleared board survives the other
// player's turn.
#pragma once

#include <gamekit/key_steering.h>
#include <gamekit/player.h>

#include <memory>

#include "level_format.h"

// {no game property, 5 lives, 10 at most, an extra life every 25000 points}.
extern const PLAYERDEF gGantrellPlayerDef;

class CGantrellPlayer : public CStandardPlayer {
 public:
  static constexpr int kNoLevel = 999;

  CGantrellPlayer(int index, CGameScene* scene, const PLAYERDEF* def = &gGantrellPlayerDef)
      : CStandardPlayer(index, scene, def) {}

  // The base, then the key steering of the player's control.
  BOOL OnCreate() override;

  // Active: the block's previous player, current player and input control
  // follow, then the base. Inactive: nothing.
  void OnActivate(BOOL active) override;
  void OnExtraLife() override;
  void OnNewHighScore() override;
  // The next level set-up rebuilds the hit counts.
  virtual void RequestBoardReload() { boardReload = TRUE; }

  BOOL boardReload = TRUE;
  int loadedIndex = kNoLevel;
  const BYTE* record = nullptr;  // the loaded record (the scene's resource)
  UINT recordId = 0;
  int hitsLeft = 0;
  int hits[gantrell_level::kRows][gantrell_level::kCols] = {};  // by row and visible column
  // The left and right keys of the player's control (the control steers by
  // position).
  std::unique_ptr<CKeySteering> keySteering;
};

// The difficulty table's row for d: values outside 0-2 take the nearer end.
constexpr int DifficultyRow(int d) { return d < 0 ? 0 : d > 2 ? 2 : d; }
// The current player's difficulty row; 0 without a current player.
int CurrentDifficulty();
