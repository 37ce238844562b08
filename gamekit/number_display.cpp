// Number displays: layout, values, clocks and the rolling count-up.
#include <gamekit/number_display.h>

#include <gamekit/action.h>
#include <gamekit/make_element.h>
#include <gamekit/script_records.h>

#include <telbor/scene.h>
#include <telbor/sprite.h>
#include <telbor/title.h>

#include <cstring>
#include <new>

namespace {

// Position 0 is the units: for 507, position 0 gives 7 and position 2 gives 5. Positions beyond
// the number give 0, which supplies the leading zeros for NUMBER_ALL.
BYTE DigitAt(UINT value, UINT position) {
  for (UINT i = 0; i < position; i++) value /= 10;
  return BYTE(value % 10);
}

// Zero counts as one digit, so the value 0 still shows a 0.
UINT DigitCount(UINT value) {
  UINT n = 1;
  while (value >= 10) {
    value /= 10;
    n++;
  }
  return n;
}

// The cells of a number of digits under the flags.
UINT NumberCells(int digits, UINT flags) {
  UINT cells = UINT(digits);
  // Six digits take 6 + 2 = 8 cells. The second separator then lands in the first cell, where
  // SetValue keeps it hidden.
  if (flags & NUMBER_THOUSANDS) cells += UINT(digits) / 3;
  if (flags & (NUMBER_EXTRA2 | NUMBER_EXTRA3)) cells += 1;
  return cells;
}

// The clock flags completed: hours with the fraction also take minutes and
// seconds, hours with seconds minutes, minutes with the fraction seconds.
UINT CompleteClock(UINT flags) {
  if ((flags & NUMBER_FIXED) && (flags & NUMBER_FRACTION)) flags |= NUMBER_MINUTES | NUMBER_SECONDS;
  if ((flags & NUMBER_FIXED) && (flags & NUMBER_SECONDS)) flags |= NUMBER_MINUTES;
  if ((flags & NUMBER_MINUTES) && (flags & NUMBER_FRACTION)) flags |= NUMBER_SECONDS;
  return flags;
}

// Each part after the first adds a separator cell; all four parts take 2 + 3 + 3 + 4 = 12. The
// count agrees with what ShowTime writes only for flags that went through CompleteClock: hours and
// seconds without minutes would count a separator that ShowTime does not put.
UINT ClockCells(UINT flags) {
  UINT cells = 0;
  if (flags & NUMBER_FIXED) cells += 2;
  if (flags & NUMBER_MINUTES) cells += (cells ? 1 : 0) + 2;
  if (flags & NUMBER_SECONDS) cells += (cells ? 1 : 0) + 2;
  if (flags & NUMBER_FRACTION) cells += (cells ? 1 : 0) + 3;
  return cells;
}

}  // namespace

SIZE DigitCellOf(UINT digitGroup) {
  int w = 0, h = 0;
  // The index is passed as a WORD, so the loop ends at 0xFFFF instead of starting again from 0.
  for (UINT i = 0; pScene && i <= 0xFFFF; ++i) {
    const UINT id = pScene->GetIndexedResourceID(digitGroup, WORD(i));
    if (id == RESID_NONE) break;
    SIZE s = {0, 0};
    pScene->GetDibSize(id, s);
    if (s.cx > w) w = int(s.cx);
    if (s.cy > h) h = int(s.cy);
  }
  // A third of the widest picture is added as spacing: a width of 30 gives cells 40 wide.
  return SIZE{w + w / 3, h};
}

