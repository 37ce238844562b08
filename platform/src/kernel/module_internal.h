// What the module loader tells the rest of the layer about loaded modules.
#pragma once

#include <windows.h>

namespace vt {

// The program's own module handle (what GetModuleHandleW(NULL) answers).
HMODULE ProgramModule();
// The loaded module that a handle names: a handle from LoadLibraryW, the
// program's handle, or any address inside a loaded module. Answers the
// module's identity (its link map; the same for every way of naming it), or
// nullptr when the handle names no loaded module. NULL answers nullptr.
const void* ModuleIdentity(HMODULE module);

}  // namespace vt
