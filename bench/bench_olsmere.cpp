// Olsmere in play: one full frame (the clock on by 16 ms, the queue, the
// scene's service pass) on a level of 40 workers under fast forward (a game
// tick every 10 ms): walking to and fro on four brick floors, digging down
// and across through them and building stairs, with their scripts running
// and the view redrawn. Beside it the same frame with one worker walking
// (the tool bar, the time display, the view and the flow), the frame cut in
// its halves (the clock and the message loop, then the service pass), one
// game Tick of the 40 workers alone (their walk steps and mask tests), and
// the end-to-end script run headless as the program, against the virtual
// time it covers.
//
// Everything runs on the headless backend in a folder of its own with a
// fresh registry file; the game's files come from the build's bin folder.
#include <benchmark/benchmark.h>
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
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

#include "kvd_writer.h"
#include "level_format.h"
#include "olsmere_controller.h"
#include "olsmere_game.h"
#include "olsmere_level.h"
#include "olsmere_player.h"
#include "olsmere_scene.h"
#include "worker.h"

#include "bench_frame_ticks.h"
#include "bench_game_title.h"
#include "bench_program_script.h"
#include "bench_timing.h"

namespace {

namespace ol = olsmere_level;

constexpr DWORD kFrame = 16;  // ms of virtual time per frame
constexpr int kFloors = 4;

// Four brick floors two rows apart between stone walls (a fall from one to
// the next is safe), the door on the top one and the exit shut away in a
// stone corner where no worker comes. busy: forty workers and every skill
// 99 times; else one worker and none.
std::vector<std::string> Rows() {
  std::vector<std::string> rows(size_t(ol::kRows), "#..................#");
  rows[0] = "####################";
  rows[1] = "#.................X#";
  rows[2] = "#.D..............###";
  for (int f = 0; f < kFloors; f++) rows[size_t(3 + 3 * f)] = "#==================#";
  rows[size_t(ol::kRows - 1)] = "####################";
  return rows;
}

std::vector<uint8_t> Codes(const std::vector<std::string>& rows) {
  std::vector<uint8_t> codes;
  for (const std::string& r : rows)
    for (char c : r) codes.push_back(uint8_t(std::max(0, ol::CodeOfChar(c))));
  return codes;
}

// The game's title on its real scene with a one-level pack of its own.
class Game : public CBenchGame {
 public:
  explicit Game(bool busy) : CBenchGame("olsmere") {
    const std::vector<uint8_t> codes = Codes(Rows());
    const int none[ol::kSkills] = {}, many[ol::kSkills] = {99, 99, 99, 99, 99, 99};
    // The map and its mask.
    const std::vector<uint8_t> map =
        ol::WriteMap(ol::MakeHeader(ol::kMaxTime, 2000000000, busy ? kMaxWorkers : 1, busy ? many : none), codes);
    if (!UsePack(u"Quillisk", "Bench.lvl", {map, ol::MaskFromCodes(codes)})) return;
    if (!Open(u"Olsmere", CreateScene)) return;
    for (int i = 0; i < 6000 && !Playing(); i++) Frame();
  }

  static bool Playing() {
    CGameScene* s = CGameScene::GetGameScene();
    return s && s->IsPlaying() && gOlsmere.controller && gOlsmere.controller->IsRunning() &&
           !gOlsmere.controller->HasEnded();
  }
  // One frame in its two halves (kept out of line, so that a profile shows
  // what falls under each).
  __attribute__((noinline)) static void Loop() {
    vt::headless::Advance(kFrame);
    Pump();
  }
  __attribute__((noinline)) static void Service() {
    if (pScene) pScene->Service();
  }
  static void Frame() {
    Loop();
    Service();
  }
  static int Active() {
    int n = 0;
    for (CWorker* w : gOlsmere.workers) n += w && w->IsActive() ? 1 : 0;
    return n;
  }

  // The level started anew as a turn starts it, fast forward on, and every
  // worker of the level let out at once on the floors, spread along them
  // (as the door lets them out, at a floor's cell), half of them facing
  // left.
  static bool Start() {
    COlsmereController* c = gOlsmere.controller;
    COlsmerePlayer* p = gOlsmere.player;
    if (!c || !p) return false;
    p->SetPropertyValue(p->PLAYERPROP_LIVES, 9);
    c->StopLevel();
    c->StartLevel();
    c->RunLevel();
    if (!c->IsFastForward()) c->OnToolbarCommand(COlsmereController::kFastForwardButton);
    const int n = c->GetWorkers();
    for (int i = 0; i < n; i++) {
      CWorker* w = gOlsmere.workers[i];
      if (!w || w->IsSpawned()) continue;
      const int floor = i % kFloors, col = 1 + (i / kFloors * 7 + floor * 3) % 18;
      const POINT at = gOlsmere.level->CellCentre((2 + 3 * floor) * kOlsmereCols + col);
      w->Spawn(at.x, at.y + gOlsmere.tileHeight / 2 - 1);
      if (i % 2) w->TurnAndWalk();
    }
    for (int i = 0; i < 50; i++) Frame();
    return Playing();
  }

