// The game's files as the generator writes them into the bin folder, read
// back through Quarrin's resource manager: every id the pieces name with its
// type and members, the sounds and their group, the level pack's two groups
// with levels the reader takes, masks that agree with their tiles and plans
// that keep to the levels' counts, the rules page, a sheet of every picture
// and each level's picture beside its mask ("olsmere_sheet.png" and
// "olsmere_levels.png" in the test's folder), and the generator's refusals.
#include <quarrin/audio_lib.h>
#include <quarrin/dib_obj.h>
#include <quarrin/res_file.h>
#include <quarrin/res_mgr.h>

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "content_files.h"
#include "handheld_path.h"
#include "level_format.h"
#include "olsmere_game.h"

namespace {

namespace ol = olsmere_level;
using vttest::IdRun;

// Every record of "Olsmere.kvd" the pieces name, besides the sets' members.
const IdRun kGameIds[] = {
    // the sets
    {0x008B0000, 0x05, 0x05}, {0x008B0000, 0x07, 0x07}, {0x008B0000, 0x09, 0x09}, {0x008B0000, 0x10, 0x10},
    {0x008B0000, 0x18, 0x18}, {0x008B0000, 0x1E, 0x1E}, {0x008B0000, 0x2C, 0x2C}, {0x008B0000, 0x38, 0x38},
    {0x008B0000, 0x4F, 0x4F}, {0x008B0000, 0xA0, 0xA0}, {0x008B0000, 0xBD, 0xBD}, {0x008B0000, 0xC1, 0xC1},
    {0x008B0000, 0xC7, 0xC7}, {0x008B0000, 0xCC, 0xCC}, {0x008B0000, 0xD1, 0xD1}, {0x008B0000, 0xD6, 0xD6},
    {0x008B0000, 0xDB, 0xDB}, {0x008B0000, 0xE0, 0xE0}, {0x008B0000, 0xE2, 0xE2}, {0x008B0000, 0xE5, 0xE5},
    {0x008B0000, 0xE8, 0xE8}, {0x008B0000, 0xEB, 0xEB},
    // the pictures named by id: elevator and door, objects, worker, buttons, indicator
    {0x00820000, 0x0A, 0x0D}, {0x00870000, 0x0E, 0x0E}, {0x00820000, 0x0F, 0x0F}, {0x00820000, 0x11, 0x17},
    {0x00820000, 0x19, 0x1D}, {0x00820000, 0x1F, 0x2B}, {0x00820000, 0x2D, 0x37}, {0x00820000, 0x50, 0x9F},
    {0x00820000, 0xB5, 0xB5}, {0x00820000, 0xB8, 0xB8}, {0x00820000, 0xBE, 0xC0},
    // the framework's
    {0x00840000, 0x00, 0x01}, {0x00820000, 0x03, 0x03}, {0x008B0002, 0x00, 0x00}, {0x00860000, 0x04, 0x04},
};

// Opens the four generated files afresh for each test. The managers hand out loaded records by id,
// and the helpers free what they load, so a test holds only copies, sizes or ids from them.
class OlsmereContent : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(pictures.Open(vttest::HandheldPath(std::string(VT_BIN_DIR) + "/Olsmere.kvd").c_str()));
    ASSERT_TRUE(sounds.Open(vttest::HandheldPath(std::string(VT_BIN_DIR) + "/OlsmeFX.kvd").c_str()));
    ASSERT_TRUE(sharedFx.Open(vttest::HandheldPath(std::string(VT_BIN_DIR) + "/ZumbrellFX.kvd").c_str()));
    ASSERT_TRUE(levels.Open(vttest::HandheldPath(std::string(VT_BIN_DIR) + "/Olsmere.lvl").c_str()));
    // The level pack is opened a second time as a plain resource file, because Record needs the
    // length of a record and takes it from GetRecSize there.
    ASSERT_TRUE(levelSizes.OpenFile(vttest::HandheldPath(std::string(VT_BIN_DIR) + "/Olsmere.lvl").c_str(), 0));
  }
  UINT Members(CResMgr& file, UINT id) { return vttest::GroupMembers(file, id); }
  // A failed lookup is reported but does not end the test; the caller then goes on with id 0.
  UINT Member(CResMgr& file, UINT id, UINT i) {
    UINT m = 0;
    EXPECT_TRUE(file.GetIndexedResId(&m, id, i)) << std::hex << id << " member " << std::dec << i;
    return m;
  }
  std::vector<uint8_t> Record(UINT group, UINT i) {
    const UINT id = Member(levels, group, i);
    const uint8_t* p = static_cast<const uint8_t*>(levels.Load(id, NULL));
    std::vector<uint8_t> bytes;
    // The bytes are copied before the record is freed, so the vector stays valid afterwards. A
    // record that does not load gives an empty vector.
    if (p) bytes.assign(p, p + levelSizes.GetRecSize(id));
    if (p) levels.Free(id, NULL);
    return bytes;
  }
  SIZE Size(UINT id) {
    CDibObj* d = static_cast<CDibObj*>(pictures.Load(id, NULL));
    // The rectangle starts at zero, so a picture that does not load measures 0 x 0 and fails the
    // size checks instead of leaving them undefined.
    tagRECT b = {0, 0, 0, 0};
    if (d) d->GetBounds(b, 0);
    if (d) pictures.Free(id, NULL);
    return SIZE{b.right - b.left, b.bottom - b.top};
  }
  // The audio library is declared ahead of the two sound managers that take its address: members
  // are built in this order and destroyed in reverse, so it outlives both.
  CAudioLib audio{NULL};
  CResMgr pictures{NULL};
  CResMgr sounds{&audio};
  CResMgr sharedFx{&audio};
  CResMgr levels{NULL};
  CResfile levelSizes;
};

