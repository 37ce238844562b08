// Level codes: the five tables, the level count and the code check.
#include <gamekit/level_code.h>

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

// Pairs a code table with a label, so that a failed check in the loop over all tables says which
// one it was.
struct NamedTable {
  const char* game;
  const UINT* table;
};

const NamedTable kTables[] = {
    {"Nubrane", gNubraneLevelCodes},   {"Dravolet", gDravoletLevelCodes}, {"Merrivane", gMerrivaneLevelCodes},
    {"Olsmere", gOlsmereLevelCodes},   {"Gantrell", gGantrellLevelCodes},
};

// The code table and the level count are global state. SetUp starts each test with a known table
// and a count of 0, under which no code is accepted, so a test sets the count it needs. TearDown
// removes both again.
class LevelCodes : public ::testing::Test {
 protected:
  void SetUp() override {
    SetLevelCodeTable(gNubraneLevelCodes);
    SetLevelCount(0);
  }
  void TearDown() override {
    SetLevelCodeTable(nullptr);
    SetLevelCount(0);
  }
};

TEST(LevelCodeTables, HundredDistinctThreeDigitCodesWithoutTheBarredOnes) {
  for (const NamedTable& t : kTables) {
    std::set<UINT> seen;
    for (UINT k = 0; k < kLevelCodeCount; ++k) {
      UINT c = t.table[k];
      EXPECT_LE(c, 999u) << t.game << " entry " << k;
      // 0 must stay out because wheels left at 000 have to find no level.
      for (UINT barred : {0u, 47u, 63u, 69u, 86u, 92u}) EXPECT_NE(c, barred) << t.game << " entry " << k;
      // The set's insert reports false for a value already present, which shows up a repeated
      // code.
      EXPECT_TRUE(seen.insert(c).second) << t.game << " repeats " << c;
    }
  }
}

TEST_F(LevelCodes, CountIsCappedAtAHundred) {
  const UINT cases[][2] = {{0, 0}, {1, 1}, {99, 99}, {100, 100}, {150, 100}, {0xFFFFFFFFu, 100}};
  for (const auto& c : cases) {
    SetLevelCount(c[0]);
    EXPECT_EQ(GetLevelCount(), c[1]) << c[0];
  }
}

TEST_F(LevelCodes, ACodeStartsAtItsLevelWithinTheCount) {
  SetLevelCount(10);
  // Entry k starts level k + 2, so entry 0 leads to level 2 and entry 9 to level 11.
  EXPECT_EQ(FindLevelForCode(gNubraneLevelCodes[0]), 2u);   // shown after level 1
  EXPECT_EQ(FindLevelForCode(gNubraneLevelCodes[9]), 11u);  // the last counted entry: one past the banners
  EXPECT_EQ(FindLevelForCode(gNubraneLevelCodes[10]), 0u);  // beyond the count
  EXPECT_EQ(FindLevelForCode(0), 0u);                       // wheels at 000
  // ~0u means that the level has no code to show. Level n shows entry n - 2, so level 1 has none.
  // Level 11 would need entry 9, which FindLevelForCode accepts at this count but GetLevelCode
  // does not show.
  EXPECT_EQ(GetLevelCode(1), ~0u);
  EXPECT_EQ(GetLevelCode(2), gNubraneLevelCodes[0]);
  EXPECT_EQ(GetLevelCode(10), gNubraneLevelCodes[8]);
  EXPECT_EQ(GetLevelCode(11), ~0u);
}

TEST_F(LevelCodes, APackOf150LevelsReachesLevels2To101) {
  // The count is cut to 100, so entry 99 is the last one accepted and leads to level 101.
  SetLevelCount(150);
  EXPECT_EQ(FindLevelForCode(gNubraneLevelCodes[0]), 2u);
  EXPECT_EQ(FindLevelForCode(gNubraneLevelCodes[99]), 101u);
  EXPECT_EQ(GetLevelCode(100), gNubraneLevelCodes[98]);
  EXPECT_EQ(GetLevelCode(101), ~0u);
}

