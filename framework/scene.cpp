// The scene: creation through a moniker, the opening hooks, service from the
// message loop, transfer, and its resources, palette, background, pause
// image and sounds.
#include <telbor/scene.h>

#include <quarrin/dib_obj.h>
#include <quarrin/dib_pal.h>
#include <quarrin/draw_dib.h>
#include <quarrin/gdi_cache.h>
#include <quarrin/res_file.h>
#include <telbor/accelerators.h>
#include <telbor/audio_handler.h>
#include <telbor/carry.h>
#include <telbor/cursor.h>
#include <telbor/data_store.h>
#include <telbor/dialog.h>
#include <telbor/element.h>
#include <telbor/handlers.h>
#include <telbor/message_queue.h>
#include <telbor/title.h>
#include <telbor/tree.h>

#include <gx.h>

#include <cstdlib>
#include <cstring>
#include <new>

#include "telbor_private.h"

namespace {

// The bit depth of the resource files: set by the first file that declares
// one, whose path is kept for the errors.
UINT g_resourceDepth = 0;
WCHAR g_resourceDepthFile[MAX_PATH] = {};
// Requests to leave the view's exclusive mode that are still in force.
int g_exclusiveCount = 0;

constexpr int kPauseLevel = 67108864;

BOOL IsPictureType(UINT type) {
  return type == RESTYPE_DIB || type == RESTYPE_DIBREF || type == RESTYPE_DIBLIST;
}
// What the view can take as its background: one bitmap (a plain or a
// positioned one), not a list.
BOOL IsBackgroundType(UINT type) { return type == RESTYPE_DIB || type == RESTYPE_DIBREF; }

// Returning FALSE ends CTreeNode traversal, so IsElement reads a FALSE result from Traverse as
// "found". The test compares addresses and does not look inside the target.
BOOL FindElement(CTreeNode* node, UINT, LPARAM target) {
  return reinterpret_cast<CTreeNode*>(target) == node ? FALSE : TRUE;
}

}  // namespace

UINT CScene::GetResourceBitDepth() { return g_resourceDepth; }
// After this, the next file that declares a depth counts as the first again: SetResKey then
// switches the display mode and the view to that file's depth.
void CScene::ResetResourceBitDepth() {
  g_resourceDepth = 0;
  g_resourceDepthFile[0] = 0;
}

// ---- creation and life ----

TELBOR_DEFINE_ALLOCATOR(CScene)

namespace {

// The name an error gives a scene: its moniker's file, or for a scene the
// program makes itself (no file), the title's name.
LPARAM SceneNameOf(CMoniker* moniker) {
  // A moniker with an empty path is treated like no moniker. The result is never a null pointer,
  // and it points into the moniker's or the title's own text, so it is meant for immediate use by
  // OnError.
  LPCWSTR path = moniker ? moniker->GetPath() : nullptr;
  if ((!path || !path[0]) && pTitle) path = pTitle->GetTitleName();
  return reinterpret_cast<LPARAM>(path ? path : u"");
}

}  // namespace

// Makes a scene through the factory function that the moniker loads, then initialises its view on
// the title's window. The result is not open yet: the caller must call Open. On success the scene
// takes over the moniker's Load and gives it back in its destructor; on failure the Load is undone
// here and nullptr returned.
CScene* CScene::Create(CMoniker* moniker, LPARAM param, CMoniker* previous) {
  if (!pTitle) return nullptr;
  if (!moniker) {
    pTitle->OnError(IDS_NOSCENE, 0, 0, FALSE);
    return nullptr;
  }
  // While loading fails there is nothing to unload, so giving up inside this loop returns
  // directly. Each IDRETRY answer tries the load again.
  SCENEPROC fn = moniker->Load();
  while (!fn) {
    if (pTitle->OnError(IDS_FINDSCENE, 0, SceneNameOf(moniker), TRUE) != IDRETRY) return nullptr;
    fn = moniker->Load();
  }
  for (;;) {
    CScene* scene = fn(param);
    if (scene) {
      if (scene->CAnimView::Init(pTitle->GetWindow(), pTitle->GetDC(), pTitle->GetWidth(), pTitle->GetHeight(),
                                 pTitle->GetBitDepth())) {
        // The moniker is set after Init has succeeded. A scene that failed Init therefore does not
        // unload the library in its destructor, and the next round of the loop can still call fn.
        scene->moniker = moniker;
        scene->prevMoniker = previous;
        return scene;
      }
      // The scene was never opened, so this runs no closing hook and just gives up the reference.
      scene->Close(TRUE);
    }
    if (pTitle->OnError(IDS_INITSCENE, 0, SceneNameOf(moniker), TRUE) != IDRETRY) {
      // Pairs with the successful Load above, since no scene exists to do it later.
      moniker->Unload();
      return nullptr;
    }
  }
}

