// Gantrell's game block: the one record through which the game's pieces find
// each other (the scene, the world element, the players, the field), the
// field's geometry every piece shares, and beside it the numbers of the
// game: commands, sounds and resource ids.
//
// Field coordinates have their origin at the window's centre.
#pragma once

#include <windows.h>

#include <climits>

#include "level_format.h"

class CBall;
class CDibData;
class CLaserShot;
class CPaddle;
class CPowerUp;
class CElement;
class CEDrawSprite;
class CESprite;
class CETimer;
class CGantrellPlayer;
class CScene;
class CInputControl;

// ---- commands and messages ----
enum : UINT {
  CMD_EFFECT_END = 101,
  CMD_PADDLE_MODE_END = 102,
  CMD_LEVEL_CLEARED = 103,
  MSG_BALL_LOST = 5120,
  MSG_STOP_BALLS = 5121,
};

// ---- sounds (0x0185xxxx: the game's sound file; 0x0B85xxxx: the shared one) ----
constexpr UINT kMusic = 0x01850000;
constexpr UINT kSoundTitle = 0x01850002;
constexpr UINT kSoundCrack = 0x01850003;
constexpr UINT kSoundTitleStep = 0x01850004;
constexpr UINT kSoundBell = 0x01850008;
constexpr UINT kSoundBreak = 0x0185000D;
constexpr UINT kSoundGroup = 0x01860010;
constexpr UINT kSoundExtraLife = 0x0B850000;
constexpr UINT kSoundHighScore = 0x0B850002;

// ---- resources (key 0 unless noted) ----
constexpr UINT kPalette = 0x00840000;
constexpr UINT kPreload = 0x00860097;
constexpr UINT kBackdropImage = 0x00820004;
constexpr UINT kCellImage = 0x00820028;         // the cell size
constexpr UINT kFixedImages = 0x008B0016;       // 16 members
constexpr UINT kBrickGroups[12] = {0x008B0027, 0x008B0029, 0x008B002B, 0x008B002D, 0x008B002F, 0x008B0032,
                                   0x008B0035, 0x008B0038, 0x008B003B, 0x008B003F, 0x008B0043, 0x008B0047};
constexpr UINT kCrackFirst = 0x0082004C;        // to 0x0082004E
constexpr UINT kBreakFirst = 0x00820050;        // to 0x00820052
constexpr UINT kIntroSet = 0x008B0081;
constexpr UINT kExpandedImages[5] = {0x00820004, 0x00820012, 0x00820013, 0x00820006, 0x00820010};
constexpr UINT kLevelGroup = 0x04860002;        // key 4: the level records

constexpr int kBreakSprites = 10;
constexpr int kBackdropLevel = INT_MIN;  // 0x80000000: below everything
constexpr int kFixedCount = 16;
constexpr int kBrickCodes = 12;
constexpr int kBrickPoints = 20;
constexpr UINT kClearedDelay = 500;  // ms from the last hit to the level's end

// The field's geometry (BuildBoard): n visible columns from level column o,
// d open rows, cells cw x ch.
struct GANTRELLFIELD {
  int cw, ch;
  int n, o, d;
  int left, right, top;
  int paddleLine, dropLine, brickBottom;
  BOOL walls;
};

// The game block, cleared by CreateWorld. The elements belong to the scene's
// tree; the tiles to the scene's resources.
struct GANTRELLBLOCK {
  CScene* scene;  // the game's scene (or a scene that hosts the field)
  CElement* world;
  CETimer* clearedTimer;
  CESprite* introSprite;
  CGantrellPlayer* player;          // the current player
  CGantrellPlayer* previousPlayer;  // the player current before it
  CInputControl* inputControl;      // the current player's
  int levelCount;
  GANTRELLFIELD field;
  UINT boardTile, wallTiles[2];  // resource ids of the tiles (kNoId: none)
  CEDrawSprite* board;
  CEDrawSprite* walls[2];
  UINT backdropTile;       // the backdrop's tile (kNoId: none yet)
  CEDrawSprite* backdrop;  // below everything
  CDibData* fixedImages[kFixedCount];
  CDibData* brickImages[kBrickCodes][3];
  CESprite* breakSprites[kBreakSprites];
  int nextBreak;
  CBall* balls[3];
  CPaddle* paddle;
  CLaserShot* shots[10];
  CPowerUp* powerUps[10];
  int nextPowerUp;
};

extern GANTRELLBLOCK gGantrell;
