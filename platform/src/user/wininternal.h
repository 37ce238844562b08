// What the window manager tells the rest of the layer about its windows.
#pragma once

#include <windows.h>

namespace vt {

// The client area of a window in screen coordinates and the part of it that
// is visible (inside its parents and the screen). FALSE for a handle that is
// not a window. GDI uses it for window DCs; NULL is the whole screen.
BOOL GetWindowScreenArea(HWND hwnd, RECT* client, RECT* visible);

}  // namespace vt
