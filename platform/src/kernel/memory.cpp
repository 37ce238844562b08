// Heaps, virtual memory, local allocation and the system information.
#include "kernel/memory_internal.h"
#include <windows.h>

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <set>
#include <new>
#include <vector>

namespace {

// ---- heaps ----

constexpr uint32_t kHeapMagic = 0x50414548u;   // "HEAP"
constexpr uint32_t kBlockMagic = 0x4B4F4C42u;  // "BLOK"
constexpr uint32_t kFreedMagic = 0x44454552u;  // a block already given back

struct Heap;

// Every block of a heap starts with this header; the caller's pointer follows
// it. The blocks of one heap form a doubly linked ring through their headers,
// so that HeapDestroy can free them all.
struct alignas(16) BlockHeader {
  BlockHeader* prev;
  BlockHeader* next;
  Heap* heap;
  size_t size;  // the size asked for
  uint32_t magic;
};

// A heap handle is the address of this struct. lock guards used and the ring. The sentinel points
// at itself when the heap is empty, so a Heap must stay at the address where it was built.
struct Heap {
  uint32_t magic = kHeapMagic;
  DWORD options = 0;
  SIZE_T maximum = 0;  // 0: growable without limit
  SIZE_T used = 0;     // bytes asked for by the live blocks
  bool process = false;
  std::mutex lock;
  BlockHeader ring{};  // sentinel of the block ring

  Heap() { ring.prev = ring.next = &ring; }
};

// Locks the heap's mutex unless the heap or the call asks for no serialization.
class HeapGuard {
 public:
  HeapGuard(Heap* heap, DWORD flags)
      : lock_(((heap->options | flags) & HEAP_NO_SERIALIZE) ? nullptr : &heap->lock) {
    // The choice of locking is made once in the constructor, so the destructor unlocks exactly
    // when this line locked.
    if (lock_) lock_->lock();
  }
  ~HeapGuard() {
    if (lock_) lock_->unlock();
  }
  HeapGuard(const HeapGuard&) = delete;
  HeapGuard& operator=(const HeapGuard&) = delete;

