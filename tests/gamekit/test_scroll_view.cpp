// The scroll view on the test scene: limits, the edge zone, scrolling the
// scene's scrollable objects and following a piece frame by frame.
#include "tile_fixture.h"

namespace tiles_f {
namespace {

// The view and the piece must use the same message number, since the view ignores any other.
constexpr int kFollow = 9223;

// Records the offset after every follow broadcast.
class RecordingScrollView : public CScrollView {
 public:
  RecordingScrollView() : CScrollView(kFollow) {}
  void OnAdvise(CServerConnector* from, int msg, WPARAM wParam, LPARAM lParam) override {
    // The base class scrolls first, so the offset read below already includes the step this
    // broadcast caused.
    CScrollView::OnAdvise(from, msg, wParam, lParam);
    if (msg != kFollow) return;
    POINT p;
    GetScrollPos(&p);
    offsets.push_back(p);
  }
  // Gets one entry per follow broadcast, even when the view did not move, so a test clears it
  // before the stretch it wants to measure.
  std::vector<POINT> offsets;
};

// A piece that tells its followers where it is every time it is drawn.
class FollowPiece : public CESprite, public CServerConnector {
 public:
  // EF_SCROLLABLE matters here: when the view scrolls, the piece is shifted back with the scene,
  // and the position it reports next is relative to the view again.
  FollowPiece(CElement* parent, UINT resId) : CESprite(parent, resId, 0, 0, 200, 0, EF_SCROLLABLE, resId) {
    SetDisplayHook(1);
  }
  // The point travels packed in wParam, where this view looks for it; lParam stays unused.
  void OnDisplay() override { Advise(kFollow, PackScrollPoint(GetPosition()->x, GetPosition()->y), 0); }
};

class ScrollViewTest : public TileTest {
 protected:
  void SetUp() override {
    TileTest::SetUp();
    // The fields are the view size 240 x 320, the edge zone at 60 and 80 from the centre, and
    // steps of 4 on both axes.
    const SCROLLSETUP setup = {240, 320, 60, 80, 4, 4};
    view.Configure(&setup);
    // With half the view taken off each side, this world gives scroll limits of 480 - 120 = 360 on
    // x and 640 - 160 = 480 on y.
    const RECT world = {-480, -640, 480, 640};
    view.SetWorldRect(&world);
  }

  // Pass 0 for flags to get a marker that scrolling leaves in place. Create can return null, so
  // callers check the result before using it.
  CEDrawSprite* Marker(int x, int y, UINT flags = EF_SCROLLABLE) {
    return static_cast<CEDrawSprite*>(
        CElement::Create(new CEDrawSprite(scene->GetRoot(), art.marker, x, y, 10, 0, flags, art.marker)));
  }

  POINT Offset() const {
    POINT p;
    view.GetScrollPos(&p);
    return p;
  }

