/*
 * Plays hand-written level rows in the real scene and lets a test drive the action step by step.
 * Play writes and opens the level, waits until it runs and keeps the rows and tile size in played
 * and playedTile; Reload reads both, so Play has to come first. The other helpers then act on the
 * loaded level through gOlsmere, Level() and Controller().
 */
#include "piece_fixture.h"

#include <cstdlib>

#include "olsmere_controller.h"

namespace olsmere_piece_test {

namespace ol = olsmere_level;

std::vector<std::string> Quiet() {
  std::vector<std::string> rows(size_t(ol::kRows), std::string(size_t(ol::kCols), '.'));
  rows[size_t(ol::kRows - 1)] = std::string(size_t(ol::kCols), '#');
  rows[1][1] = ol::CharOfCode(ol::CODE_DOOR);
  rows[2][1] = '#';
  rows[1][18] = ol::CharOfCode(ol::CODE_EXIT);
  rows[2][18] = '#';
  return rows;
}

void PieceTest::Play(const std::vector<std::string>& rows, int tile) {
  WrittenLevel level;
  level.time = ol::kMaxTime;
  level.interval = 2000000000;  // the first release after a billion ticks
  level.workers = ol::kMaxWorkers;
  level.rows = rows;
  played = rows;
  playedTile = tile;
  UseLevels({level});
  ASSERT_TRUE(Open());
  ASSERT_TRUE(RunToPlay());
  if (tile != 20) Reload();
  TakeSounds();
}

void PieceTest::Reload() {
  // The 20-pixel level goes back through the controller's stop, start and run; other sizes are
  // loaded straight from the kept rows.
  if (playedTile == 20) {
    Restart(LevelNumber());
    return;
  }
  ASSERT_TRUE(LoadRows(played, playedTile));
  ASSERT_EQ(Tile(), playedTile);
  // The view's world is the larger world of the larger tiles.
  const RECT world = {-gOlsmere.worldWidth / 2, -gOlsmere.worldHeight / 2, gOlsmere.worldWidth / 2,
                      gOlsmere.worldHeight / 2};
  Level()->SetWorldRect(&world);
}

POINT PieceTest::FloorOf(int cell, int dx) const {
  const POINT c = Centre(cell);
  // With 20-pixel tiles the floor point lies 10 - 1 = 9 pixels below the centre.
  return POINT{c.x + dx, c.y + gOlsmere.tileHeight / 2 - 1};
}

void PieceTest::Look(POINT world) {
  Level()->ScrollTo(world.x, world.y);
  Run(10, 1);
}

POINT PieceTest::View(POINT world) const {
  Level()->WorldToView(&world);
  return world;
}

CWorker* PieceTest::Release(int cell, int dx, int facing) {
  for (CWorker* w : gOlsmere.workers) {
    if (!w || w->IsSpawned()) continue;
    const POINT at = FloorOf(cell, dx);
    w->Spawn(at.x, at.y);
    if (w->GetDirection() != facing) w->TurnAndWalk();
    return w;
  }
  return nullptr;
}

bool PieceTest::Ticks(int n) {
  const int target = Controller()->GetTickCount() + n;
  // The time limit grows with the count: 10 ticks get 10 * 200 + 1000 = 3000 ms.
  return RunUntil([&] { return Controller()->GetTickCount() >= target; }, DWORD(n) * 200 + 1000, 1);
}

std::vector<UINT> PieceTest::GameSounds() {
  std::vector<UINT> out;
  // TakeSounds empties the record, so the music and shared sounds filtered out here are dropped as
  // well.
  for (UINT id : TakeSounds())
    if ((id & 0xFFFF0000u) == 0x01850000u && id != kMusic) out.push_back(id);
  return out;
}

void PieceTest::Shot(const std::string& name) {
  const char* dir = std::getenv("VT_SHOTS_DIR");
  const std::string path = (dir && *dir ? std::string(dir) + "/" : std::string()) + "olsmere_" + name + ".png";
  EXPECT_TRUE(vt::headless::SaveShot(path.c_str())) << path;
}

}  // namespace olsmere_piece_test
