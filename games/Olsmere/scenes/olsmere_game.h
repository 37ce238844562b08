// Olsmere's game block: the one record through which the game's objects find
// each other (the scene, the controller, the players, the level, the
// workers, the door, the elevators and the level objects), the tile and
// world metrics every piece shares, and beside it the numbers of the whole
// game: commands, sounds, resource ids and cell flags.
//
// World coordinates have their origin at the world's centre: the centre of
// the cell in column c and row r is (c x tile width + tile width / 2 - half
// world width, r x tile height + tile height / 2 - half world height). The
// collision mask has 200 x 150 cells of tile width / 10 pixels; the mapping
// between world points and mask cells is MaskCellOf and MaskPointOf.
#pragma once

#include <windows.h>

class CBonus14;
class CDoor;
class CElevator;
class CHazard11;
class CHazard12;
class CHazard15;
class CHazard16;
class CInputControl;
class CLevelObject;
class COlsmereController;
class COlsmereLevel;
class COlsmerePlayer;
class COlsmereScene;
class CWorker;

// ---- sizes ----
constexpr int kOlsmereCols = 20;
constexpr int kOlsmereRows = 15;
constexpr int kOlsmereCells = kOlsmereCols * kOlsmereRows;
constexpr int kMaskWidth = 200;   // mask cells across
constexpr int kMaskHeight = 150;  // mask cells down
constexpr int kMaxWorkers = 40;
constexpr int kMaxElevators = 20;
constexpr int kMaxObjectsPerKind = 4;
constexpr int kMaxOverlays = 64;  // dug holes and built steps of a level

// ---- commands ----
enum : UINT {
  CMD_GAME_MENU = 2001,      // the give-up button and the time display
  CMD_TICK = 9000,           // the game clock: every worker steps
  CMD_LEVEL_TIMEOUT = 9009,  // the level time ran out
  CMD_EXTRA_LIFE = 9217,     // F3 (with "FKeys"): one more life
};

// ---- skills (tool-bar buttons 1000 + skill) ----
enum : int {
  SKILL_NONE = -1,
  SKILL_BUILD = 0,
  SKILL_DIG_DOWN = 1,
  SKILL_DIG_ACROSS = 2,
  SKILL_DISMISS = 3,
  SKILL_BLOCK = 4,
  SKILL_FLOAT = 5,
};
constexpr int kSkillCount = 6;

// ---- sounds (0x0185xxxx: the game's sound file; 0x0B85xxxx: the shared one) ----
constexpr UINT kMusic = 0x01850000;
constexpr UINT kSoundBuild = 0x01850001;         // a build starts, and every build step
constexpr UINT kSoundDig = 0x01850002;           // a dig step
constexpr UINT kSoundDismiss = 0x01850003;       // a worker is dismissed
constexpr UINT kSoundFloat = 0x01850004;         // a floater starts floating
constexpr UINT kSoundRefused = 0x01850005;       // no count left, nothing to dig, a skill ended by a tap
constexpr UINT kSoundSkillUsed = 0x01850006;     // a skill is given
constexpr UINT kSoundDoorOpen = 0x01850007;      // the door or an elevator opens with a worker
constexpr UINT kSoundFallDeath = 0x01850009;     // a worker lands too hard (also object B's victim)
constexpr UINT kSoundSaved = 0x0185000A;         // a worker reaches the exit
constexpr UINT kSoundHazardG = 0x0185000B;       // object G catches a worker
constexpr UINT kSoundReleased = 0x0185000C;      // a worker comes out of the door
constexpr UINT kSoundHazardADeath = 0x0185000D;  // object A's victim
constexpr UINT kSoundHazardB = 0x0185000E;       // object B springs
constexpr UINT kSoundHazardCDeath = 0x0185000F;  // object C's victims
constexpr UINT kSoundBonus = 0x01850010;         // a bonus object is collected
constexpr UINT kSoundGroup = 0x01860011;
constexpr UINT kSoundExtraLife = 0x0B850000;     // extra life by the function key
constexpr UINT kSoundLevelWon = 0x0B850003;      // the last worker is saved
constexpr UINT kSoundBonusCount = 0x0B850007;    // bonus tally (looped)
constexpr UINT kSoundTimeOut = 0x0B850008;       // the level time ran out

