// The sprite elements: bitmap, shape and text draw objects joined with a view
// element, animated or still.
#include <telbor/sprite.h>

#include <quarrin/gdi_cache.h>
#include <quarrin/mem.h>
#include <quarrin/res_file.h>
#include <telbor/res_key.h>
#include <telbor/scene.h>
#include <telbor/telbor_heap.h>
#include <telbor/title.h>

#include <cstdarg>
#include <cstdlib>

#include "telbor_private.h"

namespace {

// The view every sprite's draw part joins: the current scene.
CAnimView* SpriteView() { return pScene; }

// The shape parts share the scene's pens and brushes.
void UseSceneShapeCaches(CDrawPen& pen) {
  // With no current scene the pen keeps the caches it already has.
  if (!pScene) return;
  pen.penCache = pScene->GetPenCache();
  pen.brushCache = pScene->GetBrushCache();
}

// The font, style, colour and alignment of a text part from the sprite's
// arguments and flags, before its text is set.
void SetUpText(CDrawText& text, UINT flags, const WCHAR* face, UINT size, COLORREF colour) {
  if (pScene) text.fontCache = pScene->GetFontCache();
  // Zero-filled, so the face name is an empty string if the stock font cannot be queried, and a
  // copied name is always terminated.
  WCHAR systemFace[LF_FACESIZE] = {0};
  if (!face) {
    LOGFONTW lf = {};
    if (HGDIOBJ font = GetStockObject(SYSTEM_FONT); font && GetObjectW(font, sizeof(lf), &lf) > 0) {
      // Stops one short of LF_FACESIZE: with 32 characters at most 31 are copied, and the last
      // zero stays as the terminator.
      for (UINT i = 0; i + 1 < LF_FACESIZE && lf.lfFaceName[i]; i++) systemFace[i] = lf.lfFaceName[i];
    }
    face = systemFace;
  }
  // A size of 0 asks for the default size. This call comes first because the style flags below are
  // laid over the font it describes.
  text.SetFontInfo(face, size ? static_cast<int>(size) : static_cast<int>(SPRITE_TEXT_DEFAULT_SIZE));
  // A flag only switches its style on; a missing flag leaves the field as SetFontInfo left it.
  if (flags & TEXT_BOLD) text.font.lfWeight = FW_BOLD;
  if (flags & TEXT_ITALIC) text.font.lfItalic = TRUE;
  if (flags & TEXT_UNDERLINE) text.font.lfUnderline = TRUE;
  text.SetTextColor(colour);
  // TEXT_LEFT wins when both alignment flags are given, and text with neither is centred.
  if (flags & TEXT_LEFT)
    text.SetTextAlign(DT_LEFT);
  else if (flags & TEXT_RIGHT)
    text.SetTextAlign(DT_RIGHT);
  else
    text.SetTextAlign(DT_CENTER);
}

// Shows n cell ids taken from the argument list on a bitmap part. The ids are
// copied into a temporary array of the library's heap; at most eight are shown.
void AnimateIds(CDrawDib& dib, UINT n, va_list args) {
  if (n == 0) return;
  // Arguments beyond the limit are not read from the list at all: with ten ids given, the first
  // eight are shown.
  if (n > DRAWDIB_MAX_IDS) n = DRAWDIB_MAX_IDS;
  CMem* heap = TelborHeap();
  UINT* ids = heap ? static_cast<UINT*>(heap->Alloc(n * sizeof(UINT), FALSE)) : nullptr;
  // When memory runs out the sprite keeps its present picture, and the caller is not told.
  if (!ids) return;
  // Each argument is read as a UINT, so callers must pass values of that width and at least n of
  // them.
  for (UINT i = 0; i < n; i++) ids[i] = va_arg(args, UINT);
  dib.Animate(ids, n, nullptr);
  // The array exists only for the duration of the Animate call and goes back to the heap it came
  // from.
  heap->Free(ids);
}

}  // namespace

// ---- CESprite ----

