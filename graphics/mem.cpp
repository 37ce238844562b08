#include <quarrin/mem.h>

#include <cstdlib>
#include <cstring>
#include <new>

namespace {

// Everything here is constant-initialised (no constructors), so that CMem
// works when it is first used from another library's static constructor.

// Heap ids name the heap a block came from. An id is never given out again
// while its heap lives, and a destroyed heap's id no longer resolves, so a
// block of a destroyed CMem is refused instead of being freed into nowhere.
struct HeapSlot {
  DWORD id;  // 0: free slot
  HANDLE heap;
};
HeapSlot* g_slots;
size_t g_slotCount;
DWORD g_nextHeapId = 1;

CMem::MEMINFO g_info;
DWORD g_pageSize;  // read from the system by every constructor

constexpr SIZE_T kNoSize = (SIZE_T)-1;

HANDLE ResolveHeap(DWORD id) {
  if (id == 0) return nullptr;
  for (size_t i = 0; i < g_slotCount; i++)
    if (g_slots[i].id == id) return g_slots[i].heap;
  return nullptr;
}

DWORD RegisterHeap(HANDLE heap) {
  DWORD id;
  do {
    id = g_nextHeapId++;
  } while (id == 0 || ResolveHeap(id) != nullptr);
  for (size_t i = 0; i < g_slotCount; i++) {
    if (g_slots[i].id == 0) {
      g_slots[i] = {id, heap};
      return id;
    }
  }
  HeapSlot* grown = static_cast<HeapSlot*>(realloc(g_slots, (g_slotCount + 8) * sizeof(HeapSlot)));
  if (!grown) return 0;
  g_slots = grown;
  g_slots[g_slotCount] = {id, heap};
  for (size_t i = g_slotCount + 1; i < g_slotCount + 8; i++) g_slots[i] = {0, nullptr};
  g_slotCount += 8;
  return id;
}

void UnregisterHeap(DWORD id) {
  if (id == 0) return;
  bool any = false;
  for (size_t i = 0; i < g_slotCount; i++) {
    if (g_slots[i].id == id) g_slots[i] = {0, nullptr};
    if (g_slots[i].id != 0) any = true;
  }
  if (!any) {
    free(g_slots);
    g_slots = nullptr;
    g_slotCount = 0;
  }
}

DWORD PageSize() { return g_pageSize ? g_pageSize : 4096; }

// The size of n usable bytes plus the header, rounded up to whole pages, or 0
// when that does not fit the 32-bit counters (such a request fails).
UINT PagedSize(UINT n) {
  const uint64_t page = PageSize();
  const uint64_t total = (uint64_t)n + CMem::kHeaderSize;
  const uint64_t rounded = (total + page - 1) / page * page;
  return rounded > 0xFFFFFFFFu ? 0 : (UINT)rounded;
}

CMem::BLOCKHEADER* HeaderOf(BYTE* base) { return reinterpret_cast<CMem::BLOCKHEADER*>(base); }

BYTE* BaseOf(const void* p) { return static_cast<BYTE*>(const_cast<void*>(p)) - CMem::kHeaderSize; }

void WriteHeader(BYTE* base, DWORD heapId) {
  CMem::BLOCKHEADER header = {};
  header.heapId = heapId;
  memcpy(base, &header, sizeof header);
}

// The committed size of the page block that starts at base, or 0 when the
// system does not report a committed region of its own starting there.
SIZE_T CommittedSize(BYTE* base) {
  MEMORY_BASIC_INFORMATION mbi;
  if (VirtualQuery(base, &mbi, sizeof mbi) == 0) return 0;
  if (mbi.State != MEM_COMMIT || mbi.BaseAddress != base || mbi.AllocationBase != base) return 0;
  return mbi.RegionSize;
}

// The heap's size of a heap block (header included), or kNoSize when its heap
// is gone or does not know the block.
SIZE_T HeapBlockSize(BYTE* base, HANDLE* heapOut) {
  HANDLE heap = ResolveHeap(HeaderOf(base)->heapId);
  if (!heap) return kNoSize;
  SIZE_T size = HeapSize(heap, 0, base);
  if (size == kNoSize || size < CMem::kHeaderSize) return kNoSize;
  if (heapOut) *heapOut = heap;
  return size;
}

CMem* g_libraryHeap;

void DestroyLibraryHeap() {
  CMem* heap = g_libraryHeap;
  g_libraryHeap = nullptr;
  delete heap;
}

}  // namespace

