// The second scroll view: stub bodies until the view is built.
#include <gamekit/scroll_view2.h>

CScrollView2::CScrollView2(int msg, LimitAxes limitAxes) : CScrollView(msg), axes(limitAxes) {}

CScrollView2::~CScrollView2() = default;

void CScrollView2::OnAdvise(CServerConnector*, int, WPARAM, LPARAM) {}

void CScrollView2::SetScrollBox(const SCROLLBOX*) {}

void CScrollView2::SetWorldRect(const RECT*) {}

void CScrollView2::ScrollToward(int, int) {}

BOOL CScrollView2::IsInsideLimits(int, int) const { return FALSE; }

void CScrollView2::ScrollToOrigin() {}
