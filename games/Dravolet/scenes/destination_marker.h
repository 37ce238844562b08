// CDestinationMarker: the sign on an open destination, a sprite with the
// destination's cell kind embedded. Marker i belongs to traveller i and to
// the tile code 30 + 2 x i.
#pragma once

#include <telbor/sprite.h>
#include <windows.h>

#include "dravolet_tiles.h"

class CDestinationMarker : public CESprite {
 public:
  static constexpr int kLevel = 200;

  // Hidden and scrollable under parent, with the set of destination index.
  CDestinationMarker(CElement* parent, UINT spriteSet, int index);
  ~CDestinationMarker() override;

  // On the centre of the cell, its first image shown; TRUE.
  BOOL Place(int col, int row);

  CDestinationTile* GetTile() { return &tile; }
  int GetIndex() const { return index; }

 private:
  CDestinationTile tile;
  int index;
};
