// The level grids: ASCII maps (levels/*.txt, legend in levels/README.md)
// read into level records, with the checks that keep a level playable.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace nubrane_content {

// What a level holds, counted while it is read.
struct LevelCounts {
  int desks = 0;
  int cabinets = 0;
  int baskets = 0;
  int decorations = 0;
  int extinguishers = 0;
  int medikits = 0;
  int coolers = 0;
  int autoShoots = 0;
  int heroes = 0;
  int Pieces() const { return desks + cabinets + baskets; }
};

struct Level {
  std::string name;        // the file it came from
  std::vector<int> lines;  // the file's line of each row
  int width = 0;
  int height = 0;
  std::vector<uint16_t> codes;  // width x height tile codes
  std::vector<uint8_t> floor;   // (2 x width) x (2 x height) floor image indices
  LevelCounts counts;
};

// Water the hero has for a level: a full spray and a refill per reachable
// extinguisher, 30 units each.
constexpr int kWaterPerFill = 30;
// The rule a level's water must meet: this many units for each piece of
// furniture (a spray for the piece and one for a flame it may release).
constexpr int kWaterPerPiece = 2;

// Reads a grid (the text of a level file); FALSE with the reason in error.
bool ParseLevel(const std::string& name, const std::string& text, Level* out, std::string* error);
// The checks: furniture present, every pool large enough, every piece
// sprayable from a cell the hero reaches, enough water. FALSE with the reason.
bool CheckLevel(const Level& level, std::string* error);
// The record as the level map reads it.
std::vector<uint8_t> LevelRecord(const Level& level);

// Every levels/*.txt of the content folder in name order, read and checked;
// FALSE with the first fault (file and reason) in error.
bool LoadLevels(const std::string& contentFolder, std::vector<Level>* out, std::string* error);

// The image numbers the level records name, for the tests and the pictures.
constexpr int kWallStyles = 5;
constexpr int kWallImages = 90;   // members of the wall group
constexpr int kFloorImages = 8;   // members of the floor group

}  // namespace nubrane_content
