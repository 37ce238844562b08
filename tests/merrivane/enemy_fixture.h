// The enemies', spawn points' and hide spots' scene: the real Merrivane scene
// (scene_fixture.h) playing one level of the test's own map and spot list,
// with the figures and board objects of the world table at hand.
#pragma once

#include <string>
#include <vector>

#include "enemy.h"
#include "hide_spot.h"
#include "runner.h"
#include "scene_fixture.h"
#include "spawn_point.h"

namespace merrivane_scene_test {

// Rows of a map from a few rows given by number over empty rows and a brick
// floor in row 14.
std::vector<std::string> Rows(const std::vector<std::pair<int, std::string>>& given);

// The cell of column c and row r.
constexpr int At(int c, int r) { return r * kBoardCols + c; }

// A spot on cell with the ends of its horizontal and vertical runs (-1 none).
Spot SpotAt(int cell, int rowEnd = -1, int colEnd = -1);

// The first free hole starts on cell.
void DigAt(int cell);

// Seeds the C library's generator (the game's draws; a level start seeds it
// from the clock, which stands wherever the tests before left it) with the
// first seed whose next n draws of rand() % modulo are all below bound
// (below true) or all at or above it: whoever takes those draws, each one
// falls on the chosen side.
void SeedDraws(int n, int modulo, int bound, bool below);
// Seeds it with the first seed whose next draw of rand() % modulo is value.
void SeedDrawOf(int modulo, int value);

class MerrivaneFigureTest : public MerrivaneSceneTest {
 protected:
  // Opens the title (closing one that is open) on levels copies of the map
  // and spot list and runs to play; FALSE when the level does not run.
  bool Play(const std::vector<std::string>& rows, const std::vector<Spot>& spots = {}, int levels = 1);

  CEnemy* Enemy(int i) const { return gWorld.enemies[i]; }
  CRunner* Runner() const { return gWorld.runner; }
  CSpawnPoint* Gate(int i) const { return gWorld.spawnPoints[i]; }
  CHideSpot* Hider(int i) const { return gWorld.hideSpots[i]; }
  // Until every enemy of the map is alive (released by its gate).
  bool RunToEnemies(int count, DWORD maxMs = 3000);
  // The world position of a figure.
  static POINT Pos(CActor* a);
  // Sets the current player's difficulty.
  void SetDifficulty(int d);
  // Counts a sound in the sounds recorded since the last TakeSounds.
  static int Count(const std::vector<UINT>& sounds, UINT id);
  // The runner falls from its start onto the cell below and stands there.
  bool RunToRunnerStanding(DWORD maxMs = 3000);
};

}  // namespace merrivane_scene_test
