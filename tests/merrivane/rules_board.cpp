#include "rules_board.h"

#include <gamekit/game_def.h>
#include <gamekit/player.h>
#include <vt/headless.h>

#include <cstdio>
#include <cstdlib>

#include "merrivane_world.h"
#include "title_run.h"

namespace merrivane_test {

namespace {

const PLAYERDEF kPlayerDef = {0, 3, 10, 25000};

const GAMEDEF& Def() {
  static const GAMEDEF d = vttest::PlainGameDef(1);
  return d;
}

BOOL Bind(CScene* scene, BYTE key, const char* file) { return vttest::BindBinFile(scene, key, file); }

class TestScene : public CGameScene {
 public:
  TestScene() : CGameScene(u"Merrivane", &Def()) {}
  CPlayer* CreatePlayer(int index) override { return new CStandardPlayer(index, this, &kPlayerDef); }
  BOOL OnSetupResKeys() override {
    return Bind(this, 0, "Merrivane.kvd") && Bind(this, 1, "MerrivaneFX.kvd") && Bind(this, 4, "Merrivane.LVL") &&
           Bind(this, 10, "Zumbrell.kvd") && Bind(this, 11, "ZumbrellFX.kvd");
  }
  void RunIntroSequence() override {}
};

CScene* CreateTestScene(LPARAM) { return new TestScene; }

int TypeOf(char c) {
  switch (c) {
    case '.': return ml::TILE_EMPTY;
    case '#': return ml::TILE_BLOCK;
    case '=': return ml::TILE_BRICK;
    case '|': return ml::TILE_LADDER_UPDOWN;
    case 'H': return ml::TILE_LADDER;
    case 'E': return ml::TILE_EXIT_LADDER;
    case '-': return ml::TILE_ROPE;
    case '~': return ml::TILE_EXIT_ROPE;
    case '*': return ml::TILE_DECORATION;
    case '$': return ml::TILE_ITEM;
    case 'R': return ml::TILE_RUNNER;
    case 'X': return ml::TILE_ENEMY;
    case 'h': return ml::TILE_HIDE_SPOT;
    case 'r': return ml::TILE_HIDE_REFUSING;
    case '@': return ml::TILE_SOLID_HIDDEN;
    default: return -1;
  }
}

}  // namespace

ml::MERRIVANESPOT Spot(int cell, int runEndH, int runEndV) { return ml::MERRIVANESPOT{cell, 0, runEndH, runEndV, 0}; }

void RulesBoardTest::SetUp() {
  ASSERT_TRUE(sandbox.Open("vt-merrrules"));
  std::srand(1);
  titleDef = vttest::TestTitleDef(u"MerrivaneRulesTest", CreateTestScene, 240, 320);
  const bool opened = vttest::OpenGameTitle(titleDef, &title);
  if (!opened)
    for (const std::string& line : vt::headless::Trace()) std::printf("%s\n", line.c_str());
  ASSERT_TRUE(opened);
  scene = CGameScene::GetGameScene();
  ASSERT_NE(scene, nullptr);
  ASSERT_TRUE(CreateWorld(scene)) << "the game's world on Merrivane.kvd";
  ASSERT_NE(gWorld.board, nullptr);
}

void RulesBoardTest::TearDown() {
  DeleteWorld();
  vttest::CloseGameTitle(&title);
  sandbox.Close();
}

std::vector<uint8_t> RulesBoardTest::CellsOf(const Grid& rows) {
  std::vector<uint8_t> cells(kBoardCells, ml::TILE_EMPTY);
  EXPECT_LE(rows.size(), size_t(kBoardRows));
  bool runner = false;
  for (size_t r = 0; r < rows.size() && r < size_t(kBoardRows); r++) {
    EXPECT_LE(rows[r].size(), size_t(kBoardCols)) << rows[r];
    for (size_t c = 0; c < rows[r].size() && c < size_t(kBoardCols); c++) {
      const int type = TypeOf(rows[r][c]);
      EXPECT_GE(type, 0) << "grid character " << rows[r][c];
      cells[At(int(c), int(r))] = uint8_t(type < 0 ? 0 : type);
      runner = runner || type == ml::TILE_RUNNER;
    }
  }
  if (!runner) cells[kBoardCells - 1] = ml::TILE_RUNNER;
  return cells;
}

BOOL RulesBoardTest::Load(const Grid& rows, const std::vector<ml::MERRIVANESPOT>& spots) {
  const std::string path = sandbox.dir + "/levels" + std::to_string(files++) + ".kvd";
  const std::vector<UINT> ids =
      vttest::WriteRecordFile(scene, kKeyTestLevels, path, {ml::WriteMap(60, CellsOf(rows)), ml::WriteSpots(spots)});
  DWORD limit = 0;
  const BOOL loaded =
      gWorld.board->LoadLevel(ids[0], ids[1], kBoardCols, kBoardRows, kTileImages, kTileGroup, ~0u, &limit);
  SetTileMetrics(kTile, kTile);
  return loaded;
}

BOOL RulesBoardTest::LoadShipped(int member) {
  DWORD limit = 0;
  const BOOL loaded = gWorld.board->LoadLevel(scene->GetIndexedResourceID(kLevelGroup, WORD(member)),
                                              scene->GetIndexedResourceID(kSpotGroup, WORD(member)), kBoardCols,
                                              kBoardRows, kTileImages, kTileGroup, ~0u, &limit);
  SetTileMetrics(kTile, kTile);
  return loaded;
}

int RulesBoardTest::ShippedCount() const { return int(scene->GetNumGroupResources(kLevelGroup)); }

POINT RulesBoardTest::Centre(int cell) const {
  POINT p{0, 0};
  gWorld.board->GetCellCentre(cell, &p);
  return p;
}

}  // namespace merrivane_test
