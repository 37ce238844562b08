// The title: start-up, the message loop, errors with retry, help; and the
// library's process-wide state, string table and cursor resource.
#include <telbor/title.h>

#include <gx.h>
#include <quarrin/quarrin.h>
#include <telbor/audio_handler.h>
#include <telbor/cursor.h>
#include <telbor/data_store.h>
#include <telbor/handlers.h>
#include <telbor/res_key.h>
#include <telbor/scene.h>
#include <telbor/search_path.h>

#include <cstring>

// Set as the last step of Construct and cleared in the destructor if it still points at that
// title, so with two titles the later one wins.
CTitle* pTitle = nullptr;
// The message loop reads this on each pass. SceneGone sets it back to null, after which the loop
// blocks for messages instead of polling.
CScene* pScene = nullptr;
// These are stand-by values in the order up, right, down, left, A, B, C, start. Construct
// overwrites all eight with the device's own key codes in that same order.
BYTE vkDefaultKeys[8] = {VK_UP, VK_RIGHT, VK_DOWN, VK_LEFT, VK_CONTROL, VK_MENU, VK_SPACE, VK_SHIFT};
const WCHAR szCopyright[] = u"Telbor title framework. Copyright (c) Quenlow. All rights reserved.";

namespace {

// ---- the library's resources ----
const VTSTRINGRESOURCE kStrings[] = {
    {IDS_UNKNOWNERROR, u"An unknown error occurred."},
    {IDS_REINSTALL, u"\nPlease re-install the product and try again."},
    {IDS_OPENSCENE, u"An error occurred while opening scene %s."},
    {IDS_FINDSCENE, u"Unable to find scene %s."},
    {IDS_FINDRESFILE, u"Unable to find resource file %s."},
    {IDS_NOSCENE, u"No scene specified"},
    {IDS_INITSCENE, u"An error occurred while initializing scene %s."},
    {IDS_INSERTCD, u"Please insert the \"%s\" CD into the CD-ROM drive.\nTry again?"},
    {IDS_OUTOFMEMORY, u"Out of memory.\nPlease free up memory by closing other applications.\nTry again?"},
    {IDS_NEED256COLORS,
     u"This title will only run if you set your display to 256 colors or higher.\nPlease use the Control Panel to "
     u"change your display mode."},
    {IDS_DISPLAYMODE,
     u"Unable to change display to required mode.\nThis title will only run if you set your display to %s resolution "
     u"%d-bit color or higher.\nPlease use the Control Panel to change your display mode."},
    {IDS_COLORDEPTH, u"Color depth of resource file %s\nis %d-bit, which is incompatible with the current color depth setting."},
};

// The library's own cursor: a 32 x 32 arrow, white with a black outline, its
// hot spot at the top left. Made from a row picture when the library loads.
struct CursorImage {
  // One bit per pixel, the leftmost pixel in the top bit: a row of 32 pixels takes 4 bytes, so
  // each mask is 128 bytes.
  BYTE andMask[32 * 4];
  BYTE xorMask[32 * 4];
  CursorImage() {
    static const char* const kRows[] = {
        "B", "BB", "BWB", "BWWB", "BWWWB", "BWWWWB", "BWWWWWB", "BWWWWWWB", "BWWWWWWWB", "BWWWWWWWWB",
        "BWWWWWWWWWB", "BWWWWWWBBBBB", "BWWWBWWB", "BWWBBWWB", "BWB  BWWB", "BB   BWWB", "B     BWWB",
        "      BWWB", "       BWWB", "       BWWB", "        BB",
    };
    // AND bits of 1 with XOR bits of 0 leave the screen as it is, so the image starts fully
    // transparent and blanks in the picture can simply be skipped.
    std::memset(andMask, 0xFF, sizeof andMask);
    std::memset(xorMask, 0, sizeof xorMask);
    for (UINT y = 0; y < sizeof kRows / sizeof kRows[0]; ++y) {
      for (UINT x = 0; kRows[y][x]; ++x) {
        const char c = kRows[y][x];
        if (c == ' ') continue;
        // For the W in row 2, column 1, this gives byte 2 * 4 + 0 = 8 and bit 0x80 >> 1 = 0x40.
        const UINT byte = y * 4 + x / 8;
        const BYTE bit = static_cast<BYTE>(0x80 >> (x % 8));
        // Clearing the AND bit makes the pixel opaque. With the XOR bit left at 0 it is black;
        // setting that bit as well makes it white.
        andMask[byte] &= static_cast<BYTE>(~bit);
        if (c == 'W') xorMask[byte] |= bit;
      }
    }
  }
};
// Must stay above g_libraryEntry: objects in one source file are built in the order they are
// written, and the library entry creates the standard cursors when it is built.
const CursorImage kCursorImage;
const VTCURSORRESOURCE kCursors[] = {
    {IDC_TELBOR, 32, 32, 0, 0, kCursorImage.andMask, kCursorImage.xorMask},
};
const VTMODULERESOURCES kResources = {kStrings, sizeof kStrings / sizeof kStrings[0], kCursors, 1, nullptr, 0};
VT_MODULE_RESOURCES(kResources);

// ---- process-wide state ----
UINT g_screenWidth = 0;
UINT g_screenHeight = 0;
UINT g_bitDepth = 0;
// ExitTitle clears this to mark the title as ending. From then on MsgBox shows nothing and a
// second ExitTitle does nothing.
BOOL g_running = TRUE;

// Built on the first call and deliberately not deleted, so it can still be used while other static
// objects are being destroyed at exit.
CDataStore& RootStore() {
  static CDataStore* root = new CDataStore(u"Software\\Quenlow", CDataStore::KEY_MACHINE);
  return *root;
}

// The library's entry: the standard cursors live from load to unload.
struct LibraryEntry {
  LibraryEntry() {
    RootStore();
    TelborCreateStandardCursors();
  }
  ~LibraryEntry() { TelborDeleteStandardCursors(); }
} g_libraryEntry;

// The base name of a path: no folder, no extension.
void BaseName(LPCWSTR path, WCHAR* out, UINT size) {
  // "\Games\Chess.v2.exe" gives "Chess.v2": the name starts after the last separator, and the last
  // dot found from there on ends it. A dot in a folder name is therefore not taken for an
  // extension.
  LPCWSTR name = path;
  for (LPCWSTR p = path; *p; ++p)
    if (*p == u'\\' || *p == u'/' || *p == u':') name = p + 1;
  UINT n = 0;
  LPCWSTR dot = nullptr;
  for (LPCWSTR p = name; *p; ++p)
    if (*p == u'.') dot = p;
  // The bound keeps one character back for the terminator, which is written unconditionally, so
  // size must be at least 1. A longer name is cut.
  for (LPCWSTR p = name; *p && p != dot && n + 1 < size; ++p) out[n++] = *p;
  out[n] = 0;
}

// Appends src to dst (a buffer of size characters); FALSE, dst unchanged,
// when it does not fit.
BOOL Append(WCHAR* dst, UINT size, LPCWSTR src) {
  // The 1 counts the terminator. "Telbor - " has 9 characters and a title at most 127, so a window
  // class name needs at most 137 of its 256.
  const UINT have = static_cast<UINT>(lstrlenW(dst)), add = static_cast<UINT>(lstrlenW(src));
  if (have + add + 1 > size) return FALSE;
  std::memcpy(dst + have, src, (add + 1) * sizeof(WCHAR));
  return TRUE;
}

}  // namespace

