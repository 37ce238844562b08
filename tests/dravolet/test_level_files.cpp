// The game's own levels, read by the level map's reader out of Dravolet.LVL:
// every one is taken and grows as the pack promises; and the generator's
// refusals of small grids, before any file is written.
#include <quarrin/res_file.h>
#include <quarrin/res_mgr.h>

#include <gtest/gtest.h>

#include <windows.h>

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "content_files.h"
#include "game_files_test.h"
#include "dravolet_game.h"
#include "handheld_path.h"
#include "level_format.h"

namespace {

namespace dl = dravolet_level;

// Reads level packs back through ReadPack and checks them from two sides. The first test walks the
// pack in the bin folder level by level, carrying row, lane and speed figures forward so that each
// level is measured against the one before. The generator tests build small text grids and run the
// generator on them; one expects a given verdict for each grid, the other reads the written pack
// with the same ReadPack and compares it cell by cell. Blocked tells which tile codes count as not
// walkable for the start row checks.
bool Blocked(int code) { return (code >= 5 && code <= 7) || code >= 30; }

// The levels of a level file, as the reader leaves them; a refused record
// fails the test.
std::vector<dl::DRAVOLETLEVEL> ReadPack(const std::string& path) {
  // The file is opened twice: the manager finds and loads the records through the group, while the
  // CResfile supplies each record's size. The checks are EXPECTs because gtest's ASSERT macros
  // cannot be used in a function that returns a value.
  std::vector<dl::DRAVOLETLEVEL> out;
  CResMgr levels{NULL};
  CResfile file;
  EXPECT_TRUE(levels.Open(vttest::HandheldPath(path).c_str()));
  EXPECT_TRUE(file.OpenFile(vttest::HandheldPath(path).c_str(), 0));
  EXPECT_EQ(UINT(levels.GetResType(kLevelGroup)), UINT(RESTYPE_GROUP));
  UINT id = 0;
  // No count is needed: the loop ends at the first index for which the group yields no id.
  for (UINT n = 0; levels.GetIndexedResId(&id, kLevelGroup, n); ++n) {
    EXPECT_EQ(UINT(levels.GetResType(id)), UINT(RESTYPE_DATA)) << n;
    const uint8_t* rec = static_cast<const uint8_t*>(levels.Load(id, NULL));
    EXPECT_NE(rec, nullptr) << n;
    // The failure is already recorded, and ReadLevel must not be handed a null record; the levels
    // read so far are still returned.
    if (!rec) break;
    dl::DRAVOLETLEVEL level;
    const dl::Refusal why = dl::ReadLevel(rec, file.GetRecSize(id), &level);
    EXPECT_EQ(why, dl::Refusal::kNone) << "level " << n + 1 << ": " << dl::RefusalReason(why);
    // The record has to be exactly as long as its columns and rows require, so surplus bytes fail
    // as well as missing ones.
    EXPECT_EQ(file.GetRecSize(id), dl::RecordSize(level.cols, level.rows)) << n;
    out.push_back(level);
    levels.Free(id, NULL);
  }
  return out;
}

TEST(DravoletLevels, EveryShippedLevelIsTakenAndTheyGrow) {
  const std::vector<dl::DRAVOLETLEVEL> pack = ReadPack(std::string(VT_BIN_DIR) + "/Dravolet.LVL");
  // An ASSERT, since front() and back() below need a pack that is not empty.
  ASSERT_EQ(pack.size(), 12u);
  EXPECT_EQ(pack.front().rows, 16);
  EXPECT_EQ(pack.back().rows, 30);
  // Starting from zero lets the first level pass the same comparisons as the later ones.
  int previousRows = 0, previousLanes = 0, previousTop = 0, busLanes = 0;
  for (size_t n = 0; n < pack.size(); ++n) {
    const dl::DRAVOLETLEVEL& l = pack[n];
    SCOPED_TRACE("level " + std::to_string(n + 1));
    EXPECT_EQ(l.cols, 12);
    EXPECT_GT(l.rows, previousRows) << "each level is taller";
    previousRows = l.rows;
    // The five doors, in reading order.
    int next = 0;
    for (int i = 0; i < l.cols * l.rows; ++i)
      if (dl::HouseOf(l.tiles[i]) >= 0) {
        // Tiles lie row after row, so rising i is reading order; a repeated or swapped door breaks
        // the count 0, 1, 2, 3, 4.
        EXPECT_EQ(dl::HouseOf(l.tiles[i]), next) << "cell " << i;
        ++next;
      }
    // Catches doors missing at the end: A to D alone would satisfy the order check above.
    EXPECT_EQ(next, 5);
    // The start row opens with a blocked cell; the start cell is walkable.
    EXPECT_TRUE(Blocked(l.tiles[dl::StartRow(l.rows) * l.cols]));
    EXPECT_FALSE(Blocked(l.tiles[dl::StartRow(l.rows) * l.cols + dl::StartCol(l.cols)]));
    // More and faster lanes; lawns and footpaths with walkers from level 3.
    int lanes = 0, top = 0, walkerRows = 0, footpaths = 0;
    for (int r = 0; r < l.rows; ++r) {
      // A row is classed by its first cell alone.
      const int first = l.tiles[r * l.cols];
      if (dl::IsLaneCode(first)) {
        ++lanes;
        top = std::max(top, l.rowInfo[r].speed);
      }
      if (first == 0 || (first >= 8 && first <= 29)) ++walkerRows;
      // Counts cells, not rows, so a stretch of footpath inside a row of another kind is found
      // too.
      for (int c = 0; c < l.cols; ++c) footpaths += l.tiles[r * l.cols + c] >= 8 && l.tiles[r * l.cols + c] <= 29;
    }
    EXPECT_GE(lanes, previousLanes);
    EXPECT_GE(top, previousTop);
    previousLanes = lanes;
    previousTop = top;
    if (n < 2) {
      // Neither count can be negative, so a zero sum means both are zero; n is 0 and 1 for levels
      // 1 and 2.
      EXPECT_EQ(walkerRows + footpaths, 0);
    } else {
      EXPECT_GT(walkerRows, 0);
      EXPECT_GT(footpaths, 0);
    }
    busLanes += dl::IsLaneCode(l.tiles[(l.rows - 1) * l.cols]) ? 1 : 0;
  }
  // After the loop previousLanes holds the last level's count, which must be at least 13.
  EXPECT_GT(previousLanes, 2 * 6) << "the last level has the most lanes";
  EXPECT_GT(busLanes, 0) << "in some levels the vehicle stops on a road";
  EXPECT_LT(busLanes, 12);
}

// ---- the generator's refusals ----

class DravoletGenerator : public vttest::GeneratorTest {
 protected:
  DravoletGenerator() : GeneratorTest("Dravolet_content_generator", "dravolet_gen_") {}
};

// A small level of 12 columns: the houses, a pavement, the rows given, the
// start row and the bottom row.
std::string Grid(const std::vector<std::string>& middle, const std::string& houses = "XaAbBcCdDeEX",
                 const std::string& start = "T===========") {
  std::string g = houses + "\n============\n";
  for (const std::string& row : middle) g += row + "\n";
  return g + start + "\nX===========\n";
}

// With the default 12 columns a line takes 13 characters, so offset 13 + 10 is the pavement cell
// under door E in column 11, and 13 + 5 the one under B in its own case. Grid adds four rows of
// its own, so 27 lanes make 31 rows.
TEST_F(DravoletGenerator, RefusesGridsItCannotMakePlayable) {
  const std::string lane = "rrrrrrrrrrrr < 3 1 0";
  struct Case {
    const char* what;
    std::string grid;
    const char* message;  // empty: the grid is taken
  } cases[] = {
      {"a good level", Grid({lane, "============"}), ""},
      {"a lane at speed 9, pattern 200, random phase", Grid({"rrrrrrrrrrrr > 9 200 *"}), ""},
      {"a lane at speed 10", Grid({"rrrrrrrrrrrr < 10 1 0"}), "level.txt:3:1: a lane row's speed above 9"},
      {"a lane of phase -5", Grid({"rrrrrrrrrrrr < 3 1 -5"}), "level.txt:3:1: a lane row's phase below 0"},
      {"a lane without traffic", Grid({"rrrrrrrrrrrr"}), "a lane row needs its traffic"},
      {"traffic of three words", Grid({"rrrrrrrrrrrr < 3 1"}), "the row's traffic is not"},
      {"a second door of house C", Grid({"..C........."}), "level.txt:3:3: a second cell of one house code"},
      {"house D missing", Grid({lane}, "XaAbBcCddeEX"), "house D has no door"},
      {"house E walled off", Grid({lane}).replace(13 + 10, 1, "X"), "level.txt:1:11: no route joins house E"},
      {"house B behind water", Grid({lane}, "XaAbWBcCdDeE").replace(13 + 5, 1, "W"),
       "no route joins house B to the start cell"},
      {"the start on a tree", Grid({lane}, "XaAbBcCdDeEX", "TTTTTTTTTTTT"), "no route joins house A"},
      {"31 rows", Grid(std::vector<std::string>(27, lane)), "more than 30 rows"},
      {"one row", "aAbBcCdDeE..\n", "a dimension of 1"},
      {"one column", "A\nB\nC\nD\nE\n=\n", "a dimension of 1"},
      {"rows of two lengths", Grid({"==========="}), "the row has 11 cells, the first 12"},
      {"an unknown cell", Grid({"=====Z======"}), "level.txt:3:6: unknown cell 'Z'"},
      {"comments only", "; a level to come\n\n", "no grid"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // All cases share one folder; emptying it keeps the files of a grid that was taken from
    // showing up in the verdict on the next.
    std::filesystem::remove_all(dir + "/out");
    std::filesystem::create_directories(dir + "/out");
    std::string output;
    const int status = Generate(c.grid, &output);
    vttest::ExpectGeneratorVerdict(dir, status, output, c.message, {"Dravolet.kvd", "DravoletFX.kvd", "Dravolet.LVL", "Dravolet.HTM"});
  }
}

// The grid uses every tile code from 0 to 39, so a changed symbol shows up as a wrong cell.
TEST_F(DravoletGenerator, GridCellsBecomeTheirCodesAndRows) {
  const std::string level =
      "XaAbBcCdDeEX\n"
      "============\n"
      ".-|+86241793 < 4 7 12\n"
      "r_!#^}v{LFQJ > 9 24 *\n"
      "WTs.........\n"
      "t=========== < 0 0 0\n"
      "T===========\n"
      "X===========\n";
  std::string output;
  ASSERT_EQ(Generate(level, &output), 0) << output;
  const std::vector<dl::DRAVOLETLEVEL> pack = ReadPack(dir + "/out/Dravolet.LVL");
  ASSERT_EQ(pack.size(), 1u);
  const dl::DRAVOLETLEVEL& l = pack[0];
  // The comparison below indexes with a fixed width of 12 and 8 rows, so the size must hold first.
  ASSERT_EQ(l.cols, 12);
  ASSERT_EQ(l.rows, 8);
  // In the top row a capital gives an even code and its small letter the next odd one: A is 30, a
  // is 31.
  const int codes[8][12] = {
      {7, 31, 30, 33, 32, 35, 34, 37, 36, 39, 38, 7}, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1},
      {0, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18},  {2, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29},
      {6, 5, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0},            {4, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1},
      {5, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1},            {7, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1},
  };
  for (int r = 0; r < 8; ++r)
    for (int c = 0; c < 12; ++c) EXPECT_EQ(l.tiles[r * 12 + c], codes[r][c]) << c << "," << r;
  // Rows: the traffic as written; rows without it all zero.
  EXPECT_EQ(l.rowInfo[2].direction, 1);
  EXPECT_EQ(l.rowInfo[2].speed, 4);
  EXPECT_EQ(l.rowInfo[2].pattern, 7);
  EXPECT_EQ(l.rowInfo[2].phase, 12);
  // The sign '>' becomes direction 0, where '<' gave 1, and a phase of '*' is stored as
  // kRandomPhase.
  EXPECT_EQ(l.rowInfo[3].direction, 0);
  EXPECT_EQ(l.rowInfo[3].speed, 9);
  EXPECT_EQ(l.rowInfo[3].pattern, 24);
  EXPECT_EQ(l.rowInfo[3].phase, dl::kRandomPhase);
  // Row 4 is "WTs.........", written without traffic.
  EXPECT_EQ(l.rowInfo[4].speed, 0);
  EXPECT_EQ(l.rowInfo[4].phase, 0);
}

}  // namespace
