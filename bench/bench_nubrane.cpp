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

namespace {

constexpr int kSize = 40;
constexpr DWORD kFrame = 16;  // ms of virtual time per frame

std::u16string Handheld(const std::string& host) {
  WCHAR path[MAX_PATH];
  if (!VtHandheldPath(host.c_str(), path, MAX_PATH)) return u"";
  return path;
}

void Copy(WCHAR* to, size_t room, const std::u16string& from) {
  size_t i = 0;
  for (; i < from.size() && i + 1 < room; i++) to[i] = from[i];
  to[i] = 0;
}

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
class Game {
 public:
  explicit Game(const std::vector<uint8_t>& level) {
    char tmpl[] = "/tmp/vt-bench-nubrane-XXXXXX";
    if (!mkdtemp(tmpl)) return;
    dir = tmpl;
    setenv("VANTOREL_REGISTRY", (dir + "/registry.reg").c_str(), 1);
    VtRegistryReload();
    vt::headless::SetAutoClose(false);
    vt::headless::ClearScript();
    QuarrinInitLibrary();
    kvd::Writer w(16);
    w.AddData(kvd::Bytes{0});
    w.AddData(kvd::Bytes{0});
    w.AddGroup({MakeResId(4, RESTYPE_DATA, 3)});
    w.AddData(level);
    std::string error;
    if (!w.WriteFile(dir + "/Bench.LVL", &error)) return;
    CDataStore* store = new CDataStore(u"Software\\Quenlow\\Vantorel\\Nubrane", CDataStore::KEY_MACHINE);
    store->SetDataString(u"LevelPack", u"Bench.LVL");
    store->Release();
    CGameSceneEx::ResetFirstPrompt();
    def.cbSize = CTitle::TITLEDEF_SIZE;
    Copy(def.szTitle, 128, u"Nubrane");
    def.pfnCreateScene = CreateScene;
    Copy(def.szDataStore, 255, u"Software\\Quenlow\\Vantorel");
    Copy(def.szSearchPath, 261, Handheld(dir) + u";" + Handheld(VT_BIN_DIR));
    def.nIcon = 1;
    def.nDisplayWidth = 800;
    def.nDisplayHeight = 600;
    title = new CGameTitle(def);
    if (!title->InitTitle(NULL, FALSE) || !pScene) return;
    for (int i = 0; i < 6000 && !Playing(); i++) Frame();
  }
  ~Game() {
    if (title) {
      title->ExitTitle();
      Pump();
      delete title;
    }
    QuarrinFreeLibrary();
    VtRegistryReload();
    if (!dir.empty()) std::filesystem::remove_all(dir);
  }