 private:
  std::mutex* lock_;
};

// Turns a handle back into its heap, or NULL for a null handle or one whose magic doesn't match.
// The magic is read through the pointer, so a non-null handle must point to readable memory.
Heap* ToHeap(HANDLE handle) {
  Heap* heap = static_cast<Heap*>(handle);
  if (!heap || heap->magic != kHeapMagic) return nullptr;
  return heap;
}

// Steps back one header from the caller's pointer and accepts the block if it bears the live mark
// and belongs to this heap. A block of another heap gives NULL, and so does a null pointer. Call
// it with the heap's lock held, since the header may change under other calls.
BlockHeader* ToBlock(Heap* heap, LPCVOID mem) {
  if (!mem) return nullptr;
  BlockHeader* block = const_cast<BlockHeader*>(static_cast<const BlockHeader*>(mem) - 1);
  if (block->magic != kBlockMagic || block->heap != heap) return nullptr;
  return block;
}

// Puts the block at the end of the ring, just before the sentinel. In an empty heap both
// neighbours are the sentinel, so the last two lines set its next and prev to the block. size and
// heap->used are left to the caller.
void Link(Heap* heap, BlockHeader* block) {
  block->heap = heap;
  block->magic = kBlockMagic;
  block->prev = heap->ring.prev;
  block->next = &heap->ring;
  heap->ring.prev->next = block;
  heap->ring.prev = block;
}

// Takes the block out of the ring but leaves its mark, heap and size, and heap->used, as they
// were; the caller then frees the block or links it again.
void Unlink(BlockHeader* block) {
  block->prev->next = block->next;
  block->next->prev = block->prev;
  block->prev = block->next = nullptr;
}

// Tells whether the heap stays within its maximum when a block of oldBytes becomes newBytes. With
// maximum 1000, used 900, old 300 and new 400, used becomes 600 and 600 <= 1000 - 400 holds.
// Testing newBytes against the maximum first keeps that subtraction from wrapping below zero.
// Headers don't count towards the limit.
bool WithinMaximum(const Heap* heap, SIZE_T oldBytes, SIZE_T newBytes) {
  if (heap->maximum == 0) return true;
  SIZE_T used = heap->used - oldBytes;
  return newBytes <= heap->maximum && used <= heap->maximum - newBytes;
}

// Every live heap, for finding the block that holds an address.
struct HeapList {
  std::mutex lock;
  std::set<Heap*> heaps;
};

HeapList& Heaps() {
  static HeapList* list = new HeapList;  // lives to the end of the process
  return *list;
}

// Created on first use and entered in the list like other heaps, so ReadableExtent searches it
// too. The process flag makes HeapDestroy refuse it.
Heap* ProcessHeap() {
  static Heap* heap = [] {
    Heap* h = new Heap;  // lives to the end of the process
    h->process = true;
    HeapList& list = Heaps();
    std::lock_guard<std::mutex> g(list.lock);
    list.heaps.insert(h);
    return h;
  }();
  return heap;
}

// ---- virtual memory ----

constexpr SIZE_T kGranularity = 64 * 1024;

SIZE_T PageSize() {
  static const SIZE_T size = [] {
    long s = sysconf(_SC_PAGESIZE);
    return s > 0 ? static_cast<SIZE_T>(s) : static_cast<SIZE_T>(4096);
  }();
  return size;
}

// One reservation: a run of address space mapped without access, with the
// state and protection of each of its pages.
struct Reservation {
  SIZE_T size = 0;
  DWORD allocationProtect = 0;
  std::vector<DWORD> protect;  // per page; 0 while only reserved
};

// One lock covers the map and the page states. The functions hold it across the host's mapping
// calls as well, so the table and the real mappings change together.
struct RegionTable {
  std::mutex lock;
  std::map<uintptr_t, Reservation> reservations;  // by base address
};

RegionTable& Regions() {
  static RegionTable* t = new RegionTable;  // lives to the end of the process
  return *t;
}

// Zero must stay out of the accepted values, because a zero in Reservation::protect marks a page
// that is reserved but not committed.
bool ValidProtect(DWORD protect) {
  return protect == PAGE_NOACCESS || protect == PAGE_READONLY || protect == PAGE_READWRITE;
}

int HostProtect(DWORD protect) {
  switch (protect) {
    case PAGE_READONLY: return PROT_READ;
    case PAGE_READWRITE: return PROT_READ | PROT_WRITE;
    default: return PROT_NONE;
  }
}

// Rounds up to a multiple of to, which needn't be a power of two: 70000 with 65536 gives 131072. v
// + to - 1 must not overflow, one reason VirtualAlloc limits its sizes.
SIZE_T RoundUp(SIZE_T v, SIZE_T to) { return (v + to - 1) / to * to; }

// The reservation holding addr, or end().
std::map<uintptr_t, Reservation>::iterator FindReservation(RegionTable& t, uintptr_t addr) {
  // upper_bound gives the first reservation that starts after addr, so the one before it is the
  // sole candidate. With reservations at 0x10000 (size 0x10000) and 0x40000, address 0x18000 steps
  // back to the first and matches, while 0x20000 is just past its end. The table's lock must be
  // held.
  auto it = t.reservations.upper_bound(addr);
  if (it == t.reservations.begin()) return t.reservations.end();
  --it;
  if (addr >= it->first + it->second.size) return t.reservations.end();
  return it;
}

// Maps size bytes of inaccessible address space at a multiple of the
// allocation granularity (at want when it is not 0); 0 on failure.
uintptr_t MapReservation(uintptr_t want, SIZE_T size) {
  if (want) {
    void* p = mmap(reinterpret_cast<void*>(want), size, PROT_NONE,
                   MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE | MAP_FIXED_NOREPLACE, -1, 0);
    if (p == MAP_FAILED) return 0;
    if (reinterpret_cast<uintptr_t>(p) != want) {  // kernels without MAP_FIXED_NOREPLACE
      munmap(p, size);
      return 0;
    }
    return want;
  }
  // mmap promises page alignment only, so one extra granule is mapped and the surplus trimmed. For
  // size 0x20000 and a start of 0x7f0000013000, base is 0x7f0000020000; 0xD000 bytes go from the
  // front and 0x3000 from the back. size must be a multiple of the page size for the second
  // munmap.
  SIZE_T span = size + kGranularity;
  void* p = mmap(nullptr, span, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (p == MAP_FAILED) return 0;
  uintptr_t start = reinterpret_cast<uintptr_t>(p);
  uintptr_t base = RoundUp(start, kGranularity);
  if (base > start) munmap(p, base - start);
  uintptr_t end = start + span;
  if (end > base + size) munmap(reinterpret_cast<void*>(base + size), end - (base + size));
  return base;
}

// Commits pages [first, first + count) of a reservation with protect.
bool CommitPages(uintptr_t base, Reservation& r, SIZE_T first, SIZE_T count, DWORD protect) {
  SIZE_T page = PageSize();
  // The page states are written after mprotect succeeds, so a refused change isn't recorded.
  // Committing a page again changes its protection and keeps its contents.
  if (mprotect(reinterpret_cast<void*>(base + first * page), count * page, HostProtect(protect)) != 0)
    return false;
  for (SIZE_T i = first; i < first + count; ++i) r.protect[i] = protect;
  return true;
}

// Decommits pages: their contents are dropped (they read as zero when
// committed again) and access is taken away.
void DecommitPages(uintptr_t base, Reservation& r, SIZE_T first, SIZE_T count) {
  SIZE_T page = PageSize();
  void* at = reinterpret_cast<void*>(base + first * page);
  // For private anonymous memory MADV_DONTNEED drops the pages, and the next access after a new
  // commit finds zeros. mprotect alone would keep the old contents.
  madvise(at, count * page, MADV_DONTNEED);
  mprotect(at, count * page, PROT_NONE);
  for (SIZE_T i = first; i < first + count; ++i) r.protect[i] = 0;
}

}  // namespace

// ---- heaps ----

HANDLE HeapCreate(DWORD options, SIZE_T initialSize, SIZE_T maximumSize) {
  (void)initialSize;
  // The initial size is checked against the maximum but sets nothing aside; memory comes block by
  // block from HeapAlloc.
  if (maximumSize != 0 && initialSize > maximumSize) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  Heap* heap = new (std::nothrow) Heap;
  if (!heap) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  heap->options = options & (HEAP_NO_SERIALIZE | HEAP_GENERATE_EXCEPTIONS);
  heap->maximum = maximumSize;
  HeapList& list = Heaps();
  std::lock_guard<std::mutex> g(list.lock);
  list.heaps.insert(heap);
  return heap;
}

BOOL HeapDestroy(HANDLE handle) {
  Heap* heap = ToHeap(handle);
  if (!heap || heap->process) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  {
    // The heap leaves the list before its blocks are freed. ReadableExtent holds the list's lock
    // during its whole walk, so this waits for a running search, and later ones no longer see the
    // heap.
    HeapList& list = Heaps();
    std::lock_guard<std::mutex> g(list.lock);
    list.heaps.erase(heap);
  }
  BlockHeader* block = heap->ring.next;
  while (block != &heap->ring) {
    // next is read before the free, since the link lives inside the block.
    BlockHeader* next = block->next;
    block->magic = kFreedMagic;
    std::free(block);
    block = next;
  }
  heap->magic = 0;
  delete heap;
  return TRUE;
}

LPVOID HeapAlloc(HANDLE handle, DWORD flags, SIZE_T bytes) {
  Heap* heap = ToHeap(handle);
  // Sizes above half the address range are refused, which keeps sizeof(BlockHeader) + bytes from
  // wrapping to a small number.
  if (!heap || bytes > (SIZE_T)-1 / 2) return nullptr;
  HeapGuard guard(heap, flags);
  if (!WithinMaximum(heap, 0, bytes)) return nullptr;
  void* raw = (flags & HEAP_ZERO_MEMORY) ? std::calloc(1, sizeof(BlockHeader) + bytes)
                                         : std::malloc(sizeof(BlockHeader) + bytes);
  if (!raw) return nullptr;
  BlockHeader* block = static_cast<BlockHeader*>(raw);
  block->size = bytes;
  Link(heap, block);
  heap->used += bytes;
  // The caller's memory starts right after the header, whose size is a multiple of 16 through its
  // alignas. A request for 0 bytes still gets a valid pointer of its own.
  return block + 1;
}

LPVOID HeapReAlloc(HANDLE handle, DWORD flags, LPVOID mem, SIZE_T bytes) {
  Heap* heap = ToHeap(handle);
  if (!heap || bytes > (SIZE_T)-1 / 2) return nullptr;
  HeapGuard guard(heap, flags);
  // A null mem ends up in the error branch too: it isn't taken as a request for a new block.
  BlockHeader* block = ToBlock(heap, mem);
  if (!block) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  SIZE_T old = block->size;
  if (!WithinMaximum(heap, old, bytes)) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  if (flags & HEAP_REALLOC_IN_PLACE_ONLY) {
    // A block can always shrink in place; it grows in place only into room
    // the allocator already gave it.
    if (bytes > old) {
      SetLastError(ERROR_NOT_ENOUGH_MEMORY);
      return nullptr;
    }
    block->size = bytes;
    heap->used = heap->used - old + bytes;
    return mem;
  }
  // realloc may move the block, which would leave its neighbours pointing at the old address, so
  // it leaves the ring first. prev is remembered to put it back in the same place on failure; on
  // success Link adds it at the end of the ring.
  BlockHeader* prev = block->prev;
  Unlink(block);
  void* raw = std::realloc(block, sizeof(BlockHeader) + bytes);
  if (!raw) {
    // The old block stays valid and stays in the heap.
    block->prev = prev;
    block->next = prev->next;
    prev->next->prev = block;
    prev->next = block;
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  block = static_cast<BlockHeader*>(raw);
  block->size = bytes;
  Link(heap, block);
  heap->used = heap->used - old + bytes;
  // Clears just the added bytes: growing from 10 to 16 zeroes offsets 10 to 15. The start is the
  // size last asked for, not the room the allocator gave.
  if ((flags & HEAP_ZERO_MEMORY) && bytes > old)
    std::memset(reinterpret_cast<BYTE*>(block + 1) + old, 0, bytes - old);
  return block + 1;
}

BOOL HeapFree(HANDLE handle, DWORD flags, LPVOID mem) {
  Heap* heap = ToHeap(handle);
  if (!heap) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (!mem) return TRUE;
  HeapGuard guard(heap, flags);
  BlockHeader* block = ToBlock(heap, mem);
  if (!block) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // The size is read from the header, so this has to come before the free.
  heap->used -= block->size;
  Unlink(block);
  block->magic = kFreedMagic;
  std::free(block);
  return TRUE;
}

SIZE_T HeapSize(HANDLE handle, DWORD flags, LPCVOID mem) {
  Heap* heap = ToHeap(handle);
  if (!heap) return (SIZE_T)-1;
  HeapGuard guard(heap, flags);
  BlockHeader* block = ToBlock(heap, mem);
  if (!block) return (SIZE_T)-1;
  return block->size;
}

BOOL HeapValidate(HANDLE handle, DWORD flags, LPCVOID mem) {
  Heap* heap = ToHeap(handle);
  if (!heap) return FALSE;
  HeapGuard guard(heap, flags);
  // With a pointer, just that block's header is checked. Without one, the walk checks marks,
  // owners and back links, and the sizes must add up to heap->used.
  if (mem) return ToBlock(heap, mem) != nullptr;
  SIZE_T total = 0;
  for (const BlockHeader* b = heap->ring.next; b != &heap->ring; b = b->next) {
    if (b->magic != kBlockMagic || b->heap != heap || b->next->prev != b) return FALSE;
    total += b->size;
  }
  return total == heap->used;
}

HANDLE GetProcessHeap() { return ProcessHeap(); }

// ---- virtual memory ----

LPVOID VirtualAlloc(LPVOID address, SIZE_T size, DWORD type, DWORD protect) {
  const SIZE_T page = PageSize();
  if (size == 0 || !(type & (MEM_COMMIT | MEM_RESERVE)) ||
      (type & ~(MEM_COMMIT | MEM_RESERVE | MEM_TOP_DOWN)) || !ValidProtect(protect) ||
      size > (SIZE_T)-1 / 4) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  RegionTable& t = Regions();
  std::lock_guard<std::mutex> guard(t.lock);
  uintptr_t addr = reinterpret_cast<uintptr_t>(address);

  // Committing without an address also lands here, because there is no reservation to commit in:
  // it makes one and commits in a single step.
  if ((type & MEM_RESERVE) || !address) {
    // A new reservation: from the granule holding the address (or anywhere),
    // rounded up to whole granules so that pages committed later directly
    // after the first ones still belong to it.
    uintptr_t base = addr / kGranularity * kGranularity;
    SIZE_T span = RoundUp(addr + size - base, kGranularity);
    // This looks at the first granule only; an overlap further on makes MapReservation fail, as it
    // doesn't replace existing mappings.
    if (addr && FindReservation(t, base) != t.reservations.end()) {
      SetLastError(ERROR_INVALID_ADDRESS);
      return nullptr;
    }
    uintptr_t got = MapReservation(base, span);
    if (!got) {
      SetLastError(address ? ERROR_INVALID_ADDRESS : ERROR_NOT_ENOUGH_MEMORY);
      return nullptr;
    }
    Reservation r;
    r.size = span;
    r.allocationProtect = protect;
    r.protect.assign(span / page, 0);
    // The commit covers the pages that the range touches. With 4096-byte pages, address 0x21800
    // and size 0x1000, the base is 0x20000, start is 0x21000, first is 1 and count is 2, since the
    // range runs to 0x22800.
    uintptr_t start = addr ? addr / page * page : got;
    SIZE_T first = (start - got) / page;
    SIZE_T count = RoundUp((addr ? addr : got) + size - start, page) / page;
    if ((type & MEM_COMMIT) && !CommitPages(got, r, first, count, protect)) {
      munmap(reinterpret_cast<void*>(got), span);
      SetLastError(ERROR_NOT_ENOUGH_MEMORY);
      return nullptr;
    }
    // The reservation enters the table last, so a failed commit has just the mapping to undo.
    t.reservations.emplace(got, std::move(r));
    // A reservation answers its granule's base; a commit-only call its first page.
    return reinterpret_cast<LPVOID>((type & MEM_RESERVE) ? got : start);
  }

  // Commit inside an existing reservation.
  auto it = FindReservation(t, addr);
  uintptr_t start = addr / page * page;
  uintptr_t end = RoundUp(addr + size, page);
  // The range must lie inside one reservation, even if another follows directly after it.
  if (it == t.reservations.end() || end > it->first + it->second.size) {
    SetLastError(ERROR_INVALID_ADDRESS);
    return nullptr;
  }
  if (!CommitPages(it->first, it->second, (start - it->first) / page, (end - start) / page, protect)) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  return reinterpret_cast<LPVOID>(start);
}

BOOL VirtualFree(LPVOID address, SIZE_T size, DWORD type) {
  const SIZE_T page = PageSize();
  // Exactly one of the two types is accepted; both together are refused.
  if (type != MEM_RELEASE && type != MEM_DECOMMIT) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  RegionTable& t = Regions();
  std::lock_guard<std::mutex> guard(t.lock);
  uintptr_t addr = reinterpret_cast<uintptr_t>(address);
  auto it = FindReservation(t, addr);
  if (it == t.reservations.end()) {
    SetLastError(ERROR_INVALID_ADDRESS);
    return FALSE;
  }
  if (type == MEM_RELEASE) {
    // A release gives back a whole reservation, so it takes its base address and size 0, not a
    // part of it.
    if (size != 0) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return FALSE;
    }
    if (addr != it->first) {
      SetLastError(ERROR_INVALID_ADDRESS);
      return FALSE;
    }
    munmap(reinterpret_cast<void*>(it->first), it->second.size);
    t.reservations.erase(it);
    return TRUE;
  }
  // MEM_DECOMMIT: a size of 0 at the base decommits the whole reservation.
  uintptr_t start, end;
  if (size == 0) {
    if (addr != it->first) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return FALSE;
    }
    start = it->first;
    end = it->first + it->second.size;
  } else {
    // Partly covered pages are decommitted whole, so data beside the range on its first and last
    // page is dropped as well.
    start = addr / page * page;
    end = RoundUp(addr + size, page);
    if (end > it->first + it->second.size) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return FALSE;
    }
  }
  DecommitPages(it->first, it->second, (start - it->first) / page, (end - start) / page);
  return TRUE;
}

