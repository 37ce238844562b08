/*
 * Keeps a stack of keyboard shortcut tables for a scene and turns matching key-down messages into
 * commands posted to it. The top table alone subscribes to the keyboard handler; a key it lacks
 * travels down through the tables below for as long as each has passOn set. Push and Pop answer
 * the table that is now on top, so the caller must go on with the returned pointer. They and edits
 * to the top table also settle whether to listen and whether the pause handler keeps its key.
 */
#include <telbor/accelerators.h>

#include <telbor/handlers.h>
#include <telbor/scene.h>
#include <telbor/telbor_heap.h>
#include <telbor/title.h>

#include <quarrin/mem.h>

#include <cstdlib>
#include <cstring>

#include "telbor_private.h"

namespace {

constexpr UINT kGrow = 4;

}  // namespace

TELBOR_DEFINE_ALLOCATOR(CAccelerators)

CAccelerators::CAccelerators(CScene* s, CAccelerators* tableBelow, BOOL pass)
    : scene(s), entries(nullptr), count(0), capacity(0), below(tableBelow), passOn(pass), top(TRUE) {
  // The new table takes over from the one it covers: a covered table that stayed subscribed would
  // get keys both directly and through passOn.
  if (below) {
    below->Listen(FALSE);
    below->top = FALSE;
  }
}

// A table owns the ones below it, so deleting the top deletes the whole stack.
CAccelerators::~CAccelerators() {
  if (entries) {
    if (CMem* heap = TelborHeap()) heap->Free(entries);
  }
  entries = nullptr;
  count = capacity = 0;
  delete below;
  below = nullptr;
}

BOOL CAccelerators::IsListening() const {
  CKeyboardHandler* keyboard = scene ? scene->GetKeyboardHandler() : nullptr;
  if (!keyboard) return FALSE;
  const CQuickPtrArray& servers = GetServers();
  for (UINT i = 0; i < servers.GetCount(); i++)
    if (servers.GetAt(i) == static_cast<CServerConnector*>(keyboard)) return TRUE;
  return FALSE;
}

void CAccelerators::Listen(BOOL on) {
  CKeyboardHandler* keyboard = scene ? scene->GetKeyboardHandler() : nullptr;
  if (!keyboard) return;
  if (on)
    keyboard->SetAdvise(this);
  else
    keyboard->Unadvise(this);
}

// Modifiers must match exactly: an entry for Ctrl+S is not found while Shift is held too.
int CAccelerators::Find(UINT key, UINT modifiers) const {
  for (UINT i = 0; i < count; i++)
    if (entries[i].key == key && entries[i].modifiers == modifiers) return (int)i;
  return -1;
}

// Follows the same path as a key in OnAdvise: a table without passOn still counts itself, but ends
// the walk.
BOOL CAccelerators::ReachesEntries() const {
  for (const CAccelerators* t = this; t; t = t->passOn ? t->below : nullptr)
    if (t->count) return TRUE;
  return FALSE;
}

BOOL CAccelerators::TakesPauseKey() const {
  for (const CAccelerators* t = this; t; t = t->passOn ? t->below : nullptr)
    if (t->Find(VK_PAUSE, 0) >= 0) return TRUE;
  return FALSE;
}

void CAccelerators::UpdatePauseKey(const CAccelerators* current) {
  CPauseHandler* pause = pTitle ? pTitle->GetPauseHandler() : nullptr;
  if (pause && current) pause->EnablePauseKey(!current->TakesPauseKey());
}

// Capacity runs 0, 4, 8 and so on; the last growth allowed is from 65532 to 65536 entries, which
// bounds the byte count. On failure the table stays as it was.
BOOL CAccelerators::Grow() {
  CMem* heap = TelborHeap();
  if (!heap || capacity > 0xFFFF) return FALSE;
  const UINT bytes = (capacity + kGrow) * (UINT)sizeof(ACCELERATOR);
  ACCELERATOR* grown = static_cast<ACCELERATOR*>(entries ? heap->Realloc(entries, bytes, FALSE)
                                                         : heap->Alloc(bytes, FALSE));
  if (!grown) return FALSE;
  entries = grown;
  capacity += kGrow;
  return TRUE;
}

// A key and modifier pair already present gets its command replaced in place, so no pair occurs
// twice.
void CAccelerators::SetAccelCommand(UINT key, WPARAM command, UINT modifiers, LPARAM lParam) {
  int index = Find(key, modifiers);
  if (index < 0) {
    if (count == capacity && !Grow()) return;
    index = (int)count++;
    entries[index].key = key;
    entries[index].modifiers = modifiers;
  }
  entries[index].command = command;
  entries[index].lParam = lParam;
  if (top) Listen(ReachesEntries());
  if (top && key == VK_PAUSE && modifiers == 0) UpdatePauseKey(this);
}

void CAccelerators::DeleteAccelCommand(UINT key, UINT modifiers) {
  const int index = Find(key, modifiers);
  if (index < 0) return;
  memmove(entries + index, entries + index + 1, (count - (UINT)index - 1) * sizeof(ACCELERATOR));
  count--;
  if (top) Listen(ReachesEntries());
  if (top && key == VK_PAUSE && modifiers == 0) UpdatePauseKey(this);
}

void CAccelerators::OnAdvise(CServerConnector* from, int msg, WPARAM wParam, LPARAM lParam) {
  // Windows sends keys pressed with Alt as WM_SYSKEYDOWN, so both messages are needed.
  if (msg != WM_KEYDOWN && msg != WM_SYSKEYDOWN) return;
  UINT modifiers = 0;
  if (KeyDown(VK_CONTROL)) modifiers |= MOD_CTRL;
  if (KeyDown(VK_SHIFT)) modifiers |= MOD_SHIFT;
  if (KeyDown(VK_MENU)) modifiers |= MOD_ALT;
  const int index = Find((UINT)wParam, modifiers);
  if (index >= 0) {
    if (scene) scene->Post(WM_COMMAND, entries[index].command, entries[index].lParam);
    return;
  }
  if (passOn && below) below->OnAdvise(from, msg, wParam, lParam);
}

CAccelerators* CAccelerators::Push(BOOL pass) {
  CAccelerators* table = new CAccelerators(scene, this, pass);
  if (!table) return this;
  table->Listen(table->ReachesEntries());
  // An empty table over one that passes nothing on hides the pause key too.
  UpdatePauseKey(table);
  return table;
}

CAccelerators* CAccelerators::Pop() {
  if (!below) return this;
  CAccelerators* next = below;
  // Unhooked before the delete below, or the destructor would take the remaining tables along.
  below = nullptr;
  Listen(FALSE);
  next->top = TRUE;
  next->Listen(next->ReachesEntries());
  delete this;
  // A popped table that took the pause key hands it back.
  UpdatePauseKey(next);
  return next;
}

BOOL CAccelerators::Enum(ENUMPROC proc, UINT a, LPARAM b) {
  BOOL result = TRUE;
  if (!proc) return result;
  for (UINT i = 0; i < count; i++) {
    result = proc(entries[i], a, b);
    if (!result) break;
  }
  return result;
}
