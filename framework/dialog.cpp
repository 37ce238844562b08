// In-scene dialogs: opening makes the dialog the only live part of the scene,
// ending undoes exactly that and deletes it.
#include <telbor/dialog.h>

#include <telbor/button.h>
#include <telbor/cursor.h>
#include <telbor/handlers.h>
#include <telbor/messages.h>
#include <telbor/scene.h>
#include <telbor/title.h>

#include <vector>

#include "telbor_private.h"

namespace {

// The scene's input controls, switched on or off where the scene has them.
template <typename S>
void EnableInputControlsOf(S* scene, BOOL enable) {
  if constexpr (requires(S* s) { s->EnableInputControls(TRUE); }) {
    if (scene) scene->EnableInputControls(enable);
  } else {
    (void)scene;
    (void)enable;
  }
}

// TRUE when cursor is a standard cursor or one the scene's cursor handler
// still owns.
bool CursorExists(CCursorHandler* handler, CCursor* cursor) {
  const uintptr_t value = reinterpret_cast<uintptr_t>(cursor);
  if (value < CURSOR_STD_COUNT) return true;
  for (UINT i = 0; i < CURSOR_STD_COUNT; ++i)
    if (CCursor::Standard(i) == cursor) return true;
  if (!handler) return false;
  const CCursorArray& list = handler->GetCursors();
  for (UINT i = 0; i < list.GetCount(); ++i)
    if (list.GetAt(i) == cursor) return true;
  return false;
}

CEDialog* AsDialog(CElement* e) {
  return e && e->GetDlgCode() == DLGC_TELBOR_DIALOG ? static_cast<CEDialog*>(e) : nullptr;
}

// The dialogs open inside element, innermost first.
void CollectNested(CElement* element, std::vector<CEDialog*>& out) {
  for (CTreeNode* n = element->GetFirstChild(); n; n = n->GetNext()) {
    CElement* child = static_cast<CElement*>(n);
    CollectNested(child, out);
    if (CEDialog* d = AsDialog(child)) out.push_back(d);
  }
}

}  // namespace

CEDialog::CEDialog(CElement* parent, UINT resourceId, int x, int y, int level, int elementId, UINT elementFlags,
                   UINT dialogParam, CCursor* dialogCursor)
    : CEDrawSprite(parent, resourceId, x, y, level, elementId, elementFlags, RESID_NONE),
      param(dialogParam),
      initialised(FALSE),
      ended(FALSE),
      opened(FALSE),
      initialising(FALSE),
      endAll(FALSE),
      enclosing(nullptr),
      defaultHandle(0),
      prevCaptureHandle(0),
      hadCapture(FALSE),
      cursor(dialogCursor),
      prevCursor(nullptr),
      cursorSet(FALSE) {}

CEDialog::~CEDialog() = default;

UINT CEDialog::GetClassID() const { return CLASSID_DIALOG; }
void CEDialog::GetBrowseInfo(CBuffer*) {}
UINT CEDialog::GetDlgCode() const { return DLGC_TELBOR_DIALOG; }
CDrawObj* CEDialog::GetDrawObj() { return static_cast<CDrawDib*>(this); }
void CEDialog::OnEndDialog(int) {}

CEDialog* CEDialog::FindEnclosing(const CElement* element) {
  for (CElement* e = element ? element->GetParentElement() : nullptr; e; e = e->GetParentElement())
    if (CEDialog* d = AsDialog(e)) return d;
  return nullptr;
}

void CEDialog::SetDefaultElement(CViewElement* element) { defaultHandle = element ? element->GetHandle() : 0; }

CViewElement* CEDialog::GetDefaultElement() const { return CViewElement::FromHandle(defaultHandle); }

BOOL CEDialog::OnInit() {
  CScene* scene = SceneOf(this);
  if (!scene) return FALSE;
  initialising = TRUE;
  scene->SetRedraw(FALSE, TRUE);
  BOOL result = FALSE;
  if (CEDrawSprite::OnInit()) {
    CElement* parent = GetParentElement();
    const UINT f = flags;
    if (!(f & DF_NOPAUSEPARENT) && parent) {
      parent->Pause(TRUE);
      scene->CAnimView::Service();
      Pause(FALSE);
    }
    CKeyboardHandler* keyboard = scene->GetKeyboardHandler();
    CViewElement* prev = keyboard ? keyboard->GetCapture() : nullptr;
    hadCapture = prev != nullptr;
    prevCaptureHandle = prev ? prev->GetHandle() : 0;
    if (!(f & DF_NODISABLEPARENT) && parent) {
      parent->Enable(FALSE);
      Enable(TRUE);
    }
    if (!(f & DF_KEEPINPUT)) EnableInputControlsOf(scene, FALSE);
    scene->PushAccelerators(FALSE);
    if (CMouseHandler* mouse = scene->GetMouseHandler()) mouse->ReleaseCapture();
    if (keyboard) keyboard->SetCapture(this);
    enclosing = FindEnclosing(this);
    scene->StopAllAudio((f & DF_KEEPWAVES) ? FALSE : TRUE, (f & DF_KEEPMUSIC) ? FALSE : TRUE, FALSE);
    CEDialog* hide = nullptr;
    if (f & DF_HIDEOUTERDIALOG) {
      for (CEDialog* d = enclosing; d; d = d->enclosing ? d->enclosing : FindEnclosing(d)) hide = d;
    } else if (f & DF_HIDEPARENTDIALOG) {
      hide = enclosing;
    }
    if (hide) {
      hide->Show(FALSE);
      Show(TRUE);
    }
    if (!(f & DF_KEEPCURSOR)) {
      if (CCursorHandler* cursors = scene->GetCursorHandler()) {
        prevCursor = cursors->SetCursor(cursor);
        cursorSet = TRUE;
      }
    }
    opened = TRUE;
    if (rec) CDrawDib::Animate(resid, nullptr);
    result = OnInitDialog() && !ended;
    // A refused dialog leaves the scene as it found it.
    if (!result) UndoOpening();
    initialised = result;
    if (endAll && enclosing) {
      // Ended with all while being built: the enclosing dialogs are undone
      // now and deleted once this call has returned, through the queue.
      CEDialog* outermost = nullptr;
      for (CEDialog* d = enclosing; d; d = FindEnclosing(d)) {
        if (d->ended) break;
        d->ended = TRUE;
        if (d->initialised) d->UndoOpening();
        outermost = d;
      }
      if (outermost) scene->Post(LWM_ENDDIALOG, 0, reinterpret_cast<LPARAM>(static_cast<CElement*>(outermost)));
    }
  }
  initialising = FALSE;
  scene->SetRedraw(TRUE, TRUE);
  return result;
}

