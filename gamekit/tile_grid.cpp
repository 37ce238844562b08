/*
 * Builds a CDibTile from plain int arguments by filling a header of 16-bit fields for its Init,
 * and returns null when a value does not fit or Init fails.
 */
#include <gamekit/tile_grid.h>

#include <cstdint>
#include <limits>

namespace {

bool FitsSize(int v) { return v >= 0 && v <= std::numeric_limits<uint16_t>::max(); }
bool FitsAnchor(int v) {
  return v >= std::numeric_limits<int16_t>::min() && v <= std::numeric_limits<int16_t>::max();
}

}  // namespace

std::unique_ptr<CDibTile> NewTileGrid(int cols, int rows, int tileWidth, int tileHeight, int x, int y) {
  // Tested before the casts, which would wrap silently: 65536 columns would become 0.
  if (!FitsSize(cols) || !FitsSize(rows) || !FitsSize(tileWidth) || !FitsSize(tileHeight) || !FitsAnchor(x) ||
      !FitsAnchor(y))
    return nullptr;
  std::unique_ptr<CDibTile> grid(new CDibTile);
  if (!grid) return nullptr;
  DIBTILEHDR h;
  h.cols = uint16_t(cols);
  h.rows = uint16_t(rows);
  h.tileWidth = uint16_t(tileWidth);
  h.tileHeight = uint16_t(tileHeight);
  h.x = int16_t(x);
  h.y = int16_t(y);
  if (!grid->Init(&h)) return nullptr;
  return grid;
}
