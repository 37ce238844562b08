// CTitle: the one application object of a program, and the library's
// process-wide state.
//
// A game defines one static instance of a subclass, built from its TITLEDEF
// before main runs; main hands the command line to CTitle::WinMain, which is
// the whole life of the program: start-up (one instance only, the frame
// window, the first scene), the message loop, and the end. The title is the
// frame window itself and owns what outlives a scene: the moniker list, the
// resource-key list, the title's stores, the activation, pause, joystick and
// audio handlers, error reporting with retry, and help.
//
// The library's string table (ids 32768 to 32779) holds the texts of the
// errors that OnError reports; a program's own string table may override any
// of them by using the same id.
#pragma once

#include <telbor/moniker.h>
#include <telbor/res_key.h>
#include <telbor/scene_window.h>
#include <telbor/api.h>

class CActivateHandler;
class CPauseHandler;
class CJoystickHandler;
class CAudioHandler;
class CDataStore;
class CScene;

// The library's error and message ids.
enum : UINT {
  IDS_UNKNOWNERROR = 32768,    // "An unknown error occurred."
  IDS_REINSTALL = 32769,       // appended to the errors of a broken installation
  IDS_OPENSCENE = 32770,       // a scene failed to open (path)
  IDS_FINDSCENE = 32771,       // no creation function (path)
  IDS_FINDRESFILE = 32772,     // a resource file cannot be opened (path)
  IDS_NOSCENE = 32773,         // no scene: ends the title without a box
  IDS_INITSCENE = 32774,       // the scene or its view failed (path)
  IDS_INSERTCD = 32775,
  IDS_OUTOFMEMORY = 32776,
  IDS_NEED256COLORS = 32777,
  IDS_DISPLAYMODE = 32778,     // (screen size, bits per pixel)
  IDS_COLORDEPTH = 32779,      // (path, the file's bits per pixel)
};

// The library's own cursor resource (a 32 x 32 monochrome cursor, hot spot at
// the top left).
constexpr UINT IDC_TELBOR = 127;

class TELBOR_API CTitle : public CSceneWindow {
 public:
  // What a program tells the title about itself. The creation function is a
  // pointer-sized field, so the record is larger than on the handheld
  // (TITLEDEF_SIZE bytes in all); cbSize counts the valid bytes.
  struct TITLEDEF {
    DWORD cbSize;
    WCHAR szTitle[128];        // empty: the program's base name
    WCHAR szSceneModule[256];  // empty: the program's base name + ".DLL"
    SCENEPROC pfnCreateScene;  // non-nullptr: no scene library is loaded
    WCHAR szDataStore[255];    // empty: "Software\Quenlow\" + title name
    WCHAR szSearchPath[261];   // empty: "[TITLEPATH];[SCENEPATH]"
    int nIcon;                 // icon resource of the program; 0 none
    UINT nDisplayWidth;
    UINT nDisplayHeight;
    UINT nMaxWidth;            // 0: the whole screen (nMaxHeight not looked at)
    UINT nMaxHeight;
  };
  static constexpr DWORD TITLEDEF_SIZE = sizeof(TITLEDEF);

  explicit CTitle(TITLEDEF& def);
  CTitle(LPCWSTR title, LPCWSTR sceneModule, int icon);
  CTitle(LPCWSTR title, SCENEPROC fn, int icon);

  // ---- virtual operations, in slot order (after CSceneWindow's) ----
  ~CTitle() override;
  UINT GetClassID() const override;

 protected:
  BOOL HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

 public:
  // The program's string table first, then the library's; the length copied.
  virtual UINT GetErrorText(UINT id, WCHAR* buf, UINT size);
  virtual LRESULT OnCommand(WPARAM wParam, LPARAM lParam);
  // TRUE (handled) for SC_KEYMENU.
  virtual BOOL OnSysCommand(UINT cmd, LPARAM lParam);
  virtual BOOL OnCreateFrameWindow(HWND parent, SCENEWINDOWCREATE& create);
  virtual void OnDestroy();
  // Opens the first scene and shows the window; the scene or nullptr.
  virtual CScene* OnInitialize(CMoniker* moniker);
  virtual UINT OnReserved();
  // Reports error id (text: its string argument, n: its number); IDRETRY
  // when retry was offered and taken, else 0 (and the title ends, with a
  // non-zero exit status).
  virtual int OnError(UINT id, UINT n, LPARAM text, BOOL retry);
  // One command-line token: flag ' ' for a plain or quoted value.
  virtual void OnParseParam(WCHAR flag, WCHAR* value);
  virtual BOOL OnClose();

