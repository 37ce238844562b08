// The game's files as the generator writes them into the bin folder, read
// back through Quarrin's resource manager: every id the pieces name with its
// type and members, the sounds and their group, the level pack's two groups
// with maps the reader takes and that grow harder, the rules page, a sheet
// of every picture ("merrivane_sheet.png" in the test's folder), and the
// generator's refusals of grids it cannot make playable.
#include <quarrin/audio_lib.h>
#include <quarrin/dib_obj.h>
#include <quarrin/res_file.h>
#include <quarrin/res_mgr.h>

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "content_files.h"
#include "handheld_path.h"
#include "level_format.h"
#include "merrivane_game.h"

namespace {

namespace ml = merrivane_level;
using vttest::IdRun;

// Every record of "Merrivane.kvd" the pieces name.
const IdRun kGameIds[] = {
    // sets: the flag, the gems, the two bonuses, the tiles, the enemy, the runner
    {0x008B0000, 0x05, 0x05}, {0x008B0000, 0x07, 0x07}, {0x008B0000, 0x0C, 0x0C}, {0x008B0000, 0x0E, 0x0E},
    {0x008B0000, 0x10, 0x10}, {0x008B0000, 0x30, 0x30}, {0x008B0000, 0x5D, 0x5D},
    // the hole, exit-signal, spawn-point and hide-spot frames
    {0x00820000, 0x11, 0x2F},
    // the framework's
    {0x00840000, 0x00, 0x01}, {0x00820000, 0x03, 0x03}, {0x008B0000, 0x02, 0x02}, {0x00860000, 0x04, 0x04},
};

// Opens the built picture, sound and level packs afresh for each test. The helpers turn a group
// and an index into a record id and put one map with its spot list through the level reader, so
// the tests work on resource records and on decoded cells rather than on raw bytes.
class MerrivaneContent : public ::testing::Test {
 protected:
  // An ASSERT that fails here also keeps the test body from running, so the tests can take every
  // pack as open. The level pack is opened twice: through the manager to load records by id, and
  // as a plain resource file for the record sizes ReadMap hands to the reader.
  void SetUp() override {
    ASSERT_TRUE(pictures.Open(vttest::HandheldPath(std::string(VT_BIN_DIR) + "/Merrivane.kvd").c_str()));
    ASSERT_TRUE(sounds.Open(vttest::HandheldPath(std::string(VT_BIN_DIR) + "/MerrivaneFX.kvd").c_str()));
    ASSERT_TRUE(sharedFx.Open(vttest::HandheldPath(std::string(VT_BIN_DIR) + "/ZumbrellFX.kvd").c_str()));
    ASSERT_TRUE(levels.Open(vttest::HandheldPath(std::string(VT_BIN_DIR) + "/Merrivane.LVL").c_str()));
    ASSERT_TRUE(levelSizes.OpenFile(vttest::HandheldPath(std::string(VT_BIN_DIR) + "/Merrivane.LVL").c_str(), 0));
  }
  UINT Members(CResMgr& file, UINT id) { return vttest::GroupMembers(file, id); }
  // Indexes start at 0. A failed lookup is recorded without stopping, since ASSERT cannot be used
  // in a function that returns a value; m starts at 0 so that the caller does not go on with an
  // uninitialised id.
  UINT Member(CResMgr& file, UINT id, UINT i) {
    UINT m = 0;
    EXPECT_TRUE(file.GetIndexedResId(&m, id, i)) << std::hex << id << " member " << std::dec << i;
    return m;
  }
  // Map i and its spot list through the reader.
  bool ReadMap(UINT i, ml::MERRIVANELEVEL* level, ml::MERRIVANESPOT* spots, int* count, ml::REFUSAL* why) {
    // One index picks both the map and its spots, so the two groups must run in step; the first
    // test checks that their counts match.
    const UINT map = Member(levels, kLevelGroup, i), list = Member(levels, kSpotGroup, i);
    const uint8_t* m = static_cast<const uint8_t*>(levels.Load(map, NULL));
    const uint8_t* s = static_cast<const uint8_t*>(levels.Load(list, NULL));
    // The null tests come first, so a record that did not load gives false without reaching the
    // reader, and why then stays as the caller set it.
    const bool ok = m && s &&
                    ml::ReadLevel(int(i), m, levelSizes.GetRecSize(map), s, levelSizes.GetRecSize(list), level,
                                  spots, count, why);
    // Released only once ReadLevel is through with the bytes, whether or not it took the map, and
    // only for a record that loaded.
    if (m) levels.Free(map, NULL);
    if (s) levels.Free(list, NULL);
    return ok;
  }
  // Must stay ahead of the two managers that take its address: members are built in the order
  // declared and destroyed in reverse, so the audio library outlives both.
  CAudioLib audio{NULL};
  CResMgr pictures{NULL};
  CResMgr sounds{&audio};
  CResMgr sharedFx{&audio};
  CResMgr levels{NULL};
  CResfile levelSizes;
};

TEST_F(MerrivaneContent, EveryIdLoadsWithItsTypeAndMembers) {
  EXPECT_EQ(pictures.GetHdrBitDepth(), 16);
  // A fatal failure inside the helper would only return from the helper; the macro makes it end
  // this test as well.
  ASSERT_NO_FATAL_FAILURE(vttest::ExpectEachIdLoads(pictures, kGameIds, sizeof kGameIds / sizeof kGameIds[0]));
  struct SetCount {
    UINT set, members;
  } sets[] = {{kGiveUpImage, 1},      {kItemImages, 4},   {kScoreBonusImages, 1}, {kSpeedBonusImages, 1},
              {kTileGroup, 19},        {kEnemyImages, 41}, {kRunnerImages, 50}};
  // Holds ids, so one listed by two sets, or twice in one, counts once and the total checked below
  // falls short of 117.
  std::set<UINT> all;
  for (const SetCount& s : sets) {
    EXPECT_EQ(Members(pictures, s.set), s.members) << std::hex << s.set;
    for (UINT i = 0; i < s.members; ++i) {
      const UINT m = Member(pictures, s.set, i);
      all.insert(m);
      EXPECT_EQ(UINT(pictures.GetResType(m)), UINT(RESTYPE_DIB)) << std::hex << s.set << " member " << std::dec << i;
      EXPECT_NE(pictures.Load(m, NULL), nullptr) << std::hex << s.set << " member " << std::dec << i;
    }
  }
  EXPECT_EQ(all.size(), 1u + 4u + 1u + 1u + 19u + 41u + 50u) << "every member a picture of its own";
  // Every tile 20 x 20: the board's metrics come from member 1.
  for (UINT t = 0; t < 19; ++t) {
    CDibObj* d = static_cast<CDibObj*>(pictures.Load(Member(pictures, kTileGroup, t), NULL));
    tagRECT b;
    d->GetBounds(b, 0);
    EXPECT_EQ(b.right - b.left, 20) << "tile " << t;
    EXPECT_EQ(b.bottom - b.top, 20) << "tile " << t;
  }
  // The sounds: the music and the 17 effects, each of a size of its own; the
  // group names the effects; the two shared sounds are in the shared file.
  std::set<UINT> sizes;
  // The last id is included, which makes 18 records. The type is asserted before the load, so the
  // first record of another type ends the test.
  for (UINT id = 0x01850000; id <= 0x01850011; ++id) {
    ASSERT_EQ(UINT(sounds.GetResType(id)), UINT(RESTYPE_SOUND)) << std::hex << id;
    EXPECT_NE(sounds.Load(id, NULL), nullptr) << std::hex << id;
    sounds.Free(id, NULL);
  }
  EXPECT_EQ(Members(sounds, kSoundGroup), 17u);
  // Member 0 is 0x01850001 and member 16 is 0x01850011, so the record 0x01850000 must stay outside
  // the group, and the order of the members counts too.
  for (UINT i = 0; i < 17; ++i) EXPECT_EQ(Member(sounds, kSoundGroup, i), 0x01850001 + i);
  for (UINT id : {kSoundExit, kSoundTimeOut, kSoundExtraLife, kSoundBonusCount})
    EXPECT_EQ(UINT(sharedFx.GetResType(id)), UINT(RESTYPE_SOUND)) << std::hex << id;
  // The level pack: both groups of data records, member i of each a level.
  const UINT n = Members(levels, kLevelGroup);
  // A lower bound, so a pack with more maps passes too; the spot group must then have grown by the
  // same number.
  EXPECT_GE(n, 12u);
  EXPECT_EQ(Members(levels, kSpotGroup), n);
  for (UINT i = 0; i < n; ++i) {
    EXPECT_EQ(UINT(levels.GetResType(Member(levels, kLevelGroup, i))), UINT(RESTYPE_DATA));
    EXPECT_EQ(UINT(levels.GetResType(Member(levels, kSpotGroup, i))), UINT(RESTYPE_DATA));
  }
}

TEST_F(MerrivaneContent, TheShippedMapsAreTakenAndGrowHarder) {
  const UINT n = Members(levels, kLevelGroup);
  // Starts below any possible count, so the first map passes the comparison with the map before it
  // even with 0 enemies.
  int previousEnemies = -1;
  bool refusingSeen = false;
  for (UINT i = 0; i < n; ++i) {
    ml::MERRIVANELEVEL level;
    ml::MERRIVANESPOT spots[ml::kMaxSpots];
    int count = 0;
    ml::REFUSAL why{};
    // Stops at the first map refused, because the counts below would otherwise be taken from a
    // level the reader did not accept.
    ASSERT_TRUE(ReadMap(i, &level, spots, &count, &why)) << ml::DescribeRefusal(why);
    int enemies = 0, items = 0, refusing = 0, exits = 0;
    for (int c = 0; c < ml::kCells; c++) {
      enemies += level.cells[c] == ml::TILE_ENEMY;
      items += level.cells[c] == ml::TILE_ITEM;
      refusing += level.cells[c] == ml::TILE_HIDE_REFUSING;
      // Cells are stored row by row, so an index below kCols is in the top row. With 20 columns an
      // exit at cell 18 counts, while one at cell 38, the same column a row lower, does not.
      exits += c < ml::kCols && (level.cells[c] == ml::TILE_EXIT_LADDER || level.cells[c] == ml::TILE_EXIT_ROPE);
    }
    EXPECT_EQ(level.cellCount, ml::kCells) << "map " << i;
    EXPECT_GT(level.timeLimit, 0u) << "map " << i;
    EXPECT_GT(items, 0) << "map " << i;
    EXPECT_LE(items, kMaxItems) << "map " << i;
    EXPECT_LE(enemies, kMaxEnemies) << "map " << i;
    EXPECT_GT(exits, 0) << "map " << i << ": an exit in the top row";
    EXPECT_GT(count, 0) << "map " << i << ": spots for the enemies and the bonuses";
    if (i == 0) {
      EXPECT_EQ(enemies, 0) << "no enemy on the first map";
    }
    // Equal counts pass: 0, 2, 2, 3 is accepted, 0, 2, 1 is not.
    EXPECT_GE(enemies, previousEnemies) << "map " << i << " has fewer enemies than the one before";
    previousEnemies = enemies;
    refusingSeen = refusingSeen || refusing > 0;
  }
  // After the loop this holds the last map's count, which the check above makes the highest. An
  // empty pack would leave it at -1 and fail here.
  EXPECT_EQ(previousEnemies, kMaxEnemies) << "the last map has the most";
  EXPECT_TRUE(refusingSeen);
}

TEST_F(MerrivaneContent, TheRulesPage) {
  // Opening is not checked by itself: a file that cannot be opened gives an empty page, which
  // fails the checks below.
  std::ifstream in(std::string(VT_BIN_DIR) + "/Merrivane.HTM");
  std::stringstream text;
  text << in.rdbuf();
  const std::string page = text.str();
  // Searching backwards from position 0 can match only at the very start, so even a blank line
  // ahead of the tag fails.
  EXPECT_EQ(page.rfind("<html>", 0), 0u);
  for (const char* part : {"<h2>The goal</h2>", "<h2>Keys</h2>", "<h2>Points and lives</h2>", "button A digs",
                           "button B to your right", "Keypad 1 or Insert", "Keypad 2 or Page Up", "1500 points", "200 points", "25000", "</html>"})
    EXPECT_NE(page.find(part), std::string::npos) << part;
}

TEST_F(MerrivaneContent, SheetOfEveryPicture) {
  // The members of every set, a set to a row, then the frames 0x11-0x2F,
  // drawn around their points, each in a box of its own.
  std::vector<std::vector<UINT>> rowsOfIds;
  for (UINT s : {kGiveUpImage, kItemImages, kScoreBonusImages, kSpeedBonusImages, kTileGroup, kEnemyImages,
                 kRunnerImages}) {
    std::vector<UINT> ids;
    for (UINT i = 0; i < Members(pictures, s); ++i) ids.push_back(Member(pictures, s, i));
    rowsOfIds.push_back(ids);
  }
  std::vector<UINT> frames;
  // The frames belong to no set in the list above, so they are gathered by their id range, both
  // ends included.
  for (UINT id = kFirstFrame; id <= kLastFrame; ++id) frames.push_back(id);
  rowsOfIds.push_back(frames);
  vttest::WriteSheet(pictures, rowsOfIds, 48, "merrivane_sheet.png");
}

// ---- the generator's checks ----

std::string Grid(uint32_t time, std::vector<std::string> rows) {
  // The case "no time" below cuts off exactly these two lines by their length, so a change of
  // wording here has to be made there as well.
  std::string g = "; a test grid\ntime " + std::to_string(time) + "\n";
  for (const std::string& r : rows) g += r + "\n";
  return g;
}

// A playable grid: an item on the floor, the exit ladder from the top row
// down to the floor's row.
std::vector<std::string> Playable() {
  std::vector<std::string> rows(15, "....................");
  // Column 18 of rows 0 to 13 becomes the ladder. A case that replaces one of these rows whole has
  // to write its own E in that column, as row 13 does next, or it breaks the way out as well as
  // what it means to test.
  for (int r = 0; r < 14; r++) rows[size_t(r)][18] = 'E';
  rows[13] = "R....$............E.";
  rows[14] = "####################";
  return rows;
}

TEST(MerrivaneGenerator, RefusesWhatCannotBePlayedAndWritesNothing) {
  const std::string dir = vttest::MakeGeneratorDir("merrivane-gen");
  // Has to stop the test: with an empty name the paths below would become "/out" at the root, and
  // that folder would be removed.
  ASSERT_FALSE(dir.empty());
  // Takes the rows by value, so each case changes a copy of its own and calls can be nested to
  // replace several rows.
  auto with = [](std::vector<std::string> rows, int r, const std::string& row) {
    rows[size_t(r)] = row;
    return rows;
  };
  // Each grid is Playable with little changed, so that one rule decides. Counts include what
  // Playable brings: 19 items in row 12, 3 in row 11 and the one left in row 13 make 23. The two
  // brick cases differ only in row 13: with open floor right of the item the grid is taken, with
  // blocks there the runner would be shut in.
  struct Case {
    const char* what;
    std::string grid;
    const char* message;  // empty: taken
  } cases[] = {
      {"a playable grid", Grid(90, Playable()), ""},
      {"a short row", Grid(90, with(Playable(), 3, "....")), "cells, not 20"},
      {"an unknown cell", Grid(90, with(Playable(), 3, "...?................")), "unknown cell '?'"},
      {"no time", Grid(90, Playable()).substr(std::string("; a test grid\ntime 90\n").size()), "no time limit"},
      {"a limit of 0", Grid(0, Playable()), "a time limit of 0"},
      {"a limit overflowing", Grid(ml::kMaxTimeLimit + 1, Playable()), "overflowing"},
      {"no runner", Grid(90, with(Playable(), 13, ".....$............E.")), "no runner start"},
      {"two runners", Grid(90, with(Playable(), 12, "R.................E.")), "2 runner starts"},
      {"no item", Grid(90, with(Playable(), 13, "R.................E.")), "no item"},
      {"21 items", Grid(90, with(with(Playable(), 12, "$$$$$$$$$$$$$$$$$$E$"), 11, "$$$.................")),
       "23 items, at most 20"},
      {"9 enemies", Grid(90, with(Playable(), 12, "XXXXXXXXX.........E.")), "9 enemy starts"},
      {"7 hide spots", Grid(90, with(Playable(), 13, "R....$.hhhrrr.h...E.")), "7 hide spots"},
      {"a rope in the bottom row", Grid(90, with(Playable(), 14, "#########-##########")), "a rope in the bottom row"},
      {"an item under a brick, dug to",
       Grid(90, with(with(with(Playable(), 11, "R.................E."), 12, "==================E="), 13,
                     "#####$............E.")),
       ""},
      {"an item dug to in a pocket without a way out",
       Grid(90, with(with(with(Playable(), 11, "R.................E."), 12, "==================E="), 13,
                     "#####$############E.")),
       "cannot get away from the item"},
      {"an item under a block",
       Grid(90, with(with(with(Playable(), 11, "R.................E."), 12, "=====#============E="), 13,
                     "#####$############E.")),
       "out of the runner's reach"},
      {"a rope over a brick", Grid(90, with(with(Playable(), 11, "..---.............E."), 12, "..===.............E.")),
       "a rope above a drawn cell"},
      {"no exit", Grid(90, with(Playable(), 0, "..................#.")), "no exit"},
  };
  for (const Case& c : cases) {
    // Emptied for every case, so the files written for a grid that was taken cannot be mistaken
    // for output of the next one, which should leave none.
    std::filesystem::remove_all(dir + "/out");
    std::filesystem::create_directories(dir + "/out");
    std::string output;
    const int status = vttest::RunGenerator("Merrivane_content_generator", dir, c.grid, &output);
    // Adds the case's name to any failure the helper reports until this round of the loop ends, so
    // it has to come before the call.
    SCOPED_TRACE(c.what);
    vttest::ExpectGeneratorVerdict(dir, status, output, c.message,
                                   {"Merrivane.kvd", "MerrivaneFX.kvd", "Merrivane.LVL", "Merrivane.HTM"});
  }
  // Reached even when a case fails, since a fatal failure in the helper returns only from the
  // helper and the loop goes on.
  std::filesystem::remove_all(dir);
}

}  // namespace
