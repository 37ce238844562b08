// Shape draw objects: point storage, arcs, stars, bounds, and the pixels they
// paint at 8 and 16 bits through cached pens and brushes.
#include <gtest/gtest.h>

#include <vector>

#include <quarrin/draw_geom.h>
#include "shape_fixture.h"
#include <quarrin/trig.h>

using namespace shapetest;

namespace {

std::vector<tagPOINT> Points(const CDrawGeom& g) {
  return std::vector<tagPOINT>(g.shape->points.begin(), g.shape->points.end());
}

bool Same(const tagRECT& a, const tagRECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// A shape on a view that is never presented.
class GeomTest : public ::testing::Test {
 protected:
  void SetUp() override {
    screen = GetDC(NULL);
    ASSERT_TRUE(view.Init(NULL, screen, 64, 64, 16));
    view.SetDC(NULL);
  }
  void TearDown() override { ReleaseDC(NULL, screen); }
  HDC screen = nullptr;
  CDrawView view;
};

}  // namespace

TEST_F(GeomTest, PointStorageSkipsRepeatsAndGrowsBySixteens) {
  CDrawGeom g(&view, 0);
  ASSERT_TRUE(g.Init());

  // Repeats of the point just stored are skipped; repeats of earlier ones are not.
  const tagPOINT pts[] = {{0, 0}, {0, 0}, {5, -3}, {5, -3}, {5, -3}, {0, 0}, {-2, 7}};
  ASSERT_TRUE(g.Polyline(pts, 7, 0));
  EXPECT_EQ(g.shape->kind, UINT(GEOM_POINTS));
  EXPECT_EQ(g.shape->points.Size(), 4u);
  EXPECT_EQ(g.shape->points.Capacity(), 16u);
  EXPECT_TRUE(Same(g.shape->pointBox, tagRECT{-2, -3, 6, 8}));
  EXPECT_TRUE(Same(g.shape->shapeBox, g.shape->pointBox));

  struct {
    UINT n;
    UINT capacity;
  } sizes[] = {{1, 16}, {15, 16}, {16, 32}, {17, 32}, {40, 48}};
  for (auto& s : sizes) {
    std::vector<tagPOINT> line;
    for (UINT i = 0; i < s.n; ++i) line.push_back(tagPOINT{LONG(i), LONG(i % 3)});
    ASSERT_TRUE(g.Polyline(line.data(), s.n, 1)) << s.n;
    EXPECT_EQ(g.shape->points.Size(), s.n);
    EXPECT_EQ(g.shape->points.Capacity(), s.capacity) << s.n;
    EXPECT_EQ(g.shape->closed, 1u);
  }

  // A line between equal points is one point.
  ASSERT_TRUE(g.Line(3, 4, 3, 4));
  EXPECT_EQ(g.shape->points.Size(), 1u);
  EXPECT_EQ(g.shape->closed, 0u);
}

TEST_F(GeomTest, FailedPointListsLeaveTheShapeEmpty) {
  CDrawGeom g(&view, 0);
  ASSERT_TRUE(g.Init());
  g.SetPosition(10, 10, 0);
  const tagPOINT pts[] = {{0, 0}, {9, 9}};
  ASSERT_TRUE(g.Polyline(pts, 2, 1));

  EXPECT_FALSE(g.Polyline(nullptr, 3, 1));
  EXPECT_EQ(g.shape->kind, UINT(GEOM_NONE));
  EXPECT_EQ(g.shape->points.Size(), 0u);

  ASSERT_TRUE(g.Polyline(pts, 2, 1));
  EXPECT_FALSE(g.Polyline(pts, 0, 0));
  EXPECT_EQ(g.shape->points.Size(), 0u);

  // A count whose list cannot be allocated is refused before any point is read.
  ASSERT_TRUE(g.Polyline(pts, 2, 1));
  EXPECT_FALSE(g.Polyline(pts, 0x20000000u, 0));
  EXPECT_EQ(g.shape->kind, UINT(GEOM_NONE));
  EXPECT_EQ(g.shape->points.Data(), nullptr);
  EXPECT_TRUE(Same(*g.GetBounds(), tagRECT{10, 10, 11, 11}));
}

TEST_F(GeomTest, ArcStepsFollowTheBoxSize) {
  struct Case {
    tagRECT box;
    int start, end, clockwise, step;
  } cases[] = {
      {{-10, -10, 10, 10}, 0, 900, 0, 90},       // 3600 / 40
      {{-200, -200, 200, 200}, 0, 900, 0, 10},   // 3600 / 800 is below the least step
      {{-30, -10, 30, 10}, 100, 3000, 0, 45},    // 3600 / 80
      {{-10, -10, 10, 10}, 2700, 900, 0, 90},    // wraps through 0
      {{-10, -10, 10, 10}, 900, 0, 1, -90},      // clockwise
      {{-10, -10, 10, 10}, 0, 900, 1, -90},      // clockwise the long way round
      {{4, 4, 4, 4}, 0, 900, 0, 10},             // an empty box
      {{10, 10, -10, -10}, 0, 900, 0, 10},       // an inverted one
  };
  for (const Case& c : cases) {
    CDrawGeom g(&view, 0);
    tagRECT box = c.box;
    g.Arc(box, c.start, c.end, 0, 0, c.clockwise);
    long long a = c.start, b = c.end;
    if (!c.clockwise && b <= a) b += 3600;
    if (c.clockwise && a <= b) a += 3600;
    std::vector<tagPOINT> want;
    auto add = [&](long long angle) {
      tagPOINT p;
      GetArcPoint(box, p, int(angle % 3600));
      if (want.empty() || want.back().x != p.x || want.back().y != p.y) want.push_back(p);
    };
    long long last = a;
    for (; c.clockwise ? a >= b : a <= b; a += c.step) add(last = a);
    if (last != b) add(b);
    std::vector<tagPOINT> got = Points(g);
    ASSERT_EQ(got.size(), want.size()) << c.start << ".." << c.end;
    for (size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i].x, want[i].x) << i;
      EXPECT_EQ(got[i].y, want[i].y) << i;
    }
  }
}

