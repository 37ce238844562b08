#include "kernel/settings_internal.h"

#include <cstdio>
#include <cstdlib>

namespace vt {

void RefuseSetting(const std::string& message) {
  std::fprintf(stderr, "vantorel: %s\n", message.c_str());
  std::fflush(nullptr);
  std::_Exit(2);
}

namespace {

// Digits up to the next 'x' (or the end) as a number within [lo, hi]; the
// cursor moves past them.
bool Number(const char*& at, long lo, long hi, long* out) {
  long value = 0;
  const char* start = at;
  while (*at >= '0' && *at <= '9') {
    value = value * 10 + (*at - '0');
    if (value > hi) return false;  // also what keeps a long run of digits from overflowing
    ++at;
  }
  if (at == start || value < lo) return false;
  *out = value;
  return true;
}

}  // namespace

bool ParseDisplaySize(const char* text, int* width, int* height, int* bits) {
  if (!text) return false;
  const char* at = text;
  long w = 0, h = 0, b = 0;
  if (!Number(at, 16, 4096, &w) || *at++ != 'x') return false;
  if (!Number(at, 16, 4096, &h) || *at++ != 'x') return false;
  if (!Number(at, 8, 16, &b) || *at != '\0' || (b != 8 && b != 16)) return false;
  *width = int(w);
  *height = int(h);
  *bits = int(b);
  return true;
}

}  // namespace vt
