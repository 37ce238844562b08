// The desk workers' scripts as they run, held against the table of what
// each idle and each panic shows for a kind and an orientation: the
// orientation's mirror, the chair with the worker's pictures on it, their
// times, the loops, and the idle's end handing over to the next idle; seen
// on the worker of a desk placed and lit by the game's own code, one
// millisecond at a time.
#include <algorithm>

#include "script_timeline.h"
#include "test_furniture.h"

namespace nubrane_test {
namespace {

namespace tl = script_timeline;
using namespace script_timeline;

constexpr UINT P(UINT low) { return 0x00820000u | low; }

// The pictures of a kind in orientations 0 and 2 or 1 and 3: the chair C
// and the worker on it.
struct Pics {
  UINT chair;
  UINT p, q1, q2;               // idle 0
  UINT x1, x2, x3;              // idle 1
  UINT y1, y2, y3;              // idle 2
  UINT z1, z2, z3, z4;          // idle 3 (kind 2: z1 and z2 only)
  UINT f1, f3, f4, f6, alone;   // the panic: f1 to f3, then the loop f4 to f6 and one alone
};

// [kind - 1][orientation & 1]
const Pics kPics[2][2] = {
    {{P(0x03C), P(0x13C), P(0x13D), P(0x13E), P(0x142), P(0x143), P(0x144), P(0x13F), P(0x140), P(0x141), P(0x15A),
      P(0x15B), P(0x15C), P(0x15D), P(0x145), P(0x147), P(0x148), P(0x14A), P(0x149)},
     {P(0x047), P(0x160), P(0x161), P(0x162), P(0x166), P(0x167), P(0x168), P(0x163), P(0x164), P(0x165), P(0x17E),
      P(0x17F), P(0x180), P(0x181), P(0x169), P(0x16B), P(0x16C), P(0x16E), P(0x16D)}},
    {{P(0x03C), P(0x14B), P(0x14C), P(0x14D), P(0x151), P(0x152), P(0x153), P(0x14E), P(0x14F), P(0x150), P(0x15E),
      P(0x15F), 0, 0, P(0x154), P(0x156), P(0x157), P(0x159), P(0x158)},
     {P(0x047), P(0x16F), P(0x170), P(0x171), P(0x175), P(0x176), P(0x177), P(0x172), P(0x173), P(0x174), P(0x182),
      P(0x183), 0, 0, P(0x178), P(0x17A), P(0x17B), P(0x17D), P(0x17C)}},
};

// The mirror of an orientation: 0 upside down, 1 mirrored, 2 and 3 neither.
std::vector<Rec> Flip(int from, int to) {
  std::vector<Rec> out;
  if ((from == 1) != (to == 1)) out.push_back(Mark(to == 1 ? "worker mirrored" : "worker unmirrored"));
  if ((from == 0) != (to == 0)) out.push_back(Mark(to == 0 ? "worker upside down" : "worker upright"));
  return out;
}

void Add(std::vector<Rec>& to, const std::vector<Rec>& more, int times = 1) {
  for (int i = 0; i < times; i++) to.insert(to.end(), more.begin(), more.end());
}

// Idle a of a kind in an orientation, as the table gives it.
std::vector<Rec> IdleRecords(int kind, int o, int a) {
  const Pics& w = kPics[kind - 1][o & 1];
  const UINT C = w.chair;
  std::vector<Rec> r;
  switch (a) {
    case 0: Add(r, {List({C, w.p, w.q1}, 166), List({C, w.p, w.q2}, 166)}, 10); break;
    case 1:
      Add(r, {List({C, w.x1}, 166), List({C, w.x2}, 166), Image(w.x3, 3000), List({C, w.x2}, 166),
              List({C, w.x1}, 166)});
      break;
    case 2: Add(r, {List({C, w.y1}, 250), List({C, w.y2}, 250), List({C, w.y3}, 2000), List({C, w.y1}, 250)}); break;
    default:
      r.push_back(List({C, w.z1}, 125));
      if (kind == 1)
        Add(r, {List({C, w.z3, w.z2}, 250), List({C, w.z4, w.z2}, 250)}, 10);
      else
        r.push_back(List({C, w.z2}, o == 0 ? 125000 : 3000));  // kind 2 in orientation 0: 125 s
      r.push_back(List({C, w.z1}, 125));
      break;
  }
  return r;
}

class WorkerTimelineTest : public FurnitureTest {
 protected:
  tl::Watch NewWatch() {
    return tl::OnTheClock([this] { return TakeSounds(); });
  }
  static std::vector<UINT> Shown(CDrawDib* d) {
    UINT ids[8] = {};
    const UINT n = d->GetIds(ids);
    return std::vector<UINT>(ids, ids + std::min(n, 8u));
  }
};

// ---- the idles ----

struct IdleCase {
  int kind, orientation, idle;
};

class WorkerIdleTimeline : public WorkerTimelineTest, public ::testing::WithParamInterface<IdleCase> {};

std::vector<IdleCase> AllIdles() {
  std::vector<IdleCase> out;
  for (int k = 1; k <= 2; k++)
    for (int o = 0; o < 4; o++)
      for (int a = 0; a < 4; a++) out.push_back({k, o, a});
  return out;
}

INSTANTIATE_TEST_SUITE_P(Idles, WorkerIdleTimeline, ::testing::ValuesIn(AllIdles()),
                         [](const ::testing::TestParamInfo<IdleCase>& i) {
                           return "Kind" + std::to_string(i.param.kind) + "Orientation" +
                                  std::to_string(i.param.orientation) + "Idle" + std::to_string(i.param.idle);
                         });

// The desk placed in the orientation (from one of the other mirror): the
// worker's idle shows the orientation's mirror, then its pictures and times;
// at its end the worker chooses its next idle.
TEST_P(WorkerIdleTimeline, AnIdleShowsItsMirrorPicturesAndTimesThenHandsOver) {
  const IdleCase& c = GetParam();
  const int before = c.orientation == 1 || c.orientation == 3 ? 0 : 1;
  CDesk* desk = PutDeskOf(c.kind, 3, 2, before);
  ASSERT_NE(desk, nullptr);
  CDeskWorker* w = desk->GetWorker();
  Run(20);
  TakeSounds();
  const std::vector<UINT> shown = Shown(w);
  tl::Watch watch = NewWatch();
  watch.Sprite("worker", w, true);
  watch.Act([&] {
    ASSERT_TRUE(desk->PlaceOnCell(3, 2, c.orientation, BURN_NONE));
    // The idle wanted: the worker draws again until it has it.
    for (int guard = 0; guard < 1000 && w->GetLastIdle() != c.idle; guard++) w->WorkerIdle();
  });
  ASSERT_EQ(w->GetLastIdle(), c.idle);
  watch.Marks("next idle", [w, &c] { return w->GetLastIdle() != c.idle; });
  std::vector<Rec> idle = Flip(before, c.orientation);
  Add(idle, IdleRecords(c.kind, c.orientation, c.idle));
  idle.push_back(Mark("next idle"));
  const std::vector<tl::Seen> expected = tl::Expected("worker", idle, 1, -1, kFirstPass, shown);
  const int end = expected.back().at;
  ASSERT_TRUE(watch.RunUntil([w, &c] { return w->GetLastIdle() != c.idle; }, end + 500));
  // What the next idle shows from the moment it starts is its own table's.
  std::vector<tl::Seen> got = watch.Got();
  const int handOver = watch.Now();
  got.erase(std::remove_if(got.begin(), got.end(),
                           [handOver](const tl::Seen& s) { return s.at == handOver && s.what != "next idle"; }),
            got.end());
  EXPECT_TRUE(tl::SameRun(expected, got));
}

// ---- the panic ----

struct PanicCase {
  int kind, orientation;
};

class WorkerPanicTimeline : public WorkerTimelineTest, public ::testing::WithParamInterface<PanicCase> {};

std::vector<PanicCase> AllPanics() {
  std::vector<PanicCase> out;
  for (int k = 1; k <= 2; k++)
    for (int o = 0; o < 4; o++) out.push_back({k, o});
  return out;
}

INSTANTIATE_TEST_SUITE_P(Panics, WorkerPanicTimeline, ::testing::ValuesIn(AllPanics()),
                         [](const ::testing::TestParamInfo<PanicCase>& i) {
                           return "Kind" + std::to_string(i.param.kind) + "Orientation" +
                                  std::to_string(i.param.orientation);
                         });

// The desk lit: its small fire's sound; the worker (turned the other way
// first, so that the panic's own mirror is seen set) shows the mirror, f1 to
// f3 at 166 ms once, then for ever f4 to f6 and f5 alone at 166 ms; kind 2 in
// orientation 3 closes its loop with 17B instead.
TEST_P(WorkerPanicTimeline, ALitDeskSetsItsWorkerPanickingInAnEndlessLoop) {
  const PanicCase& c = GetParam();
  CDesk* desk = PutDeskOf(c.kind, 3, 2, c.orientation);
  ASSERT_NE(desk, nullptr);
  CDeskWorker* w = desk->GetWorker();
  Run(20);
  const int turned = c.orientation == 1 ? 0 : 1;
  w->CDrawObj::SetFlip(turned == 1, turned == 0);
  TakeSounds();
  tl::Watch watch = NewWatch();
  watch.Sprite("worker", w, true);
  watch.Act([&] { ASSERT_TRUE(desk->OnEvent(TILE_EV_IGNITE)); });
  constexpr int kLoop = 4 * 166;
  constexpr int kMs = 3 * 166 + 3 * kLoop + 40;
  watch.Run(kMs);
  const Pics& p = kPics[c.kind - 1][c.orientation & 1];
  const UINT alone = c.kind == 2 && c.orientation == 3 ? P(0x17B) : p.alone;
  std::vector<Rec> start = {Sound(0x01850007)};
  Add(start, Flip(turned, c.orientation));
  start.push_back(Frames(p.f1, p.f3, 166));
  const std::vector<UINT> started = {p.f3};
  EXPECT_TRUE(tl::SameRun(
      tl::Join({tl::Expected("worker", start, 1, -1, kFirstPass),
                tl::Expected("worker", {Frames(p.f4, p.f6, 166), Image(alone, 166)}, 4, kMs + 1,
                             kFirstPass + 3 * 166, started)}),
      watch.Got()));
}

}  // namespace
}  // namespace nubrane_test
