// Draw objects: levels, refresh rectangles, moves, flips, visibility, clip
// boxes, picking and contact, watched through the headless screen and its
// trace of presented rectangles.
#include "draw_fixture.h"

using namespace drawtest;

namespace {

class DrawObjTest : public ViewTest {};

TEST(DrawObjAlone, StartsHiddenUnpickableAndAnswersItsAccessors) {
  CDrawObj o(nullptr, 7);
  EXPECT_FALSE(o.Init());  // no view
  EXPECT_EQ(o.GetType(), 0x10002u);
  EXPECT_EQ(o.GetLevel(), 7);
  EXPECT_FALSE(o.IsVisible());
  EXPECT_EQ(o.GetPickMode(), PICK_NEVER);
  EXPECT_FALSE(o.IsPicked(0, 0));
  EXPECT_EQ(o.GetPosition()->x, 0);
  o.SetScrollable(3);
  EXPECT_TRUE(o.IsScrollable());
  o.SetScrollable(2);
  EXPECT_FALSE(o.IsScrollable());

  // The middle of the bounds truncates towards zero.
  BoxObj b(nullptr, 0, tagRECT{-3, 0, 0, 2}, kRed);
  tagPOINT mid;
  b.GetBoundsMid(mid);
  EXPECT_EQ(mid.x, -1);
  EXPECT_EQ(mid.y, 1);
  // An object without a view is moved and shown without drawing anything.
  b.Show();
  b.SetPosition(5, 5, 0);
  EXPECT_EQ(b.GetBounds()->left, 2);
}

TEST(DrawObjAlone, SetFlipFollowsItsArgumentsPerAxis) {
  BoxObj o(nullptr, 0, tagRECT{0, 0, 4, 2}, kRed);
  struct Case {
    UINT h, v;
    WORD want;
  } cases[] = {
      {FLIP_ON, FLIP_OFF, 0x0001},     {FLIP_KEEP, FLIP_TOGGLE, 0x0101}, {FLIP_KEEP, FLIP_TOGGLE, 0x0001},
      {FLIP_TOGGLE, FLIP_KEEP, 0x0000}, {7, 9, 0x0101},                  {FLIP_OFF, FLIP_OFF, 0x0000},
  };
  for (const Case& c : cases) {
    o.SetFlip(c.h, c.v);
    EXPECT_EQ(o.GetFlip(), c.want) << c.h << "," << c.v;
  }
  o.SetFlip(FLIP_ON, FLIP_ON);  // the bounds follow the mirror
  EXPECT_EQ(B(*o.GetBounds()), (Box{-4, -2, 0, 0}));
}

TEST_F(DrawObjTest, EqualLevelsDrawTheNewestOnTopAndPickItFirst) {
  BoxObj low(view, 1, tagRECT{-20, -20, 20, 20}, kBlue);
  BoxObj older(view, 5, tagRECT{-10, -10, 10, 10}, kRed);
  BoxObj newer(view, 5, tagRECT{-10, -10, 10, 10}, kYellow);
  BoxObj high(view, 9, tagRECT{30, 30, 40, 40}, kGrey);
  for (BoxObj* o : {&high, &newer, &older, &low}) {
    o->SetPickMode(0);
    o->Show();
  }
  EXPECT_TRUE(Shows(0, 0, kYellow));
  EXPECT_TRUE(Shows(15, 15, kBlue));
  EXPECT_EQ(view->IsPicked(0, 0), &newer);
  EXPECT_EQ(view->IsPicked(15, 15), &low);
  EXPECT_EQ(view->GetObjectCount(), 4u);

  // Back to the same level, an object becomes the newest of its level.
  older.SetLevel(5);
  older.Update();
  EXPECT_TRUE(Shows(0, 0, kRed));
  EXPECT_EQ(view->IsPicked(0, 0), &older);
  // Above and below.
  older.SetLevel(0);
  newer.SetLevel(0);
  low.Update();
  EXPECT_TRUE(Shows(0, 0, kBlue));
  EXPECT_EQ(view->IsPicked(0, 0), &low);
}

TEST_F(DrawObjTest, ASmallMovePresentsOneUnionAndAFarMoveAnEraseAndADraw) {
  BoxObj o(view, 0, tagRECT{-5, -5, 5, 5}, kRed);
  o.Show();
  EXPECT_EQ(Presented(), (std::vector<Box>{{-5, -5, 5, 5}}));

  // Less than its own size: one rectangle, the union of old and new.
  o.SetPosition(3, 2, 1);
  EXPECT_EQ(Presented(), (std::vector<Box>{{-5, -5, 8, 7}}));
  EXPECT_TRUE(AllShow(tagRECT{-2, -3, 8, 7}, kRed));
  EXPECT_TRUE(AllShow(tagRECT{-5, -5, -2, 7}, kBack));

  // Clear of its old box: the old box is erased and the new one drawn, and
  // what lies between them is not touched.
  PaintScreen(tagRECT{8, -3, 50, 7}, kMarker);
  o.SetPosition(60, 2, 0);
  const std::vector<Box> p = Presented();
  ASSERT_EQ(p.size(), 1u);  // the window manager presents the bounding box of both
  EXPECT_EQ(p[0], (Box{-2, -3, 65, 7}));
  EXPECT_TRUE(AllShow(tagRECT{-2, -3, 8, 7}, kBack));
  EXPECT_TRUE(AllShow(tagRECT{8, -3, 50, 7}, kMarker));
  EXPECT_TRUE(AllShow(tagRECT{55, -3, 65, 7}, kRed));

  // To where it is: no refresh at all, and a pending position is dropped.
  o.SetUpdatePos(-50, -50, 0);
  o.SetPosition(60, 2, 0);
  EXPECT_TRUE(Presented().empty());
  o.Update();
  EXPECT_EQ(o.GetPosition()->x, 60);
}

TEST_F(DrawObjTest, HideErasesShowDrawsAndAHiddenUpdateOnlyMoves) {
  BoxObj under(view, 0, tagRECT{-20, -20, 20, 20}, kBlue);
  BoxObj o(view, 1, tagRECT{-5, -5, 5, 5}, kRed);
  under.Show();
  o.Show();
  Flush();
  EXPECT_TRUE(Shows(0, 0, kRed));
  o.Hide();
  EXPECT_EQ(Presented(), (std::vector<Box>{{-5, -5, 5, 5}}));
  EXPECT_TRUE(AllShow(tagRECT{-5, -5, 5, 5}, kBlue));
  EXPECT_FALSE(o.Rec().flags & DRAWOBJ_DRAWN);
  o.Hide();  // hiding again paints nothing
  EXPECT_TRUE(Presented().empty());

  // Hidden: Update applies the pending position and draws nothing.
  o.SetUpdatePos(30, 0, 1);
  o.Update();
  EXPECT_EQ(o.GetPosition()->x, 30);
  EXPECT_TRUE(Presented().empty());
  EXPECT_FALSE(o.Rec().flags & DRAWOBJ_DRAWN);
  o.Show();
  EXPECT_EQ(Presented(), (std::vector<Box>{{25, -5, 35, 5}}));
  EXPECT_TRUE(Shows(30, 0, kRed));
}

TEST_F(DrawObjTest, AFrameThatIsNotDrawnLeavesNoGhostAfterAMove) {
  BoxObj o(view, 0, tagRECT{-5, -5, 5, 5}, kRed);
  o.Show();
  Flush();
  // Not moved: nothing is drawn, the old frame stays, the box counts as drawn.
  o.advanceResult = FALSE;
  o.SetFlag(DRAWOBJ_ADVANCE, true);
  o.Update();
  EXPECT_TRUE(Presented().empty());
  EXPECT_EQ(B(o.Rec().drawnBox), (Box{-5, -5, 5, 5}));

  // Moved far: the old place is cleared although the new frame is not drawn.
  o.SetUpdatePos(50, 0, 0);
  o.Update();
  EXPECT_TRUE(AllShow(tagRECT{-5, -5, 5, 5}, kBack));
  EXPECT_TRUE(AllShow(tagRECT{45, -5, 55, 5}, kBack));
  EXPECT_EQ(B(o.Rec().drawnBox), (Box{45, -5, 55, 5}));
  EXPECT_TRUE(o.Rec().flags & DRAWOBJ_DRAWN);
}

// The erase of the old place leaves out the new box on the device-context
// path (the part the draw covers again), in the DC's own coordinates; the
// frame-buffer path paints the whole old box.
TEST_F(DrawObjTest, TheEraseExcludesTheNewBoxOnlyOnTheDevicePath) {
  for (int exclusive : {0, 1}) {
    SCOPED_TRACE(exclusive);
    view->SetExclusiveMode(exclusive);
    BoxObj o(view, 0, tagRECT{0, 0, 20, 20}, kRed);
    o.Show();
    // A new frame whose box does not meet the old one clears the overlap bit;
    // then a pending move brings it back over part of the old place.
    o.SetBox(tagRECT{40, 0, 60, 20});
    o.SetUpdatePos(-30, 0, 1);  // box (10, 0, 30, 20): meets the drawn box (0, 0, 20, 20)
    o.SetClipBox(100, 100, 110, 110);  // the draw itself presents nothing
    PaintScreen(tagRECT{0, 0, 20, 20}, kMarker);
    o.Update();
    EXPECT_TRUE(AllShow(tagRECT{0, 0, 10, 20}, kBack));
    EXPECT_TRUE(AllShow(tagRECT{10, 0, 20, 20}, exclusive ? kBack : kMarker));
    o.SetClipBox(nullptr);
  }
}

TEST_F(DrawObjTest, ClipBoxLimitsDrawingAndPickingAndPickModesDecide) {
  BoxObj o(view, 0, tagRECT{-10, -10, 10, 10}, kRed);
  o.hole = tagRECT{-2, -2, 2, 2};
  o.SetClipBox(-10, -10, 0, 10);
  o.Show();
  EXPECT_TRUE(AllShow(tagRECT{-10, -10, 0, 10}, kRed));
  EXPECT_TRUE(AllShow(tagRECT{0, -10, 10, 10}, kBack));

  struct Case {
    BYTE mode;
    bool visible;
    int x, y;
    bool picked;
  } cases[] = {
      {PICK_NEVER | PICK_BOUNDS, true, -5, -5, false},  // never wins
      {0, true, -5, -5, true},                          // on a pixel
      {0, true, -1, -1, false},                         // in the hole
      {PICK_BOUNDS, true, -1, -1, true},                // the bounds are enough
      {PICK_BOUNDS, true, 5, 5, false},                 // outside the clip box
      {PICK_BOUNDS, true, -10, -10, true},              // left and top inclusive
      {PICK_BOUNDS, true, -10, 10, false},              // bottom exclusive
      {0, false, -5, -5, false},                        // hidden
      {PICK_HIDDEN, false, -5, -5, true},               // hidden but pickable
  };
  for (const Case& c : cases) {
    o.SetPickMode(c.mode);
    if (c.visible != (bool)o.IsVisible()) c.visible ? o.Show() : o.Hide();
    EXPECT_EQ((bool)o.IsPicked(c.x, c.y), c.picked) << int(c.mode) << " " << c.x << "," << c.y;
  }
  // PtInObject looks at neither visibility, pick mode nor clip box.
  EXPECT_TRUE(o.PtInObject(5, 5));
  EXPECT_FALSE(o.PtInObject(0, 0));
}

TEST_F(DrawObjTest, ContactNeedsBothVisibleAndAPixelOfEachOnOnePoint) {
  BoxObj a(view, 0, tagRECT{0, 0, 10, 10}, kRed);
  BoxObj b(view, 0, tagRECT{0, 0, 10, 10}, kBlue);
  a.hole = tagRECT{5, 0, 10, 10};  // a's pixels: columns 0-4
  b.SetPosition(5, 0, 0);          // b covers columns 5-14
  a.Show();
  b.Show();
  EXPECT_FALSE(a.IsContacting(&b));  // the boxes meet, the pixels do not
  b.SetPosition(4, 0, 0);
  EXPECT_TRUE(a.IsContacting(&b));
  EXPECT_TRUE(b.IsContacting(&a));
  EXPECT_EQ(view->IsContacting(&b), &b);  // the first from the head is b itself
  b.Hide();
  EXPECT_FALSE(a.IsContacting(&b));
  EXPECT_TRUE(a.IsContacting(&a));
  a.hole = tagRECT{0, 0, 10, 10};  // no pixel left
  EXPECT_FALSE(a.IsContacting(&a));
}

TEST_F(DrawObjTest, DisplayHookRunsAfterEveryRefreshButNotInAScroll) {
  BoxObj o(view, 0, tagRECT{0, 0, 4, 4}, kRed);
  o.SetDisplayHook(1);
  o.Show();
  o.SetPosition(1, 0, 1);
  EXPECT_EQ(o.displays, 2);
  o.SetScrollable(1);
  view->Scroll(3, 0);
  EXPECT_EQ(o.displays, 2);
  EXPECT_EQ(o.GetPosition()->x, 4);  // moved with the scroll
}

TEST_F(DrawObjTest, ACopyJoinsTheSameViewAtTheSameLevel) {
  BoxObj o(view, 3, tagRECT{0, 0, 4, 4}, kRed);
  o.SetId(42);
  o.Show();
  CDrawObj* c = o.CDrawObj::clone();
  EXPECT_EQ(c->GetView(), view);
  EXPECT_EQ(c->GetLevel(), 3);
  EXPECT_EQ(c->GetId(), 42u);
  EXPECT_TRUE(c->IsVisible());
  EXPECT_EQ(view->GetObjectCount(), 2u);
  delete c;
  EXPECT_EQ(view->GetObjectCount(), 1u);
}

TEST(DrawObjView, AViewDestroyedFirstLeavesNoObjectPointingAtIt) {
  vt::headless::SetAutoClose(false);
  CDrawView* view = new CDrawView;
  ASSERT_TRUE(view->Init(NULL, NULL, 64, 64, 16));  // composition into its own DC
  BoxObj* a = new BoxObj(view, 0, tagRECT{0, 0, 4, 4}, kRed);
  BoxObj* b = new BoxObj(view, 1, tagRECT{0, 0, 4, 4}, kRed);
  a->Show();
  b->Show();
  delete view;
  EXPECT_EQ(a->GetView(), nullptr);
  EXPECT_EQ(b->GetView(), nullptr);
  EXPECT_FALSE(a->Init());
  a->SetPosition(5, 5, 0);  // no view: nothing is drawn
  a->SetLevel(4);
  delete a;
  delete b;
}

}  // namespace
