// The board of the rules, route and path tests: a game title with one game
// scene on the headless backend, in a sandbox, with the game's own files
// bound (keys 0, 1, 4, 10, 11 from VT_BIN_DIR) and the world the game makes
// itself (CreateWorld). Levels are written with the level writers from ASCII
// grids, bound to a key of their own and loaded through the board; after a
// load the tiles are 32 x 32 pixels, so that the rules' pixel distances read
// as on the handheld's default board.
#pragma once

#include <gtest/gtest.h>

#include <gamekit/game_scene.h>
#include <gamekit/game_title.h>
#include <telbor/title.h>
#include <windows.h>

#include <string>
#include <vector>

#include "level_format.h"
#include "merrivane_game.h"
#include "merrivane_level.h"
#include "test_sandbox.h"

namespace merrivane_test {

namespace ml = merrivane_level;

constexpr BYTE kKeyTestLevels = 5;
constexpr int kTile = 32;

// A grid, top row first, one character a cell, as in the content's level
// grids: '.' empty, '#' block, '=' brick, '|' up-and-down ladder, 'H'
// ladder, 'E' exit ladder, '-' rope, '~' exit rope, '*' decoration, '$'
// item, 'R' runner, 'X' enemy, 'h' hide spot, 'r' refusing hide spot, '@'
// solid not drawn. Short rows and missing rows are empty; a grid without
// 'R' gets the runner in the bottom-right cell.
using Grid = std::vector<std::string>;

// Cell index of column c, row r.
constexpr int At(int c, int r) { return c + r * kBoardCols; }

ml::MERRIVANESPOT Spot(int cell, int runEndH = -1, int runEndV = -1);

class RulesBoardTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The grid's cell bytes (300).
  static std::vector<uint8_t> CellsOf(const Grid& rows);
  // Writes the grid and spot list and loads them through the board; 32-px
  // tiles after it.
  BOOL Load(const Grid& rows, const std::vector<ml::MERRIVANESPOT>& spots = {});
  // Map member of the game's own level pack, with its spot list; 32-px
  // tiles after it.
  BOOL LoadShipped(int member);
  int ShippedCount() const;
  CMerrivaneLevel* Board() const { return gWorld.board; }
  POINT Centre(int cell) const;

  vttest::Sandbox sandbox;
  CTitle::TITLEDEF titleDef = {};
  CGameTitle* title = nullptr;
  CGameScene* scene = nullptr;
  int files = 0;
};

}  // namespace merrivane_test