// Sets every pointer to null and every resource id to RESID_NONE without allocating a part, so the
// destructor can run on a scene whose Open never ran or stopped halfway.
CScene::CScene(LPCWSTR sceneName)
    : moniker(nullptr), prevMoniker(nullptr), window(nullptr), tree(nullptr), root(nullptr), color(0), paletteId(RESID_NONE),
      backgroundId(RESID_NONE), pauseId(RESID_NONE), pauseObj(nullptr), origin{0, 0}, paused(FALSE), open(FALSE),
      closing(FALSE), pending(0), userStore(nullptr), systemStore(nullptr), keyboardHandler(nullptr), mouseHandler(nullptr),
      idleHandler(nullptr), timeHandler(nullptr), cursorHandler(nullptr), accelerators(nullptr), carryHandler(nullptr), queueA(nullptr),
      queueB(nullptr), keyMap(nullptr), fontCache(nullptr), brushCache(nullptr), penCache(nullptr) {
  name[0] = 0;
  storePath[0] = 0;
  // A name longer than the buffer is cut to kNameSize - 1 characters and still ends in a null.
  if (sceneName) lstrcpynW(name, sceneName, kNameSize);
  // The count is shared by all scenes, so requests left over from the scene before must not carry
  // over into this one.
  g_exclusiveCount = 0;
}

// Takes the scene apart in order of dependence: elements before the handlers and queues they
// report to, the view's pictures before the resources behind them, and resources before the key
// map that frees them. Each step accepts parts that were never made.
CScene::~CScene() {
  // FALSE runs the closing hook if the scene is still open but releases no reference, as the
  // object is already being destroyed.
  Close(FALSE);
  if (pTitle && pTitle->GetAudioHandler()) pTitle->GetAudioHandler()->Reset();
  inputControls.Clear();
  // The elements tell the handlers and queues (all still here) that they go.
  delete tree;
  tree = nullptr;
  // The root element was made in the tree and goes with it, so its pointer is just cleared.
  root = nullptr;
  // The view lets go of the pictures before they are freed.
  if (rec) CDrawView::SetBackground(nullptr, TRUE, 0);
  delete pauseObj;
  pauseObj = nullptr;
  // FreeResource goes through keyMap, so these three calls must come before the map is deleted
  // below. RESID_NONE is ignored there.
  FreeResource(paletteId);
  FreeResource(backgroundId);
  FreeResource(pauseId);
  paletteId = backgroundId = pauseId = RESID_NONE;
  delete accelerators;
  accelerators = nullptr;
  delete userStore;
  delete systemStore;
  userStore = systemStore = nullptr;
  delete keyboardHandler;
  keyboardHandler = nullptr;
  delete carryHandler;
  carryHandler = nullptr;
  delete cursorHandler;
  cursorHandler = nullptr;
  delete mouseHandler;
  mouseHandler = nullptr;
  delete idleHandler;
  idleHandler = nullptr;
  delete timeHandler;
  timeHandler = nullptr;
  delete fontCache;
  delete brushCache;
  delete penCache;
  fontCache = nullptr;
  brushCache = nullptr;
  penCache = nullptr;
  if (keyMap) {
    keyMap->UnbindAll();
    delete keyMap;
    keyMap = nullptr;
  }
  // Clearing first drops waiting messages. The queues are released rather than deleted, so another
  // holder may still keep one for a while.
  if (queueA) {
    queueA->Clear();
    queueA->Release();
    queueA = nullptr;
  }
  if (queueB) {
    queueB->Clear();
    queueB->Release();
    queueB = nullptr;
  }
  if (pTitle) pTitle->SceneGone(this);
  // The test matters when Service held a closed scene: OpenScene has then already put the new
  // scene in pScene, and the old one's late destruction must not wipe it.
  if (pScene == this) pScene = nullptr;
  // Gives back the Load made in Create. During a switch OpenScene holds a Load of its own, so the
  // library does not go at this point.
  if (moniker) moniker->Unload();
  moniker = nullptr;
}

UINT CScene::GetClassID() const { return CLASSID_SCENE; }

