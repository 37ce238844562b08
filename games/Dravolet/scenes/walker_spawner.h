// CWalkerSpawner: the timer between two walker rows that launches crossing
// walkers, from a walkway column open towards one row to one open towards
// the other, at intervals that shorten with the difficulty.
#pragma once

#include <telbor/timer.h>
#include <windows.h>

class CWalkerSpawner : public CETimer {
 public:
  static constexpr int kMaxColumns = 10;

  // Stopped, under parent, for the walker rows r1 (upper) and r2 (lower):
  // keeps the columns of row r1 + 1 open at the top and of row r2 - 1 open
  // at the bottom.
  CWalkerSpawner(CElement* parent, int r1, int r2);
  // The first shot within 500 to 1000 ms.
  void Arm();
  // CMD_SPAWN_WALKER: a free walker launched between the rows, then the
  // timer set again for the difficulty.
  UINT OnCommand(UINT id, LPARAM lParam) override;

  // The interval after a shot at the difficulty (0 to 2).
  static UINT IntervalOf(int difficulty);
  // Codes open at the top or the bottom (walkway shapes and their copies).
  static BOOL OpensUp(int code);
  static BOOL OpensDown(int code);

  int GetUpperRow() const { return upperRow; }
  int GetLowerRow() const { return lowerRow; }
  int GetUpperCount() const { return upperCount; }
  int GetLowerCount() const { return lowerCount; }

 private:
  int upperRow;
  int lowerRow;
  int upperCols[kMaxColumns] = {};
  int lowerCols[kMaxColumns] = {};
  int upperCount = 0;
  int lowerCount = 0;
};
