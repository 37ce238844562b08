// What the runtime's parts share inside the layer.
#pragma once

#include <windows.h>

namespace vt {

// One byte of the ANSI code page (Windows-1252) as a UTF-16 character.
WCHAR AnsiToWide(BYTE b);

}  // namespace vt
