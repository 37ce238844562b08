// Heaps, virtual memory and local allocation of the platform layer.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// Pins down what callers may rely on from the allocators: sizes that read back byte for byte,
// growth that arrives zeroed, and page regions whose state and extent a query reports. The tests
// share no state, and what one allocates it also gives back. The virtual memory tests express
// offsets in the system's page size and read the outcome back through a query, not just from the
// returned pointer.
SIZE_T Page() {
  SYSTEM_INFO si;
  GetSystemInfo(&si);
  return si.dwPageSize;
}

// VirtualQuery returns the number of bytes it wrote, so anything but the full structure size
// counts as a failure. EXPECT is used because ASSERT works only in functions that return void.
MEMORY_BASIC_INFORMATION Query(const void* p) {
  MEMORY_BASIC_INFORMATION mbi;
  EXPECT_EQ(VirtualQuery(p, &mbi, sizeof mbi), sizeof mbi);
  return mbi;
}

bool AllZero(const BYTE* p, SIZE_T n) {
  for (SIZE_T i = 0; i < n; ++i)
    if (p[i]) return false;
  return true;
}

TEST(Heap, BlocksReportTheExactSizeAskedFor) {
  HANDLE heap = HeapCreate(HEAP_NO_SERIALIZE, 4096, 0);
  HANDLE other = HeapCreate(0, 0, 0);
  ASSERT_NE(heap, nullptr);
  ASSERT_NE(other, nullptr);
  // A request for 0 bytes must still give a non-null block that reports size 0, and 13 must read
  // back as 13, not rounded up to an alignment step.
  for (SIZE_T n : {0, 1, 13, 32764, 32768, 100000}) {
    void* p = HeapAlloc(heap, 0, n);
    ASSERT_NE(p, nullptr) << n;
    EXPECT_EQ(HeapSize(heap, 0, p), n);
    // Failure is (SIZE_T)-1 and not 0, because 0 is a valid size here.
    EXPECT_EQ(HeapSize(other, 0, p), (SIZE_T)-1) << "a block of another heap";
    EXPECT_TRUE(HeapValidate(heap, 0, p));
    EXPECT_TRUE(HeapFree(heap, 0, p));
  }
  EXPECT_TRUE(HeapFree(heap, 0, nullptr));
  EXPECT_TRUE(HeapDestroy(other));
  EXPECT_TRUE(HeapDestroy(heap));
  EXPECT_FALSE(HeapDestroy(GetProcessHeap())) << "the process heap lives on";
}

TEST(Heap, ReAllocKeepsContentsAndZeroesTheGrowth) {
  HANDLE heap = HeapCreate(0, 0, 0);
  BYTE* p = static_cast<BYTE*>(HeapAlloc(heap, HEAP_ZERO_MEMORY, 10));
  ASSERT_NE(p, nullptr);
  EXPECT_TRUE(AllZero(p, 10));
  // A non-zero pattern marks the ten original bytes, so a lost copy can be told from zeroed
  // memory.
  std::memset(p, 0xAB, 10);
  SIZE_T size = 10;
  // Grow in steps large enough for the block to move.
  for (SIZE_T next : {100, 5000, 70000}) {
    // The zero flag covers only bytes past the old size: in the first step bytes 0 to 9 keep 0xAB
    // and 10 to 99 must read as zero.
    p = static_cast<BYTE*>(HeapReAlloc(heap, HEAP_ZERO_MEMORY, p, next));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(HeapSize(heap, 0, p), next);
    for (SIZE_T i = 0; i < 10; ++i) ASSERT_EQ(p[i], 0xAB) << i;
    EXPECT_TRUE(AllZero(p + 10, next - 10)) << "grown to " << next;
    std::memset(p + 10, 0, next - 10);
    size = next;
  }
  p = static_cast<BYTE*>(HeapReAlloc(heap, 0, p, 4));
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(HeapSize(heap, 0, p), 4u);
  EXPECT_EQ(p[3], 0xAB);
  // After the loop size is 70000 while the block has shrunk to 4 bytes, so growth without moving
  // has to fail. The null result leaves p valid and owned by the heap, so it must not be stored
  // over p.
  EXPECT_EQ(HeapReAlloc(heap, HEAP_REALLOC_IN_PLACE_ONLY, p, size), nullptr);
  EXPECT_EQ(HeapSize(heap, 0, p), 4u) << "a failed in-place growth leaves the block";
  EXPECT_TRUE(HeapDestroy(heap));
}

