// The game's files as the generator writes them into the bin folder, read
// back through Quarrin's resource manager: every id the pieces name with its
// type, the sets with their members in order, the sizes the field and the
// pieces are built on, the sounds and their group, the level pack, and a
// sheet of every picture ("gantrell_sheet.png" in the test's folder).
#include <quarrin/audio_lib.h>
#include <quarrin/dib_obj.h>
#include <quarrin/res_file.h>
#include <quarrin/res_mgr.h>

#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "content_files.h"
#include "game_files_test.h"
#include "gantrell_game.h"
#include "handheld_path.h"
#include "level_format.h"

namespace {

namespace gl = gantrell_level;
using vttest::IdRun;

// Every record of "Gantrell.kvd" the pieces name by id.
const IdRun kGameIds[] = {
    // the backdrop, the paddles' pictures and their list, the balls, the shot
    {0x00820000, 0x04, 0x04}, {0x00820000, 0x06, 0x0E}, {0x00880000, 0x05, 0x05}, {0x00820000, 0x10, 0x10},
    {0x00820000, 0x12, 0x13}, {0x00820000, 0x15, 0x15},
    // the sets: paddles, balls, shots, fixed images, bricks, crack, burst, intro
    {0x008B0000, 0x0F, 0x0F}, {0x008B0000, 0x11, 0x11}, {0x008B0000, 0x14, 0x14}, {0x008B0000, 0x16, 0x16},
    {0x008B0000, 0x27, 0x27}, {0x008B0000, 0x29, 0x29}, {0x008B0000, 0x2B, 0x2B}, {0x008B0000, 0x2D, 0x2D},
    {0x008B0000, 0x2F, 0x2F}, {0x008B0000, 0x32, 0x32}, {0x008B0000, 0x35, 0x35}, {0x008B0000, 0x38, 0x38},
    {0x008B0000, 0x3B, 0x3B}, {0x008B0000, 0x3F, 0x3F}, {0x008B0000, 0x43, 0x43}, {0x008B0000, 0x47, 0x47},
    {0x008B0000, 0x81, 0x81},
    // the cell, a crack's and a break's frames, the title and turn intro
    {0x00820000, 0x28, 0x28}, {0x00820000, 0x4C, 0x4E}, {0x00820000, 0x50, 0x52}, {0x00820000, 0x82, 0x96},
    // the framework's: the palette and the preload group
    {0x00840000, 0x00, 0x00}, {0x00860000, 0x97, 0x97},
};

class GantrellContent : public vttest::GameFilesTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(OpenBin(pictures, "Gantrell.kvd"));
    ASSERT_TRUE(OpenBin(sounds, "GantrFX.kvd"));
    ASSERT_TRUE(OpenLevels("Gantrell.Lvl"));
  }
  std::vector<UINT> SetMembers(UINT set) {
    std::vector<UINT> ids;
    for (UINT i = 0; i < Members(pictures, set); ++i) ids.push_back(Member(pictures, set, i));
    return ids;
  }
};

