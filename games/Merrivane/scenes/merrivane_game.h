// Merrivane's world table: the one record through which the game's objects
// find each other (the scene, the level controller, the players, the board,
// the runner, the enemies, their spawn points, the hide spots, the items, the
// holes and the two bonus items), and the board metrics every piece shares.
// Beside it the numbers of the whole game: commands, object messages, sound
// ids, resource ids, cell flags and points.
//
// The table is a plain record of 92 words; each field is named for what its
// word holds and keeps its word's place (pointers take a pointer's width).
// Words 0 to 90 are cleared when the world is made (ClearWorld); the last
// random spot (word 91) is kept across levels and games. The pointers are
// borrowed: CreateWorld makes the objects and DeleteWorld deletes them.
//
// World coordinates have their origin at the world's centre: the centre of
// the cell in column c and row r is (c x tile width + tile width / 2 - half
// world width, r x tile height + tile height / 2 - half world height).
#pragma once

#include <windows.h>

#include <cstddef>

class CActor;
class CCollectible;
class CEnemy;
class CHideSpot;
class CHole;
class CInputControl;
class CMerrivaneController;
class CMerrivaneLevel;
class CMerrivanePlayer;
class CMerrivaneScene;
class CRunner;
class CSpawnPoint;

// ---- sizes of the board and its objects ----
constexpr int kBoardCols = 20;
constexpr int kBoardRows = 15;
constexpr int kBoardCells = kBoardCols * kBoardRows;
constexpr int kMaxEnemies = 8;
constexpr int kMaxSpawnPoints = 8;
constexpr int kMaxHideSpots = 6;
constexpr int kMaxItems = 20;
constexpr int kMaxHoles = 20;
constexpr int kMaxSpots = 64;

// ---- commands ----
enum : UINT {
  CMD_BLINK_TICK = 0,        // the board's blink timer (the default element id)
  CMD_GAME_MENU = 2001,      // the give-up button and the time display
  CMD_LEVEL_TIMEOUT = 9009,  // the level timer ran out: the runner dies
  CMD_EXTRA_LIFE = 9217,     // F3 (with "FKeys"): one more life
};

// ---- object messages (CServerConnector::Advise: code, wParam, lParam) ----
// A position is packed as (y << 16) | (x & 0xFFFF) in world coordinates.
enum : int {
  MSG_RUNNER_ON_ITEM = 13313,    // wParam cell: the items there are taken
  MSG_ENEMY_WANTS_ITEM = 13314,  // wParam cell: the items there are carried off
  MSG_HOLE_CLOSING = 13316,      // wParam cell: who stands in it dies
  MSG_SCROLL_FOLLOW = 13317,     // wParam the runner's cell, lParam its position
  MSG_RUNNER_EXIT = 13318,       // wParam -1: the enemies stop
  MSG_RUNNER_DIED = 13319,       // wParam -1: the enemies stop
};

// Packs a world position for a message's lParam, and reads it back (both
// halves signed).
inline LPARAM PackWorldPoint(int x, int y) {
  return static_cast<LPARAM>(static_cast<UINT>(y) << 16 | (static_cast<UINT>(x) & 0xFFFFu));
}
inline POINT UnpackWorldPoint(LPARAM lParam) {
  const UINT w = static_cast<UINT>(lParam & 0xFFFFFFFF);
  return POINT{static_cast<short>(w & 0xFFFFu), static_cast<short>(w >> 16)};
}

