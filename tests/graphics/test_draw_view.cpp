// The draw view: sizes and boxes, backgrounds, redraw switches, scrolling,
// the two presentation paths, palettes, joining and the library switches.
#include <quarrin/dib_pal.h>
#include "draw_fixture.h"

#include <gx.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

using namespace drawtest;

namespace {

class DrawViewTest : public ViewTest {};

TEST_F(DrawViewTest, ResizeSetsTheViewRectangleAroundTheCentre) {
  ASSERT_TRUE(view->Resize(241, 100));
  EXPECT_EQ(B(*view->GetViewRect()), (Box{-120, -50, 121, 50}));
  EXPECT_EQ(B(*view->GetDisplayRect()), (Box{-120, -50, 121, 50}));
  EXPECT_FALSE(view->Resize(0, 10));
  EXPECT_FALSE(view->Resize(10, 0));

  // Clip and scroll boxes are kept and cut to the view on every resize.
  tagRECT clip = {-200, -10, 50, 200};
  view->SetClipBox(&clip);
  tagRECT scroll = {0, 0, 500, 500};
  view->SetScrollBox(&scroll);
  EXPECT_EQ(B(*view->GetDisplayRect()), (Box{-120, -10, 50, 50}));
  EXPECT_EQ(B(*view->GetScrollRect()), (Box{0, 0, 121, 50}));
  ASSERT_TRUE(view->Resize(240, 320));
  EXPECT_EQ(B(*view->GetDisplayRect()), (Box{-120, -10, 50, 160}));
  view->SetClipBox(nullptr);
  EXPECT_EQ(B(*view->GetClipBox()), (Box{-120, -160, 120, 160}));
  EXPECT_EQ(B(*view->GetDisplayRect()), (Box{-120, -160, 120, 160}));
}

TEST_F(DrawViewTest, WithoutTargetTheViewComposesButPresentsNothing) {
  BoxObj o(view, 0, tagRECT{0, 0, 8, 8}, kRed);
  HDC old = view->SetDC(NULL);
  EXPECT_EQ(old, screen);
  o.Show();
  EXPECT_EQ(Surface(2, 2), kRed);
  EXPECT_TRUE(Presented().empty());
  EXPECT_FALSE(Shows(2, 2, kRed));
  view->SetDC(old);
  view->Paint(NULL);
  EXPECT_EQ(Presented(), (std::vector<Box>{{-120, -160, 120, 160}}));
  EXPECT_TRUE(Shows(2, 2, kRed));
}

TEST_F(DrawViewTest, RedrawSwitchRepaintsOnlyWhenTurnedOn) {
  view->SetRedraw(1, 1);  // already on: nothing
  EXPECT_TRUE(Presented().empty());
  view->SetRedraw(0, 0);
  BoxObj o(view, 0, tagRECT{0, 0, 8, 8}, kRed);
  o.Show();
  EXPECT_TRUE(Presented().empty());
  view->SetRedraw(1, 1);
  EXPECT_EQ(Presented(), (std::vector<Box>{{-120, -160, 120, 160}}));
  EXPECT_TRUE(Shows(1, 1, kRed));
  view->SetSurfaceColor(kGrey, 1);
  EXPECT_TRUE(Shows(-50, -50, kGrey));
  EXPECT_TRUE(Shows(1, 1, kRed));
}

TEST_F(DrawViewTest, MinComposeLevelLeavesLowerObjectsOut) {
  BoxObj low(view, -5, tagRECT{0, 0, 8, 8}, kRed);
  low.Show();
  EXPECT_EQ(view->SetMinComposeLevel(0), INT32_MIN);
  view->Paint(NULL);
  EXPECT_TRUE(Shows(1, 1, kBack));
}

TEST_F(DrawViewTest, ABackgroundBoxLimitsEverythingAndASmallBackgroundIsSurroundedBySurfaceColour) {
  CDibData* bg = SolidDib(40, 20, kBlue);  // box (-20, -10, 20, 10)
  BoxObj o(view, 0, tagRECT{-30, -5, 30, 5}, kRed);
  o.Show();

  // With the box: nothing outside it is composed or presented.
  view->SetBackground(bg, 1, 0);
  Flush();
  tagRECT outside = {50, 50, 60, 60};
  view->Display(outside);
  EXPECT_TRUE(Presented().empty());
  tagRECT db;
  view->GetDisplayBox(db);
  EXPECT_EQ(B(db), (Box{-20, -10, 20, 10}));
  view->Paint(NULL);
  EXPECT_EQ(Presented(), (std::vector<Box>{{-20, -10, 20, 10}}));
  EXPECT_TRUE(Shows(0, -8, kBlue));
  EXPECT_TRUE(Shows(0, 0, kRed));

  // Without it: the parts of the redraw that the bitmap does not cover get the
  // surface colour.
  PaintScreen(tagRECT{-120, -160, 120, 160}, kMarker);
  view->SetBackground(bg, 0, 0);
  view->Paint(NULL);
  EXPECT_TRUE(AllShow(tagRECT{-20, -10, 20, -5}, kBlue));
  EXPECT_TRUE(AllShow(tagRECT{-30, -5, 30, 5}, kRed));
  for (tagRECT r : {tagRECT{-120, -160, 120, -10}, tagRECT{-120, 10, 120, 160}, tagRECT{-120, -10, -30, 10},
                    tagRECT{30, -10, 120, 10}})
    EXPECT_TRUE(AllShow(r, kBack)) << Str(r);

  // No background at all: the surface keeps what was composed before.
  view->SetBackground(DRAWVIEW_NO_BACKGROUND, 0, 0);
  o.Hide();
  EXPECT_TRUE(Shows(0, 0, kRed));

  // Tiled: the bitmap repeats over the whole view.
  view->SetBackground(bg, 0, 1);
  view->Paint(NULL);
  EXPECT_TRUE(AllShow(tagRECT{-120, -160, 120, 160}, kBlue));
  view->SetBackground(NULL, 0, 0);
  delete bg;
}

// Scrolling moves the picture on the screen and redraws only the strip it
// uncovered, and the objects that stay in place are repainted over it: the
// screen then equals a full redraw.
TEST_F(DrawViewTest, AScrollRedrawsTheUncoveredStripAndTheObjectsThatStay) {
  for (int exclusive : {0, 1}) {
    SCOPED_TRACE(exclusive);
    view->SetExclusiveMode(exclusive);
    tagRECT sb = {-100, -100, 100, 100};
    view->SetScrollBox(&sb);
    std::vector<BoxObj*> map;
    for (int i = 0; i < 6; ++i) {
      BoxObj* m = new BoxObj(view, 0, tagRECT{0, 0, 30, 20}, i & 1 ? kRed : kBlue);
      m->SetScrollable(1);
      m->SetPosition(-90 + 35 * i, -60 + 25 * i, 0);
      m->Show();
      map.push_back(m);
    }
    BoxObj hud(view, 10, tagRECT{-40, -110, 40, -80}, kYellow);  // reaches into the scroll box
    hud.Show();
    view->Paint(NULL);
    Flush();

    view->Scroll(0, 0);
    EXPECT_TRUE(Presented().empty());

    for (BoxObj* m : map) m->composed.clear();
    hud.composed.clear();
    view->Scroll(-4, 0);
    // Only the 4-pixel strip at the right edge of the scroll box is composed
    // for the map; the head-up display is repainted where it stands.
    for (BoxObj* m : map)
      for (const RECT& r : m->composed) EXPECT_TRUE(r.left >= 96 && r.right <= 100) << Str(r);
    EXPECT_FALSE(hud.composed.empty());
    EXPECT_EQ(map[0]->GetPosition()->x, -94);

    view->Scroll(7, -9);
    view->Scroll(-30, 25);
    Flush();
    const std::vector<WORD> scrolled = Snapshot();
    view->Paint(NULL);
    EXPECT_TRUE(scrolled == Snapshot());
    for (BoxObj* m : map) delete m;
    view->SetScrollBox(nullptr);
  }
}

TEST_F(DrawViewTest, ScrollableObjectsAreDrawnAndPickedOnlyInTheScrollBox) {
  tagRECT sb = {-50, -50, 50, 50};
  view->SetScrollBox(&sb);
  BoxObj m(view, 0, tagRECT{40, 0, 70, 10}, kRed);
  m.SetScrollable(1);
  m.SetPickMode(PICK_BOUNDS);
  m.Show();
  EXPECT_TRUE(Shows(45, 5, kRed));
  EXPECT_TRUE(Shows(55, 5, kBack));
  EXPECT_EQ(view->IsPicked(45, 5), &m);
  EXPECT_EQ(view->IsPicked(55, 5), nullptr);

  // The right and bottom edges of the display rectangle pick nothing.
  BoxObj all(view, -1, tagRECT{-200, -200, 200, 200}, kGrey);
  all.SetPickMode(PICK_BOUNDS);
  all.Show();
  EXPECT_EQ(view->IsPicked(119, 159), &all);
  EXPECT_EQ(view->IsPicked(120, 0), nullptr);
  EXPECT_EQ(view->IsPicked(0, 160), nullptr);
  EXPECT_EQ(view->PtInObject(-120, -160), &all);
  EXPECT_EQ(view->PtInObject(0, 160), nullptr);
}

// The frame buffer and BitBlt put the same pixels on the screen, for a
// 16-bit view and for an 8-bit view with a palette.
TEST_F(DrawViewTest, FrameBufferAndDevicePathsGiveTheSamePixels) {
  BoxObj a(view, 0, tagRECT{-60, -60, 40, 20}, kRed);
  BoxObj b(view, 1, tagRECT{-20, -20, 80, 90}, 0x7C1F);
  a.Show();
  b.Show();
  view->SetBackground(NULL, 0, 0);
  std::vector<WORD> shots[2];
  for (int exclusive : {1, 0}) {
    PaintScreen(tagRECT{-120, -160, 120, 160}, kMarker);
    view->SetExclusiveMode(exclusive);
    view->Paint(NULL);
    EXPECT_EQ(view->IsFrameBufferOpen(), TRUE);  // open, used or not
    shots[exclusive] = Snapshot();
  }
  EXPECT_TRUE(shots[0] == shots[1]);

  // An 8-bit view: indices through the palette lookup, or through the section's colours.
  CDrawView v8;
  ASSERT_TRUE(v8.Init(NULL, screen, 240, 320, 8));
  v8.SetDCOrigin(tagPOINT{120, 160});
  PALETTEENTRY pe[256] = {};
  for (int i = 0; i < 256; ++i) pe[i] = PALETTEENTRY{(BYTE)(i * 7), (BYTE)(255 - i), (BYTE)(i * 3), 0};
  CDibPal pal(pe, 256);
  v8.SetPalette(&pal);
  v8.SetSurfaceColor(40, 0);
  BoxObj c(&v8, 0, tagRECT{-30, -30, 30, 30}, 200);
  c.Show();
  for (int exclusive : {1, 0}) {
    PaintScreen(tagRECT{-120, -160, 120, 160}, kMarker);
    v8.SetExclusiveMode(exclusive);
    v8.Paint(NULL);
    shots[exclusive] = Snapshot();
  }
  EXPECT_TRUE(shots[0] == shots[1]);
  EXPECT_TRUE(Shows(0, 0, (WORD)(((pe[200].peRed >> 3) << 10) | ((pe[200].peGreen >> 3) << 5) | (pe[200].peBlue >> 3))));
}

TEST_F(DrawViewTest, SetPaletteChangesACopyNotTheCallersPalette) {
  CDrawView v8;
  ASSERT_TRUE(v8.Init(NULL, screen, 32, 32, 8));
  PALETTEENTRY pe[256];
  for (int i = 0; i < 256; ++i) pe[i] = PALETTEENTRY{(BYTE)i, (BYTE)i, (BYTE)i, 0};
  CDibPal pal(pe, 256);
  const CDibPal before = pal;
  v8.SetPalette(&pal);
  EXPECT_EQ(std::memcmp(&before, &pal, sizeof pal), 0);
}

TEST_F(DrawViewTest, JoinHandsTheGivenObjectsPlaceToTheTaker) {
  BoxObj given(view, 0, tagRECT{-10, -10, 0, 0}, kRed);
  BoxObj taker(view, 0, tagRECT{0, 0, 10, 10}, kBlue);
  given.Show();
  Flush();
  view->Join(&taker, &given);
  EXPECT_EQ(Presented(), (std::vector<Box>{{-10, -10, 10, 10}}));
  EXPECT_FALSE(given.IsVisible());
  EXPECT_TRUE(taker.IsVisible());
  EXPECT_TRUE(AllShow(tagRECT{-10, -10, 0, 0}, kBack));
  EXPECT_TRUE(AllShow(tagRECT{0, 0, 10, 10}, kBlue));
}

// A box that records, in one list shared by all, the order in which objects
// are composed.
struct OrderedBox : BoxObj {
  int name;
  std::vector<int>* order;
  OrderedBox(CDrawView* v, int level, tagRECT b, int n, std::vector<int>* o)
      : BoxObj(v, level, b, WORD(0x8000 | n)), name(n), order(o) {}
  void Compose(CDibSect* surface, tagRECT& rect) override {
    order->push_back(name);
    BoxObj::Compose(surface, rect);
  }
};

// Whatever changed an object's place, visibility or level since the last
// composition, and by whatever way, a composition draws exactly the visible
// objects that meet the rectangle, each inside its present bounds, in level
// order (equal levels oldest first): checked against a model of the list
// through a long run of random changes.
TEST_F(DrawViewTest, CompositionFollowsEveryChangeOfPlaceVisibilityAndLevel) {
  std::vector<int> order;
  struct Model {
    std::unique_ptr<OrderedBox> obj;
    int level = 0;
    int linked = 0;  // when it last joined the list (creation or a level set)
  };
  std::vector<Model> objects(24);
  int clock = 0;
  std::srand(7);
  auto random = [](int n) { return std::rand() % n; };
  auto make = [&](int i) {
    objects[i].level = random(4);
    const int x = random(200) - 100, y = random(280) - 140;
    objects[i].obj = std::make_unique<OrderedBox>(view, objects[i].level, tagRECT{0, 0, 6 + random(30), 6 + random(30)},
                                                  i, &order);
    objects[i].obj->SetUpdatePos(x, y, 0);
    objects[i].linked = ++clock;
  };
  for (int i = 0; i < int(objects.size()); ++i) make(i);
  for (int step = 0; step < 400; ++step) {
    Model& m = objects[random(int(objects.size()))];
    OrderedBox& o = *m.obj;
    view->SetRedraw(0, 0);  // the changes draw nothing: only the composition below reads them
    switch (random(7)) {
      case 0: o.Show(); break;
      case 1: o.Hide(); break;
      case 2: o.SetPosition(random(40) - 20, random(40) - 20, 1); break;
      case 3: o.SetFlip(FLIP_TOGGLE, FLIP_KEEP); break;
      case 4:
        m.level = random(4);
        o.SetLevel(m.level);
        m.linked = ++clock;
        break;
      case 5: make(int(&m - objects.data())); break;  // the old one leaves the list, a new one joins
      case 6: view->Scroll(random(9) - 4, random(9) - 4); break;
    }
    view->SetRedraw(1, 0);
    const tagRECT area = {random(240) - 120, random(320) - 160, 0, 0};
    const tagRECT r = {area.left, area.top, area.left + 10 + random(120), area.top + 10 + random(160)};
    tagRECT inView;
    BoxIntersect(inView, r, *view->GetDisplayRect());
    std::vector<const Model*> want;
    for (const Model& x : objects) {
      tagRECT meet;
      if (x.obj->IsVisible() && BoxIntersect(meet, inView, *x.obj->GetBounds())) want.push_back(&x);
    }
    std::stable_sort(want.begin(), want.end(), [](const Model* a, const Model* b) {
      return a->level != b->level ? a->level < b->level : a->linked < b->linked;
    });
    std::vector<int> expected;
    for (const Model* x : want) expected.push_back(x->obj->name);
    for (Model& x : objects) x.obj->composed.clear();
    order.clear();
    view->Display(r);
    ASSERT_EQ(order, expected) << "step " << step;
    for (const Model* x : want) {
      ASSERT_EQ(x->obj->composed.size(), 1u);
      tagRECT part;
      BoxIntersect(part, inView, *x->obj->GetBounds());
      EXPECT_EQ(B(x->obj->composed[0]), B(part)) << "step " << step;
    }
  }
}

TEST_F(DrawViewTest, ResourceProcedureIsCalledWithItsData) {
  UINT id = 5;
  EXPECT_EQ(view->CallResProc(nullptr, 1, &id), nullptr);
  ResPool pool;
  pool.dibs[5] = SolidDib(2, 2, kRed);
  view->SetResProc(&ResPool::Proc, &pool);
  EXPECT_EQ(view->CallResProc(nullptr, 1, &id), pool.dibs[5]);
  EXPECT_EQ(pool.Ref(5), 1);
  view->CallResProc(nullptr, 0, &id);
  EXPECT_EQ(pool.Held(), 0);
}

TEST(DrawSys, SwitchesAndTheRecordedDisplayMode) {
  EXPECT_FALSE(DrawSysIsComposeRectOn());
  EXPECT_FALSE(DrawSysIsDisplayRectOn());
  DrawSysSetComposeRects(5);
  DrawSysSetDisplayRects(1);
  EXPECT_TRUE(DrawSysIsComposeRectOn());
  EXPECT_TRUE(DrawSysIsDisplayRectOn());
  DrawSysSetComposeRects(0);
  EXPECT_FALSE(DrawSysIsComposeRectOn());
  EXPECT_FALSE(DrawSysChangeDisplayMode(nullptr, 240, 320, 16));
  EXPECT_TRUE(DrawSysChangeDisplayMode(nullptr, 240, 320, 16));
  EXPECT_FALSE(DrawSysChangeDisplayMode(nullptr, 320, 240, 16));
}

}  // namespace
