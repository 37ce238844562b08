// CScrollView2: the second revision of the scroll view, for games whose
// follow message carries the point in lParam and whose scroll box is given
// whole (the box, the edge zone's half size and the steps).
//
// It keeps CScrollView's fields, conversions, Subscribe and clamped ScrollTo,
// and differs in these members:
//   - OnAdvise reacts to the follow message only, with the world point in
//     lParam (x in the low 16 bits, y in the high 16 bits, both signed);
//   - ScrollToward steps when the point less the scroll offset lies strictly
//     beyond the edge zone on an axis;
//   - SetScrollBox stores the box (also the scene's scroll box), the steps
//     and the edge zone (-half, +half);
//   - SetWorldRect sets the limits to rect - box side by side, unclamped,
//     and the offset to 0 without scrolling;
//   - IsInsideLimits tests the axes the view was made with (x alone, or
//     both);
//   - ScrollToOrigin scrolls back to offset (0, 0) whatever the limits;
//   - IsInViewY tells whether a view y lies within the box (bounds included).
#pragma once

#include <gamekit/scroll_view.h>
#include <windows.h>

// What SetScrollBox takes.
struct SCROLLBOX {
  RECT box;    // the scrolled part of the view
  POINT edge;  // half-size of the edge zone
  POINT steps; // pixels per step on each axis
};

class CScrollView2 : public CScrollView {
 public:
  // The axes IsInsideLimits tests.
  enum class LimitAxes { X, XY };

  // Every field 0; followMsg is the game's follow message.
  CScrollView2(int followMsg, LimitAxes axes);
  ~CScrollView2() override;

  void OnAdvise(CServerConnector* from, int msg, WPARAM wParam, LPARAM lParam) override;

  void SetScrollBox(const SCROLLBOX* setup);
  void SetWorldRect(const RECT* world);
  void ScrollToward(int x, int y);
  BOOL IsInsideLimits(int x, int y) const;
  void ScrollToOrigin();
  // TRUE when top <= y <= bottom of the view box.
  BOOL IsInViewY(int y) const;

  LimitAxes GetLimitAxes() const { return axes; }

 private:
  LimitAxes axes;
};
