// The floor's loops (bench_view_floor.h), compiled with this machine's own
// instruction set (see bench/CMakeLists.txt): plain loops the compiler
// vectorises with the widest steps it may use here.
#include "bench_view_floor.h"

#include <quarrin/gx_output.h>

namespace viewfloor {

void Copy(WORD* __restrict to, const WORD* __restrict from, size_t n) {
  for (size_t i = 0; i < n; ++i) to[i] = from[i];
}

void Spans(WORD* __restrict compose, const Span* spans, size_t count) {
  for (size_t k = 0; k < count; ++k) {
    WORD* __restrict to = compose + spans[k].to;
    const WORD* __restrict from = spans[k].from;
    for (size_t i = 0, n = spans[k].n; i < n; ++i) to[i] = from[i];
  }
}

void Present(WORD* __restrict out, const WORD* __restrict in, int width, int height) {
  for (int i = 0; i < height; ++i) {
    const WORD* row = in + (size_t)(height - 1 - i) * width;
    WORD* o = out + (size_t)i * width;
    for (int j = 0; j < width; ++j) o[j] = GxPixel555To565(row[j]);
  }
}

}  // namespace viewfloor
