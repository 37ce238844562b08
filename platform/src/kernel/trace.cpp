#include <vt/testing.h>

#include "kernel/clock_internal.h"
#include "kernel/settings_internal.h"
#include "kernel/trace_internal.h"

#include <windows.h>

#include <cerrno>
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

// One line into the lines kept and the trace file. Each line reaches the
// file at once, for whoever watches it and so that a run that breaks off
// leaves what it did, unless it may wait (TracePresent).
void Write(const char* text, bool mayWait) {
  DWORD tick = GetTickCount();
  TraceState& s = State();
  std::lock_guard<std::mutex> guard(s.lock);
  s.lines.emplace_back(text);
  if (!s.opened) {
    s.opened = true;
    const char* path = std::getenv("VANTOREL_TRACE");
    if (path && *path) {
      s.file = std::fopen(path, "w");
      // A run whose trace is lost would end as if all went well.
      if (!s.file)
        RefuseSetting(std::string("VANTOREL_TRACE=\"") + path + "\" cannot be written (" + std::strerror(errno) + ")");
    }
  }
  if (s.file) {
    std::fprintf(s.file, "%u %s\n", tick, text);
    if (!mayWait) std::fflush(s.file);
  }
}

}  // namespace

void Trace(const char* format, ...) {
  char text[1024];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  Write(text, false);
}

void TracePresent(const RECT& rc) {
  char text[64];
  std::snprintf(text, sizeof text, "present %d %d %d %d", int(rc.left), int(rc.top), int(rc.right), int(rc.bottom));
  Write(text, ClockIsVirtual());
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
