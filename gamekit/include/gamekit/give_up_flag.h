// CGiveUpFlag: the give-up flag and the count-up clock beside it, the
// corner of the play screen a player taps to give up the life in play.
//
// The flag is a still sprite of the game's picture, the clock a number
// display of the command bar's digits that rolls its value on a timer; both
// carry the game's give-up command, and a hidden box over the two takes a tap
// anywhere on them (a transparent pixel of the flag, a gap between the
// digits, a digit not shown) with that command too.
//
// Where they sit: the clock stands 2/3 of a tile right of the flag's centre
// (x + 2 * tileWidth / 3, the same y). The pair goes onto the command bar's
// line, centred in the strip left free between the lives and the score, when
// it fits there with 2 pixels to spare on both sides; otherwise just below
// the bar, the flag's top on the bar's bottom edge and its centre 2 tiles
// from the window's left edge. Either way nothing of the bar's buttons, lives
// or score is covered.
//
// The elements are children of the given parent and die with the scene's
// tree; the piece only points at them.
#pragma once

#include <gamekit/command_bar.h>

#include <windows.h>

class CElement;
class CEDrawSprite;
class CEDrawSpriteRect;
class CNumberDisplay;

struct GIVEUPFLAGDEF {
  UINT flagImages;  // the flag's picture set
  UINT flagCell;    // the member shown
  UINT digitGroup;  // the clock's digits
  int digits;       // the clock's cells
  int tickMs;       // one count step (-1) every tickMs
  int level;        // the level of all three
  int command;      // the id the flag, the clock and the box answer a tap with
  int tileWidth;    // the game's tile: the clock's distance from the flag
};

class CGiveUpFlag {
 public:
  // Spared on each side of the pair when it stands on the bar.
  static constexpr int kMargin = 2;

  // Where the flag's centre goes on a W x H window for a flag of the given
  // size and a clock of the given cells, against the bar's layout; onBar
  // (when given) tells which of the two places it is.
  static POINT Place(const CCommandBar::Layout& bar, SIZE flag, SIZE cell, int digits, int tileWidth, BOOL* onBar);
  // The flag's and the clock's boxes together, for the flag's centre at at.
  static RECT BoxAt(POINT at, SIZE flag, SIZE cell, int digits, int tileWidth);

  // The flag, the clock and the tap box under parent, for a W x H window;
  // FALSE when the bar cannot be laid out or an element cannot be made
  // (those made stay in the tree; a second call makes only what is
  // missing).
  BOOL Build(CElement* parent, const GIVEUPFLAGDEF& def, int W, int H);

  CEDrawSprite* GetFlag() const { return flag; }
  CNumberDisplay* GetClock() const { return clock; }
  CEDrawSpriteRect* GetTapBox() const { return tapBox; }
  POINT GetFlagPosition() const { return at; }
  // The box that takes a tap (scene coordinates).
  RECT GetBox() const { return box; }
  BOOL IsOnBar() const { return onBar; }

 private:
  CEDrawSprite* flag = nullptr;
  CNumberDisplay* clock = nullptr;
  CEDrawSpriteRect* tapBox = nullptr;
  POINT at = {0, 0};
  RECT box = {0, 0, 0, 0};
  BOOL onBar = FALSE;
};
