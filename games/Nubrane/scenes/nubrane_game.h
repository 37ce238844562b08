// Nubrane's game block: the one record that ties the game's objects together
// (the scene, the level controller, the level map, the players, the path
// finder, the hero and its jet, the shared cell behaviours, the pools), and
// the numbers every piece of the game shares: commands, tile events and
// queries, player properties, tile types and the rules by difficulty.
//
// The block is cleared when the scene creates its objects; the pieces read
// it through gNubrane. Pointers in it are borrowed: the scene and the
// controller own what they create.
#pragma once

#include <gamekit/object_pool.h>
#include <gamekit/tile_map.h>
#include <windows.h>

class CAutoShoot;
class CDecoration;
class CDesk;
class CDeskSideTile;
class CExtinguisher;
class CFileCabinet;
class CFlame;
class CFloorTile;
class CHero;
class CMedikit;
class CNubraneController;
class CNubraneLevel;
class CNubranePlayer;
class CNubraneScene;
class CPathFinder;
class CSpray;
class CWallTile;
class CWasteBasket;
class CWaterCooler;

// ---- commands, timer ids and notification codes ----
enum : UINT {
  CMD_EXTRA_LIFE = 9217,        // F3: one more life
  CMD_REFILL_WATER = 9218,      // F4: water back to its initial value
  CMD_REFILL_HEALTH = 9219,     // F5: health back to its initial value
  CMD_AUTOSHOOT = 9220,         // F6: the automatic spray
  MSG_SPRAY_CONTACT = 9221,     // the jet's broadcast (wParam the jet, lParam its target)
  HUD_EV_AUTOSHOOT_END = 9222,  // end of the automatic-spray icon's script
  MSG_SCROLL_FOLLOW = 9223,     // the hero's position, to the level map
  CMD_LEVEL_CLEARED = 9224,     // 500 ms after the last flame went out
  CMD_BURN_TICK = 9225,         // a burning furniture's timer
  CMD_ARROWS_TICK = 9226,       // the off-screen arrows' 500 ms timer
  CMD_TAP_WALK = 9227,          // the hero's timer while the stylus is held
};

// ---- tile events (after TILE_EV_REMOVE 1) and queries (after 1 and 2) ----
enum : int {
  TILE_EV_IGNITE = 2,     // a flame arrived in the cell
  TILE_EV_WATER = 3,      // an extinguisher offers water
  TILE_EV_HEALTH = 4,     // a medikit offers health
  TILE_EV_AUTOSHOOT = 5,  // an automatic spray offers itself
};
enum : int {
  TILE_QUERY_KIND = 3,     // furniture that can catch light (what flames head for)
  TILE_QUERY_BURNING = 5,  // furniture that burns
};

// ---- the player's game properties (before the standard four) ----
enum : int {
  PLAYERPROP_HEALTH = 0,
  PLAYERPROP_WATER = 1,
};

// ---- tile types of a level record's tile codes (bits 0-7) ----
enum : int {
  TILE_TYPE_FLOOR = 0,
  TILE_TYPE_WALL_FIRST = 1,  // to 90: wall image type - 1 of the wall group
  TILE_TYPE_WALL_LAST = 90,
  TILE_TYPE_COOLER = 128,
  TILE_TYPE_EXTINGUISHER = 129,
  TILE_TYPE_MEDIKIT = 130,
  TILE_TYPE_AUTOSHOOT = 131,
  TILE_TYPE_DESK_FIRST = 132,  // to 137: variants 0 to 5
  TILE_TYPE_DESK_LAST = 137,
  TILE_TYPE_CABINET_FIRST = 138,  // and 139
  TILE_TYPE_CABINET_LAST = 139,
  TILE_TYPE_BASKET_FIRST = 140,  // and 141
  TILE_TYPE_BASKET_LAST = 141,
  TILE_TYPE_DECORATION_FIRST = 142,  // to 150: kinds 0 to 8
  TILE_TYPE_DECORATION_LAST = 150,
  TILE_TYPE_FLOOR_ALT = 151,
  TILE_TYPE_HERO = 152,   // floor; the hero starts here
  TILE_TYPE_SOLID = 255,  // wall, nothing drawn
};

