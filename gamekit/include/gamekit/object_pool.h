// CObjectPool: pre-made objects handed out and taken back, so that a level
// can be rebuilt without allocating. An object is in at most one of the two
// lists (free, used); the pool never creates or deletes the objects, their
// owner does.
//
// TObjectPool<T> is the pool a game keeps: the same pool, holding T* and
// handing out and taking back T*, so that nothing casts the pool's void*.
#pragma once

#include <telbor/ptr_array.h>

class CObjectPool {
 public:
  // Both lists start with room for capacity objects.
  explicit CObjectPool(UINT capacity);
  CObjectPool(const CObjectPool&) = delete;
  CObjectPool& operator=(const CObjectPool&) = delete;
  // Empties both lists; the objects are left alone.
  virtual ~CObjectPool();
  // Moves the used object at index to the end of the free list; an index
  // outside the used list changes nothing.
  virtual void ReleaseAt(UINT index);

  // Appends obj to the free list (how the owner fills the pool).
  BOOL AddFree(void* obj);
  // The first free object, moved to the end of the used list; NULL when none
  // is free.
  void* Take();
  // Moves obj from the used list to the end of the free list; FALSE, and
  // nothing changed, when it is not in the used list.
  BOOL Release(void* obj);
  // Every used object back to the free list, in their order of use.
  void ReleaseAll();
  // With n >= 2 free (used) objects, n times: the object at a random place
  // goes to the end of the list.
  void ShuffleFree();
  void ShuffleUsed();

  void* GetFree(UINT i) const { return freeList ? freeList->GetAt(i) : nullptr; }
  void* GetUsed(UINT i) const { return usedList ? usedList->GetAt(i) : nullptr; }
  UINT GetFreeCount() const { return freeList ? freeList->GetCount() : 0; }
  UINT GetUsedCount() const { return usedList ? usedList->GetCount() : 0; }
  UINT GetCount() const { return GetFreeCount() + GetUsedCount(); }
  // Empties both lists without touching the objects.
  void Clear();

 private:
  static void Shuffle(CQuickPtrArray* list);
  // Moves entry index of from to the end of to; FALSE when it cannot.
  static BOOL MoveEntry(CQuickPtrArray* from, UINT index, CQuickPtrArray* to);

  CQuickPtrArray* freeList;  // owned
  CQuickPtrArray* usedList;  // owned
};

template <class T>
class TObjectPool : public CObjectPool {
 public:
  explicit TObjectPool(UINT capacity) : CObjectPool(capacity) {}

  BOOL AddFree(T* obj) { return CObjectPool::AddFree(obj); }
  T* Take() { return static_cast<T*>(CObjectPool::Take()); }
  BOOL Release(T* obj) { return CObjectPool::Release(obj); }
  T* GetFree(UINT i) const { return static_cast<T*>(CObjectPool::GetFree(i)); }
  T* GetUsed(UINT i) const { return static_cast<T*>(CObjectPool::GetUsed(i)); }
};