  // ---- the program's life ----
  // The program's exit status: 0 after a normal end or when another instance
  // runs; non-zero when start-up failed or an error ended the title.
  int WinMain(HINSTANCE instance, HINSTANCE previous, LPWSTR cmdLine, int show);
  // Splits the line in place; OnParseParam for each token. nullptr is an empty line.
  void ParseCommandLine(LPWSTR cmdLine);
  BOOL InitTitle(HINSTANCE instance, BOOL singleInstance);
  // The wParam of WM_QUIT.
  int MsgLoop();
  // The first call asks the frame window to close; later calls do nothing.
  void ExitTitle();
  // 0 until an error ends the title (OnError without a retry taken) or
  // start-up fails; then non-zero. WinMain answers it.
  int GetExitStatus() const { return exitStatus; }

  // ---- services ----
  CMoniker* CreateMoniker(LPCWSTR file, LPCWSTR proc, LPCWSTR searchPath);
  CMoniker* CreateMoniker(SCENEPROC fn);
  // The key of that file with one more reference, or a new key; nullptr for a
  // nullptr file or when out of memory.
  CResKey* CreateResKey(LPCWSTR file, LPCWSTR searchPath);
  CDataStore* GetUserDataStore();
  CDataStore* GetSystemDataStore();
  CJoystickHandler* GetJoystickHandler(UINT index) const;
  UINT GetBitDepth() const;
  // The program's own string table; the length copied.
  UINT LoadStringW(UINT id, WCHAR* buf, UINT size);
  int MsgBox(LPCWSTR text, UINT flags);
  BOOL SetDisplayMode(UINT width, UINT height, UINT bpp);
  BOOL ResetDisplayMode();
  // TRUE when the screen has at least bpp bits per pixel; otherwise reports
  // errorId (when not 0) and FALSE.
  BOOL CheckBitDepth(UINT bpp, UINT errorId);
  void SetTitle(LPCWSTR title);
  void AppendTitle(LPCWSTR text);
  void SetDataStoreName(LPCWSTR name);
  void SetDefaultSearchPath(LPCWSTR path);
  void Lock() const {}
  void Unlock() const {}

  // ---- what the library's other parts use ----
  CActivateHandler* GetActivateHandler() const { return activateHandler; }
  CPauseHandler* GetPauseHandler() const { return pauseHandler; }
  CAudioHandler* GetAudioHandler() const { return audioHandler; }
  CMonikerArray& GetMonikerList() { return monikers; }
  CResKeyArray& GetResKeyList() { return resKeys; }
  CMoniker* GetTitleMoniker() const { return titleMoniker; }
  const TITLEDEF& GetTitleDef() const { return def; }
  LPCWSTR GetTitleName() const { return def.szTitle; }
  LPCWSTR GetDataStoreName() const { return def.szDataStore; }
  LPCWSTR GetDefaultSearchPath() const { return def.szSearchPath; }
  HINSTANCE GetInstance() const { return instance; }
  // The scene is going: forgets it when it is the current one and repaints.
  void SceneGone(CScene* scene);

  // The screen as read at construction.
  static UINT GetScreenWidth();
  static UINT GetScreenHeight();
  // FALSE once ExitTitle has run (no box is shown any more).
  static BOOL IsRunning();

 private:
  void Construct(const TITLEDEF& given, DWORD size);
  BOOL CreateFrameWindow();
  void ShowHelp();

  TITLEDEF def;
  HINSTANCE instance;
  CMoniker* titleMoniker;
  CDataStore* userStore;
  CDataStore* systemStore;
  CActivateHandler* activateHandler;
  CJoystickHandler* joystickHandlers[2];
  CPauseHandler* pauseHandler;
  CAudioHandler* audioHandler;
  CMonikerArray monikers;
  CResKeyArray resKeys;
  int exitStatus;
  BOOL otherInstance;  // InitTitle found another instance and gave way to it
};

// ---- the library's process-wide state ----
TELBOR_API extern CTitle* pTitle;
TELBOR_API extern CScene* pScene;
// The device buttons' virtual keys: up, right, down, left, A, B, C, Start.
TELBOR_API extern BYTE vkDefaultKeys[8];
TELBOR_API extern const WCHAR szCopyright[];

TELBOR_API CTitle* TelborGetTitle();
TELBOR_API CScene* TelborGetScene();
// The library's module (its string table, window class and cursors).
TELBOR_API HINSTANCE TelborGetInstance();
// The root store: "Software\Quenlow" under the local machine.
TELBOR_API CDataStore* TelborGetRootStore();
