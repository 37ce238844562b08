// CMerrivaneScene: the rules of Merrivane on the framework's standard scene
// (named "Tobrith"), which binds the game's files, makes and deletes its
// world and checks its pack as gMerrivaneDef states, and binds F3 for one
// more life when the title's system store holds a non-zero "FKeys". Here:
// what a playable map is, the game's commands, the runner's input, and the
// hooks that hand each level to the controller.
//
// CreateScene makes it; the program's title names it and exports it.
#pragma once

#include <gamekit/game_scene_ex.h>
#include <windows.h>

// The definition: eight-way keys, the world made before the flow's own
// objects, the pack checked when the intro is over.
extern const GAMEDEF gMerrivaneDef;

class CMerrivaneScene : public CStandardScene {
 public:
  static constexpr UINT kArrowCursor = 3;
  static constexpr UINT kF3 = kExtraLifeKey;

  CMerrivaneScene();

  // In the order the flow calls them: the palette, the arrow cursor, the
  // map count, the HUD, the current player;
  void OnSceneStart() override;
  // the speed mode of the current player's difficulty (SpeedModeOf), then
  // the controller's stop;
  void OnNewGame() override;
  // StartLevel, RunLevel and StopLevel of the controller;
  void OnSetUpTurn() override;
  void OnPlayStarted() override;
  void OnPlayStopped() override;
  // the controller's time bonus after a won level.
  int GetBonus() override;

  // Map i and spot list i, both as the level reader takes them.
  BOOL CheckLevel(UINT index, UINT resId) override;
  // The runner's input step; without a runner the idle countdown restarts.
  void OnInput(UINT command, int x, int y, void* param) override;
  // The blink tick, the give-up menu and its answer, the time-out and F3;
  // then always the base.
  UINT OnCommand(UINT id, LPARAM lParam) override;
};

// The speed mode of a difficulty: 0 -> 1, 2 -> 3, anything else -> 2.
int SpeedModeOf(int difficulty);

// The scene's creation function (the title's, and exported for a moniker
// that asks the program for it): NULL when out of memory.
extern "C" CScene* CreateScene(LPARAM param);
