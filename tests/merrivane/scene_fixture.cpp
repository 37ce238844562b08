/*
 * Writes a level pack into a sandbox, names it in the registry and runs the real scene on it.
 * UseLevels turns text rows into map bytes through Map, pairs each map with FloorSpots and lets
 * UsePack write the records, which has to happen before Open. RunToPlay then advances the clock
 * until the board runs, and EnemyCellFaults compares the living enemies with the board's flags.
 */
#include "scene_fixture.h"

#include <gamekit/game_def.h>
#include <telbor/data_store.h>
#include <telbor/dialog.h>
#include <telbor/tree.h>
#include <vt/ext.h>

#include "enemy.h"
#include "kvd_writer.h"
#include "title_run.h"

namespace ml = merrivane_level;

namespace merrivane_scene_test {

namespace {

CScene* CreateRecordingScene(LPARAM) { return new RecordingScene; }

uint8_t TileOf(char c) {
  switch (c) {
    case '#': return ml::TILE_BLOCK;
    case 'B': return ml::TILE_BRICK;
    case 'H': return ml::TILE_LADDER;
    case 'X': return ml::TILE_EXIT_LADDER;
    case '-': return ml::TILE_ROPE;
    case '$': return ml::TILE_ITEM;
    case 'R': return ml::TILE_RUNNER;
    case 'E': return ml::TILE_ENEMY;
    case 'S': return ml::TILE_HIDE_SPOT;
    case 'Z': return ml::TILE_HIDE_REFUSING;
    case '=': return ml::TILE_SOLID_HIDDEN;
    // Unlisted characters, '.' among them, become empty cells, so a mistyped character gives a gap
    // in the level and not an error.
    default: return ml::TILE_EMPTY;
  }
}

}  // namespace

Bytes Map(uint32_t limit, const std::vector<std::string>& rows) {
  std::vector<uint8_t> cells;
  // Rows are joined without padding, so each must already have its full width or the later cells
  // shift.
  for (const std::string& row : rows)
    for (char c : row) cells.push_back(TileOf(c));
  return ml::WriteMap(limit, cells);
}

std::vector<std::string> Floor(int runnerCol) {
  std::vector<std::string> rows(size_t(ml::kRows), std::string(size_t(ml::kCols), '.'));
  for (int r = 0; r < ml::kRows - 1; r++) rows[size_t(r)][18] = 'X';
  std::string& floor = rows[size_t(ml::kRows - 2)];
  // The runner is written before the items, so runnerCol 10 or 15 would lose it to an item, and 18
  // would replace the foot of the exit ladder.
  floor[size_t(runnerCol)] = 'R';
  floor[10] = '$';
  floor[15] = '$';
  rows[size_t(ml::kRows - 1)] = std::string(size_t(ml::kCols), 'B');
  return rows;
}

std::vector<Spot> FloorSpots() {
  // Row 13 starts at cell 13 * 20 = 260, which puts the spots in cells 265, 268 and 272.
  const int row = (ml::kRows - 2) * ml::kCols;
  return {Spot{row + 5, 0, -1, -1, 0}, Spot{row + 8, 0, -1, -1, 0}, Spot{row + 12, 0, -1, -1, 0}};
}

std::string EnemyCellFaults() {
  CMerrivaneLevel* board = gWorld.board;
  if (!board) return "";
  std::string out;
  int in[kBoardCells] = {};
  for (int i = 0; i < kMaxEnemies; i++) {
    CEnemy* e = gWorld.enemies[i];
    if (!e || !e->IsAlive() || e->GetCell() < 0 || e->GetCell() >= kBoardCells) continue;
    const int c = e->GetCell();
    // Comparing with exactly 2 reports a crowded cell once, even when a third enemy stands in it.
    if (++in[c] == 2) out += "two enemies in cell " + std::to_string(c) + "; ";
    const DWORD f = board->GetFlags(c);
    if ((f & CELL_BRICK) && !(f & CELL_OPEN_HOLE)) out += "enemy " + std::to_string(i) + " in the brick " + std::to_string(c) + "; ";
  }
  // The counts are complete only after the loop above, so marks without an enemy need this second
  // pass.
  for (int c = 0; c < kBoardCells; c++)
    if ((board->GetFlags(c) & CELL_ENEMY) && !in[c]) out += "a mark without an enemy in cell " + std::to_string(c) + "; ";
  if (out.empty()) return out;
  // Each living enemy as it is, for the message.
  for (int i = 0; i < kMaxEnemies; i++) {
    CEnemy* e = gWorld.enemies[i];
    if (!e || !e->IsAlive()) continue;
    POINT p{};
    e->GetWorldPosition(&p);
    out += "\n  enemy " + std::to_string(i) + ": cell " + std::to_string(e->GetCell()) + " at (" + std::to_string(p.x) +
           ", " + std::to_string(p.y) + "), animation " + std::to_string(e->GetAnimation()) +
           (e->IsFalling() ? ", falling" : "") + (e->IsStopped() ? ", trapped" : "") + (e->IsBlocked() ? ", blocked" : "");
  }
  return out;
}

void MerrivaneSceneTest::SetUp() {
  ASSERT_TRUE(sandbox.Open("vt-merrivane-scene"));
  vttest::StartSceneRun();
}

void MerrivaneSceneTest::UsePack(const std::vector<Bytes>& maps, const std::vector<Bytes>& spotLists) {
  // Records 0 and 1 unused, 2 the maps' group, 3 the spot lists' group, then
  // the maps and the spot lists.
  kvd::Writer w(16);
  w.AddData(Bytes{0});
  w.AddData(Bytes{0});
  // The two groups are written before the records they list, so the ids are worked out ahead. With
  // two maps, the maps are records 4 and 5 and the spot lists 6 and 7; another record in front
  // would shift them all.
  const UINT first = 4;
  std::vector<uint32_t> mapIds, spotIds;
  for (size_t i = 0; i < maps.size(); i++) mapIds.push_back(MakeResId(4, RESTYPE_DATA, UINT(first + i)));
  for (size_t i = 0; i < spotLists.size(); i++)
    spotIds.push_back(MakeResId(4, RESTYPE_DATA, UINT(first + maps.size() + i)));
  // The group has to land on the fixed id that the tests use, which depends on the two filler
  // records before it.
  ASSERT_EQ(MakeResId(4, RESTYPE_GROUP, w.AddGroup(mapIds)), kLevelGroup);
  ASSERT_EQ(MakeResId(4, RESTYPE_GROUP, w.AddGroup(spotIds)), kSpotGroup);
  for (const Bytes& m : maps) w.AddData(m);
  for (const Bytes& s : spotLists) w.AddData(s);
  std::string error;
  ASSERT_TRUE(w.WriteFile(sandbox.dir + "/Test.LVL", &error)) << error;
  CDataStore* store = new CDataStore(u"Software\\Quenlow\\Vantorel\\Tobrith", CDataStore::KEY_MACHINE);
  store->SetDataString(u"LevelPack", u"Test.LVL");
  store->Release();
}

void MerrivaneSceneTest::UseLevels(const std::vector<WrittenLevel>& levels) {
  std::vector<Bytes> maps, spots;
  for (const WrittenLevel& l : levels) {
    maps.push_back(Map(l.limit, l.rows));
    spots.push_back(ml::WriteSpots(FloorSpots()));
  }
  UsePack(maps, spots);
}

bool MerrivaneSceneTest::Open() { return OpenTitle(u"Merrivane", CreateRecordingScene, VT_BIN_DIR); }

bool MerrivaneSceneTest::RunToPlay(DWORD maxMs) {
  // The scene and board do not exist at first, so each is tested before it is asked anything.
  return RunUntil([this] { return Scene() && Scene()->IsPlaying() && Board() && Board()->IsRunning(); }, maxMs);
}

int MerrivaneSceneTest::Level() const { return Current() ? Current()->GetPropertyValue(Current()->PLAYERPROP_LEVEL) : -1; }

void MerrivaneSceneTest::Restart(int level) {
  CMerrivanePlayer* p = Current();
  ASSERT_NE(p, nullptr);
  Controller()->StopLevel();
  // The level number changes between the stop and the start, while no level is running.
  p->SetPropertyValue(p->PLAYERPROP_LEVEL, level);
  Controller()->StartLevel();
  Controller()->RunLevel();
}

}  // namespace merrivane_scene_test

// The game's scene for the table of the shared rules.
const vttest::GAMEUNDERTEST& vttest::GameUnderTest() {
  static const GAMEUNDERTEST game = GameOf<merrivane_scene_test::RecordingScene>("Merrivane");
  return game;
}
