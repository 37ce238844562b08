// CDestinationMarker: the flag over a destination, marker i of traveller i
// and of the tile code 30 + 2 x i. It carries the destination's cell kind,
// which the level map gives the house's cell while the destination is open.
#pragma once

#include <telbor/sprite.h>
#include <windows.h>

#include "dravolet_tiles.h"

class CDestinationMarker : public CESprite {
 public:
  static constexpr int kLevel = 200;

  // Under parent at (0, 0), level 200, hidden and scrollable, with the
  // sprite set of destination index (0x008B0158 + 3 x index).
  CDestinationMarker(CElement* parent, UINT spriteSet, int index);

  // On the centre of the cell (col, row), showing its first image; TRUE.
  BOOL Place(int col, int row);

  CDestinationTile* GetTile() { return &tile; }
  int GetIndex() const { return index; }

 private:
  CDestinationTile tile;
  int index;
};
