// The choice of backend: made once, from VANTOREL_BACKEND and the display.
#include "backend.h"
#include "kernel/settings_internal.h"
#include "script_runner.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace vt {

namespace {

bool HaveDisplay() {
  const char* x = std::getenv("DISPLAY");
  const char* w = std::getenv("WAYLAND_DISPLAY");
  return (x && *x) || (w && *w);
}

struct Choice {
  BackendKind kind = BackendKind::Headless;
  bool named = false;  // VANTOREL_BACKEND asked for it
};

const Choice& GetChoice() {
  static const Choice choice = [] {
    Choice c;
    const char* b = std::getenv("VANTOREL_BACKEND");
    if (b && *b) {
      c.named = true;
      if (std::strcmp(b, "headless") == 0) c.kind = BackendKind::Headless;
      else if (std::strcmp(b, "sdl") == 0) c.kind = BackendKind::Host;
      else RefuseSetting(std::string("VANTOREL_BACKEND=\"") + b + "\" is no backend; use \"headless\" or \"sdl\"");
    } else {
      c.kind = HaveDisplay() ? BackendKind::Host : BackendKind::Headless;
    }
    return c;
  }();
  return choice;
}

// The host backend's module, loaded once, from the folder of this library
// (the programs' bin folder), only when the host backend was chosen.
struct HostModule {
  VTCREATEHOSTBACKEND backend = nullptr;
  VTCREATEHOSTAUDIO audio = nullptr;
  std::string why;  // why it is not there
};

const HostModule& GetHostModule() {
  static const HostModule module = [] {
    HostModule m;
    std::string path = VT_HOST_MODULE;
    Dl_info self;
    if (dladdr(reinterpret_cast<void*>(&SelectedBackend), &self) && self.dli_fname) {
      std::string at = self.dli_fname;
      size_t slash = at.rfind('/');
      if (slash != std::string::npos) path = at.substr(0, slash + 1) + VT_HOST_MODULE;
    }
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
      const char* error = dlerror();
      m.why = "its module cannot be loaded (" + std::string(error ? error : path.c_str()) + ")";
      return m;
    }
    m.backend = reinterpret_cast<VTCREATEHOSTBACKEND>(dlsym(handle, "VtCreateHostBackend"));
    m.audio = reinterpret_cast<VTCREATEHOSTAUDIO>(dlsym(handle, "VtCreateHostAudio"));
    if (!m.backend) m.why = "its module " + path + " has no backend";
    return m;  // the module stays loaded to the end
  }();
  return module;
}

Backend* MakeBackend() {
  const Choice& c = GetChoice();
  if (c.kind == BackendKind::Headless) return CreateHeadlessBackend();
  // SDL would fall back on its invisible off-screen driver and run without a
  // word: a window was asked for, and there is nowhere to show it.
  if (c.named && !HaveDisplay() && !std::getenv("SDL_VIDEODRIVER"))
    RefuseSetting("VANTOREL_BACKEND=sdl needs a display, but neither DISPLAY nor WAYLAND_DISPLAY is set "
           "(start it in a desktop session, or use VANTOREL_BACKEND=headless)");
  const HostModule& host = GetHostModule();
  std::string why = host.why;
  Backend* b = host.backend ? host.backend(&why) : nullptr;
  if (b) return b;
  if (c.named) RefuseSetting("VANTOREL_BACKEND=sdl cannot start: " + why);
  std::fprintf(stderr, "vantorel: no display backend could start (%s); running headless\n", why.c_str());
  return CreateHeadlessBackend();
}

}  // namespace

BackendKind SelectedBackend() { return GetChoice().kind; }

Backend& GetBackend() {
  static Backend* backend = MakeBackend();
  return *backend;
}

AudioOutput& GetAudio() {
  static AudioOutput* audio = [] {
    AudioOutput* a = nullptr;
    if (SelectedBackend() == BackendKind::Host && GetHostModule().audio) a = GetHostModule().audio();
    if (a && ScriptNamed()) a = CreateTracedAudio(a);
    return a ? a : CreateHeadlessAudio();
  }();
  return *audio;
}

// A scripted run in a window is a test run too: it starts no desktop program
// and looks for no other instance, so that it is the headless run again.
bool SharesDesktop() { return SelectedBackend() == BackendKind::Host && !ScriptNamed(); }

}  // namespace vt
