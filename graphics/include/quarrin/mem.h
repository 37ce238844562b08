// CMem: a heap object for bulk memory, and the library heap.
//
// Every block handed out is preceded by a header; the caller's pointer is the
// block's start plus the header size. Small blocks (up to kMaxHeapBlock usable
// bytes) come from the object's own private heap and their header names that
// heap by a heap id; larger blocks are regions of committed pages of their own
// and their header holds 0. Because every block names its heap, Free, Realloc
// and Copy work on the block's own heap whichever CMem they are called on; the
// counters are charged to the object that is called.
#pragma once

#include <windows.h>
#include <quarrin/api.h>

class QUARRIN_API CMem {
 public:
  // Library-wide totals, kept beside the per-object counters.
  struct MEMINFO {
    DWORD heapBytes;  // bytes of heap blocks, headers included
    DWORD pageBytes;  // bytes of committed pages
    DWORD blocks;     // live blocks
    DWORD heaps;      // live CMem objects
  };

  // The header before each block: 16 bytes, so that the caller's pointer keeps
  // the 16-byte alignment of the block. heapId is 0 for a page block.
  struct BLOCKHEADER {
    DWORD heapId;
    DWORD reserved[3];
  };
  static constexpr UINT kHeaderSize = sizeof(BLOCKHEADER);
  // Requests of up to this many usable bytes come from the private heap.
  static constexpr UINT kMaxHeapBlock = 32764;

  HANDLE heap;      // the private heap (nullptr when it could not be created)
  DWORD heapId;     // the id that the headers of this object's heap blocks hold
  DWORD heapBytes;  // bytes of heap blocks now held through this object
  DWORD pageBytes;  // bytes of committed pages now held through this object
  DWORD blocks;     // live blocks allocated through this object

  CMem(UINT initial = 0, BOOL serialize = FALSE);
  virtual ~CMem();

  [[nodiscard]] void* Alloc(UINT n, BOOL zero);
  void* Free(void* p);  // always nullptr
  [[nodiscard]] void* Realloc(void* p, UINT n, BOOL zero);
  [[nodiscard]] void* Copy(const void* p);
  BOOL Lock();
  BOOL Unlock();
  UINT Compact();

  static void GetMemInfo(MEMINFO& info);

  CMem(const CMem&) = delete;
  CMem& operator=(const CMem&) = delete;

 private:
  void* AllocPages(size_t total);
  void* ReallocPages(BYTE* base, UINT n, BOOL zero);
  void* Move(BYTE* base, size_t oldSize, UINT n, BOOL zero);
};

static_assert(sizeof(CMem::BLOCKHEADER) == 16, "block headers keep 16-byte alignment");
static_assert(sizeof(CMem::MEMINFO) == 16, "MEMINFO is four 32-bit counters");

// The library heap: made when the library is loaded (or by the first caller,
// whichever comes first, so that other libraries' static constructors may use
// it) and destroyed when the library is unloaded. Every allocation of the
// library that is not given a heap by its caller uses it.
QUARRIN_API CMem* QuarrinHeap();
