// Sequences: how cut-scenes and flow steps chain their animations, sounds and
// game callbacks.
//
// A tree of items: actions (action.h) at the leaves and sequences above them,
// which run their items one after another (CSerialSequence), all at once
// (CParallelSequence) or one chosen at random (CRandomSequence). A sequence
// is itself an item, so trees nest. Every item reports its own completion to
// the sequence that holds it (OnItemDone); nothing polls. The root of every
// running tree is the scene's director (director.h).
//
// Items are reference-counted: a sequence holds one reference on each of its
// items, and releasing the last one deletes the item, so a tree is freed by
// releasing its root. A new item has no reference and belongs to whoever made
// it until it is added.
//
// An item may finish inside its own Start, and a sequence inside its own Run
// or OnItemDone; the end of a run may then release the tree (end mode 1) or
// the sequence itself (end mode 2) while that code is still on the stack.
// Every such call therefore holds the objects it works on, and an item whose
// last reference goes while it is held is deleted only when the hold ends.
#pragma once

#include <telbor/ptr_array.h>

#include <windows.h>

class CAction;
class CDirector;
class CSequence;
class CSerialSequence;

// The completion callback of a serial run: phase 1 when the run starts, 2
// when it ends.
typedef void (*SEQUENCEPROC)(CSerialSequence* seq, int phase, void* user, int value);

class CSequenceItem {
 public:
  CSequenceItem() = default;
  CSequenceItem(const CSequenceItem&) = delete;
  CSequenceItem& operator=(const CSequenceItem&) = delete;
  virtual ~CSequenceItem() = default;

  // The sequence that holds the item (set by Add and Insert, never cleared).
  CSequence* GetParent() const { return parent; }
  int GetRefCount() const { return refCount; }

  // Keeps the item alive across a call that may release it; the last Unhold
  // deletes an item whose last reference went meanwhile.
  void Hold() { ++holds; }
  void Unhold();
  // Deletes the item now, or when the last hold ends.
  void Dispose();

 protected:
  friend class CSequence;
  int refCount = 0;
  CSequence* parent = nullptr;

 private:
  int holds = 0;
  BOOL disposed = FALSE;
};

// Everything that can run in a sequence. Start only starts: the item calls
// its parent's OnItemDone when it has finished, inside Start or later.
class CAction : public CSequenceItem {
 public:
  CAction() = default;
  ~CAction() override = default;

  virtual BOOL Init() { return TRUE; }
  virtual BOOL Start() { return TRUE; }
  virtual BOOL Stop() { return TRUE; }

  // The director of the tree the item is in; NULL outside a directed tree.
  CDirector* GetDirector() const;
};

// Runs Init; an action that fails it is deleted and NULL answered (NULL in,
// NULL out). Every builder makes its items through here before adding them.
CAction* CreateActionChecked(CAction* action);

class CSequence;
// The action checked (CreateActionChecked) and appended to seq; one that
// fails its checks or that seq does not take is deleted.
void AddActionChecked(CSequence* seq, CAction* action);

// An ordered list of items that is itself an action. A plain sequence used as
// an item never finishes (its Start only answers TRUE).
class CSequence : public CQuickPtrArray, public CAction {
 public:
  // director NULL: the tree has no director (unless this is the director).
  CSequence(UINT capacity, CDirector* director);
  // Releases every item.
  ~CSequence() override;

  // ---- the list (virtual) ----
  // Releases every item; count 0, cursor 0.
  void Clear() override;
  // Releases the item at index and removes its entry.
  virtual BOOL RemoveAt(UINT index);
  // The array's own removal by index releases the item too.
  BOOL Remove(UINT index) override final { return RemoveAt(index); }
  // Takes one reference and appends the item; answers its index, -1 when the
  // list cannot grow (the item is then not taken).
  virtual int Add(CAction* item);
  // The same at index; an index at or past the end appends.
  virtual int Insert(CAction* item, UINT index);
  // Releases the item and removes its entry; FALSE when it is not here.
  virtual BOOL Remove(CAction* item);
  // Cursor 0.
  virtual void Reset();
  // An item has finished (empty here).
  virtual void OnItemDone() {}

  // One reference less; at 0 the item is deleted. Answers the count left.
  static int Release(CAction* item);

  CAction* GetAt(UINT index) const { return static_cast<CAction*>(CQuickPtrArray::GetAt(index)); }
  int IndexOf(CAction* item) const;
  UINT GetCount() const { return count; }

  // ---- the cursor ----
  int GetCursor() const { return cursor; }
  // The next index (the last item: 0 with wrap, else -1 and no move).
  int Next(BOOL wrap);
  // The previous index (item 0: the last with wrap, else -1).
  int Prev(BOOL wrap);
  CAction* NextItem(BOOL wrap);
  CAction* PrevItem(BOOL wrap);
  // The previous cursor; -1 (no move) past the end.
  int SetCursor(UINT index);
  // Moves the cursor to index and starts that item; FALSE when there is none.
  BOOL StartItem(UINT index);
  // The index started, -1 when there is none or its Start failed.
  int StartNext(BOOL wrap);
  int StartPrev(BOOL wrap);

