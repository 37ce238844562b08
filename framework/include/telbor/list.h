// CList and CListEntry: an intrusive doubly linked list that owns its entries.
//
// Entries are subclasses of CListEntry; constructing one links it into its
// list and destroying it unlinks it. Clearing or destroying the list deletes
// the entries, last first.
#pragma once

#include <telbor/telbor_base.h>
#include <telbor/api.h>

class CList;
class CListEntry;

// Insertion positions: the front, the end, or any entry of the list after
// which to insert.
#define LISTPOS_FIRST ((CListEntry*)0)
#define LISTPOS_LAST ((CListEntry*)1)

class TELBOR_API CListEntry : public CTelborBaseObj {
 public:
  CListEntry(const CListEntry&) = delete;
  CListEntry& operator=(const CListEntry&) = delete;

  // Unlinks the entry.
  ~CListEntry() override;
  UINT GetClassID() const override;

  // Links the entry again at the position, unless the position is the entry
  // itself or an entry of another list.
  void MoveAfter(CListEntry* position);

  CListEntry* GetNext() const { return next; }
  CListEntry* GetPrev() const { return prev; }
  CList* GetList() const { return list; }

 protected:
  // Links the entry into the list at the position (an entry of another list
  // counts as the end).
  CListEntry(CList& list, CListEntry* position);

 private:
  friend class CList;
  void Link(CListEntry* position);
  void Unlink();

  CListEntry* next;
  CListEntry* prev;
  CList* list;
};

class TELBOR_API CList : public CTelborBaseObj {
 public:
  typedef BOOL (*ENUMPROC)(CListEntry* entry, UINT a, LPARAM b);

  CList();
  CList(const CList&) = delete;
  CList& operator=(const CList&) = delete;
  ~CList() override;
  UINT GetClassID() const override;

  // Deletes the entries through their virtual destructors, last to first.
  void Clear();
  // Calls proc for the entries from first to last, holding a reference on
  // each during its call and reading the next entry before letting it go, so
  // that the entry may be released (and so unlinked) meanwhile. Stops after
  // the first call that answers 0; answers the last result, TRUE when empty.
  BOOL Enum(ENUMPROC proc, UINT a, LPARAM b) const;
  BOOL IsInList(const CListEntry* entry) const;

  void Lock() const {}
  void Unlock() const {}

  CListEntry* GetFirst() const { return first; }
  CListEntry* GetLast() const { return last; }
  UINT GetCount() const { return count; }

 private:
  friend class CListEntry;
  CListEntry* first;
  CListEntry* last;
  UINT count;
};