TEST_F(GeomTest, ArcEndsPiesAndSinglePoints) {
  CDrawGeom g(&view, 0);
  tagRECT box = {-10, -10, 10, 10};
  g.Arc(box, 900, 900, 0, 0, 0);
  ASSERT_EQ(g.shape->points.Size(), 1u);
  EXPECT_EQ(g.shape->points[0].x, 10);
  EXPECT_EQ(g.shape->points[0].y, 0);

  // A pie starts at the centre; fill closes it.
  tagRECT off = {20, 0, 40, 20};
  g.Arc(off, 0, 900, 1, 1, 0);
  ASSERT_GE(g.shape->points.Size(), 3u);
  EXPECT_EQ(g.shape->points[0].x, 30);
  EXPECT_EQ(g.shape->points[0].y, 10);
  EXPECT_EQ(g.shape->points[1].x, 30);  // angle 0: the bottom
  EXPECT_EQ(g.shape->points[1].y, 20);
  EXPECT_EQ(g.shape->points[g.shape->points.Size() - 1].x, 40);  // angle 900: the right end
  EXPECT_EQ(g.shape->closed, 1u);

  // An end that the steps miss is added: 0 to 100 in steps of 90.
  g.Arc(box, 0, 100, 0, 0, 0);
  tagPOINT end;
  GetArcPoint(box, end, 100);
  EXPECT_EQ(g.shape->points[g.shape->points.Size() - 1].x, end.x);
  EXPECT_EQ(g.shape->points[g.shape->points.Size() - 1].y, end.y);
}

