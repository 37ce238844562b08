// The end-to-end script run as the program, shared by the games' benchmarks,
// and the whole-process runs under it (the start-up benchmark's too).
#pragma once

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

// A folder of the run's own in the temporary directory ("vt-bench-<tag>-"
// and a unique end), made now, so that two runs at once never share one;
// empty when it cannot be made.
inline std::string BenchTempFolder(const std::string& tag) {
  std::error_code ec;
  std::string folder = (std::filesystem::temp_directory_path(ec) / ("vt-bench-" + tag + "-XXXXXX")).string();
  if (ec || !mkdtemp(folder.data())) return "";
  return folder;
}

// One whole run of a program, started directly (no shell).
struct ProgramRun {
  bool ok = false;      // it ended by itself with status 0
  double seconds = 0;   // from the start to its end, on the wall clock
  double cpu = 0;       // user and system time
  long peakKiB = 0;     // peak resident size
};

// Runs program in folder with the environment of this process less the
// platform's settings and the display (VANTOREL_*, DISPLAY, WAYLAND_DISPLAY),
// plus extra ("NAME=value" each); its output goes to /dev/null.
inline ProgramRun RunProgram(const std::string& program, const std::string& folder,
                             const std::vector<std::string>& extra) {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    const std::string v = *e;
    if (v.rfind("VANTOREL_", 0) == 0 || v.rfind("DISPLAY=", 0) == 0 || v.rfind("WAYLAND_DISPLAY=", 0) == 0) continue;
    env.push_back(v);
  }
  env.insert(env.end(), extra.begin(), extra.end());
  std::vector<char*> envp;
  for (std::string& v : env) envp.push_back(v.data());
  envp.push_back(nullptr);
  std::string arg0 = program;
  char* argv[] = {arg0.data(), nullptr};
  ProgramRun run;
  const auto t0 = std::chrono::steady_clock::now();
  const pid_t pid = fork();
  if (pid == 0) {
    if (chdir(folder.c_str()) != 0) _exit(126);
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
  if (pid < 0 || wait4(pid, &status, 0, &use) != pid) return run;
  run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  run.cpu = double(use.ru_utime.tv_sec + use.ru_stime.tv_sec) + 1e-6 * double(use.ru_utime.tv_usec + use.ru_stime.tv_usec);
  run.peakKiB = use.ru_maxrss;
  return run;
}

// A folder of its own with a script that quits at once ("0 quit"), and the
// environment of a headless run there with its own registry file: a program's
// start to its first frame and out. The folder is empty when it cannot be
// made.
struct QuitAtOnce {
  std::string folder;
  std::vector<std::string> env;
};

inline QuitAtOnce MakeQuitAtOnce(const std::string& tag) {
  QuitAtOnce q;
  q.folder = BenchTempFolder(tag);
  if (q.folder.empty()) return q;
  const std::string script = q.folder + "/script.txt";
  if (FILE* f = fopen(script.c_str(), "w")) {
    fputs("0 quit\n", f);
    fclose(f);
  }
  q.env = {"VANTOREL_BACKEND=headless", "VANTOREL_SCRIPT=" + script, "VANTOREL_REGISTRY=" + q.folder + "/registry.reg"};
  return q;
}

// The program game (its binary in VT_BIN_DIR, its script and first registry
// file in VT_SOURCE_DIR/games/<game>/e2e) with the end-to-end script, as the
// ctest runs it (its trace file, its screenshots, the script's first registry
// file with the fixed "Random" seed), in a folder of the run's own; the
// counters say how many times faster than real time it goes through the
// virtual time the script covers, on the mean run and on the quickest (the
// one a busy machine disturbed least). The bare run leaves out the trace file
// and the screenshots, the harness's share of a run. A full run also makes a
// bare run after each of its own (not timed by the benchmark) and reports its
// figures beside its own (x_real_time_bare, x_real_time_bare_best) and the
// share of the mean run that the trace and the shots took (harness_pct).
// Answers the seconds of virtual time the script covers (the last line's
// time), -1 when nothing ran.
inline double RunProgramScript(benchmark::State& state, const std::string& game, bool bare) {
  std::string id = game;
  for (char& c : id) c = char(std::tolower(static_cast<unsigned char>(c)));
  const std::string work = BenchTempFolder(id + "-e2e");
  if (work.empty()) {
    state.SkipWithError("no folder of its own in the temporary directory");
    return -1;
  }
  const std::string folder = std::string(VT_SOURCE_DIR) + "/games/" + game + "/e2e";
  const std::string script = folder + "/script.txt";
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
  const std::string bareScript = work + "/script.txt";
  if (FILE* f = fopen(bareScript.c_str(), "w")) {
    fputs(kept.c_str(), f);
    fclose(f);
  }
  const std::string program = std::string(VT_BIN_DIR) + "/" + game;
  const std::string run = work + "/run";
  // One run in a fresh folder with the script's first registry file.
  auto once = [&](bool withHarness) {
    std::filesystem::remove_all(run);
    std::filesystem::create_directories(run);
    if (std::filesystem::exists(folder + "/registry.reg"))
      std::filesystem::copy_file(folder + "/registry.reg", run + "/registry.reg");
    std::vector<std::string> env = {"VANTOREL_BACKEND=headless", "VANTOREL_REGISTRY=" + run + "/registry.reg",
                                    "VANTOREL_SCRIPT=" + (withHarness ? script : bareScript)};
    if (withHarness) env.push_back("VANTOREL_TRACE=" + run + "/trace.txt");
    return RunProgram(program, run, env);
  };
  double seconds = 0, best = 0, bareSeconds = 0, bareBest = 0;
  for (auto _ : state) {
    const ProgramRun r = once(!bare);
    state.PauseTiming();
    if (!r.ok) {
      state.SkipWithError("the program did not end with status 0");
      state.ResumeTiming();
      break;
    }
    seconds += r.seconds;
    if (best == 0 || r.seconds < best) best = r.seconds;
    if (!bare) {
      const ProgramRun b = once(false);
      bareSeconds += b.seconds;
      if (bareBest == 0 || b.seconds < bareBest) bareBest = b.seconds;
    }
    state.ResumeTiming();
  }
  std::filesystem::remove_all(work);
  if (!state.iterations() || seconds <= 0) return -1;
  const double n = double(state.iterations());
  const double virtualSeconds = double(covered) / 1000.0;
  state.counters["x_real_time"] = virtualSeconds / (seconds / n);
  state.counters["x_real_time_best"] = virtualSeconds / best;
  if (!bare && bareSeconds > 0) {
    state.counters["x_real_time_bare"] = virtualSeconds / (bareSeconds / n);
    state.counters["x_real_time_bare_best"] = virtualSeconds / bareBest;
    state.counters["harness_pct"] = 100.0 * (seconds - bareSeconds) / seconds;
  }
  return virtualSeconds;
}