// The address of the resource table serves as the library's module handle. GetErrorText passes it
// to LoadStringW to reach the strings above.
HINSTANCE TelborGetInstance() { return reinterpret_cast<HINSTANCE>(const_cast<VTMODULERESOURCES*>(&kResources)); }
CDataStore* TelborGetRootStore() { return &RootStore(); }
CTitle* TelborGetTitle() { return pTitle; }
CScene* TelborGetScene() { return pScene; }

// ---- construction ----

CTitle::CTitle(TITLEDEF& given) : CSceneWindow() {
  // Limits the caller's own structure, as it is passed by reference, so that Construct copies no
  // more than this library's TITLEDEF holds.
  if (given.cbSize > TITLEDEF_SIZE) given.cbSize = TITLEDEF_SIZE;
  Construct(given, given.cbSize);
}

// A null title or module stays empty, and InitTitle then derives it from the program's file name.
// Longer strings are cut to 127 and 255 characters.
CTitle::CTitle(LPCWSTR title, LPCWSTR sceneModule, int icon) : CSceneWindow() {
  TITLEDEF local = {};
  local.cbSize = TITLEDEF_SIZE;
  if (title) lstrcpynW(local.szTitle, title, 128);
  if (sceneModule) lstrcpynW(local.szSceneModule, sceneModule, 256);
  local.nIcon = icon;
  Construct(local, local.cbSize);
}