  // The root's director.
  CDirector* GetDirector() const;

 protected:
  // Releases every item whatever the sequence's state.
  void ReleaseAll();
  // The entry goes without its reference being dropped.
  BOOL DropEntry(UINT index) { return CQuickPtrArray::Remove(index); }

  int cursor = 0;
  CDirector* director;
};

// Runs its items one after another.
class CSerialSequence : public CSequence {
 public:
  // End mode 0 keeps the items after a run, 1 releases them when a run
  // finishes, 2 deletes the sequence when a run finishes and it has no parent.
  CSerialSequence(UINT capacity, int endMode, CDirector* director);

  // The list does not change while running.
  void Clear() override;
  BOOL RemoveAt(UINT index) override;
  int Add(CAction* item) override;
  int Insert(CAction* item, UINT index) override;
  BOOL Remove(CAction* item) override;
  using CSequence::Remove;
  void Reset() override;
  // Advances to the next item.
  void OnItemDone() override;

  // Cuts the run short: the current item is stopped and the run finishes
  // (with the callback when notify is set). FALSE when not running, already
  // aborting or marked not to abort.
  virtual BOOL Abort(BOOL notify);
  // Starts the run at index; nothing when running already.
  virtual void Run(int index, SEQUENCEPROC fn, void* user, int value);
  // Ends the run: end mode, OnFinish, callback (phase 2, with notify), then
  // the parent's OnItemDone or, in end mode 2, the sequence's deletion.
  virtual void Finish(BOOL notify);
  virtual void OnRun() {}
  virtual void OnFinish() {}

  // As an item: Start runs from item 0 without callback, Stop aborts.
  BOOL Start() override;
  BOOL Stop() override;

  // The owner sets it right before Run (Finish clears it): Abort refuses.
  void SetNoAbort(BOOL on) { noAbort = on; }
  BOOL IsNoAbort() const { return noAbort; }
  BOOL IsRunning() const { return running; }
  BOOL IsAborting() const { return aborting; }
  int GetEndMode() const { return endMode; }
  CAction* GetCurrentItem() const { return current; }

 protected:
  int value = 0;
  void* user = nullptr;
  SEQUENCEPROC fn = nullptr;
  CAction* current = nullptr;
  BOOL noAbort = FALSE;
  BOOL running = FALSE;
  BOOL aborting = FALSE;
  BOOL advancing = FALSE;
  BOOL advancePending = FALSE;
  int endMode;
};

// Starts all its items at once and finishes when every one has.
class CParallelSequence : public CSequence {
 public:
  CParallelSequence(UINT capacity, CDirector* director);

  // An empty one finishes at once; one item failing to start stops them all.
  BOOL Start() override;
  // Stops every item.
  BOOL Stop() override;
  void OnItemDone() override;

 protected:
  int doneCount = 0;
};

// Plays one item chosen at random among those not yet played. A named one
// keeps its played items and the last choice in the registry value of that
// name under "RandList" of the scene's system store, so that a program run
// after the last goes on where it ended.
class CRandomSequence : public CSequence {
 public:
  static constexpr UINT kNameSize = 30;  // characters, the terminator included

  // name NULL or empty: nothing is stored.
  CRandomSequence(const WCHAR* name, UINT capacity, CDirector* director);
  ~CRandomSequence() override;

  // Makes the played-flag list.
  BOOL Init() override;
  // Plays an unplayed item; an empty sequence finishes at once.
  BOOL Start() override;
  // Stops the item playing and forgets it.
  BOOL Stop() override;
  // Straight to the parent.
  void OnItemDone() override;

  // Each item keeps a played flag beside it.
  void Clear() override;
  BOOL RemoveAt(UINT index) override;
  int Add(CAction* item) override;
  int Insert(CAction* item, UINT index) override;
  BOOL Remove(CAction* item) override;
  using CSequence::Remove;
  // Cursor 0, every flag cleared, the playing item forgotten.
  void Reset() override;

  // The index chosen (marked played); -1 for an empty sequence. any: played
  // items may be chosen again.
  int PickItem(BOOL any);
  CAction* GetRandomItem(BOOL any) { return GetAt(UINT(PickItem(any))); }
  // Picks and starts; the index, or -1 when the start failed.
  int StartRandom(BOOL any);

  BOOL IsPlayed(UINT index) const;
  CAction* GetRunningItem() const { return runningItem; }
  const WCHAR* GetName() const { return name; }

 private:
  BOOL EnsureFlags();
  void SetPlayed(UINT index, BOOL played);

  CAction* runningItem = nullptr;
  CQuickPtrArray* played = nullptr;  // one entry per item: non-NULL when played
  BOOL loaded = FALSE;
  WCHAR name[kNameSize] = {};
};
