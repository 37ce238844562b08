// CAnimText: construction and destruction.
#include <quarrin/anim_text.h>

CAnimText* CAnimView::CreateTextObj(int level) {
  CAnimText* obj = new CAnimText(this, level);
  if (!obj) return nullptr;
  if (!obj->Init(nullptr)) {
    delete obj;
    return nullptr;
  }
  return obj;
}

CAnimText::CAnimText(CAnimView* v, int level) : CAnimObj(v), CDrawText(v, level) {
  draw = static_cast<CDrawText*>(this);
}

CAnimText::~CAnimText() {
  CAnimObj::Stop(FALSE);  // touches the draw part
  // The base destructors run after this body, and CAnimObj's calls Stop once more; with draw null
  // and the object already off the running list, that call finds nothing to do.
  draw = nullptr;
}

BOOL CAnimText::Init(const WCHAR* text) { return CAnimObj::Init() && CDrawText::Init(text) ? TRUE : FALSE; }
