// CScrollView: keeps the scroll position of the current scene's view inside
// the bounds of the game world and follows a moving piece.
//
// World coordinates are where tile maps and pieces live; view coordinates are
// what the screen shows (the scene's origin at its centre). The scroll offset
// is the world position of the view's origin: world = view + offset.
//
// A followed piece is a CServerConnector that broadcasts the game's follow
// message with its view position packed into the low 32 bits of wParam (x in
// the low 16 bits, y in the high 16 bits, both signed) every time it is drawn;
// each broadcast moves the view by at most one step per axis, so the view
// glides after the piece and stops once the piece is back inside the edge
// zone or the world's edge is reached.
#pragma once

#include <telbor/connector.h>
#include <windows.h>

// What a game hands to Configure.
struct SCROLLSETUP {
  int width;   // of the scrolled part of the view, centred on the origin
  int height;
  int edgeX;   // half-size of the edge zone
  int edgeY;
  int stepX;   // pixels scrolled per triggered step
  int stepY;
};

// The follow point packed into a broadcast's wParam.
inline WPARAM PackScrollPoint(int x, int y) {
  return static_cast<WPARAM>((static_cast<UINT>(y) << 16) | (static_cast<UINT>(x) & 0xFFFFu));
}
// And read back from the low 32 bits of wParam.
inline POINT UnpackScrollPoint(WPARAM wParam) {
  const UINT w = static_cast<UINT>(wParam & 0xFFFFFFFFu);
  return POINT{static_cast<short>(w & 0xFFFFu), static_cast<short>(w >> 16)};
}

class CScrollView : public CClientConnector {
 public:
  // Every field 0; no follow message.
  CScrollView();
  // Every field 0; followMsg is the game's follow message.
  explicit CScrollView(int followMsg);
  ~CScrollView() override;

  // The game's follow message: the view follows the point it carries; every
  // other message is ignored.
  void OnAdvise(CServerConnector* from, int msg, WPARAM wParam, LPARAM lParam) override;

  void SetFollowMessage(int msg) { followMsg = msg; }
  int GetFollowMessage() const { return followMsg; }

  // Step, view rectangle (also the scene's scroll box) and edge zone.
  void Configure(const SCROLLSETUP* setup);
  // The edge zone from -half to +half.
  void SetEdgeZone(const POINT* half);
  // The scroll limits of a world; an axis on which the world is smaller than
  // the view does not scroll. The offset becomes (0, 0) without scrolling.
  void SetWorldRect(const RECT* world);
  // Scrolls the scene to the offset (x, y) clamped into the limits.
  void ScrollTo(int x, int y);
  // One step toward a view point on or beyond a corner of the edge zone.
  void ScrollToward(int x, int y);
  // Follows (on) or leaves (off) a piece.
  void Subscribe(CServerConnector* server, BOOL on);

  // Clamps a point into the scroll limits in place.
  void Clamp(POINT* pt) const;
  // The visible part of the world.
  void GetVisibleRect(RECT* out) const;
  void GetScrollPos(POINT* out) const;
  void ViewToWorld(POINT* pt) const;
  void WorldToView(POINT* pt) const;
  // Both bounds included.
  BOOL IsInsideLimits(int x, int y) const;
  // The same with the limits widened by 160 on every side.
  BOOL IsNearLimits(int x, int y) const;

  const RECT& GetViewRect() const { return viewRect; }
  POINT GetStep() const { return step; }
  POINT GetEdgeLow() const { return edgeLow; }
  POINT GetEdgeHigh() const { return edgeHigh; }
  POINT GetScrollMin() const { return scrollMin; }
  POINT GetScrollMax() const { return scrollMax; }

 protected:
  RECT viewRect;
  POINT edgeLow;
  POINT edgeHigh;
  POINT step;
  POINT scrollMin;
  POINT scrollMax;
  POINT offset;
  int followMsg;
};