// A step of 0 becomes 1, since CountTo divides by the step.
CNumberDisplay::CNumberDisplay(CElement* parent, UINT digitGroup, int cellWidth, int cellHeight, int x, int y,
                               int level, int id, UINT spriteFlags, UINT flags, int digits, int step, int tickMs)
    : CElement(parent, id, 0),
      displayFlags(flags),
      step(step ? step : 1),
      tickMs(tickMs),
      digitGroup(digitGroup),
      x(x),
      y(y),
      cellWidth(cellWidth),
      cellHeight(cellHeight),
      level(level),
      elementId(id),
      spriteFlags(spriteFlags),
      digits(digits > 0 ? digits : 1) {
  memset(glyphs, kNoGlyph, sizeof glyphs);
  BuildCountRecords(tickMs);
  if (flags & NUMBER_CLOCK) {
    displayFlags = CompleteClock(flags);
    LayoutClock(x, y, TRUE);
  } else {
    if (flags & NUMBER_COUNTUP) {
      void* records[] = {&syncRecord, &loopRecord, &waitRecord, &tickRecord, &endLoopRecord, &endRecord};
      countScript = new (std::nothrow) CScriptArray(6, records, 6);
      // Without a usable script the display still works: CountTo then sets the value at once.
      if (countScript && !countScript->GetScript()) {
        delete countScript;
        countScript = nullptr;
      }
    }
    LayoutNumber(x, y, TRUE);
    // Skipped for a hidden display, because SetGlyph would make its cells visible.
    if (!(spriteFlags & EF_HIDDEN)) SetValue(0, 0);
  }
}

// This form builds no count-up script, so with NUMBER_COUNTUP the value appears at once.
CNumberDisplay::CNumberDisplay(CElement* parent, UINT digitGroup, int cellWidth, int cellHeight, int x, int y,
                               int level, int id, UINT spriteFlags, UINT flags, int digits)
    : CElement(parent, id, 0),
      displayFlags(flags),
      digitGroup(digitGroup),
      x(x),
      y(y),
      cellWidth(cellWidth),
      cellHeight(cellHeight),
      level(level),
      elementId(id),
      spriteFlags(spriteFlags),
      digits(digits > 0 ? digits : 1) {
  memset(glyphs, kNoGlyph, sizeof glyphs);
  syncRecord = loopRecord = waitRecord = tickRecord = endLoopRecord = endRecord = QUEUEMSG{};
  if (flags & NUMBER_CLOCK) {
    displayFlags = CompleteClock(flags);
    LayoutClock(x, y, TRUE);
  } else {
    LayoutNumber(x, y, TRUE);
    if (!(spriteFlags & EF_HIDDEN)) SetValue(0, 0);
  }
}

CNumberDisplay::~CNumberDisplay() {
  // The cells go with the element part; their count-up stops first, while
  // the script is still there. A tree deleted from above may have deleted
  // the cells already: only those still among the children are touched.
  for (CTreeNode* child = GetFirstChild(); child; child = child->GetNext()) {
    for (UINT i = 0; i < cellCount; i++) {
      if (cells[i] && static_cast<CTreeNode*>(static_cast<CElement*>(cells[i])) == child) {
        cells[i]->CAnimObj::Stop(FALSE);
        break;
      }
    }
  }
  delete countScript;
}

// The script waits one period and calls CountTick on each pass of the loop, then calls CountEnd
// once. A callback record carries two UINTs, so the display's address travels as a low and a high
// half that the callbacks join again. CountTo sets the number of passes before each start.
void CNumberDisplay::BuildCountRecords(int ms) {
  using namespace script_records;
  syncRecord = Sync(1);
  loopRecord = Loop(1);
  waitRecord = Wait(UINT(ms > 0 ? ms : 0));
  tickRecord = Callback(CountTick, ActionRecordLow(this), ActionRecordHigh(this));
  endLoopRecord = EndLoop();
  endRecord = Callback(CountEnd, ActionRecordLow(this), ActionRecordHigh(this));
}

// For a top of 100 and cells 20 high this gives 90 with NUMBER_VCENTRE, 100 with NUMBER_VASIS and
// 110 otherwise. NUMBER_VCENTRE wins when both are set.
int CNumberDisplay::StartY(int top) const {
  if (displayFlags & NUMBER_VCENTRE) return top - cellHeight / 2;
  if (displayFlags & NUMBER_VASIS) return top;
  return top + cellHeight / 2;
}

