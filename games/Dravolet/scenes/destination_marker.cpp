#include "destination_marker.h"

#include <gamekit/tile_map.h>
#include <telbor/scene.h>
#include <telbor/title.h>

#include "dravolet_game.h"

CDestinationMarker::CDestinationMarker(CElement* parent, UINT spriteSet, int i)
    : CESprite(parent, spriteSet, 0, 0, kLevel, 0, EF_SCROLLABLE | EF_HIDDEN),
      tile(i),
      index(i) {}

CDestinationMarker::~CDestinationMarker() = default;

BOOL CDestinationMarker::Place(int col, int row) {
  POINT p;
  CellToView(col, row, &p);
  CDrawObj::SetPosition(p.x, p.y, 0);
  Animate(0, nullptr);
  Show(TRUE);
  return TRUE;
}
