// Windows, messages, input, cursors and message boxes.
//
// Every thread that creates a window or asks for messages has a queue of its
// own. PostMessageW may be called from any thread and wakes a GetMessageW that
// waits on the target's queue; SendMessageW calls the window procedure at once
// on the window's own thread (a send from another thread waits for it).
#pragma once

#include "vt/types.h"

// ---- message boxes ----
#define MB_OK 0x00000000u
// The button sets are numbers in the low four bits, not flags to be combined: MB_YESNO |
// MB_OKCANCEL is 5, which is MB_RETRYCANCEL. Mask with MB_TYPEMASK and compare the whole result.
#define MB_OKCANCEL 0x00000001u
#define MB_ABORTRETRYIGNORE 0x00000002u
#define MB_YESNOCANCEL 0x00000003u
#define MB_YESNO 0x00000004u
#define MB_RETRYCANCEL 0x00000005u
#define MB_TYPEMASK 0x0000000Fu
// Icons are numbers too, in bits 4 to 7. MB_ICONEXCLAMATION (0x30) contains the bits of both
// MB_ICONHAND and MB_ICONQUESTION, so testing a single bit confuses them; compare after masking
// with MB_ICONMASK.
#define MB_ICONHAND 0x00000010u
#define MB_ICONERROR MB_ICONHAND
#define MB_ICONSTOP MB_ICONHAND
#define MB_ICONQUESTION 0x00000020u
#define MB_ICONEXCLAMATION 0x00000030u
#define MB_ICONWARNING MB_ICONEXCLAMATION
#define MB_ICONASTERISK 0x00000040u
#define MB_ICONINFORMATION MB_ICONASTERISK
#define MB_ICONMASK 0x000000F0u
#define MB_DEFBUTTON1 0x00000000u
#define MB_DEFBUTTON2 0x00000100u
#define MB_DEFBUTTON3 0x00000200u
#define MB_DEFMASK 0x00000F00u
#define MB_APPLMODAL 0x00000000u
#define MB_SETFOREGROUND 0x00010000u
#define MB_TOPMOST 0x00040000u
// Every button's id is non-zero, IDNO and IDCANCEL included, so an answer must be compared with
// the id wanted and not used as a truth value.
#define IDOK 1
#define IDCANCEL 2
#define IDABORT 3
#define IDRETRY 4
#define IDIGNORE 5
#define IDYES 6
#define IDNO 7

VT_API int MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type);
VT_API HWND GetActiveWindow();

