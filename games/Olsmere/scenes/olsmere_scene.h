// COlsmereScene: the game's scene, the framework's standard scene named
// "Quillisk" with the rules of Olsmere on top: its resource files, the world
// of game objects (made when the scene opens, deleted when it closes), the
// game's commands (the game clock, the give-up, the level time-out, F3 for
// one more life when the title's system store holds a non-zero "FKeys", the
// tool bar's buttons), the stylus, and the flow hooks that hand each level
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
extern const GAMEDEF gOlsmereDef;

class COlsmereScene : public CStandardScene {
 public:
  static constexpr UINT kArrowCursor = 3;
  static constexpr UINT kF3 = kExtraLifeKey;

  COlsmereScene();

  // A pack member the level reader takes, with a mask beside it.
  BOOL CheckLevel(UINT index, UINT resId) override;
  // The game's commands, then always the base.
  UINT OnCommand(UINT id, LPARAM lParam) override;
  // The controller's stylus; without a controller the idle countdown
  // restarts.
  void OnInput(UINT command, int x, int y, void* param) override;
  // The controller's level start, run and stop.
  void OnSetUpTurn() override;
  void OnPlayStarted() override;
  void OnPlayStopped() override;
  // The controller's stop.
  void OnNewGame() override;
  // The palette, the arrow cursor, the level count of the checked pack, the
  // tool bar, the current player.
  void OnSceneStart() override;
  // The controller's end bonus.
  int GetBonus() override;
};

// The scene's creation function (the title's, and exported for a moniker
// that asks the program for it): NULL when out of memory.
extern "C" CScene* CreateScene(LPARAM param);
