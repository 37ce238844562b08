// Debug output of the library.
#pragma once

#include <windows.h>

// Formats the text (at most 254 characters are kept), appends a line feed and
// shows it in a message box with an OK button on the active window.
VT_API void DebugMsg(const WCHAR* caption, const WCHAR* format, ...);
// Does nothing.
VT_API void DebugStr(const WCHAR* format, ...);
// Stores an empty string in buffer and ignores the rest.
VT_API void FormatDebugMessage(WCHAR* buffer, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam,
                               const char* where);
