#include <quarrin/quarrin.h>

#include <quarrin/mem.h>

namespace {

constexpr DWORD kProcessDetach = 0;
constexpr DWORD kProcessAttach = 1;

// The library's start and end routines: nothing to do on either side.
void QuarrinStart() {}
void QuarrinEnd() {}

// The library's entry point: TRUE for every reason.
BOOL QuarrinEntry(HINSTANCE module, DWORD reason, LPVOID reserved) {
  (void)module;
  (void)reserved;
  if (reason == kProcessAttach)
    QuarrinStart();
  else if (reason == kProcessDetach)
    QuarrinEnd();
  return TRUE;
}

// Loading the library: the library heap exists before any exported function
// can run, then the entry point sees the process attach.
__attribute__((constructor)) void QuarrinAttach() {
  QuarrinHeap();
  QuarrinEntry(nullptr, kProcessAttach, nullptr);
}

__attribute__((destructor)) void QuarrinDetach() { QuarrinEntry(nullptr, kProcessDetach, nullptr); }

}  // namespace

BOOL QuarrinInitLibrary() { return TRUE; }

void QuarrinFreeLibrary() {}
