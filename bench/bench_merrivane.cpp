// Merrivane in play: one full frame (the clock on by 16 ms, the queue, the
// scene's service pass) on the busiest shipped map, level 12 at difficulty
// 2: its eight enemies out of their gates and searching their paths to the
// runner, holes dug into the brick floors and refilling, enemies carrying
// gems and blinking, the runner walking to and fro with the view scrolling
// after it, the HUD's clock counting down. Beside it the same frame on a
// quiet map of the same size (the runner alone on a floor: the HUD, the view
// and the flow, the floor the game's pieces stand on), and the frame's share
// of its path searches (each enemy's search toward the runner, on the
// board's own finder, taking turns with the frame). And the end-to-end
// script run headless as the program, against the virtual time it covers.
//
// Everything runs on the headless backend in a folder of its own with a
// fresh registry file; the game's files come from the build's bin folder.
#include <benchmark/benchmark.h>
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <filesystem>
#include <string>
#include <vector>

#include <gamekit/game_scene_ex.h>
#include <gamekit/game_title.h>
#include <quarrin/quarrin.h>
#include <telbor/data_store.h>
#include <telbor/res_key.h>
#include <telbor/scene.h>
#include <vt/ext.h>
#include <vt/headless.h>

#include "collectible.h"
#include "enemy.h"
#include "hole.h"
#include "kvd_writer.h"
#include "level_format.h"
#include "merrivane_controller.h"
#include "merrivane_game.h"
#include "merrivane_level.h"
#include "merrivane_path_finder.h"
#include "merrivane_player.h"
#include "merrivane_scene.h"
#include "runner.h"

#include "bench_frame_ticks.h"
#include "bench_game_title.h"
#include "bench_program_script.h"
#include "bench_timing.h"

namespace {

constexpr DWORD kFrame = 16;  // ms of virtual time per frame
constexpr int kBusiestLevel = 12;
constexpr int kShippedLevels = 12;  // the maps of the shipped pack

// A quiet map: a brick floor under the runner, one gem and a hidden exit
// ladder; no enemies, no spots.
std::vector<uint8_t> QuietMap() {
  namespace ml = merrivane_level;
  std::vector<uint8_t> cells(size_t(ml::kCols) * ml::kRows, uint8_t(ml::TILE_EMPTY));
  for (int c = 0; c < ml::kCols; c++) cells[size_t((ml::kRows - 1) * ml::kCols + c)] = uint8_t(ml::TILE_BRICK);
  for (int r = 0; r < ml::kRows - 1; r++) cells[size_t(r * ml::kCols + 18)] = uint8_t(ml::TILE_EXIT_LADDER);
  cells[size_t((ml::kRows - 2) * ml::kCols + 2)] = uint8_t(ml::TILE_RUNNER);
  cells[size_t((ml::kRows - 2) * ml::kCols + 15)] = uint8_t(ml::TILE_ITEM);
  return ml::WriteMap(600, cells);
}

// The game's title on its real scene: the shipped pack, or a one-map pack
// of its own.
class Game : public CBenchGame {
 public:
  explicit Game(const std::vector<uint8_t>* map) : CBenchGame("merrivane") {
    // The map and its (empty) spot list.
    if (map && !UsePack(u"Tobrith", "Bench.LVL", {*map, merrivane_level::WriteSpots({})})) return;
    if (!Open(u"Merrivane", CreateScene)) return;
    for (int i = 0; i < 6000 && !Playing(); i++) Frame();
  }
  ~Game() override {
    vt::headless::KeyUp(VK_LEFT);
    vt::headless::KeyUp(VK_RIGHT);
  }

  static bool Playing() {
    CGameScene* s = CGameScene::GetGameScene();
    return s && s->IsPlaying() && gWorld.board && gWorld.board->IsRunning() && gWorld.runner &&
           gWorld.runner->IsAlive();
  }
  // One frame: the clock on by 16 ms, the queue, the scene's service pass
  // (kept out of line, so that a profile shows what falls under it).
  __attribute__((noinline)) static void Frame() {
    vt::headless::Advance(kFrame);
    Pump();
    if (pScene) pScene->Service();
  }
  static int EnemiesOut() {
    int n = 0;
    for (CEnemy* e : gWorld.enemies) n += e && e->IsAlive() ? 1 : 0;
    return n;
  }

