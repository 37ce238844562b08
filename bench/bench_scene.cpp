// One CScene::Service pass of a scene holding 200 animated sprite elements
// and 50 running timers, side by side in the same run with the bare
// CAnimView::Service pass of the same 200 animated objects (bench_anim's
// walking case): the difference is what the scene machinery adds (clock,
// timers, queues, the sprites' element part). And the cost of picking the
// element under a tap among 500 elements.
//
// Both views compose into their surfaces and present to the headless screen;
// the tick count is the benchmark's own, 5 ms on per pass.
#include <benchmark/benchmark.h>
#include <windows.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <quarrin/anim_dib.h>
#include <quarrin/anim_view.h>
#include <quarrin/dib_obj.h>
#include <quarrin/quarrin.h>
#include <telbor/element.h>
#include <telbor/scene.h>
#include <telbor/sprite.h>
#include <telbor/timer.h>
#include <telbor/title.h>

#include <unistd.h>

namespace {

constexpr int kObjects = 200;
constexpr int kTimers = 50;
constexpr int kPickElements = 500;

DWORD g_tick = 1;
DWORD BenchTick() { return g_tick; }

CDibData* MakeFrame(int i) {
  CDibData* d = new CDibData(16, 16, 16, nullptr, Ownership::Owned);
  d->DibSet(NULL, 0x8000u | (UINT)(i * 0x1234 & 0x7FFF));
  d->OffsetPos(-8 - d->bounds.left, -8 - d->bounds.top);
  return d;
}

QUEUEMSG Rec(UINT op) {
  QUEUEMSG m{};
  m.opcode = op;
  return m;
}

// The walk of bench_anim: sync, speed, a four-frame range stepped with the
// moves, 40 pixels right and back in 8 steps each, endlessly.
struct Walk {
  QUEUEMSG recs[7];
  QUEUEMSG* script[7];
  explicit Walk(WORD base) {
    recs[0] = Rec(QM_SYNC);
    recs[0].sync.on = 1;
    recs[1].speed = {QM_SPEED, 40, 80};
    recs[2].dibRange = {QM_DIB_RANGE, base, 0, 0, 3};
    recs[3].loop = {QM_LOOP, 0};
    recs[4].move = {QM_MOVE, 40, 0, 8, 1, 0};
    recs[5].move = {QM_MOVE, -40, 0, 8, 1, 0};
    recs[6].endLoop = {QM_ENDLOOP};
    for (int i = 0; i < 7; ++i) script[i] = &recs[i];
  }
};

tagPOINT Place(int i) { return tagPOINT{-100 + (i % 10) * 16, -150 + (i / 10) * 15}; }

// ---- the bare view (bench_anim's case) ----

struct BareView {
  struct Frames {
    std::vector<std::unique_ptr<CDibData>> dibs;
    Frames() {
      for (int i = 0; i < 4; ++i) dibs.emplace_back(MakeFrame(i));
    }
    static void* Proc(void* data, CDrawObj*, int load, UINT* id) {
      Frames& f = *static_cast<Frames*>(data);
      const UINT i = *id & 0xFFFF;
      return load && i < f.dibs.size() ? f.dibs[i].get() : NULL;
    }
  };
  static constexpr UINT kBase = 0x00820000u;
  Frames frames;
  HDC screen = GetDC(NULL);
  CAnimView view;
  std::vector<std::unique_ptr<CAnimDib>> objects;
  Walk walk{0x0082};

  BareView() {
    view.Init(NULL, screen, 240, 320, 16);
    view.SetDCOrigin(tagPOINT{120, 160});
    view.SetExclusiveMode(0);
    view.SetResProc(&Frames::Proc, &frames);
    for (int i = 0; i < kObjects; ++i) {
      objects.emplace_back(view.CreateDibObj(i % 7));
      tagPOINT p = Place(i);
      objects.back()->Animate(kBase, &p);
    }
    for (int i = 0; i < kObjects; ++i) {
      g_tick += 1;  // staggered starts: the objects step at different passes
      objects[i]->Start(walk.script, 7);
    }
  }
  ~BareView() {
    objects.clear();
    ReleaseDC(NULL, screen);
  }
  void Pass() { view.Service(); }
};

// ---- the scene ----

class BenchScene : public CScene {
 public:
  BenchScene() : CScene(u"BenchScene") {}
  BOOL OnSetupResKeys() override { return TRUE; }
  UINT OnCommand(UINT, LPARAM) override {
    commands++;
    return 0;
  }
  long commands = 0;
};

CScene* CreateBenchScene(LPARAM) { return new BenchScene; }

class BenchTitle : public CTitle {
 public:
  BenchTitle() : CTitle(u"SceneBench", CreateBenchScene, 0) {}
};

// A title with its scene on the headless backend, on a registry file of its own.
struct SceneHost {
  std::string dir;
  BenchTitle* title = NULL;
  BenchScene* scene = NULL;
  UINT frames[4] = {};

