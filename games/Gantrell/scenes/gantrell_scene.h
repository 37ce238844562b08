// CGantrellScene: the rules of Gantrell on the framework's standard scene
// named "Gantrell", which binds the game's files, makes the world element
// with the field and checks the pack as gGantrellDef states. Here: the
// level-cleared timer, the flow hooks that load and draw each player's
// board, serve the ball and stop play, its own title and first turn intro
// (the intro picture on director track 8192, gantrell_sequences.h), the
// paddle's input, the timers' commands and the balls' messages.
//
// CreateScene makes it; the program's title names it and exports it.
#pragma once

#include <gamekit/game_scene_ex.h>
#include <windows.h>

// The definition: the stylus on positions, the world made before the flow's
// own objects, the pack checked when the intro is over, its own game-over
// picture and preload.
extern const GAMEDEF gGantrellDef;

class CGantrellScene : public CStandardScene {
 public:
  static constexpr UINT kLibraryCursor = 4;

  CGantrellScene();

  // The base (the world and the field first); then the intro picture on the
  // director's track 8192.
  BOOL OnCreateScene() override;
  // The field's images, the base, then the five images expanded.
  BOOL OnLoadResources() override;
  // The palette, then the base.
  BOOL OnInitScene() override;
  // A pack member the level reader takes.
  BOOL CheckLevel(UINT index, UINT resId) override;
  // 101 the ball effect ends and 102 the paddle's mode, both only while
  // play runs on a board with bricks left; 103 the level is won, only while
  // play runs on a cleared board (a timer's command may arrive after its
  // timer was killed). Every command then goes on to the base.
  UINT OnCommand(UINT id, LPARAM lParam) override;
  // Every input command goes to the paddle.
  void OnInput(UINT command, int x, int y, void* param) override;
  // MSG_BALL_LOST (lParam: the ball) and MSG_STOP_BALLS; the rest to the
  // base.
  LRESULT OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;
  // The turn's intro: the first time in the program the level tally with
  // the intro picture's own animation (the picture hidden at its end),
  // later the tally alone.
  void RunTurnIntroSequence() override;
  // The backdrop the first time; the current player's level loaded and
  // drawn; the keys give buttons only.
  void OnSetUpTurn() override;
  // The intro picture goes (the director's tracks with it), then a ball is
  // served.
  void OnPlayStarted() override;
  void OnPlayStopped() override;
  // The cleared timer stops, every player's board reloads.
  void OnNewGame() override;
  // The title: uncover, the intro picture's animation, cover.
  void RunTitleSequence() override;
  // The library's cursor, the level count of the checked pack.
  void OnSceneStart() override;
  // 1000 points after every won level.
  int GetBonus() override { return 1000; }
  // The field's tiles, then the base's closing.
  virtual void ReleaseBoard();
  // A sound notification of a script (GC_PLAY_SOUND_AT: sound) handed to
  // the current scene, not positioned. TRUE.
  virtual BOOL ForwardSoundNotify(UINT a, UINT b, UINT code, UINT sound);

  // The program's two first-time switches, set when it starts: the first
  // turn (its intro) and the first set-up (the backdrop). Tests that open
  // the scene again start them over.
  static void ResetFirstTimes();
};

// The scene's creation function (the title's, and exported for a moniker
// that asks the program for it): NULL when out of memory.
extern "C" CScene* CreateScene(LPARAM param);
