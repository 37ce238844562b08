#include <telbor/ptr_array.h>

#include <quarrin/mem.h>

#include <cstdlib>
#include <cstring>
#include <new>

namespace {

// Constant-initialised, so that the heap works when it is first asked for
// from a static constructor that runs before this file's own.
CMem* g_arrayHeap;
bool g_arrayHeapGone;

void DestroyArrayHeap() {
  CMem* heap = g_arrayHeap;
  g_arrayHeap = nullptr;
  g_arrayHeapGone = true;
  delete heap;
}

// Made when the library is loaded.
struct ArrayHeapStartup {
  ArrayHeapStartup() { TelborArrayHeap(); }
} g_arrayHeapStartup;

// The largest entry count whose storage, with the heap's block header, still
// fits the heap's 32-bit sizes.
constexpr UINT kMaxEntries = (UINT)((0xFFFFFFFFull - 4096 - CMem::kHeaderSize) / sizeof(void*));

// Brackets the work of an operation with the heap's Lock and Unlock.
struct HeapLock {
  CMem* heap;
  HeapLock() : heap(TelborArrayHeap()) {
    if (heap) heap->Lock();
  }
  ~HeapLock() {
    if (heap) heap->Unlock();
  }
};

}  // namespace

CMem* TelborArrayHeap() {
  if (!g_arrayHeap && !g_arrayHeapGone) {
    g_arrayHeap = new (std::nothrow) CMem(0, 0);
    // Registered while the first user is being built, so the heap outlives
    // every static object that holds an array.
    if (g_arrayHeap) atexit(DestroyArrayHeap);
  }
  return g_arrayHeap;
}

// ---- CQuickPtrArray ----

CQuickPtrArray::CQuickPtrArray(UINT initial) : count(0), capacity(0), data(nullptr) {
  if (initial) Reallocate(initial);
}

CQuickPtrArray::CQuickPtrArray(const CQuickPtrArray& other)
    : CTelborBaseObj(other), count(0), capacity(0), data(nullptr) {
  HeapLock lock;
  if (other.count && Reallocate(other.count)) {
    memcpy(data, other.data, (size_t)other.count * sizeof(void*));
    count = other.count;
  }
}

CQuickPtrArray::~CQuickPtrArray() {
  CMem* heap = TelborArrayHeap();
  // Once the heap is gone its blocks went with it.
  if (data && heap) heap->Free(data);
  data = nullptr;
}

// Sets the storage to exactly entries (> 0) entries; FALSE, and nothing
// changed, when it cannot be had.
BOOL CQuickPtrArray::Reallocate(UINT entries) {
  CMem* heap = TelborArrayHeap();
  if (!heap || entries == 0 || entries > kMaxEntries) return FALSE;
  void* moved = heap->Realloc(data, (UINT)(entries * sizeof(void*)), FALSE);
  if (!moved) return FALSE;
  data = static_cast<void**>(moved);
  capacity = entries;
  return TRUE;
}

void CQuickPtrArray::Clear() { count = 0; }

void CQuickPtrArray::Free() {
  HeapLock lock;
  if (data && lock.heap) lock.heap->Free(data);
  data = nullptr;
  count = 0;
  capacity = 0;
}

BOOL CQuickPtrArray::Remove(UINT index) {
  HeapLock lock;
  if (index >= count) return FALSE;
  memmove(data + index, data + index + 1, (size_t)(count - index - 1) * sizeof(void*));
  count--;
  return TRUE;
}

BOOL CQuickPtrArray::SetSize(UINT n) {
  if (n == 0) {
    Free();
    return TRUE;
  }
  HeapLock lock;
  if (!Reallocate(n)) return FALSE;
  if (count > n) count = n;
  return TRUE;
}

UINT CQuickPtrArray::Add(void* p, UINT index) {
  HeapLock lock;
  if (count == capacity && (capacity == kMaxEntries || !Reallocate(capacity + 1))) return 0;
  if (index > count) index = count;
  memmove(data + index + 1, data + index, (size_t)(count - index) * sizeof(void*));
  data[index] = p;
  count++;
  return index;
}

BOOL CQuickPtrArray::Remove(void* p) {
  HeapLock lock;
  for (UINT i = count; i-- > 0;)
    if (data[i] == p) return Remove(i);
  return FALSE;
}

void CQuickPtrArray::Compact() {
  HeapLock lock;
  if (count == 0) {
    Free();
    return;
  }
  if (count < capacity) Reallocate(count);
}

void CQuickPtrArray::Move(UINT to, UINT from) {
  HeapLock lock;
  if (to == from || to >= count || from >= count) return;
  void* moved = data[from];
  if (to < from)
    memmove(data + to + 1, data + to, (size_t)(from - to) * sizeof(void*));
  else
    memmove(data + from, data + from + 1, (size_t)(to - from) * sizeof(void*));
  data[to] = moved;
}

BOOL CQuickPtrArray::Enum(ENUMPROC proc, UINT a, LPARAM b) {
  HeapLock lock;
  BOOL result = TRUE;
  for (UINT i = 0; i < count; i++) {
    result = proc(data[i], a, b);
    if (!result) break;
  }
  return result;
}

// ---- CQuickObjectPtrArray ----

CQuickObjectPtrArray::~CQuickObjectPtrArray() {
  // The dynamic type is this class now, whose DeleteItem is pure: whatever a
  // derived array left behind cannot be deleted any more, only dropped.
  count = 0;
}

void CQuickObjectPtrArray::Clear() {
  HeapLock lock;
  while (count) {
    count--;
    DeleteItem(data[count]);
  }
}

void CQuickObjectPtrArray::Free() {
  Clear();
  CQuickPtrArray::Free();
}

BOOL CQuickObjectPtrArray::SetSize(UINT n) {
  {
    HeapLock lock;
    while (count > n) {
      count--;
      DeleteItem(data[count]);
    }
  }
  return CQuickPtrArray::SetSize(n);
}

BOOL CQuickObjectPtrArray::DeletePtr(UINT index) {
  HeapLock lock;
  if (index >= count) return FALSE;
  // Out of the array first, as Clear does: an item whose destructor takes
  // itself out of the array then finds nothing to remove, and no other entry
  // is lost.
  void* item = data[index];
  if (!Remove(index)) return FALSE;
  DeleteItem(item);
  return TRUE;
}