// ---- messages ----
#define WM_NULL 0x0000
#define WM_CREATE 0x0001
#define WM_DESTROY 0x0002
#define WM_MOVE 0x0003
#define WM_SIZE 0x0005
#define WM_ACTIVATE 0x0006
#define WM_SETFOCUS 0x0007
#define WM_KILLFOCUS 0x0008
#define WM_ENABLE 0x000A
#define WM_SETREDRAW 0x000B
#define WM_SETTEXT 0x000C
#define WM_GETTEXT 0x000D
#define WM_GETTEXTLENGTH 0x000E
#define WM_PAINT 0x000F
#define WM_CLOSE 0x0010
// Ends the message loop: GetMessageW answers 0 when it retrieves this one, so a usual loop leaves
// before dispatching it and no window procedure sees it.
#define WM_QUIT 0x0012
#define WM_ERASEBKGND 0x0014
#define WM_SYSCOLORCHANGE 0x0015
#define WM_SHOWWINDOW 0x0018
#define WM_SETTINGCHANGE 0x001A
#define WM_ACTIVATEAPP 0x001C
#define WM_CANCELMODE 0x001F
#define WM_SETCURSOR 0x0020
#define WM_MOUSEACTIVATE 0x0021
#define WM_WINDOWPOSCHANGING 0x0046
#define WM_WINDOWPOSCHANGED 0x0047
#define WM_NOTIFY 0x004E
// The SDL backend sends this to the frame window when the host's F1 is pressed; the key itself is
// not delivered.
#define WM_HELP 0x0053
#define WM_SETICON 0x0080
#define WM_GETICON 0x007F
#define WM_NCDESTROY 0x0082
#define WM_GETDLGCODE 0x0087
// WM_KEYFIRST and WM_KEYLAST bound the keyboard messages for the filter arguments of PeekMessageW
// and GetMessageW. A new key message has to lie between them to pass such a filter.
#define WM_KEYFIRST 0x0100
#define WM_KEYDOWN 0x0100
#define WM_KEYUP 0x0101
#define WM_CHAR 0x0102
#define WM_DEADCHAR 0x0103
#define WM_SYSKEYDOWN 0x0104
#define WM_SYSKEYUP 0x0105
#define WM_SYSCHAR 0x0106
#define WM_SYSDEADCHAR 0x0107
#define WM_KEYLAST 0x0108
#define WM_INITDIALOG 0x0110
#define WM_COMMAND 0x0111
#define WM_SYSCOMMAND 0x0112
#define WM_TIMER 0x0113
// The seven colour messages run without a gap from 0x0132 to 0x0138, so a range test covers them.
// wParam carries the control's HDC, a full pointer on this host, and the result is a brush handle.
#define WM_CTLCOLORMSGBOX 0x0132
#define WM_CTLCOLOREDIT 0x0133
#define WM_CTLCOLORLISTBOX 0x0134
#define WM_CTLCOLORBTN 0x0135
#define WM_CTLCOLORDLG 0x0136
#define WM_CTLCOLORSCROLLBAR 0x0137
#define WM_CTLCOLORSTATIC 0x0138
// The same kind of filter bounds for the mouse: 0x0200 to 0x0209. WM_CAPTURECHANGED lies outside
// and is not caught by them.
#define WM_MOUSEFIRST 0x0200
#define WM_MOUSEMOVE 0x0200
#define WM_LBUTTONDOWN 0x0201
#define WM_LBUTTONUP 0x0202
#define WM_LBUTTONDBLCLK 0x0203
#define WM_RBUTTONDOWN 0x0204
#define WM_RBUTTONUP 0x0205
#define WM_RBUTTONDBLCLK 0x0206
#define WM_MBUTTONDOWN 0x0207
#define WM_MBUTTONUP 0x0208
#define WM_MBUTTONDBLCLK 0x0209
#define WM_MOUSELAST 0x0209
#define WM_CAPTURECHANGED 0x0215
#define WM_CUT 0x0300
#define WM_COPY 0x0301
#define WM_PASTE 0x0302
#define WM_CLEAR 0x0303
#define WM_QUERYNEWPALETTE 0x030F
#define WM_PALETTEISCHANGING 0x0310
#define WM_PALETTECHANGED 0x0311
#define WM_SETFONT 0x0030
#define WM_GETFONT 0x0031
// Numbers from here up to 0x7FFF are for messages private to a window class, those from WM_APP for
// messages private to the application. Two classes may give the same WM_USER number different
// meanings, so such a message must only go to a window whose class is known.
#define WM_USER 0x0400
#define WM_APP 0x8000

// The low four bits of WM_SYSCOMMAND's wParam are reserved for the system: compare (wParam &
// 0xFFF0) with these codes.
#define SC_CLOSE 0xF060
#define SC_KEYMENU 0xF100

// WM_ACTIVATE: the low word of wParam.
#define WA_INACTIVE 0
#define WA_ACTIVE 1
#define WA_CLICKACTIVE 2

// WM_SIZE wParam.
#define SIZE_RESTORED 0
#define SIZE_MINIMIZED 1
#define SIZE_MAXIMIZED 2

// Hit-test codes (the low word of WM_SETCURSOR's lParam).
#define HTERROR (-2)
// The negative codes lose their sign in a message word: HTTRANSPARENT arrives as 0xFFFF and
// HTERROR as 0xFFFE. Cast the low word to SHORT before comparing.
#define HTTRANSPARENT (-1)
#define HTNOWHERE 0
#define HTCLIENT 1
#define HTCAPTION 2

