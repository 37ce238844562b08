// The worker on the real scene: one writer-made level (its tile rows and a
// mask drawn cell by cell), opened through the scene fixture and run to
// play; then the game clock is stopped (the controller's StopLevel), so that
// a test moves its workers itself: it releases one at a mask cell through
// the worker's own Spawn, steps it with WalkStep as the clock would, and
// runs the virtual clock only where a skill's script is to drive it.
#pragma once

#include <string>
#include <vector>

#include "scene_fixture.h"
#include "worker.h"

namespace olsmere_worker_test {

using olsmere_scene_test::Bytes;

// The 200 x 150 collision mask of a test level, drawn by rectangles.
class TestMask {
 public:
  TestMask();
  // The cells x0 ... x1, y0 ... y1 (both included) made solid or clear.
  TestMask& Fill(int x0, int y0, int x1, int y1, bool solid = true);
  // The usual ground: every row from row down to the mask's bottom solid.
  TestMask& Ground(int row = 140) { return Fill(0, row, kMaskWidth - 1, kMaskHeight - 1); }
  const Bytes& Data() const { return bytes; }

 private:
  Bytes bytes;
};

// The row a worker stands on above the usual ground.
constexpr int kFloorRow = 139;

struct WorkerLevel {
  // 15 rows of 20 legend characters; the door and the exit lie where the
  // workers of the test never go unless a test moves them.
  std::vector<std::string> rows = Rows();
  TestMask mask = TestMask().Ground();
  int workers = 20;
  int skills[6] = {20, 20, 20, 20, 20, 20};
  // Ticks between releases: long enough that the door releases nobody.
  int interval = 100000;

  // Empty rows with the door in the top-left corner and the exit in the
  // top-right one.
  static std::vector<std::string> Rows();
  // The character of cell (col, row) set.
  WorkerLevel& Set(int col, int row, char c);
};

class WorkerTest : public olsmere_scene_test::OlsmereSceneTest {
 protected:
  // Opens the scene on the level, runs to play, stops the clock and drops
  // the sounds so far. A failure is fatal to the test.
  void Play(const WorkerLevel& level);

  // Worker i released at mask cell (mx, my) (its own Spawn at that cell's
  // world point); the release sound dropped.
  CWorker* Put(int i, int mx, int my);
  // Facing dir at (mx, my), its cell worked out: released one cell back and
  // stepped once (turning first when it faced the other way).
  CWorker* PutFacing(int i, int mx, int my, int dir);
  // n walk steps, as n game ticks would give.
  static void Steps(CWorker* w, int n);
  // Walk steps until done or n steps; TRUE when done.
  template <class F>
  static bool StepUntil(CWorker* w, F done, int n = 400) {
    for (int k = 0; k < n; k++) {
      if (done()) return true;
      w->WalkStep();
    }
    return done();
  }
  // The skill selected in the tool bar and given to the worker by a tap.
  void Give(CWorker* w, int skill);

  bool Solid(int mx, int my) const;
  int Count(int index) const;
  // The ids the worker's sprite shows.
  static UINT ShownId(CWorker* w);
  // The image an overlay shows: its first id.
  UINT OverlayId(int index) const;
};

}  // namespace olsmere_worker_test
