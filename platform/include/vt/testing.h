// The platform's test hooks beside vt/headless.h: what tests and test programs
// may look at inside the layer (the screen memory, the trace, cursor pictures,
// window areas, the SDL backend's picture placement and key map). Programs of
// the pack use none of it.
#pragma once

#include "vt/types.h"

#include <string>
#include <vector>

namespace vt {

// ---- the screen ----
// The one screen of the device: its size, depth and memory. The window DC and
// the game library's frame buffer both draw into this memory; a backend
// presents the rectangles marked as changed.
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
VT_API Screen& GetScreen();
// Marks a rectangle of the screen as changed; the backend presents the union
// of what was marked when it next presents.
VT_API void ScreenInvalidate(const RECT& rc);
// Takes (and clears) the changed area; FALSE when nothing changed.
VT_API BOOL ScreenTakeDirty(RECT* rc);

// ---- the trace ----
// One line of the trace ("sound play 1234 bytes loop", "msgbox ..."): written to
// the file VANTOREL_TRACE names (if any) and kept in memory. Each line in the
// file is prefixed with the tick count at which it happened.
VT_API void Trace(const char* format, ...) __attribute__((format(printf, 1, 2)));
VT_API std::vector<std::string> TraceLines();  // the lines so far, without tick prefixes
VT_API void TraceClear();

// ---- cursors ----
struct CursorData {
  WORD systemId = 0;  // IDC_* number of a predefined cursor; 0 for a made one
  int width = 0;
  int height = 0;
  int hotX = 0;
  int hotY = 0;
  // width x height pixels, top row first, 0xAARRGGBB; alpha 0 is transparent.
  // Empty for predefined cursors (the backend shows its own shape for them).
  std::vector<DWORD> pixels;
};

// Makes a cursor from a monochrome cursor picture: two masks of width x height
// bits, top row first, each row padded to a multiple of 16 bits (the layout of
// cursor resources). Per pixel: and 1 xor 0 transparent, and 0 xor 0 black,
// and 0 xor 1 white, and 1 xor 1 inverted (shown black). NULL for bad sizes.
// The cursor lives until DestroyCursor.
VT_API HCURSOR MakeCursor(int width, int height, int hotX, int hotY, const BYTE* andMask, const BYTE* xorMask);
// Makes a cursor from 0xAARRGGBB pixels, top row first.
VT_API HCURSOR MakeCursorArgb(int width, int height, int hotX, int hotY, const DWORD* pixels);
// The picture of a cursor; NULL for a handle that is not one.
VT_API const CursorData* GetCursorData(HCURSOR cursor);

// ---- windows ----
// The client area of a window in screen coordinates and the part of it that
// is visible (inside its parents and the screen). FALSE for a handle that is
// not a window. GDI uses it for window DCs; NULL is the whole screen.
VT_API BOOL GetWindowScreenArea(HWND hwnd, RECT* client, RECT* visible);

// ---- the SDL backend ----
// Where the screen picture lies in the host window: scaled by a whole factor,
// centred, with black bars around it.
struct Letterbox {
  int scale = 1;   // whole factor, at least 1
  int x = 0;       // top-left corner of the picture in the window's pixels;
  int y = 0;       // negative when even factor 1 does not fit (then cropped)
  int width = 0;   // picture size: screen size x scale
  int height = 0;
};

// The largest whole factor at which a screen of screenW x screenH fits a
// window area of areaW x areaH (at least 1), centred.
VT_API Letterbox FitLetterbox(int areaW, int areaH, int screenW, int screenH);
// Maps the window pixel (px, py) to a screen pixel. FALSE when it lies outside
// the picture; with clamp the point is then moved to the nearest edge pixel
// and TRUE is answered (a stylus dragged off the picture stays on its edge).
VT_API bool LetterboxToScreen(const Letterbox& box, int screenW, int screenH, int px, int py, bool clamp, int* sx,
                              int* sy);
// The window's starting scale: VANTOREL_SCALE (1 to 16), else 2.
VT_API int StartScale();

// The virtual key of a host key (an SDL scancode and the keycode the layout
// gives it); 0 for keys the device does not have. Letters, digits and
// punctuation follow the keyboard layout, the other keys their position; a
// few keys that nothing in the games uses press the device buttons A, B, C
// and Start.
VT_API UINT HostKeyToVk(int scancode, int keycode);
// Whether the host key (an SDL scancode) asks for help, as the handheld's
// shell does from its Start menu: F1, which then gives no key (no game binds
// it). The backend sends WM_HELP to the frame window.
VT_API bool HostKeyAsksHelp(int scancode);

}  // namespace vt
