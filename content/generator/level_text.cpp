/*
 * Splits a text into lines numbered from 1, each without its final carriage return; empty lines
 * still count.
 */
#include <vtcontent/level_text.h>

#include <sstream>

namespace vtcontent {

std::vector<LevelTextLine> LevelTextLines(const std::string& text) {
  std::vector<LevelTextLine> lines;
  std::istringstream in(text);
  int number = 0;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back({++number, std::move(line)});
  }
  return lines;
}

}  // namespace vtcontent
