// The cases of a game's bot test: every shipped level from each of ten start
// times of the virtual clock (0 to 9 ms), a bot's game being only as good as
// the one start it was seen to win from.
#pragma once

#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

namespace vttest {

constexpr int kBotStartOffsets = 10;

struct BotCase {
  int level;     // from 1
  DWORD offset;  // ms of the virtual clock before the title opens
};

// Levels 1 to levels, each from every start offset.
inline std::vector<BotCase> BotCases(int levels) {
  std::vector<BotCase> out;
  for (int level = 1; level <= levels; level++)
    for (int offset = 0; offset < kBotStartOffsets; offset++) out.push_back({level, DWORD(offset)});
  return out;
}

// "Level<n>From<offset>ms".
inline std::string BotCaseName(const ::testing::TestParamInfo<BotCase>& i) {
  return "Level" + std::to_string(i.param.level) + "From" + std::to_string(i.param.offset) + "ms";
}

}  // namespace vttest