// ---- resources ----
constexpr UINT kLevelGroup = 0x04860002;  // the level records, in play order
constexpr UINT kWallGroup = 0x008B01B3;
constexpr UINT kFloorGroup = 0x008B0218;
constexpr UINT kFloorSubTile = 0x00820219;  // its size is the HUD's unit s

// ---- rules ----
constexpr int kMaxBurning = 15;  // things burning at once
constexpr int kMaxWater = 30;
constexpr int kFlamePoints = 50;
constexpr int kFurniturePoints = 100;
constexpr int kLevelBonus = 1000;

// By difficulty 0, 1, 2 (the player's difficulty property); a value outside
// is held to the nearest end.
int NubraneHealth(int difficulty);         // 7, 6, 5
DWORD NubraneBurnPeriod(int difficulty);   // 10000, 9000, 8000 ms
int NubraneStartFires(int difficulty);     // 4, 7, 10 pieces burning at the start
int NubraneBigChance(int difficulty);      // 15, 30, 45 % of them big

// ---- pool capacities ----
enum : UINT {
  POOL_FLAMES = 18,
  POOL_DESKS = 50,
  POOL_CABINETS = 40,
  POOL_BASKETS = 40,
  POOL_DECORATIONS = 75,
  POOL_EXTINGUISHERS = 20,
  POOL_MEDIKITS = 15,
  POOL_COOLERS = 10,
  POOL_AUTOSHOOTS = 10,
};

// The game block.
struct NUBRANEGAME {
  CNubraneScene* scene;
  CNubraneController* controller;
  CNubraneLevel* level;  // the level map
  CNubranePlayer* player;          // the current player
  CNubranePlayer* previousPlayer;
  CPathFinder* pathFinder;
  CHero* hero;
  CSpray* spray;  // the water jet
  // The shared cell behaviours.
  CFloorTile* floorTile;
  CDeskSideTile* deskSideTile;
  CWallTile* wallTile;
  // The pools (their used lists are the objects in play).
  TObjectPool<CFlame>* flames;
  TObjectPool<CDesk>* desks;
  TObjectPool<CFileCabinet>* cabinets;
  TObjectPool<CWasteBasket>* baskets;
  TObjectPool<CDecoration>* decorations;
  TObjectPool<CExtinguisher>* extinguishers;
  TObjectPool<CMedikit>* medikits;
  TObjectPool<CWaterCooler>* coolers;
  TObjectPool<CAutoShoot>* autoShoots;
  int burning;     // things burning now, at most kMaxBurning
  int levelCount;  // members of the level group
  int tileWidth;   // pixels of a map cell (2 x the floor sub-tile)
  int tileHeight;
  int reach;       // how far the hero sprays (5 x the floor sub-tile width)
  TILEMAP map;     // the tile map (pTileMap points here)
};

extern NUBRANEGAME gNubrane;

// Zeroes the block and points pTileMap at its map.
void ClearNubraneGame();
// The current player's difficulty (0 when there is no current player).
int NubraneDifficulty();

// The map's measures, rules of the game read from the floor sub-tile
// (s x t pixels) of the scene's pictures: a cell is 2s x 2t and the hero
// sprays 5s far. All 0 when the picture is missing (no level loads then).
void MeasureNubraneTiles();

// The game's objects, made once when the scene opens and without its HUD, so
// that the tests and the fuzz target run the game's own: the block cleared
// (scene stored, may be null), the map's measures, the path finder, the nine
// pools, the level map and the controller with what it makes (the hero and
// its jet, the three shared cell behaviours, the level element, every
// pool's objects). FALSE at the first failure; what was made is in the block
// for DestroyNubraneObjects. The current player is the scene's to set.
BOOL CreateNubraneObjects(CNubraneScene* scene);
// Deletes what CreateNubraneObjects made (the controller with the hero, the
// jet and the cell behaviours, the level map, the path finder, the pools)
// and clears the block. The pools' objects stay in the scene's tree, which
// deletes them.
void DestroyNubraneObjects();
