// CDravoletScene: the game's scene, the framework's standard scene with the
// rules of Dravolet on top: its resource files, the game objects every level
// reuses (made when the scene opens, deleted when it closes), the F3 key
// (one more life, in every state), and the flow hooks that hand the levels
// to the controller.
//
// CreateScene makes it; the program's title names it and exports it.
#pragma once

#include <gamekit/game_def.h>
#include <gamekit/game_scene_ex.h>
#include <windows.h>

class CElement;

// The game's definition (its column of the framework's table, with the
// player factory and the players' definition).
extern const GAMEDEF gDravoletDef;

class CDravoletScene : public CStandardScene {
 public:
  static constexpr UINT kArrowCursor = 3;

  CDravoletScene();

  // A level the level reader takes.
  BOOL CheckLevel(UINT index, UINT resId) override;
  // The game's commands (F3, the timers, the give-up); then the base for
  // every command; then F3 bound in the key table on top (a dialog the
  // command opened has its own).
  UINT OnCommand(UINT id, LPARAM lParam) override;
  // The current traveller steers by the current player's input; the idle
  // countdown restarts.
  void OnInput(UINT command, int x, int y, void* param) override;
  // MSG_TRAVELLER_HIT, MSG_LIFE_LOST (TRUE); others to the base.
  LRESULT OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;
  // Redraw off, the controller's level start, redraw on.
  void OnSetUpTurn() override;
  void OnPlayStarted() override;
  void OnPlayStopped() override;
  // The level stopped.
  void OnNewGame() override;
  // The shared sound list, the palette, the level count, the HUD, the
  // current player, the arrow cursor.
  void OnSceneStart() override;
  // The base (the new-game menu), then F3 bound in its key table.
  void PromptNewGame() override;
  int GetBonus() override;

 private:
  void BindExtraLife();
};

// The scene's creation function (the title's, and exported for a moniker
// that asks the program for it): NULL when out of memory.
extern "C" CScene* CreateScene(LPARAM param);