// Builds the scene's parts, runs the hooks in order and puts the first picture on the screen. On
// FALSE the parts made so far stay in their members; the caller must then call Close(TRUE), and
// the destructor frees them. The hooks run as OnSetupResKeys, OnCreateScene, OnLoadResources,
// OnInitScene and, once the scene is open, OnStartScene.
BOOL CScene::Open() {
  if (!pTitle) return FALSE;
  if (!(mouseHandler = new CMouseHandler(this))) return FALSE;
  if (!(keyboardHandler = new CKeyboardHandler(this))) return FALSE;
  if (!(cursorHandler = new CCursorHandler(this))) return FALSE;
  if (!(carryHandler = new CCarryHandler(this))) return FALSE;
  if (!(timeHandler = new CTimeHandler(this, SCENE_PENDING_CLOCK))) return FALSE;
  // The idle handler is given the time handler, so that one has to exist first.
  if (!(idleHandler = new CIdleHandler(this, timeHandler))) return FALSE;
  if (!(accelerators = new CAccelerators(this, nullptr, FALSE))) return FALSE;
  queueA = new CMessageQueue(this, SCENE_PENDING_QUEUEA, 100);
  if (!queueA || !queueA->IsValid()) return FALSE;
  queueB = new CMessageQueue(this, SCENE_PENDING_QUEUEB, 100);
  if (!queueB || !queueB->IsValid()) return FALSE;
  if (!(keyMap = new CResKeyMap)) return FALSE;

  // From here the view looks up resources through the key map, and reports the start and end of
  // animation, which becomes the SCENE_PENDING_ANIM bit.
  SetResProc(&CResKeyMap::ResProc, keyMap);
  SetAnimatingProc(&CScene::AnimatingProc, this);

  if (!(tree = new CTree(static_cast<CScene*>(this)))) return FALSE;
  if (!(root = new CRootElement(tree))) return FALSE;
  fontCache = new (std::nothrow) CGdiFontCache(5);
  brushCache = new (std::nothrow) CGdiBrushCache(5);
  penCache = new (std::nothrow) CGdiPenCache(5);
  if (!fontCache || !brushCache || !penCache) return FALSE;
  pauseObj = new CDrawDib(this, kPauseLevel);
  // The pause picture is optional: if it cannot be initialised the scene opens without it, and
  // SetPause and ShowPauseImage test the pointer.
  if (pauseObj && !pauseObj->Init()) {
    delete pauseObj;
    pauseObj = nullptr;
  }

  window = pTitle->GetWindow();
  storePath[0] = 0;
  // For a title store "Games\Title" and a scene "Intro" this gives "Games\Title\Intro". It is set
  // before the hooks, so a hook can replace it through SetDataStoreName.
  wnsprintfW(storePath, static_cast<int>(kStorePathSize), u"%s\\%s", pTitle->GetDataStoreName(), name);

  CCursor* previousCursor = cursorHandler->SetCursor(CURSOR_STD_WAIT);
  if (CPauseHandler* pause = pTitle->GetPauseHandler()) pause->EnablePauseKey(TRUE);

  // Comes before the other hooks because they may load resources, which needs files bound to the
  // key map.
  if (!OnSetupResKeys()) return FALSE;
  // Holds back drawing while the hooks build the scene, until one of the two SetRedraw calls with
  // TRUE below.
  SetRedraw(FALSE, TRUE);
  // Sets the origin and the view size before OnCreateScene, so elements made there already work
  // with the final coordinates.
  OnSize(pTitle->GetWidth(), pTitle->GetHeight());
  if (!OnCreateScene()) return FALSE;
  if (!OnLoadResources()) return FALSE;
  // The wait cursor covers the creating and loading hooks. It is taken off before OnInitScene, so
  // a cursor chosen in that hook is not overwritten.
  cursorHandler->SetCursor(previousCursor);
  if (!OnInitScene()) return FALSE;

  // From here Close calls OnCloseScene. A scene that failed in an earlier step never gets that
  // call. It is set before OnStartScene, so a scene closed from that hook still has its closing
  // hook run.
  open = TRUE;
  CAnimView::Service();
  // If the view leaves part of the window bare, the whole window is repainted through OnPaint,
  // which also fills the margins with the scene's colour. If the view covers it all, the waiting
  // paint is dropped and the view draws by itself.
  if (!IsViewCovering()) {
    InvalidateRect(window, nullptr, TRUE);
    SetRedraw(TRUE, FALSE);
    UpdateWindow(window);
  } else {
    ValidateRect(window, nullptr);
    SetRedraw(TRUE, TRUE);
  }
  OnStartScene();
  return TRUE;
}

// Runs the closing hook for an open scene and, with destroy, gives up the scene's own reference.
// The closing flag makes repeated calls release it just once. The scene may be gone when
// Close(TRUE) returns, so a caller without a reference of its own must not touch it afterwards.
void CScene::Close(BOOL destroy) {
  if (open) {
    if (rec) SetRedraw(FALSE, TRUE);
    OnCloseScene();
    open = FALSE;
  }
  if (destroy && !closing) {
    closing = TRUE;
    // A Service that runs holds the scene: it goes when that ends.
    Release();
  }
}

// Posts the switch instead of making it, so the scene that asks can finish its current call before
// the frame window handles LWM_OPENSCENE and closes it. The target must therefore stay valid until
// the message is handled.
void CScene::Transfer(CMoniker* target, LPARAM param) {
  HWND frame = pTitle ? pTitle->GetWindow() : window;
  PostMessageW(frame, LWM_OPENSCENE, reinterpret_cast<WPARAM>(target), param);
}

// Does one pass of waiting work and returns the bits still pending, or 0 when paused or closing.
// The clock goes first, then the animation, the audio messages and last the ordinary messages. The
// bits are read again before each step, so an animation started by a clock tick is served in the
// same pass.
UINT CScene::Service() {
  if (paused) return 0;
  // A message may close the scene; it stays whole until this pass ends.
  AddRef();
  if (!closing && (pending.load() & SCENE_PENDING_CLOCK) && timeHandler) timeHandler->Tick();
  if (!closing && (pending.load() & SCENE_PENDING_ANIM)) CAnimView::Service();
  if (!closing && (pending.load() & SCENE_PENDING_QUEUEB) && queueB) queueB->Dispatch();
  if (!closing && (pending.load() & SCENE_PENDING_QUEUEA) && queueA) queueA->Dispatch();
  // Read before Release, which may destroy the scene.
  const UINT left = closing ? 0 : pending.load();
  Release();
  return left;
}

void CScene::AnimatingProc(void* data, int animating) {
  CScene* scene = static_cast<CScene*>(data);
  if (!scene) return;
  if (animating)
    scene->SetPending(SCENE_PENDING_ANIM);
  else
    scene->ClearPending(SCENE_PENDING_ANIM);
}