// With a creation function set, InitTitle makes the first moniker from it and needs no scene
// module.
CTitle::CTitle(LPCWSTR title, SCENEPROC fn, int icon) : CSceneWindow() {
  TITLEDEF local = {};
  local.cbSize = TITLEDEF_SIZE;
  if (title) lstrcpynW(local.szTitle, title, 128);
  local.pfnCreateScene = fn;
  local.nIcon = icon;
  Construct(local, local.cbSize);
}

// Common to the constructors: it resets every member, reads the display and keys, then takes over
// the definition. Windows and handlers wait for InitTitle, which lets the command line change the
// definition in between.
void CTitle::Construct(const TITLEDEF& given, DWORD size) {
  std::memset(&def, 0, sizeof def);
  // A new title runs, whatever an earlier one of this process did.
  g_running = TRUE;
  instance = nullptr;
  titleMoniker = nullptr;
  userStore = systemStore = nullptr;
  activateHandler = nullptr;
  joystickHandlers[0] = joystickHandlers[1] = nullptr;
  pauseHandler = nullptr;
  audioHandler = nullptr;
  exitStatus = 0;
  otherInstance = FALSE;

  const GXDisplayProperties display = GXGetDisplayProperties();
  g_screenWidth = display.cxWidth;
  g_screenHeight = display.cyHeight;
  long bpp = display.cBPP;
  // The working depth is held between 4 and 16: a 24-bit display counts as 16, a 2-bit one as 4.
  if (bpp < 4) bpp = 4;
  if (bpp > 16) bpp = 16;
  g_bitDepth = static_cast<UINT>(bpp);
  const GXKeyList keys = GXGetDefaultKeys(GX_NORMALKEYS);
  const short order[8] = {keys.vkUp, keys.vkRight, keys.vkDown, keys.vkLeft, keys.vkA, keys.vkB, keys.vkC, keys.vkStart};
  for (int i = 0; i < 8; ++i) vkDefaultKeys[i] = static_cast<BYTE>(order[i]);
  // Balanced by GXCloseInput in the destructor.
  GXOpenInput();

  // A definition with a smaller cbSize fills just the front of def; the memset above has left the
  // fields behind it at zero, which stands for "not given".
  std::memcpy(&def, &given, size < sizeof def ? size : sizeof def);
  // The strings are the caller's; they end inside their fields whatever it wrote.
  def.szTitle[127] = def.szSceneModule[255] = def.szDataStore[254] = def.szSearchPath[260] = 0;
  pTitle = this;
}

CTitle::~CTitle() {
  // A window still open takes its scene with it while the handlers, keys and
  // monikers that scene uses are all still here.
  if (GetWindow()) Detach();
  monikers.Clear();
  resKeys.Clear();
  delete userStore;
  delete systemStore;
  userStore = systemStore = nullptr;
  delete activateHandler;
  activateHandler = nullptr;
  delete pauseHandler;
  pauseHandler = nullptr;
  delete audioHandler;
  audioHandler = nullptr;
  delete joystickHandlers[0];
  delete joystickHandlers[1];
  joystickHandlers[0] = joystickHandlers[1] = nullptr;
  GXCloseInput();
  // The window part goes next; nothing may reach this title through pTitle then.
  if (pTitle == this) pTitle = nullptr;
}

UINT CTitle::GetClassID() const { return CLASSID_TITLE; }