// ---- resources (key 0 unless noted) ----
constexpr UINT kPalette = 0x00840000;
constexpr UINT kPreload = 0x00860004;
constexpr UINT kGiveUpImages = 0x008B0005;
constexpr UINT kBonusImages = 0x008B0007;
constexpr UINT kElevatorImages = 0x008B0009;
constexpr UINT kLiftPanelClosed = 0x0082000A;   // door panels, closed ...
constexpr UINT kLiftPanelHalf = 0x0082000B;
constexpr UINT kLiftPanelOpen = 0x0082000C;     // ... to open
constexpr UINT kLiftCabin = 0x0082000D;
constexpr UINT kLiftWorkerInside = 0x0087000E;
constexpr UINT kDoorFrame = 0x0082000F;
constexpr UINT kHazardGImages = 0x008B0010;     // frames 0x00820011-0x00820017
constexpr UINT kHazardAImages = 0x008B0018;     // frames 0x00820019-0x0082001D
constexpr UINT kHazardBImages = 0x008B001E;     // frames 0x0082001F-0x0082002B
constexpr UINT kHazardCImages = 0x008B002C;     // frames 0x0082002D-0x00820037
constexpr UINT kTileGroup = 0x008B0038;         // member 1 gives the tile size
constexpr int kTileImages = 22;                 // members the level loads
constexpr UINT kWorkerImages = 0x008B004F;      // frames 0x00800050-0x0080009F, facing left
constexpr UINT kOverlayImages = 0x008B00A0;     // dig down 0-4, dig across 5-9, build 10-19
constexpr UINT kButtonImage = 0x008200B5;       // a tool-bar button (its size)
constexpr UINT kButtonWideImage = 0x008200B8;
constexpr UINT kIndicatorImages = 0x008B00BD;   // frames 0x008200BE-0x008200C0
constexpr UINT kMarkerImages = 0x008B00C1;
constexpr UINT kToolbarButtonImages[10] = {0x008B00C7, 0x008B00CC, 0x008B00D1, 0x008B00D6, 0x008B00DB,
                                           0x008B00E0, 0x008B00E2, 0x008B00E5, 0x008B00E8, 0x008B00EB};
constexpr UINT kDigitGroup = 0x0A8B005C;        // key 10
constexpr UINT kPauseImage = 0x0A8800BA;        // key 10
constexpr UINT kBackgroundTile = 0x0A820036;    // key 10
constexpr UINT kLevelGroup = 0x04860002;        // key 4: the tile maps
constexpr UINT kMaskGroup = 0x04860003;         // key 4: the collision masks

// ---- cell flags ----
enum : DWORD {
  CELL_OBJECT_C_FLOOR = 0x1,     // class 16: an object C's tile
  CELL_OPEN = 0x6FE,             // open space: a worker may dig into what lies below
  CELL_DIGGABLE = 0x100,         // a floor that can be dug
  CELL_DIG_TEST = 0x7FE,         // a dig needs one of these
  CELL_ELEVATOR_TILE = 0x100000, // besides 0x100 on the tiles of class 3
  CELL_DOOR = 0x20000,           // the door's cell
  CELL_ELEVATOR_CALL = 0x80000,  // an elevator waits at this cell
  CELL_OBJECT_A = 0x200000,
  CELL_OBJECT_G = 0x400000,
  CELL_OBJECT_B = 0x800000,
  CELL_OBJECT_C = 0x1000000,
  CELL_OBJECT_E = 0x2000000,
};

// Points.
constexpr int kPointsAllSaved = 3000;  // shared by the level's workers (integer division)
constexpr int kPointsBonus = 500;

// The game block, cleared at world set-up. The pointers are borrowed:
// CreateOlsmereWorld makes the objects, DeleteOlsmereWorld deletes them.
struct OLSMEREBLOCK {
  COlsmereScene* scene;
  COlsmereController* controller;
  COlsmerePlayer* player;          // the current player
  COlsmerePlayer* previousPlayer;  // the player current before it
  CInputControl* inputControl;     // the current player's
  COlsmereLevel* level;
  CWorker* workers[kMaxWorkers];
  CDoor* door;
  CElevator* elevators[kMaxElevators];
  CLevelObject* objectsG[kMaxObjectsPerKind];  // CHazard15
  CLevelObject* objectsA[kMaxObjectsPerKind];  // CHazard11
  CLevelObject* objectsB[kMaxObjectsPerKind];  // CHazard12
  CLevelObject* objectsC[kMaxObjectsPerKind];  // CHazard16
  CLevelObject* objectsE[kMaxObjectsPerKind];  // CBonus14
  int tileWidth, tileHeight;  // 32 x 32 at set-up, then member 1 of the tile group
  int rows, cols;             // 15, 20
  int windowWidth, windowHeight, halfWindowWidth, halfWindowHeight;
  int worldWidth, worldHeight, halfWorldWidth, halfWorldHeight;
  int toolbarHeight;    // height of the tool-bar button image
  int levelCount;       // members of the level group
  int releaseInterval;  // ticks between releases (level header; 80 at set-up)
  int dragging;         // a stylus drag of the view runs
  int dragX, dragY;     // last stylus point of a drag
};

extern OLSMEREBLOCK gOlsmere;

// The tile size, and with it the world size (cols x width, rows x height)
// and the halves of both.
void SetTileSize(int width, int height);

// The world point of a mask cell: (mx x m - 200 x b, my x m - 150 x b) with
// m = tile width / 10 and b = tile width / 20.
POINT MaskPointOf(int mx, int my);
// The mask cell of a world point: ((x + 200 x b) / m, (y + 150 x b) / m);
// (0, 0) while the tile width is below 10 (no mask cell size).
POINT MaskCellOf(int x, int y);
// The cell of a world point; -1 outside the world (and before the tile size
// is known).
int CellOfPoint(int x, int y);
