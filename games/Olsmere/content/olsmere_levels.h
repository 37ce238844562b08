// The levels: text maps (levels/*.txt, legend and checks in levels/README.md)
// read into the two level records, the tile map with its rules and plan,
// and the collision mask drawn from the tiles' patterns, with the checks
// that keep a level to what the game places.
#pragma once

#include "../scenes/level_format.h"

#include <cstdint>
#include <string>
#include <vector>

namespace olsmere_content {

struct Level {
  std::string name;              // the file it came from
  std::vector<int> lines;        // the file's line of each row
  int time = 0;                  // seconds
  int interval = 0;              // ticks between releases
  int workers = 0;
  int skills[olsmere_level::kSkills] = {};
  std::vector<uint8_t> codes;    // 300 tile codes
  std::vector<olsmere_level::PLANSTEP> plan;
};

// The skill a plan line names ("build", "dig-down", "dig-across",
// "dismiss", "block", "float"); -1 for none.
int SkillOfName(const std::string& name);
const char* SkillName(int skill);

// Reads a level file; FALSE with the reason (file:line) in error.
bool ParseLevel(const std::string& name, const std::string& text, Level* out, std::string* error);
// The checks: what the reader refuses, a fifth object of a kind, an
// elevator without a stop, a plan that uses more of a skill than the level
// gives or names a point outside the mask. FALSE with the reason.
bool CheckLevel(const Level& level, std::string* error);
// The records as the level reads them.
std::vector<uint8_t> MapRecord(const Level& level);
std::vector<uint8_t> MaskRecord(const Level& level);

// Every levels/*.txt of the content folder in name order, read and checked;
// FALSE with the first fault (file and reason) in error.
bool LoadLevels(const std::string& contentFolder, std::vector<Level>* out, std::string* error);

}  // namespace olsmere_content
