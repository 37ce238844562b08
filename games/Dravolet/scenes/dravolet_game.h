// Dravolet's game block: the one record through which the game's objects find
// each other (the scene, the level controller, the level map, the players,
// the path finder, the cell kinds, the destination markers, the travellers,
// the drop-off vehicle, the pools, the tile map), and the numbers every piece
// of the game shares: commands and messages, the player property, the tile
// query, the tile codes, the resource ids and the points.
//
// The block is a plain record, zeroed when the scene makes its objects
// (ClearDravoletGame); the pieces read it through gDravolet. Pointers in it
// are borrowed: the scene and the controller own what they create, the typed
// pools among it (plain pools: their own destructor empties them), made and
// deleted with the objects. Its tile map is the program's
// (pTileMap): the 600-cell table, the grid's size (width = cols, height =
// rows), the tile size and the world rectangle (bounds), centred on 0.
#pragma once

#include <gamekit/object_pool.h>
#include <gamekit/tile_map.h>
#include <windows.h>

#include "level_format.h"

class CCrossingWalker;
class CDestinationMarker;
class CDravoletController;
class CDravoletLevel;
class CDravoletPlayer;
class CDravoletScene;
class CElement;
class CESprite;
class CInputControl;
class CLaneObject;
class CPathFinder;
class CScene;
class CTraveller;

// ---- commands, messages and timer ids ----
enum : UINT {
  CMD_EXTRA_LIFE = 9217,      // F3: one more life, in every game state
  MSG_SCROLL_FOLLOW = 9218,   // the current traveller's position, to the level map
  MSG_TRAVELLER_HIT = 9219,   // the traveller's contact test: the death script
  MSG_LIFE_LOST = 9220,       // end of the death script, a time-out, a give-up
  CMD_SPAWN_WALKER = 9222,    // a walker spawner's timer
  CMD_LEVEL_TIMEOUT = 9224,   // the time-limit timer
  CMD_INTRO_SCROLL = 9225,    // the view's scroll back to the start, one step
  CMD_AMBIENT_SOUND = 9226,   // the ambient-sound timer
  CMD_GAME_MENU = 9227,       // the give-up button and the time display
};

// ---- the player's game property (before the standard ones) ----
enum : int {
  PLAYERPROP_DELIVERED = 0,  // travellers delivered in the current level, 0 to 5
};

// ---- the tile query the cell kinds add (after TILE_QUERY_WALK and APPROACH) ----
enum : int {
  TILE_QUERY_KIND = 3,  // the cell's kind: 0 ground or blocked, 1 walker row, 3 lane,
                        // a walkway's code, 30 an open destination
};

// ---- tile codes of a level record (level_format.h) ----
enum : int {
  TILE_GROUND = 0,           // row walkers when first in a row
  TILE_WALKWAY_ROW = 1,      // walker-spawner rows
  TILE_LANE_FIRST = 2,       // to 4: lane traffic
  TILE_LANE_LAST = 4,
  TILE_BLOCKED_FIRST = 5,    // to 7
  TILE_BLOCKED_LAST = 7,
  TILE_WALKWAY_FIRST = 8,    // to 18: a walkway of that shape
  TILE_WALKWAY_LAST = 18,
  TILE_WALKWAY_COPY_FIRST = 19,  // to 29: the shape of code - 11
  TILE_WALKWAY_COPY_LAST = 29,
  TILE_HOUSE_FIRST = 30,     // 30, 32, 34, 36, 38: destination 0 to 4 (open or blocked);
  TILE_HOUSE_LAST = 39,      // 31, 33, 35, 37, 39: the houses' blocked cells
  TILE_CODE_COUNT = 40,
};

// ---- resources ----
constexpr UINT kLevelGroup = 0x04860002;       // the level records, in play order
constexpr UINT kPalette = 0x00840000;
constexpr UINT kTileGroup = 0x008B0167;        // member k: the image of code k
constexpr UINT kFirstTileImage = 0x00820168;   // its size is the grid's tile size
constexpr UINT kFirstTravellerSet = 0x008B00F5;  // to 0x008B00F9: travellers 0 to 4
constexpr UINT kWalkerSetA = 0x008B00FA;       // crossing walkers of kind A
constexpr UINT kWalkerSetB = 0x008B0113;       // and of kind B
constexpr UINT kRowWalkerSets[2] = {0x008B0124, 0x008B0128};
constexpr UINT kVehicleSet = 0x008B012C;
constexpr UINT kVehicleFirstFrame = 0x0082012D;  // and 0x0082012E
constexpr UINT kTrafficSets[7] = {0x008B0132, 0x008B0135, 0x008B0138, 0x008B013B,
                                  0x008B013E, 0x008B0141, 0x008B0144};
