// What the memory functions tell the rest of the layer.
#pragma once

#include <windows.h>

#include <cstddef>

namespace vt {

// The bytes from address to the end of the memory the layer handed out that
// holds it (a heap or local block, or readable committed pages of a virtual
// region); 0 for memory the layer did not hand out (static data, the stack,
// the host's malloc).
size_t ReadableExtent(const void* address);

}  // namespace vt