// Mouse message wParam.
#define MK_LBUTTON 0x0001
#define MK_RBUTTON 0x0002
#define MK_SHIFT 0x0004
#define MK_CONTROL 0x0008
#define MK_MBUTTON 0x0010

// ---- window styles ----
#define WS_OVERLAPPED 0x00000000u
// Uses the top bit, so a style held in a signed LONG, as in CREATESTRUCTW, is negative for a
// popup. Test the bit with & rather than by comparing sizes.
#define WS_POPUP 0x80000000u
#define WS_CHILD 0x40000000u
#define WS_MINIMIZE 0x20000000u
#define WS_VISIBLE 0x10000000u
#define WS_DISABLED 0x08000000u
#define WS_CLIPSIBLINGS 0x04000000u
#define WS_CLIPCHILDREN 0x02000000u
#define WS_MAXIMIZE 0x01000000u
// Exactly WS_BORDER | WS_DLGFRAME. A window with only a border also gives a non-zero style &
// WS_CAPTION, so compare the masked value with WS_CAPTION itself.
#define WS_CAPTION 0x00C00000u
#define WS_BORDER 0x00800000u
#define WS_DLGFRAME 0x00400000u
#define WS_VSCROLL 0x00200000u
#define WS_HSCROLL 0x00100000u
#define WS_SYSMENU 0x00080000u
#define WS_THICKFRAME 0x00040000u
#define WS_GROUP 0x00020000u
#define WS_TABSTOP 0x00010000u
#define WS_EX_DLGMODALFRAME 0x00000001u
#define WS_EX_TOPMOST 0x00000008u
#define WS_EX_TRANSPARENT 0x00000020u
#define WS_EX_TOOLWINDOW 0x00000080u
#define WS_EX_WINDOWEDGE 0x00000100u
#define WS_EX_CLIENTEDGE 0x00000200u
#define WS_EX_CONTEXTHELP 0x00000400u
#define WS_EX_STATICEDGE 0x00020000u
#define WS_EX_NOANIMATION 0x04000000u

// Edit control styles, messages and notifications.
#define ES_LEFT 0x0000
// Edit styles use the low 16 bits of the style word and the WS_ styles the high 16, so both are
// given together in one style argument.
#define ES_CENTER 0x0001
#define ES_RIGHT 0x0002
#define ES_MULTILINE 0x0004
#define ES_UPPERCASE 0x0008
#define ES_LOWERCASE 0x0010
#define ES_PASSWORD 0x0020
#define ES_AUTOVSCROLL 0x0040
#define ES_AUTOHSCROLL 0x0080
#define ES_NOHIDESEL 0x0100
#define ES_READONLY 0x0800
#define ES_WANTRETURN 0x1000
#define ES_NUMBER 0x2000
#define EM_GETSEL 0x00B0
#define EM_SETSEL 0x00B1
#define EM_REPLACESEL 0x00C2
#define EM_GETLINECOUNT 0x00BA
#define EM_LIMITTEXT 0x00C5
#define EM_SETLIMITTEXT EM_LIMITTEXT
#define EM_GETLIMITTEXT 0x00D5
// These codes reach the parent in the high word of WM_COMMAND's wParam, with the control's id in
// the low word and its window handle in lParam.
#define EN_SETFOCUS 0x0100
#define EN_KILLFOCUS 0x0200
#define EN_CHANGE 0x0300
#define EN_UPDATE 0x0400
#define EN_MAXTEXT 0x0501

// Class styles.
#define CS_VREDRAW 0x0001
#define CS_HREDRAW 0x0002
#define CS_DBLCLKS 0x0008
#define CS_OWNDC 0x0020
#define CS_CLASSDC 0x0040
#define CS_PARENTDC 0x0080
#define CS_NOCLOSE 0x0200
#define CS_GLOBALCLASS 0x4000