TEST_F(GeomTest, StarPointsAndAngles) {
  struct Case {
    UINT n;
    tagPOINT tip;
    std::vector<int> steps;  // the first steps between tips
  } cases[] = {
      {5, {1000, 0}, {720, 720, 720, 720}},
      {7, {0, 1000}, {515, 515, 514, 514, 514, 514}},
      {3, {-600, -800}, {1200, 1200}},
  };
  for (const Case& c : cases) {
    CDrawGeom g(&view, 0);
    tagPOINT centre = {0, 0}, tip = c.tip;
    ASSERT_TRUE(g.Star(centre, tip, c.n, 300));
    ASSERT_EQ(g.shape->points.Size(), 2 * c.n) << c.n;
    EXPECT_EQ(g.shape->closed, 1u);
    // The first tip is the point given.
    EXPECT_EQ(g.shape->points[0].x, tip.x);
    EXPECT_EQ(g.shape->points[0].y, tip.y);
    // Tips follow each other by the steps (measured where 0 points right and
    // 900 down); inner corners lie half a step on, at the inner radius.
    int angle = GetAngle(tip.y, tip.x);
    for (UINT i = 0; i < c.n; ++i) {
      const tagPOINT& o = g.shape->points[2 * i];
      const tagPOINT& in = g.shape->points[2 * i + 1];
      const int got = GetAngle(o.y, o.x);
      const int diff = std::abs(got - NormalizeAngle(angle));
      EXPECT_LE(std::min(diff, 3600 - diff), 1) << c.n << " tip " << i;
      EXPECT_NEAR(GetDistance(0, 0, o.x, o.y), 1000, 1);
      EXPECT_NEAR(GetDistance(0, 0, in.x, in.y), 300, 1);
      const int half = GetAngle(in.y, in.x);
      const int d2 = std::abs(half - NormalizeAngle(angle + int(3600 / c.n) / 2));
      EXPECT_LE(std::min(d2, 3600 - d2), 2) << c.n << " inner " << i;
      if (i < c.steps.size()) angle += c.steps[i];
    }
  }

  // A tip off the axes lands exactly where it was given.
  CDrawGeom g(&view, 0);
  ASSERT_TRUE(g.Star(5, 5, 36, 22, 5, 8));
  EXPECT_EQ(g.shape->points[0].x, 36);
  EXPECT_EQ(g.shape->points[0].y, 22);

  // Fewer than 3 points, or no distance: just the centre and the tip.
  ASSERT_TRUE(g.Star(1, 2, 9, 9, 2, 3));
  ASSERT_EQ(g.shape->points.Size(), 2u);
  EXPECT_EQ(g.shape->points[0].x, 1);
  EXPECT_EQ(g.shape->points[1].y, 9);
  ASSERT_TRUE(g.Star(4, 4, 4, 4, 6, 3));
  EXPECT_EQ(g.shape->points.Size(), 1u);
}

TEST_F(GeomTest, BoundsGrowByTheEdgeWidth) {
  struct {
    int width;
    tagRECT bounds;  // at position (20, 30) for Rectangle(0, 0, 10, 10)
  } cases[] = {
      {0, {20, 30, 31, 41}}, {1, {20, 30, 31, 41}}, {2, {19, 29, 32, 42}},
      {3, {18, 28, 32, 42}}, {4, {18, 28, 33, 43}},
  };
  for (auto& c : cases) {
    CDrawGeom g(&view, 0);
    g.SetPosition(20, 30, 0);
    g.SetEdgeWidth(c.width);
    g.Rectangle(0, 0, 10, 10);
    EXPECT_TRUE(Same(*g.GetBounds(), c.bounds)) << c.width;
    EXPECT_EQ(g.pen.lopnWidth.x, c.width);
  }

  CDrawGeom g(&view, 0);
  g.Ellipse(-5, -5, 5, 5);
  g.SetEdgeWidth(4);
  const tagRECT grown = {-7, -7, 8, 8};
  EXPECT_TRUE(Same(*g.GetBounds(), grown));
  // SetEdgeWidth with the present width changes nothing: the pen keeps what
  // the owner wrote there meanwhile.
  g.pen.lopnWidth.x = 9;
  g.SetEdgeWidth(4);
  EXPECT_EQ(g.pen.lopnWidth.x, 9);
  EXPECT_TRUE(Same(*g.GetBounds(), grown));
}

// ---- pixels ----

class GeomPixels : public ShapeView {
 protected:
  // A shape with a one-pixel ink pen and a fill brush from the caches.
  void Dress(CDrawGeom& g, UINT penStyle = PS_SOLID) {
    g.penCache = &pens;
    g.pen = LOGPEN{penStyle, {1, 0}, kInk};
    g.brushCache = &brushes;
    g.brush = LOGBRUSH{BS_SOLID, kFill, 0};
  }
};

