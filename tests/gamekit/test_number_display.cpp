// Number displays on the shared digit set: what each cell shows, where the
// cells stand, the clock, and the rolling count-up on the virtual clock.
#include "flow_fixture.h"

#include <gamekit/number_display.h>
#include <gamekit/property.h>

namespace flow_e {
namespace {

constexpr int kW = 12;  // cell width
constexpr int kH = 16;  // cell height

// CElement::Create answers the element part, which is not the display's first base.
CElement* AsElement(void* element) { return static_cast<CElement*>(element); }

// Make builds a display, Shown turns its cells back into text and Xs reads where they stand, so a
// test can compare a whole display with one literal. RunUntil moves the virtual clock for the
// tests that depend on exact ticks.
class NumberDisplays : public FlowTest {
 protected:
  // digits and step are passed on unchanged, so a test can ask for values the display has to
  // correct itself, such as 30 digits or a step of 0.
  CNumberDisplay* Make(UINT flags, int digits, int step = 0, int tick = 0, int x = 0, int y = 0) {
    // AsElement gives the pointer the type CElement* first, so that the downcast moves it from the
    // element part to the start of the display. A direct cast from void* would keep the address as
    // it is.
    return static_cast<CNumberDisplay*>(AsElement(CElement::Create(
        new CNumberDisplay(Root(), art.digits, kW, kH, x, y, 50, 0, 0, flags, digits, step, tick))));
  }

  // The shown glyphs, one character a cell: digits, ':' '.' ',' for the
  // three separators, ' ' for a hidden cell. Every shown cell's picture is
  // the group's member of its glyph.
  std::string Shown(CNumberDisplay* d) {
    std::string out;
    for (UINT i = 0; i < d->GetCellCount(); i++) {
      CESprite* cell = d->GetCell(i);
      const BYTE g = d->GetGlyph(i);
      // A visible cell without a glyph counts as blank too. Stop leaves cells in that state, so
      // the test for it asks IsVisible and GetGlyph directly.
      if (!cell || !cell->IsVisible() || g == CNumberDisplay::kNoGlyph) {
        out += ' ';
        continue;
      }
      UINT ids[8] = {};
      // EXPECT and not ASSERT, because ASSERT can only be used in a function that returns void.
      EXPECT_EQ(cell->GetIds(ids), 1u);
      EXPECT_EQ(ids[0], scene->GetIndexedResourceID(art.digits, g)) << "cell " << i;
      // Glyphs 0 to 9 are the digits, 10 is ':' and 11 is '.'; whatever else is left comes out as
      // ','.
      out += g < 10 ? char('0' + g) : g == 10 ? ':' : g == 11 ? '.' : ',';
    }
    return out;
  }

  // Serves the scene until the tick count reaches when.
  void RunUntil(DWORD when) {
    // The signed difference keeps working when the tick count wraps: at 0xFFFFFFF0 with when at
    // 0x10 it is -32, so the loop goes on. Time moves in steps of 10 ms, so the end can lie up to
    // 9 ms after when.
    while (LONG(GetTickCount() - when) < 0) {
      vt::headless::Advance(10);
      Service();
    }
  }

