// The level grids: ASCII maps (levels/*.txt, legend and checks in README.md)
// read into the two level records, the map and its spot list, with the spots
// derived from the grid and the checks that keep a level playable.
#pragma once

#include "../scenes/level_format.h"

#include <cstdint>
#include <string>
#include <vector>

namespace merrivane_content {

struct Level {
  std::string name;                     // the file it came from
  std::vector<int> lines;               // the file's line of each row
  uint32_t timeLimit = 0;               // seconds
  std::vector<uint8_t> cells;           // 300 tile types
  std::vector<merrivane_level::MERRIVANESPOT> spots;  // derived from the cells
};

// Reads a grid (the text of a level file) and derives its spots; FALSE with
// the reason in error.
bool ParseLevel(const std::string& name, const std::string& text, Level* out, std::string* error);
// The spots of a grid: the two ends of every walkway, rope and ladder run,
// each with the far end of its run (one spot a cell, both runs on it).
std::vector<merrivane_level::MERRIVANESPOT> DeriveSpots(const std::vector<uint8_t>& cells);
// The checks (README.md): the reader takes both records, the counts keep to
// what the board places, every item and the exit are within the runner's
// reach. FALSE with the reason.
bool CheckLevel(const Level& level, std::string* error);
// The records as the board reads them.
std::vector<uint8_t> MapRecord(const Level& level);
std::vector<uint8_t> SpotRecord(const Level& level);

// Every levels/*.txt of the content folder in name order, read and checked;
// FALSE with the first fault (file and reason) in error.
bool LoadLevels(const std::string& contentFolder, std::vector<Level>* out, std::string* error);

}  // namespace merrivane_content
