// CMem: heap and page blocks, counters, resizing, the library heap; the
// library entry and the debug output.
#include <gtest/gtest.h>
#include <vt/headless.h>

#include <cstring>
#include <string>
#include <vector>

#include <quarrin/debug.h>
#include <quarrin/mem.h>
#include <quarrin/quarrin.h>

namespace {

// The page size is asked of the system at run time, so the page tests hold their sums against
// whatever size it reports and not against a fixed 4096.
UINT PageSize() {
  SYSTEM_INFO si = {};
  GetSystemInfo(&si);
  return si.dwPageSize;
}

// Adding page - 1 before the division rounds up and leaves exact multiples alone: with pages of
// 4096, 4096 stays 4096 and 4097 becomes 8192. The sum must not wrap, so this serves only sizes
// well below the 32-bit limit.
UINT RoundToPages(UINT bytes) {
  const UINT page = PageSize();
  return (bytes + page - 1) / page * page;
}

// The block header sits kHeaderSize bytes before the usable pointer and is copied out rather than
// read through a cast. The id tells the two kinds of block apart: 0 for a page block, the owning
// heap's id for a heap block. A null p must be ruled out first.
DWORD HeaderId(const void* p) {
  CMem::BLOCKHEADER h;
  memcpy(&h, static_cast<const BYTE*>(p) - CMem::kHeaderSize, sizeof h);
  return h.heapId;
}

CMem::MEMINFO Info() {
  CMem::MEMINFO info;
  CMem::GetMemInfo(info);
  return info;
}

// Byte i holds seed + 7 * i cut to eight bits, so seed 3 gives 3, 10, 17 and, at i = 37, 262 - 256
// = 6. As 7 is odd the values repeat only after 256 bytes, which makes shifted contents show up.
void Fill(void* p, UINT n, BYTE seed) {
  BYTE* b = static_cast<BYTE*>(p);
  for (UINT i = 0; i < n; i++) b[i] = (BYTE)(seed + i * 7);
}

// The pattern does not depend on the filled length, so a shorter n checks the prefix that must
// survive a shrink, and the old length checks what must survive growth.
bool Holds(const void* p, UINT n, BYTE seed) {
  const BYTE* b = static_cast<const BYTE*>(p);
  for (UINT i = 0; i < n; i++)
    if (b[i] != (BYTE)(seed + i * 7)) return false;
  return true;
}

// The range is from inclusive to to exclusive, which lets a test skip the kept contents and look
// only at the bytes gained by growing. An empty range passes.
bool AllZero(const void* p, UINT from, UINT to) {
  const BYTE* b = static_cast<const BYTE*>(p);
  for (UINT i = from; i < to; i++)
    if (b[i]) return false;
  return true;
}

// The counters of one object and the library-wide totals, compared as a whole.
struct Counters {
  // These are copies of the values, so the snapshot stays as it was while the object goes on
  // working.
  DWORD heapBytes, pageBytes, blocks;
  CMem::MEMINFO info;
  explicit Counters(const CMem& m)
      : heapBytes(m.heapBytes), pageBytes(m.pageBytes), blocks(m.blocks), info(Info()) {}
};

// The totals cover the whole library, so between the snapshot and this check no other CMem may be
// created, destroyed or left with a changed block count. EXPECT lets one failure list every
// counter that differs.
void ExpectUnchanged(const CMem& m, const Counters& before) {
  EXPECT_EQ(m.heapBytes, before.heapBytes);
  EXPECT_EQ(m.pageBytes, before.pageBytes);
  EXPECT_EQ(m.blocks, before.blocks);
  const CMem::MEMINFO now = Info();
  EXPECT_EQ(now.heapBytes, before.info.heapBytes);
  EXPECT_EQ(now.pageBytes, before.info.pageBytes);
  EXPECT_EQ(now.blocks, before.info.blocks);
  EXPECT_EQ(now.heaps, before.info.heaps);
}

TEST(CMem, AllocChoosesHeapOrPagesAtTheBoundary) {
  struct Case {
    UINT n;
    bool heap;
  };
  // 32764 is the largest request served from the heap and 32765 the first that gets pages. A
  // request for 0 bytes still yields a real block, charged for its header alone.
  const Case cases[] = {{0, true},     {1, true},      {100, true},    {32763, true},
                        {32764, true}, {32765, false}, {40000, false}, {1u << 20, false}};
  for (const Case& c : cases) {
    for (BOOL zero : {FALSE, TRUE}) {
      SCOPED_TRACE(testing::Message() << "n=" << c.n << " zero=" << zero);
      CMem mem;
      // Taken after mem is constructed, so its own heap is already in the totals.
      const Counters before(mem);
      void* p = mem.Alloc(c.n, zero);
      ASSERT_NE(p, nullptr);
      EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % 16, 0u);
      EXPECT_EQ(mem.blocks, 1u);
      EXPECT_EQ(Info().blocks, before.info.blocks + 1);
      if (c.heap) {
        EXPECT_EQ(HeaderId(p), mem.heapId);
        EXPECT_NE(HeaderId(p), 0u);
        // Heap blocks are charged the exact request plus header, page blocks the same sum rounded
        // up to whole pages.
        EXPECT_EQ(mem.heapBytes, c.n + CMem::kHeaderSize);
        EXPECT_EQ(mem.pageBytes, 0u);
        EXPECT_EQ(Info().heapBytes, before.info.heapBytes + c.n + CMem::kHeaderSize);
      } else {
        EXPECT_EQ(HeaderId(p), 0u);
        EXPECT_EQ(mem.heapBytes, 0u);
        EXPECT_EQ(mem.pageBytes, RoundToPages(c.n + CMem::kHeaderSize));
        EXPECT_EQ(Info().pageBytes, before.info.pageBytes + mem.pageBytes);
      }
      // Without the flag the contents are left unspecified, so nothing is checked in that case.
      if (zero) {
        EXPECT_TRUE(AllZero(p, 0, c.n));
      }
      Fill(p, c.n, 3);  // the whole usable size is writable
      EXPECT_EQ(mem.Free(p), nullptr);
      ExpectUnchanged(mem, before);
    }
  }
}

