// Heaps, virtual memory, local allocation and the system information.
#pragma once

#include "vt/types.h"

#define HEAP_NO_SERIALIZE 0x00000001
#define HEAP_GROWABLE 0x00000002
#define HEAP_GENERATE_EXCEPTIONS 0x00000004
#define HEAP_ZERO_MEMORY 0x00000008
#define HEAP_REALLOC_IN_PLACE_ONLY 0x00000010

// Private heaps. HeapSize answers the exact size asked for; HeapDestroy frees
// every block of the heap at once.
VT_API HANDLE HeapCreate(DWORD options, SIZE_T initialSize, SIZE_T maximumSize);
VT_API BOOL HeapDestroy(HANDLE heap);
VT_API LPVOID HeapAlloc(HANDLE heap, DWORD flags, SIZE_T bytes);
VT_API LPVOID HeapReAlloc(HANDLE heap, DWORD flags, LPVOID mem, SIZE_T bytes);
VT_API BOOL HeapFree(HANDLE heap, DWORD flags, LPVOID mem);
VT_API SIZE_T HeapSize(HANDLE heap, DWORD flags, LPCVOID mem);  // (SIZE_T)-1 for a block not of this heap
VT_API BOOL HeapValidate(HANDLE heap, DWORD flags, LPCVOID mem);
VT_API HANDLE GetProcessHeap();

#define MEM_COMMIT 0x00001000
#define MEM_RESERVE 0x00002000
#define MEM_DECOMMIT 0x00004000
#define MEM_RELEASE 0x00008000
#define MEM_FREE 0x00010000
#define MEM_PRIVATE 0x00020000
#define MEM_TOP_DOWN 0x00100000
#define PAGE_NOACCESS 0x01
#define PAGE_READONLY 0x02
#define PAGE_READWRITE 0x04

typedef struct _MEMORY_BASIC_INFORMATION {
  PVOID BaseAddress;
  PVOID AllocationBase;
  DWORD AllocationProtect;
  SIZE_T RegionSize;
  DWORD State;
  DWORD Protect;
  DWORD Type;
} MEMORY_BASIC_INFORMATION, *PMEMORY_BASIC_INFORMATION;

// Reservations and commits in whole pages, kept in a region table so that
// VirtualQuery answers like the system: the run of pages from the address
// that share one state, within one reservation. A reservation starts on the
// allocation granularity (64 KiB) and spans whole granules, so pages directly
// after a committed block can be committed later in place. Committed pages
// read as zero; decommitted ones lose their contents. Only memory of this
// table is known to VirtualQuery; any other address reports MEM_FREE.
VT_API LPVOID VirtualAlloc(LPVOID address, SIZE_T size, DWORD type, DWORD protect);
VT_API BOOL VirtualFree(LPVOID address, SIZE_T size, DWORD type);
VT_API SIZE_T VirtualQuery(LPCVOID address, PMEMORY_BASIC_INFORMATION info, SIZE_T length);

#define LMEM_FIXED 0x0000
#define LMEM_MOVEABLE 0x0002
#define LMEM_ZEROINIT 0x0040
#define LPTR (LMEM_FIXED | LMEM_ZEROINIT)
#define LHND (LMEM_MOVEABLE | LMEM_ZEROINIT)
VT_API HLOCAL LocalAlloc(UINT flags, SIZE_T bytes);
VT_API HLOCAL LocalReAlloc(HLOCAL mem, SIZE_T bytes, UINT flags);
VT_API HLOCAL LocalFree(HLOCAL mem);
VT_API SIZE_T LocalSize(HLOCAL mem);

typedef struct _SYSTEM_INFO {
  WORD wProcessorArchitecture;
  WORD wReserved;
  DWORD dwPageSize;
  LPVOID lpMinimumApplicationAddress;
  LPVOID lpMaximumApplicationAddress;
  DWORD_PTR dwActiveProcessorMask;
  DWORD dwNumberOfProcessors;
  DWORD dwProcessorType;
  DWORD dwAllocationGranularity;
  WORD wProcessorLevel;
  WORD wProcessorRevision;
} SYSTEM_INFO, *LPSYSTEM_INFO;
VT_API void GetSystemInfo(LPSYSTEM_INFO info);

typedef struct _MEMORYSTATUS {
  DWORD dwLength;
  DWORD dwMemoryLoad;
  SIZE_T dwTotalPhys;
  SIZE_T dwAvailPhys;
  SIZE_T dwTotalPageFile;
  SIZE_T dwAvailPageFile;
  SIZE_T dwTotalVirtual;
  SIZE_T dwAvailVirtual;
} MEMORYSTATUS, *LPMEMORYSTATUS;
VT_API void GlobalMemoryStatus(LPMEMORYSTATUS status);
