// What the games' bot tests share around each game's own play: the title
// opened a number of ms after the virtual clock's start (the games seed
// their generators from the clock and their timers fall elsewhere), the
// level's clock, the level loop (the bot's tick, then a step of the clock,
// until the level is decided or the bound), the sounds heard, and the
// printout of each level's run and of what a lost board still held. A bot's
// fixture derives from TBotHarness over the game's scene fixture; the bot,
// its start of a level and its checks stay the game's.
#pragma once

#include <gtest/gtest.h>
#include <vt/headless.h>
#include <windows.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "title_run.h"

namespace vttest {

// Whether, and how often, the sound id is among sounds.
inline bool Heard(const std::vector<UINT>& sounds, UINT id) {
  return std::find(sounds.begin(), sounds.end(), id) != sounds.end();
}
inline int TimesHeard(const std::vector<UINT>& sounds, UINT id) {
  return int(std::count(sounds.begin(), sounds.end(), id));
}

// One line of the run: "[ <tag> ] " (the tag padded to eight), then the
// text as printf makes it.
inline void PrintRun(const char* tag, const char* format, ...) {
  std::printf("[ %-8s ] ", tag);
  va_list args;
  va_start(args, format);
  std::vprintf(format, args);
  va_end(args);
  std::printf("\n");
}

// The cells of a rows x cols board where has(row, col) holds, each as
// " (row, col)" with the column shifted by colBase: what a lost board still
// held.
inline std::string CellsWhere(int rows, int cols, const std::function<bool(int, int)>& has, int colBase = 0) {
  std::string out;
  for (int row = 0; row < rows; row++)
    for (int col = 0; col < cols; col++)
      if (has(row, col)) out += " (" + std::to_string(row) + ", " + std::to_string(col + colBase) + ")";
  return out;
}

template <class TFixture>
class TBotHarness : public TFixture {
 protected:
  // The game's clock counts from the case's start, as a program's counts
  // from its own: the games seed from it, so a case plays the same game
  // alone or after others in one process.
  vttest::ClockFrom caseClock{vt::headless::Now()};

  // The title open offset ms after the clock's start, until its players
  // play.
  bool OpenFrom(DWORD offset) {
    vt::headless::Advance(offset);
    return this->Open() && this->RunToPlay();
  }
  // The level's clock starts now.
  void StartClock() { levelStart = vt::headless::Now(); }
  DWORD Took() const { return vt::headless::Now() - levelStart; }
  // Until done() or boundMs on the level's clock: tick() (when given), then
  // stepMs of the clock in steps of step (0: stepMs), over and over; the
  // time on the level's clock.
  DWORD Play(const std::function<void()>& tick, const std::function<bool()>& done, DWORD boundMs, DWORD stepMs,
             DWORD step = 0) {
    while (!done() && Took() < boundMs) {
      if (tick) tick();
      this->Run(stepMs, step ? step : stepMs);
    }
    return Took();
  }

  DWORD levelStart = 0;
};

}  // namespace vttest
