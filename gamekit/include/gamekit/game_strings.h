// Ids of the framework's entries in every game program's string table.
#pragma once

#include <windows.h>

// The name the name entry proposes when none was entered before ("IOU").
constexpr UINT IDS_DEFAULT_NAME = 21248;
