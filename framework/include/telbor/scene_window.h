// CSceneWindow: one platform window that shows scenes, and the routing of its
// messages to the title, the current scene and the scene's input handlers.
//
// The title is a CSceneWindow, so a program has one: the full-screen frame
// window. Pointer messages reach the scene's mouse handler in scene
// coordinates (origin at the centre of the window), keys its keyboard
// handler, WM_COMMAND and the games' messages from LWM_SCENE_FIRST its
// OnMessage, WM_PAINT its OnPaint. LWM_OPENSCENE switches scenes.
#pragma once

#include <telbor/messages.h>
#include <telbor/telbor_base.h>
#include <telbor/api.h>

class CMoniker;
class CDataStore;
class CScene;

class TELBOR_API CSceneWindow : public CTelborBaseObj {
 public:
  // Fields in this order, 32 bits each but the name.
  struct SCENEWINDOWCREATE {
    int cy;
    int cx;
    int y;
    int x;
    DWORD style;      // Create adds WS_CHILD here when a parent is given
    DWORD dwExStyle;
    LPCWSTR lpszName;  // nullptr is replaced, in the caller's record, by ""
    UINT nShow;        // given to ShowWindow after creation
  };

  CSceneWindow();
  CSceneWindow(const CSceneWindow&) = delete;
  CSceneWindow& operator=(const CSceneWindow&) = delete;

  // ---- virtual operations, in slot order ----
  // Detaches the window.
  ~CSceneWindow() override;
  UINT GetClassID() const override;
  // The client size changed; empty.
  virtual void OnSize(UINT cx, UINT cy);

 protected:
  // TRUE when the message was handled; result is then the window procedure's answer.
  virtual BOOL HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result);

 public:
  // A window of the registered class; FALSE when it cannot be made.
  BOOL Create(HWND parent, SCENEWINDOWCREATE& create);
  // A visible child window covering the parent's client area.
  BOOL Create(HWND parent);
  // Attaches an existing window (the BOOL is not used).
  void SetWindow(HWND hwnd, BOOL unused);

  UINT GetWidth() const;
  UINT GetHeight() const;
  void GetSize(POINT& size) const;
  void MoveWindow(int x, int y, UINT cx, UINT cy);
  void SizeWindow(UINT cx, UINT cy);
  void ShowWindow(UINT cmd);
  void RestorePlacement(CDataStore* store, UINT cmd);
  void SavePlacement(CDataStore* store);
  void Repaint(BOOL update);
  BOOL PostWindow(UINT msg, WPARAM wParam, LPARAM lParam) const;
  LRESULT SendWindow(UINT msg, WPARAM wParam, LPARAM lParam) const;
  // Brings the window of that class to the foreground; FALSE when there is none.
  BOOL SetForeground(LPCWSTR className);
  BOOL SetIcon(int id);
  void SetText(LPCWSTR text);
  // The title's pause handler pauses (inactive) or resumes (active).
  void Activate(BOOL active);
  // Closes and deletes the current scene, creates and opens the scene of the
  // moniker; the new current scene or nullptr.
  CScene* OpenScene(CMoniker* moniker, LPARAM param);

  // The shell bar's full-screen state after activation and on every pause
  // edge of the title's pause handler: shown while paused (and the view clipped
  // below it), hidden while running.
  void UpdateFullScreen();

  HWND GetWindow() const { return hwnd; }
  HDC GetDC() const { return hdc; }
  BOOL IsDestroying() const { return destroying; }
  BOOL HasFocus() const { return focus; }

  // The window procedure of the registered class.
  static LRESULT CALLBACK WindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
  // Registers the class under className (kept process-wide, at most 255
  // characters); FALSE when that fails.
  static BOOL RegisterWindowClass(LPCWSTR className);
  static LPCWSTR GetClassName();

 protected:
  void Attach(HWND window);
  void Detach();
  void Destroy();
  void MarkDestroying() { destroying = TRUE; }

 private:
  HWND hwnd;
  HDC hdc;
  BOOL destroying;
  BOOL focus;
};
