// CGantrellScene: the game's scene, the framework's standard scene named
// "Gantrell" with the rules of Gantrell on top: its resource files, the world
// element with the field (made when the scene opens), the level-cleared
// timer, and the flow hooks that load and draw each player's board.
//
// CreateScene makes it; the program's title names it and exports it.
#pragma once

#include <gamekit/game_def.h>
#include <gamekit/game_scene_ex.h>
#include <windows.h>

// The game's definition (its column of the framework's table, with the
// player factory and the players' definition).
extern const GAMEDEF gGantrellDef;

class CGantrellScene : public CStandardScene {
 public:
  static constexpr UINT kLibraryCursor = 4;

  CGantrellScene();

  // Keys 0, 1, 4 (the title's level-pack choice, default "Gantrell.Lvl"),
  // 10 and 11; FALSE at the first failure.
  BOOL OnSetupResKeys() override;
  // The world and the field, then the base; then the intro picture on the
  // director's track 8192.
  BOOL OnCreateScene() override;
  // The field's images, the base, then the five images expanded.
  BOOL OnLoadResources() override;
  // The palette, then the base.
  BOOL OnInitScene() override;
  // A pack member the level reader takes.
  BOOL CheckLevel(UINT index, UINT resId) override;
  UINT OnCommand(UINT id, LPARAM lParam) override;
  // The backdrop the first time; the current player's level loaded and
  // drawn; the keys give buttons only.
  void OnSetUpTurn() override;
  // The intro picture goes (the director's tracks with it).
  void OnPlayStarted() override;
  void OnPlayStopped() override;
  // The cleared timer stops, the level code, every player's board reloads.
  void OnNewGame() override;
  // The library's cursor, the pack's check and its level count.
  void OnSceneStart() override;
  // 1000 points after every won level.
  int GetBonus() override { return 1000; }
  // The field's tiles, then the base's closing.
  virtual void ReleaseBoard();
};

// The scene's creation function (the title's, and exported for a moniker
// that asks the program for it): NULL when out of memory.
extern "C" CScene* CreateScene(LPARAM param);