// The smallest int, a position no real window needs. The cast matters: 0x80000000 on its own is an
// unsigned constant.
#define CW_USEDEFAULT ((int)0x80000000)

// ShowWindow commands.
#define SW_HIDE 0
#define SW_SHOWNORMAL 1
#define SW_NORMAL 1
#define SW_SHOWMINIMIZED 2
#define SW_SHOWMAXIMIZED 3
#define SW_MAXIMIZE 3
#define SW_SHOWNOACTIVATE 4
#define SW_SHOW 5
#define SW_MINIMIZE 6
#define SW_SHOWMINNOACTIVE 7
#define SW_SHOWNA 8
#define SW_RESTORE 9

// SetWindowPos.
#define SWP_NOSIZE 0x0001
// The SWP_NO... flags switch parts of the call off, so flags of 0 applies position, size and order
// alike. To change only the order, pass SWP_NOMOVE | SWP_NOSIZE; otherwise the x, y, cx and cy
// given take effect.
#define SWP_NOMOVE 0x0002
#define SWP_NOZORDER 0x0004
#define SWP_NOREDRAW 0x0008
#define SWP_NOACTIVATE 0x0010
#define SWP_FRAMECHANGED 0x0020
#define SWP_SHOWWINDOW 0x0040
#define SWP_HIDEWINDOW 0x0080
#define SWP_NOOWNERZORDER 0x0200
#define HWND_TOP ((HWND)0)
#define HWND_BOTTOM ((HWND)1)
// Like HWND_TOP and HWND_BOTTOM, a special value for the insertAfter argument of SetWindowPos and
// not the handle of a window.
#define HWND_TOPMOST ((HWND)-1)
#define HWND_NOTOPMOST ((HWND)-2)

// Get/SetWindowLongW. The values are pointer-sized, so that a window procedure
// or an object's address kept in GWL_USERDATA survives on the 64-bit host.
#define GWL_WNDPROC (-4)
// The indices of the system's own fields are negative, which keeps them apart from offsets into a
// window's extra bytes (cbWndExtra), which start at 0.
#define GWL_HINSTANCE (-6)
#define GWL_HWNDPARENT (-8)
#define GWL_ID (-12)
#define GWL_STYLE (-16)
#define GWL_EXSTYLE (-20)
#define GWL_USERDATA (-21)
#define GWLP_WNDPROC GWL_WNDPROC
#define GWLP_HINSTANCE GWL_HINSTANCE
#define GWLP_ID GWL_ID
#define GWLP_USERDATA GWL_USERDATA

// GetWindow relations.
#define GW_HWNDFIRST 0
#define GW_HWNDLAST 1
#define GW_HWNDNEXT 2
#define GW_HWNDPREV 3
#define GW_OWNER 4
#define GW_CHILD 5

#define ICON_SMALL 0
#define ICON_BIG 1

// GetSystemMetrics.
#define SM_CXSCREEN 0
#define SM_CYSCREEN 1
#define SM_CXVSCROLL 2
#define SM_CYHSCROLL 3
#define SM_CYCAPTION 4
#define SM_CXBORDER 5
#define SM_CYBORDER 6
#define SM_CXDLGFRAME 7
#define SM_CYDLGFRAME 8
#define SM_CXICON 11
#define SM_CYICON 12
#define SM_CXCURSOR 13
#define SM_CYCURSOR 14
#define SM_CYMENU 15
#define SM_MOUSEPRESENT 19
#define SM_CXDOUBLECLK 36
#define SM_CYDOUBLECLK 37
#define SM_CXEDGE 45
#define SM_CYEDGE 46
#define SM_CXSMICON 49
#define SM_CYSMICON 50

