/*
 * Holds the one game block and converts between world points, mask cells and grid cells. The
 * block's cols and rows must be set before SetTileSize, which derives the world sizes and halves
 * that CellOfPoint needs.
 */
#include "olsmere_game.h"

OLSMEREBLOCK gOlsmere;

void SetTileSize(int width, int height) {
  gOlsmere.tileWidth = width;
  gOlsmere.tileHeight = height;
  gOlsmere.worldWidth = width * gOlsmere.cols;
  gOlsmere.worldHeight = height * gOlsmere.rows;
  gOlsmere.halfWorldWidth = gOlsmere.worldWidth / 2;
  gOlsmere.halfWorldHeight = gOlsmere.worldHeight / 2;
}

POINT MaskPointOf(int mx, int my) {
  const int m = gOlsmere.tileWidth / 10, b = gOlsmere.tileWidth / 20;
  return POINT{mx * m - kMaskWidth * b, my * m - kMaskHeight * b};
}

POINT MaskCellOf(int x, int y) {
  const int m = gOlsmere.tileWidth / 10, b = gOlsmere.tileWidth / 20;
  if (m <= 0) return POINT{0, 0};
  return POINT{(x + kMaskWidth * b) / m, (y + kMaskHeight * b) / m};
}

int CellOfPoint(int x, int y) {
  const int w = gOlsmere.tileWidth, h = gOlsmere.tileHeight;
  if (w <= 0 || h <= 0 || gOlsmere.cols <= 0 || gOlsmere.rows <= 0) return -1;
  const int px = x + gOlsmere.halfWorldWidth, py = y + gOlsmere.halfWorldHeight;
  // Checked before dividing, because integer division truncates toward zero: px = -5 with 32-pixel
  // tiles would otherwise count as column 0.
  if (px < 0 || py < 0) return -1;
  const int col = px / w, row = py / h;
  if (col >= gOlsmere.cols || row >= gOlsmere.rows) return -1;
  return row * gOlsmere.cols + col;
}
