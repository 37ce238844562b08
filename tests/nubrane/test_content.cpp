// The game's files as the generator writes them into the bin folder, read
// back through Quarrin's resource manager: every id the pieces name with its
// type, the frame runs the scripts play, the level records; the generator's
// refusals of bad grids; a sheet of every picture ("nubrane_sheet.png").
#include <quarrin/audio_lib.h>
#include <quarrin/dib_obj.h>
#include <quarrin/res_file.h>
#include <quarrin/res_mgr.h>

#include <gtest/gtest.h>

#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "level_format.h"

namespace {

std::u16string Handheld(const std::string& host) {
  WCHAR buf[MAX_PATH];
  EXPECT_TRUE(VtHandheldPath(host.c_str(), buf, MAX_PATH)) << host;
  return buf;
}

UINT TypeOf(UINT id) { return (id >> 16) & 0x3F; }

// Ids of a type from a first one: "0x0082, {6, 9}" is 0x00820006 to 0x00820009.
struct Run {
  UINT base;  // key and type: 0x00820000
  UINT first, last;
};

// Every record of "Nubrane.kvd" the pieces name.
const Run kGameIds[] = {
    // sets
    {0x008B0000, 0x005, 0x005}, {0x008B0000, 0x012, 0x012}, {0x008B0000, 0x01A, 0x01A},
    {0x008B0000, 0x021, 0x021}, {0x008B0000, 0x033, 0x033}, {0x008B0000, 0x056, 0x056},
    {0x008B0000, 0x063, 0x063}, {0x008B0000, 0x06C, 0x06C}, {0x008B0000, 0x09F, 0x09F},
    {0x008B0000, 0x0C8, 0x0C8}, {0x008B0000, 0x0CC, 0x0CC}, {0x008B0000, 0x0D0, 0x0D0},
    {0x008B0000, 0x0D4, 0x0D4}, {0x008B0000, 0x135, 0x135}, {0x008B0000, 0x137, 0x137},
    {0x008B0000, 0x139, 0x139}, {0x008B0000, 0x13B, 0x13B}, {0x008B0000, 0x184, 0x184},
    {0x008B0000, 0x1B3, 0x1B3}, {0x008B0000, 0x20E, 0x20E}, {0x008B0000, 0x218, 0x218},
    // bitmaps
    {0x00820000, 0x006, 0x009}, {0x00820000, 0x00B, 0x00D}, {0x00820000, 0x013, 0x019},
    {0x00820000, 0x023, 0x032}, {0x00820000, 0x036, 0x036}, {0x00820000, 0x03A, 0x03A},
    {0x00820000, 0x03C, 0x03C}, {0x00820000, 0x045, 0x045}, {0x00820000, 0x047, 0x047},
    {0x00820000, 0x057, 0x05C}, {0x00820000, 0x064, 0x067}, {0x00820000, 0x06D, 0x09E},
    {0x00820000, 0x0AA, 0x0B3}, {0x00820000, 0x0BE, 0x0C7}, {0x00820000, 0x0C9, 0x0C9},
    {0x00820000, 0x0CD, 0x0CD}, {0x00820000, 0x0D1, 0x0D1}, {0x00820000, 0x0D5, 0x134},
    {0x00820000, 0x13A, 0x13A}, {0x00820000, 0x13C, 0x183}, {0x00820000, 0x185, 0x18D},
    {0x00820000, 0x195, 0x19A}, {0x00820000, 0x210, 0x211}, {0x00820000, 0x219, 0x219},
    // positioned bitmaps
    {0x00870000, 0x05D, 0x062}, {0x00870000, 0x068, 0x06B}, {0x00870000, 0x0A0, 0x0A9},
    {0x00870000, 0x0B4, 0x0BD}, {0x00870000, 0x19F, 0x1A4}, {0x00870000, 0x1A9, 0x1AE},
    {0x00870000, 0x212, 0x217},
    // id lists
    {0x00880000, 0x00E, 0x011}, {0x00880000, 0x01E, 0x020}, {0x00880000, 0x04A, 0x055},
    {0x00880000, 0x0CB, 0x0CB}, {0x00880000, 0x0CF, 0x0CF}, {0x00880000, 0x0D3, 0x0D3},
    // the framework's
    {0x00840000, 0x000, 0x001}, {0x00820000, 0x003, 0x003}, {0x008B0000, 0x002, 0x002},
    {0x00860000, 0x004, 0x004},
};

std::vector<UINT> Expand(const Run* runs, size_t n) {
  std::vector<UINT> ids;
  for (size_t i = 0; i < n; ++i)
    for (UINT k = runs[i].first; k <= runs[i].last; ++k) ids.push_back(runs[i].base | k);
  return ids;
}

class NubraneContent : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(pictures.Open(Handheld(std::string(VT_BIN_DIR) + "/Nubrane.kvd").c_str()));
    ASSERT_TRUE(sounds.Open(Handheld(std::string(VT_BIN_DIR) + "/NubraneFX.kvd").c_str()));
    ASSERT_TRUE(levels.Open(Handheld(std::string(VT_BIN_DIR) + "/Nubrane.LVL").c_str()));
    ASSERT_TRUE(shared.Open(Handheld(std::string(VT_BIN_DIR) + "/Zumbrell.kvd").c_str()));
    ASSERT_TRUE(sharedFx.Open(Handheld(std::string(VT_BIN_DIR) + "/ZumbrellFX.kvd").c_str()));
  }
  UINT Members(CResMgr& file, UINT id) {
    UINT n = 0;
    while (file.GetIndexedResId(NULL, id, n)) ++n;
    return n;
  }
  CAudioLib audio{NULL};
  CResMgr pictures{NULL};
  CResMgr sounds{&audio};
  CResMgr levels{NULL};
  CResMgr shared{NULL};
  CResMgr sharedFx{&audio};
};

