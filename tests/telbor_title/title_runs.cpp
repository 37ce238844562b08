/*
 * Runs the test title as a child process and collects what it wrote. RunHeadless puts the script
 * in the given folder, passes the paths as settings, waits for the exit, then reads trace and log
 * back. The folder must exist beforehand and outlive any reading of screenshots in it.
 */
#include "title_runs.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>

#include "child_process.h"

namespace ttitle {

std::string TempDir(const char* stem) {
  std::string tmpl = std::string("/tmp/") + stem + "XXXXXX";
  // mkdtemp rewrites the X characters in place, so it needs a writable, null-terminated copy.
  std::vector<char> buf(tmpl.begin(), tmpl.end());
  buf.push_back(0);
  return mkdtemp(buf.data()) ? std::string(buf.data()) : std::string();
}

void RemoveDir(const std::string& dir) {
  // TempDir returns an empty name on failure, so cleanup then does nothing.
  if (dir.empty()) return;
  std::error_code failed;
  std::filesystem::remove_all(dir, failed);
  if (failed) std::fprintf(stderr, "cannot remove %s: %s\n", dir.c_str(), failed.message().c_str());
}

ProgramRun RunHeadless(const std::string& dir, const std::string& script, const std::vector<std::string>& args,
                const std::vector<std::string>& extraEnv) {
  ProgramRun run;
  const std::string scriptPath = dir + "/script.txt", tracePath = dir + "/trace.txt", logPath = dir + "/log.txt";
  // The temporary stream closes here, so the script is flushed before the child starts.
  std::ofstream(scriptPath) << script;
  vttest::ProgramStart start;
  start.program = vttest::BinFolder() + "/telbor_test_title";
  start.args = args;
  start.settings = {{"VANTOREL_SCRIPT", scriptPath}, {"VANTOREL_TRACE", tracePath},
                    {"VANTOREL_REGISTRY", dir + "/registry.reg"}, {"TELBOR_TEST_ECHO", "1"}};
  // Splits at the first '=': "A=b=c" sets A to "b=c".
  for (const std::string& e : extraEnv) start.settings.push_back({e.substr(0, e.find('=')), e.substr(e.find('=') + 1)});
  start.log = logPath;
  run.status = vttest::RunToEnd(start, 60);
  std::ifstream trace(tracePath);
  for (std::string line; std::getline(trace, line);) {
    const size_t space = line.find(' ');
    run.trace.push_back(space == std::string::npos ? line : line.substr(space + 1));
  }
  std::ifstream log(logPath);
  // "log create Alpha" is kept as "create Alpha"; lines without the prefix are dropped.
  for (std::string line; std::getline(log, line);)
    if (line.rfind("log ", 0) == 0) run.log.push_back(line.substr(4));
  return run;
}

}  // namespace ttitle
