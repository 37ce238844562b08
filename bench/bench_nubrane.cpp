// Nubrane in play: one full frame (a scene service pass on the virtual
// clock) on a 40 x 40 level with 18 flames, 15 fires, the desks' workers,
// the hero walking, the view following it and the HUD, beside the same
// frame of the game's flow with an empty level (the HUD and the flow alone,
// the floor the game's pieces stand on). And the end-to-end script run
// headless as the program, against the virtual time it covers.
//
// Everything runs on the headless backend in a folder of its own with a
// fresh registry file; the game's files come from the build's bin folder.
#include <benchmark/benchmark.h>
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <gamekit/game_scene_ex.h>
#include <gamekit/path_finder.h>
#include <gamekit/tile_actor.h>
#include <quarrin/res_file.h>
#include <gamekit/game_title.h>
#include <gamekit/object_pool.h>
#include <gamekit/tile_map.h>
#include <quarrin/quarrin.h>
#include <telbor/data_store.h>
#include <telbor/res_key.h>
#include <telbor/scene.h>
#include <vt/ext.h>
#include <vt/headless.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "flame.h"
#include "furniture.h"
#include "hero.h"
#include "kvd_writer.h"
#include "level_format.h"
#include "nubrane_controller.h"
#include "nubrane_game.h"
#include "nubrane_player.h"
#include "nubrane_scene.h"

#include "bench_frame_ticks.h"
#include "bench_game_title.h"
#include "bench_program_script.h"
#include "bench_timing.h"

namespace {

constexpr int kSize = 40;
constexpr DWORD kFrame = 16;  // ms of virtual time per frame

// A 40 x 40 office: walls round it and across it with doors, pieces along
// the walls, the hero in the middle.
std::vector<uint8_t> BigLevel() {
  std::vector<uint16_t> codes(kSize * kSize, nubrane_level::MakeTileCode(TILE_TYPE_FLOOR, 0));
  auto at = [&](int c, int r) -> uint16_t& { return codes[size_t(r) * kSize + c]; };
  for (int i = 0; i < kSize; i++) {
    at(i, 0) = at(i, kSize - 1) = at(0, i) = at(kSize - 1, i) = TILE_TYPE_WALL_FIRST;
    if (i % 10 > 2) at(i, 20) = at(20, i) = TILE_TYPE_WALL_FIRST;
  }
  int n = 0;
  for (int r = 3; r < kSize - 3; r += 4) {
    for (int c = 3; c < kSize - 3; c += 6) {
      if (at(c, r) != TILE_TYPE_FLOOR) continue;
      const int kind = n++ % 3;
      at(c, r) = nubrane_level::MakeTileCode(kind == 0 ? TILE_TYPE_DESK_FIRST + n % 6
                                             : kind == 1 ? TILE_TYPE_CABINET_FIRST
                                                         : TILE_TYPE_BASKET_FIRST,
                                             n % 4);
    }
  }
  at(22, 22) = TILE_TYPE_HERO;
  std::vector<uint8_t> floor(size_t(kSize) * kSize * 4, 0);
  for (size_t i = 0; i < floor.size(); i++) floor[i] = uint8_t(i % 3);
  return nubrane_level::WriteRecord(kSize, kSize, codes, floor);
}

std::vector<uint8_t> EmptyLevel() {
  std::vector<uint16_t> codes(kSize * kSize, nubrane_level::MakeTileCode(TILE_TYPE_FLOOR, 0));
  codes[size_t(22) * kSize + 22] = TILE_TYPE_HERO;
  return nubrane_level::WriteRecord(kSize, kSize, codes, std::vector<uint8_t>(size_t(kSize) * kSize * 4, 0));
}

// The game's title on its real scene, with a one-level pack of its own.
class Game : public CBenchGame {
 public:
  explicit Game(const std::vector<uint8_t>& level) : CBenchGame("nubrane") {
    if (!UsePack(u"Nubrane", "Bench.LVL", {level})) return;
    if (!Open(u"Nubrane", CreateScene)) return;
    for (int i = 0; i < 6000 && !Playing(); i++) Frame();
  }

  static bool Playing() {
    CGameScene* s = CGameScene::GetGameScene();
    return s && s->IsPlaying();
  }
  // One frame: the clock on by 16 ms, the queue, the scene's service pass.
  static void Frame() {
    vt::headless::Advance(kFrame);
    Pump();
    if (pScene) pScene->Service();
  }

