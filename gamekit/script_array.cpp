/*
 * Keeps an ordered, growing list of pointers to script records in one heap block. The records
 * belong to others: copying the array copies only the pointers, and destroying it frees only the
 * block. An array without a block, made with no capacity or after a failed allocation, refuses
 * inserts.
 */
#include <gamekit/script_array.h>

#include <gamekit/heap.h>
#include <quarrin/anim_script.h>

#include <cstring>

CScriptArray::CScriptArray(UINT cap, void** from, UINT n) : count(0), capacity(0), items(nullptr) {
  if (from == nullptr) n = 0;
  // Room for the pointers copied in, whatever capacity was asked for.
  if (cap < n) cap = n;
  if (cap == 0) return;
  items = static_cast<void**>(gHeap.Alloc(UINT(cap * sizeof(void*)), TRUE));
  if (items == nullptr) return;
  capacity = cap;
  if (n) {
    memcpy(items, from, n * sizeof(void*));
    count = n;
  }
}

CScriptArray::CScriptArray(const CScriptArray& other) : count(0), capacity(0), items(nullptr) {
  if (other.items == nullptr || other.capacity == 0) return;
  items = static_cast<void**>(gHeap.Alloc(UINT(other.capacity * sizeof(void*)), TRUE));
  if (items == nullptr) return;
  capacity = other.capacity;
  count = other.count;
  memcpy(items, other.items, count * sizeof(void*));
}

CScriptArray::~CScriptArray() {
  if (items) gHeap.Free(items);
}

// On failure the old block and capacity stay in force, so the list is still usable.
BOOL CScriptArray::Grow(UINT by) {
  void** grown = static_cast<void**>(gHeap.Realloc(items, UINT((capacity + by) * sizeof(void*)), TRUE));
  if (grown == nullptr) return FALSE;
  items = grown;
  capacity += by;
  return TRUE;
}

int CScriptArray::Insert(void* p, UINT index) { return InsertMany(&p, 1, index); }

int CScriptArray::InsertMany(void** from, UINT n, UINT index) {
  if (items == nullptr) return -1;
  if (n == 0) return index < count ? int(index) : int(count);
  // Grows even when the new items would just fill the block: 8 items plus 2 in a capacity of 10
  // raise it to 20.
  if (count + n >= capacity) {
    UINT by = n > 10 ? n : 10;
    if (count + n > capacity + by) by = count + n - capacity;
    if (!Grow(by)) return -1;
  }
  // Inserting inside the list first moves the tail up; an index at or past the end appends.
  if (index < count) {
    memmove(items + index + n, items + index, (count - index) * sizeof(void*));
  } else {
    index = count;
  }
  memcpy(items + index, from, n * sizeof(void*));
  count += n;
  return int(index);
}

// Both ends are included: removing 1 to 2 from five items leaves three. A last of ~0u removes just
// the first, and one past the end is cut back.
BOOL CScriptArray::RemoveRange(UINT first, UINT last) {
  if (items == nullptr || first >= count) return FALSE;
  if (last == ~0u) last = first;
  if (last < first) return FALSE;
  if (last >= count) last = count - 1;
  UINT n = last - first + 1;
  memmove(items + first, items + last + 1, (count - last - 1) * sizeof(void*));
  count -= n;
  return TRUE;
}

void CScriptArray::SetFrameTime(UINT ms) {
  for (UINT i = 0; i < count; ++i) {
    QUEUEMSG* record = static_cast<QUEUEMSG*>(items[i]);
    // Null entries and records of other kinds are passed over, since ms is written through the
    // dibFrames member.
    if (record && record->opcode == QM_DIB_FRAMES) record->dibFrames.ms = ms;
  }
}
