// CNubraneScene: the rules of Nubrane on the framework's standard scene,
// which binds the game's files, makes and deletes the objects every level
// reuses, binds F3 and checks the pack as gNubraneDef states. Here: the
// other cheat keys F4 to F6, the game's commands, the hero's input, and the
// hooks that hand the levels to the controller.
//
// CreateScene makes it; the program's title names it and exports it.
#pragma once

#include <gamekit/game_scene_ex.h>
#include <gamekit/player.h>
#include <windows.h>

class CElement;

// The game's definition (the mouse on positions, the objects made after the
// flow's own, the pack checked as the scene opens) and its players'
// definition {2 game properties, 3 lives, 10 at most, an extra life every
// 25000 points}.
extern const GAMEDEF gNubraneDef;

class CNubraneScene : public CStandardScene {
 public:
  static constexpr UINT kPalette = 0x00840000;
  static constexpr UINT kExtraLifeSound = 0x0B850000;
  static constexpr UINT kArrowCursor = 3;

  CNubraneScene();

  // The base (the game objects, F3, the level pack's check), then F4 to F6
  // bound to the commands 9218 to 9220.
  BOOL OnCreateScene() override;
  // A level record the level map can read: data, its size readable and
  // valid, and all its bytes there.
  BOOL CheckLevel(UINT index, UINT resId) override;
  // 9217-9220, 9224, 9226; then the base for every command.
  UINT OnCommand(UINT id, LPARAM lParam) override;
  // The current player's input to the hero; the idle countdown restarts.
  void OnInput(UINT command, int x, int y, void* param) override;
  // HUD_EV_AUTOSHOOT_END clears the hero's automatic-spray mark.
  void OnAnimNotify(CElement* element, UINT code, INT_PTR a, INT_PTR b) override;
  using CGameScene::OnAnimNotify;
  // The controller's StartLevel with redraw off; its StartPlay and
  // StopPlay.
  void OnSetUpTurn() override;
  void OnPlayStarted() override;
  void OnPlayStopped() override;
  // Marks the level as over, stops play.
  void OnNewGame() override;
  // The palette, the arrow cursor, the level count, the HUD, the current
  // player.
  void OnSceneStart() override;
  // The base, then the command bar's bottom strip.
  void PromptNewGame() override;
  int GetBonus() override;
};

// The scene's creation function (the title's, and exported for a moniker
// that asks the program for it): NULL when out of memory.
extern "C" CScene* CreateScene(LPARAM param);