TEST(CMem, ZeroFlagClearsReusedHeapMemory) {
  CMem mem;
  // Each round frees a dirtied block and asks for the same size again, which gives the heap
  // repeated chances to hand back the same memory. Reuse itself is not asserted; the zeroing must
  // hold either way.
  for (int round = 0; round < 4; round++) {
    void* dirty = mem.Alloc(500, FALSE);
    ASSERT_NE(dirty, nullptr);
    memset(dirty, 0xAB, 500);
    mem.Free(dirty);
    void* clean = mem.Alloc(500, TRUE);
    ASSERT_NE(clean, nullptr);
    EXPECT_TRUE(AllZero(clean, 0, 500));
    mem.Free(clean);
  }
}

TEST(CMem, FreeOfNullChangesNothing) {
  CMem mem;
  const Counters before(mem);
  EXPECT_EQ(mem.Free(nullptr), nullptr);
  ExpectUnchanged(mem, before);
}

TEST(CMem, ReallocOfNullAllocates) {
  CMem mem;
  void* p = mem.Realloc(nullptr, 64, TRUE);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(HeaderId(p), mem.heapId);
  EXPECT_TRUE(AllZero(p, 0, 64));
  mem.Free(p);
  EXPECT_EQ(mem.blocks, 0u);
}

TEST(CMem, ReallocWithinTheHeapKeepsContents) {
  CMem mem;
  void* p = mem.Alloc(100, FALSE);
  ASSERT_NE(p, nullptr);
  Fill(p, 100, 9);
  // 20000 is still below the heap limit, so the block keeps its heap id though its address may
  // change. From here on only q may be used.
  void* q = mem.Realloc(p, 20000, TRUE);
  ASSERT_NE(q, nullptr);
  EXPECT_EQ(HeaderId(q), mem.heapId);
  EXPECT_TRUE(Holds(q, 100, 9));
  EXPECT_TRUE(AllZero(q, 100, 20000));
  // The charge is replaced, not added to: the 100 bytes of the first request no longer count.
  EXPECT_EQ(mem.heapBytes, 20000 + CMem::kHeaderSize);
  q = mem.Realloc(q, 50, FALSE);
  ASSERT_NE(q, nullptr);
  EXPECT_TRUE(Holds(q, 50, 9));
  EXPECT_EQ(mem.heapBytes, 50 + CMem::kHeaderSize);
  EXPECT_EQ(mem.blocks, 1u);
  mem.Free(q);
  EXPECT_EQ(mem.heapBytes, 0u);
}

