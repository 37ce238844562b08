#include <quarrin/debug.h>

namespace {
constexpr int kDebugTextSize = 256;  // characters, line feed and terminator included
}

void DebugMsg(const WCHAR* caption, const WCHAR* format, ...) {
  WCHAR text[kDebugTextSize] = {};
  if (format) {
    va_list args;
    va_start(args, format);
    // Leave room for the line feed and the terminator; longer text is cut.
    wvnsprintfW(text, kDebugTextSize - 1, format, args);
    va_end(args);
  }
  text[kDebugTextSize - 2] = 0;
  int len = 0;
  while (text[len]) len++;
  text[len] = 0x0A;
  text[len + 1] = 0;
  MessageBoxW(GetActiveWindow(), text, caption, MB_OK);
}

void DebugStr(const WCHAR* format, ...) { (void)format; }

void FormatDebugMessage(WCHAR* buffer, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, const char* where) {
  (void)hwnd;
  (void)msg;
  (void)wParam;
  (void)lParam;
  (void)where;
  if (buffer) buffer[0] = 0;
}