UINT CTitle::GetScreenWidth() { return g_screenWidth; }
UINT CTitle::GetScreenHeight() { return g_screenHeight; }
BOOL CTitle::IsRunning() { return g_running; }
UINT CTitle::GetBitDepth() const { return g_bitDepth; }

// ---- the program's life ----

int CTitle::WinMain(HINSTANCE inst, HINSTANCE, LPWSTR cmdLine, int) {
  QuarrinInitLibrary();
  // Has to come before InitTitle, because a scene named on the command line replaces the one in
  // the definition and InitTitle builds the first moniker from that.
  ParseCommandLine(cmdLine);
  if (InitTitle(inst, TRUE)) {
    // The loop's result is not used: WM_DESTROY posts a quit code of 0, and errors report through
    // exitStatus instead.
    MsgLoop();
  } else if (!otherInstance && !exitStatus) {
    exitStatus = 1;  // start-up failed without an error that said so
  }
  QuarrinFreeLibrary();
  return exitStatus;
}

// Cuts the line up in place, writing terminators into the caller's buffer. The line -x12 "a b.dll"
// yields flag x with value 12, then a blank flag with value a b.dll. In "-x 12" the flag gets an
// empty value and 12 follows as a plain argument.
void CTitle::ParseCommandLine(LPWSTR line) {
  if (!line) return;
  WCHAR* p = line;
  for (;;) {
    while (*p == u' ') p = CharNextW(p);
    if (!*p) return;
    WCHAR flag = u' ';
    WCHAR* value;
    WCHAR* end;
    if (*p == u'"') {
      value = p + 1;
      end = value;
      while (*end && *end != u'"') end = CharNextW(end);
    } else if (*p == u'-' || *p == u'/') {
      flag = p[1];
      if (!flag) return;  // a switch character at the very end names nothing
      value = p + 2;
      end = value;
      while (*end && *end != u' ') end = CharNextW(end);
    } else {
      value = p;
      end = p;
      while (*end && *end != u' ') end = CharNextW(end);
    }
    // Must be noted before the terminator is written over the end; afterwards a separator and the
    // real end look alike, and p would step past the string.
    const BOOL last = *end == 0;
    *end = 0;
    OnParseParam(flag, value);
    if (last) return;
    p = end + 1;
  }
}

// Takes plain arguments as the scene module and ignores switches. With several plain arguments,
// the last one that fits wins.
void CTitle::OnParseParam(WCHAR flag, WCHAR* value) {
  if (flag != u' ' || !value) return;
  // A name that does not fit the field cannot name the file: it is ignored.
  if (static_cast<UINT>(lstrlenW(value)) >= sizeof def.szSceneModule / sizeof(WCHAR)) return;
  lstrcpynW(def.szSceneModule, value, 256);
  // InitTitle prefers a creation function over a module name, so the function has to go for the
  // named module to be opened.
  def.pfnCreateScene = nullptr;
}

