// The scroll view: limits, the edge zone and following a piece.
#include <gamekit/scroll_view.h>

#include <telbor/scene.h>
#include <telbor/title.h>

namespace {

constexpr int kNearMargin = 160;

// The upper limit is tested last, so it wins if lo is ever greater than hi.
int ClampAxis(int v, int lo, int hi) {
  if (v < lo) v = lo;
  if (v > hi) v = hi;
  return v;
}

}  // namespace

CScrollView::CScrollView() : CScrollView(0) {}

CScrollView::CScrollView(int msg)
    : viewRect{0, 0, 0, 0},
      edgeLow{0, 0},
      edgeHigh{0, 0},
      step{0, 0},
      scrollMin{0, 0},
      scrollMax{0, 0},
      offset{0, 0},
      followMsg(msg) {}

CScrollView::~CScrollView() = default;

void CScrollView::OnAdvise(CServerConnector*, int msg, WPARAM wParam, LPARAM) {
  // A followMsg of zero switches following off, so even a message numbered zero is ignored.
  if (followMsg == 0 || msg != followMsg) return;
  const POINT p = UnpackScrollPoint(wParam);
  ScrollToward(p.x, p.y);
}

void CScrollView::Configure(const SCROLLSETUP* setup) {
  if (!setup) return;
  step = POINT{setup->stepX, setup->stepY};
  // The box is centred on the origin: a width of 640 and a height of 480 give -320, -240, 320,
  // 240.
  viewRect = RECT{-setup->width / 2, -setup->height / 2, setup->width / 2, setup->height / 2};
  if (pScene) pScene->SetScrollBox(&viewRect);
  const POINT half = {setup->edgeX, setup->edgeY};
  SetEdgeZone(&half);
}

void CScrollView::SetEdgeZone(const POINT* half) {
  if (!half) return;
  edgeHigh = POINT{half->x, half->y};
  edgeLow = POINT{-half->x, -half->y};
}

// The limits are limits of the offset, not of world points. With a view from -320 to 320 and a
// world from -1000 to 1000, the offset may run from -680 to 680. They are worked out from
// viewRect, so the view has to be configured before this call, and a later change of view needs
// the call again.
void CScrollView::SetWorldRect(const RECT* world) {
  if (!world) return;
  scrollMin = POINT{world->left - viewRect.left, world->top - viewRect.top};
  scrollMax = POINT{world->right - viewRect.right, world->bottom - viewRect.bottom};
  // A world smaller than the view does not scroll on that axis.
  if (scrollMin.x > 0) scrollMin.x = 0;
  if (scrollMin.y > 0) scrollMin.y = 0;
  if (scrollMax.x < 0) scrollMax.x = 0;
  if (scrollMax.y < 0) scrollMax.y = 0;
  offset = POINT{0, 0};
}

void CScrollView::ScrollTo(int x, int y) {
  POINT to = {x, y};
  // Clamping comes before the comparison, so a request past a limit that is already reached ends
  // here and the scene is not touched.
  Clamp(&to);
  if (to.x == offset.x && to.y == offset.y) return;
  // The scene gets the old offset minus the new one: moving the offset from 0 to 10 scrolls the
  // contents by -10.
  const int dx = offset.x - to.x;
  const int dy = offset.y - to.y;
  if (pScene) pScene->Scroll(dx, dy);
  offset = to;
}

void CScrollView::ScrollToward(int x, int y) {
  int dx = 0, dy = 0;
  // The borders of the zone count as outside it, so a point exactly on edgeHigh.x already scrolls.
  // Each call moves one step at most on an axis.
  if (x <= edgeLow.x)
    dx = -step.x;
  else if (x >= edgeHigh.x)
    dx = step.x;
  if (y <= edgeLow.y)
    dy = -step.y;
  else if (y >= edgeHigh.y)
    dy = step.y;
  // ScrollTo shortens the last step: with a limit of 680, an offset of 675 and a step of 10, the
  // view stops at 680.
  if (dx != 0 || dy != 0) ScrollTo(offset.x + dx, offset.y + dy);
}

void CScrollView::Subscribe(CServerConnector* server, BOOL on) {
  if (!server) return;
  if (on)
    server->SetAdvise(this);
  else
    server->Unadvise(this);
}

void CScrollView::Clamp(POINT* pt) const {
  if (!pt) return;
  pt->x = ClampAxis(pt->x, scrollMin.x, scrollMax.x);
  pt->y = ClampAxis(pt->y, scrollMin.y, scrollMax.y);
}

void CScrollView::GetVisibleRect(RECT* out) const {
  if (!out) return;
  *out = RECT{viewRect.left + offset.x, viewRect.top + offset.y, viewRect.right + offset.x,
              viewRect.bottom + offset.y};
}

void CScrollView::GetScrollPos(POINT* out) const {
  if (out) *out = offset;
}

void CScrollView::ViewToWorld(POINT* pt) const {
  if (!pt) return;
  pt->x += offset.x;
  pt->y += offset.y;
}

void CScrollView::WorldToView(POINT* pt) const {
  if (!pt) return;
  pt->x -= offset.x;
  pt->y -= offset.y;
}

// The point is compared with the offset limits, both ends included, and not with the edges of the
// world.
BOOL CScrollView::IsInsideLimits(int x, int y) const {
  return x >= scrollMin.x && x <= scrollMax.x && y >= scrollMin.y && y <= scrollMax.y;
}

BOOL CScrollView::IsNearLimits(int x, int y) const {
  return x >= scrollMin.x - kNearMargin && x <= scrollMax.x + kNearMargin && y >= scrollMin.y - kNearMargin &&
         y <= scrollMax.y + kNearMargin;
}