TEST_F(OlsmereContent, EveryIdLoadsWithItsTypeAndMembers) {
  EXPECT_EQ(pictures.GetHdrBitDepth(), 16);
  // A fatal assertion inside the helper returns only from the helper; this wrapper ends the test
  // as well.
  ASSERT_NO_FATAL_FAILURE(vttest::ExpectEachIdLoads(pictures, kGameIds, sizeof kGameIds / sizeof kGameIds[0]));
  struct SetCount {
    UINT set, members;
    UINT first;  // the id of its first member when the pieces name them, else 0
  } sets[] = {{kGiveUpImages, 1, 0},     {kBonusImages, 1, 0},        {kElevatorImages, 4, kLiftPanelClosed},
              {kHazardGImages, 7, 0x00820011}, {kHazardAImages, 5, 0x00820019}, {kHazardBImages, 13, 0x0082001F},
              {kHazardCImages, 11, 0x0082002D}, {kTileGroup, 22, 0},     {kWorkerImages, 80, 0x00820050},
              {kOverlayImages, 20, 0},    {kIndicatorImages, 3, 0x008200BE}, {kMarkerImages, 1, 0}};
  // Where a first id is given, the members must have consecutive ids, since the code can then
  // reach a picture by adding to the first. The worker set's 80 members run from 0x00820050 to
  // 0x0082009F, the same range that kGameIds lists.
  for (const SetCount& s : sets) {
    EXPECT_EQ(Members(pictures, s.set), s.members) << std::hex << s.set;
    for (UINT i = 0; i < s.members; ++i) {
      const UINT m = Member(pictures, s.set, i);
      EXPECT_EQ(UINT(pictures.GetResType(m)), UINT(RESTYPE_DIB)) << std::hex << s.set << " member " << std::dec << i;
      if (s.first) {
        EXPECT_EQ(m, s.first + i) << std::hex << s.set << " member " << std::dec << i;
      }
    }
  }
  // The buttons: normal, pushed and disabled; the fast-forward check box
  // also checked; the two counters one image.
  for (int b = 0; b < 10; ++b)
    EXPECT_EQ(Members(pictures, kToolbarButtonImages[b]), b == 7 ? 4u : b >= 8 ? 1u : 3u) << b;
  // The metrics: 20-pixel tiles (mask cells of 2), a button of 24 x 30.
  for (UINT t = 0; t < 22; ++t) {
    const SIZE s = Size(Member(pictures, kTileGroup, t));
    EXPECT_EQ(s.cx, 20) << "tile " << t;
    EXPECT_EQ(s.cy, 20) << "tile " << t;
  }
  EXPECT_EQ(Size(kButtonImage).cx, 24);
  EXPECT_EQ(Size(kButtonImage).cy, 30);
  // The sounds: the music and the effects 1-7 and 9-16; none at 8; the
  // group names the effects; the shared ones are in the shared file.
  for (UINT id = 0x01850000; id <= 0x01850010; ++id) {
    // Index 8 is a hole in the numbering and must stay without a sound, so the loop checks that
    // and goes on before the load test.
    if (id == 0x01850008) {
      EXPECT_NE(UINT(sounds.GetResType(id)), UINT(RESTYPE_SOUND));
      continue;
    }
    ASSERT_EQ(UINT(sounds.GetResType(id)), UINT(RESTYPE_SOUND)) << std::hex << id;
    EXPECT_NE(sounds.Load(id, NULL), nullptr) << std::hex << id;
    sounds.Free(id, NULL);
  }
  EXPECT_EQ(UINT(sounds.GetResType(kSoundGroup)), UINT(RESTYPE_GROUP));
  EXPECT_EQ(Members(sounds, kSoundGroup), 15u);
  // The group skips the hole: member 6 is 0x01850007, member 7 is 0x01850001 + 7 + 1 = 0x01850009,
  // and the last one, member 14, is 0x01850010.
  for (UINT i = 0; i < 15; ++i) EXPECT_EQ(Member(sounds, kSoundGroup, i), 0x01850001 + i + (i >= 7 ? 1 : 0));
  for (UINT id : {kSoundExtraLife, kSoundLevelWon, kSoundBonusCount, kSoundTimeOut})
    EXPECT_EQ(UINT(sharedFx.GetResType(id)), UINT(RESTYPE_SOUND)) << std::hex << id;
  // The level pack: both groups of data records.
  EXPECT_EQ(Members(levels, kLevelGroup), 12u);
  EXPECT_EQ(Members(levels, kMaskGroup), 12u);
}