// Order matters here: the names are settled first, then the handlers, the first moniker, the
// window and finally the first scene. FALSE at any step makes WinMain skip the message loop.
BOOL CTitle::InitTitle(HINSTANCE inst, BOOL singleInstance) {
  instance = inst;
  WCHAR program[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, program, MAX_PATH);
  WCHAR base[MAX_PATH];
  BaseName(program, base, MAX_PATH);
  if (!def.szTitle[0]) lstrcpynW(def.szTitle, base, 128);

  WCHAR className[256] = u"Telbor - ";
  if (!Append(className, 256, def.szTitle)) return FALSE;
  // The class name is built from the title text, so programs with the same title count as
  // instances of each other. otherInstance tells WinMain that this is no failure, and the exit
  // status stays 0.
  if (singleInstance && SetForeground(className)) {
    otherInstance = TRUE;
    return FALSE;
  }

  if (!def.szSearchPath[0]) lstrcpynW(def.szSearchPath, u"[TITLEPATH];[SCENEPATH]", 261);
  if (!def.szDataStore[0]) {
    WCHAR store[255] = u"Software\\Quenlow\\";
    if (!Append(store, 255, def.szTitle)) return FALSE;
    lstrcpynW(def.szDataStore, store, 255);
  }

  if (!titleMoniker) titleMoniker = new CMoniker();
  if (!activateHandler) activateHandler = new CActivateHandler();
  if (!activateHandler) return FALSE;
  // The pause handler is given the activate handler, and the joystick handlers are given both, so
  // they must be created in this order.
  if (!pauseHandler) pauseHandler = new CPauseHandler(activateHandler);
  if (!pauseHandler) return FALSE;
  for (UINT i = 0; i < 2; ++i) {
    if (!joystickHandlers[i]) joystickHandlers[i] = new CJoystickHandler(i, activateHandler, pauseHandler);
    if (!joystickHandlers[i]) return FALSE;
  }

  CMoniker* first;
  if (def.pfnCreateScene) {
    first = CreateMoniker(def.pfnCreateScene);
  } else {
    if (!def.szSceneModule[0]) {
      // With nothing named, Chess.exe looks for Chess.DLL along the search path and calls for its
      // "CreateScene".
      lstrcpynW(def.szSceneModule, base, 256);
      if (!Append(def.szSceneModule, 256, u".DLL")) return FALSE;
    }
    first = CreateMoniker(def.szSceneModule, u"CreateScene", def.szSearchPath);
  }

  if (!RegisterWindowClass(className)) return FALSE;
  if (!CreateFrameWindow()) return FALSE;
  return OnInitialize(first) != nullptr;
}

BOOL CTitle::CreateFrameWindow() {
  RECT rc = {0, 0, static_cast<LONG>(g_screenWidth), static_cast<LONG>(g_screenHeight)};
  // A maximum width of 0 means no limit, and the maximum height is then ignored too. On a 240 x
  // 320 screen a maximum of 200 x 400 gives 200 x 320.
  if (def.nMaxWidth) {
    if (static_cast<int>(def.nMaxWidth) < static_cast<int>(g_screenWidth)) rc.right = static_cast<LONG>(def.nMaxWidth);
    if (static_cast<int>(def.nMaxHeight) < static_cast<int>(g_screenHeight)) rc.bottom = static_cast<LONG>(def.nMaxHeight);
  }
  AdjustWindowRectEx(&rc, WS_CAPTION, FALSE, 0);
  // A limited window is shifted so that its frame starts at 0, 0. An unlimited one keeps the
  // negative top from AdjustWindowRectEx: its caption lies above the screen and the client area
  // covers all of it.
  if (def.nMaxWidth) {
    rc.right -= rc.left;
    rc.bottom -= rc.top;
    rc.left = rc.top = 0;
  }
  // The first four values are height, width, top and left, in that order.
  SCENEWINDOWCREATE create = {rc.bottom - rc.top, rc.right - rc.left, rc.top, rc.left, WS_CAPTION, 0, def.szTitle, 0};
  if (!OnCreateFrameWindow(nullptr, create)) return FALSE;
  SetIcon(def.nIcon);
  // Created here and not with the other handlers in InitTitle because it needs the window handle.
  audioHandler = new CAudioHandler(GetWindow(), activateHandler, pauseHandler);
  return audioHandler != nullptr;
}

// Handles at most one message per turn and then lets the scene work. While Service returns nonzero
// the loop polls, so the scene runs on without messages; otherwise it sleeps in GetMessageW until
// one arrives.
int CTitle::MsgLoop() {
  BOOL poll = TRUE;
  MSG msg;
  for (;;) {
    if (poll) {
      if (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) return static_cast<int>(msg.wParam);
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
      }
    } else {
      const BOOL got = GetMessageW(&msg, nullptr, 0, 0);
      if (got == 0) return static_cast<int>(msg.wParam);
      // GetMessageW returns -1 on an error; msg then holds no valid message, so the loop ends.
      if (got < 0) return 0;
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
    poll = pScene && pScene->Service() != 0;
  }
}

// Posts the close instead of destroying the window here, so code further up the call stack can
// return first. WM_CLOSE then leads to WM_DESTROY, whose quit message ends MsgLoop.
void CTitle::ExitTitle() {
  if (!g_running) return;
  g_running = FALSE;
  PostWindow(WM_CLOSE, 0, 0);
}

// ---- the window ----

