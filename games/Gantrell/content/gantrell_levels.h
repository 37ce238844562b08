// The levels: ASCII grids (levels/*.txt, legend and checks in
// levels/README.md) read into the game's level record, with the checks that
// keep a level to what the game can play and win on every display.
#pragma once

#include "../scenes/level_format.h"

#include <cstdint>
#include <string>
#include <vector>

namespace gantrell_content {

struct Level {
  std::string name;            // the file it came from
  std::vector<int> lines;      // the file's line of each brick row
  std::vector<uint8_t> record;  // 360 bytes: brick codes, then item codes
};

// The brick code of a grid character, -1 for none.
int BrickCodeOf(char c);
// The item code of a grid character, -1 for none.
int ItemCodeOf(char c);

// Reads a level file; FALSE with the reason (file:line:column) in error.
bool ParseLevel(const std::string& name, const std::string& text, Level* out, std::string* error);
// What the reader refuses, a brick outside level columns 1-15, a brick no
// ball reaches from below past the fixed blocks. FALSE with the reason.
bool CheckLevel(const Level& level, std::string* error);
std::vector<uint8_t> LevelRecord(const Level& level);

// Every levels/*.txt of the content folder in name order, read and checked.
bool LoadLevels(const std::string& contentFolder, std::vector<Level>* out, std::string* error);

}  // namespace gantrell_content
