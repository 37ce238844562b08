// The shell library built into the platform ("aygshell.dll").
#pragma once

#include <windows.h>

namespace vt {

// The handle LoadLibraryW answers for the shell library; it is no host module.
HMODULE ShellModule();
// The shell library's export of that name, or nullptr.
FARPROC ShellProcAddress(const char* name);
// The flags of the last SHFullScreen call (0 before any).
DWORD ShellFullScreenState();

}  // namespace vt