TEST(CMem, ReallocFromHeapToPagesMovesContentsAndCounters) {
  CMem mem;
  void* p = mem.Alloc(1000, FALSE);
  ASSERT_NE(p, nullptr);
  Fill(p, 1000, 5);
  // Taken after the first allocation, so the checks below see only the move: the heap total loses
  // 1000 bytes plus header, the page total gains the rounded size, and the block count stays, as
  // it is still one block.
  const CMem::MEMINFO before = Info();
  void* q = mem.Realloc(p, 40000, TRUE);
  ASSERT_NE(q, nullptr);
  EXPECT_EQ(HeaderId(q), 0u);
  EXPECT_TRUE(Holds(q, 1000, 5));
  EXPECT_TRUE(AllZero(q, 1000, 40000));
  EXPECT_EQ(mem.heapBytes, 0u);
  EXPECT_EQ(mem.pageBytes, RoundToPages(40000 + CMem::kHeaderSize));
  EXPECT_EQ(mem.blocks, 1u);
  const CMem::MEMINFO after = Info();
  EXPECT_EQ(after.heapBytes, before.heapBytes - (1000 + CMem::kHeaderSize));
  EXPECT_EQ(after.pageBytes, before.pageBytes + mem.pageBytes);
  EXPECT_EQ(after.blocks, before.blocks);
  mem.Free(q);
}

TEST(CMem, ShrinkingAPageBlockKeepsThePointerAndReleasesPages) {
  CMem mem;
  const UINT page = PageSize();
  // A page block is bigger than a heap block; three pages are had by shrinking one.
  void* p = mem.Alloc(40000, FALSE);
  ASSERT_NE(p, nullptr);
  // This size plus the header is exactly three pages, so the next call has to keep all three and
  // give back only what lies beyond. It relies on the first 40000-byte block being at least that
  // large.
  Fill(p, 3 * page - CMem::kHeaderSize, 1);
  ASSERT_EQ(mem.Realloc(p, 3 * page - CMem::kHeaderSize, FALSE), p);
  ASSERT_EQ(mem.pageBytes, 3 * page);
  const DWORD totalBefore = Info().pageBytes;
  void* q = mem.Realloc(p, 100, FALSE);
  EXPECT_EQ(q, p);
  // 100 bytes plus the header fit in one page, so two of the three are released and leave both the
  // object's counter and the library total.
  EXPECT_EQ(mem.pageBytes, page);
  EXPECT_EQ(Info().pageBytes, totalBefore - 2 * page);
  EXPECT_TRUE(Holds(q, 100, 1));
  EXPECT_EQ(HeaderId(q), 0u);  // a page block that shrinks stays a page block
  mem.Free(q);
  EXPECT_EQ(mem.pageBytes, 0u);
  EXPECT_EQ(mem.blocks, 0u);
}

