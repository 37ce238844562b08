// The stand-in game's content generator: game_pattern_content <out> <in>
// turns <in>/level.txt (rows of 'X' for a wall, '.' for floor) into
// <out>/GamePattern.LVL (width, height, then one byte a cell, 1 for a wall)
// and writes <out>/GamePattern.kvd with the game's name as its one record.
#include <kvd_writer.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s <output folder> <content folder>\n", argv[0]);
    return 2;
  }
  const std::string out = argv[1], in = argv[2];
  std::ifstream map(in + "/level.txt");
  std::vector<std::string> rows;
  for (std::string row; std::getline(map, row);)
    if (!row.empty()) rows.push_back(row);
  if (rows.empty() || rows.size() > 255 || rows[0].size() > 255) {
    std::fprintf(stderr, "%s/level.txt: no map, or one larger than 255 x 255\n", in.c_str());
    return 1;
  }
  std::vector<char> level = {char(rows[0].size()), char(rows.size())};
  for (const std::string& row : rows) {
    if (row.size() != rows[0].size()) {
      std::fprintf(stderr, "%s/level.txt: rows of different lengths\n", in.c_str());
      return 1;
    }
    for (char c : row) level.push_back(c == 'X' ? 1 : 0);
  }
  std::ofstream lvl(out + "/GamePattern.LVL", std::ios::binary);
  lvl.write(level.data(), std::streamsize(level.size()));
  if (!lvl.flush()) {
    std::fprintf(stderr, "cannot write %s/GamePattern.LVL\n", out.c_str());
    return 1;
  }

  kvd::Writer kvd(16);
  kvd.AddString(u"GamePattern");
  std::string error;
  if (!kvd.WriteFile(out + "/GamePattern.kvd", &error)) {
    std::fprintf(stderr, "GamePattern.kvd: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
