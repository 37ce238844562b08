// CQuickPtrArray: a growable array of untyped pointers, and its owning form
// CQuickObjectPtrArray.
//
// The storage of every array comes from one heap shared by the whole library
// (TelborArrayHeap). The arrays keep no spare room: a full array grows by one
// entry on Add, and only Compact, SetSize and Free ever shrink the storage.
// A plain array never owns what its entries point to; an owning array deletes
// the items it drops through DeleteItem.
//
// Note that Remove(0) is ambiguous between the index and the pointer form:
// write Remove(0u) for the first entry.
#pragma once

#include <telbor/telbor_base.h>
#include <telbor/api.h>

class CMem;

// The library's array heap: made when the library is loaded (or by the first
// caller, whichever comes first) and destroyed when the process ends. nullptr
// once it has been destroyed; the arrays then allocate nothing.
TELBOR_API CMem* TelborArrayHeap();

class TELBOR_API CQuickPtrArray : public CTelborBaseObj {
 public:
  typedef BOOL (*ENUMPROC)(void* item, UINT a, LPARAM b);

  CQuickPtrArray() : CQuickPtrArray(1) {}
  explicit CQuickPtrArray(UINT capacity);
  // Storage of exactly the other's count, holding its entries; left empty when
  // that cannot be allocated.
  CQuickPtrArray(const CQuickPtrArray& other);
  CQuickPtrArray& operator=(const CQuickPtrArray&) = delete;

  // ---- virtual operations, in slot order (after the base's destructor and GetClassID) ----
  ~CQuickPtrArray() override;
  // Count 0; the storage stays.
  virtual void Clear();
  // Releases the storage: count, capacity and data all 0.
  virtual void Free();
  // Removes the entry at index, moving the later ones down; FALSE for an
  // index at or beyond the count.
  virtual BOOL Remove(UINT index);
  // Storage of exactly n entries (n = 0 frees it); a count above n is cut to
  // n. FALSE, and nothing changed, when the storage cannot be had.
  virtual BOOL SetSize(UINT n);

  // Inserts p before entry index (an index at or beyond the count appends).
  // Answers the index at which p stands; 0 when the storage could not grow,
  // and the array is then unchanged.
  UINT Add(void* p, UINT index = ~0u);
  // Removes the last occurrence of p through the virtual Remove(UINT).
  BOOL Remove(void* p);
  // Shrinks the storage to the count (an empty array frees it).
  void Compact();
  // Takes the entry at from out and puts it at to; the ones between shift
  // towards the gap. Nothing happens unless both are below the count and differ.
  void Move(UINT to, UINT from);
  // Calls proc for the entries from first to last, re-reading the count before
  // every step, and stops after the first call that answers 0. Answers the
  // last result, TRUE for an empty array.
  BOOL Enum(ENUMPROC proc, UINT a, LPARAM b);

  void Lock() const {}
  void Unlock() const {}

  UINT GetCount() const { return count; }
  UINT GetCapacity() const { return capacity; }
  // The entry at index, nullptr beyond the count.
  void* GetAt(UINT index) const { return index < count ? data[index] : nullptr; }
  void** GetData() const { return data; }

 protected:
  UINT count;     // entries in use
  UINT capacity;  // entries the storage holds
  void** data;    // the storage; nullptr while the capacity is 0

 private:
  BOOL Reallocate(UINT entries);
};

class TELBOR_API CQuickObjectPtrArray : public CQuickPtrArray {
 public:
  using CQuickPtrArray::CQuickPtrArray;
  using CQuickPtrArray::Remove;
  CQuickObjectPtrArray() = default;
  // Two arrays owning the same items would delete them twice.
  CQuickObjectPtrArray(const CQuickObjectPtrArray&) = delete;

  // Every derived array empties itself with Clear in its own destructor, while
  // its DeleteItem is in force. Entries still left here can no longer be
  // deleted; they are dropped.
  ~CQuickObjectPtrArray() override;
  // Deletes the items last to first; each is out of the array when DeleteItem runs.
  void Clear() override;
  void Free() override;
  // Deletes the items beyond n, last first, then sets the storage to n entries.
  BOOL SetSize(UINT n) override;
  // Deletes one item (slot 6).
  virtual void DeleteItem(void* item) = 0;

  // Removes the entry at index and then deletes its item; FALSE for an index
  // at or beyond the count.
  BOOL DeletePtr(UINT index);
};