SIZE_T VirtualQuery(LPCVOID address, PMEMORY_BASIC_INFORMATION info, SIZE_T length) {
  const SIZE_T page = PageSize();
  if (!info || length < sizeof(MEMORY_BASIC_INFORMATION)) {
    SetLastError(ERROR_BAD_LENGTH);
    return 0;
  }
  RegionTable& t = Regions();
  std::lock_guard<std::mutex> guard(t.lock);
  uintptr_t addr = reinterpret_cast<uintptr_t>(address) / page * page;
  std::memset(info, 0, sizeof *info);
  info->BaseAddress = reinterpret_cast<PVOID>(addr);
  auto it = FindReservation(t, addr);
  if (it == t.reservations.end()) {
    // Free address space, up to the next reservation the table knows.
    auto next = t.reservations.upper_bound(addr);
    uintptr_t limit = next != t.reservations.end() ? next->first : static_cast<uintptr_t>(0x7FFFFFFFF000ull);
    // An address at or beyond the limit still gets one page, so a caller stepping by RegionSize
    // keeps moving.
    info->RegionSize = limit > addr ? limit - addr : page;
    info->State = MEM_FREE;
    info->Protect = PAGE_NOACCESS;
    return sizeof *info;
  }
  const Reservation& r = it->second;
  SIZE_T first = (addr - it->first) / page;
  SIZE_T pages = r.protect.size();
  // The run is counted forward from the page asked about, not from where it begins. With page
  // states read-write, read-write, reserved, a query on the second page answers one committed
  // page.
  SIZE_T last = first;
  while (last < pages && r.protect[last] == r.protect[first]) ++last;
  info->AllocationBase = reinterpret_cast<PVOID>(it->first);
  info->AllocationProtect = r.allocationProtect;
  info->RegionSize = (last - first) * page;
  info->State = r.protect[first] ? MEM_COMMIT : MEM_RESERVE;
  info->Protect = r.protect[first];
  info->Type = MEM_PRIVATE;
  return sizeof *info;
}