// ---- virtual keys ----
#define VK_LBUTTON 0x01
#define VK_RBUTTON 0x02
#define VK_CANCEL 0x03
#define VK_MBUTTON 0x04
#define VK_BACK 0x08
#define VK_TAB 0x09
#define VK_CLEAR 0x0C
#define VK_RETURN 0x0D
// The side-neutral code. VK_LSHIFT and VK_RSHIFT name the two keys separately; likewise for
// VK_CONTROL and VK_MENU.
#define VK_SHIFT 0x10
#define VK_CONTROL 0x11
#define VK_MENU 0x12
#define VK_PAUSE 0x13
#define VK_CAPITAL 0x14
#define VK_ESCAPE 0x1B
#define VK_SPACE 0x20
#define VK_PRIOR 0x21
#define VK_NEXT 0x22
#define VK_END 0x23
#define VK_HOME 0x24
#define VK_LEFT 0x25
#define VK_UP 0x26
#define VK_RIGHT 0x27
#define VK_DOWN 0x28
#define VK_SELECT 0x29
#define VK_PRINT 0x2A
#define VK_EXECUTE 0x2B
#define VK_SNAPSHOT 0x2C
#define VK_INSERT 0x2D
#define VK_DELETE 0x2E
#define VK_HELP 0x2F
// '0'..'9' and 'A'..'Z' are their own virtual keys.
#define VK_LWIN 0x5B
#define VK_RWIN 0x5C
#define VK_APPS 0x5D
// Digit n of the keypad is VK_NUMPAD0 + n, unlike the main row, where it is '0' + n. These codes
// overlap lower-case letters: 0x61 is VK_NUMPAD1 in WM_KEYDOWN but 'a' in WM_CHAR, so the two
// messages can't share one table.
#define VK_NUMPAD0 0x60
#define VK_NUMPAD1 0x61
#define VK_NUMPAD2 0x62
#define VK_NUMPAD3 0x63
#define VK_NUMPAD4 0x64
#define VK_NUMPAD5 0x65
#define VK_NUMPAD6 0x66
#define VK_NUMPAD7 0x67
#define VK_NUMPAD8 0x68
#define VK_NUMPAD9 0x69
#define VK_MULTIPLY 0x6A
#define VK_ADD 0x6B
#define VK_SEPARATOR 0x6C
#define VK_SUBTRACT 0x6D
#define VK_DECIMAL 0x6E
#define VK_DIVIDE 0x6F
#define VK_F1 0x70
#define VK_F2 0x71
#define VK_F3 0x72
#define VK_F4 0x73
#define VK_F5 0x74
#define VK_F6 0x75
#define VK_F7 0x76
#define VK_F8 0x77
#define VK_F9 0x78
#define VK_F10 0x79
#define VK_F11 0x7A
#define VK_F12 0x7B
#define VK_NUMLOCK 0x90
#define VK_SCROLL 0x91
#define VK_LSHIFT 0xA0
#define VK_RSHIFT 0xA1
#define VK_LCONTROL 0xA2
#define VK_RCONTROL 0xA3
#define VK_LMENU 0xA4
#define VK_RMENU 0xA5
#define VK_OEM_1 0xBA       // ';:'
#define VK_OEM_PLUS 0xBB    // '=+'
#define VK_OEM_COMMA 0xBC   // ',<'
#define VK_OEM_MINUS 0xBD   // '-_'
#define VK_OEM_PERIOD 0xBE  // '.>'
#define VK_OEM_2 0xBF       // '/?'
#define VK_OEM_3 0xC0       // '`~'
#define VK_OEM_4 0xDB       // '[{'
#define VK_OEM_5 0xDC       // '\|'
#define VK_OEM_6 0xDD       // ']}'
#define VK_OEM_7 0xDE       // quote
// The device buttons A, B, C and Start have virtual keys of their own (0xC1 to
// 0xC4); gx.h names them.

