// Level codes: a three-digit code per level, from level 2 on, that starts a
// new game at that level when it is entered on the options dialog's wheels.
//
// Each game has its own table of 100 codes: entry k is the code of level
// k + 2, a number 0-999 as the wheels give it (d1 x 100 + d2 x 10 + d3). The
// game names its table (SetLevelCodeTable) and the number of levels of its
// level pack (SetLevelCount) when it loads the pack.
#pragma once

#include <windows.h>

constexpr UINT kLevelCodeCount = 100;

// The five games' tables. Codes are distinct within a table, and none of
// them is 0 (the wheels' 000, meaning "no code") or 47, 63, 69, 86 or 92.
extern const UINT gNubraneLevelCodes[kLevelCodeCount];
extern const UINT gDravoletLevelCodes[kLevelCodeCount];
extern const UINT gMerrivaneLevelCodes[kLevelCodeCount];
extern const UINT gOlsmereLevelCodes[kLevelCodeCount];
extern const UINT gGantrellLevelCodes[kLevelCodeCount];

// The game's table (kLevelCodeCount entries, not copied); NULL: no codes.
void SetLevelCodeTable(const UINT* table);
const UINT* GetLevelCodeTable();

// Level count := n, or 100 when n is above 99.
void SetLevelCount(UINT n);
UINT GetLevelCount();

// What a game does when it loads its pack: its table and the number of
// levels of the pack, in one call (SetLevelCodeTable, then SetLevelCount).
void SetLevelCodes(const UINT* table, UINT levelCount);

// The pack's member a level plays, for a pack of count levels: levels past
// the last start again from the first ((level mod count, or count when that
// is 0) - 1); -1 for an empty pack. So the code of the last counted entry,
// which starts level count + 1, plays the pack's first level again at that
// level number, in every game.
int LevelPackIndex(int level, UINT count);

// The code shown for a level: entry level - 2; ~0 when the level has none
// (below 2, beyond the level count, or no table).
UINT GetLevelCode(UINT level);

// The level an entered code starts at: k + 2 for the last counted entry k
// equal to the code; 0 when none is (or the count is 0, or no table).
UINT FindLevelForCode(UINT code);

// The check of the entered code at the start of a new game: with a level
// count of 0 it answers 0; otherwise, when the title's code matches a counted
// entry, the scene's level becomes that entry's level, and it answers the
// level count. The games call it from their OnNewGame.
UINT ApplyLevelCode();

class CCallbackAction;
class CElement;

// The code banner of the turn-end cut-scene (an ACTIONPROC, code 0). Start:
// when the current player's level L is from 2 to the level count, a banner
// with L's code in three framed digits is built on the scene's root; the
// banner is the kept result. Either way the action reports itself finished
// at once, so the banner stays until the sequence stops its actions. Stop
// and abort delete the kept banner.
void* LevelCodeActionCallback(CCallbackAction* action, int code, int value, int phase, void* data);

// The banner itself for a code: a plain element on the scene's root with three
// frames and three digits (right to left: code mod 10, …); NULL when it cannot
// be made. Its level is 10010.
CElement* BuildLevelCodeBanner(UINT code);

// The banner's images: frame, and digits 1-9 (0x0A820079-0x0A820081) and 0.
constexpr UINT kLevelCodeSpriteSet = 0x0A8B00D9;
constexpr UINT kLevelCodeFrame = 0x0A820083;
constexpr UINT kLevelCodeDigitOne = 0x0A820079;
constexpr UINT kLevelCodeDigitZero = 0x0A820082;
constexpr int kLevelCodeBannerLevel = 10010;
