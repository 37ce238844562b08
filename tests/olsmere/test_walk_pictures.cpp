// The worker's walk, fall and float pictures, step by step, held against
// the table of what each walk step shows: the walk's six pictures in turn
// (mirrored facing right), a fall's four pictures two steps each, and a
// floated fall's one picture and its sound once the fall slows. Seen on the
// running worker, the walk step as the clock: a look after every step.
#include <algorithm>
#include <vector>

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

struct FallCase {
  const char* name;
  int dir;
  bool mirrored;
  int rows;                    // the drop from the ledge to the floor
  int landing;                 // the step that lands (its fall distance 0 again)
  std::vector<UINT> pictures;  // what each step from the ledge's edge on shows
};

const FallCase kFallCases[] = {
    // Ten steps of two rows, one of one row (a walk picture), the landing.
    {"Right", CWorker::kRight, true, 21, 12,
     {0x0080005C, 0x0080005C, 0x0080005D, 0x0080005D, 0x0080005E, 0x0080005E, 0x0080005F, 0x0080005F,
      0x0080005C, 0x0080005C, 0x00800050, 0x00800051}},
    {"Left", CWorker::kLeft, false, 21, 12,
     {0x0080005C, 0x0080005C, 0x0080005D, 0x0080005D, 0x0080005E, 0x0080005E, 0x0080005F, 0x0080005F,
      0x0080005C, 0x0080005C, 0x00800050, 0x00800051}},
    // Ten steps of two rows, then the landing and the walk on.
    {"EvenDrop", CWorker::kRight, true, 20, 11,
     {0x0080005C, 0x0080005C, 0x0080005D, 0x0080005D, 0x0080005E, 0x0080005E, 0x0080005F, 0x0080005F,
      0x0080005C, 0x0080005C, 0x00800050, 0x00800051}},
    // Thirty rows, the most a worker survives: after eight steps the fall
    // pictures start over.
    {"Longest", CWorker::kLeft, false, 30, 16,
     {0x0080005C, 0x0080005C, 0x0080005D, 0x0080005D, 0x0080005E, 0x0080005E, 0x0080005F, 0x0080005F,
      0x0080005C, 0x0080005C, 0x0080005D, 0x0080005D, 0x0080005E, 0x0080005E, 0x0080005F, 0x00800050,
      0x00800051}},
    // Two steps of two rows, one of one row, the landing, the walk on.
    {"Short", CWorker::kLeft, false, 5, 4, {0x0080005C, 0x0080005C, 0x00800050, 0x00800051, 0x00800052}},
};

class FallTable : public WalkPictures, public ::testing::WithParamInterface<FallCase> {};

INSTANTIATE_TEST_SUITE_P(Drops, FallTable, ::testing::ValuesIn(kFallCases),
                         [](const ::testing::TestParamInfo<FallCase>& i) { return std::string(i.param.name); });

// Off a ledge's edge: every step that drops two rows shows a fall picture
// of 0x0080005C-0x0080005F, the next one on odd steps of the fall only, so
// each shows for two steps; a drop of one row and the landing show the walk
// pictures again. The mirror stays as the facing set it; no sound.
TEST_P(FallTable, AFallShowsEachFallPictureForTwoSteps) {
  const FallCase& c = GetParam();
  const int top = 60, x = 100;
  const int side = c.dir == CWorker::kRight ? 1 : -1;
  WorkerLevel level;
  level.mask = TestMask();
  level.mask.Fill(std::min(x, x - 4 * side), top, std::max(x, x - 4 * side), top);
  level.mask.Fill(0, top + c.rows, kMaskWidth - 1, kMaskHeight - 1);
  Play(level);
  CWorker* w = PutFacing(0, x, top - 1, c.dir);
  ASSERT_NE(w, nullptr);
  // One step over the edge; the fall starts at the next.
  w->WalkStep();
  ASSERT_EQ(w->GetFallDistance(), 0);
  ASSERT_EQ((static_cast<CDrawObj*>(w)->GetFlip() & 1) != 0, c.mirrored);
  TakeSounds();
  const UINT before = ShownId(w);
  tl::Watch watch = StepWatch(w);
  watch.Sprite("worker", static_cast<CDrawDib*>(w));
  watch.Marks("landed", [w] { return w->GetFallDistance() == 0; });
  watch.Run(int(c.pictures.size()));
  std::vector<Rec> fall;
  for (size_t k = 0; k < c.pictures.size(); k++) {
    if (int(k) + 1 == c.landing) fall.push_back(Mark("landed"));
    fall.push_back(Image(c.pictures[k], 1));
  }
  EXPECT_TRUE(tl::SameRun(tl::Expected("worker", fall, 1, -1, 1, {before}), watch.Got()));
  EXPECT_TRUE(w->IsActive());
  EXPECT_EQ(w->GetMaskY(), top + c.rows - 1);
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
