// Bitmap draw objects: references taken and released through a counting
// resource procedure, the rectangles that changes of picture redraw, bitmap
// lists, mirrored drawing, pixel picking and contact.
#include <quarrin/dib_list.h>
#include <quarrin/draw_dib.h>
#include "draw_fixture.h"

using namespace drawtest;

namespace {

// Exposes the merging load of the animated bitmaps.
class MergingDib : public CDrawDib {
 public:
  using CDrawDib::CDrawDib;
  BOOL Merge(std::vector<UINT> ids) { return LoadIds(ids.data(), (UINT)ids.size(), TRUE); }
};

class DrawDibTest : public ViewTest {
 protected:
  ResPool pool;
  void SetUp() override {
    ViewTest::SetUp();
    pool.dibs[1] = SolidDib(10, 10, kRed);     // (-5, -5, 5, 5)
    pool.dibs[2] = SolidDib(4, 4, kBlue);      // (-2, -2, 2, 2)
    pool.dibs[3] = SolidDib(6, 2, kYellow);    // (-3, -1, 3, 1)
    pool.dibs[4] = SolidDib(20, 20, kGrey);    // (-10, -10, 10, 10)
    pool.dibs[5] = SolidDib(2, 2, kRed);
    pool.dibs[6] = SolidDib(8, 8, kBlue);
    view->SetResProc(&ResPool::Proc, &pool);
  }
  std::vector<UINT> Ids(CDrawDib& d) {
    UINT out[8];
    const UINT n = d.GetIds(out);
    return std::vector<UINT>(out, out + n);
  }
  std::map<UINT, int> Refs() {
    std::map<UINT, int> m;
    for (auto& [id, c] : pool.refs)
      if (c) m[id] = c;
    return m;
  }
};

TEST_F(DrawDibTest, ReferencesBalanceAfterEveryOperation) {
  using R = std::map<UINT, int>;
  MergingDib d(view, 0);
  ASSERT_TRUE(d.Init());
  EXPECT_TRUE(d.Animate(1, nullptr));
  EXPECT_EQ(Refs(), (R{{1, 1}}));
  EXPECT_TRUE(d.Animate(1, nullptr));  // loaded again before the old reference goes
  EXPECT_EQ(Refs(), (R{{1, 1}}));
  UINT two[] = {1, 2};
  EXPECT_TRUE(d.Animate(two, 2, nullptr));
  EXPECT_EQ(Refs(), (R{{1, 1}, {2, 1}}));
  UINT other[] = {1, 3};
  EXPECT_TRUE(d.Animate(other, 2, nullptr));
  EXPECT_EQ(Refs(), (R{{1, 1}, {3, 1}}));

  // A failing id: only what this load took is given back, the old ids stay.
  UINT failing[] = {2, 99, 3};
  EXPECT_FALSE(d.Animate(failing, 3, nullptr));
  EXPECT_EQ(Refs(), (R{{1, 1}, {3, 1}}));
  EXPECT_EQ(Ids(d), (std::vector<UINT>{1, 3}));
  EXPECT_EQ(pool.strayReleases, 0);

  // More than eight ids are refused.
  UINT nine[9] = {1, 1, 1, 1, 1, 1, 1, 1, 1};
  EXPECT_FALSE(d.Animate(nine, 9, nullptr));
  EXPECT_EQ(Refs(), (R{{1, 1}, {3, 1}}));

  // A placeholder is neither loaded nor released.
  UINT holder[] = {4, DRAWDIB_PLACEHOLDER};
  EXPECT_TRUE(d.Animate(holder, 2, nullptr));
  EXPECT_EQ(Refs(), (R{{4, 1}}));
  EXPECT_EQ(Ids(d), (std::vector<UINT>{4, DRAWDIB_PLACEHOLDER}));

  // Merging: 0 keeps the id held at its place, and a place past the ids held stays empty.
  EXPECT_TRUE(d.Animate(two, 2, nullptr));
  EXPECT_TRUE(d.Merge({0, 5, 0}));
  EXPECT_EQ(Ids(d), (std::vector<UINT>{1, 5, DRAWDIB_PLACEHOLDER}));
  EXPECT_EQ(Refs(), (R{{1, 1}, {5, 1}}));

  // The ids as the resource procedure rewrote them are the ones released.
  pool.rewriteFrom = 10;
  pool.rewriteTo = 6;
  EXPECT_TRUE(d.Load(10));
  EXPECT_EQ(Ids(d), (std::vector<UINT>{6}));
  EXPECT_EQ(Refs(), (R{{6, 1}}));

  // A copy takes references of its own and is shown.
  {
    CDrawDib* copy = static_cast<CDrawDib*>(d.clone());
    EXPECT_EQ(Refs(), (R{{6, 2}}));
    EXPECT_TRUE(copy->IsVisible());
    delete copy;
    EXPECT_EQ(Refs(), (R{{6, 1}}));
  }

  // A bitmap of the caller's own: every id is released.
  CDibData* own = SolidDib(3, 3, kGrey);
  d.AnimateDib(own);
  EXPECT_EQ(Refs(), R{});
  EXPECT_EQ(d.GetIds(nullptr), 0u);
  EXPECT_TRUE(d.Animate(3, nullptr));
  EXPECT_EQ(Refs(), (R{{3, 1}}));
  {
    CDrawDib gone(view, 0);
    UINT ids[] = {3, 4, 5};
    gone.Animate(ids, 3, nullptr);
    EXPECT_EQ(Refs(), (R{{3, 2}, {4, 1}, {5, 1}}));
  }
  EXPECT_EQ(Refs(), (R{{3, 1}}));
  d.AnimateDib(nullptr);
  EXPECT_EQ(pool.Held(), 0);
  EXPECT_EQ(pool.strayReleases, 0);
  delete own;
}

TEST_F(DrawDibTest, WithoutAResourceProcedureEveryLoadFails) {
  view->SetResProc(nullptr, nullptr);
  CDrawDib d(view, 0);
  EXPECT_FALSE(d.Animate(1, nullptr));
  EXPECT_FALSE(d.IsVisible());
  EXPECT_EQ(d.GetIds(nullptr), 0u);
}

TEST_F(DrawDibTest, ChangesOfPictureRedrawWhatChanged) {
  CDrawDib d(view, 0);
  // Hidden: Animate shows the object and draws its whole box.
  d.Animate(1, nullptr);
  EXPECT_EQ(Presented(), (std::vector<Box>{{-5, -5, 5, 5}}));
  EXPECT_TRUE(AllShow(tagRECT{-5, -5, 5, 5}, kRed));
  // The same ids again: nothing.
  d.Animate(1, nullptr);
  EXPECT_TRUE(Presented().empty());

  // Two ids: one list, the second drawn over the first.
  UINT both[] = {1, 2};
  d.Animate(both, 2, nullptr);
  EXPECT_EQ(Presented(), (std::vector<Box>{{-2, -2, 2, 2}}));
  EXPECT_TRUE(Shows(0, 0, kBlue));
  EXPECT_TRUE(Shows(4, 4, kRed));
  // Changing only the second redraws the union of its old and new boxes.
  UINT changed[] = {1, 3};
  d.Animate(changed, 2, nullptr);
  EXPECT_EQ(Presented(), (std::vector<Box>{{-3, -2, 3, 2}}));
  EXPECT_TRUE(Shows(0, 0, kYellow));
  EXPECT_TRUE(Shows(0, -2, kRed));

  // A move through Animate repaints the old place too.
  tagPOINT far = {50, 0};
  d.Animate(changed, 2, &far);
  EXPECT_TRUE(AllShow(tagRECT{-5, -5, 5, 5}, kBack));
  EXPECT_TRUE(Shows(50, 0, kYellow));
  EXPECT_TRUE(Shows(46, 4, kRed));

  // A failed load with a position moves the object without drawing.
  tagPOINT back = {0, 0};
  UINT bad[] = {99};
  EXPECT_FALSE(d.Animate(bad, 1, &back));
  EXPECT_TRUE(Presented().size() <= 1);
  EXPECT_EQ(d.GetPosition()->x, 0);
  EXPECT_TRUE(Shows(50, 0, kYellow));

  // From a bitmap of the caller's to ids: the old picture goes as well.
  d.SetPosition(50, 0, 0);
  CDibData* own = SolidDib(30, 30, kGrey);
  d.AnimateDib(own);
  EXPECT_TRUE(Shows(64, 14, kGrey));
  d.Animate(2, nullptr);
  EXPECT_TRUE(Shows(50, 0, kBlue));
  EXPECT_TRUE(AllShow(tagRECT{53, 3, 65, 15}, kBack));
  d.Hide();
  delete own;
}

TEST_F(DrawDibTest, MirroredBitmapsDrawAndPickOnTheirPixelsOnly) {
  // A 10 x 4 bitmap, red on the left half, transparent on the right.
  CDibData* half = SolidDib(10, 4, kRed);
  half->DibSet(5, 0, 5, 4, 0);
  pool.dibs[20] = half;
  CDrawDib d(view, 0);
  d.SetPickMode(0);
  d.Animate(20, nullptr);  // box (-5, -2, 5, 2)
  EXPECT_TRUE(AllShow(tagRECT{-5, -2, 0, 2}, kRed));
  EXPECT_TRUE(AllShow(tagRECT{0, -2, 5, 2}, kBack));
  EXPECT_EQ(view->IsPicked(-3, 0), &d);
  EXPECT_EQ(view->IsPicked(3, 0), nullptr);
  d.SetPickMode(PICK_BOUNDS);
  EXPECT_EQ(view->IsPicked(3, 0), &d);
  d.SetPickMode(0);

  d.SetFlip(FLIP_ON, FLIP_OFF);
  EXPECT_TRUE(AllShow(tagRECT{0, -2, 5, 2}, kRed));
  EXPECT_TRUE(AllShow(tagRECT{-5, -2, 0, 2}, kBack));
  EXPECT_EQ(view->IsPicked(3, 0), &d);
  EXPECT_EQ(view->IsPicked(-3, 0), nullptr);

  // Contact: another bitmap touching only the transparent half.
  pool.dibs[21] = SolidDib(4, 4, kBlue);
  CDrawDib e(view, 1);
  tagPOINT at = {-3, 0};  // box (-5, -2, -1, 2): over d's transparent half
  e.Animate(21, &at);
  EXPECT_FALSE(d.IsContacting(&e));
  e.SetPosition(2, 0, 0);  // over d's red (mirrored) half
  EXPECT_TRUE(d.IsContacting(&e));
  EXPECT_EQ(view->IsContacting(&d), &e);
}

TEST_F(DrawDibTest, HalfTransparentPixelsBlendTheSameOnBothPaths) {
  view->SetSurfaceColor(0x801F, 0);
  pool.dibs[30] = SolidDib(16, 16, 0x7C00);  // no flag bit: mixed 50 % with what lies below
  CDrawDib d(view, 0);
  std::vector<WORD> shots[2];
  for (int exclusive : {1, 0}) {
    view->SetExclusiveMode(exclusive);
    d.Hide();
    PaintScreen(tagRECT{-120, -160, 120, 160}, kMarker);
    d.Animate(30, nullptr);
    view->Paint(NULL);
    EXPECT_TRUE(Shows(0, 0, 0xBC0F));
    shots[exclusive] = Snapshot();
  }
  EXPECT_TRUE(shots[0] == shots[1]);
}

}  // namespace