BOOL CNumberDisplay::MakeCell(UINT i, int cx, int cy) {
  const int id = (displayFlags & NUMBER_CLOCK) ? 0 : elementId;
  // Starts hidden whatever the display's flags say; SetGlyph shows the cell once it has something
  // to draw.
  cells[i] = MakeElement(new CESprite(this, digitGroup, cx, cy, level, id, spriteFlags | EF_HIDDEN));
  glyphs[i] = kNoGlyph;
  return cells[i] != nullptr;
}

// With create the cells are counted, given their kinds and made; without it the existing cells are
// only moved and keep their glyphs.
void CNumberDisplay::LayoutNumber(int left, int top, BOOL create) {
  if (create) {
    // At most kMaxCells cells: a longer number loses digits until it fits.
    while (digits > 1 && NumberCells(digits, displayFlags) > kMaxCells) digits--;
    cellCount = NumberCells(digits, displayFlags);
    // The kind of each cell, from the units leftward.
    const int extraAt = (displayFlags & NUMBER_EXTRA2) ? 2 : (displayFlags & NUMBER_EXTRA3) ? 3 : -1;
    int run = 0;
    // Five digits with thousands make six cells: the three rightmost are digits, cell 2 is the
    // separator, and cells 1 and 0 are digits again.
    for (UINT r = 0; r < cellCount; r++) {
      const UINT c = cellCount - 1 - r;
      if (int(r) == extraAt) {
        kinds[c] = Cell::Extra;
      } else if ((displayFlags & NUMBER_THOUSANDS) && run == 3) {
        kinds[c] = Cell::Thousands;
        run = 0;
      } else {
        kinds[c] = Cell::Digit;
        run++;
      }
    }
  }
  // With NUMBER_RIGHT, left is the last cell's place: four cells 20 wide at 200 start at 140. With
  // NUMBER_CENTRE they start at 170.
  int cx = left;
  if (displayFlags & NUMBER_RIGHT)
    cx = left - cellWidth * int(cellCount - 1);
  else if (displayFlags & NUMBER_CENTRE)
    cx = left - (cellWidth * int(cellCount - 1)) / 2;
  const int cy = StartY(top);
  for (UINT i = 0; i < cellCount; i++) {
    if (create)
      MakeCell(i, cx, cy);
    else if (cells[i])
      cells[i]->GetDrawObj()->SetPosition(cx, cy, 0);
    // Both the step into a separator and the step out of it are shortened: a cell width of 20
    // gives 12.
    const BOOL narrow = (displayFlags & NUMBER_NARROWSEP) &&
                        (kinds[i] != Cell::Digit || (i + 1 < cellCount && kinds[i + 1] != Cell::Digit));
    cx += narrow ? cellWidth / 2 + 2 : cellWidth;
  }
}

void CNumberDisplay::LayoutClock(int left, int top, BOOL create) {
  if (create) {
    cellCount = ClockCells(displayFlags);
    if (cellCount > kMaxCells) cellCount = kMaxCells;
  }
  int cx = left;
  if (displayFlags & NUMBER_RIGHT)
    cx = left - cellWidth * int(cellCount);
  else if (displayFlags & NUMBER_CENTRE)
    cx = left - cellWidth * int(cellCount) / 2;
  const int cy = StartY(top);
  for (UINT i = 0; i < cellCount; i++, cx += cellWidth) {
    if (create)
      MakeCell(i, cx, cy);
    else if (cells[i])
      cells[i]->GetDrawObj()->SetPosition(cx, cy, 0);
  }
}

// glyphs remembers what each cell was last given, so a digit that does not change is not animated
// again on every tick of a count.
void CNumberDisplay::SetGlyph(UINT i, BYTE glyph) {
  CESprite* cell = cells[i];
  if (!cell) return;
  if (glyph == kNoGlyph) {
    // The visibility test matters after Stop, which forgets the glyph while the cell may still be
    // on screen.
    if (glyphs[i] != kNoGlyph || cell->IsVisible()) cell->Show(FALSE);
    glyphs[i] = kNoGlyph;
    return;
  }
  if (glyphs[i] != glyph) {
    cell->Animate(UINT(glyph), nullptr);
    glyphs[i] = glyph;
  }
  if (!cell->IsVisible()) cell->Show(TRUE);
}

