// The game's files as the generator writes them into the bin folder, read
// back through Quarrin's resource manager: every id the pieces name with its
// type and its members, the walkers' side frames, where the pictures lie
// around their sprites' points, the sounds, the rules page, and a sheet of
// every picture ("dravolet_sheet.png" in the test's folder).
#include <quarrin/audio_lib.h>
#include <quarrin/dib_obj.h>
#include <quarrin/res_file.h>
#include <quarrin/res_mgr.h>

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "content_files.h"
#include "game_files_test.h"
#include "dravolet_game.h"
#include "handheld_path.h"

namespace {

using vttest::IdRun;

// Every record of "Dravolet.kvd" the pieces name.
const IdRun kGameIds[] = {
    // sets
    {0x008B0000, 0x0F5, 0x0FA}, {0x008B0000, 0x113, 0x113}, {0x008B0000, 0x124, 0x124},
    {0x008B0000, 0x128, 0x128}, {0x008B0000, 0x12C, 0x12C}, {0x008B0000, 0x132, 0x132},
    {0x008B0000, 0x135, 0x135}, {0x008B0000, 0x138, 0x138}, {0x008B0000, 0x13B, 0x13B},
    {0x008B0000, 0x13E, 0x13E}, {0x008B0000, 0x141, 0x141}, {0x008B0000, 0x144, 0x144},
    {0x008B0000, 0x147, 0x147}, {0x008B0000, 0x158, 0x158}, {0x008B0000, 0x15B, 0x15B},
    {0x008B0000, 0x15E, 0x15E}, {0x008B0000, 0x161, 0x161}, {0x008B0000, 0x164, 0x164},
    {0x008B0000, 0x167, 0x167},
    // bitmaps
    {0x00820000, 0x0FB, 0x10C}, {0x00820000, 0x114, 0x11F}, {0x00820000, 0x125, 0x127},
    {0x00820000, 0x129, 0x12B}, {0x00820000, 0x12D, 0x12E}, {0x00820000, 0x168, 0x18F},
    // positioned bitmaps: the walkers' right frames
    {0x00870000, 0x10D, 0x112}, {0x00870000, 0x120, 0x123},
    // the framework's
    {0x00840000, 0x000, 0x001}, {0x00820000, 0x003, 0x003}, {0x008B0000, 0x002, 0x002},
    {0x00860000, 0x004, 0x004},
};

class DravoletContent : public vttest::GameFilesTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(OpenBin(pictures, "Dravolet.kvd"));
    ASSERT_TRUE(OpenBin(sounds, "DravoletFX.kvd"));
    ASSERT_TRUE(OpenBin(shared, "Zumbrell.kvd"));
    ASSERT_TRUE(OpenBin(sharedFx, "ZumbrellFX.kvd"));
  }
  CDibObj* Picture(UINT id) {
    CDibObj* d = static_cast<CDibObj*>(pictures.Load(id, NULL));
    EXPECT_NE(d, nullptr) << std::hex << id;
    return d;
  }
};