TEST_P(GeomPixels, RectangleIncludesBothEdges) {
  CDrawGeom g(view, 0);
  ASSERT_TRUE(g.Init());
  Dress(g);
  g.SetPosition(-20, -10, 0);
  g.Rectangle(0, 0, 4, 3);
  g.Show();
  EXPECT_TRUE(Same(*g.GetBounds(), tagRECT{-20, -10, -15, -6}));
  EXPECT_EQ(Picture(tagRECT{-21, -11, -14, -5}),
            ".......\n"
            ".#####.\n"
            ".#ooo#.\n"
            ".#ooo#.\n"
            ".#####.\n"
            ".......\n");
}

TEST_P(GeomPixels, RectangleOfTheEdgeCase) {
  // Rectangle (0, 0, 10, 10) with edge width 1 fills 11 x 11 pixels.
  CDrawGeom g(view, 0);
  Dress(g);
  g.SetEdgeWidth(1);
  g.SetPosition(3, 4, 0);
  g.Rectangle(0, 0, 10, 10);
  g.Show();
  EXPECT_TRUE(Same(*g.GetBounds(), tagRECT{3, 4, 14, 15}));
  EXPECT_EQ(Count(tagRECT{0, 0, 20, 20}, kInk) + Count(tagRECT{0, 0, 20, 20}, kFill), 121);
  EXPECT_EQ(Count(tagRECT{0, 0, 20, 20}, kFill), 81);
}

TEST_P(GeomPixels, NullPenFillsOnePixelLessThanTheBounds) {
  // Without an outline the platform's fill leaves out the right column and
  // the bottom row of the shape's rectangle, which the bounds still cover.
  CDrawGeom g(view, 0);
  Dress(g, PS_NULL);
  g.Rectangle(0, 0, 3, 2);
  g.Show();
  EXPECT_TRUE(Same(*g.GetBounds(), tagRECT{0, 0, 4, 3}));
  EXPECT_EQ(Picture(tagRECT{0, 0, 5, 4}),
            "ooo..\n"
            "ooo..\n"
            ".....\n"
            ".....\n");
}

TEST_P(GeomPixels, EllipseAndWideEdge) {
  CDrawGeom g(view, 0);
  Dress(g);
  g.SetPosition(10, 0, 0);
  g.Ellipse(-8, -6, 8, 6);
  g.Show();
  // Outline at the extreme points, fill inside, background at the corners.
  EXPECT_EQ(At(10, -6), Pixel(kInk));
  EXPECT_EQ(At(2, 0), Pixel(kInk));
  EXPECT_EQ(At(10, 0), Pixel(kFill));
  EXPECT_EQ(At(2, -6), Pixel(kBack));
  EXPECT_EQ(At(17, 5), Pixel(kBack));
  // Symmetric about its centre column and row (GDI's box: right and bottom excluded).
  for (int y = -6; y < 6; ++y)
    for (int x = 2; x < 18; ++x) EXPECT_EQ(At(x, y), At(2 + 17 - x, y)) << x << "," << y;

  // A wide edge stays inside the grown bounds.
  g.SetEdgeWidth(4);
  g.Show();
  g.Update();
  Repaint();
  const tagRECT b = *g.GetBounds();
  EXPECT_TRUE(Same(b, tagRECT{0, -8, 21, 9}));
  int inside = 0;
  for (int y = -32; y < 32; ++y)
    for (int x = -48; x < 48; ++x) {
      const bool drawn = At(x, y) != Pixel(kBack);
      if (drawn) {
        EXPECT_TRUE(BoxHas(b, x, y)) << x << "," << y;
        ++inside;
      }
    }
  EXPECT_GT(inside, 0);
}

TEST_P(GeomPixels, WipeHoleLiesOnTheShapeWherever) {
  CDrawGeom g(view, 0);
  Dress(g);
  g.SetPosition(-30, 5, 0);
  g.Rectangle(0, 0, 8, 6);
  g.shape->wipeRect = tagRECT{2, 1, 5, 3};  // shape coordinates, edges included
  g.shape->wipeOn = 1;
  g.Show();
  EXPECT_EQ(Picture(tagRECT{-30, 5, -21, 12}),
            "#########\n"
            "#o....oo#\n"
            "#o....oo#\n"
            "#o....oo#\n"
            "#ooooooo#\n"
            "#ooooooo#\n"
            "#########\n");
  // Nothing was cut anywhere else.
  EXPECT_EQ(Count(*view->GetViewRect(), kInk) + Count(*view->GetViewRect(), kFill), 9 * 7 - 12);
  g.shape->wipeOn = 0;
  g.Update();
  EXPECT_EQ(Count(*view->GetViewRect(), kInk) + Count(*view->GetViewRect(), kFill), 9 * 7);
}

