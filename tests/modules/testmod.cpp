// The test library: one exported function and a string table, a cursor and
// an icon of its own.
#include <windows.h>
#include <vt/ext.h>

extern "C" __attribute__((visibility("default"))) int VtTestModAdd(int a, int b) { return a + b; }

namespace {

const VTSTRINGRESOURCE kStrings[] = {
    {1, u"Module one"},
    {21248, u"Module player"},
};

// 16 x 16: a black square with a white centre, hot spot (3, 4).
const BYTE kAndMask[32] = {0};
const BYTE kXorMask[32] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x0F, 0xF0, 0x0F, 0xF0,
                           0x0F, 0xF0, 0x0F, 0xF0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
const VTCURSORRESOURCE kCursors[] = {{127, 16, 16, 3, 4, kAndMask, kXorMask}};

const DWORD kIconPixels[4] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0x00000000u};
const VTICONRESOURCE kIcons[] = {{1, 2, 2, kIconPixels}};

const VTMODULERESOURCES kResources = {kStrings, 2, kCursors, 1, kIcons, 1};
VT_MODULE_RESOURCES(kResources);

}  // namespace
