// Each game's start, headless, to its first frame and out (a script that
// quits at once), beside the trivial C program the project builds: whole
// processes, the game and the trivial one in turns, so that both meet the
// same machine. Each iteration is one turn of both; the counters are the
// minimum, median and maximum of each (ms), the ratios of the game's to the
// trivial program's minimum and median, and the machine's load (the
// one-minute load average at the end).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "bench_program_script.h"

namespace {

struct Spread {
  double min = 0, median = 0, max = 0;
};

Spread SpreadOf(std::vector<double> ms) {
  Spread s;
  if (ms.empty()) return s;
  std::sort(ms.begin(), ms.end());
  s.min = ms.front();
  s.max = ms.back();
  const size_t n = ms.size();
  s.median = n % 2 ? ms[n / 2] : (ms[n / 2 - 1] + ms[n / 2]) / 2;
  return s;
}

void BM_StartToFirstFrame(benchmark::State& state, const std::string& game) {
  const QuitAtOnce quit = MakeQuitAtOnce("start");
  if (quit.folder.empty()) {
    state.SkipWithError("no folder of its own in the temporary directory");
    return;
  }
  const std::string& work = quit.folder;
  const std::vector<std::string>& env = quit.env;
  const std::string program = std::string(VT_BIN_DIR) + "/" + game;
  // A first run writes the registry file: the runs measured start as a
  // player's later starts do.
  if (!RunProgram(program, work, env).ok) {
    state.SkipWithError("the program did not end with status 0");
    std::filesystem::remove_all(work);
    return;
  }
  std::vector<double> ours, trivial;
  for (auto _ : state) {
    const ProgramRun floor = RunProgram(VT_TRIVIAL_PROGRAM, work, {});
    const ProgramRun played = RunProgram(program, work, env);
    if (!played.ok || !floor.ok) {
      state.SkipWithError("a program did not end with status 0");
      break;
    }
    trivial.push_back(1000.0 * floor.seconds);
    ours.push_back(1000.0 * played.seconds);
  }
  std::filesystem::remove_all(work);
  if (ours.empty()) return;
  const Spread g = SpreadOf(ours), t = SpreadOf(trivial);
  state.counters["ms_min"] = g.min;
  state.counters["ms_median"] = g.median;
  state.counters["ms_max"] = g.max;
  state.counters["trivial_ms_min"] = t.min;
  state.counters["trivial_ms_median"] = t.median;
  state.counters["trivial_ms_max"] = t.max;
  if (t.min > 0) state.counters["ratio_min"] = g.min / t.min;
  if (t.median > 0) state.counters["ratio_median"] = g.median / t.median;
  double load[1] = {0};
  if (getloadavg(load, 1) == 1) state.counters["load1"] = load[0];
}

}  // namespace

BENCHMARK_CAPTURE(BM_StartToFirstFrame, Nubrane, std::string("Nubrane"))->Unit(benchmark::kMillisecond)->Iterations(30);
BENCHMARK_CAPTURE(BM_StartToFirstFrame, Dravolet, std::string("Dravolet"))->Unit(benchmark::kMillisecond)->Iterations(30);
BENCHMARK_CAPTURE(BM_StartToFirstFrame, Merrivane, std::string("Merrivane"))->Unit(benchmark::kMillisecond)->Iterations(30);
BENCHMARK_CAPTURE(BM_StartToFirstFrame, Olsmere, std::string("Olsmere"))->Unit(benchmark::kMillisecond)->Iterations(30);
BENCHMARK_CAPTURE(BM_StartToFirstFrame, Gantrell, std::string("Gantrell"))->Unit(benchmark::kMillisecond)->Iterations(30);

BENCHMARK_MAIN();
