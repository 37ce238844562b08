// The test game's flow (tests/testgame): one full frame in play, a scene
// service pass with the command bar, the game's sprites and a running tally
// (the bonus count after a won level, then the level tally before the next
// turn: the game wins again whenever it plays), on a virtual clock 16 ms on
// per frame; and the whole headless script of the game's first run as a
// child process, with how many times faster than real time it runs.
#include <benchmark/benchmark.h>

#include <gamekit/game_scene.h>
#include <gamekit/game_title.h>
#include <quarrin/quarrin.h>
#include <vt/ext.h>
#include <vt/headless.h>
#include <windows.h>

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>

// The test game's title definition (tests/testgame/test_game.cpp, compiled in).
namespace testgame {
CTitle::TITLEDEF MakeTitleDef();
}

namespace {

std::string BinFolder() {
  char self[4096];
  ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  if (n <= 0) return ".";
  std::string path(self, size_t(n));
  return path.substr(0, path.rfind('/'));
}

void Pump() {
  MSG msg;
  for (int guard = 0; guard < 10000 && PeekMessageW(&msg, NULL, 0, 0, PM_REMOVE); guard++) {
    if (msg.message == WM_QUIT) break;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

void Frame(DWORD ms) {
  vt::headless::Advance(ms);
  Pump();
  if (pScene) pScene->Service();
}

void BM_PlayFrameWithTally(benchmark::State& state) {
  const std::string dir = "/tmp/vt-bench-flow-" + std::to_string(getpid());
  std::string cmd = "mkdir -p '" + dir + "'";
  if (std::system(cmd.c_str()) != 0) return state.SkipWithError("no temporary folder");
  setenv("VANTOREL_REGISTRY", (dir + "/registry.reg").c_str(), 1);
  VtRegistryReload();
  vt::headless::SetAutoClose(false);
  if (chdir(BinFolder().c_str()) != 0) return state.SkipWithError("no bin folder");
  QuarrinInitLibrary();
  CTitle::TITLEDEF def = testgame::MakeTitleDef();
  auto* title = new CGameTitle(def);
  if (!title->InitTitle(NULL, FALSE) || !pScene) return state.SkipWithError("the test game does not start");
  CGameScene* scene = CGameScene::GetGameScene();
  // Past the intro and the first level tally: in play.
  for (int i = 0; i < 600 && !(scene && scene->IsPlaying()); ++i) Frame(16);
  if (!scene || !scene->IsPlaying()) return state.SkipWithError("the game does not reach play");
  // The player's W key wins the level.
  vt::headless::KeyPress('W');
  int64_t wins = 1;
  double loopNs = 0, serviceNs = 0;
  for (auto _ : state) {
    if (scene->IsPlaying()) {
      state.PauseTiming();
      vt::headless::KeyPress('W');
      Pump();
      ++wins;
      state.ResumeTiming();
    }
    // The frame in its two halves: the clock and the message loop (timers,
    // queued commands), then the scene's service pass (animation, drawing,
    // presenting).
    const auto t0 = std::chrono::steady_clock::now();
    vt::headless::Advance(16);
    Pump();
    const auto t1 = std::chrono::steady_clock::now();
    if (pScene) pScene->Service();
    const auto t2 = std::chrono::steady_clock::now();
    loopNs += std::chrono::duration<double, std::nano>(t1 - t0).count();
    serviceNs += std::chrono::duration<double, std::nano>(t2 - t1).count();
  }
  state.counters["loop_us"] = loopNs / 1000.0 / double(state.iterations());
  state.counters["service_us"] = serviceNs / 1000.0 / double(state.iterations());
  state.counters["wins"] = double(wins);
  title->ExitTitle();
  Pump();
  delete title;
  QuarrinFreeLibrary();
  cmd = "rm -rf '" + dir + "'";
  if (std::system(cmd.c_str()) != 0) state.SkipWithError("cannot remove the temporary folder");
}
// One run of a fixed length: the title is made once per process.
BENCHMARK(BM_PlayFrameWithTally)->Unit(benchmark::kMicrosecond)->Iterations(3000);

// The first run's script as the game's end-to-end test runs it.
void BM_HeadlessScript(benchmark::State& state) {
  const std::string dir = "/tmp/vt-bench-script-" + std::to_string(getpid());
  const std::string program = BinFolder() + "/TestGame";
  const std::string script = std::string(VT_TESTGAME_DIR) + "/e2e/script.txt";
  double virtualMs = 0, realMs = 0;
  for (auto _ : state) {
    std::string cmd = "rm -rf '" + dir + "' && mkdir -p '" + dir + "'";
    if (std::system(cmd.c_str()) != 0) return state.SkipWithError("no temporary folder");
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = fork();
    if (pid == 0) {
      if (chdir(dir.c_str()) != 0) _exit(126);
      setenv("VANTOREL_BACKEND", "headless", 1);
      setenv("VANTOREL_SCRIPT", script.c_str(), 1);
      setenv("VANTOREL_TRACE", (dir + "/trace.txt").c_str(), 1);
      setenv("VANTOREL_REGISTRY", (dir + "/registry.reg").c_str(), 1);
      unsetenv("VANTOREL_INSTANCE_DIR");
      execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    realMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return state.SkipWithError("the test game failed");
    std::ifstream trace(dir + "/trace.txt");
    unsigned last = 0;
    for (std::string line; std::getline(trace, line);) last = unsigned(std::strtoul(line.c_str(), nullptr, 10));
    virtualMs += last;
  }
  state.counters["virtual_s"] = virtualMs / 1000.0 / double(state.iterations());
  state.counters["x_real_time"] = realMs > 0 ? virtualMs / realMs : 0;
  std::string cmd = "rm -rf '" + dir + "'";
  if (std::system(cmd.c_str()) != 0) state.SkipWithError("cannot remove the temporary folder");
}
BENCHMARK(BM_HeadlessScript)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
