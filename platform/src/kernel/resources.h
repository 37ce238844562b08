// What the module resources tell the rest of the layer.
#pragma once

#include <windows.h>

namespace vt {

// The image behind an icon from LoadIconW: width x height pixels 0xAARRGGBB,
// top row first. FALSE for a handle that is not such an icon.
BOOL GetIconImage(HICON icon, int* width, int* height, const DWORD** pixels);

}  // namespace vt
