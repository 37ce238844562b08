/*
 * Brings up a headless game title around one board scene, so that tests can load levels straight
 * through the board. SetUp opens the sandbox, starts the title, takes the scene and player from
 * it, then makes the world and its HUD; TearDown goes back the other way, the world before the
 * title. Load and WriteSquareTiles write files into the sandbox, named from one shared counter,
 * and bind them to keys of the scene. The surface helpers answer pointers, which tests can compare
 * to see which image a cell shows.
 */
#include "board_fixture.h"

#include <gamekit/game_def.h>
#include <quarrin/dib_obj.h>
#include <quarrin/dib_tile.h>
#include <quarrin/res_file.h>
#include <telbor/element.h>
#include <telbor/res_key.h>
#include <telbor/scene.h>
#include <vt/ext.h>
#include <vt/headless.h>

#include <cstdio>
#include <cstdlib>

#include "kvd_writer.h"
#include "merrivane_controller.h"
#include "merrivane_world.h"
#include "title_run.h"

namespace merrivane_test {

namespace {

const PLAYERDEF kPlayerDef = {0, 3, 10, 25000};

// A static local, so the address given to the scene's base class stays valid for every scene made
// in the process.
const GAMEDEF& Def() {
  static const GAMEDEF d = vttest::PlainGameDef(1);
  return d;
}

CScene* CreateBoardScene(LPARAM) { return new BoardScene; }

BOOL Bind(CScene* scene, BYTE key, const char* file) { return vttest::BindBinFile(scene, key, file); }

}  // namespace

BoardScene::BoardScene() : CGameScene(u"Merrivane", &Def()) {}

CPlayer* BoardScene::CreatePlayer(int index) { return new CStandardPlayer(index, this, &kPlayerDef); }

// The first file that fails to bind stops the chain and makes the result FALSE.
BOOL BoardScene::OnSetupResKeys() {
  return Bind(this, 0, "Merrivane.kvd") && Bind(this, 1, "MerrivaneFX.kvd") && Bind(this, 4, "Merrivane.LVL") &&
         Bind(this, 10, "Zumbrell.kvd") && Bind(this, 11, "ZumbrellFX.kvd");
}

void BoardScene::PlaySound(UINT resid, BOOL, int, int, BOOL, BOOL, CAudioNotify*) { sounds.push_back(resid); }

void BoardScene::EndPlay(BOOL completed) { playEnds.push_back(completed); }

void BoardTest::SetUp() {
  ASSERT_TRUE(sandbox.Open("vt-merrboard"));
  std::srand(1);
  titleDef = vttest::TestTitleDef(u"MerrivaneBoardTest", CreateBoardScene, 240, 320);
  title = new CGameTitle(titleDef);
  const BOOL opened = title->InitTitle(NULL, FALSE);
  // The trace is printed before the assertion below, which leaves SetUp at once when it fails.
  if (!opened)
    for (const std::string& line : vt::headless::Trace()) std::printf("%s\n", line.c_str());
  ASSERT_TRUE(opened);
  // The cast is unchecked and relies on CreateBoardScene having made the title's scene.
  scene = static_cast<BoardScene*>(CGameScene::GetGameScene());
  ASSERT_NE(scene, nullptr);
  vttest::PumpMessages();
  player = static_cast<CStandardPlayer*>(scene->GetCurrentPlayer());
  ASSERT_NE(player, nullptr);
  // The game's world, as its scene makes it when it opens, and the HUD.
  ASSERT_TRUE(CreateWorld(scene));
  ASSERT_NE(gWorld.board, nullptr);
  ASSERT_NE(gWorld.controller, nullptr);
  ASSERT_TRUE(gWorld.controller->BuildHud(scene->GetRoot()));
}

void BoardTest::TearDown() {
  DeleteWorld();
  // TearDown also runs after a fatal failure in SetUp, so the title may not exist yet.
  if (title) {
    title->ExitTitle();
    vttest::PumpMessages();
    delete title;
    title = nullptr;
  }
  sandbox.Close();
}

Bytes BoardTest::Cells(const std::vector<std::string>& rows) {
  Bytes cells;
  for (const std::string& r : rows) {
    EXPECT_EQ(int(r.size()), ml::kCols) << r;
    for (char c : r) {
      const int t = ml::TileTypeOfChar(c);
      EXPECT_GE(t, 0) << "grid character " << c;
      // An unknown character fails the check but still adds a cell of type 0, so the cells after
      // it keep their places.
      cells.push_back(uint8_t(t < 0 ? 0 : t));
    }
  }
  return cells;
}

Bytes BoardTest::SpotsAt(const std::vector<int>& cells) {
  std::vector<ml::MERRIVANESPOT> spots;
  for (int c : cells) spots.push_back(ml::MERRIVANESPOT{c, 0, -1, -1, 0});
  return ml::WriteSpots(spots);
}

BOOL BoardTest::Load(const Bytes& map, const Bytes& spots, DWORD* limit, UINT group, int count) {
  // The counter gives every load a new file name, so a second load in a test does not overwrite
  // the first one's file.
  const std::string path = sandbox.dir + "/levels" + std::to_string(files++) + ".kvd";
  const std::vector<UINT> ids = vttest::WriteRecordFile(scene, kKeyTestLevels, path, {map, spots});
  DWORD ignored = 0;
  return Board()->LoadLevel(ids[0], ids[1], kBoardCols, kBoardRows, count, group, ~0u, limit ? limit : &ignored);
}

UINT BoardTest::WriteSquareTiles(int size) {
  kvd::Writer w(16);
  std::vector<uint32_t> members;
  w.AddData(Bytes{0});  // the group at index 1, its members after it
  // The ids are worked out before the images are added: the data record takes index 0 and the
  // group index 1, so image t lands at 2 + t, image 0 at 2 and image 18 at 20. The images must be
  // added below in this order, with nothing between.
  for (int t = 0; t < kTileImages; t++) members.push_back(MakeResId(kKeyTestTiles, RESTYPE_DIB, UINT(2 + t)));
  const UINT group = MakeResId(kKeyTestTiles, RESTYPE_GROUP, w.AddGroup(members));
  for (int t = 0; t < kTileImages; t++) {
    std::vector<uint32_t> px(size_t(size) * size_t(size), 0x8000u | uint32_t(t + 1));
    kvd::Dib d;
    std::string error;
    EXPECT_TRUE(kvd::MakeDib(size, size, 0, 0, 16, px, false, false, 0, &d, &error)) << error;
    w.AddDib(d);
  }
  const std::string path = sandbox.dir + "/tiles" + std::to_string(files++) + ".kvd";
  std::string error;
  EXPECT_TRUE(w.WriteFile(path, &error)) << error;
  WCHAR hpath[MAX_PATH];
  EXPECT_TRUE(VtHandheldPath(path.c_str(), hpath, MAX_PATH));
  EXPECT_TRUE(scene->SetResKey(kKeyTestTiles, hpath, NULL));
  return group;
}

CDibTile* BoardTest::Layer() const {
  const UINT id = Board()->GetTileLayerId();
  if (id == ~0u) return nullptr;
  CDibTile* layer = static_cast<CDibTile*>(static_cast<CDibObj*>(pScene->LoadResourcePtr(id)));
  // The load is matched by a free at once, so the caller gets a pointer it must not free.
  pScene->FreeResource(id);
  return layer;
}

const void* BoardTest::LayerSurface(int index) const {
  CDibTile* layer = Layer();
  const CDibData* d = layer ? layer->GetDib(UINT(index)) : nullptr;
  return d ? d->surface : nullptr;
}

const void* BoardTest::ImageSurface(int type) const {
  CDibData* d = Board()->GetTileImage(type);
  return d ? d->surface : nullptr;
}

}  // namespace merrivane_test