CESprite::CESprite(CElement* parent, UINT resourceId, int x, int y, int level, int elementId, UINT elementFlags)
    : CViewElement(parent, resourceId, elementId, elementFlags), CAnimDib(SpriteView(), level) {
  Construct(x, y, elementFlags);
}

// Starts the sprite on one cell of its resource; RESID_NONE leaves the cell unchosen. The
// qualified calls go straight to the bitmap part's own functions, past any override in a derived
// class.
CESprite::CESprite(CElement* parent, UINT resourceId, int x, int y, int level, int elementId, UINT elementFlags,
                   UINT cell)
    : CViewElement(parent, resourceId, elementId, elementFlags), CAnimDib(SpriteView(), level) {
  Construct(x, y, elementFlags);
  if (cell == RESID_NONE || !rec || !dib) return;
  // A hidden sprite takes its picture without being shown: showing it here
  // would put it on the screen until OnInit hides it again.
  if (elementFlags & EF_HIDDEN)
    CDrawDib::Load(cell);
  else
    CDrawDib::Animate(cell, nullptr);
}

// Starts the sprite with a script. A hidden sprite does not get its script started here, and a
// constructor has no result to report a failed QStart with.
CESprite::CESprite(CElement* parent, UINT resourceId, int x, int y, int level, int elementId, UINT elementFlags,
                   QUEUEMSG** script, UINT count)
    : CViewElement(parent, resourceId, elementId, elementFlags), CAnimDib(SpriteView(), level) {
  Construct(x, y, elementFlags);
  if (!(elementFlags & EF_HIDDEN) && rec && view) view->QStart(this, script, count);
}

// Runs in the constructor body, when both bases exist: resid comes from the view element and is
// handed on to the draw part. Without rec the sprite stays unplaced.
void CESprite::Construct(int x, int y, UINT elementFlags) {
  if (rec) DrawObjInit(resid, x, y, elementFlags);
}

// The animated part stops its script, then the bitmap part leaves the view;
// the view element goes last.
CESprite::~CESprite() = default;

// Bitmap, shape and text sprites, animated or still, all answer this same id, so it is not enough
// to choose a downcast by. Only the rectangle classes answer another.
UINT CESprite::GetClassID() const { return CLASSID_SPRITE; }
void CESprite::GetBrowseInfo(CBuffer*) {}

// The draw part is initialised first; if it fails, the view element's own OnInit is not run.
BOOL CESprite::OnInit() {
  if (!CAnimDib::Init()) return FALSE;
  return CViewElement::OnInit();
}

// Any nonzero BOOL is reduced to 1 before it reaches the animated part.
void CESprite::OnPause(BOOL paused) { CAnimObj::Pause(paused ? 1 : 0); }
void CESprite::Show(BOOL show) { AnimObjShow(show); }
CAnimObj* CESprite::GetAnimObj() { return static_cast<CAnimObj*>(this); }
// The cast goes by way of the bitmap part. With several bases the address may differ from the
// element's, so callers need this pointer and not a reinterpreted one.
CDrawObj* CESprite::GetDrawObj() { return static_cast<CDrawDib*>(this); }
// Without rec the hit test is skipped and the point counts as outside.
int CESprite::PtIn(int x, int y) { return rec && CDrawObj::IsPicked(x, y) ? 1 : 0; }

// Changes the resource first and then starts the script on it. FALSE can therefore also mean that
// the new resource is in place but its script did not start, for instance because there is no
// view.
BOOL CESprite::Transfer(UINT resourceId, QUEUEMSG** script, UINT count, BOOL freeOld) {
  if (!SetResourceID(resourceId, freeOld)) return FALSE;
  return view ? view->QStart(this, script, count) : FALSE;
}

// Shows n cells at once; n must match the number of ids that follow it.
void CESprite::AnimateList(UINT n, ...) {
  if (!rec || !dib) return;
  va_list args;
  va_start(args, n);
  // The helper only reads the list; va_start and va_end have to stay together in this function.
  AnimateIds(*this, n, args);
  va_end(args);
}

