// CMerrivaneScene: the game's scene, the framework's standard scene named
// "Tobrith" with the rules of Merrivane on top: its resource files, the
// world of game objects (made when the scene opens, deleted when it closes),
// the game's commands (the give-up, the level time-out, F3 for one more life
// when the title's system store holds a non-zero "FKeys"), the runner's
// input, and the flow hooks that hand each level to the controller.
//
// CreateScene makes it; the program's title names it and exports it.
#pragma once

#include <gamekit/game_def.h>
#include <gamekit/game_scene_ex.h>
#include <windows.h>

class CElement;

// The game's definition (its column of the framework's table, with the
// player factory and the players' definition).
extern const GAMEDEF gMerrivaneDef;

class CMerrivaneScene : public CStandardScene {
 public:
  static constexpr UINT kArrowCursor = 3;
  static constexpr UINT kF3 = kExtraLifeKey;

  CMerrivaneScene();

  // A pack member the level reader takes, with a spot list beside it.
  BOOL CheckLevel(UINT index, UINT resId) override;
  // The game's commands, then always the base.
  UINT OnCommand(UINT id, LPARAM lParam) override;
  // The runner's input step; without a runner the idle countdown restarts.
  void OnInput(UINT command, int x, int y, void* param) override;
  // The controller's level start, run and stop.
  void OnSetUpTurn() override;
  void OnPlayStarted() override;
  void OnPlayStopped() override;
  // Speed mode from the current player's difficulty (0 -> 1, 2 -> 3, else
  // 2), the controller's stop.
  void OnNewGame() override;
  // The palette, the arrow cursor, the map count of the checked pack, the
  // HUD, the current player.
  void OnSceneStart() override;
  // The controller's time bonus.
  int GetBonus() override;
};

// The speed mode of a difficulty: 0 -> 1, 2 -> 3, anything else -> 2.
int SpeedModeOf(int difficulty);

// The scene's creation function (the title's, and exported for a moniker
// that asks the program for it): NULL when out of memory.
extern "C" CScene* CreateScene(LPARAM param);
