// Sequences: the serial, parallel and random runs of items.
#include <gamekit/sequence.h>

#include <gamekit/director.h>

#include <telbor/data_store.h>
#include <telbor/scene.h>
#include <telbor/search_path.h>
#include <telbor/title.h>

#include <cstdlib>
#include <cstring>
#include <new>

namespace {

// Holds an item for the length of a call that may release it.
class ItemHold {
 public:
  // Null is accepted and makes the whole hold do nothing.
  explicit ItemHold(CSequenceItem* item) : item(item) {
    if (item) item->Hold();
  }
  ~ItemHold() {
    if (item) item->Unhold();
  }
  // A copy would call Unhold a second time for a single Hold.
  ItemHold(const ItemHold&) = delete;
  ItemHold& operator=(const ItemHold&) = delete;

 private:
  CSequenceItem* item;
};

}  // namespace

// ---- CSequenceItem ----

void CSequenceItem::Unhold() {
  // Deletion needs both conditions: the last hold has gone and Dispose was called in the meantime.
  // The object may no longer exist when this returns.
  if (--holds == 0 && disposed) delete this;
}

// While a call is still working inside the object, the deletion is only noted, and the last Unhold
// carries it out.
void CSequenceItem::Dispose() {
  if (holds > 0)
    disposed = TRUE;
  else
    delete this;
}

// ---- CAction ----

CDirector* CAction::GetDirector() const { return parent ? parent->GetDirector() : nullptr; }

// Takes over the action: if Init fails it is deleted here, so the caller must go on with the
// returned pointer and not with the one passed in.
CAction* CreateActionChecked(CAction* action) {
  if (!action) return nullptr;
  if (!action->Init()) {
    delete action;
    return nullptr;
  }
  return action;
}

void AddActionChecked(CSequence* seq, CAction* action) {
  CAction* made = CreateActionChecked(action);
  if (!made) return;
  if (!seq || seq->Add(made) < 0) delete made;  // not taken: still ours
}

// ---- CSequence ----

CSequence::CSequence(UINT capacity, CDirector* director) : CQuickPtrArray(capacity), director(director) {}

CSequence::~CSequence() { ReleaseAll(); }

void CSequence::ReleaseAll() {
  // Each item leaves the list before its reference goes, so a destructor
  // that looks at the list sees it consistent.
  while (count > 0) {
    // Items go from the last to the first.
    CAction* item = GetAt(count - 1);
    CQuickPtrArray::Remove(count - 1);
    Release(item);
  }
  cursor = 0;
}

void CSequence::Clear() { ReleaseAll(); }

BOOL CSequence::RemoveAt(UINT index) {
  CAction* item = GetAt(index);
  if (!item) return FALSE;
  const BOOL removed = CQuickPtrArray::Remove(index);
  // The item is released after it has left the list, since this may delete it.
  if (removed) Release(item);
  return removed;
}

// The largest UINT as index stands for the end of the list.
int CSequence::Add(CAction* item) { return Insert(item, ~0u); }

int CSequence::Insert(CAction* item, UINT index) {
  if (!item) return -1;
  const UINT before = count;
  const UINT at = CQuickPtrArray::Add(item, index);
  // An unchanged count is the sign of failure. The parent and the reference count are still
  // untouched, so the item stays with the caller.
  if (count == before) return -1;  // the list could not grow
  item->parent = this;
  // Each entry in a list owns one reference, so an item entered twice needs two releases.
  ++item->refCount;
  return int(at);
}

BOOL CSequence::Remove(CAction* item) {
  const int index = IndexOf(item);
  return index >= 0 ? RemoveAt(UINT(index)) : FALSE;
}

void CSequence::Reset() { cursor = 0; }

// Returns the references that remain. At zero the item is disposed of, which deletes it at once
// or, if it is held, when the last hold ends.
int CSequence::Release(CAction* item) {
  if (!item) return 0;
  if (--item->refCount > 0) return item->refCount;
  item->refCount = 0;
  item->Dispose();
  return 0;
}

int CSequence::IndexOf(CAction* item) const {
  for (UINT i = 0; i < count; i++)
    if (data[i] == item) return int(i);
  return -1;
}

// Moves the cursor before returning it, so a fresh cursor of 0 gives 1 first; item 0 has to be
// started by its index. With three items the calls return 1, 2 and then -1, or 0 if wrap is set.
// On -1 the cursor stays where it is.
int CSequence::Next(BOOL wrap) {
  if (count == 0) return -1;
  if (cursor >= int(count) - 1) {
    if (!wrap) return -1;
    cursor = 0;
    return 0;
  }
  return ++cursor;
}