TEST_F(DravoletContent, EveryIdLoadsWithItsTypeAndMembers) {
  EXPECT_EQ(pictures.GetHdrBitDepth(), 16);
  ASSERT_NO_FATAL_FAILURE(vttest::ExpectEachIdLoads(pictures, kGameIds, sizeof kGameIds / sizeof kGameIds[0]));
  // The sets the pieces play, with the frames they address.
  struct SetCount {
    UINT set;
    UINT members;
  } sets[] = {{0x008B00F5, 36}, {0x008B00F6, 36}, {0x008B00F7, 36}, {0x008B00F8, 36}, {0x008B00F9, 36},
              {0x008B00FA, 24}, {0x008B0113, 16}, {0x008B0124, 3},  {0x008B0128, 3},  {0x008B012C, 2},
              {0x008B0132, 2},  {0x008B0135, 2},  {0x008B0138, 2},  {0x008B013B, 2},  {0x008B013E, 2},
              {0x008B0141, 2},  {0x008B0144, 2},  {0x008B0147, 1},  {0x008B0158, 2},  {0x008B015B, 2},
              {0x008B015E, 2},  {0x008B0161, 2},  {0x008B0164, 2},  {0x008B0167, 40}};
  for (const SetCount& s : sets) {
    EXPECT_EQ(Members(pictures, s.set), s.members) << std::hex << s.set;
    for (UINT i = 0; i < s.members; ++i) {
      const UINT m = Member(pictures, s.set, i);
      EXPECT_NE(pictures.Load(m, NULL), nullptr) << std::hex << s.set << " member " << std::dec << i;
    }
  }
  // The vehicle's frames and the tiles, member k for code k.
  EXPECT_EQ(Member(pictures, kVehicleSet, 0), kVehicleFirstFrame);
  EXPECT_EQ(Member(pictures, kVehicleSet, 1), kVehicleFirstFrame + 1);
  for (UINT k = 0; k < 40; ++k) EXPECT_EQ(Member(pictures, kTileGroup, k), kFirstTileImage + k) << k;
  // Each traveller has frames of its own.
  std::set<UINT> frames;
  for (UINT t = 0; t < 5; ++t)
    for (UINT i = 0; i < 36; ++i) frames.insert(Member(pictures, kFirstTravellerSet + t, i));
  EXPECT_EQ(frames.size(), 5u * 36u);

  // The sounds: the effects and the framework's music; the group of the effects.
  const UINT effects[] = {0x01850000, 0x01850002, 0x01850003, 0x01850004, 0x01850006, 0x01850007,
                          0x01850008, 0x01850009, 0x0185000A, 0x0185000B, 0x0185000C};
  std::set<UINT> sizes;
  for (UINT id : effects) {
    ASSERT_EQ(UINT(sounds.GetResType(id)), UINT(RESTYPE_SOUND)) << std::hex << id;
    CAudioSnd* snd = static_cast<CAudioSnd*>(sounds.Load(id, NULL));
    ASSERT_NE(snd, nullptr) << std::hex << id;
    EXPECT_GT(snd->imageSize, 100u) << std::hex << id;
    sizes.insert(snd->imageSize);
  }
  // A trace names a sound by its size: each is as long as no other the
  // game plays, the shared ones it names among them.
  for (UINT id : {kExtraLifeSound, kArrivalSound, kTimeOutSound}) {
    CAudioSnd* snd = static_cast<CAudioSnd*>(sharedFx.Load(id, NULL));
    ASSERT_NE(snd, nullptr) << std::hex << id;
    sizes.insert(snd->imageSize);
  }
  EXPECT_EQ(sizes.size(), sizeof effects / sizeof effects[0] + 3) << "every sound has a length of its own";
  EXPECT_EQ(UINT(sounds.GetResType(0x01860001)), UINT(RESTYPE_GROUP));
  EXPECT_EQ(Members(sounds, 0x01860001), 10u);

  // The shared records the game names.
  ASSERT_EQ(UINT(shared.GetResType(kDigitSet)), UINT(RESTYPE_GROUPEX));
  EXPECT_GE(Members(shared, kDigitSet), 10u);
  for (UINT id : {kExtraLifeSound, kTimeOutSound}) {
    ASSERT_EQ(UINT(sharedFx.GetResType(id)), UINT(RESTYPE_SOUND)) << std::hex << id;
    EXPECT_NE(sharedFx.Load(id, NULL), nullptr) << std::hex << id;
  }
}

// The shared generator's game table gives the arrival sound and the list of
// the sounds the scene keeps loaded: extra life, arrival, time out.
TEST_F(DravoletContent, SharedArrivalSoundAndList) {
  ASSERT_EQ(UINT(sharedFx.GetResType(kArrivalSound)), UINT(RESTYPE_SOUND));
  ASSERT_NE(sharedFx.GetResType(kSharedSoundList), RESTYPE_NONE);
  EXPECT_NE(sharedFx.Load(kArrivalSound, NULL), nullptr);
  std::set<UINT> listed;
  for (UINT i = 0; i < Members(sharedFx, kSharedSoundList); ++i) listed.insert(Member(sharedFx, kSharedSoundList, i));
  EXPECT_EQ(listed, (std::set<UINT>{kExtraLifeSound, kArrivalSound, kTimeOutSound}));
}

