#include "child_process.h"

#include <cstdio>

namespace vttest {

int RunHeadless(const std::string& name, const std::string& folder,
                const std::vector<std::pair<std::string, std::string>>& env, double seconds) {
  ProgramStart start;
  start.program = BinFolder() + "/" + name;
  start.settings = env;
  start.folder = folder;
  return RunToEnd(start, seconds);
}

std::pair<std::string, std::string> HostLeakSetting(const std::string& dir) {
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
  return {"LSAN_OPTIONS", "suppressions=" + suppressions + ":print_suppressions=0:intercept_tls_get_addr=0"};
}

}  // namespace vttest
