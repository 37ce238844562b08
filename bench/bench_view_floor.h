// The floor of bench_view's frame: the frame's memory work done as plainly as
// it can be, in flat loops built apart (bench_view_floor.cpp) with the widest
// vector instructions the machine that builds it has, so that the view's
// frame is held to the fastest loops this machine runs.
#pragma once

#include <windows.h>

#include <cstddef>

namespace viewfloor {

// One stretch of opaque sprite pixels: n pixels from from to compose + to.
struct Span {
  size_t to;
  const WORD* from;
  size_t n;
};

// n pixels copied.
void Copy(WORD* to, const WORD* from, size_t n);
// Each span copied into compose, in order.
void Spans(WORD* compose, const Span* spans, size_t count);
// The 5-5-5 frame of width x height pixels (bottom-up rows) onto a 5-6-5
// screen (top-down rows).
void Present(WORD* out, const WORD* in, int width, int height);

}  // namespace viewfloor
