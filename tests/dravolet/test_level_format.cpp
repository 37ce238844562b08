// The level record's one reader, on records written by its one writer: what
// it takes, what it refuses and the reason it names for each rule, and that
// what it takes reads back as written.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "level_format.h"

namespace {

namespace dl = dravolet_level;

// A level of cols x rows: lawn cells, a lane on every other row from the
// second, each lane row at speed 4 with pattern 3, and the five houses on the
// top row when it is wide enough.
struct Fixture {
  int cols, rows;
  std::vector<uint8_t> tiles;
  std::vector<dl::DRAVOLETROW> rowInfo;
  // Leaves tiles and rowInfo empty when a dimension is below 1, so such a fixture hands the writer
  // its dimensions and nothing else. This also keeps a negative size from being cast to a huge
  // size_t.
  Fixture(int c, int r) : cols(c), rows(r) {
    if (c < 1 || r < 1) return;
    tiles.assign(size_t(c) * size_t(r), 0);
    rowInfo.assign(size_t(r), dl::DRAVOLETROW{1, 4, 0, 3});
    // The cases below count on this layout: in a 12 x 16 level the odd rows are lanes, so they
    // test lane rules on rows 3, 5, 7 and 9 and use the even rows 4, 6 and 14 for the rest.
    for (int row = 1; row < r; row += 2)
      for (int col = 0; col < c; col++) tiles[size_t(row * c + col)] = 2;
    // Each house takes two cells, its odd code left of its even one, so 12 columns begin 31, 30,
    // 33, 32, 35, 34. The bound leaves out a house that would not fit whole: 5 columns get two
    // houses, 1 column gets none.
    for (int h = 0; h < dl::kHouses && 2 * h + 1 < c; h++) {
      tiles[size_t(2 * h)] = uint8_t(31 + 2 * h);
      tiles[size_t(2 * h + 1)] = uint8_t(30 + 2 * h);
    }
  }
  // Builds the record from the fields as they are now, so a case can spoil a tile or a row after
  // construction and still go through the writer.
  std::vector<uint8_t> Record() const { return dl::WriteLevel(cols, rows, tiles, rowInfo); }
};

struct Case {
  const char* what;
  std::vector<uint8_t> record;
  dl::Refusal expected;
  int at;  // the cell or row named, -1 for none
};

// Most cases start from a valid 12 x 16 level and change one thing, so the expected reason can
// only come from that change. Limits are tested from both sides where possible, such as code 39
// against 40 and speed 9 against 10.
std::vector<Case> Cases() {
  std::vector<Case> cases;
  cases.push_back({"20 x 30 (600 cells)", Fixture(20, 30).Record(), dl::Refusal::kNone, -1});
  cases.push_back({"2 x 2", Fixture(2, 2).Record(), dl::Refusal::kNone, -1});
  // The length is a minimum: bytes beyond what the dimensions call for are ignored.
  cases.push_back({"12 x 16 with bytes after it", [] {
                     std::vector<uint8_t> r = Fixture(12, 16).Record();
                     r.push_back(0xAB);
                     return r;
                   }(),
                   dl::Refusal::kNone, -1});
  // The head is four bytes, with the columns at offset 0 and the rows at offset 2, so three bytes
  // cut the row count in half.
  cases.push_back({"3 bytes", {12, 0, 16}, dl::Refusal::kNoHead, -1});
  // 25 rows are fewer than the 30 taken above, so only the 625 cells can be at fault.
  cases.push_back({"25 x 25", Fixture(25, 25).Record(), dl::Refusal::kTooManyCells, -1});
  cases.push_back({"20 x 31", Fixture(20, 31).Record(), dl::Refusal::kTooManyRows, -1});
  cases.push_back({"1 x 5", Fixture(1, 5).Record(), dl::Refusal::kDimensionOne, -1});
  cases.push_back({"5 x 1", Fixture(5, 1).Record(), dl::Refusal::kDimensionOne, -1});
  // The product of the two is 400, a plausible cell count, so each dimension has to be judged by
  // itself. The expected reason is the dimension and not the length, although no cells follow the
  // head.
  cases.push_back({"-20 x -20", Fixture(-20, -20).Record(), dl::Refusal::kDimensionBelowOne, -1});
  cases.push_back({"0 x 12", Fixture(0, 12).Record(), dl::Refusal::kDimensionBelowOne, -1});
  // The full record is 4 + 192 + 96 = 292 bytes; this one has 291.
  cases.push_back({"a byte short", [] {
                     std::vector<uint8_t> r = Fixture(12, 16).Record();
                     r.pop_back();
                     return r;
                   }(),
                   dl::Refusal::kShort, -1});
  cases.push_back({"the row records missing", [] {
                     Fixture f(12, 16);
                     f.rowInfo.clear();
                     return f.Record();
                   }(),
                   dl::Refusal::kShort, -1});
  // Row 6 is lawn, so cell 79 breaks no other rule.
  cases.push_back({"code 40", [] {
                     Fixture f(12, 16);
                     f.tiles[12 * 6 + 7] = 40;
                     return f.Record();
                   }(),
                   dl::Refusal::kCodeAbove39, 12 * 6 + 7});
  cases.push_back({"code 39 (a wall of house E)", [] {
                     Fixture f(12, 16);
                     f.tiles[12 * 6 + 7] = 39;
                     return f.Record();
                   }(),
                   dl::Refusal::kNone, -1});
  // The fixture already has a 34 at cell 5 of the top row. The cell named is the later one, 12 *
  // 14 + 3 = 171, where the repeat is met.
  cases.push_back({"two cells of 34", [] {
                     Fixture f(12, 16);
                     f.tiles[12 * 14 + 3] = 34;
                     return f.Record();
                   }(),
                   dl::Refusal::kSecondHouse, 12 * 14 + 3});
  // Only the even house codes must be unique; the odd ones may repeat.
  cases.push_back({"two cells of 35 (walls of one house)", [] {
                     Fixture f(12, 16);
                     f.tiles[12 * 14 + 3] = 35;
                     return f.Record();
                   }(),
                   dl::Refusal::kNone, -1});
  cases.push_back({"a lane at speed 10", [] {
                     Fixture f(12, 16);
                     f.rowInfo[5].speed = 10;
                     return f.Record();
                   }(),
                   dl::Refusal::kLaneSpeed, 5});
  cases.push_back({"a lane at speed 9", [] {
                     Fixture f(12, 16);
                     f.rowInfo[5].speed = 9;
                     return f.Record();
                   }(),
                   dl::Refusal::kNone, -1});
  cases.push_back({"a lane in direction 2", [] {
                     Fixture f(12, 16);
                     f.rowInfo[3].direction = 2;
                     return f.Record();
                   }(),
                   dl::Refusal::kLaneDirection, 3});
  cases.push_back({"a lane of phase -1", [] {
                     Fixture f(12, 16);
                     f.rowInfo[7].phase = -1;
                     return f.Record();
                   }(),
                   dl::Refusal::kLanePhase, 7});
  cases.push_back({"a lane of random phase", [] {
                     Fixture f(12, 16);
                     f.rowInfo[7].phase = dl::kRandomPhase;
                     return f.Record();
                   }(),
                   dl::Refusal::kNone, -1});
  // The pattern has no range rule in the reader, not even on a lane row such as 9.
  cases.push_back({"a lane of pattern 200", [] {
                     Fixture f(12, 16);
                     f.rowInfo[9].pattern = 200;
                     return f.Record();
                   }(),
                   dl::Refusal::kNone, -1});
  cases.push_back({"a footpath row of 0xFF bytes", [] {
                     Fixture f(12, 16);
                     // Only the first cell gets the footpath code; it alone decides what the row
                     // is.
                     for (int c = 0; c < 12; c++) f.tiles[12 * 4 + c] = uint8_t(c ? 0 : 12);
                     // Direction 15 and speed 15 fill both nibbles of the first byte, and phase -1
                     // and pattern 255 fill the others. On a lane these values would be refused,
                     // so the case shows that row records are checked on lanes only.
                     f.rowInfo[4] = dl::DRAVOLETROW{15, 15, -1, 255};
                     return f.Record();
                   }(),
                   dl::Refusal::kNone, -1});
  cases.push_back({"a pavement row of 0xFF bytes", [] {
                     Fixture f(12, 16);
                     for (int c = 0; c < 12; c++) f.tiles[12 * 4 + c] = 1;
                     f.rowInfo[4] = dl::DRAVOLETROW{15, 15, -1, 255};
                     return f.Record();
                   }(),
                   dl::Refusal::kNone, -1});
  // A lane cell in a row that begins with a lawn: the row is not a lane.
  cases.push_back({"a lawn row with a lane cell and a bad record", [] {
                     Fixture f(12, 16);
                     f.tiles[12 * 4 + 5] = 3;
                     f.rowInfo[4] = dl::DRAVOLETROW{3, 12, -5, 0};
                     return f.Record();
                   }(),
                   dl::Refusal::kNone, -1});
  return cases;
}

// Runs each case with and without outputs. The values set beforehand, -7 and 99, match no expected
// result, so a reader that wrongly fills the level or forgets to set the cell or row is noticed.
TEST(DravoletLevelReader, TakesAndRefusesWriterFixturesByRule) {
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.what);
    dl::DRAVOLETLEVEL level;
    level.cols = -7;  // left alone when refused
    int at = 99;
    EXPECT_EQ(dl::ReadLevel(c.record.data(), c.record.size(), &level, &at), c.expected)
        << dl::RefusalReason(dl::ReadLevel(c.record.data(), c.record.size(), nullptr));
    // Holds for accepted records too: the reader must put -1 here when it names no cell or row.
    EXPECT_EQ(at, c.at);
    if (c.expected != dl::Refusal::kNone) {
      EXPECT_EQ(level.cols, -7) << "a refused record filled the level";
    }
    // Without an output the verdict is the same.
    EXPECT_EQ(dl::ReadLevel(c.record.data(), c.record.size(), nullptr), c.expected);
  }
  // A null pointer counts as a missing head, whatever size is claimed with it.
  EXPECT_EQ(dl::ReadLevel(nullptr, 100, nullptr), dl::Refusal::kNoHead);
}

