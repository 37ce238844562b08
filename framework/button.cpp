// Push, check and radio buttons, and the bitmap button that shows one image
// per draw state.
#include <telbor/button.h>

#include <quarrin/res_file.h>
#include <telbor/dialog.h>
#include <telbor/res_key.h>
#include <telbor/scene.h>
#include <telbor/title.h>

#include <cstdlib>

#include "telbor_private.h"

namespace {

// The state whose image a missing state borrows.
constexpr UINT kFallback[BUTTONDRAW_COUNT] = {0, 0, 0, 0, 1, 3, 1, 4};

// Records a bitmap draw part can show: a bitmap, a positioned bitmap, a
// bitmap list or a tiled bitmap (an alias followed).
bool IsPicture(CScene* scene, UINT id) {
  if (!scene || id == RESID_NONE) return false;
  switch (scene->GetTargetType(id)) {
    case RESTYPE_DIB:
    case RESTYPE_DIBREF:
    case RESTYPE_DIBLIST:
    case RESTYPE_DIBTILE: return true;
    default: return false;
  }
}

bool IsRadioButton(CElement* e) {
  const UINT code = e->GetDlgCode();
  return (code & DLGC_TELBOR_BUTTON) && (code & DLGC_TELBOR_RADIO) && e->GetClassID() == CLASSID_BUTTON;
}

}  // namespace

// ---- CEButtonBase ----

CEButtonBase::CEButtonBase(CElement* parent, UINT resourceId, int elementId, UINT elementFlags, UINT buttonStyle)
    : CViewElement(parent, resourceId, elementId,
                   elementFlags | ((parent && parent->GetDlgCode() == DLGC_TELBOR_DIALOG)
                                       ? (EF_NOTIFYPARENT | EF_PICKABLE)
                                       : EF_PICKABLE)),
      style(buttonStyle) {
  if (style == BUTTONSTYLE_DEFPUSH) RegisterDefault();
}

CEButtonBase::~CEButtonBase() = default;

UINT CEButtonBase::GetClassID() const { return CLASSID_BUTTON; }
void CEButtonBase::GetBrowseInfo(CBuffer*) {}

UINT CEButtonBase::GetDlgCode() const {
  switch (style) {
    case BUTTONSTYLE_PUSH: return DLGC_TELBOR_BUTTON | DLGC_TELBOR_PUSH;
    case BUTTONSTYLE_DEFPUSH: return DLGC_TELBOR_BUTTON | DLGC_TELBOR_DEFPUSH;
    case BUTTONSTYLE_RADIO:
    case BUTTONSTYLE_AUTORADIO: return DLGC_TELBOR_BUTTON | DLGC_TELBOR_RADIO;
    default: return DLGC_TELBOR_BUTTON;
  }
}

void CEButtonBase::RegisterDefault() {
  if (CEDialog* dialog = CEDialog::FindEnclosing(this)) dialog->SetDefaultElement(this);
}

void CEButtonBase::SetStyle(UINT buttonStyle) {
  style = buttonStyle;
  if (style == BUTTONSTYLE_DEFPUSH) RegisterDefault();
  OnDraw();
}

void CEButtonBase::SetCheck(BOOL check) {
  if (((viewState & VS_CHECKED) != 0) == (check != 0)) return;
  viewState ^= VS_CHECKED;
  OnDraw();
}

enumButtonDraw CEButtonBase::CalcDraw() {
  UINT state;
  if (disableCount > 0)
    state = BUTTONDRAW_DISABLED;
  else if ((viewState & (VS_BROWSED | VS_CAPTURED)) == VS_BROWSED && (flags & EF_DRAWHOVER))
    state = BUTTONDRAW_HOVER;
  else
    state = (viewState & VS_PUSHED) ? BUTTONDRAW_PUSHED : BUTTONDRAW_NORMAL;
  if (viewState & VS_CHECKED) {
    switch (state) {
      case BUTTONDRAW_NORMAL: state = BUTTONDRAW_CHECKED; break;
      case BUTTONDRAW_PUSHED: state = BUTTONDRAW_CHECKED_PUSHED; break;
      case BUTTONDRAW_DISABLED: state = BUTTONDRAW_CHECKED_DISABLED; break;
      default: state = BUTTONDRAW_CHECKED_HOVER; break;
    }
  }
  return static_cast<enumButtonDraw>(state);
}

