#include <telbor/telbor_heap.h>

#include <quarrin/mem.h>

#include <cstdlib>
#include <new>

namespace {

// Constant-initialised, so that a static constructor that runs before this
// file's own may already ask for the heap.
CMem* g_heap;
bool g_heapGone;

void DestroyHeap() {
  CMem* heap = g_heap;
  g_heap = nullptr;
  g_heapGone = true;
  delete heap;
}

struct HeapStartup {
  HeapStartup() { TelborHeap(); }
} g_heapStartup;

}  // namespace

CMem* TelborHeap() {
  if (!g_heap && !g_heapGone) {
    g_heap = new (std::nothrow) CMem(0, 0);
    if (g_heap) atexit(DestroyHeap);
  }
  return g_heap;
}