void CNumberDisplay::Show(int value, int extraValue) {
  if (displayFlags & NUMBER_CLOCK)
    ShowTime(UINT(value));
  else if (displayFlags & NUMBER_COUNTUP)
    CountTo(value, extraValue);
  else
    SetValue(value, extraValue);
}

void CNumberDisplay::SetValue(int value, int extraValue) {
  // Stored before the checks, so a negative or too long value is remembered although the cells
  // keep their old picture.
  shown = value;
  extra = extraValue;
  if (value < 0 || (displayFlags & NUMBER_CLOCK)) return;
  const UINT v = UINT(value);
  const UINT n = DigitCount(v);
  if (n > UINT(digits)) return;
  const BOOL all = (displayFlags & NUMBER_ALL) != 0;
  if (displayFlags & NUMBER_FIXED) {
    // Fills from the first cell: 42 in four cells gives 4, 2 and two hidden cells. The kinds are
    // not consulted here.
    for (UINT i = 0; i < cellCount; i++) SetGlyph(i, i < n ? DigitAt(v, n - 1 - i) : kNoGlyph);
    return;
  }
  // For 1234 in six cells with thousands, 4, 3 and 2 are placed from the right; one digit remains,
  // so the separator shows, then 1, and the first cell is hidden.
  UINT written = 0;  // digits placed so far, from the units
  for (UINT r = 0; r < cellCount; r++) {
    const UINT c = cellCount - 1 - r;
    if (kinds[c] == Cell::Digit) {
      if (written < n || all) {
        SetGlyph(c, DigitAt(v, written));
        written++;
      } else {
        SetGlyph(c, kNoGlyph);
      }
    } else {
      // A separator shows while digits remain to its left; never in the
      // first cell.
      const BOOL show = c > 0 && (written < n || all);
      SetGlyph(c, show ? (kinds[c] == Cell::Thousands ? BYTE(GLYPH_THOUSANDS) : BYTE(GLYPH_FRACTION)) : kNoGlyph);
    }
  }
}

// 3723004 ms splits into 1 hour, 2 minutes, 3 seconds and 4 thousandths, written 01, 02, 03 and
// 004. A part whose flag is off is dropped, not carried into the next: with minutes alone, 65
// minutes show as 05. Hours keep their last two digits only.
void CNumberDisplay::ShowTime(UINT ms) {
  const UINT hours = ms / 3600000;
  const UINT minutes = (ms % 3600000) / 60000;
  const UINT seconds = (ms % 60000) / 1000;
  const UINT fraction = ms % 1000;
  BYTE out[kMaxCells];
  UINT n = 0;
  auto put = [&](BYTE g) {
    if (n < kMaxCells) out[n++] = g;
  };
  if (displayFlags & NUMBER_FIXED) {
    put(DigitAt(hours, 1));
    put(DigitAt(hours, 0));
    if (displayFlags & NUMBER_MINUTES) put(GLYPH_CLOCK);
  }
  if (displayFlags & NUMBER_MINUTES) {
    put(DigitAt(minutes, 1));
    put(DigitAt(minutes, 0));
    if (displayFlags & NUMBER_SECONDS) put(GLYPH_CLOCK);
  }
  if (displayFlags & NUMBER_SECONDS) {
    put(DigitAt(seconds, 1));
    put(DigitAt(seconds, 0));
    if (displayFlags & NUMBER_FRACTION) put(GLYPH_FRACTION);
  }
  if (displayFlags & NUMBER_FRACTION) {
    put(DigitAt(fraction, 2));
    put(DigitAt(fraction, 1));
    put(DigitAt(fraction, 0));
  }
  for (UINT i = 0; i < cellCount; i++) SetGlyph(i, i < n ? out[i] : kNoGlyph);
  shown = int(ms);
}

// The count-up script runs on this cell. It is the one that holds a digit for any value that fits:
// the first when numbers fill from the left, otherwise the units.
CESprite* CNumberDisplay::GetCountCell() const {
  if (cellCount == 0) return nullptr;
  return (displayFlags & NUMBER_FIXED) ? cells[0] : cells[cellCount - 1];
}

