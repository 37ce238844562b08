// CRunner: the figure the user steers. A CActor whose commands come from the
// scene's input; it reports its position every drawn frame (the board scrolls
// after it, the enemies hunt it), takes items by standing on them, digs,
// hides, dies, and leaves the level through a revealed exit in the top row.
//
// Its server connector is the source of MSG_SCROLL_FOLLOW, MSG_RUNNER_ON_ITEM,
// MSG_RUNNER_EXIT and MSG_RUNNER_DIED; the board (while it follows), the
// placed enemies and the placed items subscribe to it.
#pragma once

#include <windows.h>

#include "actor.h"

class CRunner : public CActor {
 public:
  static constexpr UINT kImages = 0x008B005D;
  static constexpr int kLevel = 30;
  // The exit test's distance: less than this from the exit cell's centre.
  static constexpr int kExitReach = 6;

  CRunner();
  ~CRunner() override;

  // The actor's, then the drawing level raised to 30.
  BOOL OnInit() override;

  // The actor's landing; then a brick cell (the hole closed during the fall)
  // kills, else a held command is stepped again.
  void OnLanded() override;
  // The exit test, else the actor's display hook and MSG_SCROLL_FOLLOW.
  void OnDisplay() override;

  // While alive: MSG_RUNNER_DIED, off its cell, stopped, not alive, the
  // animation stopped, one life less, sound 0x01850011 and the death
  // animation, whose end loses the level.
  void Die();
  // MSG_RUNNER_EXIT, not alive, the level won.
  void Exit();
  // TRUE: both speed operands three quarters of the current step time;
  // FALSE: the runner's step time of the speed mode.
  void SetSpeedBonus(BOOL on);
  // Into a hide spot: animation 21, hidden.
  void Hide();
  // Out of it: x to the cell's centre, animation 22, hidden cleared; then
  // the command held now is carried out.
  void Unhide();
  BOOL IsVisible() const { return !hidden; }

  using CActor::operator new;
  using CActor::operator delete;
};
