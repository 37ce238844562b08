// CBuffer: a growable byte buffer on a reserved range of virtual memory.
//
// The buffer reserves a range of address space and commits pages of it as the
// bytes in use grow. A buffer that outgrows its range moves to a larger one
// (reserved + the grow step, or half as much again when no step is set),
// unless it is locked or its grow step is -1. Bytes past the size are kept
// zeroed, so growth always shows zeros.
//
// The library keeps four counters over all buffers: reserved, committed and
// used bytes, and the number of live buffers.
#pragma once

#include <telbor/telbor_base.h>
#include <telbor/api.h>

class TELBOR_API CBuffer : public CTelborBaseObj {
 public:
  struct MEMINFO {
    DWORD reserved;   // bytes of the reserved ranges
    DWORD committed;  // bytes of committed pages
    DWORD used;       // bytes in use
    DWORD buffers;    // live buffers
  };

  // Reserves reserve bytes at once when that is not 0; a negative step is
  // stored as -1 (the range is then never replaced).
  CBuffer(UINT reserve = 0x10000, int growStep = 0);
  CBuffer(const CBuffer&) = delete;
  CBuffer& operator=(const CBuffer&) = delete;
  ~CBuffer() override;

  // Sets the size to n bytes: within the committed pages, within the
  // reservation (committing pages) or in a new larger range. Bytes cut off are
  // zeroed. A step of 0 uses the buffer's own step; a negative step forbids
  // moving to a new range.
  BOOL SetSize(UINT n, int step);

  // Appends n bytes; the new size, ~0 when the buffer cannot grow.
  UINT Append(const void* p, UINT n, int step);
  // Appends the text with its terminator (a nullptr text is empty); as Append.
  UINT AppendString(const WCHAR* s, int step);
  // Appends the text without its terminator, then "\r\n"; TRUE when both went in.
  UINT AppendLine(const WCHAR* s, int step);
  // Inserts n bytes at offset (at or beyond the size: appends); the offset
  // just past them, ~0 when the buffer cannot grow.
  UINT Insert(UINT offset, const void* p, UINT n, int step);
  UINT InsertString(UINT offset, const WCHAR* s, int step);
  // Removes n bytes at offset; a negative or too large n cuts the buffer at
  // the offset. The offset, ~0 when it is at or beyond the size.
  UINT Remove(UINT offset, int n);
  // Removes the text at offset with its terminator (the rest of the buffer
  // when no terminator follows); as Remove.
  UINT RemoveString(UINT offset);

  // Size 0, optionally compacted; every committed byte zeroed.
  void Empty(BOOL compact);
  // Decommits the pages beyond the one holding the last byte in use.
  void Compact();
  // Releases the whole range.
  void Free();

  // The data stays where it is, and the buffer cannot move, until UnlockMemory.
  BYTE* LockMemory();
  void UnlockMemory();

  UINT GetSizeInfo(UINT* used, UINT* reserved, UINT* committed) const;
  static void GetMemInfo(MEMINFO& info);

  void Lock() const {}
  void Unlock() const {}

  BYTE* GetData() const { return data; }
  UINT GetSize() const { return size; }

 private:
  void SetUsed(UINT n);
  void SetCommitted(UINT n);
  UINT QueryCommitted() const;

  BYTE* data;      // start of the reserved range, nullptr when none is reserved
  UINT size;       // bytes in use
  UINT committed;  // bytes of the range that are committed
  UINT reserved;   // bytes of the range
  int growStep;    // bytes by which a full range grows; -1: never replaced
  BOOL movable;    // the range may be replaced; cleared while locked
};

static_assert(sizeof(CBuffer::MEMINFO) == 16, "MEMINFO is four 32-bit counters");