// Compares each reason with all those before it, starting from the text for kNone, so any two are
// checked once. The list is kept by hand: a new refusal is covered only when added here.
TEST(DravoletLevelReader, EveryRefusalHasItsOwnReason) {
  const dl::Refusal all[] = {dl::Refusal::kNoHead,        dl::Refusal::kDimensionBelowOne, dl::Refusal::kDimensionOne,
                             dl::Refusal::kTooManyRows,   dl::Refusal::kTooManyCells,      dl::Refusal::kShort,
                             dl::Refusal::kCodeAbove39,   dl::Refusal::kSecondHouse,       dl::Refusal::kLaneDirection,
                             dl::Refusal::kLaneSpeed,     dl::Refusal::kLanePhase};
  std::vector<std::string> seen = {dl::RefusalReason(dl::Refusal::kNone)};
  for (dl::Refusal r : all) {
    const std::string reason = dl::RefusalReason(r);
    for (const std::string& s : seen) EXPECT_NE(reason, s);
    seen.push_back(reason);
  }
}

TEST(DravoletLevelReader, ReadsBackWhatTheWriterWrote) {
  Fixture f(12, 18);
  f.tiles[12 * 3 + 4] = 21;
  f.tiles[12 * 17 + 11] = 7;
  // Gives the rows differing values that all pass the lane rules: direction 0 or 1, speed 0 to 9,
  // phase 0 or more. A swapped field or shifted row then shows up.
  for (int r = 0; r < 18; r++) f.rowInfo[size_t(r)] = dl::DRAVOLETROW{r % 2, r % 10, 1000 * r, 24 - r};
  f.rowInfo[5].phase = dl::kRandomPhase;
  const std::vector<uint8_t> record = f.Record();
  ASSERT_EQ(record.size(), dl::RecordSize(12, 18));
  EXPECT_EQ(record.size(), 4u + 12u * 18u + 6u * 18u);
  dl::DRAVOLETLEVEL level;
  ASSERT_EQ(dl::ReadLevel(record.data(), record.size(), &level), dl::Refusal::kNone);
  EXPECT_EQ(level.cols, 12);
  EXPECT_EQ(level.rows, 18);
  // Cells past the 216 of this level must read as 0 up to kMaxCells, and the rows past 18 likewise
  // below.
  for (int i = 0; i < dl::kMaxCells; i++) ASSERT_EQ(level.tiles[i], i < 12 * 18 ? f.tiles[size_t(i)] : 0) << i;
  for (int r = 0; r < dl::kMaxRows; r++) {
    const dl::DRAVOLETROW want = r < 18 ? f.rowInfo[size_t(r)] : dl::DRAVOLETROW{0, 0, 0, 0};
    EXPECT_EQ(level.rowInfo[r].direction, want.direction) << r;
    EXPECT_EQ(level.rowInfo[r].speed, want.speed) << r;
    EXPECT_EQ(level.rowInfo[r].pattern, want.pattern) << r;
    EXPECT_EQ(level.rowInfo[r].phase, want.phase) << r;
  }
  // The byte layout: the dimensions, a row record's nibbles and phase.
  EXPECT_EQ(record[0], 12);
  EXPECT_EQ(record[2], 18);
  // The row records follow the cells, six bytes each, so row 3 starts at 4 + 216 + 18 = 238. Its
  // pattern, 24 - 3 = 21, is at 239 and its phase, 3000, starts at 240.
  const size_t row3 = 4 + 12 * 18 + 6 * 3;
  EXPECT_EQ(record[row3], 0x13);  // direction 1, speed 3
  EXPECT_EQ(record[row3 + 1], 21);
  EXPECT_EQ(kvd::Rd32(record.data() + row3 + 2), 3000u);
  // The start cell and the house codes.
  EXPECT_EQ(dl::StartCol(12), 5);
  EXPECT_EQ(dl::StartRow(18), 16);
  // The even codes 30 to 38 give houses 0 to 4; a wall code such as 31, or a code outside that
  // range, gives -1.
  EXPECT_EQ(dl::HouseOf(30), 0);
  EXPECT_EQ(dl::HouseOf(38), 4);
  EXPECT_EQ(dl::HouseOf(31), -1);
  EXPECT_EQ(dl::HouseOf(40), -1);
  EXPECT_EQ(dl::HouseOf(28), -1);
}

}  // namespace
