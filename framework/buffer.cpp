/*
 * A byte buffer on virtual memory that grows in place: it reserves an address range, commits pages
 * as the size rises, and moves to a larger range when the reservation is used up. Appending,
 * inserting and removing all go through SetSize, so pointers into the data may be stale after any
 * growth. The sizes keep the order size, committed, reserved, and bytes between size and committed
 * are zero. Totals over all buffers are kept alongside.
 */
#include <telbor/buffer.h>

#include <cstdint>
#include <cstring>

namespace {

CBuffer::MEMINFO g_bufferInfo;
DWORD g_pageSize = 4096;  // read from the system by every constructor

// The buffer's memory is data only; the platform's pages are read and write.
constexpr DWORD kProtect = PAGE_READWRITE;

const WCHAR kLineBreak[] = u"\r\n";
const WCHAR kEmpty[] = u"";

UINT ClampToUint(SIZE_T n) { return n > 0xFFFFFFFFu ? 0xFFFFFFFFu : (UINT)n; }

// Reserves at least n bytes; answers the range and stores the size the system reserved.
BYTE* ReserveRange(UINT n, UINT* got) {
  // The system rounds up to whole pages, and VirtualQuery reports the result: with 4096-byte
  // pages, 5000 requested bytes become 8192.
  BYTE* range = static_cast<BYTE*>(VirtualAlloc(nullptr, n, MEM_RESERVE, kProtect));
  *got = 0;
  if (!range) return nullptr;
  MEMORY_BASIC_INFORMATION mbi;
  if (VirtualQuery(range, &mbi, sizeof mbi) == 0 || mbi.State != MEM_RESERVE) {
    VirtualFree(range, 0, MEM_RELEASE);
    return nullptr;
  }
  *got = ClampToUint(mbi.RegionSize);
  return range;
}

// Without terminator "ab" takes 4 bytes, with it 6. A null pointer counts as an empty text.
size_t TextBytes(const WCHAR* s, bool terminator) {
  size_t n = s ? wcslen(s) : 0;
  return (n + (terminator ? 1 : 0)) * sizeof(WCHAR);
}

}  // namespace

// A negative step makes a buffer that never leaves its first reservation; 0 lets it grow by half.
CBuffer::CBuffer(UINT reserve, int step)
    : data(nullptr), size(0), committed(0), reserved(0), growStep(step < 0 ? -1 : step), movable(step >= 0) {
  SYSTEM_INFO si = {};
  GetSystemInfo(&si);
  if (si.dwPageSize) g_pageSize = si.dwPageSize;
  if (reserve) {
    data = ReserveRange(reserve, &reserved);
    g_bufferInfo.reserved += reserved;
  }
  g_bufferInfo.buffers++;
}

CBuffer::~CBuffer() {
  Free();
  g_bufferInfo.buffers--;
}

// The shared total moves by the difference, so size must be changed through here; setting the
// member directly would leave the total behind.
void CBuffer::SetUsed(UINT n) {
  g_bufferInfo.used += n - size;
  size = n;
}

void CBuffer::SetCommitted(UINT n) {
  g_bufferInfo.committed += n - committed;
  committed = n;
}

UINT CBuffer::QueryCommitted() const {
  if (!data) return 0;
  MEMORY_BASIC_INFORMATION mbi;
  if (VirtualQuery(data, &mbi, sizeof mbi) == 0 || mbi.State != MEM_COMMIT) return 0;
  return ClampToUint(mbi.RegionSize);
}

BOOL CBuffer::SetSize(UINT n, int step) {
  // 1. Within the committed pages.
  if (n <= committed) {
    // Bytes given up are cleared, because growing again within the committed pages does not clear
    // them.
    if (n < size) memset(data + n, 0, size - n);
    SetUsed(n);
    return TRUE;
  }
  // 2. Within the reservation: commit what is missing.
  if (n <= reserved) {
    if (!VirtualAlloc(data + committed, n - committed, MEM_COMMIT, kProtect)) return FALSE;
    SetCommitted(QueryCommitted());
    SetUsed(n);
    return TRUE;
  }
  // 3. Beyond it: move to a larger range.
  if (!movable || step < 0 || growStep < 0) return FALSE;
  // With 65536 reserved and both steps 0, the new range is 98304 bytes, or n if that is larger.
  uint64_t add = step ? (uint64_t)step : (uint64_t)growStep;
  if (add < 1) add = reserved / 2;
  uint64_t want = (uint64_t)reserved + add;
  if (want < n) want = n;
  if (want > 0xFFFFFFFFu) want = n;  // the larger range would not fit the 32-bit sizes
  UINT got = 0;
  BYTE* range = ReserveRange((UINT)want, &got);
  if (!range) return FALSE;
  // The old range is untouched up to here, so a failure leaves the contents as they were.
  if (!VirtualAlloc(range, n, MEM_COMMIT, kProtect)) {
    VirtualFree(range, 0, MEM_RELEASE);
    return FALSE;
  }
  // The copy must precede Free, which resets size and the other counters.
  if (size) memcpy(range, data, size);
  Free();
  data = range;
  reserved = got;
  g_bufferInfo.reserved += got;
  SetCommitted(QueryCommitted());
  SetUsed(n);
  return TRUE;
}

