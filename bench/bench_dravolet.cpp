// Dravolet in play: one full frame (a scene service pass on the virtual
// clock, 16 ms on) on the densest shipped level at difficulty 2 (every lane
// and walker row laid out, the walkers crossing, the traveller on the move
// with its contact test against the three pools, the view following it and
// the redraw), beside the same frame on a quiet level of the same size (no
// traffic, no walkers: the HUD, the view and the flow alone, the floor the
// game's pieces stand on). And the end-to-end script run headless as the
// program, against the virtual time it covers.
//
// Everything runs on the headless backend in a folder of its own with a
// fresh registry file; the game's files come from the build's bin folder.
#include <benchmark/benchmark.h>
#include <windows.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <gamekit/game_scene_ex.h>
#include <gamekit/game_title.h>
#include <gamekit/object_pool.h>
#include <gamekit/tile_map.h>
#include <quarrin/quarrin.h>
#include <telbor/data_store.h>
#include <telbor/res_key.h>
#include <telbor/scene.h>
#include <vt/ext.h>
#include <vt/headless.h>

#include "crossing_walker.h"
#include "dravolet_controller.h"
#include "dravolet_game.h"
#include "dravolet_level.h"
#include "dravolet_player.h"
#include "dravolet_scene.h"
#include "kvd_writer.h"
#include "lane_object.h"
#include "level_format.h"
#include "traveller.h"

#include "bench_frame_ticks.h"
#include "bench_game_title.h"
#include "bench_program_script.h"
#include "bench_timing.h"

namespace {

constexpr DWORD kFrame = 16;  // ms of virtual time per frame

// A quiet town of 12 x 30: the five houses on the top row, pavements
// everywhere else, each row opened by a blocked cell (nothing runs).
std::vector<uint8_t> QuietLevel() {
  constexpr int kCols = 12, kRows = 30;
  std::vector<uint8_t> tiles(size_t(kCols) * kRows, uint8_t(TILE_WALKWAY_ROW));
  for (int c = 0; c < kCols; c++) tiles[size_t(c)] = uint8_t(TILE_HOUSE_FIRST + 1);
  for (int k = 0; k < 5; k++) tiles[size_t(1 + 2 * k)] = uint8_t(TILE_HOUSE_FIRST + 2 * k);
  for (int r = 1; r < kRows; r++) tiles[size_t(r) * kCols] = uint8_t(TILE_BLOCKED_FIRST);
  std::vector<dravolet_level::DRAVOLETROW> rows(size_t(kRows), dravolet_level::DRAVOLETROW{0, 0, 0, 25});
  return dravolet_level::WriteLevel(kCols, kRows, tiles, rows);
}

// The game's title on its real scene: the shipped pack, or a one-level pack
// of its own.
class Game : public CBenchGame {
 public:
  explicit Game(const std::vector<uint8_t>* level) : CBenchGame("dravolet") {
    if (level && !UsePack(u"Dravolet", "Bench.LVL", {*level})) return;
    if (!Open(u"Dravolet", CreateScene)) return;
    RunToTraveller();
  }

  static bool Playing() {
    CGameScene* s = CGameScene::GetGameScene();
    return s && s->IsPlaying() && gDravolet.traveller && gDravolet.traveller->IsAlive();
  }
  // One frame: the clock on by 16 ms, the queue, the scene's service pass.
  static void Frame() {
    vt::headless::Advance(kFrame);
    Pump();
    if (pScene) pScene->Service();
  }
  static bool RunToTraveller() {
    for (int i = 0; i < 6000 && !Playing(); i++) Frame();
    return Playing();
  }

