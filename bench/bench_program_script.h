// The end-to-end script run as the program, shared by the games' benchmarks.
#pragma once

#include <benchmark/benchmark.h>

#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

// The program game (its binary in VT_BIN_DIR, its script and first registry
// file in VT_SOURCE_DIR/games/<game>/e2e) with the end-to-end script, as the
// ctest runs it (its trace file, its screenshots, the script's first registry
// file with the fixed "Random" seed); the counters say how many times faster
// than real time it goes through the virtual time the script covers, on the
// mean run and on the quickest (the one a busy machine disturbed least). The
// bare run leaves out the trace file and the screenshots: the difference is
// what writing them costs. Answers the seconds of virtual time the script
// covers (the last line's time), -1 when nothing ran.
inline double RunProgramScript(benchmark::State& state, const std::string& game, bool bare) {
  std::string id = game;
  for (char& c : id) c = char(std::tolower(static_cast<unsigned char>(c)));
  const std::string work = "/tmp/vt-bench-" + id + (bare ? "-e2e-bare" : "-e2e");
  const std::string folder = std::string(VT_SOURCE_DIR) + "/games/" + game + "/e2e";
  std::string script = folder + "/script.txt";
  // The last line's time is what the script covers.
  unsigned long covered = 0;
  std::string kept;
  if (FILE* f = fopen(script.c_str(), "r")) {
    char line[512];
    while (fgets(line, sizeof line, f)) {
      const unsigned long t = strtoul(line, nullptr, 10);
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
    if (std::filesystem::exists(folder + "/registry.reg"))
      std::filesystem::copy_file(folder + "/registry.reg", work + "/run/registry.reg");
    state.ResumeTiming();
    const std::string cmd = "cd " + work + "/run && env -u VANTOREL_INSTANCE_DIR -u VANTOREL_DISPLAY" +
                            " VANTOREL_BACKEND=headless VANTOREL_SCRIPT=" + script + trace +
                            " VANTOREL_REGISTRY=" + work + "/run/registry.reg " + VT_BIN_DIR + "/" + game +
                            " > /dev/null 2>&1";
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
  if (!state.iterations() || seconds <= 0) return -1;
  const double virtualSeconds = double(covered) / 1000.0;
  state.counters["x_real_time"] = virtualSeconds / (seconds / double(state.iterations()));
  state.counters["x_real_time_best"] = virtualSeconds / best;
  return virtualSeconds;
}