  // A round's skills: a few walking workers dig down, dig across or build,
  // as the tool bar and a tap give them; the counts kept up.
  static void KeepBusy(int round) {
    COlsmereController* c = gOlsmere.controller;
    if (!c) return;
    static const int kSkillsUsed[] = {SKILL_DIG_DOWN, SKILL_BUILD, SKILL_DIG_ACROSS, SKILL_BUILD};
    int given = 0;
    for (int k = 0; k < kMaxWorkers && given < 4; k++) {
      CWorker* w = gOlsmere.workers[(k + round * 5) % kMaxWorkers];
      if (!w || !w->IsActive() || w->IsBusy()) continue;
      const int skill = kSkillsUsed[(round + given) % 4];
      c->OnToolbarCommand(COlsmereController::kFirstButton + UINT(skill));
      c->SetCount(skill, 99);
      w->OnClick();
      given++;
    }
  }
};

struct FrameCounts {
  double active = 0, busy = 0, ticks = 0, restarts = 0;
  void Add() {
    for (CWorker* w : gOlsmere.workers) {
      active += w && w->IsActive() ? 1 : 0;
      busy += w && w->IsActive() && w->IsBusy() ? 1 : 0;
    }
  }
  void Report(benchmark::State& state) const {
    using C = benchmark::Counter;
    state.counters["workers"] = C(active, C::kAvgIterations);
    state.counters["busy"] = C(busy, C::kAvgIterations);
    if (ticks > 0) state.counters["ticks/frame"] = C(ticks, C::kAvgIterations);
    state.counters["restarts"] = restarts;
  }
};

// The level is started anew (outside the timing) every 40 rounds, long
// before its time runs out and about when the floors are dug away, and
// once fewer than half the workers are left.
bool Worn(bool busy, int round) {
  return !Game::Playing() || round % 40 == 39 || (busy && Game::Active() < kMaxWorkers / 2);
}

// A frame of play, timed whole and in its halves.
void PlayFrames(benchmark::State& state, bool busy) {
  Game game(busy);
  if (!Game::Start()) {
    state.SkipWithError("the game did not reach play");
    return;
  }
  int round = 0;
  UINT frames = 0;
  FrameCounts counts;
  double loopNs = 0, serviceNs = 0;
  if (busy) Game::KeepBusy(round);
  CFrameTicks frameTicks;
  for (auto _ : state) {
    const int ticks = gOlsmere.controller->GetTickCount();
    const auto t0 = std::chrono::steady_clock::now();
    Game::Loop();
    const auto t1 = std::chrono::steady_clock::now();
    Game::Service();
    const auto t2 = std::chrono::steady_clock::now();
    loopNs += std::chrono::duration<double, std::nano>(t1 - t0).count();
    serviceNs += std::chrono::duration<double, std::nano>(t2 - t1).count();
    frameTicks.Add(std::chrono::duration<double, std::nano>(t2 - t0).count());
    counts.ticks += gOlsmere.controller->GetTickCount() - ticks;
    if (++frames % 16 == 0 || !Game::Playing()) {
      state.PauseTiming();
      ++round;
      if (Worn(busy, round)) {
        counts.restarts++;
        if (!Game::Start()) {
          state.SkipWithError("the level did not start again");
          break;
        }
      }
      if (busy) Game::KeepBusy(round);
      state.ResumeTiming();
    }
    counts.Add();
    vt::headless::ClearTrace();
  }
  counts.Report(state);
  const double n = double(std::max<int64_t>(1, int64_t(state.iterations())));
  state.counters["loop_us"] = loopNs / 1000.0 / n;
  state.counters["service_us"] = serviceNs / 1000.0 / n;
  frameTicks.Report(state);
}

void BM_OlsmereFrame(benchmark::State& state) { PlayFrames(state, true); }
void BM_OlsmereQuietFrame(benchmark::State& state) { PlayFrames(state, false); }

// One game Tick of the forty workers alone: every active worker's step (its
// walk, fall or skill step and the mask tests they make), and a release when
// one is due; no clock, queue or drawing.
void BM_OlsmereTick(benchmark::State& state) {
  Game game(true);
  if (!Game::Start()) {
    state.SkipWithError("the game did not reach play");
    return;
  }
  int round = 0;
  UINT ticks = 0;
  FrameCounts counts;
  Game::KeepBusy(round);
  for (auto _ : state) {
    gOlsmere.controller->Tick();
    if (++ticks % 16 == 0 || !Game::Playing()) {
      state.PauseTiming();
      ++round;
      // The workers' scripts and the drawing catch up, untimed.
      Game::Service();
      if (Worn(true, round)) {
        counts.restarts++;
        if (!Game::Start()) {
          state.SkipWithError("the level did not start again");
          break;
        }
      }
      Game::KeepBusy(round);
      state.ResumeTiming();
    }
    counts.Add();
  }
  counts.Report(state);
}

// The program with the end-to-end script (see RunProgramScript).
void RunE2EScript(benchmark::State& state, bool bare) {
  const double covered = RunProgramScript(state, "Olsmere", bare);
  if (covered >= 0) state.counters["covered_s"] = covered;
}

void BM_OlsmereE2EScript(benchmark::State& state) { RunE2EScript(state, false); }
void BM_OlsmereE2EScriptBare(benchmark::State& state) { RunE2EScript(state, true); }

}  // namespace

BENCHMARK(BM_OlsmereFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OlsmereQuietFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OlsmereTick)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OlsmereE2EScript)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_OlsmereE2EScriptBare)->Unit(benchmark::kMillisecond)->Iterations(5);

BENCHMARK_MAIN();
