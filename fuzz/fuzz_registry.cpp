// The registry file's text: whatever parses is written again, and the text
// written parses to the same keys and values and writes to the same text.
// Nothing may crash or read out of bounds, however deep or long the input.
#include "kernel/registry_format.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

bool Same(const std::vector<vt::reg::Section>& a, const std::vector<vt::reg::Section>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (a[i].root != b[i].root || a[i].path != b[i].path || a[i].values.size() != b[i].values.size()) return false;
    for (size_t k = 0; k < a[i].values.size(); ++k) {
      const vt::reg::Value &x = a[i].values[k], &y = b[i].values[k];
      if (x.name != y.name || x.type != y.type || x.data != y.data) return false;
    }
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::vector<vt::reg::Section> first;
  std::string error;
  if (!vt::reg::ParseRegistry(text, &first, &error)) {
    if (error.empty()) std::abort();  // a refusal always says why
    return 0;
  }
  for (const vt::reg::Section& s : first)
    if (s.path.size() > vt::reg::kMaxKeyDepth) std::abort();
  const std::string written = vt::reg::FormatRegistry(first);
  std::vector<vt::reg::Section> second;
  if (!vt::reg::ParseRegistry(written, &second, &error)) std::abort();
  if (!Same(first, second)) std::abort();
  if (vt::reg::FormatRegistry(second) != written) std::abort();
  return 0;
}
