// What the trace offers the rest of the layer besides <vt/testing.h>.
#pragma once

#include <windows.h>

namespace vt {

// Traces "present L T R B", a rectangle of the screen shown. On a virtual
// clock, where no time passes between lines, these lines (they come by the
// thousand) wait in the trace file's buffer for the next other line or for the
// program's end, which flushes every open file; every other line reaches the
// file at once.
void TracePresent(const RECT& rc);

}  // namespace vt