  SceneHost() {
    char tmpl[] = "/tmp/vt-bench-scene-XXXXXX";
    if (mkdtemp(tmpl)) dir = tmpl;
    setenv("VANTOREL_REGISTRY", (dir + "/registry.reg").c_str(), 1);
    VtRegistryReload();
    QuarrinInitLibrary();
    title = new BenchTitle;
    if (!title->InitTitle(NULL, FALSE) || !pScene) return;
    scene = static_cast<BenchScene*>(pScene);
    // The frames as the scene's dynamic resources: slots 0 to 3 of key 255.
    for (int i = 0; i < 4; ++i) frames[i] = scene->AddResource(MakeFrame(i));
    Pump();
  }
  ~SceneHost() {
    if (title) {
      title->ExitTitle();
      Pump();
      delete title;
    }
    QuarrinFreeLibrary();
    if (!dir.empty()) std::filesystem::remove_all(dir);
  }
  static void Pump() {
    MSG msg;
    for (int guard = 0; guard < 10000 && PeekMessageW(&msg, NULL, 0, 0, PM_REMOVE); guard++) {
      if (msg.message == WM_QUIT) break;
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
  }
  bool Ok() const { return scene && frames[3] != RESID_NONE; }
};

struct SceneView {
  SceneHost host;
  Walk walk{static_cast<WORD>(RESID_DYNAMIC >> 16)};
  std::vector<CESprite*> sprites;
  std::vector<CETimer*> timers;

  bool withSprites, withTimers;

