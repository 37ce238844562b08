// The ground a test title stands on: a folder of its own with a fresh registry
// file, the headless backend without a script and without closing by itself,
// and Quarrin loaded. Close gives it all back.
#pragma once

#include <windows.h>
#include <quarrin/quarrin.h>
#include <vt/ext.h>
#include <vt/headless.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace vttest {

class Sandbox {
 public:
  // FALSE when no folder could be made; stem names it under /tmp.
  bool Open(const char* stem) {
    std::string tmpl = std::string("/tmp/") + stem + "-XXXXXX";
    if (!mkdtemp(tmpl.data())) return false;
    dir = tmpl;
    setenv("VANTOREL_REGISTRY", (dir + "/registry.reg").c_str(), 1);
    VtRegistryReload();
    vt::headless::SetAutoClose(false);
    vt::headless::ClearScript();
    QuarrinInitLibrary();
    return true;
  }

  void Close() {
    QuarrinFreeLibrary();
    VtRegistryReload();
    if (!dir.empty()) std::filesystem::remove_all(dir);
  }

  std::string dir;
};

}  // namespace vttest
