// The level map of Nubrane and the three shared cell behaviours.
//
// CNubraneLevel reads a level record (level_format.h) of the level group,
// sizes the tile map and the path finder to it, builds the wall and floor
// layers as two tiled bitmaps, gives every cell its behaviour, places the
// furniture, pickups and decorative objects taken from the game block's
// pools, puts the hero on its start cell and sets the first furniture
// burning. As a CScrollView it keeps the map's scroll limits and follows the
// hero (MSG_SCROLL_FOLLOW).
//
// A record is checked whole before anything is placed: a refused level
// (bad size, too short, an unknown tile type, a wall or floor image that was
// not loaded, more pieces of a kind than its pool holds) places nothing and
// says why with the title's message box.
#pragma once

#include <gamekit/scroll_view.h>
#include <gamekit/tile_map.h>
#include <windows.h>

#include "level_format.h"

class CDibData;
class CDibTile;
class CEDrawSprite;
class CElement;

// Floor: the hero always enters; another actor enters unless the cell's
// occupant refuses to share it. Every actor may act on the cell.
class CFloorTile : public CTile {
 public:
  BOOL CanEnter(CTileActor* actor, int query, int cell, int fromCell, int reserved) override;
};

// The chair side of a desk, a floor cell beside it (the one left of a desk
// facing up or down, above one facing left or right): every actor but the
// hero walks in; the hero only when a neighbouring cell (up, right, down,
// left) burns or its target object lies in this cell. Approach as the floor.
class CDeskSideTile : public CFloorTile {
 public:
  BOOL CanEnter(CTileActor* actor, int query, int cell, int fromCell, int reserved) override;
};

// A wall: the base behaviour, nothing enters and nothing is approached.
class CWallTile : public CTile {};

class CNubraneLevel : public CScrollView {
 public:
  static constexpr int kMaxImages = 100;  // loaded of each tile group
  static constexpr int kWallLevel = 400;
  static constexpr int kFloorLevel = 0;

  // A map whose tile images loaded, or NULL (nothing is left behind): how
  // the scene makes its level map, so that a missing tile group fails the
  // scene's creation.
  static CNubraneLevel* Create();

  // Zeroed, layer ids ~0, the level element created under the scene's root,
  // then LoadTileImages; IsValid tells whether both worked.
  CNubraneLevel();
  // Deletes the level element, frees the layers and every loaded image.
  ~CNubraneLevel() override;
  CNubraneLevel(const CNubraneLevel&) = delete;
  CNubraneLevel& operator=(const CNubraneLevel&) = delete;

  // The level element exists and both tile groups gave images.
  BOOL IsValid() const { return valid; }

  // Counts the wall (0x008B01B3) and floor (0x008B0218) groups and loads the
  // first 100 images of each; FALSE when either is missing or empty.
  BOOL LoadTileImages();
  // Clears the present level (the level element's children, the two layer
  // resources), then ReadLevel.
  BOOL LoadLevel(UINT resId);
  // Reads, checks and builds the level resId; FALSE when the record is
  // refused, a step fails or the layers cannot be shown.
  BOOL ReadLevel(UINT resId);
  // Sizes the map; FALSE for a size outside the limits. The same size as
  // the present map only clears the buffers.
  BOOL SetSize(int width, int height);
  // Fills the cells and the layers from the buffers, places the pieces and
  // sets the first fires; FALSE (nothing placed) when the buffers name
  // something the map cannot build.
  BOOL BuildCells();

  // The scroll set-up of the map view for a window of the given size and
  // the game block's tile size: the window's width, its height less two
  // tile heights, edge zone one tile each way, steps of 4 pixels.
  static SCROLLSETUP MakeScrollSetup(int windowWidth, int windowHeight, int tileWidth, int tileHeight);
  // Configure with MakeScrollSetup for the window and gNubrane's tile size.
  void ConfigureView(int windowWidth, int windowHeight);

  // ---- state (tests, the controller) ----
  int GetWidth() const { return width; }
  int GetHeight() const { return height; }
  WORD GetTileCode(int cell) const;
  BYTE GetFloorByte(int i) const;
  UINT GetTileBytes() const { return tileBytes; }
  UINT GetFloorBytes() const { return floorBytes; }
  int GetWallImageCount() const { return wallCount; }
  int GetFloorImageCount() const { return floorCount; }
  UINT GetWallLayerId() const { return wallLayerId; }
  UINT GetFloorLayerId() const { return floorLayerId; }
  CElement* GetLevelElement() const { return levelElement; }
  CEDrawSprite* GetWallSprite() const { return wallSprite; }
  CEDrawSprite* GetFloorSprite() const { return floorSprite; }
  // The two tiled bitmaps while they are registered (the layer ids).
  CDibTile* GetWallLayer() const { return wallLayer; }
  CDibTile* GetFloorLayer() const { return floorLayer; }

 private:
  // Why a record or a level was refused (the title's message box).
  static void Refuse(const char16_t* text);
  // The tile size the map uses: the game block's, else twice the floor
  // sub-tile's.
  void TileSize(int* w, int* h) const;
  // Every tile code and floor byte of n cells names something this map can
  // build and the pools hold enough of each piece; FALSE (with the message)
  // otherwise.
  BOOL CheckCells(const WORD* codes, const BYTE* floor, int n);
  // Frees the two layer resources (ids back to ~0).
  void FreeLayers();
  void FreeImages();

  BOOL valid;
  UINT wallLayerId;   // dynamic resource ids, ~0 when none
  UINT floorLayerId;
  CDibTile* wallLayer;   // borrowed from the registration
  CDibTile* floorLayer;
  int wallCount;   // images loaded of each group
  int floorCount;
  UINT wallIds[kMaxImages];
  UINT floorIds[kMaxImages];
  CDibData* wallImages[kMaxImages];
  CDibData* floorImages[kMaxImages];
  int width;   // of the present map, 0 before the first
  int height;
  BYTE floorData[nubrane_level::kMaxFloorBytes];
  WORD tileCodes[nubrane_level::kMaxCells];
  UINT floorBytes;  // width x height x 4
  UINT tileBytes;   // width x height x 2
  MAPCELL cells[nubrane_level::kMaxCells];  // the tile map's cells
  CElement* levelElement;  // parent of the two layer sprites, owned
  CEDrawSprite* wallSprite;
  CEDrawSprite* floorSprite;
};
