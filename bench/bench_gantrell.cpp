// Gantrell in play: one full frame (the clock on by 16 ms, the queue, the
// scene's service pass) on a board of three-hit bricks with three balls in
// play testing bricks from their display hooks, capsules falling, laser
// shots rising, and the cracks and breaks the balls make, the paddle kept
// under the lowest falling ball. Beside it the same frame with one ball, the
// frame cut in its halves (the clock and the message loop, then the service
// pass where the balls, capsules and shots move and the view is drawn), and
// the end-to-end script run headless as the program, against the virtual
// time it covers.
//
// Everything runs on the headless backend at 240 x 320 in a folder of its
// own with a fresh registry file; the game's files come from the build's bin
// folder.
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
#include <telbor/input_control.h>
#include <telbor/scene.h>
#include <vt/ext.h>
#include <vt/headless.h>

#include "ball.h"
#include "gantrell_board.h"
#include "gantrell_game.h"
#include "gantrell_player.h"
#include "gantrell_scene.h"
#include "kvd_writer.h"
#include "laser_shot.h"
#include "level_format.h"
#include "paddle.h"
#include "power_up.h"

#include "bench_frame_ticks.h"
#include "bench_game_title.h"
#include "bench_program_script.h"

namespace {

namespace gl = gantrell_level;

constexpr DWORD kFrame = 16;  // ms of virtual time per frame

// Ten rows of three-hit bricks over the level columns every display shows,
// and in every third cell of the lower rows a capsule of type 0 (the large
// paddle, which at difficulty 0 is the paddle's own size: caught, it changes
// nothing the frame measures).
std::vector<uint8_t> Record() {
  std::vector<uint8_t> r(gl::kRecordSize, gl::kEmpty);
  for (int row = 0; row < gl::kRows; row++)
    for (int col = gl::kFirstSafeColumn; col <= gl::kLastSafeColumn; col++) {
      r[size_t(row * gl::kCols + col)] = uint8_t(24 + (row + col) % 4);
      if (row >= 5 && (row + col) % 3 == 0) r[size_t(gl::kItemOffset + row * gl::kCols + col)] = 0;
    }
  return r;
}

class Game : public CBenchGame {
 public:
  Game() : CBenchGame("gantrell") {
    if (!UsePack(u"Gantrell", "Bench.Lvl", {Record()})) return;
    if (!Open(u"Gantrell", CreateScene, 240, 320)) return;
    for (int i = 0; i < 6000 && !Playing(); i++) Frame();
  }

  static bool Playing() {
    CGameScene* s = CGameScene::GetGameScene();
    return s && s->IsPlaying() && gGantrell.player && gGantrell.paddle;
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

  // The paddle under the lowest ball that falls (as a player's stylus
  // keeps it), else under the lowest ball.
  static void Steer() {
    CBall* lowest = nullptr;
    int lowestY = -100000;
    for (CBall* b : gGantrell.balls) {
      if (!b || !b->IsMoving()) continue;
      const POINT p = *b->CDrawObj::GetPosition();
      const bool falling = b->GetAngle() > 1800;
      const int y = int(p.y) + (falling ? 100000 : 0);
      if (y > lowestY) lowestY = y, lowest = b;
    }
    if (!lowest) return;
    const POINT p = *lowest->CDrawObj::GetPosition();
    gGantrell.paddle->OnInput(INPUT_POSITION, int(p.x), gGantrell.field.paddleLine);
  }

  // Play going on as the frame needs it: lives kept up, the board built
  // anew before it runs low, a ball served when none flies and the balls
  // split while fewer than all three do.
  static bool KeepUp(int wanted) {
    CGantrellPlayer* p = gGantrell.player;
    if (!Playing() || !p) return false;
    p->SetPropertyValue(p->PLAYERPROP_LIVES, 9);
    if (p->hitsLeft < 200) {
      p->RequestBoardReload();
      LoadLevel();
      DrawBoard();
    }
    if (BallsInPlay() == 0) ServeBall();
    if (gGantrell.paddle->GetHeldBall()) gGantrell.paddle->ReleaseBall();
    if (BallsInPlay() < wanted) SplitBalls();
    return BallsInPlay() > 0;
  }
  // Two capsules from the brick area's bottom and two laser shots a round.
  static void Shower(int round) {
    const GANTRELLFIELD& f = gGantrell.field;
    const int span = f.right - f.left - f.cw;
    for (int i = 0; i < 2; i++) {
      const int x = f.left + f.cw / 2 + (round * 37 + i * 71) % span;
      DropPowerUp(0, x, f.brickBottom);
      if (CLaserShot* s = NextShot()) s->Shoot(x);
    }
  }
};

// A frame of play, timed whole and in its halves; balls: how many fly.
void PlayFrames(benchmark::State& state, int balls) {
  Game game;
  if (!Game::KeepUp(balls)) {
    state.SkipWithError("the game did not reach play");
    return;
  }
  int round = 0;
  UINT frames = 0;
  double loopNs = 0, serviceNs = 0, flying = 0, hits = 0, restarts = 0;
  if (balls > 1) Game::Shower(round);
  CFrameTicks frameTicks;
  for (auto _ : state) {
    const int left = gGantrell.player ? gGantrell.player->hitsLeft : 0;
    Game::Steer();
    const auto t0 = std::chrono::steady_clock::now();
    Game::Loop();
    const auto t1 = std::chrono::steady_clock::now();
    Game::Service();
    const auto t2 = std::chrono::steady_clock::now();
    loopNs += std::chrono::duration<double, std::nano>(t1 - t0).count();
    serviceNs += std::chrono::duration<double, std::nano>(t2 - t1).count();
    frameTicks.Add(std::chrono::duration<double, std::nano>(t2 - t0).count());
    flying += BallsInPlay();
    if (gGantrell.player) hits += left - gGantrell.player->hitsLeft;
    if (++frames % 16 == 0 || BallsInPlay() < balls) {
      state.PauseTiming();
      ++round;
      if (BallsInPlay() == 0) restarts++;
      if (!Game::KeepUp(balls)) {
        state.SkipWithError("play did not go on");
        break;
      }
      if (balls > 1 && frames % 16 == 0) Game::Shower(round);
      state.ResumeTiming();
    }
    vt::headless::ClearTrace();
  }
  using C = benchmark::Counter;
  state.counters["balls"] = C(flying, C::kAvgIterations);
  state.counters["hits/frame"] = C(hits, C::kAvgIterations);
  state.counters["serves"] = restarts;
  const double n = double(std::max<int64_t>(1, int64_t(state.iterations())));
  state.counters["loop_us"] = loopNs / 1000.0 / n;
  state.counters["service_us"] = serviceNs / 1000.0 / n;
  frameTicks.Report(state);
}

void BM_GantrellFrame(benchmark::State& state) { PlayFrames(state, kBalls); }
void BM_GantrellOneBallFrame(benchmark::State& state) { PlayFrames(state, 1); }

// The program with the end-to-end script (see RunProgramScript).
void RunE2EScript(benchmark::State& state, bool bare) {
  const double covered = RunProgramScript(state, "Gantrell", bare);
  if (covered >= 0) state.counters["covered_s"] = covered;
}

void BM_GantrellE2EScript(benchmark::State& state) { RunE2EScript(state, false); }
void BM_GantrellE2EScriptBare(benchmark::State& state) { RunE2EScript(state, true); }

}  // namespace

BENCHMARK(BM_GantrellFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GantrellOneBallFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GantrellE2EScript)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_GantrellE2EScriptBare)->Unit(benchmark::kMillisecond)->Iterations(5);

BENCHMARK_MAIN();
