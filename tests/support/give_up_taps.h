// The points of a game's give-up flag and time a tap is tried on (scene
// coordinates): the flag's centre, a pixel of the flag's picture that draws
// nothing, a digit of the time, the gap between its first two digits. Each
// of them is to open the give-up question.
#pragma once

#include <gtest/gtest.h>

#include <gamekit/give_up_flag.h>
#include <gamekit/number_display.h>
#include <quarrin/draw_obj.h>
#include <telbor/sprite.h>
#include <windows.h>

#include <string>
#include <vector>

namespace vttest {

struct GiveUpTap {
  std::string what;
  POINT at;
};

inline std::vector<GiveUpTap> GiveUpTaps(const CGiveUpFlag& hud) {
  std::vector<GiveUpTap> taps;
  CEDrawSprite* flag = hud.GetFlag();
  CNumberDisplay* clock = hud.GetClock();
  EXPECT_NE(flag, nullptr);
  EXPECT_NE(clock, nullptr);
  if (!flag || !clock || clock->GetCellCount() < 2) return taps;
  taps.push_back({"the flag's centre", *flag->GetPosition()});
  // The first pixel of the flag's picture, row by row, that draws nothing.
  const RECT* b = flag->GetBounds();
  POINT clear = {-1 << 20, 0};
  for (int y = b->top; y < b->bottom && clear.x < b->left; y++)
    for (int x = b->left; x < b->right && clear.x < b->left; x++)
      if (!flag->PtInObject(x, y)) clear = POINT{x, y};
  EXPECT_GE(clear.x, b->left) << "the flag's picture has a transparent pixel";
  if (clear.x >= b->left) taps.push_back({"a transparent pixel of the flag", clear});
  taps.push_back({"a digit of the time", *clock->GetCell(1)->GetPosition()});
  // Between the first digit's right edge and the second's left.
  const RECT* d0 = clock->GetCell(0)->GetBounds();
  const RECT* d1 = clock->GetCell(1)->GetBounds();
  EXPECT_LT(d0->right, d1->left) << "the time's digits stand apart";
  taps.push_back({"between the time's first two digits", POINT{d0->right, d0->top + (d0->bottom - d0->top) / 2}});
  return taps;
}

}  // namespace vttest
