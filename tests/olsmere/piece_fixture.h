// The elevators' and level objects' tests: the real scene (scene_fixture.h)
// playing a written level whose door lets nobody out on its own (the
// release interval is too long for the test's time), with workers released
// by hand where the test wants them, as the door releases them (the
// worker's Spawn at a cell's floor), and a few ways to look at the level:
// cells by column and row, centres, flags and view points. A level plays on
// the game's own 20-pixel tiles, or on the level fixture's 40-pixel squares
// (level_fixture.h).
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "elevator.h"
#include "level_fixture.h"
#include "level_object.h"
#include "olsmere_game.h"
#include "olsmere_level.h"
#include "scene_fixture.h"
#include "worker.h"

namespace olsmere_piece_test {

using olsmere_scene_test::WrittenLevel;
using olsmere_scene_test::OlsmereSceneTest;

// A floor of stone on the bottom row, the door in the top left corner and
// the exit in the top right one, each on a ledge of its own, out of every
// test's way.
std::vector<std::string> Quiet();

class PieceTest : public olsmere_level_test::LevelTest {
 protected:
  // The scene's sandbox only: Play opens the title.
  void SetUp() override { OlsmereSceneTest::SetUp(); }

  // The rows written as a level (no release of its own, 40 workers to save),
  // the title opened and run until the level runs. With 40-pixel tiles the
  // same rows are then loaded again with the level fixture's squares, and
  // the view's world made the larger world.
  void Play(const std::vector<std::string>& rows, int tile = 20);
  // The level loaded anew, as a new turn loads it (at 40-pixel tiles as
  // Play loads it): everything placed again at once.
  void Reload();

  static int Cell(int col, int row) { return row * kOlsmereCols + col; }
  static int Tile() { return gOlsmere.tileWidth; }
  // Half the hot rectangles' values below 40-pixel tiles.
  static int Halve() { return gOlsmere.tileWidth < 40 ? 2 : 1; }
  // The pixels of a mask cell (a worker's step).
  static int Step() { return gOlsmere.tileWidth / 10; }
  POINT Centre(int cell) const { return Level()->CellCentre(cell); }
  DWORD Flags(int cell) const { return Level()->GetCellFlags(cell); }
  // The world point of the floor of a cell (a worker's feet standing there),
  // dx beside its centre.
  POINT FloorOf(int cell, int dx = 0) const;
  // The view scrolled to bring a world point as near the view's centre as
  // the limits let it (as a drag of the view would).
  void Look(POINT world);
  // The view point of a world point.
  POINT View(POINT world) const;

  // The first worker that is not out, released at the floor of cell, dx
  // beside its centre, facing right when facing is CWorker::kRight (its
  // Spawn decides by the half of the world; the test turns it round when it
  // must); null when all forty are out.
  CWorker* Release(int cell, int dx, int facing);
  // Game ticks: runs until the controller counted n more.
  bool Ticks(int n);
  static POINT Where(CWorker* w) { return w->GetWorldPoint(); }
  static bool Shown(CESprite* s) { return static_cast<CDrawObj*>(static_cast<CDrawDib*>(s))->IsVisible() != FALSE; }
  static bool Mirrored(CESprite* s) {
    return (static_cast<CDrawObj*>(static_cast<CDrawDib*>(s))->GetFlip() & 1) != 0;
  }
  // The first placed object of a kind's slots (null when none).
  static CLevelObject* First(CLevelObject* const (&slots)[kMaxObjectsPerKind]) { return slots[0]; }
  // The sounds heard since the last call, only the game file's effects.
  std::vector<UINT> GameSounds();
  // A screen shot into the shots folder (VT_SHOTS_DIR, else the test's own).
  void Shot(const std::string& name);

  std::vector<std::string> played;
  int playedTile = 20;
};

}  // namespace olsmere_piece_test