BOOL CTitle::HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  switch (msg) {
    case WM_DESTROY:
      // Marked first, so that everything called during the teardown can tell. OnDestroy runs
      // before Detach and therefore still has the window.
      MarkDestroying();
      OnDestroy();
      Detach();
      ResetDisplayMode();
      QuarrinFreeLibrary();
      PostQuitMessage(0);
      return TRUE;
    case WM_ACTIVATE:
    case WM_ACTIVATEAPP:
      // Waking up, GX resumes before anyone hears of it; going to sleep, it is suspended after
      // everyone has. The two branches mirror each other. The base class gets WM_ACTIVATEAPP for
      // either message, the activate handler the real one.
      if (LOWORD(wParam)) {
        GXResume();
        CSceneWindow::HandleMessage(WM_ACTIVATEAPP, wParam, lParam, result);
        if (activateHandler) activateHandler->OnMessage(msg, wParam, lParam);
      } else {
        if (activateHandler) activateHandler->OnMessage(msg, wParam, lParam);
        CSceneWindow::HandleMessage(WM_ACTIVATEAPP, wParam, lParam, result);
        GXSuspend();
      }
      return FALSE;
    case WM_CLOSE:
      // OnClose can refuse by returning FALSE; the window then stays open.
      if (OnClose()) Destroy();
      return TRUE;
    case WM_HELP:
      ShowHelp();
      return TRUE;
    case WM_COMMAND:
      result = OnCommand(wParam, lParam);
      return TRUE;
    case WM_SYSCOMMAND:
      return OnSysCommand(static_cast<UINT>(wParam), lParam);
    case WM_QUERYNEWPALETTE:
    case WM_PALETTECHANGED:
      if (pScene) pScene->OnWindowMessage(msg, wParam, lParam, result);
      return TRUE;
    case LWM_FREELIBRARY:
      // When this message is posted, the module's own code can return before the module is
      // unloaded.
      FreeLibrary(reinterpret_cast<HMODULE>(wParam));
      return TRUE;
    case LWM_CTRLSHIFTALT_V:
      return FALSE;
    default:
      return CSceneWindow::HandleMessage(msg, wParam, lParam, result);
  }
}

void CTitle::ShowHelp() {
  if (!titleMoniker) return;
  WCHAR name[MAX_PATH];
  // The size leaves room for the suffix: at most 255 characters, 4 for ".HTM" and the terminator
  // make exactly MAX_PATH, 260.
  BaseName(titleMoniker->GetPath(), name, MAX_PATH - 4);
  Append(name, MAX_PATH, u".HTM");
  PROCESS_INFORMATION info = {};
  if (CreateProcessW(u"PegHelp.exe", name, nullptr, nullptr, FALSE, 0, nullptr, nullptr, nullptr, &info)) {
    // Closing the handles does not end the help program; it runs on by itself.
    if (info.hThread) CloseHandle(info.hThread);
    if (info.hProcess) CloseHandle(info.hProcess);
  }
}

// ---- virtual defaults ----

UINT CTitle::GetErrorText(UINT id, WCHAR* buf, UINT size) {
  if (!buf || !size) return 0;
  buf[0] = 0;
  int n = ::LoadStringW(instance, id, buf, static_cast<int>(size));
  // The title's own resources are tried first, so a title can replace a library text by defining a
  // string with the same id.
  if (n <= 0) n = ::LoadStringW(TelborGetInstance(), id, buf, static_cast<int>(size));
  return n > 0 ? static_cast<UINT>(n) : 0;
}

LRESULT CTitle::OnCommand(WPARAM, LPARAM) { return 0; }
BOOL CTitle::OnSysCommand(UINT cmd, LPARAM) { return cmd == SC_KEYMENU; }

BOOL CTitle::OnCreateFrameWindow(HWND parent, SCENEWINDOWCREATE& create) {
  if (!Create(parent, create)) return FALSE;
  // A refusal here has already been reported through OnError, and the FALSE travels up to make
  // InitTitle fail.
  return SetDisplayMode(def.nDisplayWidth, def.nDisplayHeight, g_bitDepth);
}

