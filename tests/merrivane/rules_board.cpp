/*
 * Fills short text grids up to full boards for tests and loads either those or the game's shipped
 * levels. Load sends the grid through CellsOf, writes the map and spot list bytes and passes them
 * to the base fixture together with the tile group made in SetUp, so SetUp has to succeed first.
 */
#include "rules_board.h"

#include <telbor/scene.h>

namespace merrivane_test {

ml::MERRIVANESPOT Spot(int cell, int runEndH, int runEndV) { return ml::MERRIVANESPOT{cell, 0, runEndH, runEndV, 0}; }

void RulesBoardTest::SetUp() {
  BoardTest::SetUp();
  // A fatal failure in the base SetUp returns only from that function, so it has to be asked about
  // here before going on.
  if (HasFatalFailure()) return;
  tiles32 = WriteSquareTiles(kTile);
}

Bytes RulesBoardTest::CellsOf(const Grid& rows) {
  EXPECT_LE(rows.size(), size_t(kBoardRows));
  std::vector<std::string> full(kBoardRows, std::string(kBoardCols, '.'));
  for (size_t r = 0; r < rows.size() && r < full.size(); r++) {
    EXPECT_LE(rows[r].size(), size_t(kBoardCols)) << rows[r];
    // A three-character row overwrites the first three dots and leaves the other 17, so a short
    // row keeps the board's width.
    full[r].replace(0, rows[r].size() < size_t(kBoardCols) ? rows[r].size() : size_t(kBoardCols), rows[r]);
  }
  Bytes cells = Cells(full);
  bool runner = false;
  for (uint8_t t : cells) runner = runner || t == ml::TILE_RUNNER;
  // This overwrites whatever the grid had in its last cell.
  if (!runner) cells[kBoardCells - 1] = ml::TILE_RUNNER;
  return cells;
}

BOOL RulesBoardTest::Load(const Grid& rows, const std::vector<ml::MERRIVANESPOT>& spots) {
  return BoardTest::Load(ml::WriteMap(60, CellsOf(rows)), ml::WriteSpots(spots), nullptr, tiles32, kTileImages);
}

BOOL RulesBoardTest::LoadShipped(int member) {
  DWORD limit = 0;
  return Board()->LoadLevel(scene->GetIndexedResourceID(kLevelGroup, WORD(member)),
                            scene->GetIndexedResourceID(kSpotGroup, WORD(member)), kBoardCols, kBoardRows,
                            kTileImages, kTileGroup, ~0u, &limit);
}

int RulesBoardTest::ShippedCount() const { return int(scene->GetNumGroupResources(kLevelGroup)); }

POINT RulesBoardTest::Centre(int cell) const {
  POINT p{0, 0};
  Board()->GetCellCentre(cell, &p);
  return p;
}

}  // namespace merrivane_test
