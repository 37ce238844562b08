// CScriptArray: a growable list of pointers on the framework heap, used to
// hold copies of animation scripts (arrays of QUEUEMSG record pointers). It
// never owns what the pointers point to: the records stay the script owner's,
// and stay writable, so a change made through one array (SetFrameTime) is
// seen by every script that shares the record.
#pragma once

#include <windows.h>

union QUEUEMSG;

class CScriptArray {
 public:
  // Storage for capacity pointers (and never fewer than n) from gHeap; the
  // first n of items are copied in when items is given.
  CScriptArray(UINT capacity, void** items = nullptr, UINT n = 0);
  CScriptArray(const CScriptArray& other);
  CScriptArray& operator=(const CScriptArray&) = delete;
  virtual ~CScriptArray();

  // Inserts p before index (an index at or past the count appends); when
  // count + 1 reaches the capacity the storage grows by 10 first. Answers the
  // position, -1 without storage or when it cannot grow.
  int Insert(void* p, UINT index = ~0u);
  // The same for n pointers; the storage grows by 10, or by n above 10.
  int InsertMany(void** items, UINT n, UINT index = ~0u);
  // Removes first to last (last ~0: first alone; a last past the end stops
  // at the end). FALSE without storage, for a first at or past the count or
  // a last below first.
  BOOL RemoveRange(UINT first, UINT last = ~0u);
  // Every frame-range record (QM_DIB_FRAMES) of the array gets ms as its time.
  void SetFrameTime(UINT ms);

  UINT GetCount() const { return count; }
  UINT GetCapacity() const { return capacity; }
  void* GetAt(UINT index) const { return index < count ? items[index] : nullptr; }
  // The script as CAnimView::QStart takes it.
  QUEUEMSG** GetScript() const { return reinterpret_cast<QUEUEMSG**>(items); }

 private:
  BOOL Grow(UINT by);

  UINT count;
  UINT capacity;
  void** items;  // from gHeap; NULL when it could not be had
};