namespace vt {

// Looks in the virtual regions first, then block by block through the heaps. The region lock is
// released before the list's lock is taken, and heap locks are taken inside the list's; other code
// must keep that order to avoid a deadlock.
size_t ReadableExtent(const void* address) {
  const uintptr_t at = reinterpret_cast<uintptr_t>(address);
  if (!at) return 0;
  {
    RegionTable& t = Regions();
    std::lock_guard<std::mutex> guard(t.lock);
    auto it = FindReservation(t, at);
    if (it != t.reservations.end()) {
      const SIZE_T page = PageSize();
      const Reservation& r = it->second;
      SIZE_T last = (at - it->first) / page;
      while (last < r.protect.size() && (r.protect[last] == PAGE_READONLY || r.protect[last] == PAGE_READWRITE))
        ++last;
      // If the page holding the address isn't readable, last hasn't moved, end is at or below the
      // address and the answer is 0. With base 0x20000, two readable 4096-byte pages and address
      // 0x20800, it is 0x1800.
      uintptr_t end = it->first + last * page;
      return end > at ? end - at : 0;
    }
  }
  HeapList& list = Heaps();
  std::lock_guard<std::mutex> g(list.lock);
  for (Heap* heap : list.heaps) {
    HeapGuard guard(heap, 0);
    for (BlockHeader* b = heap->ring.next; b != &heap->ring; b = b->next) {
      uintptr_t data = reinterpret_cast<uintptr_t>(b + 1);
      // A pointer 30 bytes into a 100-byte block gives 70. The byte just past a block doesn't
      // belong to it, and an empty block matches no address.
      if (at >= data && at < data + b->size) return data + b->size - at;
    }
  }
  return 0;
}

}  // namespace vt