TEST(Heap, DestroyFreesEveryBlock) {
  // Under the leak checker this fails if any block outlives the heap.
  HANDLE heap = HeapCreate(0, 0, 0);
  std::vector<void*> blocks;
  for (int i = 0; i < 200; ++i) blocks.push_back(HeapAlloc(heap, 0, 16 + i * 37));
  // Sizes run from 16 to 7379, so this grows the blocks up to index 132 and shrinks those from 135
  // on. The new address must replace the old one, since some of these blocks, such as 15, are
  // freed in the next loop.
  for (int i = 0; i < 200; i += 3) blocks[i] = HeapReAlloc(heap, 0, blocks[i], 5000);
  for (int i = 1; i < 200; i += 7) HeapFree(heap, 0, blocks[i]);
  EXPECT_TRUE(HeapValidate(heap, 0, nullptr));
  EXPECT_TRUE(HeapDestroy(heap));
}

TEST(Heap, MaximumSizeLimitsTheHeap) {
  HANDLE heap = HeapCreate(0, 0, 1000);
  void* a = HeapAlloc(heap, 0, 600);
  EXPECT_NE(a, nullptr);
  // 600 + 600 exceeds the limit of 1000; freeing the first block gives its share back, so the same
  // request then succeeds.
  EXPECT_EQ(HeapAlloc(heap, 0, 600), nullptr);
  EXPECT_TRUE(HeapFree(heap, 0, a));
  EXPECT_NE(HeapAlloc(heap, 0, 600), nullptr);
  HeapDestroy(heap);
}

TEST(Virtual, SystemInfoGivesThePageSizeAndGranularity) {
  SYSTEM_INFO si;
  GetSystemInfo(&si);
  EXPECT_EQ(si.dwPageSize, static_cast<DWORD>(sysconf(_SC_PAGESIZE)));
  EXPECT_EQ(si.dwAllocationGranularity, 65536u);
  EXPECT_GE(si.dwNumberOfProcessors, 1u);
}

TEST(Virtual, CommitGivesZeroedWholePagesThatQueryReports) {
  const SIZE_T page = Page();
  // The size is rounded up to whole pages: with 4096-byte pages, 4196 bytes become 8192.
  BYTE* p = static_cast<BYTE*>(VirtualAlloc(nullptr, page + 100, MEM_COMMIT, PAGE_READWRITE));
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % 65536, 0u);
  EXPECT_TRUE(AllZero(p, 2 * page));
  p[2 * page - 1] = 1;  // the whole second page is usable

  // An address inside a page is rounded down to the page's start, so p + 10 reports p.
  MEMORY_BASIC_INFORMATION mbi = Query(p + 10);
  EXPECT_EQ(mbi.BaseAddress, p);
  EXPECT_EQ(mbi.AllocationBase, p);
  EXPECT_EQ(mbi.State, static_cast<DWORD>(MEM_COMMIT));
  EXPECT_EQ(mbi.Protect, static_cast<DWORD>(PAGE_READWRITE));
  EXPECT_EQ(mbi.RegionSize, 2 * page);

  // The rest of the granule stays reserved, so the region can grow in place.
  mbi = Query(p + 2 * page);
  EXPECT_EQ(mbi.AllocationBase, p);
  EXPECT_EQ(mbi.State, static_cast<DWORD>(MEM_RESERVE));

  // Release takes only a whole allocation: size 0 and the base address. Both refused calls must
  // leave the mapping intact for the valid one that follows.
  EXPECT_FALSE(VirtualFree(p, page, MEM_RELEASE));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  EXPECT_FALSE(VirtualFree(p + page, 0, MEM_RELEASE));
  EXPECT_TRUE(VirtualFree(p, 0, MEM_RELEASE));
  EXPECT_EQ(Query(p).State, static_cast<DWORD>(MEM_FREE));
}