TEST_F(LevelCodes, CountZeroOrNoTableIgnoresEveryCode) {
  // The count is still the 0 from SetUp, so even valid codes find nothing.
  for (UINT k = 0; k < kLevelCodeCount; ++k) EXPECT_EQ(FindLevelForCode(gNubraneLevelCodes[k]), 0u);
  EXPECT_EQ(GetLevelCode(2), ~0u);
  // A count of 50 rules out the count as the reason, leaving only the null table.
  SetLevelCount(50);
  SetLevelCodeTable(nullptr);
  EXPECT_EQ(FindLevelForCode(gNubraneLevelCodes[0]), 0u);
  EXPECT_EQ(GetLevelCode(2), ~0u);
}

TEST_F(LevelCodes, ALaterEqualEntryWins) {
  UINT table[kLevelCodeCount] = {};
  for (UINT k = 0; k < kLevelCodeCount; ++k) table[k] = 100 + k;
  // Entries 2 and 7 now both hold 102.
  table[7] = table[2];
  SetLevelCodeTable(table);
  SetLevelCount(20);
  // With 20 entries counted both match, and the later one, entry 7, gives level 9.
  EXPECT_EQ(FindLevelForCode(table[2]), 9u);
  SetLevelCount(5);
  // With 5 counted only entries 0 to 4 are searched, so entry 2 is the sole match and gives level
  // 4.
  EXPECT_EQ(FindLevelForCode(table[2]), 4u);
}

}  // namespace

// ---- one call for the table and the count; the level after the last ----

TEST_F(LevelCodes, SetLevelCodesSetsTheTableAndTheCountInOneCall) {
  SetLevelCodes(gDravoletLevelCodes, 150);
  EXPECT_EQ(GetLevelCodeTable(), gDravoletLevelCodes);
  EXPECT_EQ(GetLevelCount(), 100u);
  SetLevelCodes(nullptr, 0);
  EXPECT_EQ(GetLevelCodeTable(), nullptr);
  EXPECT_EQ(GetLevelCount(), 0u);
}

// Levels count from 1 and map indexes from 0. An index of -1 is the result for a pack without
// levels.
struct PackIndexCase {
  int level;
  UINT count;
  int index;
};

class PackIndex : public ::testing::TestWithParam<PackIndexCase> {};

TEST_P(PackIndex, LevelsPastTheLastStartAgainFromTheFirst) {
  EXPECT_EQ(LevelPackIndex(GetParam().level, GetParam().count), GetParam().index);
}

// The index is the level less one, wrapped at the count: level 14 of 12 gives 13 modulo 12, or 1.
// The count is not cut to 100 here, so level 101 of 150 gives 100.
INSTANTIATE_TEST_SUITE_P(Levels, PackIndex,
                         ::testing::Values(PackIndexCase{1, 12, 0}, PackIndexCase{12, 12, 11},
                                           PackIndexCase{13, 12, 0}, PackIndexCase{14, 12, 1},
                                           PackIndexCase{24, 12, 11}, PackIndexCase{1, 1, 0},
                                           PackIndexCase{101, 150, 100}, PackIndexCase{5, 0, -1}),
                         [](const ::testing::TestParamInfo<PackIndexCase>& i) {
                           // Test names must be unique within the suite, so no two cases may share
                           // both level and count.
                           return "Level" + std::to_string(i.param.level) + "Of" + std::to_string(i.param.count);
                         });

TEST_F(LevelCodes, TheLastCountedCodeStartsTheLevelAfterTheLastAndPlaysTheFirstMap) {
  SetLevelCodes(gNubraneLevelCodes, 12);
  const UINT level = FindLevelForCode(gNubraneLevelCodes[11]);
  EXPECT_EQ(level, 13u);
  EXPECT_EQ(GetLevelCode(13), ~0u);  // no banner shows it
  // 13 less one is 12, which wraps to 0 in a pack of 12.
  EXPECT_EQ(LevelPackIndex(int(level), 12), 0);
}
