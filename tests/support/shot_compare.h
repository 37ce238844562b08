// Two runs of one script compared: their shots byte for byte, where two shots
// differ (for the report), and the first line where two traces part. Test
// programs that use it link libpng.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "png_file.h"
#include "program_run.h"

namespace vttest {

// "" when the two shot files hold the same bytes; otherwise what differs: a
// missing file, the sizes, or how many pixels differ and within which box.
inline std::string ShotDifference(const std::string& want, const std::string& got) {
  const std::string a = ReadFile(want), b = ReadFile(got);
  if (a.empty()) return want + " was not taken";
  if (b.empty()) return got + " was not taken";
  if (a == b) return "";
  int ww = 0, wh = 0, gw = 0, gh = 0;
  std::vector<unsigned> pa, pb;
  if (!ReadPng(want, &ww, &wh, &pa) || !ReadPng(got, &gw, &gh, &pb)) return "a shot does not read as a PNG file";
  if (ww != gw || wh != gh)
    return "sizes " + std::to_string(ww) + "x" + std::to_string(wh) + " and " + std::to_string(gw) + "x" +
           std::to_string(gh);
  size_t differ = 0;
  int left = ww, top = wh, right = -1, bottom = -1;
  for (size_t i = 0; i < pa.size() && i < pb.size(); ++i) {
    if (pa[i] == pb[i]) continue;
    ++differ;
    const int x = int(i % size_t(ww)), y = int(i / size_t(ww));
    left = std::min(left, x), right = std::max(right, x), top = std::min(top, y), bottom = std::max(bottom, y);
  }
  if (differ == 0) return "the same pixels in other bytes";
  return std::to_string(differ) + " pixels differ, within (" + std::to_string(left) + ", " + std::to_string(top) +
         ") - (" + std::to_string(right) + ", " + std::to_string(bottom) + ")";
}

// "" when the two traces are the same; otherwise the first line where they
// part.
inline std::string TraceParting(const std::vector<std::string>& want, const std::vector<std::string>& got) {
  size_t same = 0;
  while (same < got.size() && same < want.size() && got[same] == want[same]) ++same;
  if (same == got.size() && same == want.size()) return "";
  return "the traces part at line " + std::to_string(same + 1) + ": \"" + (same < want.size() ? want[same] : "(end)") +
         "\" against \"" + (same < got.size() ? got[same] : "(end)") + "\"";
}

}  // namespace vttest
