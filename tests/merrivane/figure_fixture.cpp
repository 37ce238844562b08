/*
 * Plays a written level and lets the figure tests place actors, wait for an animation and record
 * the messages that servers send. Play comes first, since the other helpers of FigureTest work on
 * the world it has brought to play.
 */
#include "figure_fixture.h"

#include "merrivane_game.h"
#include "merrivane_level.h"

namespace merrivane_figure_test {

void Listener::OnAdvise(CServerConnector*, int msg, WPARAM wParam, LPARAM lParam) {
  heard.push_back(Heard{msg, int(wParam), UnpackWorldPoint(lParam)});
}

int Listener::Count(int msg) const {
  int n = 0;
  for (const Heard& h : heard) n += h.msg == msg ? 1 : 0;
  return n;
}

void FigureTest::Play(const std::vector<std::string>& rows, uint32_t limit) {
  merrivane_scene_test::WrittenLevel level;
  level.limit = limit;
  level.rows = rows;
  UseLevels({level});
  ASSERT_TRUE(Open());
  ASSERT_TRUE(RunToPlay());
  ASSERT_NE(Runner(), nullptr);
  ASSERT_GT(gWorld.tileWidth, 9);
  // Sounds recorded while the level started are taken out here, so a test sees just those that
  // follow.
  TakeSounds();
}

POINT FigureTest::Centre(int cell) { return CellCentre(cell); }

void FigureTest::Put(CActor* actor, int cell, int dx, int dy) {
  const POINT c = CellCentre(cell);
  UINT n = 0;
  QUEUEMSG** still = CCollectible::StillScript(&n);
  actor->Remove();
  actor->PlaceAt(cell, c.x + dx, c.y + dy, still, n);
  Run(1, 1);
}

POINT FigureTest::Where(CActor* actor) {
  POINT p = {};
  actor->GetWorldPosition(&p);
  return p;
}

bool FigureTest::RunToAnim(CActor* actor, ActorAnim a, DWORD maxMs) {
  return RunUntil([actor, a] { return actor->GetAnimation() == int(a); }, maxMs, 1);
}

int FigureTest::FreeHoles() const {
  int n = 0;
  // A null slot in the table is passed over and does not count as a free hole.
  for (CHole* h : gWorld.holes) n += h && h->IsFree() ? 1 : 0;
  return n;
}

}  // namespace merrivane_figure_test
