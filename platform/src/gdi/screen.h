// The one screen of the device: its size, depth and memory. The window DC and
// the game library's frame buffer both draw into this memory; a backend
// presents the rectangles marked as changed.
#pragma once

#include <windows.h>

namespace vt {

struct Screen {
  int width = 240;
  int height = 320;
  int bpp = 16;             // 16: 5-6-5 pixels; 8: indices into palette
  int stride = 480;         // bytes per row, top row first
  BYTE* bits = nullptr;     // width x height pixels, stride bytes a row
  DWORD palette[256] = {};  // 8-bit screens: 0x00RRGGBB of each index
};

// The screen, configured on first use from VANTOREL_DISPLAY ("WxHxB", default
// 240x320x16). Safe to call before main.
Screen& GetScreen();

// Marks a rectangle of the screen as changed; the backend presents the union
// of what was marked when it next presents.
void ScreenInvalidate(const RECT& rc);
// Takes (and clears) the changed area; FALSE when nothing changed.
BOOL ScreenTakeDirty(RECT* rc);

}  // namespace vt
