// The level grids: ASCII maps (levels/*.txt, legend in levels/README.md) read
// into level records, with the checks that keep a level playable.
#pragma once

#include "../scenes/level_format.h"

#include <cstdint>
#include <string>
#include <vector>

namespace dravolet_content {

struct Level {
  std::string name;        // the file it came from
  std::vector<int> lines;  // the file's line of each row
  int cols = 0;
  int rows = 0;
  std::vector<uint8_t> tiles;                     // cols x rows tile codes
  std::vector<dravolet_level::DRAVOLETROW> rowInfo;  // one per row
};

// Reads a grid (the text of a level file); FALSE with the reason in error.
bool ParseLevel(const std::string& name, const std::string& text, Level* out, std::string* error);
// The checks: the reader takes the record, every house has its door, and a
// route over the cells the traveller may walk joins each door to the start
// cell. FALSE with the reason.
bool CheckLevel(const Level& level, std::string* error);
// The record as the level map reads it.
std::vector<uint8_t> LevelRecord(const Level& level);

// Every levels/*.txt of the content folder in name order, read and checked;
// FALSE with the first fault (file and reason) in error.
bool LoadLevels(const std::string& contentFolder, std::vector<Level>* out, std::string* error);

}  // namespace dravolet_content
