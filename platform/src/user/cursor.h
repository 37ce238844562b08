// Cursors: the system's predefined ones (LoadCursorW with a NULL instance) and
// the cursors that modules carry as resources. A backend reads a cursor's
// picture through GetCursorData to show it.
#pragma once

#include <windows.h>

#include <vector>

namespace vt {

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
HCURSOR MakeCursor(int width, int height, int hotX, int hotY, const BYTE* andMask, const BYTE* xorMask);
// Makes a cursor from 0xAARRGGBB pixels, top row first.
HCURSOR MakeCursorArgb(int width, int height, int hotX, int hotY, const DWORD* pixels);

// The picture of a cursor; NULL for a handle that is not one.
const CursorData* GetCursorData(HCURSOR cursor);

// LoadCursorW of a module instance: defined by the module resources (each
// module's cursor resources, made with MakeCursor). Weak: without it only the
// predefined cursors load.
HCURSOR LoadModuleCursor(HINSTANCE instance, LPCWSTR name) __attribute__((weak));

}  // namespace vt