TEST_F(DravoletContent, WalkersSideFramesAreTheirLeftPictures) {
  // Kind A plays frames 12-17 on entry and exit, kind B 8-11: the left
  // pictures; the right frames are those pictures positioned, mirrored by
  // the walk.
  struct Kind {
    UINT set;
    UINT frames;  // per direction
    UINT firstSide;
  } kinds[] = {{kWalkerSetA, 6, 12}, {kWalkerSetB, 4, 8}};
  for (const Kind& k : kinds) {
    const UINT firstPicture = (k.set & 0xFFFF) + 1;
    for (UINT d = 0; d < 3; ++d)
      for (UINT i = 0; i < k.frames; ++i)
        EXPECT_EQ(Member(pictures, k.set, d * k.frames + i), 0x00820000 | (firstPicture + d * k.frames + i));
    for (UINT i = 0; i < k.frames; ++i) {
      const UINT left = Member(pictures, k.set, k.firstSide + i);
      EXPECT_EQ(left, 0x00820000 | (firstPicture + 2 * k.frames + i)) << "side frame " << k.firstSide + i;
      const UINT right = Member(pictures, k.set, 3 * k.frames + i);
      EXPECT_EQ(right, 0x00870000 | (firstPicture + 3 * k.frames + i));
      CDibObj* l = Picture(left);
      CDibObj* r = Picture(right);
      ASSERT_TRUE(l && r);
      int solid = 0;
      for (int y = l->bounds.top - 1; y <= l->bounds.bottom; ++y)
        for (int x = l->bounds.left - 1; x <= l->bounds.right; ++x) {
          ASSERT_EQ(r->GetPixel(x, y, 0), l->GetPixel(x, y, 0)) << std::hex << right << " at " << x << "," << y;
          solid += l->GetPixel(x, y, 0) ? 1 : 0;
        }
      EXPECT_GT(solid, 40) << std::hex << left;
    }
    EXPECT_EQ(Members(pictures, k.set), 4 * k.frames);
  }
}

TEST_F(DravoletContent, LaneObjectsHangOneTileBelowOtherSpritesAreCentred) {
  const int tile = 20;
  std::vector<UINT> below(std::begin(kTrafficSets), std::end(kTrafficSets));
  below.push_back(kRowWalkerSets[0]);
  below.push_back(kRowWalkerSets[1]);
  for (UINT set : below)
    for (UINT i = 0; i < Members(pictures, set); ++i) {
      CDibObj* d = Picture(Member(pictures, set, i));
      ASSERT_NE(d, nullptr);
      tagRECT b;
      d->GetBounds(b, 0);
      SCOPED_TRACE(testing::Message() << std::hex << set << " frame " << i);
      // Within the row below the point: y from tile / 2 to 3 tiles / 2.
      EXPECT_GE(b.top, tile / 2);
      EXPECT_LE(b.bottom, 3 * tile / 2);
      EXPECT_LE(std::abs(int(b.top + b.bottom) - 2 * tile), 1) << "centred on the row below";
      EXPECT_LE(std::abs(int(b.left + b.right)), 1);
      EXPECT_TRUE(d->GetPixel(0, tile, 0) || d->GetPixel(0, tile + 2, 0)) << "solid on the row below";
      EXPECT_FALSE(d->GetPixel(0, 0, 0)) << "nothing at the point itself";
      // Mirrored for the other direction, still on the row below.
      d->GetBounds(b, 1);
      EXPECT_GE(b.top, tile / 2);
    }
  std::vector<UINT> centred = {kWalkerSetA, kWalkerSetB, kVehicleSet, kGiveUpImage};
  for (UINT t = 0; t < 5; ++t) centred.push_back(kFirstTravellerSet + t);
  for (UINT m = 0; m < 5; ++m) centred.push_back(kFirstMarkerSet + 3 * m);
  for (UINT set : centred)
    for (UINT i = 0; i < Members(pictures, set); ++i) {
      CDibObj* d = Picture(Member(pictures, set, i));
      ASSERT_NE(d, nullptr);
      tagRECT b;
      d->GetBounds(b, 0);
      SCOPED_TRACE(testing::Message() << std::hex << set << " frame " << i);
      EXPECT_LE(std::abs(int(b.top + b.bottom)), 1);
      EXPECT_LE(std::abs(int(b.left + b.right)), 1);
      EXPECT_LE(b.bottom - b.top, 2 * tile);
    }
  // The tiles fill their cell, every pixel solid.
  for (UINT k = 0; k < 40; ++k) {
    CDibObj* d = Picture(kFirstTileImage + k);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->bounds.right - d->bounds.left, tile) << k;
    EXPECT_EQ(d->bounds.bottom - d->bounds.top, tile) << k;
    for (int y = d->bounds.top; y < d->bounds.bottom; ++y)
      for (int x = d->bounds.left; x < d->bounds.right; ++x) ASSERT_TRUE(d->GetPixel(x, y, 0)) << k;
  }
  // People are transparent around them: a traveller's corners are clear.
  for (UINT t = 0; t < 5; ++t) {
    CDibObj* d = Picture(Member(pictures, kFirstTravellerSet + t, 15));
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(d->GetPixel(0, 0, 0));
    EXPECT_FALSE(d->GetPixel(d->bounds.left, d->bounds.bottom - 1, 0) && d->GetPixel(d->bounds.right - 1,
                                                                                        d->bounds.top, 0));
  }
}