// The mirror of Next: from cursor 0 it returns -1 and stays, or wraps to the last item.
int CSequence::Prev(BOOL wrap) {
  if (count == 0) return -1;
  if (cursor <= 0) {
    if (!wrap) return -1;
    cursor = int(count) - 1;
    return cursor;
  }
  return --cursor;
}

CAction* CSequence::NextItem(BOOL wrap) {
  const int i = Next(wrap);
  return i >= 0 ? GetAt(UINT(i)) : nullptr;
}

CAction* CSequence::PrevItem(BOOL wrap) {
  const int i = Prev(wrap);
  return i >= 0 ? GetAt(UINT(i)) : nullptr;
}

// Returns the cursor it replaces, or -1 for an index outside the list, which changes nothing.
int CSequence::SetCursor(UINT index) {
  if (index >= count) return -1;
  const int previous = cursor;
  cursor = int(index);
  return previous;
}

BOOL CSequence::StartItem(UINT index) {
  CAction* item = GetAt(index);
  if (!item) return FALSE;
  // The cursor is set before Start, so that an advance made from inside Start continues from this
  // item.
  cursor = int(index);
  // The item may finish inside its Start, and that may end this run and
  // release both of them.
  ItemHold holdSelf(this);
  ItemHold holdItem(item);
  return item->Start();
}

// The result is -1 both at the end of the list and when the item refuses to start. In the second
// case the cursor has already moved onto that item.
int CSequence::StartNext(BOOL wrap) {
  const int i = Next(wrap);
  if (i < 0) return -1;
  return StartItem(UINT(i)) ? i : -1;
}

int CSequence::StartPrev(BOOL wrap) {
  const int i = Prev(wrap);
  if (i < 0) return -1;
  return StartItem(UINT(i)) ? i : -1;
}

// Climbs to the outermost sequence and uses its director; one given to a nested sequence is passed
// over.
CDirector* CSequence::GetDirector() const {
  const CSequence* root = this;
  while (root->parent) root = root->parent;
  return root->director;
}

// ---- CSerialSequence ----

CSerialSequence::CSerialSequence(UINT capacity, int endMode, CDirector* director)
    : CSequence(capacity, director), endMode(endMode) {}

// The list is frozen during a run, here and in the four methods that follow, so that the cursor
// and current keep matching their entries.
void CSerialSequence::Clear() {
  if (!running) CSequence::Clear();
}

BOOL CSerialSequence::RemoveAt(UINT index) { return running ? FALSE : CSequence::RemoveAt(index); }

int CSerialSequence::Add(CAction* item) { return running ? -1 : CSequence::Add(item); }

int CSerialSequence::Insert(CAction* item, UINT index) { return running ? -1 : CSequence::Insert(item, index); }

BOOL CSerialSequence::Remove(CAction* item) { return running ? FALSE : CSequence::Remove(item); }

void CSerialSequence::Reset() {
  if (!running) CSequence::Reset();
}

// Starts a run at index and reports it to proc with code 1; Finish reports the end with code 2. A
// negative index, or an item that cannot start, finishes the run at once. A call during a run is
// ignored.
void CSerialSequence::Run(int index, SEQUENCEPROC proc, void* userData, int userValue) {
  if (running) return;
  // The callback, or a Finish further down, may dispose of this sequence, and the members are
  // still read afterwards.
  ItemHold hold(this);
  fn = proc;
  user = userData;
  value = userValue;
  running = TRUE;
  aborting = FALSE;
  advancing = FALSE;
  advancePending = FALSE;
  OnRun();
  if (fn) fn(this, 1, user, value);
  if (!running) return;  // the callback ended the run
  // Set before the start, because an item that ends inside its own Start reaches OnItemDone, which
  // stops current.
  current = index >= 0 ? GetAt(UINT(index)) : nullptr;
  if (index < 0 || !StartItem(UINT(index))) Finish(TRUE);
}

// Advances in a loop and not by recursion. Say item 1 ends inside its Start, called from here: the
// nested call sees advancing, sets advancePending and returns. The outer call then goes round
// again, stops item 1 and starts item 2. A long row of instant items therefore does not deepen the
// stack.
void CSerialSequence::OnItemDone() {
  ItemHold hold(this);
  for (;;) {
    if (aborting || !running) return;
    if (advancing) {
      // An item finished inside the Start of the next one: the advance
      // repeats when the one running now ends.
      advancePending = TRUE;
      return;
    }
    // An item that answers FALSE to Stop holds the run where it is.
    if (current && !current->Stop()) return;
    advancing = TRUE;
    const int index = StartNext(FALSE);
    advancing = FALSE;
    if (!running) return;  // the run ended meanwhile (aborted)
    current = index >= 0 ? GetAt(UINT(index)) : nullptr;
    // Reached at the end of the list and also when the next item failed to start: either one ends
    // the run.
    if (!current) {
      advancePending = FALSE;
      Finish(TRUE);
      return;
    }
    if (!advancePending) return;
    advancePending = FALSE;
  }
}

