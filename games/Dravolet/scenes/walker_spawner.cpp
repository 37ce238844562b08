/*
 * Keeps crossing walkers coming between two walker rows. The constructor reads the level's tiles
 * once and lists the columns open towards each row. Arm starts the first wait; OnCommand then
 * launches a walker between columns drawn from the two lists and sets the next wait itself, so the
 * chain lasts only as long as OnCommand keeps setting the timer.
 */
#include "walker_spawner.h"

#include <gamekit/object_pool.h>
#include <telbor/search_path.h>

#include "crossing_walker.h"
#include "dravolet_game.h"
#include "dravolet_level.h"
#include "dravolet_player.h"

namespace {

// A column of a list of count: a one-column list gives that column.
int Draw(const int* cols, int count) { return count == 1 ? cols[0] : cols[Random(0, count - 1)]; }

// Clamped to 0-2, so 5 counts as 2; without a player it is 0, which gives the longest interval.
int Difficulty() {
  CDravoletPlayer* p = gDravolet.player;
  const int d = p ? p->GetPropertyValue(p->PLAYERPROP_DIFFICULTY) : 0;
  return d < 0 ? 0 : d > 2 ? 2 : d;
}

}  // namespace

CWalkerSpawner::CWalkerSpawner(CElement* parent, int r1, int r2)
    : CETimer(parent, CMD_SPAWN_WALKER, 0, 0, 1), upperRow(r1), lowerRow(r2) {
  const int cols = gDravolet.map.width;
  int count = 0;
  const BYTE* tiles = gDravolet.level ? gDravolet.level->GetTiles(&count) : nullptr;
  // Without tiles both counts stay 0: OnCommand then launches nothing but keeps the timer going.
  if (!tiles) return;
  for (int c = 0; c < cols && upperCount < kMaxColumns; c++) {
    // Tiles lie row by row: with 20 columns and r1 = 4, column 3 is tile 5 * 20 + 3 = 103. A row
    // outside the map fails the range check below.
    const int i = (r1 + 1) * cols + c;
    if (i >= 0 && i < count && OpensUp(tiles[i])) upperCols[upperCount++] = c;
  }
  for (int c = 0; c < cols && lowerCount < kMaxColumns; c++) {
    const int i = (r2 - 1) * cols + c;
    if (i >= 0 && i < count && OpensDown(tiles[i])) lowerCols[lowerCount++] = c;
  }
}

BOOL CWalkerSpawner::OpensUp(int code) {
  // A copy's code is its shape's plus 11, so one list of shapes serves both.
  if (code >= TILE_WALKWAY_COPY_FIRST && code <= TILE_WALKWAY_COPY_LAST) code -= 11;
  switch (code) {
    case 9: case 10: case 11: case 12: case 14: case 15: case 18: return TRUE;
    default: return FALSE;
  }
}

BOOL CWalkerSpawner::OpensDown(int code) {
  if (code >= TILE_WALKWAY_COPY_FIRST && code <= TILE_WALKWAY_COPY_LAST) code -= 11;
  switch (code) {
    case 9: case 10: case 12: case 13: case 14: case 16: case 17: return TRUE;
    default: return FALSE;
  }
}

UINT CWalkerSpawner::IntervalOf(int difficulty) { return difficulty <= 0 ? 6000 : difficulty == 1 ? 5000 : 4000; }

void CWalkerSpawner::Arm() { Set(UINT(Random(500, 1000)), 1); }

UINT CWalkerSpawner::OnCommand(UINT id, LPARAM lParam) {
  if (id != CMD_SPAWN_WALKER) return CETimer::OnCommand(id, lParam);
  // Without a column to walk from or to, no walker is taken.
  CCrossingWalker* w = gDravolet.crossingWalkers && upperCount > 0 && lowerCount > 0
                           ? gDravolet.crossingWalkers->Take()
                           : nullptr;
  if (w) {
    if (Random(0, 1) == 1)
      w->Launch(Draw(upperCols, upperCount), upperRow, Draw(lowerCols, lowerCount), lowerRow);
    else
      w->Launch(Draw(lowerCols, lowerCount), lowerRow, Draw(upperCols, upperCount), upperRow);
  }
  // Set even when no walker was launched, or the chain would end here.
  Set(IntervalOf(Difficulty()), 1);
  return 1;
}