// Answers the new size, or ~0u on failure. A null p adds n zero bytes.
UINT CBuffer::Append(const void* p, UINT n, int step) {
  const UINT old = size;
  if ((uint64_t)old + n >= 0xFFFFFFFFu) return ~0u;  // the size would not fit (or read as failure)
  if (!SetSize(old + n, step)) return ~0u;
  if (p && n) memcpy(data + old, p, n);
  return size;
}

UINT CBuffer::AppendString(const WCHAR* s, int step) {
  const size_t bytes = TextBytes(s, true);
  if (bytes >= 0xFFFFFFFFu) return ~0u;
  return Append(s ? s : kEmpty, (UINT)bytes, step);
}

// Answers TRUE or FALSE instead of an offset, and stores no terminator.
UINT CBuffer::AppendLine(const WCHAR* s, int step) {
  const size_t bytes = TextBytes(s, false);
  if (bytes >= 0xFFFFFFFFu) return FALSE;
  if (Append(s, (UINT)bytes, step) == ~0u) return FALSE;
  return Append(kLineBreak, 2 * sizeof(WCHAR), step) != ~0u;
}

UINT CBuffer::Insert(UINT offset, const void* p, UINT n, int step) {
  // An offset past the end appends and leaves no gap.
  if (offset >= size) return Append(p, n, step);
  const UINT old = size;
  if ((uint64_t)old + n >= 0xFFFFFFFFu) return ~0u;
  if (!SetSize(old + n, step)) return ~0u;
  memmove(data + offset + n, data + offset, old - offset);
  if (p && n)
    memcpy(data + offset, p, n);
  else
    memset(data + offset, 0, n);
  return offset + n;
}

UINT CBuffer::InsertString(UINT offset, const WCHAR* s, int step) {
  const size_t bytes = TextBytes(s, true);
  if (bytes >= 0xFFFFFFFFu) return ~0u;
  return Insert(offset, s ? s : kEmpty, (UINT)bytes, step);
}

// A negative n, or one that reaches the end, cuts off everything from offset.
UINT CBuffer::Remove(UINT offset, int n) {
  if (offset >= size) return ~0u;
  if (n >= 0 && (UINT)n < size - offset) {
    memmove(data + offset, data + offset + n, size - offset - n);
    SetSize(size - n, -1);
  } else {
    SetSize(offset, -1);
  }
  return offset;
}

UINT CBuffer::RemoveString(UINT offset) {
  if (offset >= size) return ~0u;
  // Look for the terminator only within the bytes in use.
  UINT end = offset;
  for (;;) {
    if (size - end < sizeof(WCHAR)) {
      end = size;
      break;
    }
    WCHAR c;
    // Copied out because the offset may be odd, which would misalign a direct read.
    memcpy(&c, data + end, sizeof c);
    end += sizeof(WCHAR);
    if (c == 0) break;
  }
  const UINT n = end - offset;
  return Remove(offset, n > 0x7FFFFFFFu ? -1 : (int)n);
}

void CBuffer::Empty(BOOL compact) {
  SetUsed(0);
  // Done before the clearing, so that no pages are wiped that are about to be given back.
  if (compact) Compact();
  if (committed) memset(data, 0, committed);
}

void CBuffer::Compact() {
  if (!data) return;
  // Rounds up to whole pages: a size of 5000 keeps 8192 bytes, a size of 0 keeps none. The
  // reservation stays.
  const uint64_t keep = ((uint64_t)size + g_pageSize - 1) / g_pageSize * g_pageSize;
  if (keep < committed) VirtualFree(data + keep, committed - (UINT)keep, MEM_DECOMMIT);
  SetCommitted(QueryCommitted());
}

void CBuffer::Free() {
  if (data) {
    VirtualFree(data, 0, MEM_DECOMMIT);
    VirtualFree(data, 0, MEM_RELEASE);
  }
  SetUsed(0);
  SetCommitted(0);
  g_bufferInfo.reserved -= reserved;
  reserved = 0;
  data = nullptr;
}

BYTE* CBuffer::LockMemory() {
  // While locked, SetSize fails rather than move the data, so the pointer survives growth. Locks
  // are not counted: one unlock ends them all.
  movable = FALSE;
  return data;
}

void CBuffer::UnlockMemory() { movable = growStep != -1; }

UINT CBuffer::GetSizeInfo(UINT* used, UINT* reservedOut, UINT* committedOut) const {
  if (used) *used = size;
  if (reservedOut) *reservedOut = reserved;
  if (committedOut) *committedOut = committed;
  return size;
}

void CBuffer::GetMemInfo(MEMINFO& info) { info = g_bufferInfo; }