CMem::CMem(UINT initial, BOOL serialize) : heap(nullptr), heapId(0), heapBytes(0), pageBytes(0), blocks(0) {
  heap = HeapCreate(serialize ? 0 : HEAP_NO_SERIALIZE, initial ? initial : 4096, 0);
  if (heap) {
    heapId = RegisterHeap(heap);
    if (heapId == 0) {  // no room to name it: serve every block from pages
      HeapDestroy(heap);
      heap = nullptr;
    }
  }
  g_info.heaps++;
  SYSTEM_INFO si = {};
  GetSystemInfo(&si);
  if (si.dwPageSize) g_pageSize = si.dwPageSize;
}

CMem::~CMem() {
  // Releases every heap block at once; page blocks still live are not
  // released: their owners free them first.
  if (heap) HeapDestroy(heap);
  UnregisterHeap(heapId);
  g_info.heapBytes -= heapBytes;
  g_info.pageBytes -= pageBytes;
  g_info.blocks -= blocks;
  g_info.heaps--;
}

void* CMem::Alloc(UINT n, BOOL zero) {
  if (PagedSize(n) == 0) return nullptr;
  const SIZE_T total = (SIZE_T)n + kHeaderSize;
  if (n <= kMaxHeapBlock && heap) {
    BYTE* base = static_cast<BYTE*>(HeapAlloc(heap, zero ? HEAP_ZERO_MEMORY : 0, total));
    if (base) {
      WriteHeader(base, heapId);
      SIZE_T size = HeapSize(heap, 0, base);
      if (size == kNoSize) size = total;
      heapBytes += (DWORD)size;
      g_info.heapBytes += (DWORD)size;
      blocks++;
      g_info.blocks++;
      return base + kHeaderSize;
    }
    // A failed heap allocation falls back to pages.
  }
  return AllocPages(total);
}

