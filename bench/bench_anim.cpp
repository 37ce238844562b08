// One CAnimView::Service pass over 200 running animated bitmaps: each walks
// back and forth with a frame range stepped with its moves (every pass moves
// and redraws some of them), and, for the engine's own cost, the same 200
// objects waiting (a pass that only compares deadlines).
//
// The view composes into its surface and presents to the headless screen;
// the tick count is the benchmark's own, 5 ms on per pass.
#include <benchmark/benchmark.h>
#include <windows.h>

#include <memory>
#include <vector>

#include <quarrin/anim_dib.h>
#include <quarrin/anim_view.h>
#include <quarrin/dib_obj.h>

namespace {

constexpr int kObjects = 200;
constexpr UINT kBase = 0x00820000u;

DWORD g_tick = 1;
DWORD BenchTick() { return g_tick; }

struct Frames {
  std::vector<std::unique_ptr<CDibData>> dibs;
  Frames() {
    for (int i = 0; i < 4; ++i) {
      dibs.emplace_back(new CDibData(16, 16, 16, NULL, Ownership::Owned));
      dibs.back()->DibSet(NULL, 0x8000u | (UINT)(i * 0x1234 & 0x7FFF));
      dibs.back()->OffsetPos(-8 - dibs.back()->bounds.left, -8 - dibs.back()->bounds.top);
    }
  }
  static void* Proc(void* data, CDrawObj*, int load, UINT* id) {
    Frames& f = *static_cast<Frames*>(data);
    const UINT i = *id & 0xFFFF;
    return load && i < f.dibs.size() ? f.dibs[i].get() : NULL;
  }
};

QUEUEMSG Rec(UINT op) {
  QUEUEMSG m{};
  m.opcode = op;
  return m;
}

struct Bench {
  Frames frames;
  HDC screen = GetDC(NULL);
  CAnimView view;
  std::vector<std::unique_ptr<CAnimDib>> objects;
  QUEUEMSG walkRecs[7], waitRecs[1];
  QUEUEMSG* walk[7];
  QUEUEMSG* wait[1];

  Bench() {
    VtSetTickSource(&BenchTick);
    view.Init(NULL, screen, 240, 320, 16);
    view.SetDCOrigin(tagPOINT{120, 160});
    view.SetExclusiveMode(0);
    view.SetResProc(&Frames::Proc, &frames);
    walkRecs[0] = Rec(QM_SYNC);
    walkRecs[0].sync.on = 1;
    walkRecs[1].speed = {QM_SPEED, 40, 80};
    walkRecs[2].dibRange = {QM_DIB_RANGE, 0x0082, 0, 0, 3};
    walkRecs[3].loop = {QM_LOOP, 0};
    walkRecs[4].move = {QM_MOVE, 40, 0, 8, 1, 0};
    walkRecs[5].move = {QM_MOVE, -40, 0, 8, 1, 0};
    walkRecs[6].endLoop = {QM_ENDLOOP};
    waitRecs[0].wait = {QM_WAIT, 0x7FFFFFFF};
    for (int i = 0; i < 7; ++i) walk[i] = &walkRecs[i];
    wait[0] = &waitRecs[0];
    for (int i = 0; i < kObjects; ++i) {
      objects.emplace_back(view.CreateDibObj(i % 7));
      tagPOINT p = {-100 + (i % 10) * 16, -150 + (i / 10) * 15};
      objects.back()->Animate(kBase, &p);
    }
  }
  ~Bench() {
    objects.clear();
    ReleaseDC(NULL, screen);
  }
  void StartAll(QUEUEMSG** script, UINT count) {
    for (int i = 0; i < kObjects; ++i) {
      g_tick += 1;  // staggered starts: the objects step at different passes
      objects[i]->Start(script, count);
    }
  }
};

void BM_ServicePassMoving(benchmark::State& state) {
  Bench b;
  b.StartAll(b.walk, 7);
  for (auto _ : state) {
    g_tick += 5;
    b.view.Service();
  }
  state.counters["objects"] = b.view.GetListCount();
}
BENCHMARK(BM_ServicePassMoving)->Unit(benchmark::kMicrosecond);

void BM_ServicePassWaiting(benchmark::State& state) {
  Bench b;
  b.StartAll(b.wait, 1);
  b.view.Service();  // every wait takes its deadline
  for (auto _ : state) {
    g_tick += 5;
    b.view.Service();
  }
  state.counters["objects"] = b.view.GetListCount();
}
BENCHMARK(BM_ServicePassWaiting)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
