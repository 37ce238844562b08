// The run's trace, shared by every part of the layer.
#pragma once

#include <string>
#include <vector>

namespace vt {

// One line of the trace ("sound play 1234 bytes loop", "msgbox ..."): written to
// the file VANTOREL_TRACE names (if any) and kept in memory for the test API.
// Each line is prefixed with the tick count at which it happened.
void Trace(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::vector<std::string> TraceLines();  // the lines so far, without tick prefixes
void TraceClear();

}  // namespace vt