TEST_F(NubraneContent, EveryIdLoadsWithItsType) {
  EXPECT_EQ(pictures.GetHdrBitDepth(), 16);
  for (UINT id : Expand(kGameIds, sizeof kGameIds / sizeof kGameIds[0])) {
    ASSERT_EQ(UINT(pictures.GetResType(id)), TypeOf(id)) << std::hex << id;
    void* obj = pictures.Load(id, NULL);
    ASSERT_NE(obj, nullptr) << std::hex << id;
    if (TypeOf(id) == RESTYPE_DIB) {
      EXPECT_NE(static_cast<CDibData*>(obj)->surface, nullptr) << std::hex << id;
    }
    if (TypeOf(id) == RESTYPE_GROUPEX) {
      EXPECT_GT(Members(pictures, id), 0u) << std::hex << id;
    }
    pictures.Free(id, NULL);
  }
  for (UINT id = 0x01850000; id <= 0x01850009; ++id) {
    ASSERT_EQ(UINT(sounds.GetResType(id)), UINT(RESTYPE_SOUND)) << std::hex << id;
    CAudioSnd* snd = static_cast<CAudioSnd*>(sounds.Load(id, NULL));
    ASSERT_NE(snd, nullptr) << std::hex << id;
    EXPECT_GT(snd->imageSize, 100u) << std::hex << id;
  }
  EXPECT_EQ(UINT(sounds.GetResType(0x0186000A)), UINT(RESTYPE_GROUP));
  EXPECT_EQ(Members(sounds, 0x0186000A), 9u);
  // The shared HUD records the game asks for.
  for (UINT id : {0x0A820044u, 0x0A820047u, 0x0A8B006Cu, 0x0A8B006Du}) {
    ASSERT_EQ(UINT(shared.GetResType(id)), TypeOf(id)) << std::hex << id;
    EXPECT_NE(shared.Load(id, NULL), nullptr) << std::hex << id;
  }
  EXPECT_EQ(Members(shared, 0x0A8B006C), 3u);
  EXPECT_EQ(Members(shared, 0x0A8B006D), 3u);
  for (UINT id : {0x0B850005u, 0x0B850006u, 0x0B850008u}) {
    ASSERT_EQ(UINT(sharedFx.GetResType(id)), UINT(RESTYPE_SOUND)) << std::hex << id;
    CAudioSnd* snd = static_cast<CAudioSnd*>(sharedFx.Load(id, NULL));
    ASSERT_NE(snd, nullptr) << std::hex << id;
    EXPECT_GT(snd->imageSize, 100u) << std::hex << id;
  }
}