void CSerialSequence::Finish(BOOL notify) {
  if (!running) return;
  ItemHold hold(this);
  // Cleared first, because Clear refuses to work during a run and a nested Finish must return at
  // once.
  running = FALSE;
  noAbort = FALSE;
  advancePending = FALSE;
  current = nullptr;
  if (endMode == 1) Clear();
  OnFinish();
  if (fn && notify) fn(this, 2, user, value);
  if (running) return;  // the callback ran the sequence again
  // A nested sequence only reports to its parent, even with endMode 2; disposing of itself is left
  // to an outermost one. The hold above delays that deletion until this method returns.
  if (parent)
    parent->OnItemDone();
  else if (endMode == 2)
    Dispose();
}

BOOL CSerialSequence::Abort(BOOL notify) {
  if (!running || aborting || noAbort) return FALSE;
  ItemHold hold(this);
  // While this is set, OnItemDone ignores the item's own report, so stopping it does not start the
  // next one.
  aborting = TRUE;
  if (current) {
    ItemHold holdItem(current);
    current->Stop();
  }
  Finish(notify);
  return TRUE;
}

// As an item of another sequence it runs without a callback; the parent hears of the end through
// Finish.
BOOL CSerialSequence::Start() {
  Run(0, nullptr, nullptr, 0);
  return TRUE;
}

// Returns TRUE even when there is nothing to abort. A parent's OnItemDone calls Stop on a sequence
// that has just finished, and needs that answer to advance.
BOOL CSerialSequence::Stop() {
  Abort(TRUE);
  return TRUE;
}

// ---- CParallelSequence ----

CParallelSequence::CParallelSequence(UINT capacity, CDirector* director) : CSequence(capacity, director) {}

BOOL CParallelSequence::Start() {
  ItemHold hold(this);
  // Reset before the loop, since items may finish inside their Start and be counted there.
  doneCount = 0;
  // No item will ever report, so the parent is told here or it would wait for good.
  if (count == 0) {
    if (parent) parent->OnItemDone();
    return TRUE;
  }
  for (UINT i = 0; i < count; i++) {
    if (!StartItem(i)) {
      // One failure stops the entire group, including the items that were already started.
      Stop();
      return FALSE;
    }
  }
  return TRUE;
}

BOOL CParallelSequence::Stop() {
  ItemHold hold(this);
  for (UINT i = 0; i < count; i++) {
    CAction* item = GetAt(i);
    ItemHold holdItem(item);
    item->Stop();
  }
  return TRUE;
}

void CParallelSequence::OnItemDone() {
  ItemHold hold(this);
  ++doneCount;
  // Equality makes the report happen once: with three items it comes at the third end, and a
  // fourth call goes past it.
  if (doneCount == int(count) && parent) parent->OnItemDone();
}

// ---- CRandomSequence ----

CRandomSequence::CRandomSequence(const WCHAR* sequenceName, UINT capacity, CDirector* director)
    : CSequence(capacity, director) {
  if (sequenceName) {
    UINT i = 0;
    // One place is kept for the closing zero, so a longer name is cut at kNameSize - 1 characters.
    for (; i + 1 < kNameSize && sequenceName[i]; i++) name[i] = sequenceName[i];
    name[i] = 0;
  }
}

CRandomSequence::~CRandomSequence() {
  ReleaseAll();
  delete played;
}

// The played list runs parallel to the items, one entry for each: null means unplayed, and another
// value means played. It is made on first need.
BOOL CRandomSequence::EnsureFlags() {
  if (played) return TRUE;
  played = new CQuickPtrArray(1);
  if (!played) return FALSE;
  // Items added before the list existed start unplayed.
  for (UINT i = 0; i < count; i++) {
    played->Add(nullptr);
    if (played->GetCount() != i + 1) {
      delete played;
      played = nullptr;
      return FALSE;
    }
  }
  return TRUE;
}

BOOL CRandomSequence::Init() { return EnsureFlags(); }

BOOL CRandomSequence::IsPlayed(UINT index) const { return played && played->GetAt(index) != nullptr; }

void CRandomSequence::SetPlayed(UINT index, BOOL on) {
  // The pointer serves only as a mark that is not null.
  if (played && index < played->GetCount()) played->GetData()[index] = on ? this : nullptr;
}