void CTitle::OnDestroy() {}

CScene* CTitle::OnInitialize(CMoniker* moniker) {
  // The scene is opened before the window is shown. The window appears even when that fails.
  CScene* scene = moniker ? OpenScene(moniker, 0) : nullptr;
  ShowWindow(SW_SHOW);
  return scene;
}

UINT CTitle::OnReserved() { return 0; }

// Returns IDRETRY if the user chose to try again, and the caller should then repeat its step. In
// every other case it returns 0 with the title already ending.
int CTitle::OnError(UINT id, UINT n, LPARAM text, BOOL retry) {
  WCHAR format[256];
  WCHAR message[512];
  message[0] = 0;
  // The formats take the string first and the number second, as in "%s resolution %d-bit"; those
  // without a number ignore it. A zero text becomes an empty string so that %s has something to
  // read.
  LPCWSTR arg = text ? reinterpret_cast<LPCWSTR>(text) : u"";
  if (!GetErrorText(id, format, 256)) {
    GetErrorText(IDS_UNKNOWNERROR, message, 512);
  } else {
    // Bounded: a long path cuts the text, it never runs past the buffer.
    wnsprintfW(message, 512, format, arg, n);
  }
  if (id == IDS_OPENSCENE || id == IDS_FINDSCENE || id == IDS_FINDRESFILE || id == IDS_INITSCENE ||
      id == IDS_COLORDEPTH) {
    WCHAR more[256];
    if (GetErrorText(IDS_REINSTALL, more, 256)) {
      const UINT have = static_cast<UINT>(lstrlenW(message));
      // The count includes the terminator: with 500 characters in place, 11 more fit.
      if (have < 511) lstrcpynW(message + have, more, static_cast<int>(512 - have));
    }
  }
  if (id == IDS_NOSCENE) {
    // No scene to go to: the way a title ends when its first scene is left.
    ExitTitle();
    return 0;
  }
  if (MsgBox(message, retry ? MB_RETRYCANCEL : MB_OK) == IDRETRY) return IDRETRY;
  // The error ends the title: the program reports it in its exit status.
  exitStatus = 1;
  // Has to follow MsgBox, which shows nothing once the title is no longer running.
  ExitTitle();
  return 0;
}

BOOL CTitle::OnClose() { return TRUE; }

// ---- services ----

CMoniker* CTitle::CreateMoniker(LPCWSTR file, LPCWSTR proc, LPCWSTR searchPath) {
  // A file that the search does not find keeps its given name. A known moniker for the same path
  // and procedure is returned as it is, without AddRef, unlike in CreateResKey.
  WCHAR path[MAX_PATH] = {};
  SearchFilePath(path, searchPath ? searchPath : def.szSearchPath, file);
  if (!path[0] && file) lstrcpynW(path, file, MAX_PATH);
  for (UINT i = 0; i < monikers.GetCount(); ++i) {
    CMoniker* m = monikers.GetMoniker(i);
    if (m && m->IsEqual(path, proc)) return m;
  }
  return new CMoniker(path, proc, nullptr);
}

CMoniker* CTitle::CreateMoniker(SCENEPROC fn) {
  for (UINT i = 0; i < monikers.GetCount(); ++i) {
    CMoniker* m = monikers.GetMoniker(i);
    if (m && m->IsEqual(fn)) return m;
  }
  return new CMoniker(fn);
}

CResKey* CTitle::CreateResKey(LPCWSTR file, LPCWSTR searchPath) {
  if (!file) return nullptr;
  WCHAR path[MAX_PATH] = {};
  SearchFilePath(path, searchPath ? searchPath : def.szSearchPath, file);
  if (!path[0]) lstrcpynW(path, file, MAX_PATH);
  for (UINT i = 0; i < resKeys.GetCount(); ++i) {
    CResKey* k = resKeys.GetKey(i);
    // The comparison is case-sensitive, so spellings that differ in case get separate keys. A
    // shared key gains a reference for this caller.
    if (k && lstrcmpW(k->GetPath(), path) == 0) {
      k->AddRef();
      return k;
    }
  }
  return new CResKey(path);
}