// fetch_or returns the bits as they were, so the loop is woken only when pending goes from 0 to
// something. With the clock bit already set, adding the queue bit posts nothing, because the loop
// already has work to come back for.
void CScene::SetPending(UINT bits) {
  if (!bits) return;
  const UINT before = pending.fetch_or(bits);
  if (before == 0) WakeLoop();
}

void CScene::WakeLoop() const {
  HWND frame = pTitle ? pTitle->GetWindow() : window;
  // WM_NULL carries no work; its arrival alone ends the loop's wait. The window is tested because
  // PostMessageW with a null handle posts to the thread instead.
  if (frame) PostMessageW(frame, WM_NULL, 0, 0);
}

void CScene::ClearPending(UINT bits) { pending.fetch_and(~bits); }

// ---- hooks ----

void CScene::OnNotify(CAnimObj* obj, UINT a, UINT b, UINT c) {
  // A draw object's id can be the handle of a view element. If FromHandle finds the element,
  // OnAnimNotify gets its CElement pointer; otherwise it gets the plain id, or 0 without a draw
  // object. Both travel in the same LPARAM, so an override must know which kind it expects.
  CDrawObj* d = obj ? obj->GetDrawObj() : nullptr;
  const UINT id = d ? d->GetId() : 0;
  CViewElement* e = CViewElement::FromHandle(id);
  OnAnimNotify(e ? reinterpret_cast<LPARAM>(static_cast<CElement*>(e)) : static_cast<LPARAM>(id), a, b, c);
}

BOOL CScene::OnCreateScene() { return TRUE; }

// Binds key 0 to a resource file named after the scene's library: folder and last extension are
// removed and ".KVD" is added. "\Games\Intro.dll" gives "Intro.KVD", and "Intro.v2.dll" gives
// "Intro.v2.KVD". An override that does not call this has to bind its own files.
BOOL CScene::OnSetupResKeys() {
  WCHAR file[MAX_PATH] = {};
  LPCWSTR path = moniker ? moniker->GetPath() : u"";
  LPCWSTR base = path;
  for (LPCWSTR p = path; *p; ++p)
    if (*p == u'\\' || *p == u'/' || *p == u':') base = p + 1;
  UINT n = 0;
  LPCWSTR dot = nullptr;
  for (LPCWSTR p = base; *p; ++p)
    if (*p == u'.') dot = p;
  // Leaves room for the extension and the null: n stops at MAX_PATH - 5, and the four characters
  // of ".KVD" and the terminator fill the rest exactly.
  for (LPCWSTR p = base; *p && p != dot && n + 5 < MAX_PATH; ++p) file[n++] = *p;
  file[n] = 0;
  lstrcatW(file, u".KVD");
  return SetResKey(0, file, pTitle ? pTitle->GetDefaultSearchPath() : nullptr);
}

BOOL CScene::OnLoadResources() { return TRUE; }
BOOL CScene::OnInitScene() { return TRUE; }
void CScene::OnStartScene() {}
void CScene::OnCloseScene() {}
UINT CScene::OnCommand(UINT, LPARAM) { return 0; }
BOOL CScene::OnIdle(UINT, UINT) { return FALSE; }

void CScene::OnInput(UINT, int, int, void*) {
  // Input restarts the idle time. An override that leaves out this call lets the idle time run on
  // while the user is active.
  if (idleHandler) idleHandler->ResetIdleTime();
}

// Handles messages from the frame window and the posted framework messages. Several carry an
// object pointer in lParam, so an object that goes away must first have its messages taken out of
// the queues with the Cancel methods. A result of 0 means not handled.
LRESULT CScene::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_COMMAND:
      return OnCommand(static_cast<UINT>(wParam), lParam);
    case LWM_FREEAUDIO:
      // One reference to the sound is given back in any case, and a second one when lParam is not
      // zero.
      FreeResource(static_cast<UINT>(wParam));
      if (lParam) FreeResource(static_cast<UINT>(wParam));
      return 1;
    case LWM_ENDDIALOG:
      CEDialog::EndDialogMessage(wParam, lParam);
      return 1;
    case LWM_ELEMENTCOMMAND:
      // lParam serves both as the target element and as the argument its OnCommand receives.
      if (CElement* e = reinterpret_cast<CElement*>(lParam)) e->OnCommand(static_cast<UINT>(wParam), lParam);
      return 1;
    case LWM_AUDIOSTART:
      if (CAudioNotify* n = reinterpret_cast<CAudioNotify*>(lParam)) n->OnAudioStart(static_cast<UINT>(wParam));
      return 1;
    case LWM_AUDIOEND:
      if (CAudioNotify* n = reinterpret_cast<CAudioNotify*>(lParam)) n->OnAudioEnd(static_cast<UINT>(wParam));
      return 1;
    default:
      return 0;
  }
}

void CScene::OnPaint(HDC hdc, RECT& rect) {
  // Fills with the scene's colour first and lets the view paint over it. The fill is skipped when
  // the view covers the window, which would only cause flicker. The brush comes from the cache and
  // is not deleted here.
  if (!IsViewCovering() && brushCache) {
    GDIBRUSHKEY key = {0, color, 0};
    if (HBRUSH brush = static_cast<HBRUSH>(brushCache->Select(&key))) FillRect(hdc, &rect, brush);
  }
  if (rec) Paint(hdc);
}