// The flag goes in first and is taken out again if the item is refused, so both lists keep the
// same length. For an append to three items the flag to remove is at 3, not at the index passed
// in.
int CRandomSequence::Insert(CAction* item, UINT index) {
  if (!EnsureFlags()) return -1;
  const UINT flagsBefore = played->GetCount();
  played->Add(nullptr, index);
  if (played->GetCount() == flagsBefore) return -1;
  const int at = CSequence::Insert(item, index);
  if (at < 0) {
    played->Remove(index < flagsBefore ? index : flagsBefore);
    return -1;
  }
  return at;
}

int CRandomSequence::Add(CAction* item) { return Insert(item, ~0u); }

BOOL CRandomSequence::RemoveAt(UINT index) {
  if (index >= count) return FALSE;
  CAction* item = GetAt(index);
  // Stop must not reach an item that is about to be released.
  if (item == runningItem) runningItem = nullptr;
  if (played && index < played->GetCount()) played->Remove(index);
  return CSequence::RemoveAt(index);
}

BOOL CRandomSequence::Remove(CAction* item) {
  const int index = IndexOf(item);
  return index >= 0 ? RemoveAt(UINT(index)) : FALSE;
}

void CRandomSequence::Clear() {
  runningItem = nullptr;
  if (played) played->Clear();
  CSequence::Clear();
}

void CRandomSequence::Reset() {
  CSequence::Reset();
  if (played)
    for (UINT i = 0; i < played->GetCount(); i++) played->GetData()[i] = nullptr;
  runningItem = nullptr;
}

// Starts at a random index and walks on to the first unplayed item. With four items, a start at 2,
// and 2 and 3 played, it goes 2, 3, 0 and takes 0. When all have been played the flags are cleared
// first. With any set, the random index is taken as it is. A named sequence reads its flags from
// the store on its first pick and writes them after each pick.
int CRandomSequence::PickItem(BOOL any) {
  const UINT n = count;
  if (n == 0) return -1;
  UINT i = n < 2 ? 0 : UINT(Random(0, int(n) - 1));
  UINT last = n;  // no item
  CDataStore* store = nullptr;
  if (!loaded && name[0]) {
    loaded = TRUE;
    CDataStore* system = pScene ? pScene->GetSystemDataStore() : nullptr;
    store = system ? system->CreateSubStore(u"RandList") : nullptr;
    // One byte for each flag and one more for the index of the last pick. The zeros make flags
    // that the store does not fill read as unplayed.
    BYTE* bytes = static_cast<BYTE*>(calloc(n + 1, 1));
    if (store && bytes) {
      store->GetData(name, bytes, n + 1, nullptr);
      for (UINT k = 0; k < n; k++) SetPlayed(k, bytes[k] != 0);
      last = bytes[n];
    }
    free(bytes);
  }
  if (!any) {
    BOOL all = TRUE;
    for (UINT k = 0; k < n && all; k++) all = IsPlayed(k);
    if (all) Reset();
    // The count of steps ends the walk even if every item is ruled out, as with a single item that
    // was also the last pick.
    for (UINT step = 0; step < n && (IsPlayed(i) || i == last); step++) i = (i + 1) % n;
  }
  SetPlayed(i, TRUE);
  if (loaded && name[0]) {
    if (!store) {
      CDataStore* system = pScene ? pScene->GetSystemDataStore() : nullptr;
      store = system ? system->CreateSubStore(u"RandList") : nullptr;
    }
    BYTE* bytes = static_cast<BYTE*>(malloc(n + 1));
    if (store && bytes) {
      for (UINT k = 0; k < n; k++) bytes[k] = IsPlayed(k) ? 1 : 0;
      bytes[n] = BYTE(i);
      store->SetData(name, bytes, n + 1);
    }
    free(bytes);
  }
  if (store) store->Release();
  return int(i);
}

int CRandomSequence::StartRandom(BOOL any) {
  const int i = PickItem(any);
  if (i < 0) return -1;
  // Recorded before the start, so that a Stop from inside the item's Start finds it.
  runningItem = GetAt(UINT(i));
  return StartItem(UINT(i)) ? i : -1;
}

BOOL CRandomSequence::Start() {
  ItemHold hold(this);
  if (count == 0) {
    // Nothing to play: done at once.
    if (parent) parent->OnItemDone();
    return TRUE;
  }
  // A chosen item that cannot start would leave the run waiting for good.
  return StartRandom(FALSE) >= 0;
}

BOOL CRandomSequence::Stop() {
  if (runningItem) {
    CAction* item = runningItem;
    // Forgotten before the call, so a nested Stop does not stop the item twice.
    runningItem = nullptr;
    ItemHold hold(item);
    item->Stop();
  }
  return TRUE;
}

// One run plays one item, so its end is the end of the whole sequence.
void CRandomSequence::OnItemDone() {
  ItemHold hold(this);
  if (parent) parent->OnItemDone();
}
