// Debug output of the library.
#pragma once

#include <windows.h>
#include <quarrin/api.h>

// Formats the text (at most 254 characters are kept), appends a line feed and
// shows it in a message box with an OK button on the active window.
QUARRIN_API void DebugMsg(const WCHAR* caption, const WCHAR* format, ...);
// Does nothing.
QUARRIN_API void DebugStr(const WCHAR* format, ...);
// Stores an empty string in buffer and ignores the rest.
QUARRIN_API void FormatDebugMessage(WCHAR* buffer, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam,
                               const char* where);
