// NewTileGrid: an empty grid of cols x rows cells, each tileWidth x
// tileHeight pixels, anchored at (x, y) (the grid's centre), ready for its
// cells' bitmaps (SetDib). Null when a figure does not fit the grid's header
// (a size from 0 to 65535, an anchor from -32768 to 32767), the grid is too
// large to place or its cells cannot be had.
//
//   std::unique_ptr<CDibTile> strip = NewTileGrid(count, 1, width, height, 0, y);
#pragma once

#include <quarrin/dib_tile.h>

#include <memory>

std::unique_ptr<CDibTile> NewTileGrid(int cols, int rows, int tileWidth, int tileHeight, int x = 0, int y = 0);
