// The game library on the screen memory.
#include <gx.h>

#include <vt/testing.h>

#include <atomic>

namespace {

// Counts of opens not yet closed; atomic, so the functions below share them without a lock.
std::atomic<int> g_displayOpen{0};
std::atomic<int> g_inputOpen{0};
std::atomic<bool> g_suspended{false};

}  // namespace

int GXOpenDisplay(HWND, DWORD) {
  // Builds the screen if nothing has used it yet, so a refused display setting ends the program
  // here and not at the first frame.
  vt::GetScreen();
  ++g_displayOpen;
  return 1;
}

int GXCloseDisplay() {
  int open = g_displayOpen.load();
  // Takes one off the count but never goes below zero: a failed exchange reloads open and tries
  // again. A close without an open returns 0.
  while (open > 0 && !g_displayOpen.compare_exchange_weak(open, open - 1)) {
  }
  return open > 0 ? 1 : 0;
}

void* GXBeginDraw() {
  if (g_displayOpen.load() <= 0 || g_suspended.load()) return nullptr;
  return vt::GetScreen().bits;
}

int GXEndDraw() {
  vt::Screen& s = vt::GetScreen();
  // Which pixels were written through the raw pointer is not known, so the whole screen is marked.
  vt::ScreenInvalidate(RECT{0, 0, s.width, s.height});
  return 1;
}

GXDisplayProperties GXGetDisplayProperties() {
  vt::Screen& s = vt::GetScreen();
  GXDisplayProperties p;
  p.cxWidth = static_cast<DWORD>(s.width);
  p.cyHeight = static_cast<DWORD>(s.height);
  // At 240x320x16 a step right is 2 bytes and a step down is 480.
  p.cbxPitch = s.bpp / 8;
  p.cbyPitch = s.stride;
  p.cBPP = s.bpp;
  p.ffFormat = s.bpp == 8 ? kfPalette : (kfDirect | kfDirect565);
  return p;
}

int GXOpenInput() {
  ++g_inputOpen;
  return 1;
}

int GXCloseInput() {
  if (g_inputOpen.load() > 0) --g_inputOpen;
  return 1;
}

GXKeyList GXGetDefaultKeys(int) {
  // The buttons' places below the screen of a portrait device, for what they
  // are worth to a program that draws them.
  vt::Screen& s = vt::GetScreen();
  // On a 240x320 screen y is 340 and the left key lies at (110, 340).
  LONG y = s.height + 20;
  GXKeyList k;
  k.vkUp = VK_UP;
  k.ptUp = POINT{s.width / 2, y - 10};
  k.vkDown = VK_DOWN;
  k.ptDown = POINT{s.width / 2, y + 10};
  k.vkLeft = VK_LEFT;
  k.ptLeft = POINT{s.width / 2 - 10, y};
  k.vkRight = VK_RIGHT;
  k.ptRight = POINT{s.width / 2 + 10, y};
  k.vkA = VK_GX_A;
  k.ptA = POINT{20, y};
  k.vkB = VK_GX_B;
  k.ptB = POINT{50, y};
  k.vkC = VK_GX_C;
  k.ptC = POINT{s.width - 50, y};
  k.vkStart = VK_GX_START;
  k.ptStart = POINT{s.width - 20, y};
  return k;
}

int GXSuspend() {
  g_suspended = true;
  return 1;
}

int GXResume() {
  g_suspended = false;
  return 1;
}
