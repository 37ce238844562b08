// CPatternScene: the rules of GamePattern on the framework's standard scene
// (named "Pattern"), which binds the game's files, makes and deletes its
// piece and checks its pack as gPatternDef states. Here: what a playable
// level is, where the piece stands, and the tap on it that wins the level.
//
// The game: one level, one piece on it; tap the piece and the level is won
// (100 points), and the next level plays the pack's one level again.
//
// CreateScene makes it; the program's title names it and exports it.
#pragma once

#include <gamekit/game_scene_ex.h>
#include <gamekit/player.h>
#include <windows.h>

class CESprite;

// The game's command: a tap on the piece.
constexpr UINT CMD_PIECE = 0x7001;
constexpr int kPieceLevel = 100;          // above the background, below the bar
constexpr int kPiecePoints = 100;

// Three lives, no extra ones, no properties of the game's own.
extern const PLAYERDEF gPatternPlayerDef;
// The definition: the stylus on positions, the piece made after the flow's
// own objects, the pack checked when the scene is created.
extern const GAMEDEF gPatternDef;

class CPatternScene : public CStandardScene {
 public:
  CPatternScene();

  // The record as the level reader takes it (pattern_level::ReadRecord).
  BOOL CheckLevel(UINT index, UINT resId) override;
  // The tap on the piece in play wins the level; then always the base.
  UINT OnCommand(UINT id, LPARAM lParam) override;
  // The palette.
  void OnSceneStart() override;
  // The current player's level read from the pack, the piece placed on it
  // (hidden until play starts); a level that cannot be read is reported.
  void OnSetUpTurn() override;
  // The piece shown, and hidden again.
  void OnPlayStarted() override;
  void OnPlayStopped() override;

  CESprite* GetPiece() const { return piece; }
  // The objects of the definition: the piece, under the scene's root (it
  // dies with the tree; the scene forgets it when it closes).
  BOOL CreatePiece();
  void OnCloseScene() override;

 private:
  CESprite* piece = nullptr;
};

// The scene's creation function (the title's, and exported for a moniker
// that asks the program for it): NULL when out of memory.
extern "C" CScene* CreateScene(LPARAM param);