TEST_F(NubraneContent, GroupsHoldWhatTheMapReads) {
  EXPECT_EQ(Members(pictures, 0x008B01B3), 90u);  // wall images 1 to 90
  const UINT floors = Members(pictures, 0x008B0218);
  EXPECT_GE(floors, 1u);
  EXPECT_LE(floors, 100u);
  UINT first = 0;
  ASSERT_TRUE(pictures.GetIndexedResId(&first, 0x008B0218, 0));
  EXPECT_EQ(first, 0x00820219u);
  // The floor sub-tile is 16 x 16, the map's tile twice that; walls fill it.
  CDibData* sub = static_cast<CDibData*>(pictures.Load(0x00820219, NULL));
  ASSERT_NE(sub, nullptr);
  EXPECT_EQ(sub->bounds.right - sub->bounds.left, 16);
  EXPECT_EQ(sub->bounds.bottom - sub->bounds.top, 16);
  for (UINT n = 0; n < 90; ++n) {
    UINT wall = 0;
    ASSERT_TRUE(pictures.GetIndexedResId(&wall, 0x008B01B3, n));
    CDibData* dib = static_cast<CDibData*>(pictures.Load(wall, NULL));
    ASSERT_NE(dib, nullptr) << n;
    EXPECT_EQ(dib->bounds.right - dib->bounds.left, 32) << n;
    EXPECT_EQ(dib->bounds.bottom - dib->bounds.top, 32) << n;
  }
}

TEST_F(NubraneContent, EveryLevelRecordIsWellFormed) {
  ASSERT_EQ(UINT(levels.GetResType(0x04860002)), UINT(RESTYPE_GROUP));
  const UINT count = Members(levels, 0x04860002);
  EXPECT_GE(count, 3u);
  const UINT floors = Members(pictures, 0x008B0218);
  CResfile file;  // for the records' sizes
  ASSERT_TRUE(file.OpenFile(Handheld(std::string(VT_BIN_DIR) + "/Nubrane.LVL").c_str(), 0));
  for (UINT n = 0; n < count; ++n) {
    UINT id = 0;
    ASSERT_TRUE(levels.GetIndexedResId(&id, 0x04860002, n));
    ASSERT_EQ(UINT(levels.GetResType(id)), UINT(RESTYPE_DATA)) << std::hex << id;
    const uint8_t* rec = static_cast<const uint8_t*>(levels.Load(id, NULL));
    ASSERT_NE(rec, nullptr);
    const UINT size = file.GetRecSize(id);
    int w = 0, h = 0;
    ASSERT_TRUE(nubrane_level::ReadSize(rec, size, &w, &h));
    ASSERT_TRUE(nubrane_level::IsValidSize(w, h)) << n;
    ASSERT_EQ(size, nubrane_level::RecordSize(w, h)) << n;
    int heroes = 0, pieces = 0;
    for (int i = 0; i < w * h; ++i) {
      const int type = nubrane_level::TileType(nubrane_level::ReadTileCode(rec, i));
      const bool known = type == 0 || (type >= 1 && type <= 90) || (type >= 128 && type <= 152) || type == 255;
      EXPECT_TRUE(known) << "level " << n << " cell " << i << " type " << type;
      heroes += type == 152;
      pieces += type >= 132 && type <= 141;
    }
    EXPECT_EQ(heroes, 1) << n;
    EXPECT_GT(pieces, 0) << n;
    const uint8_t* floor = rec + nubrane_level::FloorOffset(w, h);
    for (int i = 0; i < 4 * w * h; ++i) ASSERT_LT(UINT(floor[i]), floors) << "level " << n << " floor byte " << i;
    levels.Free(id, NULL);
  }
}

}  // namespace
