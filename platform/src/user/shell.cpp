// The shell library. The desktop has no shell bar nor input panel: the calls
// are recorded and traced so that a backend and the tests can see them; the
// input panel going up or down starts or stops the host's typed text.
#include <aygshell.h>

#include "backend.h"
#include "user/shell.h"
#include <vt/testing.h>

#include <atomic>
#include <cstring>

namespace {

// The shell library's handle: the address of this object, which no host
// module handle can equal.
const int kShellModule = 0;

std::atomic<DWORD> fullScreenState{0};

}  // namespace

BOOL SHFullScreen(HWND, DWORD state) {
  fullScreenState.store(state);
  vt::Trace("shell fullscreen 0x%02X", state);
  return TRUE;
}

BOOL SHSipPreference(HWND, SIPSTATE state) {
  static const char* const names[] = {"up", "down", "forcedown", "unchanged", "inputdialog"};
  if (static_cast<unsigned>(state) >= sizeof names / sizeof names[0]) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  vt::Trace("shell sip %s", names[state]);
  // The host's keyboard types into the program while the panel is up.
  if (state == SIP_UP) vt::GetBackend().SetTextInput(true);
  if (state == SIP_DOWN || state == SIP_FORCEDOWN) vt::GetBackend().SetTextInput(false);
  return TRUE;
}

namespace vt {

HMODULE ShellModule() { return reinterpret_cast<HMODULE>(const_cast<int*>(&kShellModule)); }

FARPROC ShellProcAddress(const char* name) {
  if (std::strcmp(name, "SHFullScreen") == 0) return reinterpret_cast<FARPROC>(&SHFullScreen);
  if (std::strcmp(name, "SHSipPreference") == 0) return reinterpret_cast<FARPROC>(&SHSipPreference);
  return nullptr;
}

DWORD ShellFullScreenState() { return fullScreenState.load(); }

}  // namespace vt
