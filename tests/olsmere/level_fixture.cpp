/*
 * Puts levels in front of the real scene and reads back what it draws. Rows of text become a map
 * record and a mask record, which go into a fresh resource file and are loaded through the open
 * level by their ids. The checks then follow the level's tile map id to its picture and compare
 * surfaces with the level's own images. SetUp has to succeed first, since the loads and checks use
 * the level it opens.
 */
#include "level_fixture.h"

#include <quarrin/dib_obj.h>
#include <quarrin/dib_tile.h>
#include <quarrin/res_file.h>
#include <telbor/scene.h>
#include <telbor/title.h>
#include <vt/ext.h>

#include "kvd_writer.h"
#include "title_run.h"

namespace olsmere_level_test {

void LevelTest::SetUp() {
  OlsmereSceneTest::SetUp();
  UseLevels({WrittenLevel{}});
  ASSERT_TRUE(Open());
  ASSERT_NE(Level(), nullptr);
}

BOOL LevelTest::LoadRecords(const Bytes& map, const Bytes& mask, int tile, ol::OLSMERELEVEL* header) {
  // The counter gives each load its own file name, so a later load in the same test never writes
  // over an earlier file.
  const std::string path = sandbox.dir + "/records" + std::to_string(files++) + ".kvd";
  const std::vector<UINT> ids = vttest::WriteRecordFile(pScene, kKeyTestLevels, path, {map, mask});
  ol::OLSMERELEVEL ignored;
  const UINT group = tile == 40 ? SquareTiles() : kTileGroup;
  return Level()->Load(ids[0], ids[1], kOlsmereCols, kOlsmereRows, kTileImages, group, ~0u,
                       header ? header : &ignored);
}

BOOL LevelTest::LoadRows(const std::vector<std::string>& rows, int tile) {
  WrittenLevel written;
  written.rows = rows;
  return LoadRecords(olsmere_scene_test::MapOf(written), olsmere_scene_test::MaskOf(written), tile);
}

std::vector<std::string> LevelTest::Rows(const std::vector<std::string>& top) {
  std::vector<std::string> rows = olsmere_scene_test::Floor();
  // Rows past the floor's height are dropped; those not given keep the floor's.
  for (size_t i = 0; i < top.size() && i < rows.size(); i++) rows[i] = top[i];
  return rows;
}

UINT LevelTest::SquareTiles() {
  if (squares) return squares;
  constexpr int kSize = 40;
  kvd::Writer w(16);
  std::vector<uint32_t> members;
  w.AddData(Bytes{0});  // the group at index 1, its members after it
  // These ids are fixed before the images exist, so the images must be added straight after the
  // group, in order: member 0 is index 2, member 5 index 7.
  for (int t = 0; t < kTileImages; t++) members.push_back(MakeResId(kKeyTestTiles, RESTYPE_DIB, UINT(2 + t)));
  squares = MakeResId(kKeyTestTiles, RESTYPE_GROUP, w.AddGroup(members));
  for (int t = 0; t < kTileImages; t++) {
    std::vector<uint32_t> px(size_t(kSize) * size_t(kSize), 0x8000u | uint32_t(t + 1));
    kvd::Dib d;
    std::string error;
    EXPECT_TRUE(kvd::MakeDib(kSize, kSize, 0, 0, 16, px, false, false, 0, &d, &error)) << error;
    w.AddDib(d);
  }
  const std::string path = sandbox.dir + "/tiles.kvd";
  std::string error;
  EXPECT_TRUE(w.WriteFile(path, &error)) << error;
  WCHAR hpath[MAX_PATH];
  EXPECT_TRUE(VtHandheldPath(path.c_str(), hpath, MAX_PATH));
  EXPECT_TRUE(pScene->SetResKey(kKeyTestTiles, hpath, NULL));
  return squares;
}

CDibTile* LevelTest::Picture() const {
  const UINT id = Level()->GetTileMapId();
  if (id == ~0u) return nullptr;
  CDibTile* picture = static_cast<CDibTile*>(static_cast<CDibObj*>(pScene->LoadResourcePtr(id)));
  // This gives back only the reference taken here; the returned pointer is good while something
  // else keeps the picture loaded.
  pScene->FreeResource(id);
  return picture;
}

const CDibData* LevelTest::PictureAt(int cell) const {
  CDibTile* picture = Picture();
  return picture ? picture->GetDib(UINT(cell)) : nullptr;
}

}  // namespace olsmere_level_test

namespace olsmere_level_test {

bool LevelTest::Draws(int cell, int image) const {
  const CDibData* at = PictureAt(cell);
  const CDibData* member = Level()->GetImage(image);
  // Surfaces are compared by identity, not by pixels, and a missing surface never matches.
  return at && member && at->surface && at->surface == member->surface;
}

}  // namespace olsmere_level_test
