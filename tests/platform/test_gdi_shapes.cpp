// Shapes drawn into DIB sections, read back pixel by pixel.
#include <gtest/gtest.h>

#include "test_gdi_support.h"

using gditest::Depth;
using gditest::Dib;
using gditest::Rows;

namespace {

// Raw pixel values as Dib::At returns them, not COLORREFs. The order white, black, red must match
// the brace lists in ColorsOf.
struct Colors {
  uint32_t white, black, red;
};

// For Index8 the values are indexes into Dib::DefaultColors. For the 16-bit depths they are packed
// fields: full red is 31 << 10 = 0x7C00 in 5-5-5 and 31 << 11 = 0xF800 in 5-6-5.
Colors ColorsOf(Depth d) {
  switch (d) {
    case Depth::Index8:
      return {0, 1, 2};
    case Depth::Rgb555:
      return {0x7FFF, 0x0000, 0x7C00};
    case Depth::Rgb565:
      return {0xFFFF, 0x0000, 0xF800};
  }
  // Each enumerator has returned by now; this line gives the function a value on the remaining
  // path.
  return {};
}

// Each test body runs once per depth. Draw turns pixel values into characters, so one expected
// picture serves all the depths.
class ShapeTest : public ::testing::TestWithParam<Depth> {
 protected:
  // Draws with a black pen of the given width and a red brush on white.
  std::string Draw(int w, int h, int penWidth, bool brush, void (*draw)(HDC)) {
    // A fresh surface and DC for each call, so an origin or fill mode set by one callback can't
    // leak into the next picture.
    Dib dib(w, h, GetParam());
    Colors c = ColorsOf(GetParam());
    dib.Clear(c.white);
    // Width 0 is this helper's sign for no pen. Passed on to CreatePen, it would give a pen one
    // pixel wide instead.
    HPEN pen = penWidth ? CreatePen(PS_SOLID, penWidth, RGB(0, 0, 0)) : nullptr;
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    // The stock null pen has to be selected explicitly, because a new DC starts with a black pen.
    // The same goes for the null brush below, as a new DC starts with a white one.
    HGDIOBJ oldPen = SelectObject(dib.dc(), pen ? static_cast<HGDIOBJ>(pen) : GetStockObject(NULL_PEN));
    HGDIOBJ oldBrush = SelectObject(dib.dc(), brush ? static_cast<HGDIOBJ>(red) : GetStockObject(NULL_BRUSH));
    // A plain function pointer, so the lambdas passed in can't capture; they work with constants,
    // their own locals or static data.
    draw(dib.dc());
    // The old objects go back first: DeleteObject fails for a pen or brush that is still selected
    // into a DC.
    SelectObject(dib.dc(), oldPen);
    SelectObject(dib.dc(), oldBrush);
    if (pen) {
      EXPECT_TRUE(DeleteObject(pen));
    }
    EXPECT_TRUE(DeleteObject(red));
    // A pixel of some other value becomes '?', which the expected pictures don't contain, so a
    // wrong colour fails just as a wrong position does.
    return dib.Art({{c.white, '.'}, {c.black, '#'}, {c.red, 'o'}});
  }
};

TEST_P(ShapeTest, RectangleExcludesRightAndBottomEdges) {
  // Right 7 and bottom 6 are exclusive: the outline covers columns 1 to 6 and rows 1 to 5, which
  // leaves 4 by 3 pixels for the brush.
  EXPECT_EQ(Draw(9, 7, 1, true, [](HDC dc) { Rectangle(dc, 1, 1, 7, 6); }),
            Rows({".........",  //
                  ".######..",  //
                  ".#oooo#..",  //
                  ".#oooo#..",  //
                  ".#oooo#..",  //
                  ".######..",  //
                  "........."}));
  // Without a pen the filled area is one pixel narrower and lower.
  EXPECT_EQ(Draw(9, 7, 0, true, [](HDC dc) { Rectangle(dc, 1, 1, 7, 6); }),
            Rows({".........",  //
                  ".ooooo...",  //
                  ".ooooo...",  //
                  ".ooooo...",  //
                  ".ooooo...",  //
                  ".........",  //
                  "........."}));
  // A pen of width 3 is centred on the outline.
  EXPECT_EQ(Draw(10, 10, 3, false, [](HDC dc) { Rectangle(dc, 2, 2, 8, 8); }),
            Rows({"..........",  //
                  ".########.",  //
                  ".########.",  //
                  ".########.",  //
                  ".###..###.",  //
                  ".###..###.",  //
                  ".########.",  //
                  ".########.",  //
                  ".########.",  //
                  ".........."}));
}

TEST_P(ShapeTest, EllipseFillsItsBox) {
  // The box spans columns 1 to 10 and rows 0 to 9. The outline touches all four sides, and the
  // picture is the same mirrored either way.
  EXPECT_EQ(Draw(12, 10, 1, true, [](HDC dc) { Ellipse(dc, 1, 0, 11, 10); }),
            Rows({"....####....",  //
                  "..##oooo##..",  //
                  "..#oooooo#..",  //
                  ".#oooooooo#.",  //
                  ".#oooooooo#.",  //
                  ".#oooooooo#.",  //
                  ".#oooooooo#.",  //
                  "..#oooooo#..",  //
                  "..##oooo##..",  //
                  "....####...."}));
}

// The path goes from (0, 0) to (4, 4) and closes back along the same diagonal. The two passes run
// in opposite directions and cancel out under either fill rule, so no seam shows.
TEST_P(ShapeTest, PolygonWithHoleUnderAlternateFill) {
  // One point list: the outer square, then the inner square in the same turn.
  static const POINT pts[] = {{0, 0}, {12, 0}, {12, 12}, {0, 12}, {0, 0}, {4, 4}, {8, 4}, {8, 8}, {4, 8}, {4, 4}};
  std::string ring = Rows({"oooooooooooo..",  //
                           "oooooooooooo..",  //
                           "oooooooooooo..",  //
                           "oooooooooooo..",  //
                           "oooo....oooo..",  //
                           "oooo....oooo..",  //
                           "oooo....oooo..",  //
                           "oooo....oooo..",  //
                           "oooooooooooo..",  //
                           "oooooooooooo..",  //
                           "oooooooooooo..",  //
                           "oooooooooooo..",  //
                           "..............",  //
                           ".............."});
  // With no pen only the fill is seen: the outer square covers 0 to 11 and the hole 4 to 7, both
  // ways. The lambda can use pts without a capture because it is static.
  EXPECT_EQ(Draw(14, 14, 0, true, [](HDC dc) { Polygon(dc, pts, 10); }), ring);
  std::string full = Draw(14, 14, 0, true, [](HDC dc) {
    // The call answers the previous mode, which also confirms that a new DC starts with ALTERNATE,
    // as the ring above relies on.
    EXPECT_EQ(SetPolyFillMode(dc, WINDING), ALTERNATE);
    Polygon(dc, pts, 10);
  });
  // Both squares turn the same way, so the winding rule fills the hole.
  std::string solid = ring;
  // This fills the margins along with the hole; the next two statements put the margins back.
  // Newlines are left alone, so row offsets stay valid.
  for (char& ch : solid)
    if (ch == '.') ch = 'o';
  // A row takes 14 characters and a newline, so row * 15 + 12 is its column 12. For row 4 that is
  // offset 72, the first of the two margin characters.
  for (size_t row = 0; row < 14; ++row) solid.replace(row * 15 + 12, 2, "..");
  // Rows 12 and 13 lie wholly below the square. They start at offset 180 and take 30 characters
  // with their newlines.
  solid.replace(12 * 15, 30, std::string("..............\n..............\n"));
  EXPECT_EQ(full, solid);
}

TEST_P(ShapeTest, PolylineLeavesOutItsLastPoint) {
  EXPECT_EQ(Draw(6, 4, 1, false,
                 [](HDC dc) {
                   // The corner (4, 0) is drawn because the second segment starts there. Column 4
                   // then goes down to row 2, and the end point (4, 3) stays blank.
                   POINT pts[] = {{0, 0}, {4, 0}, {4, 3}};
                   Polyline(dc, pts, 3);
                 }),
            Rows({"#####.",  //
                  "....#.",  //
                  "....#.",  //
                  "......"}));
  EXPECT_EQ(Draw(6, 2, 1, false,
                 [](HDC dc) {
                   MoveToEx(dc, 1, 1, nullptr);
                   // Draws columns 1 to 4 and leaves (5, 1) blank, yet the current position moves
                   // on to that point.
                   LineTo(dc, 5, 1);
                   POINT at;
                   // MoveToEx hands back the position it replaces, which is how the end of the
                   // LineTo is read.
                   MoveToEx(dc, 0, 0, &at);
                   EXPECT_EQ(at.x, 5);
                 }),
            Rows({"......",  //
                  ".####."}));
}

TEST_P(ShapeTest, RoundRectCutsItsCornersWithinItsBox) {
  // The corner ellipse is 4 by 4, a radius of 2, which takes just one pixel off each corner of the
  // box.
  EXPECT_EQ(Draw(12, 10, 1, true, [](HDC dc) { RoundRect(dc, 1, 1, 11, 9, 4, 4); }),
            Rows({"............",  //
                  "..########..",  //
                  ".#oooooooo#.",  //
                  ".#oooooooo#.",  //
                  ".#oooooooo#.",  //
                  ".#oooooooo#.",  //
                  ".#oooooooo#.",  //
                  ".#oooooooo#.",  //
                  "..########..",  //
                  "............"}));
  // Corners as large as the box make it an ellipse.
  EXPECT_EQ(Draw(12, 10, 1, true, [](HDC dc) { RoundRect(dc, 1, 0, 11, 10, 10, 10); }),
            Draw(12, 10, 1, true, [](HDC dc) { Ellipse(dc, 1, 0, 11, 10); }));
}

// Arcs run counter-clockwise from the start radial to the end radial.
TEST_P(ShapeTest, ArcAndPieKeepToTheirQuarter) {
  // After the box come the start and end points of the radials. From the centre (6, 6), (12, 6)
  // points right and (6, 0) points up, so the arc takes the upper right quarter. The pie below
  // starts downwards at (6, 12) and ends rightwards, which gives the lower right one.
  EXPECT_EQ(Draw(12, 12, 1, false, [](HDC dc) { Arc(dc, 0, 0, 12, 12, 12, 6, 6, 0); }),
            Rows({"......##....",  //
                  "........##..",  //
                  ".........##.",  //
                  "..........#.",  //
                  "...........#",  //
                  "...........#",  //
                  "...........#",  //
                  "............",  //
                  "............",  //
                  "............",  //
                  "............",  //
                  "............"}));
  // The brush fills everything inside the outline: no pixel is left out
  // between the fill and the pen.
  EXPECT_EQ(Draw(12, 12, 1, true, [](HDC dc) { Pie(dc, 0, 0, 12, 12, 6, 12, 12, 6); }),
            Rows({"............",  //
                  "............",  //
                  "............",  //
                  "............",  //
                  "............",  //
                  "............",  //
                  "......######",  //
                  "......#oooo#",  //
                  "......#ooo#.",  //
                  "......#oo##.",  //
                  "......#o##..",  //
                  "......##...."}));
}

TEST_P(ShapeTest, OffsetViewportOrgMovesWhatFollowsAndAnswersTheOldOrigin) {
  EXPECT_EQ(Draw(8, 8, 1, true,
                 [](HDC dc) {
                   // Starts at values the checks don't expect, so a call that leaves the point
                   // unwritten fails.
                   POINT old = {-1, -1};
                   EXPECT_TRUE(OffsetViewportOrgEx(dc, 3, 1, &old));
                   EXPECT_EQ(old.x, 0);
                   EXPECT_EQ(old.y, 0);
                   EXPECT_TRUE(OffsetViewportOrgEx(dc, -1, 1, &old));
                   EXPECT_EQ(old.x, 3);
                   EXPECT_EQ(old.y, 1);
                   // The offsets add up: (3, 1) and (-1, 1) make (2, 2), so the square lands on
                   // columns and rows 2 to 5.
                   Rectangle(dc, 0, 0, 4, 4);
                 }),
            Rows({"........",  //
                  "........",  //
                  "..####..",  //
                  "..#oo#..",  //
                  "..#oo#..",  //
                  "..####..",  //
                  "........",  //
                  "........"}));
}

INSTANTIATE_TEST_SUITE_P(Depths, ShapeTest, ::testing::Values(Depth::Index8, Depth::Rgb555, Depth::Rgb565),
                         [](const ::testing::TestParamInfo<Depth>& i) {
                           // The text becomes part of the test name, where gtest accepts only
                           // letters, digits and underscores and wants each one unique.
                           return i.param == Depth::Index8 ? "Bits8" : i.param == Depth::Rgb555 ? "Bits555" : "Bits565";
                         });

}  // namespace
