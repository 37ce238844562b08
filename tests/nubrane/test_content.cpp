// The game's files as the generator writes them into the bin folder, read
// back through Quarrin's resource manager: every id the pieces name with its
// type, the frame runs the scripts play, the level records; the generator's
// refusals of bad grids; a sheet of every picture ("nubrane_sheet.png" in
// the test's folder).
#include <quarrin/audio_lib.h>
#include <quarrin/dib_obj.h>
#include <quarrin/res_file.h>
#include <quarrin/res_mgr.h>

#include <gtest/gtest.h>

#include <windows.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "content_files.h"
#include "game_files_test.h"
#include "handheld_path.h"
#include "level_format.h"

namespace {

using vttest::IdRun;

// Every record of "Nubrane.kvd" the pieces name.
const IdRun kGameIds[] = {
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

// The resource managers used here come from the base class, one for each of the game's files, and
// each test gets them freshly opened by SetUp. Pointers that Load returns are used as views into
// those managers, so the tests don't delete them.
class NubraneContent : public vttest::GameFilesTest {
 protected:
  // A fatal failure here makes gtest skip the test body, so the tests may use all five managers
  // without checking that they are open.
  void SetUp() override {
    ASSERT_TRUE(OpenBin(pictures, "Nubrane.kvd"));
    ASSERT_TRUE(OpenBin(sounds, "NubraneFX.kvd"));
    ASSERT_TRUE(OpenBin(levels, "Nubrane.LVL"));
    ASSERT_TRUE(OpenBin(shared, "Zumbrell.kvd"));
    ASSERT_TRUE(OpenBin(sharedFx, "ZumbrellFX.kvd"));
  }
};

// Walks the id table for the picture file, then checks the sounds and the shared records by hand.
// The type is checked before each cast, because Load's result is cast to the expected class with
// no check of its own.
TEST_F(NubraneContent, EveryIdLoadsWithItsType) {
  EXPECT_EQ(pictures.GetHdrBitDepth(), 16);
  // A fatal assertion inside a helper returns from the helper alone. The wrapper makes this test
  // stop as well, instead of going on with a file already known to be bad.
  ASSERT_NO_FATAL_FAILURE(vttest::ExpectEachIdLoads(pictures, kGameIds, sizeof kGameIds / sizeof kGameIds[0], true));
  // Ten consecutive sound records, 0 to 9. The group checked after them is record 0x00A of the
  // same file.
  for (UINT id = 0x01850000; id <= 0x01850009; ++id) {
    ASSERT_EQ(UINT(sounds.GetResType(id)), UINT(RESTYPE_SOUND)) << std::hex << id;
    CAudioSnd* snd = static_cast<CAudioSnd*>(sounds.Load(id, NULL));
    ASSERT_NE(snd, nullptr) << std::hex << id;
    // A record can load with the right type and still hold next to nothing, so the sample data
    // must also be longer than 100 bytes.
    EXPECT_GT(snd->imageSize, 100u) << std::hex << id;
  }
  EXPECT_EQ(UINT(sounds.GetResType(0x0186000A)), UINT(RESTYPE_GROUP));
  EXPECT_EQ(Members(sounds, 0x0186000A), 9u);
  // The shared HUD records the game asks for.
  for (UINT id : {0x0A820044u, 0x0A820047u, 0x0A8B006Cu, 0x0A8B006Du}) {
    // The expected type is worked out from the id itself, so bitmaps (0x82) and sets (0x8B) can
    // share one loop.
    ASSERT_EQ(UINT(shared.GetResType(id)), vttest::ResType(id)) << std::hex << id;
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

// Checks the counts and picture sizes that level data relies on: a wall type is a 1-based index
// into one set, a floor byte a 0-based index into the other.
TEST_F(NubraneContent, GroupsHoldWhatTheMapReads) {
  EXPECT_EQ(Members(pictures, 0x008B01B3), 90u);  // wall images 1 to 90
  const UINT floors = Members(pictures, 0x008B0218);
  // Every floor byte of a level must stay below this count, which is why the level test reads it
  // again.
  EXPECT_GE(floors, 1u);
  EXPECT_LE(floors, 100u);
  UINT first = 0;
  // Member 0 is the picture a floor byte of 0 selects, so the order within the set matters as well
  // as its size.
  ASSERT_TRUE(pictures.GetIndexedResId(&first, 0x008B0218, 0));
  EXPECT_EQ(first, 0x00820219u);
  // The floor sub-tile is 16 x 16, the map's tile twice that; walls fill it.
  CDibData* sub = static_cast<CDibData*>(pictures.Load(0x00820219, NULL));
  ASSERT_NE(sub, nullptr);
  EXPECT_EQ(sub->bounds.right - sub->bounds.left, 16);
  EXPECT_EQ(sub->bounds.bottom - sub->bounds.top, 16);
  // n is the 0-based member, so tile type 1 shows member 0 and type 90 member 89. A wall of
  // another size would leave a gap in its 32 x 32 cell or spill into the next one.
  for (UINT n = 0; n < 90; ++n) {
    UINT wall = 0;
    ASSERT_TRUE(pictures.GetIndexedResId(&wall, 0x008B01B3, n));
    CDibData* dib = static_cast<CDibData*>(pictures.Load(wall, NULL));
    ASSERT_NE(dib, nullptr) << n;
    EXPECT_EQ(dib->bounds.right - dib->bounds.left, 32) << n;
    EXPECT_EQ(dib->bounds.bottom - dib->bounds.top, 32) << n;
  }
}

// Checks each record from the outside in: its type, its size, its tile codes, then its floor
// bytes. The size checks are fatal because the loops after them read w * h codes and 4 * w * h
// floor bytes straight from the record.
TEST_F(NubraneContent, EveryLevelRecordIsWellFormed) {
  ASSERT_EQ(UINT(levels.GetResType(0x04860002)), UINT(RESTYPE_GROUP));
  const UINT count = Members(levels, 0x04860002);
  EXPECT_GE(count, 3u);
  const UINT floors = Members(pictures, 0x008B0218);
  CResfile file;  // for the records' sizes
  ASSERT_TRUE(file.OpenFile(vttest::HandheldPath(std::string(VT_BIN_DIR) + "/Nubrane.LVL").c_str(), 0));
  for (UINT n = 0; n < count; ++n) {
    UINT id = 0;
    ASSERT_TRUE(levels.GetIndexedResId(&id, 0x04860002, n));
    ASSERT_EQ(UINT(levels.GetResType(id)), UINT(RESTYPE_DATA)) << std::hex << id;
    const uint8_t* rec = static_cast<const uint8_t*>(levels.Load(id, NULL));
    ASSERT_NE(rec, nullptr);
    // The length comes from the file, not from the record's own header, so a header that claims
    // more cells than are stored is caught by the comparison with RecordSize.
    const UINT size = file.GetRecSize(id);
    int w = 0, h = 0;
    ASSERT_TRUE(nubrane_level::ReadSize(rec, size, &w, &h));
    ASSERT_TRUE(nubrane_level::IsValidSize(w, h)) << n;
    ASSERT_EQ(size, nubrane_level::RecordSize(w, h)) << n;
    int heroes = 0, pieces = 0;
    for (int i = 0; i < w * h; ++i) {
      const int type = nubrane_level::TileType(nubrane_level::ReadTileCode(rec, i));
      // Accepted are floor (0), the 90 walls, the pieces and marks from 128 to 152, and solid
      // (255). Types 91 to 127 and 153 to 254 fail; they have no picture in the wall set and no
      // entry in LooksOf.
      const bool known = type == 0 || (type >= 1 && type <= 90) || (type >= 128 && type <= 152) || type == 255;
      EXPECT_TRUE(known) << "level " << n << " cell " << i << " type " << type;
      // The comparison adds 1 or 0, so these two lines count cells. Types 132 to 141 are the
      // desks, file cabinets and waste baskets, and a level needs at least one of them as well as
      // exactly one hero.
      heroes += type == 152;
      pieces += type >= 132 && type <= 141;
    }
    EXPECT_EQ(heroes, 1) << n;
    EXPECT_GT(pieces, 0) << n;
    const uint8_t* floor = rec + nubrane_level::FloorOffset(w, h);
    // Each cell has 2 x 2 floor sub-tiles, hence four bytes a cell: a 6 x 4 map has 96. A byte
    // equal to the number of floor pictures is already one too high.
    for (int i = 0; i < 4 * w * h; ++i) ASSERT_LT(UINT(floor[i]), floors) << "level " << n << " floor byte " << i;
    // rec and floor point into the loaded record, so this must stay after their last use in the
    // loop.
    levels.Free(id, NULL);
  }
}

TEST_F(NubraneContent, RulesPageTellsHowToPlay) {
  std::ifstream in(std::string(VT_BIN_DIR) + "/Nubrane.HTM");
  ASSERT_TRUE(in.good());
  // The extra parentheses round the first iterator keep the line from being parsed as the
  // declaration of a function named page.
  const std::string page((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // With a start position of 0, rfind can match at the very beginning and nowhere else, so this is
  // a test for a prefix.
  EXPECT_EQ(page.rfind("<html>", 0), 0u);
  for (const char* part : {"<h2>Walking</h2>", "<h2>Spraying</h2>", "<h2>The gauges</h2>", "<h2>Pickups</h2>",
                           "<h2>The water cooler</h2>", "<h2>Points and lives</h2>", "<h2>Difficulty</h2>",
                           "50 points", "100 points", "1000 points", "25000", "</html>"})
    EXPECT_NE(page.find(part), std::string::npos) << part;
}

// ---- the frame runs the scripts play ----

TEST_F(NubraneContent, FrameRunsHoldPicturesOfOneSize) {
  // first, last: a script's run of frames (the hero walks in place, a jet
  // grows from one anchor), so every frame of a run has the first's size.
  const IdRun runs[] = {
      {0x00820000, 0x006, 0x009}, {0x00880000, 0x00E, 0x011}, {0x00820000, 0x00B, 0x00D},  // flames
      {0x00820000, 0x0D8, 0x0DB}, {0x00820000, 0x0E4, 0x0E7}, {0x00820000, 0x0F7, 0x0FC},  // walks
      {0x00820000, 0x10C, 0x10F}, {0x00820000, 0x11C, 0x121}, {0x00820000, 0x12F, 0x134},  // and death
      {0x00820000, 0x0D5, 0x0D7}, {0x00820000, 0x0E1, 0x0E3}, {0x00820000, 0x0F4, 0x0F6},  // standing
      {0x00820000, 0x109, 0x10B}, {0x00820000, 0x119, 0x11B},
      {0x00820000, 0x06D, 0x085}, {0x00820000, 0x086, 0x09E},  // desk flames
      {0x00870000, 0x0A0, 0x0A9}, {0x00870000, 0x0B4, 0x0BD},  // cabinet and basket flames
      {0x00820000, 0x0AA, 0x0B3}, {0x00820000, 0x0BE, 0x0C7},
      {0x00820000, 0x023, 0x032},  // the cooler's water
  };
  // The first frame stays loaded as the measure for the whole run. The base has its low bits
  // clear, so OR-ing in the record number gives the full id: 0x00820000 | 0x006 is 0x00820006.
  // Runs may also name id lists and positioned bitmaps, which load as CDibObj just the same.
  for (const IdRun& r : runs) {
    CDibObj* first = static_cast<CDibObj*>(pictures.Load(r.base | r.first, NULL));
    ASSERT_NE(first, nullptr) << std::hex << (r.base | r.first);
    for (UINT k = r.first; k <= r.last; ++k) {
      CDibObj* dib = static_cast<CDibObj*>(pictures.Load(r.base | k, NULL));
      ASSERT_NE(dib, nullptr) << std::hex << (r.base | k);
      // Width and height are compared rather than the bounds themselves, so frames may differ in
      // where they sit around their position but not in size.
      EXPECT_EQ(dib->bounds.right - dib->bounds.left, first->bounds.right - first->bounds.left) << std::hex << k;
      EXPECT_EQ(dib->bounds.bottom - dib->bounds.top, first->bounds.bottom - first->bounds.top) << std::hex << k;
    }
  }
}

// ---- where the pictures are solid ----

// A solid pixel of the picture at (x, y) from its sprite's position, or one
// next to it.
bool SolidNear(CDibObj* dib, int x, int y, UINT flip) {
  // Tries the 3 x 3 pixels centred on the point, so a thin or ragged shape that misses the exact
  // pixel by one still counts as solid.
  for (int j = -1; j <= 1; ++j)
    for (int i = -1; i <= 1; ++i)
      if (dib->GetPixel(x + i, y + j, flip)) return true;
  return false;
}

// Hits in the game are pixel contacts, so these probes fix where pictures must be solid and where
// clear. All coordinates are relative to the sprite's position, not to the bitmap's corner, which
// is why many are negative.
TEST_F(NubraneContent, PicturesAreSolidWhereTheyHit) {
  // A lambda that returns a value cannot use ASSERT, which returns nothing. The failure is
  // recorded here, and each caller then asserts the pointer before using it.
  auto dib = [&](UINT id) {
    CDibObj* d = static_cast<CDibObj*>(pictures.Load(id, NULL));
    EXPECT_NE(d, nullptr) << std::hex << id;
    return d;
  };
  const UINT kMirrorH = 0x0001;
  // The jet: from the nozzle past the 80 px reach in every frame that
  // broadcasts its contact after the first (frames 2, 4, 6, 7); mirrored for
  // the right-hand directions.
  struct Jet {
    // A jet is its first frame's id, the direction in which it sprays as a step on each axis (y
    // grows downwards), and its number of frames. Right-hand directions have no entry of their
    // own; they are tested as mirrored left-hand ones.
    UINT first;
    int dx, dy;
    int frames;
  } jets[] = {{0x00820013, -1, 0, 7}, {0x008200ED, 0, -1, 7}, {0x00820112, 0, 1, 7},
              {0x00820102, -1, -1, 6}, {0x00820124, -1, 1, 6}};
  // f counts from 0, so 1, 3, 5 and 6 are the second, fourth, sixth and seventh frames.
  for (const Jet& j : jets)
    for (int f : {1, 3, 5, 6}) {
      // The diagonal jets have six frames, so f = 6 would load a record that is not part of the
      // jet.
      if (f >= j.frames) continue;
      CDibObj* d = dib(j.first + UINT(f));
      ASSERT_NE(d, nullptr);
      const int reach = f == 1 ? 60 : 80;  // the second frame is still growing
      // t counts pixels along each axis, not along the line: for the jet with step (-1, -1), t =
      // 80 probes (-80, -80), and (80, -80) when mirrored. The first pixels next to the nozzle are
      // left out.
      for (int t = f == 6 ? 28 : 16; t <= reach; ++t) {  // the last frame's tail has left the nozzle
        const int x = j.dx * t, y = j.dy * t;
        ASSERT_TRUE(SolidNear(d, x, y, 0)) << std::hex << j.first + UINT(f) << std::dec << " at " << t;
        // The jets that go straight up or down have dx = 0 and no mirrored form to test.
        if (j.dx) {
          ASSERT_TRUE(SolidNear(d, -x, y, kMirrorH)) << std::hex << j.first + UINT(f) << " mirrored";
        }
      }
      // (-dy, dx) is the direction turned by a right angle, so this point lies 12 steps to the
      // side of the nozzle: (0, -12) for the left jet. It must be exactly clear, with no
      // tolerance, or the jet would hit things beside its path.
      EXPECT_FALSE(d->GetPixel(-j.dy * 12, j.dx * 12, 0)) << std::hex << j.first + UINT(f) << ": beside the jet";
    }
  // Flames: solid in their body, clear in the corners.
  for (UINT id = 0x00820006; id <= 0x00820009; ++id) {
    // The bounds are half-open: left and top belong to the picture, while its last column is right
    // - 1.
    CDibObj* d = dib(id);
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(d->GetPixel(0, 2, 0)) << std::hex << id;
    EXPECT_FALSE(d->GetPixel(d->bounds.left, d->bounds.top, 0)) << std::hex << id;
    EXPECT_FALSE(d->GetPixel(d->bounds.right - 1, d->bounds.top, 0)) << std::hex << id;
  }
  // Furniture where it stands: desks in the lower half of their cell, file
  // cabinets and baskets against the wall above; open floor elsewhere.
  struct Piece {
    // One probe that must be solid and one that must be clear for each picture. Together they
    // catch a picture drawn the wrong way round as well as an empty or a full one.
    UINT id;
    int x, y;      // solid here
    int cx, cy;    // clear here
  } pieces[] = {{0x0088004A, 0, 8, 0, -14},  {0x0088004B, -8, 0, 14, 0},  {0x00820057, 0, -6, 0, 14},
                {0x0082005A, -6, 0, 14, 0},  {0x00820064, 0, -6, 0, 14},  {0x00820066, 6, 0, -14, 0},
                {0x00820070, 0, 8, 0, -15},  {0x0082007E, 0, 8, 0, -15},  {0x008200AC, 0, -6, 0, 15},
                {0x0082013C, 0, -8, 0, 15},  {0x008200C9, 0, 0, 15, 15},  {0x008200CD, 0, 0, 15, 15}};
  for (const Piece& p : pieces) {
    CDibObj* d = dib(p.id);
    ASSERT_NE(d, nullptr);
    // The solid probe accepts a neighbouring pixel, the clear one does not.
    EXPECT_TRUE(SolidNear(d, p.x, p.y, 0)) << std::hex << p.id;
    EXPECT_FALSE(d->GetPixel(p.cx, p.cy, 0)) << std::hex << p.id;
  }
  // The spilled water reaches the flames standing in the next cells.
  CDibObj* puddle = dib(0x0082002C);
  // A cell reaches 16 pixels from its centre, so a wet pixel at 24 lies 8 pixels inside the next
  // cell, and one at (18, 18) just inside the diagonal one.
  ASSERT_NE(puddle, nullptr);
  const int wet[][2] = {{24, 0}, {-24, 0}, {0, 24}, {0, -24}, {18, 18}, {-18, -18}};
  for (const auto& at : wet) EXPECT_TRUE(puddle->GetPixel(at[0], at[1], 0)) << at[0] << "," << at[1];
}

// ---- a sheet of every picture ----

TEST_F(NubraneContent, SheetOfEveryPicture) {
  // Every bitmap record of the game's file, then the shared gauge, laid out
  // in rows and drawn through the library's blitter.
  struct Item {
    // One picture on the sheet. The first three fields are set when it is collected; the place and
    // size stay 0 until the layout loop fills them in. The picture belongs to its manager.
    CResMgr* file;
    UINT id;
    CDibData* dib;
    int x, y, w, h;
  };
  std::vector<Item> items;
  // i runs over the record numbers of all types, and the type check picks out the plain bitmaps.
  // Positioned bitmaps and id lists are therefore not on the sheet.
  const UINT n = pictures.GetNumResources();
  for (UINT i = 0; i < n; ++i) {
    const UINT id = 0x00820000 | i;
    if (pictures.GetResType(id) != RESTYPE_DIB) continue;
    CDibData* dib = static_cast<CDibData*>(pictures.Load(id, NULL));
    ASSERT_NE(dib, nullptr) << std::hex << id;
    if (i == 3) continue;  // the framework's title picture: a screen of its own
    items.push_back({&pictures, id, dib, 0, 0, 0, 0});
  }
  for (UINT set : {0x0A8B006Cu, 0x0A8B006Du}) {
    for (UINT k = 0; k < 3; ++k) {
      UINT id = 0;
      ASSERT_TRUE(shared.GetIndexedResId(&id, set, k));
      // A null picture is let through here and caught by the layout loop, before anything reads
      // its bounds.
      items.push_back({&shared, id, static_cast<CDibData*>(shared.Load(id, NULL)), 0, 0, 0, 0});
    }
  }
  items.push_back({&shared, 0x0A820047, static_cast<CDibData*>(shared.Load(0x0A820047, NULL)), 0, 0, 0, 0});
  items.push_back({&shared, 0x0A820044, static_cast<CDibData*>(shared.Load(0x0A820044, NULL)), 0, 0, 0, 0});
  const int kWidth = 1024, kGap = 4;
  int x = kGap, y = kGap, rowHeight = 0;
  // Fills rows from left to right. A row's height is that of its tallest picture, so y can move on
  // only when the row is finished.
  for (Item& it : items) {
    ASSERT_NE(it.dib, nullptr) << std::hex << it.id;
    it.w = it.dib->bounds.right - it.dib->bounds.left;
    it.h = it.dib->bounds.bottom - it.dib->bounds.top;
    // The gap at the right edge counts too: with x at 1000, a picture 32 wide would need 1036 of
    // the 1024 pixels and starts a new row.
    if (x + it.w + kGap > kWidth) {
      x = kGap;
      y += rowHeight + kGap;
      rowHeight = 0;
    }
    it.x = x;
    it.y = y;
    x += it.w + kGap;
    rowHeight = std::max(rowHeight, it.h);
  }
  // The last row has not been added to y yet, so its height comes in here. The sheet can be made
  // only now that the layout is known.
  const int height = y + rowHeight + kGap;
  CDibData sheet(kWidth, UINT(height), 16, NULL, Ownership::Owned);
  ASSERT_NE(sheet.surface, nullptr);
  // A dark grey with five bits a channel: 12 red, 12 green, 14 blue, which with the top bit gives
  // 0xB18E. The probes below compare against this exact value to tell drawn pixels from untouched
  // ones.
  const UINT kBackground = 0x8000 | 12 << 10 | 12 << 5 | 14;
  sheet.DibSet(NULL, kBackground);
  // Transparent pixels are dropped, so the background shows through them. The corner probes of the
  // flame depend on that.
  for (const Item& it : items) it.dib->DibBlt(&sheet, it.x, it.y, 0, 0, it.w, it.h, 0, DROP_TRANSPARENT);
  // The surface counts its rows from the bottom, the layout from the top, so the row is turned
  // round: on a sheet 100 high, py = 0 reads row 99.
  auto at = [&](int px, int py) { return sheet.surface->GetPixel(px, height - 1 - py); };
  std::vector<uint32_t> rgb(size_t(kWidth) * size_t(height));
  for (int py = 0; py < height; ++py)
    for (int px = 0; px < kWidth; ++px) rgb[size_t(py) * kWidth + size_t(px)] = vttest::ToRgb(at(px, py));
  // Written before the probes, so the picture is there to look at when one of them fails.
  ASSERT_TRUE(vttest::WritePng("nubrane_sheet.png", kWidth, height, rgb));

  // A few probes: the first flame is solid (and red to yellow) in its body
  // and clear at its corners; a wall covers its cell.
  auto find = [&](UINT id) -> const Item* {
    // The result points into items, which no longer grows, so it stays valid for the rest of the
    // test.
    for (const Item& it : items)
      if (it.id == id) return &it;
    return nullptr;
  };
  const Item* flame = find(0x00820006);
  ASSERT_NE(flame, nullptr);
  // Half way across and three quarters down, in the body of the flame, which narrows towards the
  // top.
  const UINT body = at(flame->x + flame->w / 2, flame->y + flame->h * 3 / 4);
  EXPECT_NE(body, kBackground);
  // Red is in bits 10 to 14 and blue in bits 0 to 4. The water probe makes the same comparison the
  // other way round.
  EXPECT_GT((body >> 10) & 31, body & 31) << "the flame is warm";
  EXPECT_EQ(at(flame->x, flame->y), kBackground);
  EXPECT_EQ(at(flame->x + flame->w - 1, flame->y), kBackground);
  const Item* floor = find(0x00820219);
  ASSERT_NE(floor, nullptr);
  for (int py = 0; py < 16; ++py)
    for (int px = 0; px < 16; ++px) ASSERT_NE(at(floor->x + px, floor->y + py), kBackground);
  const Item* water = find(0x00820036);
  ASSERT_NE(water, nullptr);
  const UINT drop = at(water->x + water->w / 2, water->y + water->h * 2 / 3);
  EXPECT_GT(drop & 31, (drop >> 10) & 31) << "the water icon is blue";
}

// ---- a shot of every level ----

constexpr WORD kFlipH = 0x0001, kFlipV = 0x0100;

// The picture a tile shows, with its mirror, as the pieces choose them.
struct Look {
  // flip can be kFlipH, kFlipV or 0 for the picture as it is stored.
  UINT id;
  WORD flip;
};
// Gives the pictures of a tile in the order they are drawn, so later ones cover earlier ones. o is
// the tile's parameter, read as an orientation: 0 up, 1 right, 2 down, 3 left. Walls are not
// handled here and give an empty list, as do floor and solid cells.
std::vector<Look> LooksOf(int type, int o) {
  // Pictures are stored for down and left; up and right are their mirror images.
  const WORD byO[4] = {kFlipV, kFlipH, 0, 0};
  if (type >= 132 && type <= 137) {
    const UINT v = UINT(type - 132);
    // Each desk kind has two pictures, the even one for up and down and the odd one for right and
    // left. Type 135 with o = 3 gives v = 3 and 0x0088004B + 6 = 0x00880051.
    const UINT desk = (o % 2 ? 0x0088004B : 0x0088004A) + 2 * v;
    // A parameter can go beyond 3, which would read past byO, so such a desk is drawn unmirrored.
    // The other pieces wrap the orientation with o & 3 instead.
    const WORD flip = o < 4 ? byO[o] : 0;
    // The desk, then a worker of kind 1 at it: chair, body, hands.
    return {{desk, flip}, {o % 2 ? 0x00820047u : 0x0082003Cu, flip}, {o % 2 ? 0x00820160u : 0x0082013Cu, flip},
            {o % 2 ? 0x00820161u : 0x0082013Du, flip}};
  }
  if (type == 138 || type == 139) {
    const UINT v = UINT(type - 138);
    // Here every orientation has its own run of two pictures, one for each kind: type 139 facing
    // down gives v = 1 and 0x00820058.
    const Look looks[4] = {{0x0087005D + v, kFlipV}, {0x00870060 + v, 0}, {0x00820057 + v, 0}, {0x0082005A + v, kFlipH}};
    return {looks[o & 3]};
  }
  if (type == 140 || type == 141) {
    // Both basket types look the same, so the type plays no part in the choice.
    const Look looks[4] = {{0x00870068, kFlipV}, {0x0087006A, kFlipH}, {0x00820064, 0}, {0x00820066, 0}};
    return {looks[o & 3]};
  }
  if (type >= 142 && type <= 150) {
    // One row for each decoration type from 142, one column for each orientation. Some decorations
    // look the same from every side. Type 149 facing up is row 7, column 0: 0x008701A3, flipped
    // vertically.
    const Look table[9][4] = {
        {{0x0087019F, kFlipV}, {0x00820195, 0}, {0x00820185, 0}, {0x008701A9, kFlipH}},
        {{0x008701A0, kFlipV}, {0x00820196, 0}, {0x00820186, 0}, {0x008701AA, kFlipH}},
        {{0x008701A1, kFlipV}, {0x00820197, 0}, {0x00820187, 0}, {0x008701AB, kFlipH}},
        {{0x00820188, 0}, {0x00820188, 0}, {0x00820188, 0}, {0x00820188, 0}},
        {{0x00820189, 0}, {0x00820189, 0}, {0x00820189, 0}, {0x00820189, 0}},
        {{0x0082018A, 0}, {0x0082018A, 0}, {0x0082018A, 0}, {0x0082018A, 0}},
        {{0x008701A2, kFlipV}, {0x00820198, kFlipH}, {0x0082018B, 0}, {0x008701AC, 0}},
        {{0x008701A3, kFlipV}, {0x008701AD, kFlipH}, {0x0082018C, 0}, {0x00820199, 0}},
        {{0x0082018D, 0}, {0x008701AE, kFlipH}, {0x008701A4, kFlipV}, {0x0082019A, 0}},
    };
    return {table[type - 142][o & 3]};
  }
  switch (type) {
    case 128: return {{0x0088001E, 0}};
    case 129: return {{0x008200C9, 0}};
    case 130: return {{0x008200CD, 0}};
    case 131: return {{0x008200D1, 0}};
    case 152: return {{0x0082010A, 0}};
    // An empty list means nothing stands on the cell, so the caller's loop simply does nothing.
    default: return {};
  }
}

// Draws a picture with its position at (x, y) of the canvas, clipped.
void Draw(CDibObj* dib, CDibData* canvas, int x, int y, WORD flip, int width, int height) {
  tagRECT b;
  // The bounds are asked for with the mirror applied, because mirroring a picture that is not
  // centred on its position moves its edges.
  dib->GetBounds(b, flip);
  // Cuts the picture to the canvas in coordinates relative to its position. With x = 8 and a left
  // edge of -16, the part starts at -8 and lands on canvas column 0. The explicit LONG is needed
  // because the arguments mix LONG and int, and std::max could not deduce one type.
  tagRECT part = {std::max<LONG>(b.left, -x), std::max<LONG>(b.top, -y), std::min<LONG>(b.right, width - x),
                  std::min<LONG>(b.bottom, height - y)};
  // Nothing is left when the picture lies wholly outside the canvas.
  if (part.left >= part.right || part.top >= part.bottom) return;
  dib->DibBlt(canvas, x + part.left, y + part.top, part, flip, DROP_TRANSPARENT);
}

// Draws each level the way the map and the pieces would show it and saves one picture a level. It
// relies on the records being well formed, which EveryLevelRecordIsWellFormed checks.
TEST_F(NubraneContent, ShotOfEveryLevel) {
  CResfile file;
  ASSERT_TRUE(file.OpenFile(vttest::HandheldPath(std::string(VT_BIN_DIR) + "/Nubrane.LVL").c_str(), 0));
  std::vector<CDibObj*> walls, floors;
  for (UINT set : {0x008B01B3u, 0x008B0218u}) {
    UINT id = 0;
    // The loop ends at the first index the set does not have. Members are stored in set order, so
    // a floor byte indexes floors directly, and a wall type indexes walls after taking 1 off.
    for (UINT n = 0; pictures.GetIndexedResId(&id, set, n); ++n)
      (set == 0x008B01B3 ? walls : floors).push_back(static_cast<CDibObj*>(pictures.Load(id, NULL)));
  }
  const UINT count = Members(levels, 0x04860002);
  for (UINT n = 0; n < count; ++n) {
    UINT id = 0;
    ASSERT_TRUE(levels.GetIndexedResId(&id, 0x04860002, n));
    const uint8_t* rec = static_cast<const uint8_t*>(levels.Load(id, NULL));
    ASSERT_NE(rec, nullptr);
    int w = 0, h = 0;
    ASSERT_TRUE(nubrane_level::ReadSize(rec, file.GetRecSize(id), &w, &h));
    const int width = 32 * w, height = 32 * h;
    CDibData canvas(UINT(width), UINT(height), 16, NULL, Ownership::Owned);
    ASSERT_NE(canvas.surface, nullptr);
    canvas.bounds = {0, 0, 0, 0};  // draw at canvas pixels
    // This value marks pixels nothing was drawn on. The check at the end looks for it on every
    // seventh pixel in both directions; 7 shares no factor with the tile size, so the samples fall
    // on different spots of neighbouring tiles.
    canvas.DibSet(NULL, 0x8000);
    const uint8_t* floor = rec + nubrane_level::FloorOffset(w, h);
    // The floor is a grid of its own, twice as wide and high as the map, with 16-pixel sub-tiles.
    // Pictures are placed by their centre, hence the 8. An index out of range throws from at()
    // rather than reading past the vector.
    for (int y = 0; y < 2 * h; ++y)
      for (int x = 0; x < 2 * w; ++x) Draw(floors.at(floor[y * 2 * w + x]), &canvas, 16 * x + 8, 16 * y + 8, 0, width, height);
    // Pieces can reach over the edge of their cell. In a single pass, a wall in a later cell would
    // paint over a piece already drawn.
    for (int pass = 0; pass < 2; ++pass)  // walls first, then what stands on the floor
      for (int cell = 0; cell < w * h; ++cell) {
        const uint16_t code = nubrane_level::ReadTileCode(rec, cell);
        const int type = nubrane_level::TileType(code), o = nubrane_level::TileParam(code);
        // The centre of the cell in pixels: on a map 6 wide, cell 7 is column 1, row 1, with its
        // centre at (48, 48).
        const int cx = 32 * (cell % w) + 16, cy = 32 * (cell / w) + 16;
        if (pass == 0 && type >= 1 && type <= 90) Draw(walls.at(size_t(type - 1)), &canvas, cx, cy, 0, width, height);
        if (pass == 1)
          for (const Look& look : LooksOf(type, o)) {
            CDibObj* dib = static_cast<CDibObj*>(pictures.Load(look.id, NULL));
            ASSERT_NE(dib, nullptr) << std::hex << look.id;
            Draw(dib, &canvas, cx, cy, look.flip, width, height);
          }
      }
    std::vector<uint32_t> rgb(size_t(width) * size_t(height));
    for (int py = 0; py < height; ++py)
      for (int px = 0; px < width; ++px)
        rgb[size_t(py) * size_t(width) + size_t(px)] = vttest::ToRgb(canvas.surface->GetPixel(px, height - 1 - py));
    char name[32];
    // Levels are numbered from 1 in the file names, so the first is nubrane_map_01.png.
    std::snprintf(name, sizeof name, "nubrane_map_%02u.png", n + 1);
    ASSERT_TRUE(vttest::WritePng(name, width, height, rgb));
    // Every pixel is covered: floor under everything, walls on their cells.
    for (int py = 0; py < height; py += 7)
      for (int px = 0; px < width; px += 7) ASSERT_NE(canvas.surface->GetPixel(px, height - 1 - py), 0x8000u) << n;
    levels.Free(id, NULL);
  }
}

// ---- the refusals ----

class NubraneGenerator : public vttest::GeneratorTest {
 protected:
  NubraneGenerator() : GeneratorTest("Nubrane_content_generator", "nubrane_gen_") {}
};

// A grid of w x h cells: walls around, the hero at the top left, then the
// cells that fill() gives (column, row inside the walls), floor elsewhere.
std::string Grid(int w, int h, const std::function<std::string(int, int)>& fill) {
  // A cell is two characters, so Grid(8, 6, ...) gives 6 lines of 16. The border is decided first
  // and the hero's cell next; fill is never asked about either and cannot overwrite them.
  std::string g;
  for (int r = 0; r < h; ++r) {
    for (int c = 0; c < w; ++c) {
      if (r == 0 || c == 0 || r == h - 1 || c == w - 1)
        g += "##";
      else if (r == 1 && c == 1)
        g += "@.";
      else {
        const std::string cell = fill(c, r);
        // An empty answer means floor. This keeps every row the same length whatever fill leaves
        // out, which the generator insists on.
        g += cell.empty() ? ".." : cell;
      }
    }
    g += "\n";
  }
  return g;
}

// n of a cell on every other cell of every other row (so the hero walks
// between them), from the third row on.
std::function<std::string(int, int)> Spread(int n, const std::string& cell, int w,
                                           std::function<std::string(int, int)> rest = nullptr) {
  // Captures by value, since the returned function is called after Spread has ended and its
  // arguments are gone.
  return [=](int c, int r) -> std::string {
    // Cells lie on rows 3, 5, 7 and so on, in columns 2, 5, 8 and so on, short of the right-hand
    // wall. That leaves free cells on all sides of each piece.
    if (r >= 3 && r % 2 == 1 && c % 3 == 2 && c < w - 1) {
      // Numbers the places row by row, with (w - 4) / 3 + 1 places in a row: 13 for a width of 40,
      // 6 for 20. At width 20, column 8 of row 5 has index 1 * 6 + 2 = 8, so it is filled when n
      // is at least 9.
      const int index = ((r - 3) / 2) * ((w - 4) / 3 + 1) + (c - 2) / 3;
      if (index < n) return cell;
    }
    // Places beyond the first n and all other cells go to rest. An empty std::function counts as
    // false, so without a rest they become floor.
    return rest ? rest(c, r) : "";
  };
}

// Each limit is tried from just past it and, for several rules, from just inside it, so a rule
// that is too strict fails as surely as one that is too lax. Apart from the rule under test a grid
// should be playable, or another refusal could come first.
TEST_F(NubraneGenerator, RefusesGridsItCannotMakePlayable) {
  struct Case {
    const char* what;
    std::string grid;
    const char* message;  // empty: the grid is taken
  } cases[] = {
      {"a good office", Grid(8, 6, [](int c, int r) { return c == 4 && r == 3 ? std::string("0d") : ""; }), ""},
      {"no furniture", Grid(8, 6, [](int c, int r) { return c == 4 && r == 3 ? std::string("pd") : ""; }),
       "no furniture"},
      {"a desk against a wall", Grid(8, 6, [](int c, int r) { return c == 1 && r == 3 ? std::string("0d") : ""; }),
       ""},
      {"a pickup on a desk's chair side", Grid(8, 6, [](int c, int r) {
         // The desk in column 4 faces down, so its chair cell is column 3, where the extinguisher
         // lies.
         return r == 3 && c == 3 ? std::string("E.") : r == 3 && c == 4 ? std::string("0d") : std::string();
       }),
       "chair side (the cell left of it) must be floor or wall"},
      {"a plant above a desk facing right", Grid(8, 6, [](int c, int r) {
         // Facing right, the desk has its chair side above it, in row 2, where the plant stands.
         return c == 4 && r == 2 ? std::string("pd") : c == 4 && r == 3 ? std::string("0r") : std::string();
       }),
       "chair side (the cell above it) must be floor or wall"},
      {"51 desks", Grid(40, 40, Spread(51, "0d", 40)), "51 desks, the game has 50"},
      {"50 desks and water", Grid(40, 40, Spread(50, "0d", 40, [](int c, int r) {
         // Three extinguishers in row 1, which Spread leaves free. The water cases further down
         // show that 16 pieces already need more than the hero starts with, so 50 desks need extra
         // water to be taken.
         return r == 1 && c >= 3 && c <= 5 ? std::string("E.") : std::string();
       })),
       ""},
      {"41 cabinets", Grid(40, 40, Spread(41, "Cd", 40)), "41 file cabinets, the game has 40"},
      {"41 baskets", Grid(40, 40, Spread(41, "Bd", 40)), "41 waste baskets, the game has 40"},
      {"76 decorations",
       Grid(40, 40, Spread(76, "pd", 40, [](int c, int r) { return c == 2 && r == 1 ? std::string("Bd") : ""; })),
       "76 decorative objects, the game has 75"},
      {"21 extinguishers", Grid(30, 6, [](int c, int r) {
         // Column 0 is wall, so c < 22 gives columns 1 to 21, which is 21 extinguishers. The
         // basket in row 4 is there because a grid without furniture is refused for that reason
         // instead.
         return r == 2 && c < 22 ? std::string("E.") : c == 3 && r == 4 ? std::string("Bd") : std::string();
       }),
       "21 extinguishers, the game has 20"},
      {"16 medikits", Grid(30, 6, [](int c, int r) {
         // Columns 1 to 16: one medikit too many.
         return r == 2 && c < 17 ? std::string("M.") : c == 3 && r == 4 ? std::string("Bd") : std::string();
       }),
       "16 medikits, the game has 15"},
      {"11 coolers", Grid(30, 6, [](int c, int r) {
         // Columns 1 to 11: one cooler too many.
         return r == 2 && c < 12 ? std::string("W.") : c == 3 && r == 4 ? std::string("Bd") : std::string();
       }),
       "11 water coolers, the game has 10"},
      {"11 automatic sprays", Grid(30, 6, [](int c, int r) {
         return r == 2 && c < 12 ? std::string("A.") : c == 3 && r == 4 ? std::string("Bd") : std::string();
       }),
       "11 automatic sprays, the game has 10"},
      {"a piece in a closed room", Grid(10, 6, [](int c, int r) {
         // Column 6 is wall from top to bottom, which shuts off columns 7 and 8. The cabinet
         // stands in column 8, so not even the hero's nearest cell, in column 5, has a way to it.
         return c == 6 ? std::string("##") : c == 8 && r == 3 ? std::string("Cd") : std::string();
       }),
       "no cell the hero reaches can spray this piece"},
      {"a piece behind a wall two cells off", "############\n##@...##0d##\n############\n",
       "no cell the hero reaches can spray this piece"},
      {"a piece two cells off over floor", "############\n##@.....0d##\n############\n", ""},
      {"a piece a knight's move off", "##########\n##@.######\n######Bd##\n##########\n",
       "no cell the hero reaches can spray this piece"},
      {"a piece on the exact diagonal", "##########\n##@.######\n####..####\n######Bd##\n##########\n", ""},
      {"15 pieces, 30 units", Grid(20, 14, Spread(15, "Bd", 20)), ""},
      {"16 pieces, 30 units", Grid(20, 14, Spread(16, "Bd", 20)), "short of water"},
      {"16 pieces and an extinguisher",
       Grid(20, 14, Spread(16, "Bd", 20, [](int c, int r) { return c == 3 && r == 1 ? std::string("E.") : ""; })),
       ""},
      {"16 pieces, the extinguisher out of reach",
       Grid(20, 14, Spread(16, "Bd", 20, [](int c, int r) {
         // The extinguisher at column 18, row 12 has walls to its left and above it and the border
         // on the other two sides. The same 16 pieces with an extinguisher in the open are taken,
         // so it is the reach that makes the difference.
         return r == 12 && c >= 16 ? std::string(c == 18 ? "E." : "##") : r == 11 && c == 18 ? std::string("##") : "";
       })),
       "short of water"},
      {"no hero", "########\n##..0d##\n########\n", "no hero start"},
      {"comments only", "; a level to come\n\n", "no grid"},
      {"two heroes", "##########\n##@.0d@.##\n##########\n", "more than one hero start"},
      {"rows of two lengths", "########\n##@.0d..##\n########\n", "the row has"},
      {"an unknown cell", "##########\n##@.0dZZ##\n##########\n", "unknown cell \"ZZ\""},
      {"a desk without orientation", "##########\n##@.0...##\n##########\n", "wrong second character"},
      {"41 x 40", Grid(41, 40, [](int c, int r) { return c == 3 && r == 3 ? std::string("Bd") : ""; }),
       "beyond a map's size"},
  };
  for (const Case& c : cases) {
    // Adds the case's name to every failure below, since all cases share the same lines.
    SCOPED_TRACE(c.what);
    // Files left by the case before could be taken for this one's output, so each case starts with
    // an empty folder.
    std::filesystem::remove_all(dir + "/out");
    std::filesystem::create_directories(dir + "/out");
    std::string output;
    const int status = Generate(c.grid, &output);
    vttest::ExpectGeneratorVerdict(dir, status, output, c.message, {"Nubrane.kvd", "NubraneFX.kvd", "Nubrane.LVL", "Nubrane.HTM"});
  }
}

// Feeds the generator one small grid and reads the level back, so the whole way from two
// characters to a tile code and four floor bytes is checked.
TEST_F(NubraneGenerator, GridCellsBecomeTheirTileCodes) {
  // Glass walls (style 1, images 17 to 32 by their wall neighbours), the
  // pieces with their variants and orientations, floors under them.
  const std::string grid =
      "#g#g#g#g#g#g\n"
      "#g@,3lKdhu#g\n"
      "#g..W,E:#g#g\n"
      "#g#g#g#g#g#g\n";
  std::string output;
  ASSERT_EQ(Generate(grid, &output), 0) << output;
  CResMgr levels{NULL};
  CResfile file;
  const std::u16string path = vttest::HandheldPath(dir + "/out/Nubrane.LVL");
  ASSERT_TRUE(levels.Open(path.c_str()));
  ASSERT_TRUE(file.OpenFile(path.c_str(), 0));
  UINT id = 0;
  ASSERT_TRUE(levels.GetIndexedResId(&id, 0x04860002, 0));
  // The grid holds one level, so index 1 must not exist.
  EXPECT_FALSE(levels.GetIndexedResId(NULL, 0x04860002, 1));
  const uint8_t* rec = static_cast<const uint8_t*>(levels.Load(id, NULL));
  ASSERT_NE(rec, nullptr);
  int w = 0, h = 0;
  ASSERT_TRUE(nubrane_level::ReadSize(rec, file.GetRecSize(id), &w, &h));
  ASSERT_EQ(w, 6);
  ASSERT_EQ(h, 4);
  auto code = [&](int c, int r) { return nubrane_level::ReadTileCode(rec, r * w + c); };
  // A wall's picture is chosen by which of its four neighbours are walls, one bit each, added to
  // the style's first image. The top left corner has walls to its right and below: 17 + 2 + 4 =
  // 23. Outside the grid counts as no wall.
  const int kUp = 1, kRight = 2, kDown = 4, kLeft = 8;
  // The expected tile at a column and row. The first character gives the type: 3 is desk 132 + 3 =
  // 135, K is cabinet 139, h is the eighth decoration, 142 + 7 = 149. The second gives the
  // orientation, with u as 0, d as 2 and l as 3.
  struct Cell {
    int c, r;
    int type, param;
  } cells[] = {
      {0, 0, 17 + (kRight | kDown), 0},          {1, 0, 17 + (kLeft | kRight), 0},
      {5, 0, 17 + (kLeft | kDown), 0},           {0, 1, 17 + (kUp | kDown), 0},
      {5, 2, 17 + (kUp | kDown | kLeft), 0},     {4, 2, 17 + (kRight | kDown), 0},
      {4, 3, 17 + (kLeft | kRight | kUp), 0},    {1, 1, 152, 0},
      {2, 1, 135, 3},                            {3, 1, 139, 2},
      {4, 1, 149, 0},                            {1, 2, 0, 0},
      {2, 2, 128, 0},                            {3, 2, 129, 0},
  };
  for (const Cell& cell : cells) {
    EXPECT_EQ(nubrane_level::TileType(code(cell.c, cell.r)), cell.type) << cell.c << "," << cell.r;
    EXPECT_EQ(nubrane_level::TileParam(code(cell.c, cell.r)), cell.param) << cell.c << "," << cell.r;
  }
  // Floors: tiles (images 2 and 3) under the hero, the desk beside it and
  // the cooler; carpet (0 and 1) on the carpet cell; boards (4, 5) under the
  // extinguisher.
  const uint8_t* floor = rec + nubrane_level::FloorOffset(w, h);
  // Reads sub-tile (i, j) of a cell from the double-size floor grid, whose rows are 2 * w long.
  // For cell (1, 2) with i = 1, j = 0 and w = 6 that is 4 * 12 + 2 + 1 = byte 51.
  auto sub = [&](int c, int r, int i, int j) { return int(floor[(2 * r + j) * 2 * w + 2 * c + i]); };
  for (int i = 0; i < 2; ++i)
    for (int j = 0; j < 2; ++j) {
      // Floor images come in pairs, so halving the index gives the kind whichever of the two was
      // used: 0 for carpet, 1 for tiles, 2 for boards.
      EXPECT_EQ(sub(1, 1, i, j) / 2, 1);
      EXPECT_EQ(sub(2, 1, i, j) / 2, 1);
      EXPECT_EQ(sub(1, 2, i, j) / 2, 0);
      EXPECT_EQ(sub(2, 2, i, j) / 2, 1);
      EXPECT_EQ(sub(3, 2, i, j) / 2, 2);
    }
  EXPECT_NE(sub(1, 2, 0, 0), sub(1, 2, 1, 0)) << "carpet alternates its two images";
}

}  // namespace