// ---- cursors ----
#define IDC_ARROW MAKEINTRESOURCEW(32512)
// Predefined cursors are numbers dressed as string pointers; check with IS_INTRESOURCE before
// reading such a name as text. The same number appears as systemId in CursorData.
#define IDC_IBEAM MAKEINTRESOURCEW(32513)
#define IDC_WAIT MAKEINTRESOURCEW(32514)
#define IDC_CROSS MAKEINTRESOURCEW(32515)
#define IDC_UPARROW MAKEINTRESOURCEW(32516)
#define IDC_SIZEALL MAKEINTRESOURCEW(32646)
#define IDC_NO MAKEINTRESOURCEW(32648)
#define IDC_HAND MAKEINTRESOURCEW(32649)
#define IDC_APPSTARTING MAKEINTRESOURCEW(32650)
#define IDC_HELP MAKEINTRESOURCEW(32651)

// PeekMessageW.
#define PM_NOREMOVE 0x0000
// Without this flag the message stays queued, and a loop that peeks again with the same filter
// gets it again.
#define PM_REMOVE 0x0001
#define PM_NOYIELD 0x0002

// The background brush of a class may be a system colour index + 1.
#define COLOR_SCROLLBAR 0
// The added 1 keeps COLOR_SCROLLBAR (0) distinct from a null brush: a window-coloured background
// is (HBRUSH)(COLOR_WINDOW + 1), the value 6.
#define COLOR_BACKGROUND 1
#define COLOR_ACTIVECAPTION 2
#define COLOR_INACTIVECAPTION 3
#define COLOR_MENU 4
#define COLOR_WINDOW 5
#define COLOR_WINDOWFRAME 6
#define COLOR_MENUTEXT 7
#define COLOR_WINDOWTEXT 8
#define COLOR_CAPTIONTEXT 9
#define COLOR_BTNFACE 15
#define COLOR_HIGHLIGHT 13
#define COLOR_HIGHLIGHTTEXT 14
#define COLOR_GRAYTEXT 17
#define COLOR_BTNTEXT 18

// ---- records ----
typedef LRESULT(CALLBACK* WNDPROC)(HWND, UINT, WPARAM, LPARAM);

// Clear the whole record before filling it in: a leftover value in an unset field would be taken
// for a procedure, a handle or a byte count.
typedef struct tagWNDCLASSW {
  UINT style;
  WNDPROC lpfnWndProc;
  int cbClsExtra;
  int cbWndExtra;
  HINSTANCE hInstance;
  HICON hIcon;
  HCURSOR hCursor;
  HBRUSH hbrBackground;
  LPCWSTR lpszMenuName;
  LPCWSTR lpszClassName;
} WNDCLASSW, *PWNDCLASSW, *LPWNDCLASSW;

typedef struct tagMSG {
  HWND hwnd;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  // A 32-bit millisecond count that wraps after about 49.7 days. Subtract two of them as DWORDs
  // and the interval stays right across the wrap: 5 - 0xFFFFFFFB is 10.
  DWORD time;
  POINT pt;
} MSG, *PMSG, *LPMSG;

// What WM_CREATE's lParam points to. The fields are CreateWindowExW's parameters in reverse order,
// hence cy before cx and y before x; fill or read them by name, since a list in argument order
// would swap them.
typedef struct tagCREATESTRUCTW {
  LPVOID lpCreateParams;
  HINSTANCE hInstance;
  HMENU hMenu;
  HWND hwndParent;
  int cy;
  int cx;
  int y;
  int x;
  LONG style;
  LPCWSTR lpszName;
  LPCWSTR lpszClass;
  DWORD dwExStyle;
} CREATESTRUCTW, *LPCREATESTRUCTW;

// WM_WINDOWPOSCHANGING and WM_WINDOWPOSCHANGED pass a pointer to this in lParam. During the first,
// the window procedure may edit the fields to alter the move before it happens.
typedef struct tagWINDOWPOS {
  HWND hwnd;
  HWND hwndInsertAfter;
  int x;
  int y;
  int cx;
  int cy;
  UINT flags;
} WINDOWPOS, *LPWINDOWPOS, *PWINDOWPOS;

