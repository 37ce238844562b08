// A player of Olsmere that plays a level's stored plan the way a person
// would: it watches the level and the workers (queries only) and gives its
// input through the headless backend's stylus, as taps and drags on the
// screen. For each step of the plan, once the step before it was given and
// as many workers as the step asks for are saved, it waits for the first
// worker to stand on the step's mask cell, picks the step's skill on the
// tool bar by a tap (unless it is picked already) and taps that worker. Ahead
// of each step it drags the view so that the step's cell is well inside the
// field. It writes no game state and calls no handler of the game.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "level_format.h"

class CWorker;

namespace olsmere_bot {

class Bot {
 public:
  explicit Bot(std::vector<olsmere_level::PLANSTEP> plan);

  // Looks at the level and gives what input it wants now; the caller then
  // runs the virtual clock (a millisecond or so) so that the input is taken.
  void Tick();

  size_t StepsGiven() const { return next; }
  size_t Steps() const { return plan.size(); }
  int Taps() const { return taps; }
  int Drags() const { return drags; }
  // Workers tapped whose skill the tap did not change (another worker took
  // the tap, or the worker could not take the skill there).
  int Missed() const { return missed; }
  // What the bot did last, for a failure's message.
  const std::string& LastNote() const { return note; }

 private:
  // The screen point of a view point (the view's origin is the screen's
  // centre).
  static POINT Screen(POINT view);
  // The view point of a mask cell's centre, as the view now stands.
  static POINT ViewOfCell(int mx, int my);
  // TRUE when the view point lies well inside the field above the tool bar.
  static bool InField(POINT view, int margin);
  // A drag of the field that brings the view point toward the middle of the
  // field; FALSE when no drag is needed.
  bool DragToward(POINT view);
  void TapView(POINT view);
  CWorker* WorkerAt(int mx, int my) const;
  // A view point a tap on which picks w (of the workers its box meets, w is
  // drawn highest); FALSE when there is none.
  bool TapPointOf(CWorker* w, POINT* out) const;

  std::vector<olsmere_level::PLANSTEP> plan;
  size_t next = 0;
  // A worker tapped for the current step, checked on the next Tick.
  CWorker* tapped = nullptr;
  int tappedSkill = -1;
  int tappedCount = 0;
  int tappedWas = -1;
  // The worker a tap missed while it stays on the step's cell.
  CWorker* passed = nullptr;
  // A skill's button was tapped and its command is awaited.
  bool pickedAt = false;
  int sincePick = 0;
  // The step the last drag was for and the scroll position before it.
  size_t dragStep = size_t(-1);
  POINT dragFrom = {0, 0};
  int taps = 0;
  int drags = 0;
  int missed = 0;
  std::string note;
};

}  // namespace olsmere_bot
