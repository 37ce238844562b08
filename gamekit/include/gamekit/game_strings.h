// Ids of the framework's entries in every game program's string table.
#pragma once

#include <windows.h>

// The name the name entry proposes when none was entered before ("IOU").
constexpr UINT IDS_DEFAULT_NAME = 21248;
// A level pack the game cannot play: "The level file %s cannot be used
// (level %d)." (the pack's file, the first level that is missing or refused).
constexpr UINT IDS_BAD_LEVEL_PACK = 21249;
