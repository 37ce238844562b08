// The worker's walk and float pictures, step by step, held against the
// table of what each walk step shows: the walk's six pictures in turn
// (mirrored facing right), and a floated fall's one picture and its sound
// once the fall slows. Seen on the running worker, the walk step as the
// clock: a look after every step.
#include <algorithm>

#include "script_timeline.h"
#include "worker_fixture.h"

namespace olsmere_worker_test {
namespace {

namespace tl = script_timeline;
using namespace script_timeline;

constexpr UINT kMusic = 0x01850000;

class WalkPictures : public WorkerTest {
 protected:
  // A watch whose clock is the walk step: "at" counts the steps.
  tl::Watch StepWatch(CWorker* w) {
    return tl::Watch(
        [this] {
          std::vector<UINT> out;
          for (UINT id : TakeSounds())
            if ((id & 0xFFFF0000u) == 0x01850000u && id != kMusic) out.push_back(id);
          return out;
        },
        [this] { return DWORD(steps); }, [this, w] {
          w->WalkStep();
          steps++;
        });
  }
  int steps = 0;
};

struct WalkCase {
  const char* name;
  int dir;
  bool mirrored;
};

class WalkTable : public WalkPictures, public ::testing::WithParamInterface<WalkCase> {};

INSTANTIATE_TEST_SUITE_P(Facing, WalkTable,
                         ::testing::Values(WalkCase{"Right", CWorker::kRight, true},
                                           WalkCase{"Left", CWorker::kLeft, false}),
                         [](const ::testing::TestParamInfo<WalkCase>& i) { return std::string(i.param.name); });

// On flat ground every step shows the next of 0x00800050-0x00800055, round
// and round; no sound.
TEST_P(WalkTable, EveryStepShowsTheNextWalkPicture) {
  const WalkCase& c = GetParam();
  Play(WorkerLevel());
  CWorker* w = PutFacing(0, 100, 139, c.dir);
  ASSERT_NE(w, nullptr);
  const UINT now = ShownId(w);
  ASSERT_GE(now, 0x00800050u);
  ASSERT_LE(now, 0x00800055u);
  tl::Watch watch = StepWatch(w);
  watch.Sprite("worker", static_cast<CDrawDib*>(w));
  ASSERT_EQ((static_cast<CDrawObj*>(w)->GetFlip() & 1) != 0, c.mirrored);
  watch.Run(13);
  std::vector<Rec> walk;
  for (int k = 1; k <= 13; k++) walk.push_back(Image(0x00800050 + (now - 0x00800050 + k) % 6, 1));
  EXPECT_TRUE(tl::SameRun(tl::Expected("worker", walk, 1, -1, 1, {now}), watch.Got()));
}

// A floated fall of sixty rows: two rows a step while the fall is 30 rows
// or less; then one row a step, the float picture 0x00800093 at every step
// and the float sound once, at the first slowed step; the last row and the
// landing, the walk pictures again.
TEST_F(WalkPictures, AFloatedFallShowsTheFloatPictureWithItsSoundOnce) {
  const int top = 60, rows = 60, x = 20;
  WorkerLevel level;
  level.mask = TestMask();
  level.mask.Fill(x - 4, top, x, top);
  level.mask.Fill(x - 4, top + rows, x + 40, kMaskHeight - 1);
  Play(level);
  CWorker* w = PutFacing(0, x, top - 1, CWorker::kRight);
  Give(w, SKILL_FLOAT);
  ASSERT_TRUE(w->IsFloating());
  TakeSounds();
  tl::Watch watch = StepWatch(w);
  watch.Sprite("worker", static_cast<CDrawDib*>(w));
  int slowed = -1, landed = -1;
  watch.Marks("slowed", [&] { return w->GetFallDistance() > 30; });
  watch.RunUntil([&] { return w->GetFallDistance() > 30; }, 100);
  slowed = watch.Now();
  watch.RunUntil([&] { return w->GetFallDistance() == 0; }, 100);
  landed = watch.Now();
  ASSERT_GT(slowed, 0);
  // The slowed steps, from the one after the fall passed 30 rows up to the
  // landing, where a walk picture shows again.
  int walkAt = -1;
  std::vector<tl::Seen> floated;
  for (const tl::Seen& s : watch.Got()) {
    if (s.at <= slowed || walkAt >= 0) continue;
    if (s.what.rfind("worker show 0080005", 0) == 0) walkAt = s.at;
    else floated.push_back(s);
  }
  ASSERT_GT(walkAt, slowed) << "landed, walking";
  EXPECT_LE(walkAt, landed);
  const int floatSteps = walkAt - slowed - 1;
  // Sixteen steps of two rows (32, the first past 30), then one row a
  // step with the float picture while two rows below are free; the last
  // row, with one free, falls as a plain step with a walk picture.
  EXPECT_EQ(floatSteps, rows - 32 - 1);
  const std::vector<tl::Seen> expected =
      tl::Expected("worker", {Sound(0x01850004), Image(0x00800093, floatSteps)}, 1, -1, slowed + 1);
  EXPECT_TRUE(tl::SameRun(expected, floated));
  EXPECT_EQ(w->GetMaskY(), top + rows - 1);
}

}  // namespace
}  // namespace olsmere_worker_test