// ---- local allocation ----
// Local blocks come from the process heap; a moveable block is handed out as
// a fixed pointer, which is all the pack needs of it.

HLOCAL LocalAlloc(UINT flags, SIZE_T bytes) {
  if (flags & ~(LMEM_MOVEABLE | LMEM_ZEROINIT)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  LPVOID p = HeapAlloc(GetProcessHeap(), (flags & LMEM_ZEROINIT) ? HEAP_ZERO_MEMORY : 0, bytes);
  // HeapAlloc fails without setting the last error, so it is set here.
  if (!p) SetLastError(ERROR_NOT_ENOUGH_MEMORY);
  return p;
}

HLOCAL LocalReAlloc(HLOCAL mem, SIZE_T bytes, UINT flags) {
  if (!mem || (flags & ~(LMEM_MOVEABLE | LMEM_ZEROINIT))) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  DWORD heapFlags = (flags & LMEM_ZEROINIT) ? HEAP_ZERO_MEMORY : 0;
  // Without LMEM_MOVEABLE a fixed block must keep its address.
  if (!(flags & LMEM_MOVEABLE)) heapFlags |= HEAP_REALLOC_IN_PLACE_ONLY;
  // On failure the old block is untouched and still belongs to the caller. The next line replaces
  // whatever error HeapReAlloc set.
  LPVOID p = HeapReAlloc(GetProcessHeap(), heapFlags, mem, bytes);
  if (!p) SetLastError(ERROR_NOT_ENOUGH_MEMORY);
  return p;
}

// NULL means success, also for a null argument; on failure the handle comes back to the caller.
HLOCAL LocalFree(HLOCAL mem) {
  if (!mem) return nullptr;
  if (!HeapFree(GetProcessHeap(), 0, mem)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return mem;
  }
  return nullptr;
}

SIZE_T LocalSize(HLOCAL mem) {
  SIZE_T size = HeapSize(GetProcessHeap(), 0, mem);
  // An empty block also has size 0, so the last error is what tells it from a failure.
  if (size == (SIZE_T)-1) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  return size;
}

// ---- system information ----

void GetSystemInfo(LPSYSTEM_INFO info) {
  if (!info) return;
  std::memset(info, 0, sizeof *info);
  long cpus = sysconf(_SC_NPROCESSORS_ONLN);
  if (cpus < 1) cpus = 1;
  info->wProcessorArchitecture = 0;
  info->dwPageSize = static_cast<DWORD>(PageSize());
  info->lpMinimumApplicationAddress = reinterpret_cast<LPVOID>(kGranularity);
  info->lpMaximumApplicationAddress = reinterpret_cast<LPVOID>(static_cast<uintptr_t>(0x7FFFFFFEFFFFull));
  info->dwNumberOfProcessors = static_cast<DWORD>(cpus);
  // One bit per processor: 8 of them give 0xFF. The case of 64 or more is apart because shifting a
  // 64-bit value by 64 is undefined in C++.
  info->dwActiveProcessorMask = cpus >= 64 ? ~static_cast<DWORD_PTR>(0) : ((static_cast<DWORD_PTR>(1) << cpus) - 1);
  info->dwAllocationGranularity = static_cast<DWORD>(kGranularity);
}

void GlobalMemoryStatus(LPMEMORYSTATUS status) {
  if (!status) return;
  SIZE_T page = PageSize();
  long total = sysconf(_SC_PHYS_PAGES);
  long avail = sysconf(_SC_AVPHYS_PAGES);
  SIZE_T totalBytes = total > 0 ? static_cast<SIZE_T>(total) * page : 0;
  SIZE_T availBytes = avail > 0 ? static_cast<SIZE_T>(avail) * page : 0;
  status->dwLength = sizeof *status;
  // The share of memory in use, in percent: with 8 GiB in total and 2 GiB available, 100 - 25 =
  // 75. An unknown total gives 0 rather than a division by zero.
  status->dwMemoryLoad = totalBytes ? static_cast<DWORD>(100 - availBytes * 100 / totalBytes) : 0;
  status->dwTotalPhys = totalBytes;
  status->dwAvailPhys = availBytes;
  // The page file figures repeat the physical ones; swap space isn't asked for.
  status->dwTotalPageFile = totalBytes;
  status->dwAvailPageFile = availBytes;
  status->dwTotalVirtual = static_cast<SIZE_T>(0x7FFFFFFEFFFFull) - kGranularity;
  // Reservations aren't subtracted, so this stays equal to the total.
  status->dwAvailVirtual = status->dwTotalVirtual;
}
