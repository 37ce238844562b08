// Quarrin: the library entry.
#pragma once

#include <windows.h>
#include <quarrin/api.h>

QUARRIN_API BOOL QuarrinInitLibrary();
QUARRIN_API void QuarrinFreeLibrary();