// BeginPaint fills this in and EndPaint needs the same record back, so keep it for the whole of
// the painting. rcPaint bounds the area to redraw, in client coordinates.
typedef struct tagPAINTSTRUCT {
  HDC hdc;
  BOOL fErase;
  RECT rcPaint;
  BOOL fRestore;
  BOOL fIncUpdate;
  BYTE rgbReserved[32];
} PAINTSTRUCT, *PPAINTSTRUCT, *LPPAINTSTRUCT;

// ---- window classes ----
VT_API ATOM RegisterClassW(const WNDCLASSW* wc);
VT_API BOOL UnregisterClassW(LPCWSTR className, HINSTANCE instance);
VT_API BOOL GetClassInfoW(HINSTANCE instance, LPCWSTR className, LPWNDCLASSW wc);
VT_API int GetClassNameW(HWND hwnd, LPWSTR name, int size);

// ---- windows ----
VT_API HWND CreateWindowExW(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, int x, int y,
                            int width, int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param);
// Forwards with an extended style of 0. Being inline, it is compiled into the caller and relies on
// CreateWindowExW alone.
inline HWND CreateWindowW(LPCWSTR className, LPCWSTR windowName, DWORD style, int x, int y, int width, int height,
                          HWND parent, HMENU menu, HINSTANCE instance, LPVOID param) {
  return CreateWindowExW(0, className, windowName, style, x, y, width, height, parent, menu, instance, param);
}
VT_API BOOL DestroyWindow(HWND hwnd);
VT_API BOOL IsWindow(HWND hwnd);
VT_API BOOL IsWindowVisible(HWND hwnd);
VT_API BOOL IsWindowEnabled(HWND hwnd);
VT_API BOOL IsChild(HWND parent, HWND hwnd);
VT_API BOOL ShowWindow(HWND hwnd, int cmd);
VT_API BOOL EnableWindow(HWND hwnd, BOOL enable);  // answers whether it was disabled before
VT_API BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint);
VT_API BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags);
VT_API BOOL GetClientRect(HWND hwnd, LPRECT rect);
VT_API BOOL GetWindowRect(HWND hwnd, LPRECT rect);
VT_API BOOL ClientToScreen(HWND hwnd, LPPOINT point);
VT_API BOOL ScreenToClient(HWND hwnd, LPPOINT point);
// A RECT can be converted as two points, since it is laid out as two POINTs (16 bytes against 8):
// cast its address and pass a count of 2. NULL for either window stands for the screen.
VT_API int MapWindowPoints(HWND from, HWND to, LPPOINT points, UINT count);
VT_API BOOL AdjustWindowRectEx(LPRECT rect, DWORD style, BOOL menu, DWORD exStyle);
VT_API HWND GetParent(HWND hwnd);
VT_API HWND GetWindow(HWND hwnd, UINT relation);
VT_API HWND GetDlgItem(HWND parent, int id);
VT_API int GetDlgCtrlID(HWND hwnd);
VT_API HWND FindWindowW(LPCWSTR className, LPCWSTR windowName);
VT_API HWND WindowFromPoint(POINT point);
VT_API BOOL SetForegroundWindow(HWND hwnd);
VT_API HWND GetForegroundWindow();
VT_API HWND SetActiveWindow(HWND hwnd);
// Keep the result in a LONG_PTR: storing it in a LONG would cut an address from GWL_USERDATA or
// GWL_WNDPROC in half.
VT_API LONG_PTR GetWindowLongW(HWND hwnd, int index);
VT_API LONG_PTR SetWindowLongW(HWND hwnd, int index, LONG_PTR value);
VT_API LONG_PTR GetWindowLongPtrW(HWND hwnd, int index);
VT_API LONG_PTR SetWindowLongPtrW(HWND hwnd, int index, LONG_PTR value);
VT_API BOOL SetWindowTextW(HWND hwnd, LPCWSTR text);
VT_API int GetWindowTextW(HWND hwnd, LPWSTR text, int size);
VT_API int GetWindowTextLengthW(HWND hwnd);
VT_API DWORD GetWindowThreadProcessId(HWND hwnd, LPDWORD processId);
VT_API int GetSystemMetrics(int index);