// Answers the zero-based position of the shown cell in its group, counting on cell ids that follow
// the group's own id. With 100 in the low word of resid and 103 in that of the first cell, the
// result is 103 - 100 - 1 = 2. When several cells are shown, only the first counts.
UINT CESprite::GetCellIndex() {
  // The resource type sits in the six bits from bit 16 up; only the two group types have cells to
  // count.
  const UINT type = (resid >> 16) & 0x3F;
  if (resid == RESID_NONE || (type != RESTYPE_GROUP && type != RESTYPE_GROUPEX) || !dib) return RESID_NONE;
  // GetIds is given no size, so the array must hold the maximum number of ids.
  UINT ids[DRAWDIB_MAX_IDS];
  if (GetIds(ids) == 0) return RESID_NONE;
  return (ids[0] & 0xFFFF) - (resid & 0xFFFF) - 1;
}

void CESprite::GetSpeed(UINT& speed, UINT& motion) {
  speed = speedInterval;
  motion = motionInterval;
}

// Only stores the two intervals, zero included; no script is restarted here.
void CESprite::SetSpeed(UINT speed, UINT motion) {
  speedInterval = speed;
  motionInterval = motion;
}

TELBOR_DEFINE_ALLOCATOR(CESprite)

// ---- CESpriteGeom ----

CESpriteGeom::CESpriteGeom(CElement* parent, int x, int y, int level, int elementId, UINT elementFlags)
    : CViewElement(parent, RESID_NONE, elementId, elementFlags), CAnimGeom(SpriteView(), level) {
  if (!rec) return;
  DrawObjInit(RESID_NONE, x, y, elementFlags);
  // Done in the constructor so that the caches are in place before a derived constructor
  // initialises the shape and draws on it, as CESpriteRect does.
  UseSceneShapeCaches(*this);
}

CESpriteGeom::~CESpriteGeom() = default;

UINT CESpriteGeom::GetClassID() const { return CLASSID_SPRITE; }
void CESpriteGeom::GetBrowseInfo(CBuffer*) {}

BOOL CESpriteGeom::OnInit() {
  if (!CAnimGeom::Init()) return FALSE;
  return CViewElement::OnInit();
}

void CESpriteGeom::OnPause(BOOL paused) { CAnimObj::Pause(paused ? 1 : 0); }
void CESpriteGeom::Show(BOOL show) { AnimObjShow(show); }
CAnimObj* CESpriteGeom::GetAnimObj() { return static_cast<CAnimObj*>(this); }
CDrawObj* CESpriteGeom::GetDrawObj() { return static_cast<CDrawGeom*>(this); }
int CESpriteGeom::PtIn(int x, int y) { return rec && CDrawObj::IsPicked(x, y) ? 1 : 0; }

TELBOR_DEFINE_ALLOCATOR(CESpriteGeom)

// ---- CESpriteRect ----

CESpriteRect::CESpriteRect(CElement* parent, int x, int y, int level, int elementId, UINT elementFlags, RECT* rect,
                           BOOL ellipse)
    : CESpriteGeom(parent, x, y, level, elementId, elementFlags), setupOk(FALSE) {
  // Initialised here and not in OnInit, because the shape is drawn right below. The result is
  // kept, since a constructor cannot return it.
  setupOk = CAnimGeom::Init();
  // A null rect still leaves setupOk set, so the element initialises normally with no shape drawn
  // by this constructor.
  if (!setupOk || !rect) return;
  if (ellipse)
    CDrawGeom::Ellipse(rect->left, rect->top, rect->right, rect->bottom);
  else
    CDrawGeom::Rectangle(rect->left, rect->top, rect->right, rect->bottom);
}

UINT CESpriteRect::GetClassID() const { return CLASSID_SPRITERECT; }

// Passes over CESpriteGeom::OnInit on purpose: that would initialise the draw part a second time,
// after the shape was drawn.
BOOL CESpriteRect::OnInit() {
  if (!setupOk) return FALSE;
  return CViewElement::OnInit();
}

