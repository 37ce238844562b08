// The level records' one reader and their writer, without a scene: every
// refusal with its field and value, what a taken level gives, the plan, the
// mask drawn from the tiles, and the text maps' legend.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "level_format.h"

namespace {

namespace ol = olsmere_level;
using Bytes = std::vector<uint8_t>;

// A level the reader takes: a floor, the door and the exit above it.
Bytes GoodCodes() {
  // Every cell starts empty, so the rows above the floor hold nothing but the door and the exit.
  // The refusal cases rely on this: writing one more door or exit at cell 3 makes exactly two.
  Bytes codes(ol::kCells, ol::CODE_EMPTY);
  // Row 14 is the last of the grid, cells 280 to 299. The door then falls on cell 262 and the exit
  // on cell 277, so a record cut to 200 codes loses both, and the reader names the doors first.
  for (int c = 0; c < ol::kCols; c++) codes[size_t(14 * ol::kCols + c)] = ol::CODE_STONE;
  codes[13 * ol::kCols + 2] = ol::CODE_DOOR;
  codes[13 * ol::kCols + 17] = ol::CODE_EXIT;
  return codes;
}

// Time 120, release interval 80 and 8 workers all lie within the reader's ranges, so a case that
// damages one field breaks no other rule.
ol::OLSMERELEVEL GoodHeader() { return ol::MakeHeader(120, 80, 8, {1, 2, 3, 4, 5, 6}); }

// Overwrites four bytes in place and never grows the record, so the offset plus four must lie
// within it.
void Put32(Bytes& b, size_t at, uint32_t v) { kvd::Wr32(b.data() + at, v); }

TEST(OlsmereLevelFormat, EachRuleRefusesWithItsFieldAndValue) {
  struct Case {
    const char* what;
    // Gets fresh copies of both records. Only the last case touches the mask, making it one byte
    // longer than 25 bytes by 150 rows.
    std::function<void(Bytes& map, Bytes& mask)> damage;
    ol::Refusal why;
    const char* field;
    // The cell index when a single tile code is at fault, or -1 when the refusal concerns the
    // record as a whole.
    int at;
    // Wide enough for an offset and a count added without wrapping: 0xFFFFFFF0 + 300 is
    // 4294967580, where 32 bits would give 284 and seem to fit the 380-byte record.
    int64_t value;
  } cases[] = {
      {"79 bytes", [](Bytes& m, Bytes&) { m.resize(79); }, ol::Refusal::kMapShort, "record size", -1, 79},
      {"301 codes", [](Bytes& m, Bytes&) { Put32(m, ol::kCodeCountOffset, 301); }, ol::Refusal::kTooManyCodes,
       "tile-code count", -1, 301},
      {"codes past the end", [](Bytes& m, Bytes&) { Put32(m, ol::kCodesOffsetOffset, 81); },
       ol::Refusal::kCodesPastEnd, "tile-code end", -1, 381},
      {"an offset far past", [](Bytes& m, Bytes&) { Put32(m, ol::kCodesOffsetOffset, 0xFFFFFFF0u); },
       ol::Refusal::kCodesPastEnd, "tile-code end", -1, int64_t(0xFFFFFFF0u) + 300},
      {"code 28", [](Bytes& m, Bytes&) { m[80 + 45] = 28; }, ol::Refusal::kBadCode, "tile code", 45, 28},
      {"code 255", [](Bytes& m, Bytes&) { m[80 + 299] = 255; }, ol::Refusal::kBadCode, "tile code", 299, 255},
      {"time 0", [](Bytes& m, Bytes&) { Put32(m, ol::kTimeOffset, 0); }, ol::Refusal::kBadTime, "level time", -1, 0},
      {"time 801", [](Bytes& m, Bytes&) { Put32(m, ol::kTimeOffset, 801); }, ol::Refusal::kBadTime, "level time",
       -1, 801},
      {"time -5", [](Bytes& m, Bytes&) { Put32(m, ol::kTimeOffset, uint32_t(-5)); }, ol::Refusal::kBadTime,
       "level time", -1, -5},
      {"interval 1", [](Bytes& m, Bytes&) { Put32(m, ol::kIntervalOffset, 1); }, ol::Refusal::kBadInterval,
       "release interval", -1, 1},
      {"no workers", [](Bytes& m, Bytes&) { Put32(m, ol::kWorkersOffset, 0); }, ol::Refusal::kBadWorkers, "workers",
       -1, 0},
      {"41 workers", [](Bytes& m, Bytes&) { Put32(m, ol::kWorkersOffset, 41); }, ol::Refusal::kBadWorkers, "workers",
       -1, 41},
      {"no door", [](Bytes& m, Bytes&) { m[80 + 13 * 20 + 2] = 0; }, ol::Refusal::kDoorCount, "doors", -1, 0},
      {"two doors", [](Bytes& m, Bytes&) { m[80 + 3] = ol::CODE_DOOR; }, ol::Refusal::kDoorCount, "doors", -1, 2},
      {"two exits", [](Bytes& m, Bytes&) { m[80 + 3] = ol::CODE_EXIT; }, ol::Refusal::kExitCount, "exits", -1, 2},
      {"a door past the count", [](Bytes& m, Bytes&) { Put32(m, ol::kCodeCountOffset, 200); },
       ol::Refusal::kDoorCount, "doors", -1, 0},
      {"3751 mask bytes", [](Bytes&, Bytes& k) { k.resize(3751); }, ol::Refusal::kMaskLong, "mask size", -1, 3751},
  };
  for (const Case& c : cases) {
    Bytes map = ol::WriteMap(GoodHeader(), GoodCodes()), mask = ol::MaskFromCodes(GoodCodes());
    c.damage(map, mask);
    ol::OLSMERELEVELDATA level;
    // A filler pattern makes any write by a refusing reader show in the comparison below, even a
    // write of zeros.
    std::memset(&level, 0xA5, sizeof level);
    const ol::OLSMERELEVELDATA before = level;
    ol::REFUSAL why{};
    EXPECT_FALSE(ol::ReadLevel(3, map.data(), map.size(), mask.data(), mask.size(), &level, &why)) << c.what;
    EXPECT_EQ(why.why, c.why) << c.what;
    EXPECT_EQ(why.member, 3) << c.what;
    EXPECT_STREQ(why.field, c.field) << c.what;
    EXPECT_EQ(why.at, c.at) << c.what;
    EXPECT_EQ(why.value, c.value) << c.what;
    EXPECT_EQ(std::memcmp(&level, &before, sizeof level), 0) << c.what << ": nothing filled";
    const std::string text = ol::DescribeRefusal(why);
    EXPECT_NE(text.find("level 3, "), std::string::npos) << text;
    EXPECT_NE(text.find(c.field), std::string::npos) << text;
    EXPECT_NE(text.find(std::to_string(c.value)), std::string::npos) << text;
  }
  // No map, no mask.
  const Bytes map = ol::WriteMap(GoodHeader(), GoodCodes());
  ol::REFUSAL why{};
  // The mask argument is only some non-null bytes, so the absent map is what gets refused. The
  // output level may be null here too.
  EXPECT_FALSE(ol::ReadLevel(0, nullptr, 0, map.data(), 10, nullptr, &why));
  EXPECT_EQ(why.why, ol::Refusal::kMapShort);
  // A null mask pointer is refused, whereas a non-null one with size 0 is taken, as the next test
  // shows.
  EXPECT_FALSE(ol::ReadLevel(0, map.data(), map.size(), nullptr, 0, nullptr, &why));
  EXPECT_EQ(why.why, ol::Refusal::kNoMask);
  EXPECT_EQ(ol::DescribeRefusal(why), "level 0, mask record = 0: no mask record");
}

TEST(OlsmereLevelFormat, ATakenLevelGivesItsHeaderAndEveryCell) {
  Bytes codes = GoodCodes();
  // The ten cells dropped were stone in GoodCodes, so reading them as empty proves the reader
  // fills them itself. The door at 262 and the exit at 277 stay inside the 290 codes, so the level
  // is still valid.
  codes.resize(290);  // the last ten cells left to the reader: empty
  codes[5] = ol::CODE_OBJECT_C;
  // Negative and very large counts are here because the reader neither refuses nor clamps skills.
  const int skills[6] = {0, 99, 100, -1, 7, 12345};
  // 800, 2 and 40 are the outermost values taken; 801, 1 and 41 are refused in the test above.
  const Bytes map = ol::WriteMap(ol::MakeHeader(800, 2, 40, skills), codes);
  // An all-solid mask contradicts these mostly empty codes and is still taken: the reader does not
  // check one against the other.
  const Bytes mask(ol::kMaskBytes, 0xFF);
  ol::OLSMERELEVELDATA level;
  std::memset(&level, 0xA5, sizeof level);
  ol::REFUSAL why{};
  ASSERT_TRUE(ol::ReadLevel(1, map.data(), map.size(), mask.data(), mask.size(), &level, &why));
  EXPECT_EQ(why.why, ol::Refusal::kNone);
  EXPECT_EQ(ol::DescribeRefusal(why), "taken");
  EXPECT_EQ(level.header.time, 800);
  EXPECT_EQ(level.header.releaseInterval, 2);
  EXPECT_EQ(level.header.workers, 40);
  for (int i = 0; i < 6; i++) EXPECT_EQ(level.header.skills[i], skills[i]) << "as written";
  EXPECT_EQ(level.header.codesOffset, 80);
  EXPECT_EQ(level.header.codeCount, 290);
  EXPECT_EQ(level.header.unused0[0], 0);
  EXPECT_EQ(level.codes[5], ol::CODE_OBJECT_C);
  for (int i = 290; i < ol::kCells; i++) EXPECT_EQ(level.codes[i], ol::CODE_EMPTY) << i;
  EXPECT_TRUE(ol::ReadLevel(1, map.data(), map.size(), mask.data(), 0, nullptr, nullptr)) << "an empty mask";
  // The codes anywhere inside the record.
  Bytes moved(map.begin(), map.begin() + 80);
  // Leaves a gap of 17 zero bytes after the header. The codes then run from 97 to 387, exactly the
  // record's end, which still counts as inside.
  moved.resize(80 + 17 + codes.size(), 0);
  std::copy(codes.begin(), codes.end(), moved.begin() + 97);
  // The copied header still says 80, so without this the reader would start in the gap.
  Put32(moved, ol::kCodesOffsetOffset, 97);
  ol::OLSMERELEVELDATA again;
  ASSERT_TRUE(ol::ReadLevel(1, moved.data(), moved.size(), mask.data(), mask.size(), &again, nullptr));
  EXPECT_EQ(std::memcmp(again.codes, level.codes, sizeof level.codes), 0);
}

TEST(OlsmereLevelFormat, APlanIsWrittenAfterTheCodesAndReadBack) {
  const std::vector<ol::PLANSTEP> plan = {{4, 145, 39, 0}, {1, 85, 39, 0}, {4, 145, 39, 4}};
  const Bytes map = ol::WriteMap(GoodHeader(), GoodCodes(), plan);
  // Each step takes 16 bytes, so three steps bring the record to 428.
  EXPECT_EQ(map.size(), 80u + 300u + 3u * 16u);
  const std::vector<ol::PLANSTEP> read = ol::ReadPlan(map.data(), map.size());
  ASSERT_EQ(read.size(), plan.size());
  for (size_t i = 0; i < plan.size(); i++) {
    EXPECT_EQ(read[i].skill, plan[i].skill);
    EXPECT_EQ(read[i].mx, plan[i].mx);
    EXPECT_EQ(read[i].my, plan[i].my);
    EXPECT_EQ(read[i].saved, plan[i].saved);
  }
  // The map's own bytes stand in as a non-null mask pointer; with size 0 none of them count as
  // mask.
  EXPECT_TRUE(ol::ReadLevel(0, map.data(), map.size(), map.data(), 0, nullptr, nullptr)) << "the game reads past it";
  // Without one, or with one that does not fit the record: none.
  EXPECT_TRUE(ol::ReadPlan(ol::WriteMap(GoodHeader(), GoodCodes()).data(), 380).empty());
  Bytes cut = map;
  // One byte short spoils only the third step, yet the whole plan is dropped rather than the first
  // two steps returned.
  cut.resize(map.size() - 1);
  EXPECT_TRUE(ol::ReadPlan(cut.data(), cut.size()).empty());
  Bytes many = map;
  // 65 steps would need 1040 bytes after the codes, where only 48 are present.
  Put32(many, ol::kPlanCountOffset, 65);
  EXPECT_TRUE(ol::ReadPlan(many.data(), many.size()).empty());
  EXPECT_TRUE(ol::ReadPlan(map.data(), 79).empty());
}

TEST(OlsmereLevelFormat, TheMaskIsEachTilesPatternAtItsPlace) {
  struct Case {
    int code;
    // Pairs are x, y from the tile's top left, 0 to 9, picked on both sides of each pattern's
    // edge. For the stairs to the right, (5, 4) adds up to 9 and is solid while (4, 4) adds up to
    // 8 and is clear; for those to the left, a cell is solid where y is at least x.
    std::vector<std::pair<int, int>> solid, clear;  // cells of the tile
  } cases[] = {
      {ol::CODE_EMPTY, {}, {{0, 0}, {9, 9}}},
      {ol::CODE_STONE, {{0, 0}, {9, 9}, {5, 5}}, {}},
      {ol::CODE_THEME, {{0, 0}, {9, 9}}, {}},
      {ol::CODE_SLAB_TOP, {{0, 0}, {9, 4}}, {{0, 5}, {9, 9}}},
      {ol::CODE_SLAB_BOTTOM, {{0, 5}, {9, 9}}, {{0, 0}, {9, 4}}},
      {ol::CODE_STAIRS_RIGHT, {{9, 0}, {0, 9}, {5, 4}}, {{0, 8}, {8, 0}, {4, 4}}},
      {ol::CODE_STAIRS_LEFT, {{0, 0}, {9, 9}, {4, 5}}, {{1, 0}, {9, 8}, {5, 4}}},
      {ol::CODE_PLANK, {{0, 0}, {9, 1}}, {{0, 2}, {9, 9}}},
      {ol::CODE_DOOR, {}, {{0, 0}, {9, 9}}},
      {ol::CODE_LIFT_UP, {}, {{0, 9}}},
      {ol::CODE_SHAFT, {}, {{5, 5}}},
      {ol::CODE_STEEL, {{0, 0}, {9, 9}}, {}},
      {ol::CODE_OBJECT_G, {{0, 0}, {9, 9}}, {}},
      {ol::CODE_OBJECT_A, {}, {{0, 9}}},
      {ol::CODE_GIRDER, {{3, 3}}, {}},
  };
  for (const Case& c : cases) {
    Bytes codes(ol::kCells, 0);
    // A tile away from the grid's edges, so it has neighbours on both sides. It covers mask cells
    // 70 to 79 across and 40 to 49 down, and since 70 is not a multiple of 8 it starts in the
    // middle of a byte.
    const int col = 7, row = 4;
    codes[size_t(row * ol::kCols + col)] = uint8_t(c.code);
    const Bytes mask = ol::MaskFromCodes(codes);
    ASSERT_EQ(mask.size(), ol::kMaskBytes);
    for (auto [x, y] : c.solid) EXPECT_TRUE(ol::MaskBit(mask, col * 10 + x, row * 10 + y)) << c.code << ": " << x << "," << y;
    for (auto [x, y] : c.clear) EXPECT_FALSE(ol::MaskBit(mask, col * 10 + x, row * 10 + y)) << c.code << ": " << x << "," << y;
    // Nothing beside the tile.
    EXPECT_FALSE(ol::MaskBit(mask, col * 10 - 1, row * 10)) << c.code;
    // The first cell right of the tile, on its bottom row.
    EXPECT_FALSE(ol::MaskBit(mask, col * 10 + 10, row * 10 + 9)) << c.code;
  }
  // The bit order: the leftmost cell of eight is the byte's top bit.
  Bytes codes(ol::kCells, 0);
  codes[0] = ol::CODE_STONE;
  const Bytes mask = ol::MaskFromCodes(codes);
  EXPECT_EQ(mask[0], 0xFF);
  // The tile is ten cells wide: eight fill byte 0, and the other two are the top bits of byte 1.
  EXPECT_EQ(mask[1], 0xC0);
  EXPECT_EQ(mask[25], 0xFF) << "25 bytes a row";
  EXPECT_FALSE(ol::MaskBit(mask, -1, 0));
  // Row 1 starts at byte 25, beyond these three bytes, and reads as clear instead of overrunning
  // the buffer.
  EXPECT_FALSE(ol::MaskBit(Bytes(3), 0, 1)) << "past a short record";
}

TEST(OlsmereLevelFormat, EveryCodeHasOneCharacter) {
  for (int code = 0; code < ol::kCodeCount; code++) {
    // The round trip also proves the characters distinct: if two codes shared one, CodeOfChar
    // could give back only one of them.
    EXPECT_EQ(ol::CodeOfChar(ol::CharOfCode(code)), code) << code;
    EXPECT_NE(ol::CharOfCode(code), ' ');
  }
  for (char c : {' ', '?', 'Z', '\0', '\n'}) EXPECT_EQ(ol::CodeOfChar(c), -1) << int(c);
  // Codes out of range give '?', which CodeOfChar answers with -1, so a bad code cannot come back
  // as a real one.
  EXPECT_EQ(ol::CharOfCode(-1), '?');
  EXPECT_EQ(ol::CharOfCode(28), '?');
}

}  // namespace
