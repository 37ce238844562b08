// Window elements: a real child window of the platform (a system control such
// as an edit field) in the scene's element tree.
//
// The child window lives on the frame window above the scene's drawing. The
// element creates it centred on a scene point and subclasses its window
// procedure, so that its keys still reach the scene's keyboard handler first
// (accelerators, input controls) and its stylus messages the mouse handler;
// it colours the window and follows the element's enabling, pausing and
// showing. A key the keyboard handler drops as held from before its capture
// (a dialog) does not reach the window either. While any window element
// exists the scene's view does not write straight into the frame buffer.
//
// CEWindowEdit is the window element of class "EDIT"; it raises the soft
// input panel while it has the focus.
#pragma once

#include <telbor/element.h>
#include <telbor/api.h>

class TELBOR_API CEWindow : public CViewElement {
 public:
  // The window is centred on scene point (x, y); WS_CHILD is added and
  // WS_DISABLED follows the element. With EF_PARENTFONT the parent window's
  // font is given to the child.
  CEWindow(CElement* parent, DWORD exStyle, LPCWSTR windowClass, LPCWSTR text, DWORD style, int x, int y, int cx,
           int cy, int id, void* param, UINT flags);

  // ---- virtual operations ----
  ~CEWindow() override;
  UINT GetClassID() const override;
  void GetBrowseInfo(CBuffer* buffer) override;
  void OnEnable(BOOL enabled) override;
  // FALSE when the window was not created; subclasses its procedure.
  BOOL OnInit() override;
  // With EF_HIDEWHENPAUSED a pause hides the window and the resume shows it
  // again when the pause hid it.
  void OnPause(BOOL paused) override;
  void Show(BOOL show) override;
  HWND GetWindow() override;
  int OnKeyboard(UINT msg, WPARAM wParam, LPARAM lParam) override;
  int OnMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
  int OnMouse(UINT msg, WPARAM wParam, LPARAM lParam) override;
  int PtIn(int x, int y) override;
  int OnCtlColor(HDC hdc, LRESULT& brush) override;
  virtual void OnFocus(BOOL focused);

  void SetTextColor(COLORREF colour, BOOL transparent);
  void SetBackColor(COLORREF colour);
  // face nullptr: the system font's face. TEXT_BOLD, TEXT_ITALIC, TEXT_UNDERLINE.
  void SetFont(LPCWSTR face, UINT height, UINT flags);
  // The scene point becomes the window's top-left corner.
  void MoveWindow(int x, int y, int cx, int cy);
  void SizeWindow(int cx, int cy);
  // The client area's width in x, height in y.
  void GetSize(tagPOINT& size) const;
  UINT GetWidth() const;
  UINT GetHeight() const;
  // The window's client area in scene coordinates (where it lies on the frame).
  void GetBounds(tagRECT& bounds) const;
  int GetText(WCHAR* buffer, UINT size) const;
  void SetText(LPCWSTR text);
  void SetFocus();
  LRESULT SendWindow(UINT msg, WPARAM wParam, LPARAM lParam) const;
  BOOL PostWindow(UINT msg, WPARAM wParam, LPARAM lParam) const;

  HWND GetHwnd() const { return hwnd; }
  // The number of window elements alive (process-wide).
  static int GetCount();

  static void* operator new(size_t size) noexcept;
  static void operator delete(void* p) noexcept;

 private:
  friend LRESULT CALLBACK TelborElementWindowProc(HWND, UINT, WPARAM, LPARAM);
  static constexpr UINT VS_PAUSEHIDDEN = 0x1;

  HWND hwnd;
  WNDPROC prevProc;
  COLORREF textColour;
  COLORREF backColour;
  BOOL transparent;
  BOOL textColourSet;
  BOOL backColourSet;
};

class TELBOR_API CEWindowEdit : public CEWindow {
 public:
  CEWindowEdit(CElement* parent, DWORD exStyle, LPCWSTR text, DWORD style, int x, int y, int cx, int cy, int id,
               void* param, UINT flags);
  // Lowers the input panel when the field had the focus.
  ~CEWindowEdit() override;
  // Raises (focused) or lowers the input panel on a change.
  void OnFocus(BOOL focused) override;

  void SetTextLimit(UINT n);
  void SelectText(int start, int end);
  BOOL HasFocus() const { return hasFocus; }

 private:
  BOOL hasFocus;
};

// The library's element window procedure (installed on every window
// element's child window).
TELBOR_API LRESULT CALLBACK TelborElementWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