  // Built together with the fixture, before SetUp runs, which is why its configuration waits until
  // the base SetUp is done.
  RecordingScrollView view;
};

TEST_F(ScrollViewTest, ConfigureSetsTheViewRectangleTheScenesScrollBoxAndTheLimits) {
  const RECT& v = view.GetViewRect();
  EXPECT_EQ(v.left, -120);
  EXPECT_EQ(v.top, -160);
  EXPECT_EQ(v.right, 120);
  EXPECT_EQ(v.bottom, 160);
  EXPECT_EQ(scene->GetScrollBox()->left, -120);
  EXPECT_EQ(scene->GetScrollBox()->bottom, 160);
  EXPECT_EQ(view.GetEdgeLow().x, -60);
  EXPECT_EQ(view.GetEdgeHigh().y, 80);
  EXPECT_EQ(view.GetScrollMin().x, -360);
  EXPECT_EQ(view.GetScrollMin().y, -480);
  EXPECT_EQ(view.GetScrollMax().x, 360);
  EXPECT_EQ(view.GetScrollMax().y, 480);
  // An odd size truncates toward zero on both sides.
  CScrollView odd;
  const SCROLLSETUP s = {241, 99, 1, 1, 1, 1};
  odd.Configure(&s);
  // 241 / 2 is 120 and 99 / 2 is 49, so left and right stay symmetrical. Rounding down would put
  // the top at -50.
  EXPECT_EQ(odd.GetViewRect().left, -120);
  EXPECT_EQ(odd.GetViewRect().right, 120);
  EXPECT_EQ(odd.GetViewRect().top, -49);
}

TEST_F(ScrollViewTest, APieceOnACornerOfTheEdgeZoneTriggersAStepAndOnePixelInsideDoesNot) {
  // dx and dy are the offset expected after one call from 0. The zone's border counts as outside:
  // 60 steps, 59 does not. The axes are judged apart, and distance does not change the step: (200,
  // -300) gives (4, -4).
  struct Case {
    int x, y, dx, dy;
  } cases[] = {
      {60, 0, 4, 0},    {59, 0, 0, 0},     {-60, 0, -4, 0},  {-59, 0, 0, 0},  {0, 80, 0, 4},
      {0, 79, 0, 0},    {0, -80, 0, -4},   {0, -79, 0, 0},   {60, 80, 4, 4},  {200, -300, 4, -4},
      {59, -79, 0, 0},  {-61, 81, -4, 4},
  };
  const RECT world = {-480, -640, 480, 640};
  for (const Case& c : cases) {
    // Setting the world again puts the offset back to 0, so rows do not build on each other.
    view.SetWorldRect(&world);
    view.ScrollToward(c.x, c.y);
    EXPECT_EQ(Offset().x, c.dx) << c.x << "," << c.y;
    EXPECT_EQ(Offset().y, c.dy) << c.x << "," << c.y;
    // The same through the follow broadcast, whose point is two signed halves.
    view.SetWorldRect(&world);
    // Bit 40 lies above the 32 bits that carry the point and must not disturb it. The sender is
    // null because the handler works from the message alone.
    view.OnAdvise(nullptr, kFollow, PackScrollPoint(c.x, c.y) | (WPARAM(1) << 40), 0);
    EXPECT_EQ(Offset().x, c.dx) << "advised " << c.x << "," << c.y;
    EXPECT_EQ(Offset().y, c.dy) << "advised " << c.x << "," << c.y;
  }
  // Any other message is ignored.
  view.SetWorldRect(&world);
  // The point (100, 100) lies beyond the zone on both axes, so the message number alone must hold
  // the view still.
  view.OnAdvise(nullptr, kFollow + 1, PackScrollPoint(100, 100), 0);
  EXPECT_EQ(Offset().x, 0);
  EXPECT_EQ(Offset().y, 0);
}

TEST_F(ScrollViewTest, AWorldNarrowerThanTheViewNeverScrollsOnThatAxis) {
  CEDrawSprite* m = Marker(10, 20);
  ASSERT_NE(m, nullptr);
  // At 200 wide against a view of 240, the plain sums would give a minimum of 20 and a maximum of
  // -20; both limits must become 0 instead.
  const RECT narrow = {-100, -640, 100, 640};
  view.SetWorldRect(&narrow);
  EXPECT_EQ(view.GetScrollMin().x, 0);
  EXPECT_EQ(view.GetScrollMax().x, 0);
  for (int i = 0; i < 10; i++) view.ScrollToward(i % 2 ? 200 : -200, 0);
  view.ScrollTo(300, 0);
  EXPECT_EQ(Offset().x, 0);
  EXPECT_EQ(m->GetPosition()->x, 10);
  // The other axis still follows.
  view.ScrollToward(0, 100);
  EXPECT_EQ(Offset().y, 4);
  // Objects move against the scroll: the offset grows by 4 and the marker goes from 20 to 16.
  EXPECT_EQ(m->GetPosition()->y, 16);
}

TEST_F(ScrollViewTest, ScrollToPastTheLimitsScrollsOnlyTheClampedDifferenceAndARepeatNothing) {
  CEDrawSprite* m = Marker(10, 20);
  CEDrawSprite* fixed = Marker(30, 40, 0);  // not scrollable
  ASSERT_TRUE(m && fixed);
  Run(10);
  view.ScrollTo(1000, -30);
  EXPECT_EQ(Offset().x, 360);
  EXPECT_EQ(Offset().y, -30);
  // 1000 is cut to 360 before the scene moves, so the marker shifts by the clamped difference and
  // not by the request.
  EXPECT_EQ(m->GetPosition()->x, 10 - 360);
  EXPECT_EQ(m->GetPosition()->y, 20 + 30);
  EXPECT_EQ(fixed->GetPosition()->x, 30);
  Run(10);
  // The frames of the first scroll have been run by now; clearing the trace keeps them out of the
  // count below.
  vt::headless::ClearTrace();
  view.ScrollTo(1000, -30);
  view.ScrollTo(360, -30);
  EXPECT_EQ(m->GetPosition()->x, 10 - 360);
  EXPECT_EQ(m->GetPosition()->y, 50);
  Run(10);
  int presents = 0;
  for (const std::string& line : vt::headless::Trace())
    if (line.rfind("present", 0) == 0) presents++;
  EXPECT_EQ(presents, 0) << "a scroll to where the view is already draws nothing";
  view.ScrollTo(-5000, 5000);
  EXPECT_EQ(Offset().x, -360);
  EXPECT_EQ(Offset().y, 480);
  // The view went from 360 to -360, a difference of -720, which takes the marker from -350 to 370.
  EXPECT_EQ(m->GetPosition()->x, 10 + 360);
  EXPECT_EQ(m->GetPosition()->y, 20 - 480);
}

TEST_F(ScrollViewTest, SetWorldRectResetsTheOffsetWithoutScrolling) {
  CEDrawSprite* m = Marker(10, 20);
  ASSERT_NE(m, nullptr);
  view.ScrollTo(100, 100);
  EXPECT_EQ(m->GetPosition()->x, -90);
  const RECT world = {-240, -320, 240, 320};
  view.SetWorldRect(&world);
  EXPECT_EQ(Offset().x, 0);
  EXPECT_EQ(Offset().y, 0);
  // Only the offset was reset. The marker keeps the shift of the earlier scroll, 10 - 100 = -90.
  EXPECT_EQ(m->GetPosition()->x, -90);
  EXPECT_EQ(m->GetPosition()->y, -80);
  EXPECT_EQ(view.GetScrollMax().x, 120);
  EXPECT_EQ(view.GetScrollMax().y, 160);
}

TEST_F(ScrollViewTest, ConversionsAndLimitTests) {
  view.ScrollTo(40, -20);
  POINT p = {5, 5};
  // World is view plus offset: 5 + 40 = 45 and 5 - 20 = -15. WorldToView takes the same offset off
  // again.
  view.ViewToWorld(&p);
  EXPECT_EQ(p.x, 45);
  EXPECT_EQ(p.y, -15);
  view.WorldToView(&p);
  EXPECT_EQ(p.x, 5);
  EXPECT_EQ(p.y, 5);
  RECT visible;
  view.GetVisibleRect(&visible);
  EXPECT_EQ(visible.left, -80);
  EXPECT_EQ(visible.top, -180);
  EXPECT_EQ(visible.right, 160);
  EXPECT_EQ(visible.bottom, 140);
  POINT c = {500, -500};
  view.Clamp(&c);
  EXPECT_EQ(c.x, 360);
  EXPECT_EQ(c.y, -480);
  struct Case {
    int x, y;
    // `inside` includes the limits themselves. `near` reaches 160 further on both axes, also
    // inclusive: 360 + 160 = 520 passes and 521 fails.
    BOOL inside, near;
  } cases[] = {
      {360, 480, TRUE, TRUE},    {-360, -480, TRUE, TRUE},  {361, 0, FALSE, TRUE},
      {520, 0, FALSE, TRUE},     {521, 0, FALSE, FALSE},    {0, -640, FALSE, TRUE},
      {0, -641, FALSE, FALSE},   {-520, 640, FALSE, TRUE},
  };
  for (const Case& k : cases) {
    EXPECT_EQ(view.IsInsideLimits(k.x, k.y), k.inside) << k.x << "," << k.y;
    EXPECT_EQ(view.IsNearLimits(k.x, k.y), k.near) << k.x << "," << k.y;
  }
}

TEST_F(ScrollViewTest, AFollowedPieceGlidesOneStepPerFrameAndStopsAtTheWorldsEdge) {
  // Only x scrolls, from 0 to 100.
  const RECT world = {-120, -160, 220, 160};
  view.SetWorldRect(&world);
  ASSERT_EQ(view.GetScrollMax().x, 100);
  ASSERT_EQ(view.GetScrollMax().y, 0);
  CEDrawSprite* marker = Marker(150, 0);  // off the screen's right edge at first
  auto* piece = static_cast<FollowPiece*>(CElement::Create(new FollowPiece(scene->GetRoot(), art.piece)));
  ASSERT_TRUE(marker && piece);
  view.Subscribe(piece, TRUE);
  Run(20);
  // markerEnd is where the marker will stand after the full scroll, 150 - 100 = 50.
  const POINT pieceAt = ScreenPoint(0, 0), markerEnd = ScreenPoint(50, 0);
  // Two equal pixels two apart show that the sample lies in a flat patch of the piece and not on
  // its rim.
  EXPECT_EQ(vt::headless::Pixel(pieceAt.x, pieceAt.y), vt::headless::Pixel(pieceAt.x + 2, pieceAt.y + 2));
  const DWORD red = vt::headless::Pixel(pieceAt.x, pieceAt.y);
  const DWORD before = vt::headless::Pixel(markerEnd.x, markerEnd.y);
  EXPECT_NE(before, red);
  EXPECT_TRUE(vt::headless::SaveShot("scroll_glide_start.png"));

  // The piece walks 200 pixels right, 2 pixels every 10 ms.
  QUEUEMSG speed{}, move{};
  speed.speed = QMSPEED{QM_SPEED, 10, 0};
  // 200 pixels in 100 steps, relative to the start. At 10 ms a step the walk takes about 1000 ms,
  // so the 1500 ms run below sees its end.
  move.move = QMMOVE{QM_MOVE, 200, 0, 100, 1, 0};
  QUEUEMSG* script[] = {&speed, &move};
  // The piece already broadcast while it stood still; those entries are not part of the glide.
  view.offsets.clear();
  ASSERT_TRUE(piece->Start(script, 2));
  Run(1500);
  EXPECT_FALSE(piece->InQueue());
  EXPECT_TRUE(vt::headless::SaveShot("scroll_glide_end.png"));

  // One step at most per drawn frame, in steps of 4, up to the world's edge.
  ASSERT_FALSE(view.offsets.empty());
  int prev = 0, steps = 0;
  for (const POINT& o : view.offsets) {
    EXPECT_TRUE(o.x - prev == 0 || o.x - prev == 4) << prev << " -> " << o.x;
    EXPECT_EQ(o.y, 0);
    if (o.x != prev) steps++;
    prev = o.x;
  }
  // 100 pixels of scroll in steps of 4 make 25 changes, so no step was skipped or doubled.
  EXPECT_EQ(steps, 25);
  EXPECT_EQ(Offset().x, 100);
  // The piece went on past the edge zone; the view stayed at the edge.
  EXPECT_EQ(piece->GetPosition()->x, 100);
  EXPECT_GE(piece->GetPosition()->x, view.GetEdgeHigh().x);
  // On the screen: the marker came in from the right, the piece stands right of centre.
  Run(20);
  EXPECT_NE(vt::headless::Pixel(markerEnd.x, markerEnd.y), before);
  EXPECT_EQ(vt::headless::Pixel(markerEnd.x, markerEnd.y), vt::headless::Pixel(markerEnd.x + 2, markerEnd.y + 2));
  const POINT pieceEnd = ScreenPoint(100, 0);
  EXPECT_EQ(vt::headless::Pixel(pieceEnd.x, pieceEnd.y), red);
  EXPECT_NE(vt::headless::Pixel(pieceAt.x, pieceAt.y), red);

  // Unsubscribed, the view no longer follows.
  view.Subscribe(piece, FALSE);
  view.offsets.clear();
  // -110 lies beyond the left edge zone at -60, so a view still subscribed would step back from
  // 100.
  piece->CDrawObj::SetPosition(-110, 0, 0);
  Run(50);
  EXPECT_TRUE(view.offsets.empty());
  EXPECT_EQ(Offset().x, 100);
}

}  // namespace
}  // namespace tiles_f
