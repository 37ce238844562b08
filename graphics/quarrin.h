// Quarrin: the library entry.
#pragma once

#include <windows.h>

VT_API BOOL QuarrinInitLibrary();
VT_API void QuarrinFreeLibrary();
