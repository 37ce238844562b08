// The headless script: every line parses or is reported with its number, and
// no number is cut to fit.
#include "script.h"

#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::vector<vt::ScriptEvent> events;
  std::string error;
  const bool ok = vt::ParseScript(text, &events, &error);
  if (ok != error.empty()) std::abort();
  // Each wrong line is reported once, as "line N: ...", in order.
  std::istringstream lines(error);
  long last = 0;
  for (std::string line; std::getline(lines, line);) {
    if (line.compare(0, 5, "line ") != 0) std::abort();
    long n = std::strtol(line.c_str() + 5, nullptr, 10);
    if (n <= last) std::abort();
    last = n;
  }
  for (const vt::ScriptEvent& e : events)
    if (e.verb == vt::Verb::Shot && e.file.empty()) std::abort();
  return 0;
}
