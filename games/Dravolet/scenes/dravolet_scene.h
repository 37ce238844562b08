// CDravoletScene: the rules of Dravolet on the framework's standard scene,
// which binds the game's files, makes and deletes the objects every level
// reuses, binds F3 (one more life) and checks the pack as gDravoletDef
// states. Here: F3 kept bound in every state, the game's commands and
// messages, the traveller's input, and the hooks that hand the levels to the
// controller.
//
// CreateScene makes it; the program's title names it and exports it.
#pragma once

#include <gamekit/game_scene_ex.h>
#include <windows.h>

// The definition: four-way keys, the objects made after the flow's own, the
// pack checked as the scene opens.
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
  // MSG_TRAVELLER_HIT, MSG_LIFE_LOST (TRUE); others to the base.
  LRESULT OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;
  // The current traveller steers by the current player's input; the idle
  // countdown restarts.
  void OnInput(UINT command, int x, int y, void* param) override;

  // The flow's hooks, in the order it calls them. The shared sound list,
  // the palette, the level count, the HUD, the current player, the arrow
  // cursor.
  void OnSceneStart() override;
  // The base (the new-game menu), then F3 bound in its key table.
  void PromptNewGame() override;
  // The level stopped, at a new game and when play stops.
  void OnNewGame() override;
  // The level built and placed while the screen is not redrawn.
  void OnSetUpTurn() override;
  // Nothing: the level's traffic runs from its set-up.
  void OnPlayStarted() override;
  void OnPlayStopped() override;
  int GetBonus() override;

 private:
  void BindExtraLife();
};

// The scene's creation function (the title's, and exported for a moniker
// that asks the program for it): NULL when out of memory.
extern "C" CScene* CreateScene(LPARAM param);