CDataStore* CTitle::GetUserDataStore() {
  // Created on first use under the name of that moment; a later SetDataStoreName does not move a
  // store that exists.
  if (!userStore) userStore = new CDataStore(def.szDataStore, CDataStore::KEY_USER);
  return userStore;
}

CDataStore* CTitle::GetSystemDataStore() {
  if (!systemStore) systemStore = new CDataStore(def.szDataStore, CDataStore::KEY_MACHINE);
  return systemStore;
}

CJoystickHandler* CTitle::GetJoystickHandler(UINT index) const { return index < 2 ? joystickHandlers[index] : nullptr; }

UINT CTitle::LoadStringW(UINT id, WCHAR* buf, UINT size) {
  // Looks in the title's resources alone, without the fall-back to the library that GetErrorText
  // has.
  if (!buf || !size) return 0;
  const int n = ::LoadStringW(instance, id, buf, static_cast<int>(size));
  return n > 0 ? static_cast<UINT>(n) : 0;
}

int CTitle::MsgBox(LPCWSTR text, UINT flags) {
  if (!g_running) return 0;
  HCURSOR previous = ::SetCursor(LoadCursorW(nullptr, IDC_ARROW));
  const int answer = MessageBoxW(GetWindow(), text, def.szTitle, flags | MB_SETFOREGROUND);
  ::SetCursor(previous);
  return answer;
}

// Switches no mode: it checks that the screen is large enough and the depth sufficient, and
// otherwise reports the error, which ends the title.
BOOL CTitle::SetDisplayMode(UINT width, UINT height, UINT bpp) {
  if (!width && !height && !bpp) return TRUE;
  def.nDisplayWidth = g_screenWidth;
  def.nDisplayHeight = g_screenHeight;
  HDC screen = ::GetDC(nullptr);
  const int horz = screen ? GetDeviceCaps(screen, HORZRES) : 0, vert = screen ? GetDeviceCaps(screen, VERTRES) : 0;
  if (screen) ReleaseDC(nullptr, screen);
  // Error id 0 keeps CheckBitDepth silent, so a failure brings up one message, the one below.
  // Asking for 8 bits at a depth of 16 passes, and 8 becomes the depth that later checks compare
  // with.
  if (horz >= static_cast<int>(g_screenWidth) && vert >= static_cast<int>(g_screenHeight) && CheckBitDepth(bpp, 0)) {
    g_bitDepth = bpp ? bpp : g_bitDepth;
    Repaint(FALSE);
    return TRUE;
  }
  ResetDisplayMode();
  WCHAR size[32];
  wnsprintfW(size, 32, u"%d x %d", static_cast<int>(g_screenWidth), static_cast<int>(g_screenHeight));
  OnError(IDS_DISPLAYMODE, bpp, reinterpret_cast<LPARAM>(size), FALSE);
  return FALSE;
}

BOOL CTitle::ResetDisplayMode() { return TRUE; }

BOOL CTitle::CheckBitDepth(UINT bpp, UINT errorId) {
  if (g_bitDepth >= bpp) return TRUE;
  if (errorId) OnError(errorId, bpp, 0, FALSE);
  return FALSE;
}

void CTitle::SetTitle(LPCWSTR title) {
  lstrcpynW(def.szTitle, title ? title : u"", 128);
  SetText(def.szTitle);
}

// Changes the caption but not def.szTitle, so a second call replaces the added text instead of
// adding to it.
void CTitle::AppendTitle(LPCWSTR text) {
  WCHAR caption[300];
  wnsprintfW(caption, 300, u"%s - %s", def.szTitle, text ? text : u"");
  SetText(caption);
}

void CTitle::SetDataStoreName(LPCWSTR name) { lstrcpynW(def.szDataStore, name ? name : u"", 255); }
void CTitle::SetDefaultSearchPath(LPCWSTR path) { lstrcpynW(def.szSearchPath, path ? path : u"", 261); }

void CTitle::SceneGone(CScene* scene) {
  // A scene that goes after another has taken its place must not clear the newer pointer.
  if (scene && scene == pScene) {
    pScene = nullptr;
    Repaint(FALSE);
  }
}