  // Reads hidden cells as well, in cell order, so the result has as many entries as the display
  // has cells.
  std::vector<int> Xs(CNumberDisplay* d) {
    std::vector<int> xs;
    for (UINT i = 0; i < d->GetCellCount(); i++) xs.push_back(d->GetCell(i)->GetDrawObj()->GetPosition()->x);
    return xs;
  }
};

TEST_F(NumberDisplays, ShownGlyphsAsATable) {
  // Clock values are milliseconds: 83456 is 1 minute, 23 seconds and 456 thousandths. Parts that
  // are not shown are cut off and not rounded, so 59999 with seconds only is 59.
  const UINT clock = NUMBER_CLOCK | NUMBER_MINUTES | NUMBER_SECONDS | NUMBER_FRACTION;
  struct Case {
    const char* what;
    UINT flags;
    int digits;
    std::vector<int> values;  // shown in turn (Show)
    // One character a cell, blanks included, so the string also fixes the cell count. Six digits
    // with thousands have 8 cells: 6 digits and 2 separators, the first of which would stand
    // before the highest digit and stays blank.
    std::string expected;
  } cases[] = {
      {"seven digits: 0", 0, 7, {0}, "      0"},
      {"seven digits: 1234", 0, 7, {1234}, "   1234"},
      {"seven digits: eight digits leave it unchanged", 0, 7, {1234, 12345678}, "   1234"},
      {"a negative value leaves it unchanged", 0, 7, {1234, -5}, "   1234"},
      {"thousands, 7 digits: all nine cells", NUMBER_THOUSANDS, 7, {1234567}, "1,234,567"},
      {"thousands, 7 digits: 999 without a separator", NUMBER_THOUSANDS, 7, {1234567, 999}, "      999"},
      {"thousands, 7 digits: 1000", NUMBER_THOUSANDS, 7, {1000}, "    1,000"},
      {"thousands, 6 digits: none in the first cell", NUMBER_THOUSANDS, 6, {123456}, " 123,456"},
      {"all cells, 3 digits: 007", NUMBER_ALL, 3, {7}, "007"},
      {"all cells with thousands", NUMBER_ALL | NUMBER_THOUSANDS, 5, {42}, "00,042"},
      {"fixed width: from the first cell", NUMBER_FIXED, 5, {987, 42}, "42   "},
      {"clock mm:ss.fff", clock, 0, {83456}, "01:23.456"},
      {"clock hh:mm (hours take minutes)", NUMBER_CLOCK | NUMBER_FIXED | NUMBER_MINUTES, 0, {3723000}, "01:02"},
      {"clock hours and fraction take all", NUMBER_CLOCK | NUMBER_FIXED | NUMBER_FRACTION, 0, {3723004},
       "01:02:03.004"},
      {"clock seconds only", NUMBER_CLOCK | NUMBER_SECONDS, 0, {59999}, "59"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CNumberDisplay* d = Make(c.flags, c.digits);
    ASSERT_NE(d, nullptr);
    // The values go to the same display, so an earlier one can leave something behind: 999 after
    // 1234567 must hide both separators, and a refused value must leave 1234 standing.
    for (int v : c.values) d->Show(v, 0);
    EXPECT_EQ(Shown(d), c.expected);
    delete static_cast<CElement*>(d);
  }
}

TEST_F(NumberDisplays, ANewDisplayShowsZeroUnlessHidden) {
  CNumberDisplay* shown = Make(0, 4);
  EXPECT_EQ(Shown(shown), "   0");
  // Make passes 0 for the element flags, so this display is constructed here, with EF_HIDDEN in
  // the place just before the number flags.
  CNumberDisplay* hidden = static_cast<CNumberDisplay*>(AsElement(CElement::Create(
      new CNumberDisplay(Root(), art.digits, kW, kH, 0, 0, 50, 0, EF_HIDDEN, 0, 4, 0, 0))));
  EXPECT_EQ(Shown(hidden), "    ");
  delete static_cast<CElement*>(shown);
  delete static_cast<CElement*>(hidden);
}

TEST_F(NumberDisplays, AtMostTwentyCells) {
  struct Case {
    UINT flags;
    int digits;
    UINT cells;
    // Digits left after the cut to 20 cells. With thousands, 15 digits and 5 separators make
    // exactly 20. With the extra cell 15 digits would need 21, so 14 are kept: 14 + 4 + 1 = 19
    // cells.
    int kept;
  } cases[] = {
      {0, 30, 20, 20},
      {NUMBER_THOUSANDS, 30, 20, 15},
      {NUMBER_THOUSANDS | NUMBER_EXTRA2, 20, 19, 14},
      {0, 20, 20, 20},
  };
  for (const Case& c : cases) {
    CNumberDisplay* d = Make(c.flags, c.digits);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->GetCellCount(), c.cells);
    EXPECT_EQ(d->GetDigits(), c.kept);
    delete static_cast<CElement*>(d);
  }
}

TEST_F(NumberDisplays, CellPositionsByTheAlignmentFlags) {
  struct Case {
    const char* what;
    UINT flags;
    int digits;
    // Expected x of each cell for a display placed at x = 100 with cells 12 wide. Three cells
    // aligned right start at 100 - 24 = 76. The clock's last cell stands one width before the
    // right end, at 88.
    std::vector<int> xs;
    int y;
  } cases[] = {
      {"left: x is the first cell, y + h/2", 0, 3, {100, 112, 124}, 20 + kH / 2},
      {"right: x is the last cell", NUMBER_RIGHT, 3, {76, 88, 100}, 20 + kH / 2},
      {"centre", NUMBER_CENTRE, 3, {88, 100, 112}, 20 + kH / 2},
      {"vertical centre", NUMBER_VCENTRE, 3, {100, 112, 124}, 20 - kH / 2},
      {"y unchanged", NUMBER_VASIS, 3, {100, 112, 124}, 20},
      // D , D D D: the gaps on both sides of the separator are 6 + 2.
      {"narrow separators", NUMBER_NARROWSEP | NUMBER_THOUSANDS, 4, {100, 108, 116, 128, 140}, 28},
      {"narrow extra cell before the last two", NUMBER_NARROWSEP | NUMBER_EXTRA2, 3, {100, 108, 116, 128}, 28},
      {"clock right: x is the right end", NUMBER_CLOCK | NUMBER_RIGHT | NUMBER_SECONDS, 0, {76, 88}, 28},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CNumberDisplay* d = Make(c.flags, c.digits, 0, 0, 100, 20);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(Xs(d), c.xs);
    EXPECT_EQ(d->GetCell(0)->GetDrawObj()->GetPosition()->y, c.y);
    // Moving and laying out again.
    d->SetPosition(5, -3, TRUE);
    EXPECT_EQ(d->GetCell(0)->GetDrawObj()->GetPosition()->x, c.xs[0] + 5);
    // FALSE sets an absolute place. The cells return to c.xs only if the alignment is worked out
    // again from (100, 20) and the move by 5 is not added on top.
    d->SetPosition(100, 20, FALSE);
    EXPECT_EQ(Xs(d), c.xs);
    delete static_cast<CElement*>(d);
  }
}

TEST_F(NumberDisplays, TheExtraCellShowsTheFractionMarkBetweenDigits) {
  CNumberDisplay* d = Make(NUMBER_EXTRA2, 5);
  d->SetValue(12345, 0);
  EXPECT_EQ(Shown(d), "123.45");
  // With 5 the mark is hidden along with the unused digits: no zeros are filled in to give 0.05.
  d->SetValue(5, 0);
  EXPECT_EQ(Shown(d), "     5");
  delete static_cast<CElement*>(d);
}

// What the two callbacks note. They are plain functions that receive just two numbers of the
// test's own, so the record is global. A test resets it and sets display before the first tick,
// because OnStep reads the value through that pointer.
struct Counts {
  int steps = 0;
  int ends = 0;
  std::vector<int> values;
  CNumberDisplay* display = nullptr;
};
Counts counts;
void OnStep(CAnimObj*, UINT a, UINT) {
  counts.steps++;
  EXPECT_EQ(a, 11u);
  // The value is read inside the callback and already contains this tick's step, so the first
  // entry of a count from 0 by 125 is 125.
  counts.values.push_back(counts.display->GetValue());
}
void OnEnd(CAnimObj*, UINT, UINT b) {
  counts.ends++;
  EXPECT_EQ(b, 22u);
}

TEST_F(NumberDisplays, CountUpsAsATable) {
  struct Case {
    const char* what;
    int from, to, step;
    // The distance divided by the step, rounded up: 1001 / 125 gives 9. It holds downwards too:
    // from 500 to 200 there are 3 ticks, though the value is 200 from the first one on.
    int steps;
    int firstValue, lastValue;
  } cases[] = {
      {"0 to 1000 by 125: 8 ticks", 0, 1000, 125, 8, 125, 1000},
      {"0 to 1001 by 125: 9 ticks, the last adding 1", 0, 1001, 125, 9, 125, 1001},
      {"a lower target is reached at the first tick", 500, 200, 125, 3, 200, 200},
      {"a zero step is 1", 0, 3, 0, 3, 1, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    counts = Counts{};
    CNumberDisplay* d = Make(NUMBER_COUNTUP, 6, c.step, 100);
    ASSERT_NE(d, nullptr);
    ASSERT_TRUE(d->HasCountScript());
    counts.display = d;
    d->SetStepCallback(OnStep, 11, 0);
    d->SetEndCallback(OnEnd, 0, 22);
    // SetValue puts the starting value in place at once; Show then rolls from it.
    d->SetValue(c.from, 0);
    d->Show(c.to, 0);
    EXPECT_EQ(d->GetValue(), c.from) << "rolled, not shown at once";
    const DWORD start = GetTickCount();
    // Stops half a tick before the last one is due. For 8 steps that is 750 ms, when 7 ticks have
    // run.
    RunUntil(start + DWORD(c.steps) * 100 - 50);
    EXPECT_EQ(counts.steps, c.steps - 1) << "one tick every 100 ms";
    // For 8 steps this is 950 ms, past the time of a ninth tick at 900, so a count that ran on
    // would be noticed.
    RunUntil(start + DWORD(c.steps) * 100 + 150);
    EXPECT_EQ(counts.steps, c.steps);
    EXPECT_EQ(counts.ends, 1);
    // front() and back() must not be called on an empty vector, so the test ends here if no step
    // was noted.
    ASSERT_FALSE(counts.values.empty());
    EXPECT_EQ(counts.values.front(), c.firstValue);
    EXPECT_EQ(counts.values.back(), c.lastValue);
    EXPECT_EQ(d->GetValue(), c.to);
    std::string expected = std::to_string(c.to);
    EXPECT_EQ(Shown(d), std::string(6 - expected.size(), ' ') + expected);
    delete static_cast<CElement*>(d);
  }
}

TEST_F(NumberDisplays, CountToWithoutTheCountUpScriptShowsAtOnce) {
  CNumberDisplay* d = static_cast<CNumberDisplay*>(AsElement(CElement::Create(
      new CNumberDisplay(Root(), art.digits, kW, kH, 0, 0, 50, 0, 0, NUMBER_COUNTUP, 4))));
  ASSERT_NE(d, nullptr);
  EXPECT_FALSE(d->HasCountScript());
  // Step and tick were left out above, so there is no count script and NUMBER_COUNTUP alone does
  // not make the value roll.
  d->Show(300, 0);
  EXPECT_EQ(Shown(d), " 300");
  EXPECT_FALSE(d->GetCountCell()->InQueue());
  delete static_cast<CElement*>(d);
}

TEST_F(NumberDisplays, StopForgetsTheGlyphsAndEndsACountUp) {
  counts = Counts{};
  CNumberDisplay* d = Make(NUMBER_COUNTUP, 4, 10, 100);
  counts.display = d;
  d->SetStepCallback(OnStep, 11, 0);
  d->Show(100, 0);
  // Counting to 100 by 10 takes 10 ticks, or 1000 ms, so after 250 ms the roll is still under way
  // when Stop is called.
  Run(250);
  d->Stop();
  EXPECT_FALSE(d->GetCountCell()->InQueue());
  const int steps = counts.steps;
  // Long enough for five more ticks if Stop had left the count running.
  Run(500);
  EXPECT_EQ(counts.steps, steps);
  EXPECT_EQ(d->GetGlyph(3), CNumberDisplay::kNoGlyph);
  EXPECT_TRUE(d->GetCell(3)->IsVisible()) << "the picture stays until the next value";
  d->SetValue(7, 0);
  EXPECT_EQ(Shown(d), "   7");
  delete static_cast<CElement*>(d);
}

TEST_F(NumberDisplays, APropertyDrivesTheDisplayAndACountUpDisplayOnlyRises) {
  CIntProperty score(0, 100000, 0, 0);
  CNumberDisplay* plain = Make(0, 6);
  CCountUpDisplay* rising = static_cast<CCountUpDisplay*>(AsElement(CElement::Create(
      new CCountUpDisplay(Root(), art.digits, kW, kH, 0, 0, 50, 0, 0, 0, 6))));
  ASSERT_NE(rising, nullptr);
  score.SetAdvise(plain);
  // The second SetAdvise adds a listener and does not replace the first: both displays follow the
  // same property.
  score.SetAdvise(rising);
  score.SetValue(500);
  EXPECT_EQ(Shown(plain), "   500");
  EXPECT_EQ(Shown(rising), "   500");
  score.SetValue(300);
  EXPECT_EQ(Shown(plain), "   300");
  EXPECT_EQ(Shown(rising), "   500") << "a lower value is ignored";
  score.SetValue(800);
  EXPECT_EQ(Shown(rising), "   800");
  delete static_cast<CElement*>(plain);
  delete static_cast<CElement*>(rising);
}

}  // namespace
}  // namespace flow_e
