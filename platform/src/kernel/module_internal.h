// What the module loader tells the rest of the layer about loaded modules.
#pragma once

#include <windows.h>

struct link_map;  // the loader's record of a loaded module (<link.h>)

namespace vt {

// The program's own module handle (what GetModuleHandleW(NULL) answers).
HMODULE ProgramModule();
// The loaded module that a handle names: a handle from LoadLibraryW, the
// program's handle, or any address inside a loaded module. Answers the
// module's identity (its link map; the same for every way of naming it), or
// nullptr when the handle names no loaded module. NULL answers nullptr.
const void* ModuleIdentity(HMODULE module);
// The loaded module (its link map) whose mapping holds address, code or data;
// nullptr when none does. A lookup in the loader's table of mappings, not a
// search of the modules' symbols.
::link_map* ModuleAt(const void* address);

}  // namespace vt
