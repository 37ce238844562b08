// The second scroll view on the test scene: the whole scroll box, unclamped
// limits, the axes its limit test covers, the edge zone tested on the point
// less the offset, the follow point in lParam, and the way back to the
// origin past the limits.
#include <gamekit/scroll_view2.h>

#include "tile_fixture.h"

namespace tiles_f {
namespace {

constexpr int kFollow = 13317;

// A 240 x 320 window over a 20 x 15 world of 20-px tiles under a one-tile
// top row: x follows in 4-px steps once the point is more than 50 px off
// centre, y never steps.
SCROLLBOX NarrowBox() { return SCROLLBOX{RECT{-120, 20 - 160 + 1, 120, 160}, POINT{50, 320}, POINT{4, 0}}; }
const RECT kWorld = {-200, -150, 200, 150};

class ScrollView2Test : public TileTest {
 protected:
  POINT Offset(const CScrollView& v) const {
    POINT p;
    v.GetScrollPos(&p);
    return p;
  }
  CEDrawSprite* Marker(int x, int y) {
    return static_cast<CEDrawSprite*>(
        CElement::Create(new CEDrawSprite(scene->GetRoot(), art.marker, x, y, 10, 0, EF_SCROLLABLE, art.marker)));
  }
};

TEST_F(ScrollView2Test, TheBoxGoesToTheSceneAndTheLimitsAreRectLessBoxUnclamped) {
  CScrollView2 view(kFollow, CScrollView2::LimitAxes::X);
  const SCROLLBOX box = NarrowBox();
  view.SetScrollBox(&box);
  EXPECT_EQ(scene->GetScrollBox()->top, -139);
  EXPECT_EQ(scene->GetScrollBox()->right, 120);
  EXPECT_EQ(view.GetEdgeLow().x, -50);
  EXPECT_EQ(view.GetEdgeHigh().y, 320);
  EXPECT_EQ(view.GetStep().x, 4);
  EXPECT_EQ(view.GetStep().y, 0);
  view.ScrollTo(40, 0);
  view.SetWorldRect(&kWorld);
  EXPECT_EQ(Offset(view).x, 0) << "the offset is 0 again, without scrolling";
  EXPECT_EQ(view.GetScrollMin().x, -80);
  EXPECT_EQ(view.GetScrollMax().x, 80);
  // The world is one pixel shorter than the box: the y limits do not hold 0.
  EXPECT_EQ(view.GetScrollMin().y, -11);
  EXPECT_EQ(view.GetScrollMax().y, -10);
}

TEST_F(ScrollView2Test, TheLimitTestCoversTheAxesTheViewWasMadeWith) {
  CScrollView2 onX(kFollow, CScrollView2::LimitAxes::X), onXY(0, CScrollView2::LimitAxes::XY);
  const SCROLLBOX box = NarrowBox();
  for (CScrollView2* v : {&onX, &onXY}) {
    v->SetScrollBox(&box);
    v->SetWorldRect(&kWorld);
  }
  struct Case {
    int x, y;
    BOOL x_only, both;
  } cases[] = {
      {0, 0, TRUE, FALSE},      {-80, -10, TRUE, TRUE},  {80, -11, TRUE, TRUE},   {81, -10, FALSE, FALSE},
      {-81, -10, FALSE, FALSE}, {0, -12, TRUE, FALSE},   {0, 500, TRUE, FALSE},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(onX.IsInsideLimits(c.x, c.y), c.x_only) << c.x << "," << c.y;
    EXPECT_EQ(onXY.IsInsideLimits(c.x, c.y), c.both) << c.x << "," << c.y;
  }
}

// A box between a one-tile top row and a 30-px tool bar (the view a stylus
// drags on both axes): limits on both axes with their bounds, and the rows
// of the view the box holds.
TEST_F(ScrollView2Test, ABoxAboveAToolBarLimitsBothAxesAndHoldsTheRowsBetweenItsEdges) {
  CScrollView2 view(0, CScrollView2::LimitAxes::XY);
  const SCROLLBOX box = {RECT{-120, 20 - 160 + 1, 120, 160 - 30 - 1}, POINT{400 / 8, 320}, POINT{4, 0}};
  view.SetScrollBox(&box);
  view.SetWorldRect(&kWorld);
  EXPECT_EQ(view.GetScrollMin().x, -80);
  EXPECT_EQ(view.GetScrollMax().x, 80);
  EXPECT_EQ(view.GetScrollMin().y, -11);
  EXPECT_EQ(view.GetScrollMax().y, 21);
  struct Case {
    int x, y;
    BOOL inside;
  } limits[] = {{-80, -11, TRUE}, {80, 21, TRUE}, {0, 0, TRUE}, {0, 22, FALSE}, {0, -12, FALSE}, {81, 0, FALSE}};
  for (const Case& c : limits) EXPECT_EQ(view.IsInsideLimits(c.x, c.y), c.inside) << c.x << "," << c.y;
  struct Row {
    int y;
    BOOL inView;
  } rows[] = {{-139, TRUE}, {129, TRUE}, {0, TRUE}, {-140, FALSE}, {130, FALSE}, {160, FALSE}};
  for (const Row& r : rows) EXPECT_EQ(view.IsInViewY(r.y), r.inView) << r.y;
}

TEST_F(ScrollView2Test, AStepComesOnlyStrictlyBeyondTheEdgeZoneOfTheOffsetRelativePoint) {
  CScrollView2 view(kFollow, CScrollView2::LimitAxes::X);
  const SCROLLBOX box = NarrowBox();
  view.SetScrollBox(&box);
  struct Case {
    int offsetX, x, stepped;
  } cases[] = {
      {0, 50, 0},  {0, 51, 4},   {0, -50, 0}, {0, -51, -4},
      // The zone moves with the view: 50 px right of an offset of 40 is 90.
      {40, 90, 40}, {40, 91, 44}, {40, -10, 40}, {40, -11, 36},
  };
  for (const Case& c : cases) {
    view.SetWorldRect(&kWorld);
    view.ScrollTo(c.offsetX, -10);
    view.ScrollToward(c.x, 5000);
    EXPECT_EQ(Offset(view).x, c.stepped) << "offset " << c.offsetX << ", point " << c.x;
    EXPECT_EQ(Offset(view).y, -10) << "a zero step scrolls nothing";
    // The same through the follow message: the point comes in lParam.
    view.SetWorldRect(&kWorld);
    view.ScrollTo(c.offsetX, -10);
    view.OnAdvise(nullptr, kFollow, PackScrollPoint(9999, 9999), LPARAM(PackScrollPoint(c.x, 5000)));
    EXPECT_EQ(Offset(view).x, c.stepped) << "advised: offset " << c.offsetX << ", point " << c.x;
  }
  // Another message, or the point in wParam, moves nothing.
  view.SetWorldRect(&kWorld);
  view.OnAdvise(nullptr, kFollow + 1, 0, LPARAM(PackScrollPoint(200, 0)));
  view.OnAdvise(nullptr, kFollow, PackScrollPoint(200, 0), 0);
  EXPECT_EQ(Offset(view).x, 0);
  // A step past a limit stops at the limit.
  view.ScrollTo(79, -10);
  view.ScrollToward(200, 0);
  EXPECT_EQ(Offset(view).x, 80);
}

TEST_F(ScrollView2Test, ScrollToOriginReturnsPastTheLimitsAndMovesTheSceneBack) {
  CScrollView2 view(kFollow, CScrollView2::LimitAxes::X);
  const SCROLLBOX box = NarrowBox();
  view.SetScrollBox(&box);
  view.SetWorldRect(&kWorld);
  CEDrawSprite* m = Marker(10, 20);
  ASSERT_NE(m, nullptr);
  view.ScrollTo(0, 0);  // clamped: y -10
  view.ScrollTo(60, 0);
  EXPECT_EQ(Offset(view).x, 60);
  EXPECT_EQ(Offset(view).y, -10);
  EXPECT_EQ(m->GetPosition()->x, 10 - 60);
  EXPECT_EQ(m->GetPosition()->y, 20 + 10);
  view.ScrollToOrigin();
  EXPECT_EQ(Offset(view).x, 0);
  EXPECT_EQ(Offset(view).y, 0);
  EXPECT_EQ(m->GetPosition()->x, 10);
  EXPECT_EQ(m->GetPosition()->y, 20);
  view.ScrollToOrigin();
  EXPECT_EQ(m->GetPosition()->x, 10) << "at the origin already: nothing moves";
}

}  // namespace
}  // namespace tiles_f
