// The registry file's text, damaged or not: what reads of it is kept and the
// lines that do not are listed, in order and within the text; what was kept
// is written again, and the text written parses whole to the same keys and
// values and writes to the same text. Nothing may crash or read out of
// bounds, however deep or long the input.
#include "kernel/registry_format.h"

#include <algorithm>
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
  std::vector<vt::reg::BadLines> bad;
  const bool whole = vt::reg::ParseRegistry(text, &first, &bad);
  if (whole != bad.empty()) std::abort();
  const size_t lines = size_t(std::count(text.begin(), text.end(), '\n')) + 1;
  size_t after = 0;
  for (const vt::reg::BadLines& b : bad) {
    // In file order, within the text, each with its reason.
    if (b.first == 0 || b.first > b.last || b.last > lines || b.first <= after || b.why.empty()) std::abort();
    after = b.last;
  }
  if (!vt::reg::DescribeBadLines(bad).empty() != !bad.empty()) std::abort();
  for (const vt::reg::Section& s : first) {
    if (s.path.size() > vt::reg::kMaxKeyDepth) std::abort();
    for (const std::u16string& name : s.path)
      if (!vt::reg::ValidName(name, vt::reg::kMaxKeyName)) std::abort();
    for (const vt::reg::Value& v : s.values)
      if (!vt::reg::ValidName(v.name, vt::reg::kMaxValueName)) std::abort();
  }
  const std::string written = vt::reg::FormatRegistry(first);
  std::vector<vt::reg::Section> second;
  if (!vt::reg::ParseRegistry(written, &second, &bad)) std::abort();  // everything that read is kept
  if (!Same(first, second)) std::abort();
  if (vt::reg::FormatRegistry(second) != written) std::abort();
  return 0;
}