// A drop too deep: a cell a worker stands on beside one from which it falls
// more than 30 rows onto ground.
bool HasFatalDrop(const std::vector<uint8_t>& mask) {
  // The bounds leave a row below and a column on each side, so the neighbour tests stay inside the
  // mask.
  for (int y = 0; y + 1 < ol::kMaskHeight; ++y)
    for (int x = 1; x + 1 < ol::kMaskWidth; ++x) {
      // A worker can stand here only if the cell itself is free and the one below it is solid.
      if (ol::MaskBit(mask, x, y) || !ol::MaskBit(mask, x, y + 1)) continue;
      for (int side : {-1, 1}) {
        // Counts the free rows beside the worker, starting one row below its feet. With feet in
        // row 10 and ground in row 42 of the next column, rows 11 to 41 are free, so fall is 31
        // and the drop is fatal; ground in row 41 gives 30, which is not.
        int fall = 0;
        while (y + fall + 1 < ol::kMaskHeight && !ol::MaskBit(mask, x + side, y + fall + 1)) ++fall;
        if (fall > 30 && ol::MaskBit(mask, x + side, y + fall + 1)) return true;
      }
    }
  return false;
}

TEST_F(OlsmereContent, TheShippedLevelsAreTakenAndKeepToTheirPlans) {
  for (UINT i = 0; i < 12; ++i) {
    SCOPED_TRACE("level " + std::to_string(i + 1));
    const std::vector<uint8_t> map = Record(kLevelGroup, i), mask = Record(kMaskGroup, i);
    ol::OLSMERELEVELDATA level;
    ol::REFUSAL why{};
    // ReadLevel has to succeed before anything below is read, since the codes, the worker count
    // and the skills all come from the structure it fills.
    ASSERT_TRUE(ol::ReadLevel(int(i), map.data(), map.size(), mask.data(), mask.size(), &level, &why))
        << ol::DescribeRefusal(why);
    const std::vector<uint8_t> codes(level.codes, level.codes + ol::kCells);
    // The pack stores tiles and mask separately. Drawing the mask again from the codes shows that
    // the two records belong together, so what a player sees is what stops a worker.
    EXPECT_EQ(mask, ol::MaskFromCodes(codes)) << "the mask is what the tiles draw";
    EXPECT_GE(level.header.workers, 3);
    EXPECT_LE(level.header.workers, 20);
    int total = 0;
    for (int s : level.header.skills) total += s;
    // The total of all six skills must stay below twice the worker count: a level of 5 workers may
    // give 9 at most.
    EXPECT_LT(total, 2 * level.header.workers) << "skills are scarcer than workers";
    const std::vector<ol::PLANSTEP> plan = ol::ReadPlan(map.data(), map.size());
    ASSERT_FALSE(plan.empty());
    int used[6] = {};
    for (const ol::PLANSTEP& s : plan) {
      // Both range checks are fatal because the skill is an index into used and into the header's
      // counts right after them.
      ASSERT_GE(s.skill, 0);
      ASSERT_LT(s.skill, 6);
      // The step is counted before the comparison, so with two of a skill given, the third step
      // that takes it fails.
      EXPECT_LE(++used[s.skill], level.header.skills[s.skill]);
      // The step's point is the mask cell at a worker's feet: free itself, with solid ground one
      // row further down.
      EXPECT_FALSE(ol::MaskBit(mask, s.mx, s.my)) << s.mx << "," << s.my;
      EXPECT_TRUE(ol::MaskBit(mask, s.mx, s.my + 1)) << s.mx << "," << s.my << ": on ground";
      // A step that waited until all workers were saved would have nobody left to take it, so the
      // number has to stay below the worker count.
      EXPECT_LT(s.saved, level.header.workers);
    }
    int kinds[32] = {};
    // Tallies the level's cells by the kind of their tile code; the checks for the second level
    // read their elevators and traps from it.
    for (uint8_t c : codes) kinds[ol::kTileCodes[c].kind]++;
    if (i == 0) {
      EXPECT_GT(used[SKILL_DIG_DOWN], 0) << "level 1 needs a dig down";
      EXPECT_GT(used[SKILL_BLOCK], 0) << "and a block";
    }
    // Index 1 is level 2, which must show each of its dangers: an elevator, at least one trap of
    // any of the four kinds, and a drop that kills.
    if (i == 1) {
      EXPECT_GT(kinds[ol::KIND_LIFT_UP] + kinds[ol::KIND_LIFT_DOWN], 0) << "level 2 has an elevator";
      EXPECT_GT(kinds[ol::KIND_OBJECT_A] + kinds[ol::KIND_OBJECT_B] + kinds[ol::KIND_OBJECT_C] +
                    kinds[ol::KIND_OBJECT_G],
                0)
          << "a trap";
      EXPECT_TRUE(HasFatalDrop(mask)) << "and a drop too deep";
    }
  }
}