  // The current player's level started anew at the difficulty, as a turn
  // would, until it runs and as many enemies as the map has are out.
  static bool Start(int level, int difficulty) {
    CMerrivanePlayer* p = gWorld.player;
    if (!p || !gWorld.controller) return false;
    vt::headless::KeyUp(VK_LEFT);
    vt::headless::KeyUp(VK_RIGHT);
    p->SetPropertyValue(p->PLAYERPROP_DIFFICULTY, difficulty);
    p->SetPropertyValue(p->PLAYERPROP_LEVEL, level);
    p->SetPropertyValue(p->PLAYERPROP_LIVES, 9);
    gWorld.controller->StopLevel();
    gWorld.controller->StartLevel();
    gWorld.controller->RunLevel();
    const int want = gWorld.board ? gWorld.board->GetEnemiesPlaced() : 0;
    for (int i = 0; i < 1000 && !(Playing() && EnemiesOut() >= want); i++) Frame();
    return Playing();
  }

  // The runner walking the other way every round; on a busy level holes
  // dug into the brick floors (they refill on their own clock) and every
  // enemy that is out carrying a gem.
  static void KeepBusy(int round, bool busy) {
    if (gWorld.player) gWorld.player->SetPropertyValue(gWorld.player->PLAYERPROP_LIVES, 9);
    if (round % 2 == 0) {
      vt::headless::KeyUp(VK_LEFT);
      vt::headless::KeyDown(VK_RIGHT);
    } else {
      vt::headless::KeyUp(VK_RIGHT);
      vt::headless::KeyDown(VK_LEFT);
    }
    CMerrivaneLevel* board = gWorld.board;
    if (!board || !busy) return;
    // The brick rows of the map, a few cells of them a round.
    int dug = 0;
    for (int k = 0; k < kBoardCols * kBoardRows && dug < 3; k++) {
      const int cell = (k * 7 + round * 3) % (kBoardCols * kBoardRows);
      if ((board->GetFlags(cell) & (CELL_BRICK | CELL_OPEN_HOLE)) != CELL_BRICK) continue;
      for (CHole* h : gWorld.holes)
        if (h && h->IsFree()) {
          h->StartDig(cell);
          dug++;
          break;
        }
    }
    std::vector<CCollectible*> carried;
    for (CEnemy* e : gWorld.enemies)
      if (e && e->IsCarrying()) carried.push_back(e->GetItem());
    for (CEnemy* e : gWorld.enemies) {
      if (!e || !e->IsAlive() || e->IsCarrying()) continue;
      for (CCollectible* item : gWorld.items)
        if (item && item->IsActive() && std::find(carried.begin(), carried.end(), item) == carried.end()) {
          if (e->TakeItem(item)) carried.push_back(item);
          break;
        }
    }
  }
};

struct FrameCounts {
  double enemies = 0, carriers = 0, holes = 0, restarts = 0;
  void Add() {
    for (CEnemy* e : gWorld.enemies) {
      enemies += e && e->IsAlive() ? 1 : 0;
      carriers += e && e->IsCarrying() ? 1 : 0;
    }
    for (CHole* h : gWorld.holes) holes += h && h->IsActive() ? 1 : 0;
  }
  void Report(benchmark::State& state) const {
    using C = benchmark::Counter;
    state.counters["enemies"] = C(enemies, C::kAvgIterations);
    state.counters["carriers"] = C(carriers, C::kAvgIterations);
    state.counters["holes"] = C(holes, C::kAvgIterations);
    state.counters["restarts"] = restarts;
  }
};

// A frame of play; a lost runner (the enemies catch it now and then) starts
// the level anew outside the timing.
void PlayFrames(benchmark::State& state, bool busy) {
  const std::vector<uint8_t> quiet = QuietMap();
  Game game(busy ? nullptr : &quiet);
  const int level = busy ? kBusiestLevel : 1;
  if (!Game::Start(level, 2)) {
    state.SkipWithError("the game did not reach play");
    return;
  }
  int round = 0;
  UINT frames = 0;
  FrameCounts counts;
  Game::KeepBusy(round, busy);
  CFrameTicks ticks;
  for (auto _ : state) {
    ticks.Time([] { Game::Frame(); });
    if (++frames % 64 == 0 || !Game::Playing()) {
      state.PauseTiming();
      if (!Game::Playing()) {
        counts.restarts++;
        if (!Game::Start(level, 2)) {
          state.SkipWithError("the level did not start again");
          break;
        }
      }
      Game::KeepBusy(++round, busy);
      state.ResumeTiming();
    }
    counts.Add();
    vt::headless::ClearTrace();
  }
  counts.Report(state);
  ticks.Report(state);
}

void BM_MerrivaneFrame(benchmark::State& state) { PlayFrames(state, true); }
void BM_MerrivaneQuietFrame(benchmark::State& state) { PlayFrames(state, false); }

// The path searches of one frame's worth of decisions: each enemy that is
// out asks the board's finder for the way to the runner, as its move choice
// does, taking turns with a whole frame (minima over the rounds). Counter
// "paths/frame": the eight searches' share of a frame's time when every
// enemy decides in the same frame (they decide once a cell, every few
// frames); the mean path length.
void BM_MerrivanePathShare(benchmark::State& state) {
  Game game(nullptr);
  if (!Game::Start(kBusiestLevel, 2)) {
    state.SkipWithError("the game did not reach play");
    return;
  }
  Game::KeepBusy(0, true);
  CMerrivaneLevel* board = gWorld.board;
  double length = 0, searches = 0;
  auto searchAll = [&] {
    if (!gWorld.runner) return;
    const int goal = gWorld.runner->GetCell();
    for (CEnemy* e : gWorld.enemies) {
      if (!e || !e->IsAlive()) continue;
      const int from = e->GetCell();
      const int n = board->FindPath(from % kBoardCols, from / kBoardCols, goal % kBoardCols, goal / kBoardCols);
      if (n > 0) length += n, searches++;
    }
  };
  auto frame = [] {
    Game::Frame();
    if (!Game::Playing()) Game::Start(kBusiestLevel, 2);
  };
  std::vector<double> best;
  for (auto _ : state) best = TimesInTurns(20, 64, {frame, searchAll});
  if (best.size() == 2 && best[0] > 0) {
    state.counters["frame_us"] = best[0] / 1000.0;
    state.counters["paths_us"] = best[1] / 1000.0;
    state.counters["paths/frame"] = best[1] / best[0];
  }
  if (searches > 0) state.counters["path_len"] = length / searches;
}

// ---- the path search on the shipped maps ----
//
// Each of the shipped maps, loaded through the game's real board (level n at
// difficulty 2, its pieces placed): the board's own finder (FindPath, with
// its blocking question MazeBlockingCallback) beside a textbook
// breadth-first search asking the same question through the same callback.
// The searches run between cells spread over what the runner can reach, each
// to each; those the finder solves are timed, the two taking turns over the
// rounds (bench_timing.h). Counters: "÷ BFS" (the least and the median over
// rounds), the questions each asks per search, the mean path lengths (the
// finder's merged path, BFS's steps) and the machine's load (/proc/loadavg).

// Breadth-first search in the finder's four directions, stopping at the goal;
// answers the path's steps, or -1. Like the finder it asks the callback it
// was given at run time (the compiler is not let to call it directly).
class MazeBfs {
 public:
  int Find(int x0, int y0, int x1, int y1, MAZEBLOCKPROC callback) {
    volatile MAZEBLOCKPROC given = callback;
    const MAZEBLOCKPROC blocked = given;
    static constexpr int kDx[4] = {0, 1, 0, -1}, kDy[4] = {-1, 0, 1, 0};
    const int start = x0 + y0 * kBoardCols, goal = x1 + y1 * kBoardCols;
    std::fill(std::begin(from_), std::end(from_), -1);
    from_[start] = start;
    int head = 0, tail = 0;
    queue_[tail++] = start;
    while (head < tail) {
      const int c = queue_[head++], cx = c % kBoardCols, cy = c / kBoardCols;
      for (int d = 0; d < 4; ++d) {
        const int nx = cx + kDx[d], ny = cy + kDy[d];
        if (nx < 0 || ny < 0 || nx >= kBoardCols || ny >= kBoardRows) continue;
        const int n = nx + ny * kBoardCols;
        if (from_[n] >= 0 || blocked(cx, cy, nx, ny, d)) continue;
        from_[n] = c;
        if (n == goal) {
          int len = 0;
          for (int k = goal; k != start; k = from_[k]) ++len;
          return len;
        }
        queue_[tail++] = n;
      }
    }
    return -1;
  }
  // The cells reachable from (x0, y0), in the order reached.
  std::vector<int> Reachable(int x0, int y0, MAZEBLOCKPROC blocked) {
    Find(x0, y0, -1, -1, blocked);
    int n = 0;
    for (int v : from_) n += v >= 0;
    return std::vector<int>(queue_, queue_ + n);
  }

