// The animated bitmap, shape and text: frame ranges and their timing, id
// sets and merges, joins, frames stepped with moves, wipes and the arc sweep.
#include "anim_fixture.h"

#include <functional>
#include <memory>
#include <utility>

using namespace animtest;

namespace {

constexpr UINT kBase = 0x00870000u;

class AnimObjectsTest : public AnimTest {
 protected:
  void SetUp() override {
    AnimTest::SetUp();
    for (UINT i = 0; i <= 10; ++i) pool.Add(kBase | i, 8, 8, (WORD)(0x8000 | (i * 0x0421)));
  }
  // The frame indexes loaded so far from kBase, and forgetting them.
  std::vector<UINT> Loaded() {
    std::vector<UINT> out;
    for (UINT id : pool.loads)
      if ((id & 0xFFFF0000u) == kBase) out.push_back(id & 0xFFFF);
    pool.loads.clear();
    return out;
  }
};

TEST_F(AnimObjectsTest, FramesShowTheirRangeOneEveryIntervalAndHoldTheLast) {
  struct Case {
    UINT ms;
    UINT firstId, last;
    std::vector<std::pair<DWORD, UINT>> shown;  // (ms after the start, index)
    DWORD stopsAfter;
  } cases[] = {
      {100, kBase | 3, 6, {{0, 3}, {100, 4}, {200, 5}, {300, 6}}, 400},
      {0, kBase | 3, 6, {{0, 3}, {1, 4}, {2, 5}, {3, 6}}, 3},  // one per pass, done with the fourth
      {10, kBase | 10, 8, {{0, 10}, {10, 9}, {20, 8}}, 30},     // descending
  };
  for (const Case& c : cases) {
    std::unique_ptr<CAnimDib> obj(view->CreateDibObj(0));
    ASSERT_TRUE(obj);
    Script s{Q::Frames(c.ms, c.firstId, c.last)};
    pool.loads.clear();
    const DWORD begin = g_tick;
    obj->Start(s.Msgs(), s.Count());
    std::vector<std::pair<DWORD, UINT>> seen;
    for (DWORD t = begin; t < begin + 1000 && obj->InQueue(); ++t) {
      PassAt(t);
      for (UINT i : Loaded()) seen.push_back({t - begin, i});
    }
    EXPECT_EQ(seen, c.shown) << c.ms;
    EXPECT_EQ(g_tick - begin, c.stopsAfter) << c.ms;
    EXPECT_TRUE(obj->IsVisible());
    PassAt(g_tick + 1);
  }
}

TEST_F(AnimObjectsTest, RangesStepUpOrDownAndStartInsideThemOnly) {
  struct Case {
    UINT first, last, current;
    std::vector<UINT> shown;
  } cases[] = {
      {10, 0, 0, {0, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0}},
      {3, 6, 9, {3, 4, 5, 6, 3}},  // current outside: starts at first
      {3, 6, 5, {5, 6, 3, 4}},
      {6, 3, 4, {4, 3, 6, 5}},
      {7, 7, 7, {7, 7}},
  };
  for (const Case& c : cases) {
    std::unique_ptr<CAnimDib> obj(view->CreateDibObj(0));
    obj->SetRange(kBase | c.first, c.last, c.current);
    EXPECT_EQ(obj->IsRange(), c.first != c.last);
    std::vector<UINT> seen;
    for (size_t i = 0; i < c.shown.size(); ++i) {
      ASSERT_TRUE(obj->update_index());
      seen.push_back(obj->GetRange()->shown);
    }
    EXPECT_EQ(seen, c.shown) << c.first << "-" << c.last;
  }
}

int g_frameCalls = 0;
CAnimObj* g_deleteAt2 = nullptr;
void FrameCall(CAnimObj* obj) {
  ++g_frameCalls;
  if (obj == g_deleteAt2 && g_frameCalls == 2) delete obj;
}
CAnimView* g_view = nullptr;
void LateNestedPass(CAnimObj*, UINT, UINT) {
  g_tick += 1;
  g_view->Service();  // the frame object becomes due inside this callback
}

TEST_F(AnimObjectsTest, FrameCallbacksRunAfterEveryFrameUnderTheCallGuard) {
  g_frameCalls = 0;
  g_view = view;
  std::unique_ptr<CAnimDib> f(view->CreateDibObj(0));
  Script s{Q::FramesCb(100, kBase | 3, 5, &FrameCall)};
  f->Start(s.Msgs(), s.Count());
  PassAt(1000);
  EXPECT_EQ(g_frameCalls, 1);
  EXPECT_EQ(Loaded(), (std::vector<UINT>{3}));

  // Another object's callback runs a pass in which f is due: f's frame and
  // its callback wait for the next pass.
  AnimBox a(view, 0);
  Script sa{Q::Callback(&LateNestedPass)};
  a.Start(sa.Msgs(), sa.Count());
  PassAt(1099);
  EXPECT_EQ(g_frameCalls, 1);
  EXPECT_TRUE(Loaded().empty());
  PassAt(1100);
  EXPECT_EQ(g_frameCalls, 2);
  EXPECT_EQ(Loaded(), (std::vector<UINT>{4}));

  // A frame callback that deletes its object: nothing touches it afterwards.
  g_frameCalls = 0;
  CAnimDib* doomed = view->CreateDibObj(0);
  g_deleteAt2 = doomed;
  Script d{Q::FramesCb(0, kBase | 0, 5, &FrameCall), Q::Wait(1)};
  f->Stop();
  doomed->Start(d.Msgs(), d.Count());
  for (int i = 0; i < 5; ++i) PassAt(g_tick + 1);
  EXPECT_EQ(g_frameCalls, 2);
  EXPECT_EQ(view->GetListCount(), 0u);
  EXPECT_EQ(pool.Held(), 1);  // only f's last frame
}

TEST_F(AnimObjectsTest, IdSetsShowAtOnceAndMergesRedrawOnlyWhatChanged) {
  pool.Add(1, 10, 10, kRed, 0, 0);
  pool.Add(2, 10, 10, kBlue, 20, 0);
  pool.Add(3, 10, 10, kGreen, 40, 0);
  std::unique_ptr<CAnimDib> obj(view->CreateDibObj(0));
  Script s{Q::Ids(QM_DIB_SETIDS, 100, {1, 2}), Q::Ids(QM_DIB_MERGEIDS, 0, {0, 3}), Q::Wait(1000)};
  obj->Start(s.Msgs(), s.Count());
  Presented();
  PassAt(1000);
  UINT ids[8];
  ASSERT_EQ(obj->GetIds(ids), 2u);
  EXPECT_EQ(ids[1], 2u);
  EXPECT_TRUE(obj->IsVisible());
  std::vector<RECT> first = Presented();
  ASSERT_EQ(first.size(), 1u);
  EXPECT_EQ(Str(first[0]), Str(RECT{0, 0, 30, 10}));
  PassAt(1099);  // held for 100 ms
  EXPECT_EQ(obj->GetMessage(), s.ptrs[0]);
  PassAt(1100);
  PassAt(1101);  // the merge: {1, 3}
  ASSERT_EQ(obj->GetIds(ids), 2u);
  EXPECT_EQ(ids[0], 1u);
  EXPECT_EQ(ids[1], 3u);
  std::vector<RECT> merged = Presented();
  ASSERT_EQ(merged.size(), 1u);
  EXPECT_EQ(Str(merged[0]), Str(RECT{20, 0, 50, 10}));  // B's box and X's, not A's
  EXPECT_EQ(Surface(25, 5), kBack);
  EXPECT_EQ(Surface(45, 5), kGreen);
  EXPECT_EQ(Surface(5, 5), kRed);
  EXPECT_EQ(pool.refs[2], 0);

  // An id that fails to load ends the record at once.
  Script bad{Q::Ids(QM_DIB_SETIDS, 500, {99}), Q::Offset(7, 0, 0, 0)};
  obj->Start(bad.Msgs(), bad.Count());
  PassAt(1200);
  PassAt(1201);
  EXPECT_EQ(obj->GetPosition()->x, 7);
}

TEST_F(AnimObjectsTest, JoinTakesOverThePlaceOfTheObjectFound) {
  std::unique_ptr<CAnimDib> given(view->CreateDibObj(0)), taker(view->CreateDibObj(1));
  given->SetPosition(30, 30, 0);
  given->Animate(kBase | 1, NULL);
  Script wait{Q::Wait(10000)};
  given->Start(wait.Msgs(), wait.Count());
  given->SetId(77);
  view->SetGetObjectProc([](void* d, CAnimObj*, UINT id) -> void* { return id == 77 ? d : nullptr; },
                         static_cast<CAnimObj*>(given.get()));
  Script s{Q::Join(10, kBase | 5, 6, 77)};
  taker->Start(s.Msgs(), s.Count());
  PassAt(1000);
  EXPECT_FALSE(given->IsVisible());
  EXPECT_FALSE(given->InQueue());
  EXPECT_TRUE(taker->IsVisible());
  EXPECT_EQ(taker->GetRange()->shown, 5);
  PassAt(1010);
  EXPECT_EQ(taker->GetRange()->shown, 6);
  PassAt(1020);
  EXPECT_FALSE(taker->InQueue());

  // Nothing found: it behaves as a plain frames record.
  Script none{Q::Join(0, kBase | 2, 2, 78)};
  taker->Start(none.Msgs(), none.Count());
  PassAt(1021);
  EXPECT_EQ(taker->GetRange()->shown, 2);
  EXPECT_FALSE(taker->InQueue());
}

TEST_F(AnimObjectsTest, FramesOfARangeStepWithTheMoveAndInPlaceBetweenSteps) {
  std::unique_ptr<CAnimDib> obj(view->CreateDibObj(0));
  obj->Show();
  Script s{Q::Speed(100, 50), Q::Range(0x0087, 3, 3, 6), Q::Move(40, 0, 4, 1)};
  obj->Start(s.Msgs(), s.Count());
  std::vector<std::pair<DWORD, UINT>> frames;
  std::vector<std::pair<DWORD, LONG>> moves;
  LONG x = 0;
  for (DWORD t = 1000; t <= 1300; t += 50) {
    PassAt(t);
    for (UINT i : Loaded()) frames.push_back({t, i});
    if (obj->GetPosition()->x != x) moves.push_back({t, x = obj->GetPosition()->x});
  }
  EXPECT_EQ(frames, (std::vector<std::pair<DWORD, UINT>>{
                        {1000, 3}, {1050, 4}, {1100, 5}, {1150, 6}, {1200, 3}, {1250, 4}, {1300, 5}}));
  EXPECT_EQ(moves, (std::vector<std::pair<DWORD, LONG>>{{1000, 10}, {1100, 20}, {1200, 30}, {1300, 40}}));
  EXPECT_FALSE(obj->InQueue());
}

TEST_F(AnimObjectsTest, DeletingARunningBitmapStopsItFirstAndReleasesItsFrames) {
  CAnimDib* obj = view->CreateDibObj(0);
  Script s{Q::Frames(10, kBase | 0, 3)};
  obj->Start(s.Msgs(), s.Count());
  PassAt(1000);
  EXPECT_EQ(pool.Held(), 1);
  // A copy loads the same ids again and runs the same script position.
  std::unique_ptr<CAnimDib> copy(new CAnimDib(*obj));
  EXPECT_TRUE(copy->IsVisible());
  EXPECT_TRUE(copy->InQueue());
  EXPECT_FALSE(copy->IsRange());  // its range state starts zeroed
  EXPECT_EQ(pool.Held(), 2);
  delete obj;
  EXPECT_EQ(pool.Held(), 1);
  EXPECT_EQ(view->GetListCount(), 1u);
  copy.reset();
  EXPECT_EQ(pool.Held(), 0);
  EXPECT_EQ(animating, (std::vector<int>{1, 0}));
}

// Between its steps an object's record only waits, and the passes leave it
// alone until the deadline; a change made from outside meanwhile (a deadline,
// the script, the range) is seen at the next pass, not at the old deadline.
TEST_F(AnimObjectsTest, AWaitingObjectSeesChangesMadeMeanwhile) {
  Script other{Q::Frames(0, kBase | 7, 7)};
  struct Case {
    const char* what;
    std::vector<QUEUEMSG> script;
    std::function<void(CAnimDib*)> change;  // made at 1100
    DWORD next;                             // the next frame or move step
  } cases[] = {
      {"frame interval shortened", {Q::Frames(1000, kBase | 0, 10)}, [](CAnimDib* o) { o->SetMotion(10); }, 1110},
      {"sync switched on", {Q::Frames(1000, kBase | 0, 10)}, [](CAnimDib* o) { o->SetSync(1); }, 1100},
      {"move speed raised", {Q::Speed(1000, 0), Q::Move(40, 0, 4, 1)}, [](CAnimDib* o) { o->SetSpeed(10); }, 1110},
      {"range set during a move", {Q::Speed(1000, 10), Q::Move(40, 0, 4, 1)},
       [](CAnimDib* o) { o->SetRange(kBase | 0, 3, 0); }, 1100},
      {"new script", {Q::Wait(1000)}, [&](CAnimDib* o) { o->Start(other.Msgs(), other.Count()); }, 1100},
  };
  for (const Case& c : cases) {
    std::unique_ptr<CAnimDib> obj(view->CreateDibObj(0));
    obj->Show();
    Script s;
    for (const QUEUEMSG& m : c.script) s.Add(m);
    g_tick = 999;
    obj->Start(s.Msgs(), s.Count());
    for (DWORD t = 1000; t < 1100; ++t) PassAt(t);
    Loaded();
    const LONG x = obj->GetPosition()->x;
    g_tick = 1100;
    c.change(obj.get());
    DWORD next = 0;
    for (DWORD t = 1100; t <= 2500 && !next; ++t) {
      PassAt(t);
      if (!Loaded().empty() || obj->GetPosition()->x != x) next = t;
    }
    EXPECT_EQ(next, c.next) << c.what;
  }
}

// ---- shapes ----

class AnimGeomTest : public AnimTest {
 protected:
  std::unique_ptr<CAnimGeom> shape;
  void SetUp() override {
    AnimTest::SetUp();
    shape.reset(view->CreateGeomObj(0));
    ASSERT_TRUE(shape);
    shape->Rectangle(-35, -35, 35, 35);  // a black outline around a white inside
  }
  void TearDown() override {
    shape.reset();  // before the view
    AnimTest::TearDown();
  }
  bool Painted(int x, int y) { return Surface(x, y) != kBack; }
};

TEST_F(AnimGeomTest, AppearWipesInFromTheEdgesAndVanishEatsAwayFromTheCentre) {
  struct Case {
    UINT op;
    // Per drawing: the x of a point left of the centre that is painted, and
    // one (nearer the centre) that is not; 0 and 0 for the whole shape.
    std::vector<std::pair<int, int>> steps;
    bool visibleAtEnd;
  } cases[] = {
      // insets of 1/7, 2/7, 3/7 of the 70-pixel box: holes of 25, 15, 5 around the centre
      {QM_GEOM_APPEAR, {{-30, -20}, {-20, -10}, {-10, 0}, {0, 0}}, true},
      {QM_GEOM_VANISH, {{-10, 0}, {-20, -10}, {-30, -20}}, false},
  };
  for (const Case& c : cases) {
    shape->Hide();
    Script s{Q::Wipe(c.op, 10, 4)};
    shape->Start(s.Msgs(), s.Count());
    const DWORD begin = g_tick + 1;
    for (size_t i = 0; i < c.steps.size(); ++i) {
      PassAt(begin + 10 * (DWORD)i);
      const auto [painted, hole] = c.steps[i];
      EXPECT_TRUE(Painted(painted, 0)) << c.op << " step " << i;
      if (painted != hole) {
        EXPECT_FALSE(Painted(hole, 0)) << c.op << " step " << i;
        EXPECT_FALSE(Painted(0, hole)) << c.op << " step " << i;  // both directions
      }
    }
    PassAt(begin + 10 * (DWORD)c.steps.size());
    EXPECT_FALSE(shape->InQueue());
    EXPECT_EQ(shape->IsVisible() != FALSE, c.visibleAtEnd);
    EXPECT_EQ(Painted(-30, 0), c.visibleAtEnd);
    EXPECT_EQ(shape->shape->wipeOn, 0u);
  }
}

TEST_F(AnimGeomTest, OneWayWipesActOnOneAxisAndAStopSwitchesTheWipeOff) {
  Script s{Q::Wipe(QM_GEOM_APPEARX, 10, 4)};
  shape->Start(s.Msgs(), s.Count());
  PassAt(1000);
  EXPECT_FALSE(Painted(-20, 0));  // the hole spans the whole height
  EXPECT_FALSE(Painted(0, -30));
  EXPECT_TRUE(Painted(-30, 0));
  shape->Stop();
  EXPECT_EQ(shape->shape->wipeOn, 0u);
}

TEST_F(AnimGeomTest, ArcSweepShrinksTowardsItsEnd) {
  struct Case {
    int start, end;
    UINT steps, clockwise;
    std::vector<int> starts;  // start angle of every drawing
  } cases[] = {
      {0, 900, 10, 0, {0, 100, 200, 300, 400, 500, 600, 700, 800, 900}},
      {900, 0, 4, 1, {900, 600, 300, 0}},
      {3000, 600, 3, 0, {3000, 3600, 4200}},
      {-900, 2700, 1, 0, {2700, 6300}},  // a whole turn, at least two drawings
  };
  for (const Case& c : cases) {
    Script s{Q::Arc(5, tagRECT{-20, -20, 20, 20}, c.start, c.end, c.steps, 0, 0, c.clockwise)};
    shape->Start(s.Msgs(), s.Count());
    std::vector<int> starts;
    for (int i = 0; i < 20 && shape->InQueue(); ++i) {
      const int angle = shape->GetSweep()->angle;
      const UINT before = shape->GetSweep()->arcStepsLeft;
      PassAt(g_tick + 5);
      if (shape->InQueue() && shape->GetSweep()->arcStepsLeft == before - 1 && before) starts.push_back(angle);
    }
    EXPECT_EQ(starts, c.starts) << c.start << "->" << c.end;
    EXPECT_TRUE(shape->IsVisible());
  }
  // Equal ends sweep a whole turn down to the single point at the end.
  Script last{Q::Arc(5, tagRECT{-20, -20, 20, 20}, 900, 900, 2, 0, 0, 0)};
  shape->Start(last.Msgs(), last.Count());
  PassAt(g_tick + 5);
  EXPECT_GT(shape->shape->points.Size(), 40u);
  PassAt(g_tick + 5);
  EXPECT_EQ(shape->shape->points.Size(), 1u);
}

// ---- text ----

TEST_F(AnimObjectsTest, TextRunsScriptsLikeAnyAnimatedObject) {
  std::unique_ptr<CAnimText> text(view->CreateTextObj(0));
  ASSERT_TRUE(text);
  ASSERT_TRUE(text->SetString(u"Score", 0));
  text->SetId(5);
  EXPECT_EQ(text->GetId(), 5u);
  Script s{Q::Show(0), Q::Offset(10, -4, 1, 0), Q::Move(10, 0, 2, 1)};
  text->Start(s.Msgs(), s.Count());
  EXPECT_TRUE(text->IsVisible());
  for (int i = 0; i < 4; ++i) PassAt(g_tick + 1);
  EXPECT_EQ(text->GetPosition()->x, 20);
  EXPECT_EQ(text->GetPosition()->y, -4);
  EXPECT_FALSE(text->InQueue());
}

}  // namespace