TEST_P(GeomPixels, NothingIsPaintedOutsideTheClipBox) {
  CDrawGeom g(view, 0);
  Dress(g);
  g.Rectangle(-10, -10, 10, 10);
  g.SetClipBox(-4, -3, 5, 6);
  g.Show();
  for (int y = -12; y < 12; ++y)
    for (int x = -12; x < 12; ++x) {
      const bool in = x >= -4 && x < 5 && y >= -3 && y < 6;
      EXPECT_EQ(At(x, y) == Pixel(kFill), in) << x << "," << y;
    }

  // Nor outside the rectangle the view composes.
  CDrawGeom h(view, 1);
  Dress(h);
  h.brush.lbColor = kPaper;
  h.Rectangle(20, -20, 40, 0);
  view->SetRedraw(0, 0);
  h.Show();
  view->SetRedraw(1, 0);
  view->Display(tagRECT{25, -15, 30, -10});
  EXPECT_EQ(Count(*view->GetViewRect(), kPaper), 25);
}

TEST_P(GeomPixels, PointListsDrawAsPolylinesAndPolygons) {
  CDrawGeom g(view, 0);
  Dress(g);
  g.SetPosition(0, -20, 0);
  const tagPOINT tri[] = {{0, 0}, {8, 0}, {8, 8}};
  ASSERT_TRUE(g.Polyline(tri, 3, 0));
  g.Show();
  // An open polyline: the edges without the last point, nothing filled.
  EXPECT_EQ(At(0, -20), Pixel(kInk));
  EXPECT_EQ(At(8, -17), Pixel(kInk));
  EXPECT_EQ(At(8, -12), Pixel(kBack));
  EXPECT_EQ(Count(*view->GetViewRect(), kFill), 0);

  ASSERT_TRUE(g.Polyline(tri, 3, 1));
  g.Update();
  EXPECT_GT(Count(*view->GetViewRect(), kFill), 0);
  EXPECT_EQ(At(6, -18), Pixel(kFill));
  EXPECT_EQ(At(1, -14), Pixel(kBack));
}

TEST_P(GeomPixels, ShapesShareCachedPensAndBrushes) {
  CDrawGeom a(view, 0), b(view, 0), c(view, 0);
  Dress(a);
  Dress(b);
  Dress(c);
  c.pen.lopnColor = kPaper;
  // Equal descriptions give one GDI object, also across shapes.
  EXPECT_NE(a.select_pen(NULL), nullptr);
  EXPECT_EQ(a.select_pen(NULL), b.select_pen(NULL));
  EXPECT_EQ(a.select_brush(NULL), b.select_brush(NULL));
  EXPECT_EQ(a.select_brush(NULL), c.select_brush(NULL));
  EXPECT_NE(a.select_pen(NULL), c.select_pen(NULL));
  // Without caches there is nothing to select.
  CDrawGeom bare(view, 0);
  EXPECT_EQ(bare.select_pen(view->dc), nullptr);
  EXPECT_EQ(bare.select_brush(view->dc), nullptr);

  // Selecting into a device context answers what it held before.
  HGDIOBJ before = a.select_pen(view->dc);
  ASSERT_NE(before, nullptr);
  EXPECT_EQ(SelectObject(view->dc, before), a.select_pen(NULL));

  // Drawing puts the surface's own pen and brush back: a shape without caches
  // then draws with them, not with the last shape's.
  a.Rectangle(0, 0, 3, 3);
  a.Show();
  bare.SetPosition(10, 0, 0);
  bare.Rectangle(0, 0, 3, 3);
  bare.Show();
  EXPECT_EQ(At(0, 0), Pixel(kInk));
  EXPECT_NE(At(10, 0), Pixel(kInk));
  EXPECT_NE(At(11, 1), Pixel(kFill));
}

INSTANTIATE_TEST_SUITE_P(Depths, GeomPixels, ::testing::Values(8u, 16u),
                         [](const ::testing::TestParamInfo<UINT>& i) { return std::to_string(i.param) + "bpp"; });
