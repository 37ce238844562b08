// Play on the real Gantrell scene for the paddle, capsule and laser tests:
// the pack written, the flow run to play (the first ball served and held on
// the paddle), and the stylus and keys through the headless backend.
#pragma once

#include <telbor/input_control.h>
#include <vt/headless.h>

#include <string>
#include <vector>

#include "ball.h"
#include "gantrell_board.h"
#include "paddle.h"
#include "scene_fixture.h"

namespace gantrell_test {

class PlayTest : public GantrellSceneTest {
 protected:
  // Ten rows of level columns, all empty.
  static std::vector<std::string> EmptyRows() { return std::vector<std::string>(10, std::string(18, '.')); }
  // A board with one brick far up on the left, so it is never cleared by
  // accident.
  static Bytes OneBrick() {
    std::vector<std::string> rows = EmptyRows();
    rows[0][1] = 'A';
    return Level(rows);
  }

  // Plays the pack; at difficulty d (0-2) when given, the ball served anew.
  bool Start(const std::vector<Bytes>& pack, int difficulty = -1) {
    UsePack(pack);
    if (!Open() || !RunToPlay()) return false;
    if (difficulty >= 0) {
      CGantrellPlayer* p = Current();
      p->SetPropertyValue(p->PLAYERPROP_DIFFICULTY, difficulty);
      StopPlayObjects();
      ServeBall();
    }
    TakeSounds();
    return true;
  }

  // No ball in the field: the held one let go of, every ball stopped, so
  // that none is lost while a test runs the clock.
  static void ClearBalls() {
    gGantrell.paddle->ReleaseBall();
    StopBalls();
  }
  static CPaddle* Paddle() { return gGantrell.paddle; }
  static CBall* Ball(int i) { return gGantrell.balls[i]; }
  static const GANTRELLFIELD& Field() { return gGantrell.field; }
  static int PaddleX() { return Paddle()->GetPosition()->x; }
  static POINT At(const CDrawObj* obj) { return *obj->GetPosition(); }
  static int CellX(int col) { return Field().left + col * Field().cw + Field().cw / 2; }
  static int CellY(int row) { return Field().top + row * Field().ch + Field().ch / 2; }

  // The screen point of scene point (x, y).
  POINT Screen(int x, int y) const {
    POINT p = {x, y};
    Scene()->MapSceneToWindowPoints(&p, 1);
    ClientToScreen(Scene()->GetWindow(), &p);
    return p;
  }
  // The stylus moved to, or tapped at, scene point (x, y); then a frame.
  void PointTo(int x, int y) {
    const POINT p = Screen(x, y);
    vt::headless::PointerMove(p.x, p.y);
    Run(20);
  }
  void TapAt(int x, int y) {
    const POINT p = Screen(x, y);
    vt::headless::Tap(p.x, p.y);
    Run(20);
  }
  // The key the player's keyboard method maps to a command.
  UINT KeyOf(enumINPUTCOMMAND command) const {
    CInputControl* control = Current() ? Current()->GetInputControl() : nullptr;
    CInputMethod* method = control ? control->GetInputMethod(INPUTMETHOD_KEYBOARD) : nullptr;
    return method ? static_cast<CInputMethodKeyboard*>(method)->GetKeyCommand(command) : 0;
  }
};

}  // namespace gantrell_test