TEST(CMem, GrowingAPageBlockKeepsContentsAndShowsNoStaleBytes) {
  CMem mem;
  const UINT page = PageSize();
  const UINT big = 40000;
  void* p = mem.Alloc(big, FALSE);
  ASSERT_NE(p, nullptr);
  // The 0xEE bytes are the stale data: after the shrink to 100 bytes they still fill the rest of
  // the kept page, and growing with the zero flag must clear them although no new page is needed.
  memset(p, 0xEE, big);
  Fill(p, 100, 4);
  p = mem.Realloc(p, 100, FALSE);  // back to one page, in place
  ASSERT_NE(p, nullptr);

  struct Case {
    UINT n;
  };
  // Within the kept page, into the block's own released pages, and far beyond.
  const Case cases[] = {{page - CMem::kHeaderSize}, {big}, {1u << 20}};
  UINT held = 100;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.n);
    void* q = mem.Realloc(p, c.n, TRUE);
    ASSERT_NE(q, nullptr);
    EXPECT_TRUE(Holds(q, 100, 4));
    EXPECT_TRUE(AllZero(q, 100, c.n));
    EXPECT_EQ(mem.pageBytes, RoundToPages(c.n + CMem::kHeaderSize));
    EXPECT_EQ(mem.blocks, 1u);
    // Growth may move the block, so the next step must start from the returned pointer.
    p = q;
    held = c.n;
  }
  Fill(p, held, 8);
  mem.Free(p);
  EXPECT_EQ(mem.pageBytes, 0u);
  EXPECT_EQ(mem.blocks, 0u);
}

TEST(CMem, CopyMakesABlockOfTheSameUsableSize) {
  CMem mem;
  void* heapBlock = mem.Alloc(300, FALSE);
  void* pageBlock = mem.Alloc(50000, FALSE);
  ASSERT_NE(heapBlock, nullptr);
  ASSERT_NE(pageBlock, nullptr);
  Fill(heapBlock, 300, 2);
  Fill(pageBlock, 50000, 6);
  // Each counter holds one block's charge here, so a copy of equal size must double it exactly.
  const DWORD heapBytes = mem.heapBytes;
  const DWORD pageBytes = mem.pageBytes;

  void* c1 = mem.Copy(heapBlock);
  ASSERT_NE(c1, nullptr);
  EXPECT_NE(c1, heapBlock);
  EXPECT_TRUE(Holds(c1, 300, 2));
  EXPECT_EQ(mem.heapBytes, 2 * heapBytes);

  void* c2 = mem.Copy(pageBlock);  // the whole committed region, less the header
  ASSERT_NE(c2, nullptr);
  EXPECT_EQ(HeaderId(c2), 0u);
  EXPECT_TRUE(Holds(c2, 50000, 6));
  EXPECT_EQ(mem.pageBytes, 2 * pageBytes);
  EXPECT_EQ(mem.blocks, 4u);
  EXPECT_EQ(mem.Copy(nullptr), nullptr);
  for (void* p : {heapBlock, pageBlock, c1, c2}) mem.Free(p);
  EXPECT_EQ(mem.blocks, 0u);
  EXPECT_EQ(mem.heapBytes, 0u);
  EXPECT_EQ(mem.pageBytes, 0u);
}

TEST(CMem, OtherObjectsWorkOnTheBlocksOwnHeapAndAreCharged) {
  CMem owner;
  CMem other;
  void* p = owner.Alloc(200, FALSE);
  ASSERT_NE(p, nullptr);
  Fill(p, 200, 7);
  const Counters ownerBefore(owner);

  void* copy = other.Copy(p);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(HeaderId(copy), other.heapId);
  EXPECT_TRUE(Holds(copy, 200, 7));
  EXPECT_EQ(other.blocks, 1u);
  EXPECT_EQ(other.heapBytes, 200 + CMem::kHeaderSize);

  // The resize is charged to the object that is called, not to the one that allocated: other pays
  // the 200 added bytes and owner's counters stay put.
  void* grown = other.Realloc(p, 400, FALSE);  // stays on the owner's heap
  ASSERT_NE(grown, nullptr);
  EXPECT_EQ(HeaderId(grown), owner.heapId);
  EXPECT_TRUE(Holds(grown, 200, 7));
  EXPECT_EQ(other.heapBytes, (200 + CMem::kHeaderSize) + 200);  // the copy and the growth
  EXPECT_EQ(owner.heapBytes, ownerBefore.heapBytes);

  EXPECT_EQ(other.Free(copy), nullptr);
  EXPECT_EQ(other.Free(grown), nullptr);
  // The counters are unsigned and wrap: 1 - 2 gives 0xFFFFFFFF. Owner still counts the block it
  // once allocated, so the two objects' counts together come to zero.
  EXPECT_EQ(other.blocks, 0xFFFFFFFFu);  // one copied in, two freed out
  // The copy's charge came and went, leaving the 200 bytes of growth less the whole 400-byte block
  // and its header, again modulo 2^32. This cancels the 200 bytes plus header still charged to
  // owner.
  EXPECT_EQ(other.heapBytes, 200u - (400 + CMem::kHeaderSize) + 0u);
  EXPECT_EQ(owner.blocks, ownerBefore.blocks);
  EXPECT_EQ(owner.heapBytes, ownerBefore.heapBytes);
}

