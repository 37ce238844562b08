/*
 * Sets up chosen situations for the enemy tests: a written map brought to play, a hole started on
 * a cell, and rand() seeded so that coming draws fall as wanted. Play closes a title left open,
 * writes the levels as a pack, opens the title and runs to play; the waiting helpers then run the
 * scene until a condition holds or their time is up. Seeding belongs right before the draws it
 * aims at, since a draw in between shifts the sequence.
 */
#include "enemy_fixture.h"

#include <algorithm>
#include <cstdlib>

#include "hole.h"
#include "title_run.h"

namespace merrivane_scene_test {

namespace ml = merrivane_level;

std::vector<std::string> Rows(const std::vector<std::pair<int, std::string>>& given) {
  std::vector<std::string> rows(size_t(ml::kRows), std::string(size_t(ml::kCols), '.'));
  rows[size_t(ml::kRows - 1)] = std::string(size_t(ml::kCols), 'B');
  // The given rows go in last, so a row 14 among them replaces the brick floor.
  for (const auto& [r, row] : given) rows[size_t(r)] = row;
  return rows;
}

void DigAt(int cell) {
  for (CHole* h : gWorld.holes)
    if (h && h->IsFree()) {
      h->StartDig(cell);
      return;
    }
}

void SeedDraws(int n, int modulo, int bound, bool below) {
  for (unsigned seed = 1;; seed++) {
    std::srand(seed);
    int i = 0;
    while (i < n && ((std::rand() % modulo < bound) == below)) i++;
    if (i == n) {
      // Trying the seed used up its draws, so it is set again to put them back in front.
      std::srand(seed);
      return;
    }
  }
}

void SeedDrawOf(int modulo, int value) {
  for (unsigned seed = 1;; seed++) {
    std::srand(seed);
    if (std::rand() % modulo == value) {
      std::srand(seed);
      return;
    }
  }
}

Spot SpotAt(int cell, int rowEnd, int colEnd) { return Spot{cell, 0, rowEnd, colEnd, 0}; }

bool MerrivaneFigureTest::Play(const std::vector<std::string>& rows, const std::vector<Spot>& spots, int levels) {
  if (title) {
    vttest::CloseGameTitle(&title);
    vttest::StartSceneRun();
  }
  std::vector<Bytes> maps, lists;
  for (int i = 0; i < levels; i++) {
    maps.push_back(Map(90, rows));
    lists.push_back(ml::WriteSpots(spots));
  }
  UsePack(maps, lists);
  return Open() && RunToPlay();
}

bool MerrivaneFigureTest::RunToEnemies(int count, DWORD maxMs) {
  return RunUntil(
      [count] {
        for (int i = 0; i < count; i++)
          if (!gWorld.enemies[i] || !gWorld.enemies[i]->IsAlive()) return false;
        return true;
      },
      maxMs);
}

POINT MerrivaneFigureTest::Pos(CActor* a) {
  POINT p{};
  if (a) a->GetWorldPosition(&p);
  return p;
}

void MerrivaneFigureTest::SetDifficulty(int d) {
  CMerrivanePlayer* p = Current();
  if (p) p->SetPropertyValue(p->PLAYERPROP_DIFFICULTY, d);
}

int MerrivaneFigureTest::Count(const std::vector<UINT>& sounds, UINT id) {
  return int(std::count(sounds.begin(), sounds.end(), id));
}

bool MerrivaneFigureTest::RunToRunnerStanding(DWORD maxMs) {
  return RunUntil(
      [this] {
        CRunner* r = Runner();
        if (!r || r->IsFalling()) return false;
        const POINT c = CellCentre(r->GetCell()), p = Pos(r);
        // Resting on the centre is not enough: a runner that shows FallStart is not counted as
        // standing.
        return p.x == c.x && p.y == c.y && r->GetAnimation() != int(ActorAnim::FallStart);
      },
      maxMs);
}

}  // namespace merrivane_scene_test