 private:
  int from_[kBoardCells];
  int queue_[kBoardCells];
};

long gQuestions = 0;
BOOL CountedQuestion(int x0, int y0, int x1, int y1, int direction) {
  ++gQuestions;
  return MazeBlockingCallback(x0, y0, x1, y1, direction);
}

void BM_MerrivaneMapPaths(benchmark::State& state, int level) {
  const double load = MachineLoad();
  Game game(nullptr);
  if (!Game::Start(level, 2) || !gWorld.board || !gWorld.board->GetPathFinder() || !gWorld.runner) {
    state.SkipWithError("the game did not reach play on the map");
    return;
  }
  // The searches ask about the board as it stands: nothing moves meanwhile.
  vt::headless::KeyUp(VK_LEFT);
  vt::headless::KeyUp(VK_RIGHT);
  CMerrivaneLevel* board = gWorld.board;
  CMerrivanePathFinder* finder = board->GetPathFinder();
  MazeBfs bfs;
  const int from = gWorld.runner->GetCell();
  const std::vector<int> reach = bfs.Reachable(from % kBoardCols, from / kBoardCols, &MazeBlockingCallback);
  std::vector<int> spots;
  for (size_t i = 0; i < reach.size() && spots.size() < 12; i += std::max<size_t>(1, reach.size() / 12))
    spots.push_back(reach[i]);
  struct Query {
    int x0, y0, x1, y1;
  };
  std::vector<Query> queries;
  long asks = 0, asksBfs = 0;
  double len = 0, lenBfs = 0;
  int candidates = 0;
  for (int a : spots)
    for (int b : spots) {
      if (a == b) continue;
      ++candidates;
      const Query q = {a % kBoardCols, a / kBoardCols, b % kBoardCols, b / kBoardCols};
      finder->SetBlockedCallback(&CountedQuestion);
      gQuestions = 0;
      const int n = finder->FindPath(q.x0, q.y0, q.x1, q.y1);
      const long asked = gQuestions;
      gQuestions = 0;
      const int nb = bfs.Find(q.x0, q.y0, q.x1, q.y1, &CountedQuestion);
      if (n <= 0) continue;
      if (nb <= 0) {
        finder->SetBlockedCallback(&MazeBlockingCallback);
        state.SkipWithError("BFS finds no path where the finder does");
        return;
      }
      queries.push_back(q);
      asks += asked;
      asksBfs += gQuestions;
      len += n;
      lenBfs += nb;
    }
  finder->SetBlockedCallback(&MazeBlockingCallback);
  if (queries.empty()) {
    state.SkipWithError("the finder solves none of the searches");
    return;
  }
  auto runFinder = [&] {
    for (const Query& q : queries) benchmark::DoNotOptimize(board->FindPath(q.x0, q.y0, q.x1, q.y1));
  };
  auto runBfs = [&] {
    for (const Query& q : queries) benchmark::DoNotOptimize(bfs.Find(q.x0, q.y0, q.x1, q.y1, &MazeBlockingCallback));
  };
  for (auto _ : state) runFinder();
  state.SetItemsProcessed(state.iterations() * int64_t(queries.size()));
  std::vector<double> ratios;
  const double n = double(queries.size());
  double finderBest = 1e30, bfsBest = 1e30;
  for (int round = 0; round < 7; ++round) {
    const std::vector<double> t = TimesInTurns(5, 10, {runFinder, runBfs});
    ratios.push_back(t[0] / t[1]);
    finderBest = std::min(finderBest, t[0] / n);
    bfsBest = std::min(bfsBest, t[1] / n);
  }
  state.counters["ns/search"] = finderBest;
  state.counters["ns/search BFS"] = bfsBest;
  state.counters["÷ BFS min"] = *std::min_element(ratios.begin(), ratios.end());
  state.counters["÷ BFS median"] = Median(ratios);
  state.counters["searches"] = n;
  state.counters["solved %"] = 100.0 * n / double(candidates);
  state.counters["asks"] = double(asks) / n;
  state.counters["asks BFS"] = double(asksBfs) / n;
  state.counters["len"] = len / n;
  state.counters["len BFS"] = lenBfs / n;
  state.counters["load"] = load;
}

// The program with the end-to-end script (see RunProgramScript).
void RunE2EScript(benchmark::State& state, bool bare) {
  const double covered = RunProgramScript(state, "Merrivane", bare);
  if (covered >= 0) state.counters["covered_s"] = covered;
}

void BM_MerrivaneE2EScript(benchmark::State& state) { RunE2EScript(state, false); }
void BM_MerrivaneE2EScriptBare(benchmark::State& state) { RunE2EScript(state, true); }

}  // namespace

BENCHMARK(BM_MerrivaneFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MerrivaneQuietFrame)->Unit(benchmark::kMicrosecond);
const bool kMapPathsRegistered = [] {
  for (int level = 1; level <= kShippedLevels; ++level)
    benchmark::RegisterBenchmark(("BM_MerrivaneMapPaths/Level" + std::to_string(level)).c_str(),
                                 [level](benchmark::State& st) { BM_MerrivaneMapPaths(st, level); })
        ->Unit(benchmark::kMicrosecond)
        ->Iterations(20);
  return true;
}();
BENCHMARK(BM_MerrivanePathShare)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_MerrivaneE2EScript)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_MerrivaneE2EScriptBare)->Unit(benchmark::kMillisecond)->Iterations(5);

BENCHMARK_MAIN();
