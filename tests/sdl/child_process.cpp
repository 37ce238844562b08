#include "child_process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace vttest {

namespace {

using Clock = std::chrono::steady_clock;

}  // namespace

bool WaitFor(double seconds, const std::function<bool()>& cond) {
  auto end = Clock::now() + std::chrono::duration<double>(seconds);
  while (Clock::now() < end) {
    if (cond()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return cond();
}

int WaitChild(pid_t pid, double seconds) {
  int status = 0;
  bool done = WaitFor(seconds, [&] { return waitpid(pid, &status, WNOHANG) == pid; });
  if (!done) {
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    return -1;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

int RunHeadless(const std::string& name, const std::string& folder,
                const std::vector<std::pair<std::string, std::string>>& env, double seconds) {
  const std::string program = BinFolder() + "/" + name;
  pid_t pid = fork();
  if (pid < 0) return -1;
  if (pid == 0) {
    if (chdir(folder.c_str()) != 0) _exit(126);
    unsetenv("VANTOREL_INSTANCE_DIR");
    unsetenv("VANTOREL_DISPLAY");
    setenv("VANTOREL_BACKEND", "headless", 1);
    for (const auto& [key, value] : env) setenv(key.c_str(), value.c_str(), 1);
    execl(program.c_str(), name.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  return WaitChild(pid, seconds);
}

std::string BinFolder() {
  if (const char* bin = std::getenv("VANTOREL_BIN"); bin && *bin) return bin;
  char self[4096];
  ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  if (n <= 0) return ".";
  std::string path(self, static_cast<size_t>(n));
  return path.substr(0, path.rfind('/'));
}

void DetachChild(const char* log) {
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  int out = open(log, O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (out < 0) out = open("/dev/null", O_RDWR);
  dup2(out, 1);
  dup2(out, 2);
  close(out);
}

void SuppressHostLeaks(const std::string& dir) {
  // In sanitizer builds: the host's desktop libraries keep allocations to
  // the end that the leak check cannot trace (the layer never shuts SDL
  // down); leaks of the layer's own stay reported.
  std::string suppressions = dir + "/lsan.supp";
  if (FILE* f = std::fopen(suppressions.c_str(), "w")) {
    std::fputs("leak:libdbus-1.so\nleak:libX11.so\nleak:libxcb.so\nleak:libGLX\nleak:libGL.so\nleak:_dri.so\nleak:libasound.so\n", f);
    std::fclose(f);
  }
  // The leak check leaves out the thread storage of libraries loaded at run
  // time (the software GL's compiler has some). The sanitizer runtime guesses
  // where such a block begins from the bytes before it, which it reads as a C
  // library header: one that lands on the wrong offset in the heap gives it a
  // range at a small address, and the check dies at exit on a bad read. The
  // storage of the program's own libraries, taken at start, is still looked
  // through.
  std::string lsan = "suppressions=" + suppressions + ":print_suppressions=0:intercept_tls_get_addr=0";
  setenv("LSAN_OPTIONS", lsan.c_str(), 1);
}

}  // namespace vttest