void CScene::OnAnimNotify(LPARAM, UINT, UINT, UINT) {}

// Puts the scene's origin in the middle of the window: 240 by 320 gives (120, 160), and odd sizes
// round down. The origin is kept even without a view, since the point conversions use it.
void CScene::OnSize(UINT cx, UINT cy) {
  origin.x = static_cast<LONG>(cx / 2);
  origin.y = static_cast<LONG>(cy / 2);
  if (!rec) return;
  Resize(cx, cy);
  SetDCOrigin(origin);
}

// ---- posting and handlers ----

void CScene::Post(UINT msg, WPARAM wParam, LPARAM lParam) {
  // Queue A takes ordinary messages and queue B, used by PostAudio, those of the sounds; Service
  // dispatches B before A. Before Open has made the queues, a message is dropped.
  if (queueA) queueA->Post(msg, wParam, lParam);
}

void CScene::PostAudio(UINT msg, WPARAM wParam, LPARAM lParam) {
  if (queueB) queueB->Post(msg, wParam, lParam);
}

// The member follows the top of a stack of tables: Push and Pop return the table that is current
// from then on, and SetAccelCommand and DeleteAccelCommand act on that one. Each push needs its
// own pop.
void CScene::PushAccelerators(BOOL passOn) {
  if (accelerators) accelerators = accelerators->Push(passOn);
}

void CScene::PopAccelerators() {
  if (accelerators) accelerators = accelerators->Pop();
}

void CScene::SetAccelCommand(UINT key, UINT command, UINT modifiers, LPARAM lParam) {
  if (accelerators) accelerators->SetAccelCommand(key, command, modifiers, lParam);
}

void CScene::DeleteAccelCommand(UINT key, UINT modifiers) {
  if (accelerators) accelerators->DeleteAccelCommand(key, modifiers);
}

void CScene::Enable(BOOL enable) {
  if (root) root->Enable(enable);
}

void CScene::PauseElements(BOOL pause) {
  if (root) root->Pause(pause);
}

CInputControl* CScene::CreateInputControl(enumINPUTMODE mode, void* param) { return new CInputControl(mode, param); }

void CScene::EnableInputControls(BOOL enable) {
  for (UINT i = 0; i < inputControls.GetCount(); ++i)
    if (CInputControl* c = static_cast<CInputControl*>(inputControls.GetAt(i))) c->Enable(enable);
}

// Looks for the element by address in the tree below root, which makes it possible to ask about a
// pointer kept from earlier. A new element that took over the same address would also give TRUE.
BOOL CScene::IsElement(CElement* element) const {
  if (!root || !element) return FALSE;
  return root->Traverse(&FindElement, 0, reinterpret_cast<LPARAM>(static_cast<CTreeNode*>(element))) ? FALSE : TRUE;
}

CViewElement* CScene::ElementFromPoint(POINT& pt) const { return CCursorHandler::GetPicked(pt.x, pt.y); }

// Subtracts the origin, so with (120, 160) the window's top left corner becomes (-120, -160) in
// the scene. MapSceneToWindowPoints is the exact reverse. A null array is ignored.
void CScene::MapWindowToScenePoints(POINT* pts, UINT n) const {
  for (UINT i = 0; pts && i < n; ++i) {
    pts[i].x -= origin.x;
    pts[i].y -= origin.y;
  }
}

void CScene::MapSceneToWindowPoints(POINT* pts, UINT n) const {
  for (UINT i = 0; pts && i < n; ++i) {
    pts[i].x += origin.x;
    pts[i].y += origin.y;
  }
}

UINT CScene::LoadStringW(UINT id, WCHAR* buf, UINT size) {
  // A size of 0 must not reach the system call, which would then store a pointer to the resource
  // in the buffer instead of copying text.
  if (!buf || !size) return 0;
  // Without a moniker the module is null, which makes the system look in the program itself.
  const int n = ::LoadStringW(moniker ? moniker->GetModule() : nullptr, id, buf, static_cast<int>(size));
  return n > 0 ? static_cast<UINT>(n) : 0;
}

int CScene::MsgBox(UINT id, UINT flags) {
  WCHAR text[256];
  // Text beyond 255 characters is cut. A missing string gives 0 and shows no box.
  if (!LoadStringW(id, text, 256) || !pTitle) return 0;
  return pTitle->MsgBox(text, flags);
}

// The store is made on first use from the path as it is then. SetDataStoreName therefore belongs
// before the first request. The scene owns the store and deletes it in its destructor.
CDataStore* CScene::GetUserDataStore() {
  if (!userStore) userStore = new CDataStore(storePath, CDataStore::KEY_USER);
  return userStore;
}

CDataStore* CScene::GetSystemDataStore() {
  if (!systemStore) systemStore = new CDataStore(storePath, CDataStore::KEY_MACHINE);
  return systemStore;
}

void CScene::SetDataStoreName(LPCWSTR path) { lstrcpynW(storePath, path ? path : u"", kStorePathSize); }