  static bool Playing() {
    CGameScene* s = CGameScene::GetGameScene();
    return s && s->IsPlaying();
  }
  static void Pump() {
    MSG msg;
    for (int guard = 0; guard < 10000 && PeekMessageW(&msg, NULL, 0, 0, PM_REMOVE); guard++) {
      if (msg.message == WM_QUIT) break;
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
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

  std::string dir;
  CTitle::TITLEDEF def = {};
  CGameTitle* title = nullptr;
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
  for (auto _ : state) {
    Game::Frame();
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
}

void BM_NubraneFrame(benchmark::State& state) { PlayFrames(state, BigLevel(), true); }
void BM_NubraneFlowFrame(benchmark::State& state) { PlayFrames(state, EmptyLevel(), false); }

// The program with the end-to-end script, as the ctest runs it (its trace
// file, its screenshots, the script's first registry file with the fixed
// "Random" seed); the counters say how many times faster than real time it
// goes through the virtual time the script covers, on the mean run and on
// the quickest. The bare run leaves out the trace file and the screenshots:
// the difference is what writing them costs.
void RunE2EScript(benchmark::State& state, bool bare) {
  const std::string work = bare ? "/tmp/vt-bench-nubrane-e2e-bare" : "/tmp/vt-bench-nubrane-e2e";
  const std::string folder = std::string(VT_SOURCE_DIR) + "/games/Nubrane/e2e";
  std::string script = folder + "/script.txt";
  // The last line's time is what the script covers.
  DWORD covered = 0;
  std::string kept;
  if (FILE* f = fopen(script.c_str(), "r")) {
    char line[512];
    while (fgets(line, sizeof line, f)) {
      const DWORD t = DWORD(strtoul(line, nullptr, 10));
      if (line[0] >= '0' && line[0] <= '9' && t > covered) covered = t;
      if (!strstr(line, " shot ")) kept += line;
    }
    fclose(f);
  }
  std::filesystem::remove_all(work);
  std::filesystem::create_directories(work);
  if (bare) {
    script = work + "/script.txt";
    if (FILE* f = fopen(script.c_str(), "w")) {
      fputs(kept.c_str(), f);
      fclose(f);
    }
  }
  const std::string trace = bare ? std::string() : " VANTOREL_TRACE=" + work + "/run/trace.txt";
  double seconds = 0, best = 0;
  for (auto _ : state) {
    state.PauseTiming();
    std::filesystem::remove_all(work + "/run");
    std::filesystem::create_directories(work + "/run");
    std::filesystem::copy_file(folder + "/registry.reg", work + "/run/registry.reg");
    state.ResumeTiming();
    const std::string cmd = "cd " + work + "/run && env -u VANTOREL_INSTANCE_DIR -u VANTOREL_DISPLAY" +
                            " VANTOREL_BACKEND=headless VANTOREL_SCRIPT=" + script + trace +
                            " VANTOREL_REGISTRY=" + work + "/run/registry.reg " + VT_BIN_DIR + "/Nubrane > /dev/null 2>&1";
    const auto t0 = std::chrono::steady_clock::now();
    const int rc = std::system(cmd.c_str());
    const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    seconds += took;
    if (best == 0 || took < best) best = took;
    if (rc != 0) {
      state.SkipWithError("the program did not end with status 0");
      break;
    }
  }
  std::filesystem::remove_all(work);
  // On the mean run, and on the quickest (the one a busy machine disturbed least).
  if (state.iterations() && seconds > 0) {
    state.counters["x_real_time"] = double(covered) / 1000.0 / (seconds / double(state.iterations()));
    state.counters["x_real_time_best"] = double(covered) / 1000.0 / best;
  }
}

// The program's start and end alone: headless, with a script that quits at
// once, started directly (no shell). Counters: the mean start-to-exit time
// in milliseconds, the CPU time it took, and the largest peak resident size
// of the runs in MiB.
void BM_NubraneStartQuit(benchmark::State& state) {
  const std::string work = "/tmp/vt-bench-nubrane-start";
  std::filesystem::remove_all(work);
  std::filesystem::create_directories(work);
  const std::string script = work + "/script.txt";
  if (FILE* f = fopen(script.c_str(), "w")) {
    fputs("0 quit\n", f);
    fclose(f);
  }
  const std::string program = std::string(VT_BIN_DIR) + "/Nubrane";
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    const std::string v = *e;
    if (v.rfind("VANTOREL_", 0) == 0 || v.rfind("DISPLAY=", 0) == 0 || v.rfind("WAYLAND_DISPLAY=", 0) == 0) continue;
    env.push_back(v);
  }
  env.push_back("VANTOREL_BACKEND=headless");
  env.push_back("VANTOREL_SCRIPT=" + script);
  env.push_back("VANTOREL_REGISTRY=" + work + "/registry.reg");
  std::vector<char*> envp;
  for (std::string& v : env) envp.push_back(v.data());
  envp.push_back(nullptr);
  std::string arg0 = program;
  char* argv[] = {arg0.data(), nullptr};
  double seconds = 0, cpu = 0;
  long peakKiB = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
      if (chdir(work.c_str()) != 0) _exit(126);
      const int null = open("/dev/null", O_WRONLY);
      if (null >= 0) {
        dup2(null, 1);
        dup2(null, 2);
      }
      execve(program.c_str(), argv, envp.data());
      _exit(127);
    }
    int status = 0;
    struct rusage use {};
    if (pid < 0 || wait4(pid, &status, 0, &use) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      state.SkipWithError("the program did not end with status 0");
      break;
    }
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    cpu += double(use.ru_utime.tv_sec + use.ru_stime.tv_sec) + 1e-6 * double(use.ru_utime.tv_usec + use.ru_stime.tv_usec);
    if (use.ru_maxrss > peakKiB) peakKiB = use.ru_maxrss;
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
BENCHMARK(BM_NubraneStartQuit)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_NubraneE2EScript)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_NubraneE2EScriptBare)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