// ---- CESpriteText ----

CESpriteText::CESpriteText(CElement* parent, int x, int y, int level, int elementId, UINT elementFlags,
                           const WCHAR* text, const WCHAR* face, UINT size, COLORREF colour)
    : CViewElement(parent, RESID_NONE, elementId, elementFlags), CAnimText(SpriteView(), level), setupOk(FALSE) {
  // Leaving here keeps setupOk FALSE, which makes OnInit fail later.
  if (!rec || !layout) return;
  DrawObjInit(RESID_NONE, x, y, elementFlags);
  // Font, colour and alignment have to be set before Init receives the text.
  SetUpText(*this, elementFlags, face, size, colour);
  setupOk = CAnimText::Init(text);
}

CESpriteText::~CESpriteText() = default;

UINT CESpriteText::GetClassID() const { return CLASSID_SPRITE; }
void CESpriteText::GetBrowseInfo(CBuffer*) {}

// Reports the outcome of the constructor's text setup; the text part is not initialised again.
BOOL CESpriteText::OnInit() {
  if (!setupOk) return FALSE;
  return CViewElement::OnInit();
}

void CESpriteText::OnPause(BOOL paused) { CAnimObj::Pause(paused ? 1 : 0); }
void CESpriteText::Show(BOOL show) { AnimObjShow(show); }
CAnimObj* CESpriteText::GetAnimObj() { return static_cast<CAnimObj*>(this); }
CDrawObj* CESpriteText::GetDrawObj() { return static_cast<CDrawText*>(this); }
int CESpriteText::PtIn(int x, int y) { return rec && CDrawObj::IsPicked(x, y) ? 1 : 0; }

TELBOR_DEFINE_ALLOCATOR(CESpriteText)

// ---- CEDrawSprite ----

CEDrawSprite::CEDrawSprite(CElement* parent, UINT resourceId, int x, int y, int level, int elementId,
                           UINT elementFlags)
    : CViewElement(parent, resourceId, elementId, elementFlags), CDrawDib(SpriteView(), level) {
  Construct(x, y, elementFlags);
}

// The still counterpart of the sprite with a starting cell: a hidden one only loads the cell, a
// visible one shows it.
CEDrawSprite::CEDrawSprite(CElement* parent, UINT resourceId, int x, int y, int level, int elementId,
                           UINT elementFlags, UINT cell)
    : CViewElement(parent, resourceId, elementId, elementFlags), CDrawDib(SpriteView(), level) {
  Construct(x, y, elementFlags);
  if (cell == RESID_NONE || !rec || !dib) return;
  if (elementFlags & EF_HIDDEN)
    CDrawDib::Load(cell);
  else
    CDrawDib::Animate(cell, nullptr);
}

void CEDrawSprite::Construct(int x, int y, UINT elementFlags) {
  if (rec) DrawObjInit(resid, x, y, elementFlags);
}

CEDrawSprite::~CEDrawSprite() = default;

UINT CEDrawSprite::GetClassID() const { return CLASSID_SPRITE; }
void CEDrawSprite::GetBrowseInfo(CBuffer*) {}

BOOL CEDrawSprite::OnInit() {
  if (!CDrawDib::Init()) return FALSE;
  return CViewElement::OnInit();
}

// Still sprites go through the draw object's show function, where the animated ones use
// AnimObjShow.
void CEDrawSprite::Show(BOOL show) { DrawObjShow(show); }
CDrawObj* CEDrawSprite::GetDrawObj() { return static_cast<CDrawDib*>(this); }
int CEDrawSprite::PtIn(int x, int y) { return rec && CDrawObj::IsPicked(x, y) ? 1 : 0; }

void CEDrawSprite::AnimateList(UINT n, ...) {
  if (!rec || !dib) return;
  va_list args;
  va_start(args, n);
  AnimateIds(*this, n, args);
  va_end(args);
}

TELBOR_DEFINE_ALLOCATOR(CEDrawSprite)

// ---- CEDrawSpriteGeom ----