void CEDialog::UndoOpening() {
  if (!opened) return;
  opened = FALSE;
  CScene* scene = SceneOf(this);
  if (!scene) return;
  CElement* parent = GetParentElement();
  if (!(flags & DF_NOPAUSEPARENT) && parent) parent->Pause(FALSE);
  if (!(flags & DF_NODISABLEPARENT) && parent) parent->Enable(TRUE);
  if (!(flags & DF_KEEPINPUT)) EnableInputControlsOf(scene, TRUE);
  scene->PopAccelerators();
  if (CKeyboardHandler* keyboard = scene->GetKeyboardHandler()) {
    // The capture the dialog took is given back only to an element that is
    // still alive; otherwise the dialog lets it go.
    CViewElement* prev = hadCapture ? CViewElement::FromHandle(prevCaptureHandle) : nullptr;
    if (keyboard->GetCapture() == this || prev) keyboard->SetCapture(prev);
  }
  if (cursorSet && !(flags & DF_KEEPCURSORONEND)) {
    CCursorHandler* cursors = scene->GetCursorHandler();
    if (cursors && CursorExists(cursors, prevCursor)) cursors->SetCursor(prevCursor);
  }
  cursorSet = FALSE;
}

int CEDialog::OnKeyboard(UINT msg, WPARAM wParam, LPARAM) {
  if (msg != WM_KEYDOWN) return 0;
  if (wParam == VK_RETURN) {
    CViewElement* element = GetDefaultElement();
    CScene* scene = SceneOf(this);
    if (element && scene && scene->IsElement(element)) {
      // The click may end the dialog: nothing of it is touched afterwards.
      if (element->IsEnabled()) element->OnClick();
    } else {
      defaultHandle = 0;
    }
    return 1;
  }
  if (wParam == VK_ESCAPE) {
    if (flags & DF_NOESCAPE) return 0;
    if (CScene* scene = SceneOf(this))
      scene->Post(LWM_ENDDIALOG, 0, reinterpret_cast<LPARAM>(static_cast<CElement*>(this)));
    return 1;
  }
  return 0;
}

void CEDialog::EndDialog(int result, BOOL all) {
  if (ended) return;  // ending runs once
  ended = TRUE;
  CScene* scene = SceneOf(this);
  const BOOL wasInitialised = initialised;
  if (wasInitialised && scene) scene->SetRedraw(FALSE, TRUE);
  OnEndDialog(result);
  if (initialising) {
    // Inside OnInitDialog: OnInit refuses the dialog and Create deletes it.
    endAll = all;
    return;
  }
  CEDialog* show = nullptr;
  if (!all) {
    if (flags & DF_HIDEOUTERDIALOG) {
      for (CEDialog* d = FindEnclosing(this); d; d = FindEnclosing(d)) show = d;
    } else if (flags & DF_HIDEPARENTDIALOG) {
      show = FindEnclosing(this);
    }
  }
  CEDialog* d = this;
  while (d) {
    d->ended = TRUE;
    // Dialogs still open inside this one go with it: their openings are
    // undone first, innermost first, so nothing of them stays behind.
    std::vector<CEDialog*> nested;
    CollectNested(d, nested);
    for (CEDialog* inner : nested) {
      inner->ended = TRUE;
      if (inner->initialised) inner->UndoOpening();
    }
    if (d->initialised) d->UndoOpening();
    CEDialog* next = all ? FindEnclosing(d) : nullptr;
    delete d;
    d = next;
  }
  if (show) show->Show(TRUE);
  if (wasInitialised && scene) scene->SetRedraw(TRUE, TRUE);
}

void CEDialog::EndDialogMessage(WPARAM wParam, LPARAM lParam) {
  CElement* e = reinterpret_cast<CElement*>(lParam);
  CEDialog* dialog = AsDialog(e);
  if (!dialog) return;
  if (dialog->ended)
    delete dialog;  // undone already, waiting to go
  else
    dialog->EndDialog(static_cast<int>(wParam), FALSE);
}
