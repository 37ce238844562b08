/*
 * Keeps a doubly linked list whose entries hold the links themselves and a pointer to their list.
 * An entry joins when it is constructed and leaves when it is destroyed, so there is no separate
 * add or remove. Link and Unlink maintain first, last and count, and moving or clearing goes
 * through them.
 */
#include <telbor/list.h>

// ---- CListEntry ----

CListEntry::CListEntry(CList& owner, CListEntry* position) : next(nullptr), prev(nullptr), list(&owner) {
  Link(position);
}

CListEntry::~CListEntry() { Unlink(); }

UINT CListEntry::GetClassID() const { return CLASSID_LISTENTRY; }

// Links the (unlinked) entry into its list at the position.
void CListEntry::Link(CListEntry* position) {
  CList& l = *list;
  CListEntry* after;  // the entry to follow, nullptr for the front
  // The LISTPOS values are markers, tested before position is dereferenced; a position from
  // another list means the end.
  if (position == LISTPOS_FIRST)
    after = nullptr;
  else if (position == LISTPOS_LAST || position->list != list)
    after = l.last;
  else
    after = position;
  prev = after;
  next = after ? after->next : l.first;
  if (prev)
    prev->next = this;
  else
    l.first = this;
  if (next)
    next->prev = this;
  else
    l.last = this;
  l.count++;
}

void CListEntry::Unlink() {
  CList& l = *list;
  if (prev)
    prev->next = next;
  else
    l.first = next;
  if (next)
    next->prev = prev;
  else
    l.last = prev;
  next = prev = nullptr;
  l.count--;
}

void CListEntry::MoveAfter(CListEntry* position) {
  if (position == this) return;
  if (position != LISTPOS_FIRST && position != LISTPOS_LAST && position->list != list) return;
  Unlink();
  Link(position);
}

// ---- CList ----

CList::CList() : first(nullptr), last(nullptr), count(0) {}

CList::~CList() { Clear(); }

UINT CList::GetClassID() const { return CLASSID_LIST; }

// Each delete runs Unlink, which moves last back by one until it is nullptr.
void CList::Clear() {
  while (last) delete last;
}

BOOL CList::Enum(ENUMPROC proc, UINT a, LPARAM b) const {
  BOOL result = TRUE;
  CListEntry* entry = first;
  while (entry) {
    // The reference keeps the entry alive through proc; next is read before Release, which may
    // delete the entry.
    entry->AddRef();
    result = proc(entry, a, b);
    CListEntry* following = entry->next;
    entry->Release();
    if (!result) break;
    entry = following;
  }
  return result;
}

BOOL CList::IsInList(const CListEntry* entry) const {
  for (const CListEntry* e = first; e; e = e->next)
    if (e == entry) return TRUE;
  return FALSE;
}