TEST_F(OlsmereContent, TheRulesPage) {
  std::ifstream in(std::string(VT_BIN_DIR) + "/Olsmere.HTM");
  std::stringstream text;
  text << in.rdbuf();
  const std::string page = text.str();
  // Searching backwards from position 0 can match only at the very start, so this asks whether the
  // page begins with the tag. A page that could not be opened reads as an empty string and fails
  // here.
  EXPECT_EQ(page.rfind("<html>", 0), 0u);
  for (const char* part : {"<h2>Skills</h2>", "<h2>The tool bar</h2>", "<h2>Traps and elevators</h2>",
                           "<h2>Points</h2>", "Dig down", "Block", "Float", "3000 points", "500 points", "25000",
                           "</html>"})
    EXPECT_NE(page.find(part), std::string::npos) << part;
}

// Every picture of the game's sets (and the few the game names alone) loads
// and shows pixels within its bounds; of the tile images, those a tile code
// draws (its own, the levels' themes) do, and member 0, which the codes of
// the pieces drawn apart (doors, objects) name, shows nothing. With
// VT_SHOTS_DIR set, the sheet of them all is written there
// (olsmere_sheet.png), a set to a row, for a look.
TEST_F(OlsmereContent, EveryPictureOfTheSetsLoadsAndShowsPixels) {
  // Counts the pixels that are not 0 within the picture's bounds. A picture that does not load
  // gives -1 rather than 0, so the check that tile member 0 is blank cannot pass just because the
  // picture is absent.
  auto shown = [&](UINT id) {
    CDibObj* d = static_cast<CDibObj*>(pictures.Load(id, NULL));
    if (!d) return -1;
    tagRECT b;
    d->GetBounds(b, 0);
    int n = 0;
    for (int y = b.top; y < b.bottom; ++y)
      for (int x = b.left; x < b.right; ++x) n += d->GetPixel(x, y, 0) ? 1 : 0;
    pictures.Free(id, NULL);
    return n;
  };
  std::vector<std::vector<UINT>> rowsOfIds;
  std::vector<UINT> sets = {kGiveUpImages,  kBonusImages,   kElevatorImages, kHazardGImages, kHazardAImages,
                            kHazardBImages, kHazardCImages, kWorkerImages,   kOverlayImages, kIndicatorImages,
                            kMarkerImages};
  for (UINT b : kToolbarButtonImages) sets.push_back(b);
  for (UINT s : sets) {
    std::vector<UINT> ids;
    for (UINT i = 0; i < Members(pictures, s); ++i) ids.push_back(Member(pictures, s, i));
    EXPECT_FALSE(ids.empty()) << std::hex << s;
    rowsOfIds.push_back(ids);
  }
  // The pictures that belong to none of the sets above get a row of their own, both for the pixel
  // check and on the sheet.
  rowsOfIds.push_back({0x0087000E, kDoorFrame, kButtonImage, kButtonWideImage});
  for (const std::vector<UINT>& ids : rowsOfIds)
    for (UINT id : ids) EXPECT_GT(shown(id), 0) << std::hex << id;

  // Collects the tile members that are really drawn, each once. Codes with image 0 or below are
  // left out here, and the themes are added from ThemeOf for the first five level indexes.
  std::set<int> drawn;
  for (const ol::TILECODE& code : ol::kTileCodes)
    if (code.image > 0) drawn.insert(code.image);
  for (int level = 0; level < 5; ++level) drawn.insert(ol::ThemeOf(level));
  std::vector<UINT> tiles;
  for (UINT i = 0; i < Members(pictures, kTileGroup); ++i) tiles.push_back(Member(pictures, kTileGroup, i));
  for (int member : drawn) {
    // Fatal, because the member is used as an index on the next line.
    ASSERT_LT(size_t(member), tiles.size());
    EXPECT_GT(shown(tiles[size_t(member)]), 0) << "tile member " << member;
  }
  ASSERT_FALSE(tiles.empty());
  // The opposite check from the one above: this member has to load and be blank.
  EXPECT_EQ(shown(tiles[0]), 0) << "tile member 0";
  rowsOfIds.push_back(tiles);

  if (const char* dir = std::getenv("VT_SHOTS_DIR"); dir && *dir)
    vttest::WriteSheet(pictures, rowsOfIds, 48, (std::string(dir) + "/olsmere_sheet.png").c_str());
}

