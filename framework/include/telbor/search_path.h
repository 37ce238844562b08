// Search paths, file paths and the library's random numbers.
//
// A search path is a list of directories separated by ';'. Blanks at the start
// of an element are skipped. An element is literal text mixed with tokens in
// square brackets, expanded when the search runs:
//   [TITLEPATH]   the program's directory
//   [SCENEPATH]   the directory of the current scene's moniker (the program's
//                 directory when there is no scene or its moniker has no path)
//   [CDPATH]      a CD-ROM drive; the device has none, so the element is skipped
//   [q:...:sub\...\Name]  the string value Name of a registry store: qualifiers
//                 TITLE (default) or SCENE choose whose stores, SYSTEM (default)
//                 or USER which root; sub-keys lead below that store
// Case does not matter in tokens. An element whose value, store or drive is
// missing is skipped as a whole. Each expanded element names one directory.
// The title's default list is "[TITLEPATH];[SCENEPATH]".
#pragma once

#include <windows.h>
#include <telbor/api.h>

// The first directory of list in which file exists, as a full path in out
// (MAX_PATH characters). FALSE when none has it; out then holds the last
// candidate tried (empty when none was made).
TELBOR_API BOOL SearchFilePath(WCHAR* out, LPCWSTR list, LPCWSTR file);

// file resolved against base (a base that names a file gives its directory):
// a file with a drive or a leading '\' stands as it is, any other is put below
// base's directory. out holds MAX_PATH characters and may be base or file.
TELBOR_API WCHAR* MakeFilePath(WCHAR* out, LPCWSTR base, LPCWSTR file);

// A number from min to max (both included) from the platform's generator;
// min when min >= max.
TELBOR_API int Random(int min, int max);
