/*
 * Keeps pointers to reusable objects in a free and a used list. AddFree fills the free list, Take
 * moves its first entry to the used list and hands it out, and the Release methods move entries
 * back.
 */
#include <gamekit/object_pool.h>

#include <cstdlib>

namespace {

// A place from 0 to n - 1 from the runtime's generator (the one the title
// seeds at start-up).
UINT RandomPlace(UINT n) { return UINT(rand()) % n; }

}  // namespace

CObjectPool::CObjectPool(UINT capacity)
    : freeList(new CQuickPtrArray(capacity)), usedList(new CQuickPtrArray(capacity)) {}

CObjectPool::~CObjectPool() {
  Clear();
  delete freeList;
  delete usedList;
}

void CObjectPool::Clear() {
  if (freeList) freeList->Clear();
  if (usedList) usedList->Clear();
}

BOOL CObjectPool::MoveEntry(CQuickPtrArray* from, UINT index, CQuickPtrArray* to) {
  if (!from || !to || index >= from->GetCount()) return FALSE;
  void* obj = from->GetAt(index);
  UINT before = to->GetCount();
  // Added before it is removed, so a full target list cannot lose the object; success is read from
  // the count.
  to->Add(obj);
  if (to->GetCount() != before + 1) return FALSE;  // no room: the object stays where it was
  from->Remove(index);
  return TRUE;
}

BOOL CObjectPool::AddFree(void* obj) {
  if (!freeList) return FALSE;
  UINT before = freeList->GetCount();
  freeList->Add(obj);
  return freeList->GetCount() == before + 1;
}

void* CObjectPool::Take() {
  if (GetFreeCount() == 0) return nullptr;
  void* obj = freeList->GetAt(0u);
  return MoveEntry(freeList, 0, usedList) ? obj : nullptr;
}

// An object that is not in use, such as one released twice, gives FALSE and does not enter the
// free list again.
BOOL CObjectPool::Release(void* obj) {
  if (!usedList) return FALSE;
  for (UINT i = 0; i < usedList->GetCount(); ++i)
    if (usedList->GetAt(i) == obj) return MoveEntry(usedList, i, freeList);
  return FALSE;
}

void CObjectPool::ReleaseAt(UINT index) { MoveEntry(usedList, index, freeList); }

void CObjectPool::ReleaseAll() {
  // Counts the passes beforehand, so the loop ends even if an entry cannot be moved.
  for (UINT n = GetUsedCount(); n > 0; --n) ReleaseAt(0);
}

void CObjectPool::Shuffle(CQuickPtrArray* list) {
  if (!list) return;
  UINT n = list->GetCount();
  if (n < 2) return;
  for (UINT k = 0; k < n; ++k) list->Move(n - 1, RandomPlace(n));
}

void CObjectPool::ShuffleFree() { Shuffle(freeList); }
void CObjectPool::ShuffleUsed() { Shuffle(usedList); }
