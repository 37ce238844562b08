// CNumberDisplay: an integer shown with one sprite per character cell, its
// glyphs taken from an image group: 0 to 9 the digits, 10 the clock
// separator, 11 the separator before a fraction, 12 the thousands separator.
//
// The cells are laid out by the alignment flags; leading cells are hidden
// unless every cell shows; thousands separators can be put between groups of
// three digits; a millisecond count can show as a clock; and a new value can
// be rolled to in steps by a timed script on one of the cells. The display is
// a client connector, so a player property can drive it: every change it
// announces is shown (or rolled to).
#pragma once

#include <gamekit/script_array.h>

#include <telbor/connector.h>
#include <telbor/element.h>

#include <quarrin/anim_script.h>

#include <windows.h>

class CESprite;

// The display flags.
enum : UINT {
  NUMBER_COUNTUP = 0x1,         // a new value is rolled to (needs the count-up script)
  NUMBER_CLOCK = 0x2,           // the value is milliseconds shown as a clock
  NUMBER_NARROWSEP = 0x8,       // half a cell plus 2 pixels on both sides of a separator
  NUMBER_RIGHT = 0x10,          // x is the right end of the number
  NUMBER_CENTRE = 0x20,         // x is the centre of the number
  NUMBER_VCENTRE = 0x40,        // y is the centre of the cells
  NUMBER_VASIS = 0x80,          // y is used unchanged (neither: y + cell height / 2)
  NUMBER_FIXED = 0x100,         // left-aligned from the first cell; with the clock: hours
  NUMBER_MINUTES = 0x200,       // clock: minutes
  NUMBER_SECONDS = 0x400,       // clock: seconds
  NUMBER_FRACTION = 0x800,      // clock: thousandths
  NUMBER_EXTRA2 = 0x1000,       // one extra narrow cell before the last two
  NUMBER_EXTRA3 = 0x2000,       // one extra narrow cell before the last three
  NUMBER_THOUSANDS = 0x4000,    // a separator cell after every three digits
  NUMBER_ALL = 0x8000,          // leading zeros and all separators
};

// The cell of a display of the scene's digit group: the widest member plus a
// third of it by the tallest member (members 0, 1, ... until there is none);
// {0, 0} without a scene or a member.
SIZE DigitCellOf(UINT digitGroup);

// A function called after a count-up tick or at its end: fn(obj, a, b).
typedef void (*NUMBERPROC)(CAnimObj* obj, UINT a, UINT b);

class CNumberDisplay : public CClientConnector, public CElement {
 public:
  static constexpr UINT kMaxCells = 20;
  static constexpr BYTE kNoGlyph = 255;
  enum : BYTE { GLYPH_CLOCK = 10, GLYPH_FRACTION = 11, GLYPH_THOUSANDS = 12 };

  // With NUMBER_COUNTUP the count-up script rolls each new value in steps of
  // step (0: 1), one every tickMs.
  CNumberDisplay(CElement* parent, UINT digitGroup, int cellWidth, int cellHeight, int x, int y, int level, int id,
                 UINT spriteFlags, UINT flags, int digits, int step, int tickMs);
  // A display that never rolls (CountTo shows the value at once).
  CNumberDisplay(CElement* parent, UINT digitGroup, int cellWidth, int cellHeight, int x, int y, int level, int id,
                 UINT spriteFlags, UINT flags, int digits);
  // The cells die with the element part.
  ~CNumberDisplay() override;

  // A property's change (msg -1, wParam the new value) is shown.
  void OnAdvise(CServerConnector* from, int msg, WPARAM wParam, LPARAM lParam) override;

  // By the flags: ShowTime, CountTo or SetValue.
  void Show(int value, int extra);
  using CElement::Show;
  // The value at once. A value with more digits than the display, or a
  // negative one, leaves the display unchanged.
  void SetValue(int value, int extra);
  // Rolls toward target (at once without the count-up script).
  void CountTo(int target, int extra);
  void ShowTime(UINT ms);
  void SetStepCallback(NUMBERPROC fn, UINT a, UINT b);
  void SetEndCallback(NUMBERPROC fn, UINT a, UINT b);
  // relative: every cell moves by (x, y); else the cells are laid out again
  // from (x, y).
  void SetPosition(int x, int y, BOOL relative);
  // Forgets every glyph and stops a running count-up; the pictures stay.
  void Stop();

  // ---- what is shown ----
  UINT GetCellCount() const { return cellCount; }
  CESprite* GetCell(UINT i) const { return i < cellCount ? cells[i] : nullptr; }
  BYTE GetGlyph(UINT i) const { return i < cellCount ? glyphs[i] : kNoGlyph; }
  int GetValue() const { return shown; }
  int GetTarget() const { return target; }
  int GetExtra() const { return extra; }
  int GetDigits() const { return digits; }
  UINT GetDisplayFlags() const { return displayFlags; }
  BOOL HasCountScript() const { return countScript != nullptr; }
  // The cell the count-up script runs on.
  CESprite* GetCountCell() const;

 protected:
  // The count-up script's records.
  static void CountTick(CAnimObj* obj, UINT low, UINT high);
  static void CountEnd(CAnimObj* obj, UINT low, UINT high);

 private:
  enum class Cell : BYTE { Digit, Thousands, Extra };

  void BuildCountRecords(int tickMs);
  void LayoutNumber(int x, int y, BOOL create);
  void LayoutClock(int x, int y, BOOL create);
  int StartY(int y) const;
  BOOL MakeCell(UINT i, int x, int y);
  void SetGlyph(UINT i, BYTE glyph);
  void Tick();

  CESprite* cells[kMaxCells] = {};
  BYTE glyphs[kMaxCells];
  Cell kinds[kMaxCells] = {};
  UINT cellCount = 0;

  CScriptArray* countScript = nullptr;
  QUEUEMSG syncRecord;
  QUEUEMSG loopRecord;
  QUEUEMSG waitRecord;
  QUEUEMSG tickRecord;
  QUEUEMSG endLoopRecord;
  QUEUEMSG endRecord;

  UINT displayFlags;
  int shown = 0;
  int extra = 0;
  int target = 0;
  int step = 1;
  int tickMs = 0;
  NUMBERPROC stepFn = nullptr;
  UINT stepA = 0, stepB = 0;
  NUMBERPROC endFn = nullptr;
  UINT endA = 0, endB = 0;

  UINT digitGroup;
  int x, y;
  int cellWidth, cellHeight;
  int level;
  int elementId;
  UINT spriteFlags;
  int digits;
};

// Follows a property upward only: a lower value leaves it as it is.
class CCountUpDisplay : public CNumberDisplay {
 public:
  using CNumberDisplay::CNumberDisplay;
  void OnAdvise(CServerConnector* from, int msg, WPARAM wParam, LPARAM lParam) override;
};