TEST(CMem, MemInfoIsRestoredAfterCreateAndDelete) {
  const CMem::MEMINFO before = Info();
  CMem* mem = new CMem(65536, TRUE);
  EXPECT_EQ(Info().heaps, before.heaps + 1);
  ASSERT_NE(mem->Alloc(1000, FALSE), nullptr);  // left for the heap's destruction
  ASSERT_NE(mem->Alloc(2000, TRUE), nullptr);
  void* pages = mem->Alloc(100000, FALSE);
  ASSERT_NE(pages, nullptr);
  mem->Free(pages);
  // The page block was freed by hand, so just the two heap blocks remain for the destructor to
  // take out of the totals.
  EXPECT_EQ(Info().blocks, before.blocks + 2);
  delete mem;
  const CMem::MEMINFO after = Info();
  EXPECT_EQ(after.heapBytes, before.heapBytes);
  EXPECT_EQ(after.pageBytes, before.pageBytes);
  EXPECT_EQ(after.blocks, before.blocks);
  EXPECT_EQ(after.heaps, before.heaps);
}

TEST(CMem, ArraysOfObjectsUseTheDefaults) {
  const DWORD heaps = Info().heaps;
  {
    CMem mems[3];
    EXPECT_EQ(Info().heaps, heaps + 3);
    EXPECT_NE(mems[0].heapId, mems[1].heapId);
    EXPECT_NE(mems[1].heapId, mems[2].heapId);
    // These blocks are not freed; the heaps' destruction at the end of the scope disposes of them.
    for (CMem& m : mems) EXPECT_EQ(HeaderId(m.Alloc(10, FALSE)), m.heapId);
  }
  EXPECT_EQ(Info().heaps, heaps);
}

TEST(CMem, SizesThatOverflowFailAndLeaveTheBlock) {
  CMem mem;
  void* heapBlock = mem.Alloc(64, FALSE);
  void* pageBlock = mem.Alloc(40000, FALSE);
  ASSERT_NE(heapBlock, nullptr);
  ASSERT_NE(pageBlock, nullptr);
  Fill(heapBlock, 64, 1);
  Fill(pageBlock, 40000, 2);
  const Counters before(mem);
  // The first three sizes lie within 16 bytes of the 32-bit limit. The last is 0xFFFFF000 with
  // pages of 4096: adding a small header does not wrap there, but rounding up to whole pages does.
  for (UINT n : {0xFFFFFFFFu, 0xFFFFFFF0u, 0xFFFFFFFDu, 0xFFFFFFFFu - PageSize() + 1}) {
    SCOPED_TRACE(n);
    EXPECT_EQ(mem.Alloc(n, FALSE), nullptr);
    EXPECT_EQ(mem.Alloc(n, TRUE), nullptr);
    // A failed resize returns null and leaves the old block valid, so the caller must not
    // overwrite its only pointer with the result.
    EXPECT_EQ(mem.Realloc(heapBlock, n, FALSE), nullptr);
    EXPECT_EQ(mem.Realloc(pageBlock, n, FALSE), nullptr);
    EXPECT_EQ(mem.Realloc(nullptr, n, FALSE), nullptr);
  }
  ExpectUnchanged(mem, before);
  EXPECT_TRUE(Holds(heapBlock, 64, 1));
  EXPECT_TRUE(Holds(pageBlock, 40000, 2));
  mem.Free(heapBlock);
  mem.Free(pageBlock);
}

