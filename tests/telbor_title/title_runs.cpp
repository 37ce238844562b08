#include "title_runs.h"

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <thread>

#include "child_process.h"

namespace ttitle {

std::string TempDir(const char* stem) {
  std::string tmpl = std::string("/tmp/") + stem + "XXXXXX";
  std::vector<char> buf(tmpl.begin(), tmpl.end());
  buf.push_back(0);
  return mkdtemp(buf.data()) ? std::string(buf.data()) : std::string();
}

void RemoveDir(const std::string& dir) {
  if (dir.empty()) return;
  std::string cmd = "rm -rf '" + dir + "'";
  if (std::system(cmd.c_str()) != 0) std::fprintf(stderr, "cannot remove %s\n", dir.c_str());
}

ProgramRun RunHeadless(const std::string& dir, const std::string& script, const std::vector<std::string>& args,
                const std::vector<std::string>& extraEnv) {
  ProgramRun run;
  const std::string program = vttest::BinFolder() + "/telbor_test_title";
  const std::string scriptPath = dir + "/script.txt", tracePath = dir + "/trace.txt", logPath = dir + "/log.txt";
  std::ofstream(scriptPath) << script;
  pid_t pid = fork();
  if (pid == 0) {
    vttest::DetachChild(logPath.c_str());
    setenv("VANTOREL_BACKEND", "headless", 1);
    setenv("VANTOREL_SCRIPT", scriptPath.c_str(), 1);
    setenv("VANTOREL_TRACE", tracePath.c_str(), 1);
    setenv("TELBOR_TEST_ECHO", "1", 1);
    unsetenv("VANTOREL_DISPLAY");
    for (const std::string& e : extraEnv) putenv(strdup(e.c_str()));
    std::vector<std::string> argv{program};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char*> list;
    for (std::string& a : argv) list.push_back(a.data());
    list.push_back(nullptr);
    execv(program.c_str(), list.data());
    _exit(127);
  }
  if (pid < 0) return run;
  run.status = vttest::WaitChild(pid, 60);
  std::ifstream trace(tracePath);
  for (std::string line; std::getline(trace, line);) {
    const size_t space = line.find(' ');
    run.trace.push_back(space == std::string::npos ? line : line.substr(space + 1));
  }
  std::ifstream log(logPath);
  for (std::string line; std::getline(log, line);)
    if (line.rfind("log ", 0) == 0) run.log.push_back(line.substr(4));
  return run;
}

}  // namespace ttitle