constexpr UINT kGiveUpImage = 0x008B0147;
constexpr UINT kFirstMarkerSet = 0x008B0158;   // marker i: 0x008B0158 + 3 x i
constexpr UINT kDigitSet = 0x0A8B005C;         // the time display
constexpr UINT kSharedSoundList = 0x0B86000C;  // the shared sounds the scene keeps loaded

// ---- sounds ----
constexpr UINT kVehicleSound = 0x01850002;     // the drop-off vehicle arrives
constexpr UINT kStepOutSound = 0x01850003;     // a traveller steps out
constexpr UINT kDeathSound = 0x01850004;       // a traveller is hit
constexpr UINT kLaneSounds[3] = {0x01850006, 0x01850007, 0x01850008};  // ambient on a lane
constexpr UINT kGroundSounds[4] = {0x01850009, 0x0185000A, 0x0185000B, 0x0185000C};  // elsewhere
constexpr UINT kExtraLifeSound = 0x0B850000;
constexpr UINT kArrivalSound = 0x0B850003;
constexpr UINT kTimeOutSound = 0x0B850008;

// ---- pool capacities ----
enum : UINT {
  POOL_LANE_TRAFFIC = 92,
  POOL_ROW_WALKERS = 40,
  POOL_CROSSING_WALKERS = 40,
};

// ---- rules ----
constexpr int kTravellers = 5;
constexpr int kSpeedSteps = 10;
constexpr int kRowPoints = 20;        // each row reached above the traveller's best
constexpr int kDeliveryPoints = 750;  // each delivery
constexpr int kTimeBonus = 1000;      // at most, for a delivery with the whole time left
constexpr int kLevelBonus = 1000;     // after every won level

// The game block.
struct DRAVOLETBLOCK {
  CDravoletScene* scene;
  CDravoletController* controller;
  CDravoletLevel* level;  // the level map
  CDravoletPlayer* player;          // the current player (set by its OnActivate)
  CDravoletPlayer* previousPlayer;  // the one current before it
  CInputControl* inputControl;      // the current player's framework input control
  CPathFinder* pathFinder;          // four directions, resized per level
  // The cell kinds, one object each.
  CTile* groundTile;        // code 0
  CTile* walkwayTiles[11];  // codes 8 to 18 (19 to 29 share them)
  CTile* walkwayRowTile;    // code 1
  CTile* laneTile;          // codes 2 to 4
  CTile* blockedTile;       // 5-7, 31-39 odd, closed destinations
  CDestinationMarker* markers[kTravellers];  // destinations 0 to 4
  CTraveller* travellers[kTravellers];
  CTraveller* traveller;  // the current one
  CESprite* vehicle;      // the drop-off vehicle
  CElement* timerParent;  // parent of the walker spawners
  int levelCount;         // members of the level group
  int scrollCols;         // steps left in the scroll back to the start
  int scrollRows;
  // The pools (their used lists are the objects in play).
  TObjectPool<CLaneObject>* laneTraffic;          // POOL_LANE_TRAFFIC lane objects
  TObjectPool<CLaneObject>* rowWalkers;           // POOL_ROW_WALKERS lane objects as row walkers
  TObjectPool<CCrossingWalker>* crossingWalkers;  // POOL_CROSSING_WALKERS crossing walkers
  int speeds[kSpeedSteps];       // pixels per step of the ten speed steps
  // The arguments of the last lane-object placement.
  int placeTileWidth;
  int placeTileHeight;
  RECT placeRect;
  // The tile map (pTileMap) and its cell table.
  TILEMAP map;
  MAPCELL cells[dravolet_level::kMaxCells];
};

extern DRAVOLETBLOCK gDravolet;

// Zeroes the block, points the map at its cell table and pTileMap at the map.
void ClearDravoletGame();

// A member of the level group read whole (level_format.h) through the scene's
// resources: the record is loaded, read into *out (when given) and freed. A
// record that cannot be loaded answers kNoHead, like one too short to hold
// its dimensions. The one check of a level, for the pack and the level map.
dravolet_level::Refusal ReadDravoletLevel(CScene* scene, UINT resId, dravolet_level::DRAVOLETLEVEL* out);
