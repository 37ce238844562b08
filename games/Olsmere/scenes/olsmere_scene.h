// COlsmereScene: the rules of Olsmere on the framework's standard scene
// (named "Quillisk"), which binds the game's files (the pack second, before
// the sounds), makes and deletes its world and checks its pack as
// gOlsmereDef states, and binds F3 for one more life with a non-zero
// "FKeys". Here: what a playable level is (a map with its mask), the game's
// commands (the game clock, the give-up, the level time-out, F3, the tool
// bar's buttons), the stylus, and the hooks that hand each level to the
// controller.
//
// CreateScene makes it; the program's title names it and exports it.
#pragma once

#include <gamekit/game_scene_ex.h>
#include <windows.h>

// The definition: the stylus on positions, the world made before the flow's
// own objects, the pack checked when the intro is over.
extern const GAMEDEF gOlsmereDef;

class COlsmereScene : public CStandardScene {
 public:
  static constexpr UINT kArrowCursor = 3;
  static constexpr UINT kF3 = kExtraLifeKey;

  COlsmereScene();

  // Map i as the level reader takes it, with mask i beside it.
  BOOL CheckLevel(UINT index, UINT resId) override;
  // The clock's tick, the give-up menu, a time-out or give-up that loses the
  // level, F3, the tool bar; then always the base.
  UINT OnCommand(UINT id, LPARAM lParam) override;
  // The controller's stylus; without a controller the idle countdown
  // restarts.
  void OnInput(UINT command, int x, int y, void* param) override;
  // The level loaded (StartLevel), its clock run (RunLevel) and stopped
  // (StopLevel) by the controller.
  void OnSetUpTurn() override;
  void OnPlayStarted() override;
  void OnPlayStopped() override;
  // The controller's stop.
  void OnNewGame() override;
  // The palette, the arrow cursor, the level count, the tool bar, the
  // current player.
  void OnSceneStart() override;
  // The controller's end bonus.
  int GetBonus() override;
};

// The scene's creation function (the title's, and exported for a moniker
// that asks the program for it): NULL when out of memory.
extern "C" CScene* CreateScene(LPARAM param);