  // Keeps the level busy: 18 flames, 15 fires, the hero alive and walking.
  static void KeepBusy(int round) {
    CNubranePlayer* p = gNubrane.player;
    CHero* hero = gNubrane.hero;
    if (!p || !hero || !gNubrane.flames) return;
    p->SetPropertyValue(PLAYERPROP_HEALTH, p->GetPropertyMax(PLAYERPROP_HEALTH));
    p->SetPropertyValue(p->PLAYERPROP_LIVES, 9);
    CObjectPool* pools[3] = {gNubrane.desks, gNubrane.cabinets, gNubrane.baskets};
    for (CObjectPool* pool : pools) {
      for (UINT i = 0; i < pool->GetUsedCount() && gNubrane.burning < kMaxBurning; i++) {
        CFurniture* f = pool == gNubrane.desks      ? static_cast<CFurniture*>(static_cast<CDesk*>(pool->GetUsed(i)))
                        : pool == gNubrane.cabinets ? static_cast<CFurniture*>(static_cast<CFileCabinet*>(pool->GetUsed(i)))
                                                    : static_cast<CFurniture*>(static_cast<CWasteBasket*>(pool->GetUsed(i)));
        if (!f->IsBurning()) {
          f->SetBurnState(BURN_BIG);
          gNubrane.burning++;
        }
      }
    }
    for (int k = 0; gNubrane.flames->GetFreeCount() > 0 && k < 18; k++) {
      CFlame* flame = static_cast<CFlame*>(gNubrane.flames->Take());
      if (!flame->PlaceAt(2 + (k * 7 + round) % 36, 2 + (k * 5) % 17, DIR_SAME)) gNubrane.flames->Release(flame);
    }
    if (!hero->IsBusy() && hero->IsAlive()) hero->WalkTo(round % 2 ? 3 : 36, round % 2 ? 3 : 36);
  }
};

void PlayFrames(benchmark::State& state, const std::vector<uint8_t>& level, bool busy) {
  Game game(level);
  if (!Game::Playing()) {
    state.SkipWithError("the game did not reach play");
    return;
  }
  int round = 0;
  if (busy) Game::KeepBusy(round);
  UINT flames = 0, fires = 0, frames = 0;
  CFrameTicks ticks;
  for (auto _ : state) {
    ticks.Time([] { Game::Frame(); });
    if (busy && ++frames % 32 == 0) {
      state.PauseTiming();
      Game::KeepBusy(++round);
      state.ResumeTiming();
    }
    flames += gNubrane.flames ? gNubrane.flames->GetUsedCount() : 0;
    fires += UINT(gNubrane.burning);
    vt::headless::ClearTrace();
  }
  state.counters["flames"] = benchmark::Counter(double(flames), benchmark::Counter::kAvgIterations);
  state.counters["fires"] = benchmark::Counter(double(fires), benchmark::Counter::kAvgIterations);
  ticks.Report(state);
}

void BM_NubraneFrame(benchmark::State& state) { PlayFrames(state, BigLevel(), true); }
void BM_NubraneFlowFrame(benchmark::State& state) { PlayFrames(state, EmptyLevel(), false); }

// ---- the path finder on the shipped levels ----
//
// Every level of the shipped level pack (Nubrane.LVL as built), played on the
// game's real scene: the game's own path finder, sized by the game to the map
// (eight directions), with the game's own blocking callback for its hero
// (the tile map's cell rules), beside a textbook breadth-first search asking
// the same callback. The searches run from the hero's cell and between cells
// it can reach, spread over the map; those the finder solves within its 260
// entries are timed. Counters: "÷ BFS" (minima over rounds, taking turns),
// the questions each asks the callback per search, the mean path lengths.

// The level records of the shipped pack: every data record that reads as one.
std::vector<std::vector<uint8_t>> ShippedLevels() {
  std::vector<std::vector<uint8_t>> out;
  const std::string host = std::string(VT_BIN_DIR) + "/Nubrane.LVL";
  const std::u16string path = Handheld(host);
  CResfile res;
  if (path.empty() || !res.OpenFile(path.c_str(), 0)) return out;
  FILE* f = fopen(host.c_str(), "rb");
  if (!f) return out;
  for (UINT id = 0; id < res.GetNumResources(); ++id) {
    if (res.GetRecType(id) != RESTYPE_DATA) continue;
    std::vector<uint8_t> rec(res.GetRecSize(id));
    if (rec.empty() || fseek(f, long(res.GetRecOffset(id)), SEEK_SET) != 0 || fread(rec.data(), 1, rec.size(), f) != rec.size())
      continue;
    int w = 0, h = 0;
    if (!nubrane_level::ReadSize(rec.data(), rec.size(), &w, &h) || !nubrane_level::IsValidSize(w, h) ||
        rec.size() < nubrane_level::RecordSize(w, h))
      continue;
    out.push_back(std::move(rec));
  }
  fclose(f);
  return out;
}

// Breadth-first search over a grid of any size, stopping at the goal; the
// path's cells, start left out.
class GridBfs {
 public:
  GridBfs(int w, int h) : w_(w), h_(h), from_(size_t(w) * h), queue_(size_t(w) * h) {}
  int Find(int x0, int y0, int x1, int y1, PATHBLOCKPROC fn, void* user) {
    static constexpr int kDx[8] = {0, 1, 0, -1, 1, 1, -1, -1}, kDy[8] = {-1, 0, 1, 0, -1, 1, 1, -1};
    const int start = x0 + y0 * w_, goal = x1 + y1 * w_;
    std::fill(from_.begin(), from_.end(), -1);
    from_[size_t(start)] = start;
    size_t head = 0, tail = 0;
    queue_[tail++] = start;
    while (head < tail) {
      const int c = queue_[head++], cx = c % w_, cy = c / w_;
      for (int d = 0; d < 8; ++d) {
        const int nx = cx + kDx[d], ny = cy + kDy[d];
        if (nx < 0 || ny < 0 || nx >= w_ || ny >= h_) continue;
        const int n = nx + ny * w_;
        if (from_[size_t(n)] >= 0 || fn(cx, cy, nx, ny, d, user)) continue;
        from_[size_t(n)] = c;
        if (n == goal) {
          int len = 0;
          for (int k = goal; k != start; k = from_[size_t(k)]) ++len;
          return len;
        }
        queue_[tail++] = n;
      }
    }
    return -1;
  }
  // Every cell reachable from (x0, y0), in the order reached.
  std::vector<int> Reachable(int x0, int y0, PATHBLOCKPROC fn, void* user) {
    Find(x0, y0, -1, -1, fn, user);
    std::vector<int> cells(queue_.begin(), queue_.begin() + long(std::count_if(from_.begin(), from_.end(), [](int v) { return v >= 0; })));
    return cells;
  }