TEST(Virtual, PartialDecommitAndGrowInPlace) {
  const SIZE_T page = Page();
  BYTE* p = static_cast<BYTE*>(VirtualAlloc(nullptr, 3 * page, MEM_COMMIT, PAGE_READWRITE));
  ASSERT_NE(p, nullptr);
  std::memset(p, 0x5A, 3 * page);

  // Shrink: give back the last two pages.
  EXPECT_TRUE(VirtualFree(p + page, 2 * page, MEM_DECOMMIT));
  MEMORY_BASIC_INFORMATION mbi = Query(p);
  EXPECT_EQ(mbi.State, static_cast<DWORD>(MEM_COMMIT));
  EXPECT_EQ(mbi.RegionSize, page);
  mbi = Query(p + page);
  EXPECT_EQ(mbi.State, static_cast<DWORD>(MEM_RESERVE));
  EXPECT_EQ(mbi.AllocationBase, p);
  EXPECT_EQ(p[page - 1], 0x5A) << "the pages kept keep their contents";

  // Grow: commit the pages directly after the committed part.
  EXPECT_EQ(VirtualAlloc(p + page, 3 * page, MEM_COMMIT, PAGE_READWRITE), p + page);
  mbi = Query(p);
  // One page that was kept plus three newly committed: adjacent pages with the same state and
  // protection read as one region.
  EXPECT_EQ(mbi.RegionSize, 4 * page);
  EXPECT_TRUE(AllZero(p + page, 3 * page)) << "decommitted pages come back zeroed";
  EXPECT_EQ(p[0], 0x5A);
  EXPECT_TRUE(VirtualFree(p, 0, MEM_RELEASE));
}

TEST(Virtual, ReserveThenCommitInside) {
  const SIZE_T page = Page();
  const SIZE_T size = 1 << 20;
  BYTE* base = static_cast<BYTE*>(VirtualAlloc(nullptr, size, MEM_RESERVE, PAGE_NOACCESS));
  ASSERT_NE(base, nullptr);
  MEMORY_BASIC_INFORMATION mbi = Query(base);
  EXPECT_EQ(mbi.State, static_cast<DWORD>(MEM_RESERVE));
  EXPECT_EQ(mbi.RegionSize, size);

  // The start is rounded down and the end up. With 4096-byte pages, bytes 20487 to 28679 turn into
  // 20480 to 32768, which is three pages.
  BYTE* mid = static_cast<BYTE*>(VirtualAlloc(base + 5 * page + 7, 2 * page, MEM_COMMIT, PAGE_READWRITE));
  EXPECT_EQ(mid, base + 5 * page) << "the commit starts at the address's page";
  mid[0] = 1;
  mid[3 * page - 1] = 2;  // 7 bytes into the page plus two pages reach a third page
  struct Run {
    SIZE_T offset, length;
    DWORD state;
  } runs[] = {{0, 5 * page, MEM_RESERVE}, {5 * page, 3 * page, MEM_COMMIT}, {8 * page, size - 8 * page, MEM_RESERVE}};
  // The commit splits one region into three that meet without gaps, all with the reservation's
  // base.
  for (const Run& r : runs) {
    mbi = Query(base + r.offset);
    EXPECT_EQ(mbi.RegionSize, r.length) << r.offset;
    EXPECT_EQ(mbi.State, r.state) << r.offset;
    EXPECT_EQ(mbi.AllocationBase, base);
  }
  EXPECT_EQ(VirtualAlloc(base + size, page, MEM_COMMIT, PAGE_READWRITE), nullptr) << "outside the reservation";
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_ADDRESS));
  // Size 0 at the base decommits the whole allocation but keeps its addresses reserved, so a
  // release must still follow.
  EXPECT_TRUE(VirtualFree(base, 0, MEM_DECOMMIT));
  EXPECT_EQ(Query(mid).State, static_cast<DWORD>(MEM_RESERVE));
  EXPECT_TRUE(VirtualFree(base, 0, MEM_RELEASE));
}

TEST(Local, AllocZeroesReAllocMovesAndSizeIsExact) {
  BYTE* p = static_cast<BYTE*>(LocalAlloc(LPTR, 50));
  ASSERT_NE(p, nullptr);
  EXPECT_TRUE(AllZero(p, 50));
  EXPECT_EQ(LocalSize(p), 50u);
  std::memset(p, 7, 50);
  // The moveable flag lets the block change its address, so only q may be used afterwards. Zeroing
  // starts at byte 50, the old size.
  BYTE* q = static_cast<BYTE*>(LocalReAlloc(p, 5000, LMEM_MOVEABLE | LMEM_ZEROINIT));
  ASSERT_NE(q, nullptr);
  EXPECT_EQ(LocalSize(q), 5000u);
  EXPECT_EQ(q[49], 7);
  EXPECT_TRUE(AllZero(q + 50, 4950));
  // LocalFree returns null on success, so both checks expect success.
  EXPECT_EQ(LocalFree(q), nullptr);
  EXPECT_EQ(LocalFree(nullptr), nullptr);
}

}  // namespace
