// The level records' one reader: every refusal names its record, field and
// value (and the cell or spot at fault); a level taken is read whole, the
// cells past the record's count empty, and the writers' records read back
// the same.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "level_format.h"

namespace merrivane_test {
namespace {

namespace ml = merrivane_level;
using Bytes = std::vector<uint8_t>;

// 300 empty cells with the runner in the bottom corner.
Bytes Cells() {
  // Cell 280 is 14 * 20, column 0 of the last row. A map without a runner is refused, so the cases
  // that test other rules start from these cells.
  Bytes c(ml::kCells, ml::TILE_EMPTY);
  c[280] = ml::TILE_RUNNER;
  return c;
}

// A run end of -1 means none, so by default a spot has only its cell. The two fields set to 0 are
// not compared by any test here.
ml::MERRIVANESPOT Spot(int32_t cell, int32_t h = -1, int32_t v = -1) { return {cell, 0, h, v, 0}; }

// What at means depends on the rule: the cell's index for a bad cell byte, the spot's index in its
// list for a bad spot, and -1 where the fault belongs to the whole record. The value has 64 bits
// so that a sum past the 32-bit range is still told exactly.
struct Case {
  const char* what;
  Bytes map;
  Bytes spots;
  ml::Refusal why;
  std::string field;
  int at;
  int64_t value;
};

// Cell 280 holds the only runner, so putting another type there would also break the runner rule.
Bytes WithCell(int cell, uint8_t type) {
  Bytes c = Cells();
  c[size_t(cell)] = type;
  return ml::WriteMap(60, c);
}

// A map whose head need not agree with its size. The resize comes first and the head is written
// after it, so size must still cover both head fields; bytes added at the end are 0.
Bytes MapWithHead(uint32_t offset, uint32_t count, size_t size) {
  Bytes m = ml::WriteMap(60, Cells());
  m.resize(size, 0);
  kvd::Wr32(m.data() + ml::kCellOffsetOffset, offset);
  kvd::Wr32(m.data() + ml::kCellCountOffset, count);
  return m;
}

std::vector<Case> Refusals() {
  const Bytes map = ml::WriteMap(60, Cells()), none;
  Bytes noRunner = Cells();
  noRunner[280] = ml::TILE_EMPTY;
  // One more than the 64 allowed. The spots themselves are in order, so the count alone is at
  // fault.
  std::vector<ml::MERRIVANESPOT> many(65, Spot(5));
  // Each entry is meant to break one rule. 300 cells from offset 32 end at 332, one byte past a
  // record of 331. Offset 0xFFFFFFF0 plus 20 is 4294967300; added in 32 bits it would wrap to 4
  // and seem to fit. Spot 40 is column 0 of row 2, whose cells are 40 to 59: a horizontal end of
  // 60 is already in row 3, and a vertical end of 81 is in column 1.
  return {
      {"a map under 32 bytes", Bytes(31, 0), none, ml::Refusal::kMapShort, "record size", -1, 31},
      {"no map at all", none, none, ml::Refusal::kMapShort, "record size", -1, 0},
      {"cells past the end", MapWithHead(32, 300, 331), none, ml::Refusal::kCellsPastEnd, "cell bytes end", -1, 332},
      {"an offset past the end", MapWithHead(0xFFFFFFF0u, 20, 332), none, ml::Refusal::kCellsPastEnd,
       "cell bytes end", -1, int64_t(0xFFFFFFF0u) + 20},
      {"301 cells", MapWithHead(32, 301, 333), none, ml::Refusal::kTooManyCells, "cell count", -1, 301},
      {"a byte of 18", WithCell(45, 18), none, ml::Refusal::kBadType, "cell byte", 45, 18},
      {"a byte of 255", WithCell(0, 255), none, ml::Refusal::kBadType, "cell byte", 0, 255},
      {"a rope in the bottom row", WithCell(285, ml::TILE_ROPE), none, ml::Refusal::kRopeInBottomRow, "cell byte",
       285, 6},
      {"an exit rope in the last cell", WithCell(299, ml::TILE_EXIT_ROPE), none, ml::Refusal::kRopeInBottomRow,
       "cell byte", 299, 7},
      {"no runner start", ml::WriteMap(60, noRunner), none, ml::Refusal::kNoRunner, "runner start", -1, 0},
      {"a limit overflowing at x 1.5", ml::WriteMap(ml::kMaxTimeLimit + 1, Cells()), none,
       ml::Refusal::kLimitOverflow, "time limit", -1, int64_t(ml::kMaxTimeLimit) + 1},
      {"65 spots", map, ml::WriteSpots(many), ml::Refusal::kTooManySpots, "spot count", -1, 65},
      {"a spot cell of -2", map, ml::WriteSpots({Spot(1), Spot(-2)}), ml::Refusal::kSpotCell, "spot cell", 1, -2},
      {"a spot cell of 300", map, ml::WriteSpots({Spot(300)}), ml::Refusal::kSpotCell, "spot cell", 0, 300},
      {"a run end off the grid", map, ml::WriteSpots({Spot(40, 300)}), ml::Refusal::kRunEndOffGrid,
       "spot horizontal run end", 0, 300},
      {"a run end below -1", map, ml::WriteSpots({Spot(40, -1, -5)}), ml::Refusal::kRunEndOffGrid,
       "spot vertical run end", 0, -5},
      {"a horizontal run end in the next row", map, ml::WriteSpots({Spot(40, 60)}), ml::Refusal::kRunEndOffLine,
       "spot horizontal run end", 0, 60},
      {"a vertical run end in the next column", map, ml::WriteSpots({Spot(40, 59, 81)}),
       ml::Refusal::kRunEndOffLine, "spot vertical run end", 0, 81},
  };
}

TEST(MerrivaneLevelFormat, EveryRefusalNamesItsRecordFieldAndValueAndFillsNothing) {
  for (const Case& c : Refusals()) {
    ml::MERRIVANELEVEL level;
    // The level is filled with a known pattern and copied, and count gets a value that no reading
    // gives, so anything written before the refusal shows in the comparisons below.
    std::memset(&level, 0x5A, sizeof level);
    const ml::MERRIVANELEVEL before = level;
    ml::MERRIVANESPOT spots[ml::kMaxSpots];
    int count = -7;
    ml::REFUSAL why{};
    // An empty record is passed as a null pointer with size 0, which must be refused as too short
    // and not read.
    EXPECT_FALSE(ml::ReadLevel(3, c.map.empty() ? nullptr : c.map.data(), c.map.size(),
                               c.spots.empty() ? nullptr : c.spots.data(), c.spots.size(), &level, spots, &count,
                               &why))
        << c.what;
    EXPECT_EQ(why.why, c.why) << c.what;
    EXPECT_EQ(why.member, 3) << c.what;
    // A std::string must not be built from a null pointer, so a refusal without a field compares
    // as empty text.
    EXPECT_EQ(std::string(why.field ? why.field : ""), c.field) << c.what;
    EXPECT_EQ(why.at, c.at) << c.what;
    EXPECT_EQ(why.value, c.value) << c.what;
    EXPECT_EQ(std::memcmp(&level, &before, sizeof level), 0) << c.what << ": a refused level filled the map";
    EXPECT_EQ(count, -7) << c.what;
    const std::string told = ml::DescribeRefusal(why);
    EXPECT_NE(told.find("map 3"), std::string::npos) << told;
    EXPECT_NE(told.find(ml::RefusalReason(c.why)), std::string::npos) << told;
    // The same verdict without anything to fill.
    ml::REFUSAL bare{};
    // All three outputs are null here: a caller may just check a record, and the verdict must not
    // depend on having somewhere to put the level.
    EXPECT_FALSE(ml::ReadLevel(3, c.map.data(), c.map.size(), c.spots.data(), c.spots.size(), nullptr, nullptr,
                               nullptr, &bare));
    EXPECT_EQ(bare.why, c.why) << c.what;
  }
}

TEST(MerrivaneLevelFormat, TheEdgesOfEachRuleAreTaken) {
  Bytes rope = Cells();
  // Cell 279 is the last one of row 13, the highest index at which a rope is taken; from 280 on it
  // is refused.
  rope[279] = ml::TILE_ROPE;  // the row above the bottom one
  // The highest type taken; 18 is refused above.
  rope[0] = 17;
  // The far ends of both lines through the last cell: 280 begins row 14, and 19 is the top of
  // column 19.
  std::vector<ml::MERRIVANESPOT> full(64, Spot(299, 280, 19));
  Bytes tail = ml::WriteSpots(full);
  // 64 spots are already the limit, so a tail counted as one more spot would turn this case into a
  // refusal.
  tail.resize(tail.size() + 19, 0xFF);  // a shorter tail is not read
  // The spot without a cell has no row or column to hold its run ends to, so 7 and 250 need only
  // be on the grid. A run end equal to the spot's own cell is on both of its lines.
  struct Taken {
    const char* what;
    Bytes map, spots;
    int count;
  } cases[] = {
      {"a rope above the bottom row, the highest type", ml::WriteMap(60, rope), {}, 0},
      {"the longest limit", ml::WriteMap(ml::kMaxTimeLimit, Cells()), {}, 0},
      {"64 spots and a tail", ml::WriteMap(60, Cells()), tail, 64},
      {"a spot without cell, its run ends anywhere on the grid", ml::WriteMap(60, Cells()),
       ml::WriteSpots({Spot(-1, 7, 250)}), 1},
      {"run ends on the spot itself", ml::WriteMap(60, Cells()), ml::WriteSpots({Spot(45, 45, 45)}), 1},
  };
  for (const Taken& t : cases) {
    ml::REFUSAL why{};
    int count = -1;
    // The count is filled even when the level and the spots are not asked for.
    EXPECT_TRUE(ml::ReadLevel(0, t.map.data(), t.map.size(), t.spots.data(), t.spots.size(), nullptr, nullptr,
                              &count, &why))
        << t.what << ": " << ml::DescribeRefusal(why);
    EXPECT_EQ(count, t.count) << t.what;
    EXPECT_EQ(why.why, ml::Refusal::kNone) << t.what;
  }
}

TEST(MerrivaneLevelFormat, AShortMapLeavesTheRestEmptyAndTheCellsMayLieAnywhere) {
  // 41 cell bytes after 8 bytes of padding: the runner in the first row.
  Bytes cells(41, ml::TILE_BLOCK);
  cells[3] = ml::TILE_RUNNER;
  // Without cells the writer gives the head alone, 32 bytes. The resize adds the padding up to 40,
  // and the cells follow there, where the head is then told to look.
  Bytes map = ml::WriteMap(75, {});
  // 0xEE is 238, no valid type, so a reader that took the cells from straight behind the head
  // would refuse the map.
  map.resize(40, 0xEE);
  map.insert(map.end(), cells.begin(), cells.end());
  kvd::Wr32(map.data() + ml::kCellOffsetOffset, 40);
  kvd::Wr32(map.data() + ml::kCellCountOffset, 41);
  ml::MERRIVANELEVEL level;
  // Filled with a pattern, so the cells past the count are empty below only if the reader wrote
  // them.
  std::memset(&level, 0x5A, sizeof level);
  ASSERT_TRUE(ml::ReadLevel(0, map.data(), map.size(), nullptr, 0, &level, nullptr, nullptr, nullptr));
  EXPECT_EQ(level.timeLimit, 75u);
  EXPECT_EQ(level.cellCount, 41);
  EXPECT_EQ(level.cells[3], ml::TILE_RUNNER);
  EXPECT_EQ(level.cells[40], ml::TILE_BLOCK);
  for (int i = 41; i < ml::kCells; i++) ASSERT_EQ(level.cells[i], ml::TILE_EMPTY) << i;
}

TEST(MerrivaneLevelFormat, TheWritersRecordsReadBackAsWritten) {
  Bytes cells = Cells();
  // The types repeat in turn and ropes are among them, so the filling must end before the bottom
  // row, where a rope is refused; it stops after row 12.
  for (int i = 0; i < 260; i++) cells[size_t(i)] = uint8_t(i % ml::kTypeCount);
  cells[280] = ml::TILE_RUNNER;
  // Cell 21 is row 1, column 1; its ends are 38 in the same row and 281 in the same column. The
  // others cover a spot without a cell and one with only a horizontal end.
  const std::vector<ml::MERRIVANESPOT> spots = {Spot(21, 38, 281), Spot(-1), Spot(299, 280, -1)};
  const Bytes map = ml::WriteMap(123, cells), list = ml::WriteSpots(spots);
  ASSERT_EQ(map.size(), ml::kMapHeadSize + ml::kCells);
  ASSERT_EQ(list.size(), 3 * ml::kSpotSize);
  for (size_t i = 0; i < ml::kTimeLimitOffset; i++) EXPECT_EQ(map[i], 0) << "the unread words are 0";
  ml::MERRIVANELEVEL level;
  ml::MERRIVANESPOT read[ml::kMaxSpots];
  int count = 0;
  ml::REFUSAL why{};
  ASSERT_TRUE(ml::ReadLevel(0, map.data(), map.size(), list.data(), list.size(), &level, read, &count, &why))
      << ml::DescribeRefusal(why);
  EXPECT_EQ(level.timeLimit, 123u);
  EXPECT_EQ(level.cellCount, ml::kCells);
  // All 300 bytes are compared, so a cell that was moved or changed in writing or reading is
  // found.
  EXPECT_EQ(std::memcmp(level.cells, cells.data(), ml::kCells), 0);
  ASSERT_EQ(count, 3);
  for (int i = 0; i < 3; i++) {
    EXPECT_EQ(read[i].cell, spots[size_t(i)].cell);
    EXPECT_EQ(read[i].runEndH, spots[size_t(i)].runEndH);
    EXPECT_EQ(read[i].runEndV, spots[size_t(i)].runEndV);
  }
}

}  // namespace
}  // namespace merrivane_test