  explicit SceneView(bool makeSprites = true, bool makeTimers = true) : withSprites(makeSprites), withTimers(makeTimers) {
    if (!host.Ok()) return;
    // Presenting as the bare view does (through the device context), so that
    // both passes differ only by the scene's own work.
    host.scene->SetExclusiveMode(0);
    CElement* root = host.scene->GetRoot();
    for (int i = 0; withSprites && i < kObjects; ++i) {
      const tagPOINT p = Place(i);
      CESprite* s = static_cast<CESprite*>(
          CElement::Create(new CESprite(root, host.frames[0], p.x, p.y, i % 7, 1000 + i, EF_PICKABLE, host.frames[0])));
      if (s) sprites.push_back(s);
    }
    for (CESprite* s : sprites) {
      g_tick += 1;
      host.scene->QStart(s, walk.script, 7);
    }
    // Timers of 100 to 590 ms, endless: a few expire in most passes, and
    // their commands go through queue A to the scene.
    for (int i = 0; withTimers && i < kTimers; ++i) {
      CETimer* t = static_cast<CETimer*>(CElement::Create(new CETimer(root, 2000 + i, 100 + 10 * i, 0, TIMER_ENDLESS)));
      if (t) timers.push_back(t);
    }
  }
  bool Ok() const {
    return host.Ok() && sprites.size() == size_t(withSprites ? kObjects : 0) &&
           timers.size() == size_t(withTimers ? kTimers : 0);
  }
  void Pass() { host.scene->Service(); }
};

double Micros(std::chrono::steady_clock::duration d) { return std::chrono::duration<double, std::micro>(d).count(); }

void BM_BareViewPass(benchmark::State& state) {
  VtSetTickSource(&BenchTick);
  BareView bare;
  for (auto _ : state) {
    g_tick += 5;
    bare.Pass();
  }
  state.counters["objects"] = bare.view.GetListCount();
}
BENCHMARK(BM_BareViewPass)->Unit(benchmark::kMicrosecond);

void BM_ScenePass(benchmark::State& state) {
  VtSetTickSource(&BenchTick);
  SceneView scene;
  if (!scene.Ok()) {
    state.SkipWithError("the scene did not open");
    return;
  }
  for (auto _ : state) {
    g_tick += 5;
    scene.Pass();
  }
  state.counters["objects"] = scene.host.scene->GetListCount();
  state.counters["commands"] = double(scene.host.scene->commands);
}
BENCHMARK(BM_ScenePass)->Unit(benchmark::kMicrosecond);

// The parts of the scene's pass: the sprites without the timers, and the
// clock with the timers and their commands without any sprite.
void BM_ScenePassSpritesOnly(benchmark::State& state) {
  VtSetTickSource(&BenchTick);
  SceneView scene(true, false);
  if (!scene.Ok()) {
    state.SkipWithError("the scene did not open");
    return;
  }
  for (auto _ : state) {
    g_tick += 5;
    scene.Pass();
  }
  state.counters["objects"] = scene.host.scene->GetListCount();
}
BENCHMARK(BM_ScenePassSpritesOnly)->Unit(benchmark::kMicrosecond);

void BM_ScenePassTimersOnly(benchmark::State& state) {
  VtSetTickSource(&BenchTick);
  SceneView scene(false, true);
  if (!scene.Ok()) {
    state.SkipWithError("the scene did not open");
    return;
  }
  for (auto _ : state) {
    g_tick += 5;
    scene.Pass();
  }
  state.counters["commands_per_pass"] = double(scene.host.scene->commands) / double(state.iterations());
}
BENCHMARK(BM_ScenePassTimersOnly)->Unit(benchmark::kMicrosecond);

// Both passes in every iteration, timed apart: the ratio of the scene's pass
// to the bare view's (the goal is at most 1.25).
void BM_ScenePassAgainstBareView(benchmark::State& state) {
  VtSetTickSource(&BenchTick);
  BareView bare;
  SceneView scene;
  if (!scene.Ok()) {
    state.SkipWithError("the scene did not open");
    return;
  }
  std::chrono::steady_clock::duration bareTime{}, sceneTime{};
  bool bareFirst = true;
  for (auto _ : state) {
    g_tick += 5;
    // Taken in turns first, so that neither pass always meets the caches
    // the other one left.
    auto t0 = std::chrono::steady_clock::now();
    if (bareFirst)
      bare.Pass();
    else
      scene.Pass();
    auto t1 = std::chrono::steady_clock::now();
    if (bareFirst)
      scene.Pass();
    else
      bare.Pass();
    auto t2 = std::chrono::steady_clock::now();
    bareTime += bareFirst ? t1 - t0 : t2 - t1;
    sceneTime += bareFirst ? t2 - t1 : t1 - t0;
    bareFirst = !bareFirst;
  }
  const double n = double(state.iterations());
  state.counters["bare_us"] = Micros(bareTime) / n;
  state.counters["scene_us"] = Micros(sceneTime) / n;
  state.counters["ratio"] = Micros(sceneTime) / Micros(bareTime);
}
BENCHMARK(BM_ScenePassAgainstBareView)->Unit(benchmark::kMicrosecond);

// The element under a tap among 500 pickable sprites spread over the screen
// (16 x 16 each, overlapping): the scene's ElementFromPoint, as the cursor
// handler does it for every stylus message.
void BM_PickAmong500(benchmark::State& state) {
  VtSetTickSource(&BenchTick);
  SceneHost host;
  if (!host.Ok()) {
    state.SkipWithError("the scene did not open");
    return;
  }
  CElement* root = host.scene->GetRoot();
  int made = 0;
  for (int i = 0; i < kPickElements; ++i) {
    const int x = -112 + (i % 25) * 9, y = -152 + (i / 25) * 15;
    if (CElement::Create(new CEDrawSprite(root, host.frames[0], x, y, i % 5, 3000 + i, EF_PICKABLE, host.frames[0])))
      made++;
  }
  if (made != kPickElements) {
    state.SkipWithError("the elements were not made");
    return;
  }
  // Taps across the whole screen, some on elements, some between them.
  std::vector<POINT> taps;
  for (int i = 0; i < 64; ++i) taps.push_back(POINT{-118 + (i * 37) % 236, -158 + (i * 53) % 316});
  size_t next = 0;
  long hits = 0;
  for (auto _ : state) {
    POINT p = taps[next];
    next = (next + 1) % taps.size();
    CViewElement* e = host.scene->ElementFromPoint(p);
    hits += e != NULL;
    benchmark::DoNotOptimize(e);
  }
  state.counters["elements"] = made;
  state.counters["hit_share"] = double(hits) / double(state.iterations());
}
BENCHMARK(BM_PickAmong500)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