void* CMem::AllocPages(size_t total) {
  // Committed pages come zeroed from the system, so the zero flag needs no work.
  BYTE* base = static_cast<BYTE*>(VirtualAlloc(nullptr, total, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
  if (!base) return nullptr;
  WriteHeader(base, 0);
  SIZE_T size = CommittedSize(base);
  if (size) {
    pageBytes += (DWORD)size;
    g_info.pageBytes += (DWORD)size;
    blocks++;
    g_info.blocks++;
  }
  return base + kHeaderSize;
}

void* CMem::Free(void* p) {
  if (!p) return nullptr;
  BYTE* base = BaseOf(p);
  if (HeaderOf(base)->heapId != 0) {
    HANDLE blockHeap = nullptr;
    SIZE_T size = HeapBlockSize(base, &blockHeap);
    if (size == kNoSize || !HeapFree(blockHeap, 0, base)) return nullptr;
    heapBytes -= (DWORD)size;
    g_info.heapBytes -= (DWORD)size;
  } else {
    SIZE_T size = CommittedSize(base);
    if (size == 0) return nullptr;
    VirtualFree(base, size, MEM_DECOMMIT);
    VirtualFree(base, 0, MEM_RELEASE);
    pageBytes -= (DWORD)size;
    g_info.pageBytes -= (DWORD)size;
  }
  blocks--;
  g_info.blocks--;
  return nullptr;
}

void* CMem::Realloc(void* p, UINT n, BOOL zero) {
  if (!p) return Alloc(n, zero);
  if (PagedSize(n) == 0) return nullptr;
  BYTE* base = BaseOf(p);
  if (HeaderOf(base)->heapId == 0) return ReallocPages(base, n, zero);

  HANDLE blockHeap = nullptr;
  const SIZE_T oldSize = HeapBlockSize(base, &blockHeap);
  if (oldSize == kNoSize) return nullptr;  // its heap is gone or does not know it: leave it alone
  if (n <= kMaxHeapBlock) {
    BYTE* moved = static_cast<BYTE*>(
        HeapReAlloc(blockHeap, zero ? HEAP_ZERO_MEMORY : 0, base, (SIZE_T)n + kHeaderSize));
    if (moved) {
      SIZE_T newSize = HeapSize(blockHeap, 0, moved);
      if (newSize == kNoSize) newSize = (SIZE_T)n + kHeaderSize;
      heapBytes += (DWORD)newSize - (DWORD)oldSize;
      g_info.heapBytes += (DWORD)newSize - (DWORD)oldSize;
      return moved + kHeaderSize;
    }
  }
  return Move(base, oldSize, n, zero);
}

void* CMem::ReallocPages(BYTE* base, UINT n, BOOL zero) {
  const SIZE_T oldSize = CommittedSize(base);
  if (oldSize == 0) return nullptr;  // the system does not report the block: leave it alone
  const SIZE_T newSize = PagedSize(n);
  if (newSize <= oldSize) {
    if (newSize < oldSize && VirtualFree(base + newSize, oldSize - newSize, MEM_DECOMMIT)) {
      pageBytes -= (DWORD)(oldSize - newSize);
      g_info.pageBytes -= (DWORD)(oldSize - newSize);
    }
    // Keep what lies past the usable size zeroed, as fresh pages are, so that
    // a later growth within these pages shows no stale bytes.
    const SIZE_T used = (SIZE_T)n + kHeaderSize;
    const SIZE_T kept = CommittedSize(base);
    if (kept > used) memset(base + used, 0, kept - used);
    return base + kHeaderSize;
  }
  // Grow in place when the pages right after the committed part are still
  // reserved for this block.
  MEMORY_BASIC_INFORMATION mbi;
  if (VirtualQuery(base + oldSize, &mbi, sizeof mbi) != 0 && mbi.State == MEM_RESERVE &&
      mbi.AllocationBase == base && mbi.RegionSize >= newSize - oldSize &&
      VirtualAlloc(base + oldSize, newSize - oldSize, MEM_COMMIT, PAGE_READWRITE) != nullptr) {
    const SIZE_T grownSize = CommittedSize(base);
    if (grownSize > oldSize) {
      pageBytes += (DWORD)(grownSize - oldSize);
      g_info.pageBytes += (DWORD)(grownSize - oldSize);
    }
    return base + kHeaderSize;
  }
  return Move(base, oldSize, n, zero);
}

void* CMem::Move(BYTE* base, size_t oldSize, UINT n, BOOL zero) {
  void* moved = Alloc(n, zero);
  if (!moved) return nullptr;
  const size_t oldUsable = oldSize - kHeaderSize;
  memcpy(moved, base + kHeaderSize, n < oldUsable ? n : oldUsable);
  Free(base + kHeaderSize);
  return moved;
}

void* CMem::Copy(const void* p) {
  if (!p) return nullptr;
  BYTE* base = BaseOf(p);
  SIZE_T size;
  if (HeaderOf(base)->heapId != 0) {
    size = HeapBlockSize(base, nullptr);
    if (size == kNoSize) return nullptr;
  } else {
    size = CommittedSize(base);
    if (size < kHeaderSize) return nullptr;
  }
  const SIZE_T usable = size - kHeaderSize;
  if (usable > 0xFFFFFFFFu) return nullptr;
  void* copy = Alloc((UINT)usable, FALSE);
  if (copy) memcpy(copy, p, usable);
  return copy;
}

BOOL CMem::Lock() { return TRUE; }

BOOL CMem::Unlock() { return TRUE; }

UINT CMem::Compact() { return 0; }

void CMem::GetMemInfo(MEMINFO& info) { info = g_info; }

CMem* QuarrinHeap() {
  if (!g_libraryHeap) {
    g_libraryHeap = new (std::nothrow) CMem();
    // Registered after the platform state that the heap uses and before the
    // static objects of the libraries and programs built on this one, so it
    // goes after them and before the platform when the process ends.
    if (g_libraryHeap) atexit(DestroyLibraryHeap);
  }
  return g_libraryHeap;
}
