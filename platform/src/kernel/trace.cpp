#include <vt/testing.h>

#include "kernel/clock_internal.h"

#include <windows.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace vt {

namespace {

struct TraceState {
  std::mutex lock;
  std::vector<std::string> lines;
  FILE* file = nullptr;
  bool opened = false;
};

TraceState& State() {
  static TraceState* s = new TraceState;  // lives to the end: traced from static destructors too
  return *s;
}

}  // namespace

void Trace(const char* format, ...) {
  char text[1024];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  DWORD tick = GetTickCount();
  TraceState& s = State();
  std::lock_guard<std::mutex> guard(s.lock);
  s.lines.emplace_back(text);
  if (!s.opened) {
    s.opened = true;
    const char* path = std::getenv("VANTOREL_TRACE");
    if (path && *path) {
      s.file = std::fopen(path, "w");
      if (!s.file) std::fprintf(stderr, "vantorel: cannot write the trace file %s\n", path);
    }
  }
  if (s.file) {
    std::fprintf(s.file, "%u %s\n", tick, text);
    // Each line reaches the file at once, for whoever watches it and so that
    // a run that breaks off leaves what it did. On a virtual clock, where no
    // time passes between lines, the presented rectangles (which come by the
    // thousand) wait in the buffer for the next other line or for the end,
    // which flushes every open file.
    if (!ClockIsVirtual() || std::strncmp(text, "present ", 8) != 0) std::fflush(s.file);
  }
}

std::vector<std::string> TraceLines() {
  TraceState& s = State();
  std::lock_guard<std::mutex> guard(s.lock);
  return s.lines;
}

void TraceClear() {
  TraceState& s = State();
  std::lock_guard<std::mutex> guard(s.lock);
  s.lines.clear();
}

}  // namespace vt