TEST_F(DravoletContent, RulesPageTellsHowToPlay) {
  std::ifstream in(std::string(VT_BIN_DIR) + "/Dravolet.HTM");
  ASSERT_TRUE(in.good());
  const std::string page((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(page.rfind("<html>", 0), 0u);
  for (const char* part : {"<h2>The goal</h2>", "<h2>Keys and stylus</h2>", "<h2>Hazards</h2>",
                           "<h2>The time limit</h2>", "<h2>Giving up</h2>", "<h2>Points and lives</h2>",
                           "<h2>The levels</h2>", "20 points", "750 points", "1000 points", "25000", "</html>"})
    EXPECT_NE(page.find(part), std::string::npos) << part;
}

// ---- a sheet of every picture ----

TEST_F(DravoletContent, SheetOfEveryPicture) {
  // The members of every set the pieces name, a set to a row, drawn through
  // the library's blitter around their points, each in a box of its own.
  std::vector<UINT> sets;
  for (UINT t = 0; t < 5; ++t) sets.push_back(kFirstTravellerSet + t);
  for (UINT s : {kWalkerSetA, kWalkerSetB, kRowWalkerSets[0], kRowWalkerSets[1], kVehicleSet}) sets.push_back(s);
  sets.insert(sets.end(), std::begin(kTrafficSets), std::end(kTrafficSets));
  sets.push_back(kGiveUpImage);
  for (UINT m = 0; m < 5; ++m) sets.push_back(kFirstMarkerSet + 3 * m);
  sets.push_back(kTileGroup);
  const int kBox = 44, kPerRow = 24;
  int rows = 0;
  for (UINT s : sets) rows += int((Members(pictures, s) + kPerRow - 1) / kPerRow);
  const int width = kBox * kPerRow, height = kBox * rows;
  CDibData sheet(UINT(width), UINT(height), 16, NULL, Ownership::Owned);
  ASSERT_NE(sheet.surface, nullptr);
  sheet.bounds = {0, 0, 0, 0};
  const UINT kBackground = 0x8000 | 12 << 10 | 12 << 5 | 14;
  sheet.DibSet(NULL, kBackground);
  struct Placed {
    UINT set, member;
    int x, y;  // the point in the sheet
  };
  std::vector<Placed> placed;
  int row = 0;
  for (UINT s : sets) {
    const UINT n = Members(pictures, s);
    for (UINT i = 0; i < n; ++i) {
      CDibObj* d = Picture(Member(pictures, s, i));
      ASSERT_NE(d, nullptr);
      const int x = kBox * int(i % kPerRow) + kBox / 2, y = kBox * (row + int(i / kPerRow)) + kBox / 2 - 8;
      tagRECT b;
      d->GetBounds(b, 0);
      tagRECT part = {std::max<LONG>(b.left, -x), std::max<LONG>(b.top, -y), std::min<LONG>(b.right, width - x),
                      std::min<LONG>(b.bottom, height - y)};
      ASSERT_LT(part.left, part.right);
      d->DibBlt(&sheet, x + part.left, y + part.top, part, 0, DROP_TRANSPARENT);
      placed.push_back({s, i, x, y});
    }
    row += int((n + kPerRow - 1) / kPerRow);
  }
  auto at = [&](int px, int py) { return sheet.surface->GetPixel(px, height - 1 - py); };
  std::vector<uint32_t> rgb(size_t(width) * size_t(height));
  for (int py = 0; py < height; ++py)
    for (int px = 0; px < width; ++px) rgb[size_t(py) * size_t(width) + size_t(px)] = vttest::ToRgb(at(px, py));
  ASSERT_TRUE(vttest::WritePng("dravolet_sheet.png", width, height, rgb));

  // Probes: each traveller's coat (frame 15, standing facing down) has a
  // colour of its own; a lane car is drawn below its point, not on it.
  std::set<UINT> coats;
  for (const Placed& p : placed)
    if (p.set >= kFirstTravellerSet && p.set < kFirstTravellerSet + 5 && p.member == 15) {
      const UINT coat = at(p.x, p.y);
      EXPECT_NE(coat, kBackground);
      coats.insert(coat);
    }
  EXPECT_EQ(coats.size(), 5u);
  for (const Placed& p : placed)
    if (p.set == kTrafficSets[1] && p.member == 0) {
      EXPECT_EQ(at(p.x, p.y - 2), kBackground);
      EXPECT_NE(at(p.x, p.y + 20), kBackground);
    }
}

}  // namespace