void CEButtonBase::OnClick() {
  if (style == BUTTONSTYLE_AUTOCHECK) {
    SetCheck(!IsChecked());
  } else if (style == BUTTONSTYLE_AUTORADIO) {
    // The walk round the group comes back to this button; it is bounded by
    // the number of siblings in case the group does not hold it.
    UINT siblings = 0;
    if (CTreeNode* parent = GetParent()) {
      for (CTreeNode* n = parent->GetFirstChild(); n; n = n->GetNext()) ++siblings;
    }
    CElement* e = this;
    for (UINT i = 0; i <= siblings; ++i) {
      if (IsRadioButton(e)) static_cast<CEButtonBase*>(e)->SetCheck(e == this);
      e = e->GetGroupElement(GET_NEXT);
      if (!e || e == this) break;
    }
  }
  CViewElement::OnClick();
}

// ---- CEButton ----

CEButton::CEButton(CElement* parent, UINT resgroup, int x, int y, int level, int elementId, UINT elementFlags,
                   UINT buttonStyle)
    : CEButtonBase(parent, resgroup, elementId, elementFlags | EF_PICKABLE, buttonStyle),
      CDrawDib(pScene, level),
      imagesGroup(RESID_NONE) {
  for (UINT& image : images) image = RESID_NONE;
  if (rec) DrawObjInit(resgroup, x, y, flags);
  LoadImages();
}

CEButton::~CEButton() = default;

void CEButton::GetBrowseInfo(CBuffer*) {}

void CEButton::LoadImages() {
  imagesGroup = resid;
  CScene* scene = SceneOf(this);
  UINT found = 0;
  for (; scene && resid != RESID_NONE && found < BUTTONDRAW_COUNT; ++found) {
    const UINT member = scene->GetIndexedResourceID(resid, static_cast<WORD>(found));
    if (!IsPicture(scene, member)) break;
    images[found] = member;
  }
  if (found == 0) {
    // No member 0: every state shows the button's own resource when it is a
    // picture (a single bitmap), else nothing (an empty group).
    images[0] = IsPicture(scene, resid) ? resid : RESID_NONE;
    found = 1;
  }
  for (UINT i = found; i < BUTTONDRAW_COUNT; ++i) images[i] = images[kFallback[i]];
}

BOOL CEButton::SetResourceID(UINT newId, BOOL freeOld) {
  const BOOL ok = CElement::SetResourceID(newId, freeOld);
  if (ok && imagesGroup != resid) {
    LoadImages();
    OnDraw();
  }
  return ok;
}

BOOL CEButton::OnInit() {
  if (!CDrawDib::Init()) return FALSE;
  return CViewElement::OnInit();
}

void CEButton::Show(BOOL show) {
  if (show) {
    flags &= ~EF_HIDDEN;
    OnDraw();
    for (CTreeNode* n = GetFirstChild(); n; n = n->GetNext()) static_cast<CElement*>(n)->Show(TRUE);
  } else {
    flags |= EF_HIDDEN;
    for (CTreeNode* n = GetFirstChild(); n; n = n->GetNext()) static_cast<CElement*>(n)->Show(FALSE);
    if (rec) CDrawObj::Hide();
  }
}

CDrawObj* CEButton::GetDrawObj() { return static_cast<CDrawDib*>(this); }

void CEButton::OnDraw() {
  if ((flags & EF_HIDDEN) || !rec) return;
  // A resource id changed behind the button's back (through CElement) takes
  // the new group's images.
  if (imagesGroup != resid) LoadImages();
  const UINT image = images[CalcDraw()];
  if (image != RESID_NONE) CDrawDib::Animate(image, nullptr);
}

int CEButton::PtIn(int x, int y) { return rec && CDrawObj::IsPicked(x, y) ? 1 : 0; }

TELBOR_DEFINE_ALLOCATOR(CEButton)
