/*
 * Loads a level made from a painted mask and tile rows, then lets a test drive single workers
 * through it by hand. Play must come first, because the other WorkerTest helpers work on the
 * workers, controller and level it sets up.
 */
#include "worker_fixture.h"

#include <quarrin/draw_dib.h>
#include <telbor/sprite.h>

namespace ol = olsmere_level;

namespace olsmere_worker_test {

TestMask::TestMask() : bytes(ol::kMaskBytes, 0) {}

// Both corners are inclusive, so Fill(21, 1, 22, 2) sets four cells; a later fill overwrites an
// earlier one.
TestMask& TestMask::Fill(int x0, int y0, int x1, int y1, bool solid) {
  for (int y = y0; y <= y1; y++)
    for (int x = x0; x <= x1; x++) ol::SetMaskBitIn(bytes, x, y, solid);
  return *this;
}

std::vector<std::string> WorkerLevel::Rows() {
  std::vector<std::string> rows(size_t(ol::kRows), std::string(size_t(ol::kCols), '.'));
  rows[0][0] = ol::CharOfCode(ol::CODE_DOOR);
  rows[0][size_t(ol::kCols - 1)] = ol::CharOfCode(ol::CODE_EXIT);
  return rows;
}

WorkerLevel& WorkerLevel::Set(int col, int row, char c) {
  rows[size_t(row)][size_t(col)] = c;
  return *this;
}

void WorkerTest::Play(const WorkerLevel& level) {
  olsmere_scene_test::WrittenLevel rules;
  rules.interval = level.interval;
  rules.workers = level.workers;
  rules.time = 800;
  for (int i = 0; i < 6; i++) rules.skills[i] = level.skills[i];
  rules.rows = level.rows;
  UsePack({olsmere_scene_test::MapOf(rules)}, {level.mask.Data()});
  ASSERT_TRUE(Open());
  ASSERT_TRUE(RunToPlay());
  ASSERT_NE(Controller(), nullptr);
  ASSERT_NE(Level(), nullptr);
  // Stopped before the door releases anyone, so that the tests place the workers themselves; the
  // second loop below checks this.
  Controller()->StopLevel();
  for (CWorker* w : gOlsmere.workers) ASSERT_NE(w, nullptr);
  for (CWorker* w : gOlsmere.workers) ASSERT_FALSE(w->IsSpawned()) << "the door released a worker";
  TakeSounds();
}

CWorker* WorkerTest::Put(int i, int mx, int my) {
  CWorker* w = gOlsmere.workers[i];
  const POINT p = MaskPointOf(mx, my);
  w->Spawn(p.x, p.y);
  TakeSounds();
  return w;
}

// Spawn picks the direction from the position: for cell 194 facing right the worker starts at 193,
// on the right half, so it faces left and must turn.
CWorker* WorkerTest::PutFacing(int i, int mx, int my, int dir) {
  // Released one cell back, one step (turning first when it faces the other
  // way) brings it to (mx, my) with its cell worked out.
  CWorker* w = Put(i, mx - (dir == CWorker::kRight ? 1 : -1), my);
  if (w->GetDirection() != dir) w->TurnAndWalk();
  else w->WalkStep();
  TakeSounds();
  return w;
}

void WorkerTest::Steps(CWorker* w, int n) {
  for (int k = 0; k < n; k++) w->WalkStep();
}

// The command selects the skill and the click then applies it to this worker, so the order
// matters.
void WorkerTest::Give(CWorker* w, int skill) {
  Controller()->OnToolbarCommand(UINT(1000 + skill));
  w->OnClick();
}

bool WorkerTest::Solid(int mx, int my) const {
  const CBitMask* mask = Level()->GetMask();
  return mask && mask->GetBit(mx, my);
}

int WorkerTest::Count(int index) const { return Controller()->GetCount(index); }

// The qualified call uses CDrawDib's own GetIds even if a derived class overrides it; 0 means no
// ids.
UINT WorkerTest::ShownId(CWorker* w) {
  UINT ids[8] = {};
  return w->CDrawDib::GetIds(ids) ? ids[0] : 0;
}

UINT WorkerTest::OverlayId(int index) const {
  CEDrawSprite* overlay = Level()->GetOverlay(index);
  UINT ids[8] = {};
  return overlay && overlay->GetIds(ids) ? ids[0] : 0;
}

}  // namespace olsmere_worker_test