// Makes all four input handlers let go of an element, so that none still refers to it when it
// goes.
void CScene::CancelElement(CViewElement* element) {
  if (!element) return;
  if (carryHandler) carryHandler->Cancel(element);
  if (cursorHandler) cursorHandler->Cancel(element);
  if (mouseHandler) mouseHandler->Cancel(element);
  if (keyboardHandler) keyboardHandler->Cancel(element);
}

// Messages are matched by their lParam. The value compared is the CElement pointer, so a message
// for an element must be posted with exactly that pointer type, as OnMessage casts it back the
// same way.
void CScene::CancelElementMessages(CElement* element) {
  if (queueB) queueB->Cancel(reinterpret_cast<LPARAM>(element));
  if (queueA) queueA->Cancel(reinterpret_cast<LPARAM>(element));
}

void CScene::CancelAudioNotify(CAudioNotify* notify) {
  // Only queue B is searched, because the audio messages are expected to come in through
  // PostAudio.
  if (queueB) queueB->Cancel(reinterpret_cast<LPARAM>(notify));
}

// Counts the requests to leave exclusive mode, so that it returns when the last one is withdrawn.
// After two calls with FALSE the first TRUE lowers the count to 1 and changes nothing; the second
// brings it to 0 and turns the mode on. With no request in force, TRUE turns it on directly.
void CScene::SetExclusive(BOOL exclusive) {
  if (!exclusive) {
    ++g_exclusiveCount;
    SetExclusiveMode(0);
  } else if (g_exclusiveCount > 0) {
    if (--g_exclusiveCount == 0) SetExclusiveMode(1);
  } else {
    SetExclusiveMode(1);
  }
}

// Tells whether the view's clip box contains the whole client area. A client of 240 by 320 maps to
// (-120, -160) to (120, 160); if the clip box starts at -134 below the shell bar, the common part
// has another top and the answer is FALSE.
BOOL CScene::IsViewCovering() {
  if (!rec || !window) return FALSE;
  RECT client = {};
  GetClientRect(window, &client);
  POINT corners[2] = {{client.left, client.top}, {client.right, client.bottom}};
  MapWindowToScenePoints(corners, 2);
  const tagRECT mapped = {corners[0].x, corners[0].y, corners[1].x, corners[1].y};
  tagRECT both;
  if (!BoxIntersect(both, mapped, *GetClipBox())) return FALSE;
  return both.left == mapped.left && both.top == mapped.top && both.right == mapped.right && both.bottom == mapped.bottom;
}

BOOL CScene::OnWindowMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  switch (msg) {
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSTATIC: {
      // lParam is the child control, whose window data holds the element it belongs to. A control
      // without one gets the default colours.
      CViewElement* e = reinterpret_cast<CViewElement*>(GetWindowLongPtrW(reinterpret_cast<HWND>(lParam), GWL_USERDATA));
      if (!e) return FALSE;
      return e->OnCtlColor(reinterpret_cast<HDC>(wParam), result) ? TRUE : FALSE;
    }
    case WM_PALETTECHANGED:
      // The message caused by this window's own palette must be ignored, or realizing it again
      // could go round without end.
      if (reinterpret_cast<HWND>(wParam) == window) return FALSE;
      [[fallthrough]];
    case WM_QUERYNEWPALETTE:
      if (rec && RealizePalette()) InvalidateRect(window, nullptr, FALSE);
      result = 1;
      return TRUE;
    default:
      return FALSE;
  }
}

// ---- resources ----

BOOL CScene::SetResKey(BYTE key, LPCWSTR file, LPCWSTR searchPath) {
  // Binds a resource file to a key and checks the bit depth it declares against the depth in
  // force. A null file unbinds the key and returns FALSE. A file that declares no depth is
  // accepted as it is.
  if (!keyMap) return FALSE;
  if (!file) {
    keyMap->Unbind(key);
    return FALSE;
  }
  CResKey* k = keyMap->Bind(key, file, searchPath);
  if (!k) return FALSE;
  const UINT depth = k->GetHdrBitDepth();
  if (!depth) return TRUE;
  // A depth no bitmap has is a damaged file: it is the one named, with the
  // depth it claims, and it sets nothing.
  if (depth != 1 && depth != 2 && depth != 4 && depth != 8 && depth != 16) {
    WCHAR path[MAX_PATH];
    // The path is copied because unbinding the key may destroy k and its text with it.
    lstrcpynW(path, k->GetPath(), MAX_PATH);
    keyMap->Unbind(key);
    if (pTitle) pTitle->OnError(IDS_COLORDEPTH, depth, reinterpret_cast<LPARAM>(path), FALSE);
    return FALSE;
  }
  // The first declared depth decides for the whole program: the title sets the display mode and
  // the view changes its colours before the depth and the file's path are kept for later
  // comparisons.
  if (!g_resourceDepth) {
    if (pTitle) pTitle->SetDisplayMode(pTitle->GetTitleDef().nDisplayWidth, pTitle->GetTitleDef().nDisplayHeight, depth);
    if (rec) ChangeColorDepth(depth);
    g_resourceDepth = depth;
    lstrcpynW(g_resourceDepthFile, k->GetPath(), MAX_PATH);
    return TRUE;
  }
  if (g_resourceDepth != depth) {
    // One of the two files is at fault, named with its own depth: the earlier
    // one when this file has the device's depth and the earlier one has not,
    // else this one.
    long device = GXGetDisplayProperties().cBPP;
    // Brings the device's depth into the range compared here: a display of 24 bits counts as 16
    // and one of 2 bits as 4.
    if (device < 4) device = 4;
    if (device > 16) device = 16;
    // With a 16-bit device, an earlier file of 8 and this one of 16, the error names the earlier
    // file with 8. With the earlier file at 16 and this one at 8, it names this file with 8.
    const BOOL earlier = depth == UINT(device) && g_resourceDepth != UINT(device) && g_resourceDepthFile[0];
    WCHAR path[MAX_PATH];
    lstrcpynW(path, earlier ? g_resourceDepthFile : k->GetPath(), MAX_PATH);
    const UINT shown = earlier ? g_resourceDepth : depth;
    // Here the file stays bound, and the answer of OnError becomes the result.
    return pTitle ? pTitle->OnError(IDS_COLORDEPTH, shown, reinterpret_cast<LPARAM>(path), FALSE) : FALSE;
  }
  return TRUE;
}

