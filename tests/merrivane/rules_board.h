// The board of the rules, route and path tests: the board fixture with a
// tile group of 32 x 32 squares, so that the rules' pixel distances read as
// on the default board, and grids that may be short: missing cells of a row
// and missing rows are empty, and a grid without 'R' gets the runner in the
// bottom-right cell.
#pragma once

#include <string>
#include <vector>

#include "board_fixture.h"

namespace merrivane_test {

constexpr int kTile = 32;

using Grid = std::vector<std::string>;

// Cell index of column c, row r.
constexpr int At(int c, int r) { return c + r * kBoardCols; }

ml::MERRIVANESPOT Spot(int cell, int runEndH = -1, int runEndV = -1);

class RulesBoardTest : public BoardTest {
 protected:
  void SetUp() override;

  // The grid's 300 cell bytes.
  static Bytes CellsOf(const Grid& rows);
  // Writes the grid and spot list and loads them with 32-px tiles.
  BOOL Load(const Grid& rows, const std::vector<ml::MERRIVANESPOT>& spots = {});
  // Map member of the game's own level pack, with its spot list.
  BOOL LoadShipped(int member);
  int ShippedCount() const;
  POINT Centre(int cell) const;

  UINT tiles32 = 0;
};

}  // namespace merrivane_test
