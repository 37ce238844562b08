/*
 * Runs level-map tests inside a headless title with one scene, and turns ASCII grids into level
 * records the map can load. SetUp opens the sandbox, the title, the scene and the player in that
 * order, then lets the game fill gDravolet; TearDown takes them down from the other end. A test's
 * data goes from Grid through WriteRecords and Load into the current map, and Walk and KindAt then
 * question the tiles of its cells.
 */
#include "level_map_fixture.h"

#include <gamekit/game_def.h>
#include <gamekit/make_element.h>
#include <quarrin/draw_obj.h>
#include <quarrin/res_file.h>
#include <telbor/element.h>
#include <telbor/res_key.h>
#include <telbor/sprite.h>
#include <vt/ext.h>

#include <cstdio>
#include <cstdlib>

#include "crossing_walker.h"
#include "dravolet_level.h"
#include "dravolet_objects.h"
#include "lane_object.h"
#include "title_run.h"

namespace dravolet_test {

namespace {

// The standard properties only (the game's delivered count is not the map's).
const PLAYERDEF kPlayerDef = {0, 5, 10, 25000};

GAMEDEF MakeDef() { return vttest::PlainGameDef(1); }

// Built on the first call and kept until the program ends, so the pointer TestScene hands to its
// base outlives the scene.
const GAMEDEF& Def() {
  static const GAMEDEF d = MakeDef();
  return d;
}

CScene* CreateTestScene(LPARAM) { return new TestScene; }

CTitle::TITLEDEF MakeTitleDef() { return vttest::TestTitleDef(u"DravoletMapTest", CreateTestScene, 240, 320); }

BOOL Bind(CScene* scene, BYTE key, const char* file) { return vttest::BindBinFile(scene, key, file); }

// The pools' objects, with a look at their clip boxes.
class ProbeLaneObject : public CLaneObject {
 public:
  explicit ProbeLaneObject(UINT set) : CLaneObject(set) {}
  ClipProbe Clip() const { return ClipProbe{(rec->flags & DRAWOBJ_CLIPBOX) != 0, rec->clipBox}; }
};

class ProbeWalker : public CCrossingWalker {
 public:
  explicit ProbeWalker(UINT set) : CCrossingWalker(set) {}
  ClipProbe Clip() const { return ClipProbe{(rec->flags & DRAWOBJ_CLIPBOX) != 0, rec->clipBox}; }
};

}  // namespace

CLaneObject* MakeProbeLaneObject(UINT set) { return MakeElement(new ProbeLaneObject(set)); }
CCrossingWalker* MakeProbeWalker(UINT set) { return MakeElement(new ProbeWalker(set)); }

// Anything that is not one of the two probe classes, a null pointer included, gives off and a zero
// box, so off alone does not prove that a probe was looked at.
ClipProbe ClipOf(CElement* e) {
  if (ProbeLaneObject* o = dynamic_cast<ProbeLaneObject*>(e)) return o->Clip();
  if (ProbeWalker* w = dynamic_cast<ProbeWalker*>(e)) return w->Clip();
  return ClipProbe{false, {0, 0, 0, 0}};
}

TestScene::TestScene() : CGameScene(u"Dravolet", &Def()) {}

CPlayer* TestScene::CreatePlayer(int index) { return new CStandardPlayer(index, this, &kPlayerDef); }

// The chain stops at the first file that fails to bind and leaves the later keys unbound. Key 5
// stays free for the records of WriteRecords.
BOOL TestScene::OnSetupResKeys() {
  return Bind(this, 0, "Dravolet.kvd") && Bind(this, 1, "DravoletFX.kvd") && Bind(this, 4, "Dravolet.LVL") &&
         Bind(this, 10, "Zumbrell.kvd") && Bind(this, 11, "ZumbrellFX.kvd");
}

KindActor::KindActor(CElement* parent, int k) : CTileActor(parent, kWalkerSetA, 400, 0, 0), kind(k) {}

// A failed ASSERT leaves SetUp at once and skips the test body, but TearDown still runs, so it has
// to cope with a title that was not made.
void LevelMapTest::SetUp() {
  ASSERT_TRUE(sandbox.Open("vt-dravmap"));
  std::srand(1);
  ClearDravoletGame();
  titleDef = MakeTitleDef();
  title = new CGameTitle(titleDef);
  const BOOL opened = title->InitTitle(NULL, FALSE);
  // Printed before the assertion, which would leave the function without showing the trace.
  if (!opened)
    for (const std::string& line : vt::headless::Trace()) std::printf("%s\n", line.c_str());
  ASSERT_TRUE(opened);
  ASSERT_NE(pScene, nullptr);
  scene = static_cast<TestScene*>(CGameScene::GetGameScene());
  ASSERT_NE(scene, nullptr);
  Pump();
  player = static_cast<CStandardPlayer*>(scene->GetCurrentPlayer());
  ASSERT_NE(player, nullptr);
  SetLevel(1);

  // The game's own objects, as the scene makes them when it opens (the
  // controller's actors and the play view with them).
  ASSERT_TRUE(CreateDravoletObjects(scene)) << "the game's objects on Dravolet.kvd";
  ASSERT_NE(gDravolet.level, nullptr);
  ASSERT_NE(gDravolet.level->GetLevelElement(), nullptr);
}

void LevelMapTest::TearDown() {
  // The game's objects as the scene deletes them (the pools may hold the
  // test's probes), then the test's own elements; the scene last.
  DeleteDravoletObjects();
  pTileMap = nullptr;
  // The last made goes first, so an element may rely on those made before it.
  for (auto it = owned.rbegin(); it != owned.rend(); ++it) delete *it;
  owned.clear();
  if (title) {
    title->ExitTitle();
    // Messages queued by the exit are handled while the title still exists.
    Pump();
    delete title;
    title = nullptr;
  }
  sandbox.Close();
}

int LevelMapTest::Pump() { return vttest::PumpMessages(); }

void LevelMapTest::SetDifficulty(int d) { player->SetPropertyValue(player->PLAYERPROP_DIFFICULTY, d); }
void LevelMapTest::SetLevel(int level) { player->SetPropertyValue(player->PLAYERPROP_LEVEL, level); }

// Doors take the even codes, so '3' gives 30 + 2 * 3 = 36; 'C' gives 12 and 'k' gives 20. A
// character without a code gives -1, which Grid reports.
int LevelMapTest::CodeOf(char c) {
  if (c >= 'A' && c <= 'I') return 10 + (c - 'A');
  if (c >= 'j' && c <= 't') return 19 + (c - 'j');
  if (c >= '0' && c <= '4') return 30 + 2 * (c - '0');
  switch (c) {
    case '.': return 0;
    case '=': return 1;
    case 'L': return 2;
    case 'M': return 3;
    case 'N': return 4;
    case '#': return 5;
    case '%': return 6;
    case '&': return 7;
    case '8': return 8;
    case '9': return 9;
    case 'h': return 31;
    case 'u': return 33;
    case 'v': return 35;
    case 'w': return 37;
    case 'y': return 39;
    default: return -1;
  }
}

// The first row sets the width. A row of another length or an unknown character fails the test
// without stopping it, and the unknown one is written as 0.
Bytes LevelMapTest::Grid(const std::vector<std::string>& rows, const std::vector<dl::DRAVOLETROW>& rowInfo,
                         dl::DRAVOLETROW row) {
  const int h = int(rows.size()), w = h ? int(rows[0].size()) : 0;
  std::vector<uint8_t> tiles;
  for (const std::string& r : rows) {
    EXPECT_EQ(int(r.size()), w) << r;
    for (char c : r) {
      const int code = CodeOf(c);
      EXPECT_GE(code, 0) << "grid character " << c;
      tiles.push_back(uint8_t(code < 0 ? 0 : code));
    }
  }
  std::vector<dl::DRAVOLETROW> info(size_t(h), row);
  // Entries apply from the top row down: two entries for five rows set rows 0 and 1, and rows 2 to
  // 4 keep the default. Surplus entries are ignored.
  for (size_t i = 0; i < rowInfo.size() && i < info.size(); i++) info[i] = rowInfo[i];
  return dl::WriteLevel(w, h, tiles, info);
}

// The counter gives each call a new file (levels0.kvd, then levels1.kvd), so a file written
// earlier in the test is not overwritten.
std::vector<UINT> LevelMapTest::WriteRecords(const std::vector<Bytes>& records) {
  const std::string path = sandbox.dir + "/levels" + std::to_string(files++) + ".kvd";
  return vttest::WriteRecordFile(scene, kKeyTestLevels, path, records);
}

BOOL LevelMapTest::Load(const Bytes& record) { return gDravolet.level->LoadLevel(WriteRecord(record)); }

// FALSE also comes back for a cell outside the map or without a tile, so it does not by itself
// mean that a tile refused the actor.
BOOL LevelMapTest::Walk(CTileActor* actor, int col, int row, int fc, int fr) const {
  MAPCELL* c = GetMapCell(col, row);
  if (!c || !c->tile) return FALSE;
  return c->tile->CanEnter(actor, TILE_QUERY_WALK, Index(col, row), Index(fc, fr), 0);
}

int LevelMapTest::KindAt(int col, int row) const {
  MAPCELL* c = GetMapCell(col, row);
  return c && c->tile ? int(c->tile->CanEnter(nullptr, TILE_QUERY_KIND, Index(col, row), Index(col, row), 0)) : -1;
}

// The fixture keeps the actor and deletes it in TearDown, so a test must not delete it.
KindActor* LevelMapTest::MakeActor(int kind) {
  KindActor* a = MakeElement(new KindActor(scene->GetRoot(), kind));
  if (a) owned.push_back(a);
  return a;
}

}  // namespace dravolet_test