TEST_F(OlsmereContent, EachLevelBesideItsMask) {
  // A row a level: its tiles at 20 pixels (theme of its index), then its
  // mask, a mask cell a pixel in white on black, twice.
  const int w = 400, h = 300, gap = 8;
  // Two panels of 400 with three gaps make 824 pixels across; twelve rows of 308 and a last gap
  // make 3704 down.
  const int width = 2 * w + 3 * gap, height = 12 * (h + gap) + gap;
  std::vector<uint32_t> rgb(size_t(width) * size_t(height), 0x303040);
  for (UINT i = 0; i < 12; ++i) {
    const std::vector<uint8_t> map = Record(kLevelGroup, i), mask = Record(kMaskGroup, i);
    ol::OLSMERELEVELDATA level;
    ASSERT_TRUE(ol::ReadLevel(int(i), map.data(), map.size(), mask.data(), mask.size(), &level, nullptr));
    // Each level starts 308 pixels below the one before: index 0 at 8, index 1 at 316.
    const int top = gap + int(i) * (h + gap);
    for (int cell = 0; cell < ol::kCells; ++cell) {
      const int code = level.codes[cell];
      int image = ol::kTileCodes[code].image;
      // The theme marker is no member of the tile group, so it is replaced by the level's own
      // theme before the picture is looked up.
      if (image == ol::IMAGE_THEME) image = ol::ThemeOf(int(i));
      // Empty cells keep the background colour and load no picture.
      if (code == ol::CODE_EMPTY) continue;
      CDibData* d = static_cast<CDibData*>(static_cast<CDibObj*>(
          pictures.Load(Member(pictures, kTileGroup, UINT(image < 0 ? 0 : image)), NULL)));
      ASSERT_NE(d, nullptr);
      // Cells are numbered row by row, 20 to a row: cell 47 is column 7 of row 2, so its tile
      // starts at x = 8 + 140 = 148 and y = top + 40.
      const int x0 = gap + (cell % 20) * 20, y0 = top + (cell / 20) * 20;
      for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x) {
          // The surface is read from its last row upwards while the sheet is filled from the top,
          // so row 0 of the tile comes from surface row 19.
          const UINT p = d->surface->GetPixel(x, 19 - y);
          // Only pixels with the top bit set are copied; the others let the background show
          // through.
          if (p & 0x8000) rgb[size_t(y0 + y) * size_t(width) + size_t(x0 + x)] = vttest::ToRgb(p);
        }
      // The id is worked out in the same way as for the load, so that each load is matched by a
      // free of the same picture.
      pictures.Free(Member(pictures, kTileGroup, UINT(image < 0 ? 0 : image)), NULL);
    }
    // Doubles the 200 x 150 mask to the 400 x 300 of the tile panel. The four values of k cover a
    // 2 x 2 block: k / 2 picks the row and k % 2 the column, so k = 3 is the lower right pixel.
    for (int my = 0; my < 150; ++my)
      for (int mx = 0; mx < 200; ++mx)
        for (int k = 0; k < 4; ++k)
          rgb[size_t(top + 2 * my + k / 2) * size_t(width) + size_t(2 * gap + w + 2 * mx + k % 2)] =
              ol::MaskBit(mask, mx, my) ? 0xF0F0F0 : 0x000000;
  }
  // The picture, for a look, where VT_SHOTS_DIR names a folder.
  if (const char* dir = std::getenv("VT_SHOTS_DIR"); dir && *dir) {
    ASSERT_TRUE(vttest::WritePng(std::string(dir) + "/olsmere_levels.png", width, height, rgb));
  }
}

