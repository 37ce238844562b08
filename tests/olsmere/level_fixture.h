// The level's tests: the real scene (scene_fixture.h) opened on a written
// pack, its level then loaded by hand with levels the writer makes from rows
// of the maps' legend, on the game's own 20-pixel tiles or on a tile group
// of 40-pixel squares written by the test (member t in colour t + 1).
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "level_format.h"
#include "olsmere_game.h"
#include "olsmere_level.h"
#include "scene_fixture.h"

class CDibTile;
class CDibData;

namespace olsmere_level_test {

using olsmere_scene_test::Bytes;
using olsmere_scene_test::WrittenLevel;
namespace ol = olsmere_level;

constexpr BYTE kKeyTestLevels = 5;
constexpr BYTE kKeyTestTiles = 6;

class LevelTest : public olsmere_scene_test::OlsmereSceneTest {
 public:
  // The usual rows: a stone floor on the bottom row, the door and the exit
  // above it, with the given rows put over the top ones.
  static std::vector<std::string> Rows(const std::vector<std::string>& top = {});

 protected:
  void SetUp() override;

  // Writes the records into a file of the test's own (key 5) and loads them
  // through the level with the tile group of the given size (20: the game's
  // own, 40: the test's squares); the header into *header when given.
  BOOL LoadRecords(const Bytes& map, const Bytes& mask, int tile = 20, ol::OLSMERELEVEL* header = nullptr);
  // A level of these rows (its mask drawn from the tiles), loaded so.
  BOOL LoadRows(const std::vector<std::string>& rows, int tile = 20);
  // The tile group of 40-pixel squares (written once).
  UINT SquareTiles();

  // The level's tile picture and the image it draws at a cell (nullptr:
  // none).
  CDibTile* Picture() const;
  const CDibData* PictureAt(int cell) const;
  // Whether the picture draws member image of the tile group at a cell.
  bool Draws(int cell, int image) const;
  static int Cell(int col, int row) { return row * ol::kCols + col; }

  COlsmereLevel* L() const { return Level(); }
  int files = 0;
  UINT squares = 0;
};

}  // namespace olsmere_level_test
