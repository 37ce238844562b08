/*
 * Supplies the static title, its scenes and their boxes, and writes what happens to them into one
 * ordered log that tests compare line by line. The title opens a scene through CreateScene, whose
 * parameter picks the kind; the scene binds its resource file to key 0, then creates boxes under
 * its root. Commands from the boxes come back to the scene's OnCommand, which moves between the
 * two scenes. Line formats and creation order matter to callers, since tests expect exact text and
 * order.
 */
#include "test_title.h"

#include <quarrin/res_file.h>
#include <telbor/carry.h>
#include <telbor/cursor.h>
#include <vt/headless.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace ttitle {

namespace {

// Filled in by a lambda so that the record is complete before g_title, declared after it in this
// file, is constructed from it. It cannot be const, because the title's constructor takes a plain
// reference.
CTitle::TITLEDEF g_def = [] {
  CTitle::TITLEDEF d = {};
  d.cbSize = CTitle::TITLEDEF_SIZE;
  const char16_t name[] = u"TelborTest";
  std::memcpy(d.szTitle, name, sizeof name);
  d.pfnCreateScene = &CreateScene;
  const char16_t store[] = u"Software\\Quenlow\\Vantorel";
  std::memcpy(d.szDataStore, store, sizeof store);
  d.nIcon = 1;
  d.nDisplayWidth = 800;
  d.nDisplayHeight = 600;
  return d;
}();

CTestTitle g_title(g_def);

// The program's own string table: the default player name, and one of the
// library's texts said otherwise.
const VTSTRINGRESOURCE kStrings[] = {{21248, u"Player One"}, {IDS_INSERTCD, u"Insert the %s disc."}};
const VTMODULERESOURCES kResources = {kStrings, 2, NULL, 0, NULL, 0};
VT_MODULE_RESOURCES(kResources);

}  // namespace

std::function<void()> g_onStart;

CTestTitle& Title() { return g_title; }

std::string Narrow(const std::u16string& s) {
  std::string r;
  for (char16_t c : s) r.push_back(c < 128 ? static_cast<char>(c) : '?');
  return r;
}


// ---- the log ----

std::vector<std::string>& Log() {
  // Allocated on first use and never deleted, so Note works before main and in destructors that
  // run at exit.
  static std::vector<std::string>* log = new std::vector<std::string>;
  return *log;
}

void Note(const std::string& line) {
  Log().push_back(line);
  if (std::getenv("TELBOR_TEST_ECHO")) {
    std::fprintf(stderr, "log %s\n", line.c_str());
    std::fflush(stderr);
  }
}

bool Logged(const std::string& line) { return Count(line) > 0; }
int Count(const std::string& line) { return static_cast<int>(std::count(Log().begin(), Log().end(), line)); }

// ---- CTestBox ----

CTestBox::CTestBox(CElement* parent, UINT resid, int x, int y, int id, UINT flags, int targetAnswer)
    : CViewElement(parent, resid, id, flags), CDrawDib(pScene, 10), answer(targetAnswer) {
  DrawObjInit(resid, x, y, flags);
}

CTestBox::~CTestBox() { Note("gone " + std::to_string(id)); }

// Because it is noexcept, a null from malloc makes the new expression yield null without running
// the constructor.
void* CTestBox::operator new(size_t size) noexcept { return std::malloc(size); }
void CTestBox::operator delete(void* p) noexcept { std::free(p); }

BOOL CTestBox::OnInit() {
  if (!CDrawDib::Init()) return FALSE;
  if (!CDrawDib::Animate(resid, NULL)) return FALSE;
  return CViewElement::OnInit();
}

void CTestBox::Show(BOOL show) { DrawObjShow(show); }

void CTestBox::OnDraw() {
  if (dib) CDrawDib::Animate(IsPushed() ? IdOf(kBoxPushed) : resid, NULL);
}

// lParam is a pointer to the other element for a drop, cancel or arrival and a plain number for
// CARRY_TARGET, so it is dereferenced only after the code is known. Piece 103 entering target 104
// logs "carry 104 4 1 103", and the 7 returned then reaches the piece as "carry 103 3 1 7".
int CTestBox::OnCarry(UINT code, WPARAM wParam, LPARAM lParam) {
  CViewElement* other = reinterpret_cast<CViewElement*>(lParam);
  std::string what = "carry " + std::to_string(id) + " " + std::to_string(code) + " " + std::to_string(wParam);
  if (code == CARRY_DROP || code == CARRY_CANCEL || code == CARRY_ARRIVE)
    what += " " + std::to_string(other ? other->GetID() : 0);
  else if (code == CARRY_TARGET)
    what += " " + std::to_string(static_cast<long>(lParam));
  Note(what);
  return code == CARRY_ARRIVE && wParam ? answer : 0;
}

void CTestBox::OnEnable(BOOL enabled) {
  (enabled ? enables : disables)++;
  CViewElement::OnEnable(enabled);
}