TEST_F(GantrellContent, EveryIdLoadsWithItsTypeAndTheSetsTheirMembers) {
  EXPECT_EQ(pictures.GetHdrBitDepth(), 16);
  for (UINT id : vttest::ExpandIds(kGameIds, sizeof kGameIds / sizeof kGameIds[0])) {
    ASSERT_EQ(UINT(pictures.GetResType(id)), vttest::ResType(id)) << std::hex << id;
    void* obj = pictures.Load(id, NULL);
    ASSERT_NE(obj, nullptr) << std::hex << id;
    if (vttest::ResType(id) == RESTYPE_DIB) {
      EXPECT_NE(static_cast<CDibData*>(obj)->surface, nullptr) << std::hex << id;
    }
    pictures.Free(id, NULL);
  }
  struct SetCase {
    UINT set, members;
    UINT first;  // the id of its first member when the members are named in a run, else 0
  } sets[] = {{0x008B000F, 6, 0},          {0x008B0011, 2, 0x00820012}, {0x008B0014, 1, 0x00820015},
              {kFixedImages, 16, 0},        {kIntroSet, 21, 0x00820082}, {0x008B004B, 3, kCrackFirst},
              {0x008B004F, 3, kBreakFirst}};
  for (const SetCase& s : sets) {
    const std::vector<UINT> ids = SetMembers(s.set);
    EXPECT_EQ(ids.size(), size_t(s.members)) << std::hex << s.set;
    for (size_t i = 0; i < ids.size(); ++i) {
      EXPECT_EQ(UINT(pictures.GetResType(ids[i])), UINT(RESTYPE_DIB)) << std::hex << s.set << " member " << i;
      if (s.first) {
        EXPECT_EQ(ids[i], s.first + UINT(i)) << std::hex << s.set << " member " << std::dec << i;
      }
    }
  }
  // A brick's set: member h - 1 shows it with h hits left.
  for (int code = 0; code < kBrickCodes; ++code)
    EXPECT_EQ(Members(pictures, kBrickGroups[code]), UINT(gl::HitsOf(uint8_t(gl::kFirstBrick + code)))) << code;

  // The sizes: 12 x 8 cells (and bricks, fixed blocks), paddles 24 and 40
  // by 6 in size order, balls 6 x 6, the backdrop 32 x 32.
  struct SizeCase {
    UINT id;
    LONG w, h;
  } sizes[] = {{kCellImage, 12, 8}, {kBackdropImage, 32, 32}, {0x00820006, 40, 6}, {0x00820010, 24, 6},
               {0x00820012, 6, 6},  {0x00820013, 6, 6}};
  for (const SizeCase& s : sizes) {
    EXPECT_EQ(Size(s.id).cx, s.w) << std::hex << s.id;
    EXPECT_EQ(Size(s.id).cy, s.h) << std::hex << s.id;
  }
  const std::vector<UINT> paddles = SetMembers(0x008B000F);
  for (size_t i = 0; i < paddles.size(); ++i) EXPECT_EQ(Size(paddles[i]).cx, i < 3 ? 24 : 40) << "paddle " << i;
  for (UINT id : SetMembers(kFixedImages)) EXPECT_EQ(Size(id).cx, 12) << std::hex << id;
  for (UINT g : kBrickGroups)
    for (UINT id : SetMembers(g)) {
      EXPECT_EQ(Size(id).cx, 12) << std::hex << id;
      EXPECT_EQ(Size(id).cy, 8) << std::hex << id;
    }

  // The sounds 1-15, each of a length of its own (the trace tells them apart
  // by their size), and their group.
  std::vector<UINT> lengths;
  CResfile raw;
  ASSERT_TRUE(raw.OpenFile(vttest::HandheldPath(std::string(VT_BIN_DIR) + "/GantrFX.kvd").c_str(), 0));
  for (UINT id = 0x01850001; id <= 0x0185000F; ++id) {
    ASSERT_EQ(UINT(sounds.GetResType(id)), UINT(RESTYPE_SOUND)) << std::hex << id;
    EXPECT_NE(sounds.Load(id, NULL), nullptr) << std::hex << id;
    sounds.Free(id, NULL);
    const UINT size = raw.GetRecSize(id);
    for (UINT other : lengths) EXPECT_NE(size, other) << std::hex << id;
    lengths.push_back(size);
  }
  EXPECT_EQ(UINT(sounds.GetResType(kSoundGroup)), UINT(RESTYPE_GROUP));

  // The level pack: twelve records the reader takes.
  ASSERT_EQ(Members(levels, kLevelGroup), 12u);
  for (UINT i = 0; i < 12; ++i) {
    const UINT id = Member(levels, kLevelGroup, i);
    const uint8_t* p = static_cast<const uint8_t*>(levels.Load(id, NULL));
    ASSERT_NE(p, nullptr) << "level " << i + 1;
    EXPECT_EQ(gl::CheckRecord(p, levelSizes.GetRecSize(id)).why, gl::Refusal::kNone) << "level " << i + 1;
    levels.Free(id, NULL);
  }
}

TEST_F(GantrellContent, SheetOfEveryPicture) {
  std::vector<std::vector<UINT>> rowsOfIds;
  for (UINT s : {0x008B000FU, 0x008B0011U, 0x008B0014U, kFixedImages, 0x008B004BU, 0x008B004FU})
    rowsOfIds.push_back(SetMembers(s));
  std::vector<UINT> bricks;
  for (UINT g : kBrickGroups)
    for (UINT id : SetMembers(g)) bricks.push_back(id);
  rowsOfIds.push_back(bricks);
  std::vector<UINT> parts = {kBackdropImage, kCellImage};
  for (UINT id = 0x00820006; id <= 0x0082000E; ++id) parts.push_back(id);
  rowsOfIds.push_back(parts);
  // The capsules' frames: the pictures between the burst and the intro.
  std::vector<UINT> capsules;
  for (UINT id = 0x00820054; id <= 0x00820080; ++id)
    if (UINT(pictures.GetResType(id)) == RESTYPE_DIB) capsules.push_back(id);
  EXPECT_GE(capsules.size(), 9u);
  rowsOfIds.push_back(capsules);
  // The intro frames are wide: a box of their own each.
  vttest::WriteSheet(pictures, rowsOfIds, 48, "gantrell_sheet.png");
  vttest::WriteSheet(pictures, {SetMembers(kIntroSet)}, 208, "gantrell_intro_sheet.png");
}

}  // namespace