// Takes a reference that FreeResource must give back. FindResourceW returns the pointer without
// one, for use while someone else holds the resource.
void* CScene::LoadResourcePtr(UINT resid) {
  if (resid == RESID_NONE || !keyMap) return nullptr;
  return keyMap->Load(resid);
}

BOOL CScene::LoadResource(UINT resid) {
  // Success means that the key map knows a type for the id; no pointer is fetched.
  if (resid == RESID_NONE) return FALSE;
  return GetResourceType(resid) != 0;
}

void* CScene::FindResourceW(UINT resid) {
  if (resid == RESID_NONE || !keyMap) return nullptr;
  return keyMap->Find(resid, FALSE);
}

void* CScene::FindIndexedResource(UINT group, WORD index) {
  const UINT id = GetIndexedResourceID(group, index);
  return id == RESID_NONE ? nullptr : FindResourceW(id);
}

void CScene::FreeResource(UINT resid) {
  // RESID_NONE is accepted, so the setters and the destructor can free an old id without testing
  // it.
  if (resid == RESID_NONE || !keyMap) return;
  keyMap->Free(resid);
}

UINT CScene::AddResource(void* object) { return keyMap ? keyMap->AddResource(object) : RESID_NONE; }

void CScene::GetDibSize(UINT resid, SIZE& size) {
  // Cleared first, so a caller gets 0 by 0 when there is no resource to ask.
  size.cx = size.cy = 0;
  if (resid != RESID_NONE && keyMap) keyMap->GetDibSize(resid, size);
}

UINT CScene::GetIndexedResourceID(UINT group, WORD index) const {
  if (group == RESID_NONE || !keyMap) return RESID_NONE;
  return keyMap->GetIndexedResourceID(group, index);
}

UINT CScene::GetNumGroupResources(UINT group) {
  if (group == RESID_NONE || !keyMap) return 0;
  return keyMap->GetNumGroupResources(group);
}

UINT CScene::GetResourceSize(UINT resid) const {
  if (resid == RESID_NONE || !keyMap) return 0;
  return keyMap->GetRecSize(resid);
}

UINT CScene::GetResourceType(UINT resid) const {
  if (resid == RESID_NONE || !keyMap) return 0;
  return keyMap->GetResType(resid);
}

UINT CScene::GetTargetType(UINT resid) const {
  if (resid == RESID_NONE || !keyMap) return 0;
  return keyMap->GetTargetType(resid);
}

UINT CScene::LoadResourceText(UINT resid, WCHAR* buf, UINT size) {
  if (resid == RESID_NONE || !keyMap || !buf || !size) return 0;
  return keyMap->LoadString(resid, buf, size);
}

// ---- picture and colour ----

BOOL CScene::SetPalette(UINT resid) {
  // LoadResourcePtr returns an untyped pointer, so the type must be checked before the cast.
  if (GetResourceType(resid) != RESTYPE_PALETTE) return FALSE;
  CDibPal* palette = static_cast<CDibPal*>(LoadResourcePtr(resid));
  if (!palette) return FALSE;
  // The view takes its own copy of the new palette before the old one goes.
  CDrawView::SetPalette(palette);
  FreeResource(paletteId);
  paletteId = resid;
  if (RealizePalette()) InvalidateRect(window, nullptr, FALSE);
  return TRUE;
}

BOOL CScene::SetBackground(UINT resid) {
  // The scene already holds its one reference to this picture; loading it again would add a second
  // that nothing frees.
  if (resid == backgroundId) return TRUE;
  // Stays null for RESID_NONE, which takes the background away from the view.
  CDibData* picture = nullptr;
  if (resid != RESID_NONE) {
    if (!IsBackgroundType(GetTargetType(resid))) return FALSE;
    picture = static_cast<CDibData*>(LoadResourcePtr(resid));
    if (!picture) return FALSE;
  }
  // The view holds the new picture before the old one is freed.
  if (rec) CDrawView::SetBackground(picture, TRUE, 0);
  FreeResource(backgroundId);
  backgroundId = resid;
  if (picture && pTitle && pTitle->GetAudioHandler()) {
    tagRECT box;
    GetDisplayBox(box);
    // The audio handler gets half the display's width as its pan range, 120 for a display 240
    // wide, in step with an origin in the middle.
    pTitle->GetAudioHandler()->SetPanInfo(0, (box.right - box.left) / 2);
  }
  if (rec) Display(*GetDisplayRect());
  return TRUE;
}

