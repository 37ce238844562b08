// Modules (programs and libraries) and their resources: string tables, icons
// and cursors.
#pragma once

#include "vt/types.h"

// An exported function, to be cast to its real type. void (*)() is the one
// function type that converts to any other without a cast warning.
typedef void (*FARPROC)();

#ifndef ERROR_RESOURCE_NAME_NOT_FOUND
#define ERROR_RESOURCE_DATA_NOT_FOUND 1812L
#define ERROR_RESOURCE_TYPE_NOT_FOUND 1813L
#define ERROR_RESOURCE_NAME_NOT_FOUND 1814L
#endif

// Loads a library. "X.DLL" (any case) also finds X.so and libX.so; a bare name
// is looked for beside the program first, then in the working folder, then
// along the host's library search path. A path in the handheld's form
// ("\dir\X.DLL") names that folder. "aygshell.dll" is the shell library built
// into the platform. NULL with ERROR_MOD_NOT_FOUND when nothing loads.
VT_API HMODULE LoadLibraryW(LPCWSTR fileName);
VT_API BOOL FreeLibrary(HMODULE module);
// The address of a function or data that module exports under name (plain
// ASCII). Ordinals (MAKEINTRESOURCE) are not kept by host libraries: they fail
// with ERROR_PROC_NOT_FOUND.
VT_API FARPROC GetProcAddressW(HMODULE module, LPCWSTR procName);

// ---- resources ----
// A NULL instance is the program. LoadStringW copies at most bufferMax - 1
// characters, terminates, and answers the number copied (0 when the string is
// missing). LoadIconW answers the module's icon (a NULL instance has no
// icons); LoadCursorW (vt/window.h) answers the module's cursor, or with a NULL
// instance the platform's predefined cursor of that IDC_* id.
VT_API int LoadStringW(HINSTANCE instance, UINT id, LPWSTR buffer, int bufferMax);
VT_API HICON LoadIconW(HINSTANCE instance, LPCWSTR name);

