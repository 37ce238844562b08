// CAccelerators: a table that maps a key with exact modifier keys to a
// command, posted as WM_COMMAND into the scene's queue A when the key goes
// down (and again on each key repeat).
//
// Each scene has a stack of tables. The top one is current and listens to the
// scene's keyboard handler while a key can find an entry through it; a table
// pushed with pass-on hands the keys it does not know to the one below (also
// while it is empty itself). A table that maps
// the pause key (without modifiers) takes it from the pause handler until the
// mapping goes.
#pragma once

#include <telbor/connector.h>
#include <telbor/api.h>

class CScene;

class TELBOR_API CAccelerators : public CClientConnector {
 public:
  // Modifier bits.
  enum : UINT { MOD_CTRL = 1, MOD_SHIFT = 2, MOD_ALT = 4 };

  struct ACCELERATOR {
    UINT key;        // virtual-key code
    UINT modifiers;  // MOD_* bits; they must match exactly
    WPARAM command;  // the WPARAM of the WM_COMMAND
    LPARAM lParam;   // its LPARAM
  };
  typedef BOOL (*ENUMPROC)(ACCELERATOR& entry, UINT a, LPARAM b);

  // An empty table over below (owned; nullptr for the bottom one), not listening.
  CAccelerators(CScene* scene, CAccelerators* below, BOOL passOn);
  // Frees the entries and deletes the table below: deleting the top deletes
  // the stack.
  ~CAccelerators() override;
  // malloc and free: nullptr when out of memory.
  static void* operator new(size_t size) noexcept;
  static void operator delete(void* p) noexcept;
  CAccelerators(const CAccelerators&) = delete;
  CAccelerators& operator=(const CAccelerators&) = delete;

  // WM_KEYDOWN and WM_SYSKEYDOWN: the command of (key, modifiers held), or the
  // table below when there is none and keys pass on.
  void OnAdvise(CServerConnector* from, int msg, WPARAM wParam, LPARAM lParam) override;

  // Adds or overwrites the entry for (key, modifiers). When the table cannot
  // grow nothing changes.
  void SetAccelCommand(UINT key, WPARAM command, UINT modifiers, LPARAM lParam);
  void DeleteAccelCommand(UINT key, UINT modifiers);
  // A new, empty current table over this one; this one stops listening. The
  // answer is the new top (this one when out of memory).
  CAccelerators* Push(BOOL passOn);
  // Deletes this table and makes the one below current again; answers the new
  // top (this one when it is the bottom).
  CAccelerators* Pop();
  // proc for the entries in order until it answers 0; the last result (TRUE
  // for an empty table).
  BOOL Enum(ENUMPROC proc, UINT a, LPARAM b);

  UINT GetCount() const { return count; }
  CAccelerators* GetBelow() const { return below; }
  BOOL GetPassOn() const { return passOn; }
  // The index of (key, modifiers), or -1.
  int Find(UINT key, UINT modifiers) const;
  // TRUE while the table listens to the keyboard handler.
  BOOL IsListening() const;

 private:
  void Listen(BOOL on);
  BOOL Grow();
  // TRUE when the pause key (without modifiers) reaches a command through
  // this table: its own entry, or one below that the keys pass on to.
  BOOL TakesPauseKey() const;
  // TRUE when a key may find an entry through this table (its own, or one
  // below that keys pass on to): the current table then listens.
  BOOL ReachesEntries() const;
  // The pause handler listens to the pause key unless the current table takes it.
  static void UpdatePauseKey(const CAccelerators* current);

  CScene* scene;
  ACCELERATOR* entries;  // library heap
  UINT count;
  UINT capacity;
  CAccelerators* below;
  BOOL passOn;
  BOOL top;  // the current table of the scene
};