 private:
  int w_, h_;
  std::vector<int> from_, queue_;
};

struct CountedAsk {
  void* user;
  long asked = 0;
  static BOOL Proc(int x0, int y0, int x1, int y1, int d, void* u) {
    CountedAsk* c = static_cast<CountedAsk*>(u);
    ++c->asked;
    return TileBlockingCallback(x0, y0, x1, y1, d, c->user);
  }
};

void BM_PathOnShippedLevel(benchmark::State& state, size_t which) {
  static const std::vector<std::vector<uint8_t>> levels = ShippedLevels();
  if (which >= levels.size()) {
    state.SkipWithError("the shipped level pack has no such level");
    return;
  }
  Game game(levels[which]);
  CHero* hero = gNubrane.hero;
  CPathFinder* finder = gNubrane.pathFinder;
  if (!Game::Playing() || !hero || !finder) {
    state.SkipWithError("the game did not reach play");
    return;
  }
  const int w = gNubrane.map.width, h = gNubrane.map.height;
  GridBfs bfs(w, h);
  const PATHBLOCKPROC ask = TileBlockingCallback;
  void* const user = static_cast<CTileActor*>(hero);
  // Cells spread over what the hero can reach, the hero's own first.
  const std::vector<int> reach = bfs.Reachable(hero->GetCol(), hero->GetRow(), ask, user);
  std::vector<int> spots;
  for (size_t i = 0; i < reach.size() && spots.size() < 12; i += std::max<size_t>(1, reach.size() / 12)) spots.push_back(reach[i]);
  struct Query {
    int x0, y0, x1, y1;
  };
  std::vector<Query> queries;
  CountedAsk fc{user}, bc{user};
  double lenFinder = 0, lenBfs = 0;
  int candidates = 0;
  for (int a : spots)
    for (int b : spots) {
      if (a == b) continue;
      ++candidates;
      const Query q = {a % w, a / w, b % w, b / w};
      finder->SetBlockedCallback(&CountedAsk::Proc, &fc);
      const long before = fc.asked;
      const int n = finder->FindPath(q.x0, q.y0, q.x1, q.y1);
      if (n <= 0) {
        fc.asked = before;
        continue;
      }
      const int nb = bfs.Find(q.x0, q.y0, q.x1, q.y1, &CountedAsk::Proc, &bc);
      if (nb <= 0) {
        state.SkipWithError("BFS finds no path where the finder does");
        return;
      }
      queries.push_back(q);
      lenFinder += n;
      lenBfs += nb;
    }
  if (queries.empty()) {
    state.SkipWithError("the finder solves none of the searches");
    return;
  }
  finder->SetBlockedCallback(ask, user);
  auto runFinder = [&] {
    for (const Query& q : queries) benchmark::DoNotOptimize(finder->FindPath(q.x0, q.y0, q.x1, q.y1));
  };
  auto runBfs = [&] {
    for (const Query& q : queries) benchmark::DoNotOptimize(bfs.Find(q.x0, q.y0, q.x1, q.y1, ask, user));
  };
  for (auto _ : state) runFinder();
  state.SetItemsProcessed(state.iterations() * int64_t(queries.size()));
  const std::vector<double> t = TimesInTurns(20, 5, {runFinder, runBfs});
  const double n = double(queries.size());
  state.counters["cells"] = double(w * h);
  state.counters["searches"] = n;
  state.counters["solved %"] = 100.0 * n / double(candidates);
  state.counters["÷ BFS"] = t[0] / t[1];
  state.counters["asks"] = double(fc.asked) / n;
  state.counters["asks BFS"] = double(bc.asked) / n;
  state.counters["len"] = lenFinder / n;
  state.counters["len BFS"] = lenBfs / n;
  state.SetLabel(std::to_string(w) + "x" + std::to_string(h));
}

// The program with the end-to-end script (see RunProgramScript).
void RunE2EScript(benchmark::State& state, bool bare) {
  RunProgramScript(state, "Nubrane", bare);
}

// The program's start and end alone: headless, with a script that quits at
// once, started directly (no shell). Counters: the mean start-to-exit time
// in milliseconds, the CPU time it took, and the largest peak resident size
// of the runs in MiB.
void BM_NubraneStartQuit(benchmark::State& state) {
  const QuitAtOnce quit = MakeQuitAtOnce("nubrane-start");
  if (quit.folder.empty()) {
    state.SkipWithError("no folder of its own in the temporary directory");
    return;
  }
  const std::string& work = quit.folder;
  const std::vector<std::string>& env = quit.env;
  const std::string program = std::string(VT_BIN_DIR) + "/Nubrane";
  double seconds = 0, cpu = 0;
  long peakKiB = 0;
  for (auto _ : state) {
    const ProgramRun run = RunProgram(program, work, env);
    if (!run.ok) {
      state.SkipWithError("the program did not end with status 0");
      break;
    }
    seconds += run.seconds;
    cpu += run.cpu;
    if (run.peakKiB > peakKiB) peakKiB = run.peakKiB;
  }
  std::filesystem::remove_all(work);
  if (state.iterations()) {
    const double n = double(state.iterations());
    state.counters["start_to_exit_ms"] = 1000.0 * seconds / n;
    state.counters["cpu_ms"] = 1000.0 * cpu / n;
    state.counters["peak_MiB"] = double(peakKiB) / 1024.0;
  }
}

void BM_NubraneE2EScript(benchmark::State& state) { RunE2EScript(state, false); }
void BM_NubraneE2EScriptBare(benchmark::State& state) { RunE2EScript(state, true); }

BENCHMARK(BM_NubraneFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_NubraneFlowFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_PathOnShippedLevel, Level1, 0);
BENCHMARK_CAPTURE(BM_PathOnShippedLevel, Level2, 1);
BENCHMARK_CAPTURE(BM_PathOnShippedLevel, Level3, 2);
BENCHMARK_CAPTURE(BM_PathOnShippedLevel, Level4, 3);
BENCHMARK_CAPTURE(BM_PathOnShippedLevel, Level5, 4);
BENCHMARK_CAPTURE(BM_PathOnShippedLevel, Level6, 5);
BENCHMARK_CAPTURE(BM_PathOnShippedLevel, Level7, 6);
BENCHMARK_CAPTURE(BM_PathOnShippedLevel, Level8, 7);
BENCHMARK_CAPTURE(BM_PathOnShippedLevel, Level9, 8);
BENCHMARK_CAPTURE(BM_PathOnShippedLevel, Level10, 9);
BENCHMARK_CAPTURE(BM_PathOnShippedLevel, Level11, 10);
BENCHMARK_CAPTURE(BM_PathOnShippedLevel, Level12, 11);
BENCHMARK(BM_NubraneStartQuit)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_NubraneE2EScript)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_NubraneE2EScriptBare)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