void CNumberDisplay::CountTo(int targetValue, int extraValue) {
  CESprite* cell = GetCountCell();
  if (!countScript || !cell || !cell->GetAnimView()) {
    // Nothing to roll with: the value at once.
    SetValue(targetValue, extraValue);
    return;
  }
  target = targetValue;
  extra = extraValue;
  // Worked out in 64 bits, because the difference of two ints, or the negated step, may not fit in
  // an int.
  const long long difference = (long long)target - shown;
  const long long distance = difference < 0 ? -difference : difference;
  const long long stride = step < 0 ? -(long long)step : step;
  long long ticks = distance / stride;
  // A distance of 25 with step 10 takes two full steps and one for the remainder: from 0 the
  // display shows 10, 20, 25. A distance of 0 still takes one tick, so the callbacks run.
  if (ticks < 1) ticks = 1;
  if (distance % stride) ticks++;
  loopRecord.loop.count = UINT(ticks > 0x7FFFFFFF ? 0x7FFFFFFF : ticks);
  cell->GetAnimView()->QStart(cell, countScript->GetScript(), countScript->GetCount());
}

void CNumberDisplay::Tick() {
  long long next = (long long)shown + step;
  // Keeps the last step from passing the target, in either direction: from 20 with step 10 and
  // target 25, 30 becomes 25.
  if (step > 0 ? next > target : next < target) next = target;
  SetValue(int(next), extra);
}

void CNumberDisplay::CountTick(CAnimObj* obj, UINT low, UINT high) {
  CNumberDisplay* display = static_cast<CNumberDisplay*>(ActionRecordPointer(low, high));
  if (!display) return;
  display->Tick();
  // Last: the callback may delete the display.
  if (display->stepFn) display->stepFn(obj, display->stepA, display->stepB);
}

void CNumberDisplay::CountEnd(CAnimObj* obj, UINT low, UINT high) {
  CNumberDisplay* display = static_cast<CNumberDisplay*>(ActionRecordPointer(low, high));
  if (display && display->endFn) display->endFn(obj, display->endA, display->endB);
}

void CNumberDisplay::SetStepCallback(NUMBERPROC fn, UINT a, UINT b) {
  stepFn = fn;
  stepA = a;
  stepB = b;
}

void CNumberDisplay::SetEndCallback(NUMBERPROC fn, UINT a, UINT b) {
  endFn = fn;
  endA = a;
  endB = b;
}

void CNumberDisplay::SetPosition(int newX, int newY, BOOL relative) {
  if (relative) {
    // All cells shift by the same offset, so the alignment need not be worked out again.
    for (UINT i = 0; i < cellCount; i++)
      if (cells[i]) cells[i]->GetDrawObj()->SetPosition(newX, newY, 1);
    x += newX;
    y += newY;
    return;
  }
  x = newX;
  y = newY;
  if (displayFlags & NUMBER_CLOCK)
    LayoutClock(x, y, FALSE);
  else
    LayoutNumber(x, y, FALSE);
}

// Also ends a running count, since its script plays on one of these cells; the value stays where
// the count had got to. Forgetting the glyphs makes the next SetGlyph animate a cell again even
// for the same digit.
void CNumberDisplay::Stop() {
  for (UINT i = 0; i < cellCount; i++) {
    glyphs[i] = kNoGlyph;
    if (cells[i]) cells[i]->CAnimObj::Stop(FALSE);
  }
}

// Message -1 carries the new value in wParam; other messages are ignored.
void CNumberDisplay::OnAdvise(CServerConnector*, int msg, WPARAM wParam, LPARAM) {
  if (msg == -1) Show(int(INT_PTR(wParam)), 0);
}

// Announced values that are not above the current one are ignored. Direct calls of Show are not
// filtered.
void CCountUpDisplay::OnAdvise(CServerConnector*, int msg, WPARAM wParam, LPARAM) {
  if (msg == -1 && int(INT_PTR(wParam)) > GetValue()) Show(int(INT_PTR(wParam)), 0);
}