// A block-shaped buffer that no heap or page region knows: its header names a
// heap that is gone, or claims a page block where the system reports none.
TEST(CMem, BlocksNoHeapKnowsAreLeftAlone) {
  DWORD goneId;
  {
    CMem gone;
    goneId = gone.heapId;
  }
  CMem mem;
  // The test depends on this: if mem had been given the same id, the forged header below would
  // name a live heap.
  EXPECT_NE(mem.heapId, goneId);  // ids are not given out again at once
  for (DWORD id : {goneId, 0u}) {
    SCOPED_TRACE(id);
    alignas(16) BYTE fake[CMem::kHeaderSize + 64] = {};
    CMem::BLOCKHEADER h = {};
    h.heapId = id;
    memcpy(fake, &h, sizeof h);
    BYTE* p = fake + CMem::kHeaderSize;
    Fill(p, 64, 3);
    const Counters before(mem);
    EXPECT_EQ(mem.Realloc(p, 128, FALSE), nullptr);
    // 128 bytes would stay on a heap while 40000 would need pages, so both ways of resizing must
    // turn the block down before copying or charging anything.
    EXPECT_EQ(mem.Realloc(p, 40000, FALSE), nullptr);
    EXPECT_EQ(mem.Copy(p), nullptr);
    // Free returns null on success too, so only the unchanged counters show that nothing was
    // released.
    EXPECT_EQ(mem.Free(p), nullptr);
    ExpectUnchanged(mem, before);
    EXPECT_TRUE(Holds(p, 64, 3));
  }
}

TEST(CMem, LockUnlockAndCompactDoNothing) {
  CMem mem;
  EXPECT_TRUE(mem.Lock());
  EXPECT_TRUE(mem.Unlock());
  EXPECT_EQ(mem.Compact(), 0u);
}

TEST(CMem, TheLibraryHeapExistsAndStays) {
  CMem* heap = QuarrinHeap();
  ASSERT_NE(heap, nullptr);
  EXPECT_EQ(QuarrinHeap(), heap);
  // Only a lower bound, since other objects may be alive at the same time.
  EXPECT_GE(Info().heaps, 1u);
  void* p = heap->Alloc(40, TRUE);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(HeaderId(p), heap->heapId);
  // This heap outlives the test, so a block left here would stay in the library totals.
  heap->Free(p);
}

}  // namespace

// ---- library entry and debug output ----

namespace {

TEST(QuarrinEntry, InitAndFreeLibrary) {
  EXPECT_TRUE(QuarrinInitLibrary());
  QuarrinFreeLibrary();
  EXPECT_NE(QuarrinHeap(), nullptr);  // still there until the library is unloaded
}

TEST(DebugOutput, LongMessagesStayInTheirBuffer) {
  // Shown in a message box (answered at once by the headless backend, which
  // traces its text); text of any length is cut so that it and the line
  // feed fit the 256 characters, which the sanitizer build checks as well.
  vt::headless::ClearTrace();
  const std::u16string longText(1000, u'x');
  DebugMsg(u"Caption", u"%s and %d", longText.c_str(), 42);
  DebugMsg(u"Caption", u"short %d", 1);
  DebugStr(u"%s", longText.c_str());
  std::vector<std::string> trace;
  // Only lines that begin with the caption count, so DebugStr, which takes no caption, adds
  // nothing to the expected two.
  for (const std::string& line : vt::headless::Trace())
    if (line.rfind("msgbox Caption: ", 0) == 0) trace.push_back(line);
  ASSERT_EQ(trace.size(), 2u);
  // 254 characters, the line feed and the terminator make 256, so the cut also drops the " and 42"
  // that follows the long text. The trace shows the line feed as a backslash and an n.
  EXPECT_EQ(trace[0], "msgbox Caption: " + std::string(254, 'x') + "\\n");
  EXPECT_EQ(trace[1], "msgbox Caption: short 1\\n");

  WCHAR buffer[4] = {u'#', u'#', u'#', u'#'};
  // A null format gives an empty string whatever arguments follow: only the terminator is written,
  // and the second mark stays in place.
  FormatDebugMessage(buffer, NULL, 0x0F, 1, 2, "here");
  EXPECT_EQ(buffer[0], 0);
  EXPECT_EQ(buffer[1], u'#');
}

}  // namespace
