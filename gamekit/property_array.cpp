/*
 * Stores properties by number and passes calls on to them, so callers need no null or range tests
 * of their own. A number without a property gives a neutral answer, 0 or -1 depending on the
 * method. The methods that change or announce values also accept kAll, which visits the properties
 * in order of their number.
 */
#include <gamekit/property_array.h>

// Called here because, once the base class's destructor runs, a virtual call no longer reaches
// this class's DeleteItem.
CPropertyArrayBase::~CPropertyArrayBase() { Clear(); }

void CPropertyArrayBase::DeleteItem(void* item) { delete static_cast<CProperty*>(item); }

CProperty* CPropertyArray::Entry(int index) const {
  // The negative test comes before the cast, which would turn -1 into a huge number.
  if (index < 0 || UINT(index) >= count) return nullptr;
  return static_cast<CProperty*>(data[index]);
}

// Only places within the present capacity are accepted; anything beyond answers 0 and stores
// nothing.
int CPropertyArray::SetAt(int index, CProperty* p) {
  if (index < 0 || UINT(index) >= capacity) return 0;
  return int(CQuickPtrArray::Add(p, UINT(index)));
}

int CPropertyArray::Add(CProperty* p) { return int(CQuickPtrArray::Add(p)); }

// Takes the property out without deleting it, so the caller must keep or delete it.
BOOL CPropertyArray::Remove(CProperty* p) {
  int index = IndexOf(p);
  if (index < 0) return FALSE;
  return RemoveAt(index);
}

BOOL CPropertyArray::RemoveAt(int index) {
  if (index < 0) return FALSE;
  // The plain array's removal: the property stays alive.
  return CQuickPtrArray::Remove(UINT(index));
}

void CPropertyArray::RemoveAll() { CQuickPtrArray::Clear(); }

int CPropertyArray::GetInitial(int index) const {
  CProperty* p = Entry(index);
  return p ? p->GetInitial() : 0;
}

int CPropertyArray::GetMax(int index) const {
  CProperty* p = Entry(index);
  return p ? p->GetMax() : 0;
}

int CPropertyArray::GetMin(int index) const {
  CProperty* p = Entry(index);
  return p ? p->GetMin() : 0;
}

int CPropertyArray::GetMark(int index) const {
  CProperty* p = Entry(index);
  return p ? p->GetMark() : 0;
}

int CPropertyArray::GetValue(int index) const {
  CProperty* p = Entry(index);
  return p ? p->GetValue() : 0;
}

CProperty* CPropertyArray::GetAt(int index) const { return Entry(index); }

// Compares addresses, not values, and gives the first place if a property is stored twice.
int CPropertyArray::IndexOf(CProperty* p) const {
  for (UINT i = 0; i < count; ++i)
    if (data[i] == p) return int(i);
  return -1;
}

int CPropertyArray::Notify(int index) {
  // For kAll the answer is that of the last property, or -1 when the array is empty. Reset and
  // SetRange follow the same rule.
  if (index == kAll) {
    int result = -1;
    for (UINT i = 0; i < count; ++i) result = static_cast<CProperty*>(data[i])->Notify();
    return result;
  }
  CProperty* p = Entry(index);
  return p ? p->Notify() : -1;
}

int CPropertyArray::Reset(int index) {
  if (index == kAll) {
    int result = -1;
    for (UINT i = 0; i < count; ++i) result = static_cast<CProperty*>(data[i])->Reset();
    return result;
  }
  CProperty* p = Entry(index);
  return p ? p->Reset() : -1;
}

int CPropertyArray::AddValue(int index, int delta) {
  // For kAll the answer is 0, whatever the properties return; SetValue and Mark do the same.
  if (index == kAll) {
    for (UINT i = 0; i < count; ++i) static_cast<CProperty*>(data[i])->AddValue(delta);
    return 0;
  }
  CProperty* p = Entry(index);
  return p ? p->AddValue(delta) : 0;
}

int CPropertyArray::SetValue(int index, int value) {
  if (index == kAll) {
    for (UINT i = 0; i < count; ++i) static_cast<CProperty*>(data[i])->SetValue(value);
    return 0;
  }
  CProperty* p = Entry(index);
  return p ? p->SetValue(value) : 0;
}

int CPropertyArray::SetRange(int index, int min, int max, int initial, int value) {
  if (index == kAll) {
    int result = -1;
    for (UINT i = 0; i < count; ++i)
      result = static_cast<CProperty*>(data[i])->SetRange(min, max, initial, value);
    return result;
  }
  CProperty* p = Entry(index);
  return p ? p->SetRange(min, max, initial, value) : -1;
}

int CPropertyArray::Mark(int index) {
  if (index == kAll) {
    for (UINT i = 0; i < count; ++i) static_cast<CProperty*>(data[i])->Mark();
    return 0;
  }
  CProperty* p = Entry(index);
  return p ? p->Mark() : 0;
}
