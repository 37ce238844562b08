/*
 * Puts a scrollable marker sprite on a map cell, turning the cell into view coordinates first
 * because the sprite is positioned in those.
 */
#include "destination_marker.h"

#include <gamekit/tile_map.h>
#include <telbor/element.h>

CDestinationMarker::CDestinationMarker(CElement* parent, UINT spriteSet, int i)
    : CESprite(parent, spriteSet, 0, 0, kLevel, 0, EF_SCROLLABLE | EF_HIDDEN), tile(i), index(i) {}

BOOL CDestinationMarker::Place(int col, int row) {
  POINT p;
  CellToView(col, row, &p);
  CDrawObj::SetPosition(int(p.x), int(p.y), 0);
  CDrawDib::Animate(0, nullptr);
  return TRUE;
}