BOOL CScene::SetColor(COLORREF c) {
  color = c;
  if (rec) SetSurfaceColor(c, 0);
  return TRUE;
}

BOOL CScene::SetPause(UINT resid) {
  // Unlike the background, a pause picture may also be a list, since it is shown through
  // AnimateDib.
  if (resid != RESID_NONE && !IsPictureType(GetTargetType(resid))) return FALSE;
  const UINT old = pauseId;
  pauseId = resid;
  // A pause picture on the screen now shows the new one (or nothing) before the old one goes.
  if (pauseObj && pauseObj->IsVisible()) {
    if (CDibObj* picture = static_cast<CDibObj*>(FindResourceW(resid)))
      pauseObj->AnimateDib(picture);
    else
      pauseObj->Hide();
  }
  FreeResource(old);
  LoadResource(resid);
  return TRUE;
}

void CScene::ShowPauseImage(BOOL isPaused) {
  // Taken before paused changes: only a real step from paused to running has to wake the loop, and
  // a repeated FALSE does not.
  const BOOL resumed = paused && !isPaused;
  paused = isPaused;
  // The work that waited while paused is still pending, so no post of its
  // own will come: the loop, blocked since the pause, is woken here.
  if (resumed && pending.load()) WakeLoop();
  // The state has been stored by now, so pausing works the same without a picture. Only the
  // display depends on the picture and on the "ShowPause" setting, which counts as on when it is
  // absent.
  if (!pauseObj || pauseId == RESID_NONE) return;
  if (!TelborGetRootStore()->GetDataInt(u"ShowPause", 1)) return;
  if (isPaused) {
    CDibObj* picture = static_cast<CDibObj*>(FindResourceW(pauseId));
    if (!picture) return;
    pauseObj->AnimateDib(picture);
    pauseObj->Show();
    // The scene's own Service returns at once while paused, so the view is served directly to get
    // the picture on the screen.
    CAnimView::Service();
  } else {
    pauseObj->Hide();
  }
}

// ---- sound ----

BOOL CScene::PlayAudio(UINT resid, PLAYSOUNDINFO* info) {
  // Loads the sound and hands it to the audio handler. The reference taken by the load is given
  // back here if playing fails; on success it is left in place for the time the sound plays.
  if (GetTargetType(resid) != RESTYPE_SOUND) return FALSE;
  CAudioSnd* sound = static_cast<CAudioSnd*>(LoadResourcePtr(resid));
  if (!sound) return FALSE;
  CAudioHandler* audio = pTitle ? pTitle->GetAudioHandler() : nullptr;
  if (!audio || !audio->Play(sound, info, resid)) {
    FreeResource(resid);
    return FALSE;
  }
  return TRUE;
}

BOOL CScene::PlayAudio(UINT resid, BOOL giveRef, CAudioNotify* notify) {
  PLAYSOUNDINFO info = {};
  info.size = sizeof info;
  // The notify pointer travels in user[3]. Its owner should call CancelAudioNotify before it goes,
  // so that no waiting audio message still leads to it.
  info.flags = giveRef ? 0x2 : 0;
  info.user[3] = reinterpret_cast<UINT_PTR>(notify);
  return PlayAudio(resid, &info);
}

BOOL CScene::PlayAudio(UINT resid, int loop, int a, int b, int bit0, int bit1, CAudioNotify* notify) {
  PLAYSOUNDINFO info = {};
  info.size = sizeof info;
  // Only the lowest bit of loop, bit0 and bit1 counts. With loop 1, bit0 1 and bit1 0 the flags
  // are 0x4 | 0x10 | 0x1 = 0x15.
  info.flags = static_cast<DWORD>((loop & 1) << 2 | 0x10 | (bit0 & 1) | (bit1 & 1) << 1);
  info.user[0] = 0;
  // Going through UINT keeps a negative value to 32 bits: -1 is stored as 0xFFFFFFFF also where
  // UINT_PTR is wider.
  info.user[1] = static_cast<UINT_PTR>(static_cast<UINT>(a));
  info.user[2] = static_cast<UINT_PTR>(static_cast<UINT>(b));
  info.user[3] = reinterpret_cast<UINT_PTR>(notify);
  return PlayAudio(resid, &info);
}

void CScene::StopAudio(UINT resid) {
  CAudioHandler* audio = pTitle ? pTitle->GetAudioHandler() : nullptr;
  if (!audio) return;
  if (resid == RESID_NONE) {
    audio->Stop(nullptr);
    return;
  }
  if (GetTargetType(resid) != RESTYPE_SOUND) return;
  // The sound is found without taking a reference, so there is nothing to free afterwards.
  if (CAudioSnd* sound = static_cast<CAudioSnd*>(FindResourceW(resid))) audio->Stop(sound);
}

void CScene::StopAllAudio(BOOL waves, BOOL music, BOOL cd) {
  if (pTitle && pTitle->GetAudioHandler()) pTitle->GetAudioHandler()->StopType(waves, music, cd);
}