CEDrawSpriteGeom::CEDrawSpriteGeom(CElement* parent, int x, int y, int level, int elementId, UINT elementFlags)
    : CViewElement(parent, RESID_NONE, elementId, elementFlags), CDrawGeom(SpriteView(), level) {
  if (!rec) return;
  DrawObjInit(RESID_NONE, x, y, elementFlags);
  // Must precede the Init call that CEDrawSpriteRect makes in its own constructor.
  UseSceneShapeCaches(*this);
}

CEDrawSpriteGeom::~CEDrawSpriteGeom() = default;

UINT CEDrawSpriteGeom::GetClassID() const { return CLASSID_SPRITE; }
void CEDrawSpriteGeom::GetBrowseInfo(CBuffer*) {}

BOOL CEDrawSpriteGeom::OnInit() {
  if (!CDrawGeom::Init()) return FALSE;
  return CViewElement::OnInit();
}

void CEDrawSpriteGeom::Show(BOOL show) { DrawObjShow(show); }
CDrawObj* CEDrawSpriteGeom::GetDrawObj() { return static_cast<CDrawGeom*>(this); }
int CEDrawSpriteGeom::PtIn(int x, int y) { return rec && CDrawObj::IsPicked(x, y) ? 1 : 0; }

TELBOR_DEFINE_ALLOCATOR(CEDrawSpriteGeom)

// ---- CEDrawSpriteRect ----

CEDrawSpriteRect::CEDrawSpriteRect(CElement* parent, int x, int y, int level, int elementId, UINT elementFlags,
                                   RECT* rect, BOOL ellipse)
    : CEDrawSpriteGeom(parent, x, y, level, elementId, elementFlags), setupOk(FALSE) {
  // The base constructor has already placed the shape and set its caches, so it can be initialised
  // and drawn on at once.
  setupOk = CDrawGeom::Init();
  if (!setupOk || !rect) return;
  if (ellipse)
    CDrawGeom::Ellipse(rect->left, rect->top, rect->right, rect->bottom);
  else
    CDrawGeom::Rectangle(rect->left, rect->top, rect->right, rect->bottom);
}

UINT CEDrawSpriteRect::GetClassID() const { return CLASSID_SPRITERECT; }

// Calls the view element directly, since the draw part was initialised in the constructor.
BOOL CEDrawSpriteRect::OnInit() {
  if (!setupOk) return FALSE;
  return CViewElement::OnInit();
}

// ---- CEDrawSpriteText ----

CEDrawSpriteText::CEDrawSpriteText(CElement* parent, int x, int y, int level, int elementId, UINT elementFlags,
                                   const WCHAR* text, const WCHAR* face, UINT size, COLORREF colour)
    : CViewElement(parent, RESID_NONE, elementId, elementFlags), CDrawText(SpriteView(), level), setupOk(FALSE) {
  // Without rec or layout no text is set, and OnInit answers FALSE.
  if (!rec || !layout) return;
  DrawObjInit(RESID_NONE, x, y, elementFlags);
  SetUpText(*this, elementFlags, face, size, colour);
  setupOk = CDrawText::Init(text);
}

CEDrawSpriteText::~CEDrawSpriteText() = default;

UINT CEDrawSpriteText::GetClassID() const { return CLASSID_SPRITE; }
void CEDrawSpriteText::GetBrowseInfo(CBuffer*) {}

// A text that could not be set up stops the element here, before the view element's OnInit.
BOOL CEDrawSpriteText::OnInit() {
  if (!setupOk) return FALSE;
  return CViewElement::OnInit();
}

void CEDrawSpriteText::Show(BOOL show) { DrawObjShow(show); }
CDrawObj* CEDrawSpriteText::GetDrawObj() { return static_cast<CDrawText*>(this); }
int CEDrawSpriteText::PtIn(int x, int y) { return rec && CDrawObj::IsPicked(x, y) ? 1 : 0; }

TELBOR_DEFINE_ALLOCATOR(CEDrawSpriteText)