void CTestBox::OnPause(BOOL paused) { (paused ? pauses : resumes)++; }

// ---- CTestScene ----

CScene* CreateScene(LPARAM param) {
  switch (param) {
    case kAlpha: return new CTestScene(u"Alpha", kAlpha);
    case kBeta: return new CTestScene(u"Beta", kBeta);
    case kFailing: return new CTestScene(u"Failing", kFailing);
    default: return NULL;
  }
}

CScene* CreateOtherScene(LPARAM param) { return CreateScene(param); }

CTestScene::CTestScene(LPCWSTR name, SceneKind k) : CScene(name), kind(k) {
  Note("create " + Narrow(name));
}

CTestScene::~CTestScene() { Note("delete " + Narrow(GetName())); }

BOOL CTestScene::OnSetupResKeys() {
  Note("OnSetupResKeys");
  return SetResKey(0, kResFile, NULL);
}

BOOL CTestScene::OnCreateScene() {
  Note("OnCreateScene");
  return kind != kFailing;
}

BOOL CTestScene::OnLoadResources() {
  Note("OnLoadResources");
  return TRUE;
}

BOOL CTestScene::OnInitScene() {
  Note("OnInitScene");
  if (kind == kAlpha) {
    SetBackground(IdOf(kBackAlpha));
    LoadResourcePtr(IdOf(kPausePicture));
    SetPause(IdOf(kPausePicture));
    // Tests expect the boxes to go in reverse order of creation, 104 down to 101.
    CElement::Create(new CTestBox(GetRoot(), IdOf(kBoxNormal), kBoxAAt.x, kBoxAAt.y, kBoxA, EF_PICKBOUNDS));
    CElement::Create(new CTestBox(GetRoot(), IdOf(kBoxNormal), kBoxBAt.x, kBoxBAt.y, kBoxB, EF_PICKBOUNDS));
    CElement::Create(new CTestBox(GetRoot(), IdOf(kBoxNormal), kPieceAt.x, kPieceAt.y, kPiece, EF_PICKBOUNDS));
    CElement::Create(new CTestBox(GetRoot(), IdOf(kBoxNormal), kTargetAt.x, kTargetAt.y, kTarget, EF_PICKBOUNDS, 7));
  } else {
    SetBackground(IdOf(kBackBeta));
    CElement::Create(new CTestBox(GetRoot(), IdOf(kBoxNormal), kBetaBoxAt.x, kBetaBoxAt.y, kBetaBox, EF_PICKBOUNDS));
  }
  return TRUE;
}

void CTestScene::OnStartScene() {
  Note("OnStartScene " + Narrow(GetName()));
  if (kind == kAlpha && g_onStart) {
    // Copied and cleared before the call, so it runs once even if the call itself starts Alpha
    // again.
    auto run = g_onStart;
    g_onStart = nullptr;
    run();
  }
}

void CTestScene::OnCloseScene() { Note("close " + Narrow(GetName())); }

UINT CTestScene::OnCommand(UINT id, LPARAM) {
  Note("command " + std::to_string(id) + " at " + std::to_string(vt::headless::Now()));
  if (id == kBoxB) Transfer(pTitle->CreateMoniker(&CreateScene), kBeta);
  if (id == kBetaBox) Transfer(pTitle->CreateMoniker(&CreateScene), kAlpha);
  return 1;
}

LRESULT CTestScene::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == kWakeMessage) {
    Note("wake at " + std::to_string(vt::headless::Now()));
    pTitle->ExitTitle();
    return 1;
  }
  if (msg == kEchoMessage) return static_cast<LRESULT>(wParam + 1);
  if (msg == kSwitchNowMessage) {
    Note("switching now");
    // This can delete the scene whose method is running, so nothing below may touch a member.
    pTitle->OpenScene(pTitle->CreateMoniker(&CreateScene), kBeta);
    Note("switched");
    return 1;
  }
  return CScene::OnMessage(msg, wParam, lParam);
}

// Looks at the root's direct children only. The class id is checked before the downcast, which
// holds because the view elements these scenes create are CTestBox objects; NULL means no root or
// no match.
CTestBox* CTestScene::Box(int id) const {
  for (CTreeNode* n = GetRoot() ? GetRoot()->GetFirstChild() : NULL; n; n = n->GetNext()) {
    CElement* e = static_cast<CElement*>(n);
    if (e->GetID() == id && e->GetClassID() == CLASSID_VIEWELEMENT) return static_cast<CTestBox*>(e);
  }
  return NULL;
}

// ---- CTestTitle ----

void CTestTitle::OnParseParam(WCHAR flag, WCHAR* value) {
  // A null value is recorded as an empty string.
  params.emplace_back(flag, value ? std::u16string(value) : std::u16string());
  CTitle::OnParseParam(flag, value);
}

BOOL CTestTitle::HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  if (msg == WM_NULL) ++wmNull;
  return CTitle::HandleMessage(msg, wParam, lParam, result);
}

}  // namespace ttitle
