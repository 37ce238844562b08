// The second scroll view: the whole scroll box, the point in lParam, the
// edge zone tested on the offset-relative point, unclamped limits.
#include <gamekit/scroll_view2.h>

#include <telbor/scene.h>
#include <telbor/title.h>

CScrollView2::CScrollView2(int msg, LimitAxes limitAxes) : CScrollView(msg), axes(limitAxes) {}

CScrollView2::~CScrollView2() = default;

void CScrollView2::OnAdvise(CServerConnector*, int msg, WPARAM, LPARAM lParam) {
  if (followMsg == 0 || msg != followMsg) return;
  // The low word is x and the high word is y. The casts to short keep the sign, so 0xFFF6 becomes
  // -10 and not 65526.
  const UINT w = static_cast<UINT>(lParam & 0xFFFFFFFF);
  ScrollToward(static_cast<short>(w & 0xFFFFu), static_cast<short>(w >> 16));
}

void CScrollView2::SetScrollBox(const SCROLLBOX* setup) {
  if (!setup) return;
  viewRect = setup->box;
  if (pScene) pScene->SetScrollBox(&viewRect);
  step = setup->steps;
  SetEdgeZone(&setup->edge);
}

void CScrollView2::SetWorldRect(const RECT* world) {
  if (!world) return;
  // The limits are derived from viewRect, so SetScrollBox has to come first.
  scrollMin = POINT{world->left - viewRect.left, world->top - viewRect.top};
  scrollMax = POINT{world->right - viewRect.right, world->bottom - viewRect.bottom};
  offset = POINT{0, 0};
}

void CScrollView2::ScrollToward(int x, int y) {
  // The offset is taken off before the edge test, and the borders themselves count as inside. With
  // an offset of 50 and an edge of 100, x = 150 leaves the view still and x = 151 scrolls it.
  const int dx = x - offset.x, dy = y - offset.y;
  const int sx = dx < edgeLow.x ? -step.x : dx > edgeHigh.x ? step.x : 0;
  const int sy = dy < edgeLow.y ? -step.y : dy > edgeHigh.y ? step.y : 0;
  if (sx != 0 || sy != 0) ScrollTo(offset.x + sx, offset.y + sy);
}

BOOL CScrollView2::IsInsideLimits(int x, int y) const {
  if (x < scrollMin.x || x > scrollMax.x) return FALSE;
  // With LimitAxes::X the row test is skipped, so y may have any value.
  return axes == LimitAxes::X || (y >= scrollMin.y && y <= scrollMax.y);
}

void CScrollView2::ScrollToOrigin() {
  if (offset.x == 0 && offset.y == 0) return;
  // Going to zero, old offset minus new is the offset itself. Clamp is not used, so the origin is
  // reached even where the limits exclude it.
  if (pScene) pScene->Scroll(offset.x, offset.y);
  offset = POINT{0, 0};
}

// The offset is not added, so y has to be in view coordinates.
BOOL CScrollView2::IsInViewY(int y) const { return y >= viewRect.top && y <= viewRect.bottom; }
