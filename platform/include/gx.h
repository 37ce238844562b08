// The game library: display properties, frame buffer, buttons.
//
// The frame buffer is the screen's own memory, the same memory that the
// window DC draws into; everything here works before main (it is set up on
// first use).
#pragma once

#include <windows.h>

// The device buttons have virtual keys of their own; they are neither Ctrl,
// Alt nor Shift, so exact-modifier accelerators keep working.
#define VK_GX_A 0xC1
#define VK_GX_B 0xC2
#define VK_GX_C 0xC3
#define VK_GX_START 0xC4

// GXOpenDisplay flags.
#define GX_FULLSCREEN 0x01
// GXGetDefaultKeys options.
#define GX_NORMALKEYS 0x02
#define GX_LANDSCAPEKEYS 0x03

// Display format flags.
#define kfLandscape 0x08
#define kfPalette 0x10
#define kfDirect 0x20
#define kfDirect555 0x40
#define kfDirect565 0x80
#define kfDirect888 0x100
#define kfDirect444 0x200
#define kfDirectInverted 0x400

struct GXDisplayProperties {
  DWORD cxWidth;
  DWORD cyHeight;
  long cbxPitch;  // bytes from one pixel to the next on a row
  long cbyPitch;  // bytes from one row to the next
  long cBPP;      // bits per pixel
  DWORD ffFormat; // kfPalette for 8-bit screens, kfDirect | kfDirect565 for 16-bit ones
};

struct GXKeyList {
  short vkUp;
  POINT ptUp;
  short vkDown;
  POINT ptDown;
  short vkLeft;
  POINT ptLeft;
  short vkRight;
  POINT ptRight;
  short vkA;
  POINT ptA;
  short vkB;
  POINT ptB;
  short vkC;
  POINT ptC;
  short vkStart;
  POINT ptStart;
};

// Opening the display for a window; non-zero when the frame buffer can be
// written. Opens nest with closes.
VT_API int GXOpenDisplay(HWND hwnd, DWORD flags);
VT_API int GXCloseDisplay();
// The address of pixel (0, 0) of the screen, or NULL while the display is not
// open or the game library is suspended. GXEndDraw marks the screen changed.
VT_API void* GXBeginDraw();
VT_API int GXEndDraw();
VT_API GXDisplayProperties GXGetDisplayProperties();
VT_API int GXOpenInput();
VT_API int GXCloseInput();
VT_API GXKeyList GXGetDefaultKeys(int options);
// Suspend and resume tolerate repeats: the library is suspended or not.
VT_API int GXSuspend();
VT_API int GXResume();