// ---- sounds (0x0185xxxx: the game's sound file; 0x0B85xxxx: the shared one) ----
constexpr UINT kMusic = 0x01850000;
constexpr UINT kSoundSpawnRespawn = 0x01850001;  // a spawn point starts a respawn
constexpr UINT kSoundSpawnOpen = 0x01850002;     // a spawn point opens
constexpr UINT kSoundHideOpen = 0x01850003;      // a hide spot opens
constexpr UINT kSoundHideClose = 0x01850004;     // a hide spot closes
constexpr UINT kSoundItemTaken = 0x01850005;     // the runner takes a level item
constexpr UINT kSoundLastItem = 0x01850006;      // the last level item is taken
constexpr UINT kSoundDig = 0x01850007;           // a hole is dug
constexpr UINT kSoundRefill = 0x01850008;        // a hole starts to refill
constexpr UINT kSoundEnemyDies = 0x01850009;     // an enemy dies
constexpr UINT kSoundEnemyInHole = 0x0185000A;   // an enemy falls into a hole
constexpr UINT kSoundHideRefused = 0x0185000B;   // a hide spot refuses the runner
constexpr UINT kSoundThrow = 0x0185000C;         // an enemy throws an item
constexpr UINT kSoundLanding = 0x0185000D;       // the runner lands after a fall
constexpr UINT kSoundScoreBonus = 0x0185000E;    // the runner takes the score bonus
constexpr UINT kSoundSpeedBonus = 0x0185000F;    // the runner takes the speed bonus
constexpr UINT kSoundBonusAppears = 0x01850010;  // a bonus item appears
constexpr UINT kSoundRunnerDies = 0x01850011;    // the runner dies
constexpr UINT kSoundExtraLife = 0x0B850000;     // extra life by the function key
constexpr UINT kSoundExit = 0x0B850003;          // the runner leaves the level
constexpr UINT kSoundBonusCount = 0x0B850007;    // bonus count (looped)
constexpr UINT kSoundTimeOut = 0x0B850008;       // the level time ran out
constexpr UINT kSoundGroup = 0x01860012;

// ---- resources (key 0 unless noted) ----
constexpr UINT kPalette = 0x00840000;
constexpr UINT kTileGroup = 0x008B0010;    // member t: the image of tile type t
constexpr int kTileImages = 19;            // members the board loads
constexpr UINT kRunnerImages = 0x008B005D;
constexpr UINT kEnemyImages = 0x008B0030;
constexpr UINT kItemImages = 0x008B0007;   // 0 still, 1-3 spinning
constexpr UINT kScoreBonusImages = 0x008B000C;
constexpr UINT kSpeedBonusImages = 0x008B000E;
constexpr UINT kGiveUpImage = 0x008B0005;
constexpr UINT kFirstFrame = 0x00820011;   // hole, spot and HUD frames to 0x0082002F
constexpr UINT kLastFrame = 0x0082002F;
constexpr UINT kDigitGroup = 0x0A8B005C;   // key 10
constexpr UINT kLevelGroup = 0x04860002;   // key 4: the level maps
constexpr UINT kSpotGroup = 0x04860003;    // key 4: the spot lists
constexpr UINT kPreload = 0x00860004;
constexpr UINT kPauseImage = 0x0A8800BA;
constexpr UINT kBackgroundTile = 0x0A820036;

// ---- cell flags ----
enum : DWORD {
  CELL_LEAVE_UP = 0x1,
  CELL_LEAVE_RIGHT = 0x2,
  CELL_LEAVE_DOWN = 0x4,
  CELL_LEAVE_LEFT = 0x8,
  CELL_ENTER_DOWN = 0x10,   // may be entered moving down
  CELL_ENTER_LEFT = 0x20,   // moving left
  CELL_ENTER_UP = 0x40,     // moving up
  CELL_ENTER_RIGHT = 0x80,  // moving right
  CELL_BRICK = 0x100,       // a floor that can be dug
  CELL_FALL_IN = 0x200,     // a falling figure may enter it
  CELL_NO_SUPPORT = 0x400,  // a figure in it falls
  CELL_OPEN_HOLE = 0x800,
  CELL_ITEM = 0x1000,
  CELL_ROPE = 0x2000,
  CELL_LADDER = 0x4000,
  CELL_EXIT = 0x8000,
  CELL_ENEMY = 0x10000,
  CELL_SPAWN_POINT = 0x20000,
  CELL_HIDE_SPOT = 0x40000,
  CELL_EMPTY = 0x6FE,       // the flags of an empty cell
  CELL_DUG = 0xEFE,         // a dug hole: empty plus open hole
};