  // The current player's level started anew at the difficulty, as a turn
  // would, until its traveller may be steered.
  static bool Start(int level, int difficulty) {
    CDravoletPlayer* p = gDravolet.player;
    if (!p || !gDravolet.controller) return false;
    p->SetPropertyValue(p->PLAYERPROP_DIFFICULTY, difficulty);
    p->SetPropertyValue(p->PLAYERPROP_LIVES, 9);
    gDravolet.controller->StopLevel();
    p->SetPropertyValue(p->PLAYERPROP_LEVEL, level);
    p->SetPropertyValue(PLAYERPROP_DELIVERED, 0);
    gDravolet.controller->StartLevel();
    return RunToTraveller();
  }
};

UINT Used(const CObjectPool* pool) { return pool ? pool->GetUsedCount() : 0; }

// The shipped level with the most lane objects and row walkers laid out at
// difficulty 2 (the level numbers from 1).
int DensestLevel(int* objects) {
  int best = 1;
  *objects = 0;
  for (int level = 1; level <= gDravolet.levelCount; level++) {
    if (!Game::Start(level, 2)) continue;
    const int n = int(Used(gDravolet.laneTraffic) + Used(gDravolet.rowWalkers));
    if (n >= *objects) {
      *objects = n;
      best = level;
    }
  }
  return best;
}

// The traveller's beat: along the pavements it stands on, one cell a step
// (its own steering), and now and then onto another pavement row further up
// or down the map (placed there), so that the view follows it over the map.
void Steer(int round) {
  CTraveller* t = gDravolet.traveller;
  if (!t || !t->IsAlive() || t->IsBusy() || !pTileMap) return;
  const int cols = pTileMap->width;
  if (round % 16 == 0) {
    int count = 0;
    const BYTE* tiles = gDravolet.level ? gDravolet.level->GetTiles(&count) : nullptr;
    std::vector<int> pavements;
    for (int r = 1; tiles && r < pTileMap->height - 1; r++)
      if (tiles[r * cols + 1] == TILE_WALKWAY_ROW) pavements.push_back(r);
    if (!pavements.empty()) {
      const int row = pavements[size_t(round / 16) % pavements.size()];
      t->PlaceAt(cols / 2, row, DIR_UP);
      t->SetAlive(TRUE);
      t->Show(TRUE);
      return;
    }
  }
  const int c = t->GetCol();
  t->HandleInput((round / 4) % 2 ? (c > 1 ? 8u : 4u) : (c + 2 < cols ? 4u : 8u), 0, 0, 0);
}

void PlayFrames(benchmark::State& state, bool busy) {
  const std::vector<uint8_t> quiet = QuietLevel();
  Game game(busy ? nullptr : &quiet);
  if (!Game::Playing()) {
    state.SkipWithError("the game did not reach play");
    return;
  }
  int objects = 0;
  const int level = busy ? DensestLevel(&objects) : 1;
  if (!Game::Start(level, 2)) {
    state.SkipWithError("the level did not start");
    return;
  }
  int round = 0, restarts = 0;
  UINT frames = 0, lanes = 0, walkers = 0;
  CFrameTicks ticks;
  for (auto _ : state) {
    ticks.Time([] { Game::Frame(); });
    if (++frames % 8 == 0) {
      state.PauseTiming();
      // A hit ends the traveller's turn, and the level starts again before
      // its clock would (every 16 s of play).
      if (!Game::Playing() || frames % 1024 == 0) {
        if (!Game::Playing()) restarts++;
        Game::Start(level, 2);
      }
      Steer(++round);
      state.ResumeTiming();
    }
    lanes += Used(gDravolet.laneTraffic) + Used(gDravolet.rowWalkers);
    walkers += Used(gDravolet.crossingWalkers);
    vt::headless::ClearTrace();
  }
  // The traveller's own part of a frame (the follow broadcast, and the
  // contact test against the three pools, as its display hook runs them
  // after every refresh) beside whole frames, taking turns, on the level
  // started anew (the traveller at its start cell, the traffic about it).
  if (Game::Start(level, 2)) {
    CTraveller* t = gDravolet.traveller;
    const std::vector<double> ns = TimesInTurns(20, 8, {[] { Game::Frame(); },
                                                        [t] {
                                                          t->SetAlive(TRUE);
                                                          t->OnDisplay();
                                                        }});
    state.counters["frame_min_us"] = ns[0] / 1000.0;
    state.counters["traveller_us"] = ns[1] / 1000.0;
  }
  state.counters["objects"] = benchmark::Counter(double(lanes), benchmark::Counter::kAvgIterations);
  state.counters["walkers"] = benchmark::Counter(double(walkers), benchmark::Counter::kAvgIterations);
  state.counters["restarts"] = double(restarts);
  ticks.Report(state);
  state.SetLabel("level " + std::to_string(level));
}

void BM_DravoletFrame(benchmark::State& state) { PlayFrames(state, true); }
void BM_DravoletFlowFrame(benchmark::State& state) { PlayFrames(state, false); }

// The program with the end-to-end script (see RunProgramScript).
void RunE2EScript(benchmark::State& state, bool bare) {
  const double covered = RunProgramScript(state, "Dravolet", bare);
  if (covered >= 0) state.counters["virtual_s"] = covered;
}

void BM_DravoletE2EScript(benchmark::State& state) { RunE2EScript(state, false); }
void BM_DravoletE2EScriptBare(benchmark::State& state) { RunE2EScript(state, true); }

BENCHMARK(BM_DravoletFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DravoletFlowFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DravoletE2EScript)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_DravoletE2EScriptBare)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