// ---- window procedures ----
VT_API LRESULT DefWindowProcW(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
// Lets a replacement window procedure hand a message on to the one it replaced, whose address
// SetWindowLongW answered when GWL_WNDPROC was set.
VT_API LRESULT CallWindowProcW(WNDPROC proc, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

// ---- the queue ----
VT_API BOOL PostMessageW(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
// Such a message has no window, so DispatchMessageW has no procedure to give it to; the receiving
// thread's loop must handle it before dispatching.
VT_API BOOL PostThreadMessageW(DWORD threadId, UINT msg, WPARAM wParam, LPARAM lParam);
// As a send to another thread waits for that thread, don't hold a lock here that the window's
// procedure also takes: both threads would then wait for ever.
VT_API LRESULT SendMessageW(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
VT_API BOOL PeekMessageW(LPMSG msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT remove);
// Waits until a message passes the filter, where PeekMessageW returns at once. A filter of 0 to 0
// lets everything through.
VT_API BOOL GetMessageW(LPMSG msg, HWND hwnd, UINT filterMin, UINT filterMax);
// Call this before DispatchMessageW: it turns key-down messages into WM_CHAR, and a loop without
// it gives edit controls no typed text.
VT_API BOOL TranslateMessage(const MSG* msg);
VT_API LRESULT DispatchMessageW(const MSG* msg);
VT_API void PostQuitMessage(int exitCode);
VT_API DWORD GetMessageTime();
// Packs screen x in the low word and y in the high word; unpack with GET_X_LPARAM and GET_Y_LPARAM
// so that negative coordinates survive.
VT_API DWORD GetMessagePos();
VT_API DWORD GetQueueStatus(UINT flags);

// ---- painting ----
VT_API BOOL InvalidateRect(HWND hwnd, LPCRECT rect, BOOL erase);
VT_API BOOL ValidateRect(HWND hwnd, LPCRECT rect);
VT_API BOOL UpdateWindow(HWND hwnd);
VT_API BOOL GetUpdateRect(HWND hwnd, LPRECT rect, BOOL erase);
// Also marks the update area as valid. A WM_PAINT handler that neither calls this nor ValidateRect
// leaves the area pending, and WM_PAINT keeps coming back. Each call needs its EndPaint.
VT_API HDC BeginPaint(HWND hwnd, LPPAINTSTRUCT paint);
VT_API BOOL EndPaint(HWND hwnd, const PAINTSTRUCT* paint);

// ---- focus, activation, capture ----
VT_API HWND SetFocus(HWND hwnd);
VT_API HWND GetFocus();
// Sends mouse messages to this window even when the pointer leaves it, so a drag started here also
// sees its button-up. Pair it with ReleaseCapture, or other windows stay without mouse input.
VT_API HWND SetCapture(HWND hwnd);
VT_API BOOL ReleaseCapture();
VT_API HWND GetCapture();

// ---- keyboard and pointer ----
VT_API SHORT GetKeyState(int vk);       // as of the last message retrieved from the queue
// The top bit of the SHORT means the key is down, which makes the result negative; test it with &
// 0x8000 or < 0, not by comparing with TRUE.
VT_API SHORT GetAsyncKeyState(int vk);  // as of now
VT_API UINT GetDoubleClickTime();
VT_API BOOL SetCursorPos(int x, int y);  // moves the pointer and posts the WM_MOUSEMOVE
VT_API BOOL GetCursorPos(LPPOINT point);
VT_API HCURSOR SetCursor(HCURSOR cursor);
VT_API HCURSOR GetCursor();
// Moves a display counter up or down rather than setting a state: two calls that hide need two
// that show before the cursor is visible again.
VT_API int ShowCursor(BOOL show);
VT_API HCURSOR LoadCursorW(HINSTANCE instance, LPCWSTR name);
VT_API BOOL DestroyCursor(HCURSOR cursor);