// Directions 0 up, 1 right, 2 down, 3 left, and their masks.
constexpr DWORD kLeaveMask[4] = {CELL_LEAVE_UP, CELL_LEAVE_RIGHT, CELL_LEAVE_DOWN, CELL_LEAVE_LEFT};
constexpr DWORD kEnterMask[4] = {CELL_ENTER_UP, CELL_ENTER_RIGHT, CELL_ENTER_DOWN, CELL_ENTER_LEFT};

// ---- points ----
constexpr int kPointsEnemyInHole = 50;
constexpr int kPointsEnemyDies = 100;
constexpr int kPointsAllItems = 1500;  // shared by the level's items (integer division)
constexpr int kPointsScoreBonus = 200;

// The world table. The comment of each field names its word.
struct MERRIVANEWORLD {
  INT_PTR created;                             // 0: 1 after a complete set-up
  CMerrivaneScene* scene;                      // 1
  CMerrivaneController* controller;            // 2
  CMerrivanePlayer* player;                    // 3: the current player
  CMerrivanePlayer* previousPlayer;            // 4
  CInputControl* inputControl;                 // 5: the current player's
  CMerrivaneLevel* board;                      // 6
  CRunner* runner;                             // 7
  CEnemy* enemies[kMaxEnemies];                // 8-15
  CSpawnPoint* spawnPoints[kMaxSpawnPoints];   // 16-23
  CHideSpot* hideSpots[kMaxHideSpots];         // 24-29
  CCollectible* items[kMaxItems];              // 30-49: the level items (kind 1)
  CHole* holes[kMaxHoles];                     // 50-69
  CCollectible* scoreBonus;                    // 70: kind 2, images 0x008B000C
  CCollectible* speedBonus;                    // 71: kind 4, images 0x008B000E
  float runnerSpeed;                           // 72: runner speed factor
  float enemySpeed;                            // 73: enemy speed factor
  int tileWidth;                               // 74 (default 32)
  int tileHeight;                              // 75 (default 32)
  int rows;                                    // 76 (15)
  int cols;                                    // 77 (20)
  int frameWidth;                              // 78: the title window's frame
  int frameHeight;                             // 79
  int halfFrameWidth;                          // 80
  int halfFrameHeight;                         // 81
  int worldWidth;                              // 82: cols x tile width
  int worldHeight;                             // 83: rows x tile height
  int halfWorldWidth;                          // 84
  int halfWorldHeight;                         // 85
  int ladderTolerance;                         // 86: 8 pixels
  int contactDistance;                         // 87: 10 below a tile width of 40, else 16
  int mapCount;                                // 88: maps in the level pack
  int levelInPack;                             // 89: the current level modulo mapCount
  int unused90;                                // 90
  int lastRandomSpot;                          // 91: kept across levels and games
};

extern MERRIVANEWORLD gWorld;

// Step sizes in pixels of the figures' movement records (set by
// SetTileMetrics; the figure record templates and the thrown item read them).
struct MERRIVANESTEPS {
  int spare;    // the spare move record
  int landing;  // the landing drop
  int walk;     // walking and falling
  int climb;    // climbing
  int thrown;   // a thrown item's flight
};

extern MERRIVANESTEPS gSteps;

// Clears words 0 to 90 of the world table (word 91 is kept).
void ClearWorld();

// The speed mode 1, 2 or 3 (runner factor 1.0; enemy factor 1.5, 1.25,
// 1.0); any other mode changes nothing.
void SetSpeedFactors(int mode);

// A figure's step time in ms for its base time: 72 x runner factor for 72,
// 80 x enemy factor for 80 (integer parts), 72 for any other base.
int GetStepTime(int base);

// The tile size: the world size and its halves (20 x 15 tiles), the contact
// distance and the step sizes (halved at a tile width of 20 or less).
void SetTileMetrics(int width, int height);

// The world centre of a cell (column cell % 20, row cell / 20) with the
// table's tile size and world halves.
POINT CellCentre(int cell);

// Adds points to the current player's score (nothing without a player).
void AddScore(int points);
