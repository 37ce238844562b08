// CPropertyArrayBase and CPropertyArray: an owning array of properties that
// forwards property operations to one entry, or with index -1 to every entry
// in array order.
#pragma once

#include <gamekit/property.h>
#include <telbor/ptr_array.h>

class CPropertyArrayBase : public CQuickObjectPtrArray {
 public:
  explicit CPropertyArrayBase(UINT capacity) : CQuickObjectPtrArray(capacity) {}
  // Deletes the properties while DeleteItem is still this class's.
  ~CPropertyArrayBase() override;
  void DeleteItem(void* item) override;
};

class CPropertyArray : public CPropertyArrayBase {
 public:
  // Every property: the index that means all of them.
  static constexpr int kAll = -1;

  explicit CPropertyArray(UINT capacity) : CPropertyArrayBase(capacity) {}

  // ---- virtual operations, in slot order (after the base's) ----
  // Inserts p at index when index is below the current capacity (the entries
  // from index on move up; an index at or past the count appends); answers
  // the index it took, 0 otherwise.
  virtual int SetAt(int index, CProperty* p);
  // Appends; answers the index.
  virtual int Add(CProperty* p);
  // Takes p out without deleting it; FALSE when it is not in the array.
  virtual BOOL Remove(CProperty* p);
  virtual BOOL RemoveAt(int index);
  // Takes every entry out without deleting the properties.
  virtual void RemoveAll();
  // The property's value of that kind; 0 for an index outside the array.
  virtual int GetInitial(int index) const;
  virtual int GetMax(int index) const;
  virtual int GetMin(int index) const;
  virtual int GetMark(int index) const;
  virtual int GetValue(int index) const;
  // The property; NULL outside the array.
  virtual CProperty* GetAt(int index) const;
  // The index of p; -1 when it is not in the array.
  virtual int IndexOf(CProperty* p) const;
  // -1: each property, answering the last one's result (-1 with none);
  // outside the array -1.
  virtual int Notify(int index);
  virtual int Reset(int index);
  // -1: each property, answering 0; outside the array 0.
  virtual int AddValue(int index, int delta);
  virtual int SetValue(int index, int value);
  // -1: each property, answering the last one's result (-1 with none);
  // outside the array -1.
  virtual int SetRange(int index, int min, int max, int initial, int value);
  // -1: each property, answering 0; outside the array 0.
  virtual int Mark(int index);

 private:
  using CQuickPtrArray::Add;
  using CQuickPtrArray::GetAt;
  using CQuickPtrArray::Remove;
  CProperty* Entry(int index) const;
};
