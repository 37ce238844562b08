// Cursors: the system's predefined ones (LoadCursorW with a NULL instance) and
// the cursors that modules carry as resources. A backend reads a cursor's
// picture through GetCursorData to show it; CursorData, MakeCursor,
// MakeCursorArgb and GetCursorData are declared with the test hooks.
#pragma once

#include <windows.h>
#include <vt/testing.h>

#include <vector>

namespace vt {

// LoadCursorW of a module instance: defined by the module resources (each
// module's cursor resources, made with MakeCursor). Weak: without it only the
// predefined cursors load.
HCURSOR LoadModuleCursor(HINSTANCE instance, LPCWSTR name) __attribute__((weak));

}  // namespace vt