// ---- the generator's checks ----

std::string LevelText(const std::vector<std::string>& rows, const std::string& rules = "",
                      const std::string& plan = "") {
  std::string t = "# a test level\n";
  // Without rules of its own a case gets a valid header. Its fifth skill count, the one for block,
  // is 2, which is just enough for the accepted plan with two block steps.
  t += rules.empty() ? "time 120\ninterval 80\nworkers 5\nskills 1 1 1 1 2 1\n" : rules;
  // The plan goes between the rules and the map line, after which only rows follow. The rows are
  // written as they come, so a case can pass too few of them or one that is too short.
  t += plan;
  t += "map\n";
  for (const std::string& r : rows) t += r + "\n";
  return t;
}

std::vector<std::string> Plain() {
  // Walls on both sides and a floor in row 14, with the door in column 2 and the exit in column 15
  // of row 13. A tile is 10 mask cells wide and high, so the plan point (40, 139) used below is
  // the lowest free row of column 4, right above the floor at 140.
  std::vector<std::string> rows(15, "#..................#");
  rows[13] = "#.D............X...#";
  rows[14] = "####################";
  return rows;
}

TEST(OlsmereGenerator, RefusesWhatTheLevelCannotPlaceAndWritesNothing) {
  const std::string dir = vttest::MakeGeneratorDir("olsmere-gen");
  ASSERT_FALSE(dir.empty());
  // Takes the rows by value, so each case changes its own copy of the plain level. Calls can be
  // nested to replace two rows, as the elevator cases do to put a stop in the elevator's column.
  auto with = [](std::vector<std::string> rows, int r, const std::string& row) {
    rows[size_t(r)] = row;
    return rows;
  };
  // Leaves out the skills line, so that a case can add its own. The first line, "time 120" with
  // its line break, is 9 characters long, which is why substr(9) below drops exactly the time and
  // lets a case put in another.
  const std::string rules = "time 120\ninterval 80\nworkers 5\n";
  // The 14-row level loses its top row, so door, exit and floor are still there and the row count
  // is the only thing wrong with it.
  const std::vector<std::string> plain = Plain(), fourteen(plain.begin() + 1, plain.end());
  // Nearly every refused case differs from an accepted one in a single point, so that its message
  // can come from that point alone. The limits are tried from both sides where it matters: four
  // objects of a kind pass and five do not, and a plan may wait for 4 saved workers of 5 but not
  // for 5.
  struct Case {
    const char* what;
    std::string text;
    const char* message;  // empty: taken
  } cases[] = {
      {"a plain level", LevelText(Plain()), ""},
      {"with a plan", LevelText(Plain(), "", "plan block 40 139\nplan block 40 139 after 4\n"), ""},
      {"four of a kind", LevelText(with(Plain(), 12, "#EEEE..............#")), ""},
      {"a fifth object", LevelText(with(Plain(), 12, "#AAAAA.............#")), "a fifth object 'A'"},
      {"an elevator with its stop", LevelText(with(with(Plain(), 13, "#.D..U.........X...#"), 9, "#....S.............#")),
       ""},
      {"an elevator without a stop above", LevelText(with(Plain(), 13, "#.D..U.........X...#")),
       "an elevator without a stop above it"},
      {"an elevator whose stop is above, not below",
       LevelText(with(with(Plain(), 13, "#.D..V.........X...#"), 9, "#....S.............#")),
       "without a stop below it"},
      {"a short row", LevelText(with(Plain(), 3, "#...#")), "a map row of 5 characters, not 20"},
      {"an unknown tile", LevelText(with(Plain(), 3, "#..?...............#")), "'?' is no tile"},
      {"14 rows", LevelText(fourteen), "14 map rows, not 15"},
      {"no time", LevelText(Plain(), "interval 80\nworkers 5\nskills 1 1 1 1 1 1\n"), "no time line"},
      {"a time of 801", LevelText(Plain(), "time 801\n" + rules.substr(9) + "skills 1 1 1 1 1 1\n"),
       "level time = 801"},
      {"41 workers", LevelText(Plain(), "time 120\ninterval 80\nworkers 41\nskills 1 1 1 1 1 1\n"), "workers = 41"},
      {"two doors", LevelText(with(Plain(), 12, "#..D...............#")), "doors = 2"},
      {"no exit", LevelText(with(Plain(), 13, "#.D................#")), "exits = 0"},
      {"a count of 100", LevelText(Plain(), rules + "skills 1 100 1 1 1 1\n"), "a count of dig-down outside"},
      {"an unknown skill", LevelText(Plain(), "", "plan jump 40 139\n"), "plan takes a skill"},
      {"a plan in the air", LevelText(Plain(), "", "plan block 40 120\n"), "no worker stands at the plan point (40, 120)"},
      {"a plan in the floor", LevelText(Plain(), "", "plan block 40 140\n"), "no worker stands"},
      {"a plan off the mask", LevelText(Plain(), "", "plan block 200 139\n"), "outside the mask"},
      {"a plan using more than given", LevelText(Plain(), rules + "skills 0 0 0 0 1 0\n", "plan block 40 139\nplan block 40 139\n"),
       "uses more block than the level gives"},
      {"a plan after every worker", LevelText(Plain(), "", "plan block 40 139 after 5\n"), "after 5 saved workers of 5"},
  };
  for (const Case& c : cases) {
    // The output folder is emptied before every run. Files left by an accepted case would
    // otherwise look as if a refused one had written them.
    std::filesystem::remove_all(dir + "/out");
    std::filesystem::create_directories(dir + "/out");
    std::string output;
    const int status = vttest::RunGenerator("Olsmere_content_generator", dir, c.text, &output);
    // Names the case in the failures reported from the shared check below, which could not
    // otherwise be told apart in this loop.
    SCOPED_TRACE(c.what);
    vttest::ExpectGeneratorVerdict(dir, status, output, c.message,
                                   {"Olsmere.kvd", "OlsmeFX.kvd", "Olsmere.lvl", "Olsmere.HTM"});
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
