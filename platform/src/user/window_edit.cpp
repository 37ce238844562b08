// The built-in single-line edit field (window class "EDIT"): text through
// WM_SETTEXT/WM_GETTEXT, typing through WM_CHAR, a length limit, a selection
// (shown highlighted), EN_* notifications to
// the parent, and painting with the parent's WM_CTLCOLOREDIT colours (grey
// text while disabled).
#include "user/window_state.h"

#include <algorithm>

namespace vt {

namespace {

// Implements a text field as a window procedure over a small state object attached to the window.
// For each message Take copies the text and style under the lock and shares the state object, so
// the handlers run unlocked. Typing, deleting and EM_REPLACESEL set up a selection and pass
// through Replace, which applies the limit, stores the text, asks for a repaint and notifies the
// parent. Painting works from the same snapshot.
struct EditState {
  size_t limit = 30000;
  // Positions count UTF-16 units. Code that needs a range takes the smaller and the larger of the
  // two, so it does not rely on their order.
  size_t selStart = 0;
  size_t selEnd = 0;  // the caret
  bool focused = false;
};

// The field's state and a copy of its text and style, taken under the lock.
struct Snapshot {
  // Shared, not copied: changes reach the window at once, and the state outlives the window if a
  // parent's handler destroys it during a notification.
  std::shared_ptr<EditState> st;
  std::u16string text;
  DWORD style = 0;
  HWND parent = nullptr;
  LONG_PTR id = 0;
  HFONT font = nullptr;
};

bool Take(HWND hwnd, Snapshot* s) {
  std::lock_guard<std::recursive_mutex> g(State().lock);
  Window* w = FindWnd(hwnd);
  if (!w) return false;
  // Made on the first message to arrive, so no handler has to check for a missing state.
  if (!w->control) w->control = std::make_shared<EditState>();
  s->st = std::static_pointer_cast<EditState>(w->control);
  s->text = w->text;
  s->style = w->style;
  s->parent = w->parent;
  s->id = w->id;
  s->font = w->font;
  return true;
}

// Writes the text directly. WM_SETTEXT would move the caret to the end and send EN_CHANGE itself.
void Store(HWND hwnd, const std::u16string& text) {
  std::lock_guard<std::recursive_mutex> g(State().lock);
  if (Window* w = FindWnd(hwnd)) w->text = text;
}

// The control id goes in the low word and the code in the high word. This sends synchronously, so
// the parent may change the field before it returns.
void Notify(const Snapshot& s, HWND hwnd, WORD code) {
  if (s.parent) SendMessageW(s.parent, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(s.id), code), reinterpret_cast<LPARAM>(hwnd));
}

// Replaces the selection with ins, within the limit.
bool Replace(HWND hwnd, Snapshot& s, const std::u16string& ins) {
  EditState& e = *s.st;
  size_t a = std::min(e.selStart, e.selEnd), b = std::max(e.selStart, e.selEnd);
  a = std::min(a, s.text.size());
  b = std::min(b, s.text.size());
  std::u16string add = ins;
  // Room is what the limit leaves once the selection is gone: limit 10, text 8 and 3 selected
  // leave 10 - 5 = 5. The comparison comes first because the unsigned subtraction would wrap for
  // text already over the limit.
  size_t room = e.limit > s.text.size() - (b - a) ? e.limit - (s.text.size() - (b - a)) : 0;
  if (add.size() > room) add.resize(room);
  // Nothing to insert and nothing to remove. The parent hears of it only if text was refused, so
  // backspace at the start stays silent.
  if (add.empty() && a == b) {
    if (!ins.empty()) Notify(s, hwnd, EN_MAXTEXT);
    return false;
  }
  s.text.replace(a, b - a, add);
  e.selStart = e.selEnd = a + add.size();
  // Text and caret are in place before EN_CHANGE, so a parent reading the field in its handler
  // gets the new content.
  Store(hwnd, s.text);
  InvalidateRect(hwnd, nullptr, TRUE);
  Notify(s, hwnd, EN_CHANGE);
  if (add.size() < ins.size()) Notify(s, hwnd, EN_MAXTEXT);
  return true;
}

void Paint(HWND hwnd, const Snapshot& s) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd, &ps);
  if (!dc) return;
  RECT rc;
  GetClientRect(hwnd, &rc);
  // Defaults are set before the parent is asked, so that its handler can override them in the same
  // device context.
  SetTextColor(dc, RGB(0, 0, 0));
  SetBkColor(dc, RGB(255, 255, 255));
  HBRUSH brush = nullptr;
  if (s.parent)
    brush = reinterpret_cast<HBRUSH>(
        SendMessageW(s.parent, WM_CTLCOLOREDIT, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(hwnd)));
  if (!brush) brush = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  FillRect(dc, &rc, brush);
  // Set after the parent's answer, so grey wins over the parent's text colour.
  if (s.style & WS_DISABLED) SetTextColor(dc, RGB(128, 128, 128));
  // Selected before anything is measured, since the selection and caret positions depend on the
  // font.
  HGDIOBJ oldFont = SelectObject(dc, s.font ? static_cast<HGDIOBJ>(s.font) : GetStockObject(SYSTEM_FONT));
  std::u16string shown = s.text;
  // One star per unit keeps the length, so selection and caret indexes still fit.
  if (s.style & ES_PASSWORD) shown.assign(shown.size(), u'*');
  RECT tr = {rc.left + 2, rc.top, rc.right - 2, rc.bottom};
  UINT align = (s.style & ES_CENTER) ? DT_CENTER : (s.style & ES_RIGHT) ? DT_RIGHT : DT_LEFT;
  int mode = SetBkMode(dc, TRANSPARENT);
  DrawTextW(dc, shown.c_str(), static_cast<int>(shown.size()), &tr, align | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
  size_t selA = std::min(std::min(s.st->selStart, s.st->selEnd), shown.size());
  size_t selB = std::min(std::max(s.st->selStart, s.st->selEnd), shown.size());
  // Positions are measured from the left edge, so selection and caret are drawn only in
  // left-aligned fields.
  if (s.st->focused && align == DT_LEFT && selA < selB) {
    // The selection: white text on the highlight colour.
    SIZE before = {0, 0}, upto = {0, 0};
    if (selA) GetTextExtentPoint32W(dc, shown.c_str(), static_cast<int>(selA), &before);
    GetTextExtentPoint32W(dc, shown.c_str(), static_cast<int>(selB), &upto);
    // Spans from the width of the text before the selection to the width up to its end: for units
    // 1 to 3, the widths of 1 and of 3 units.
    RECT hr = {tr.left + before.cx, rc.top + 2, tr.left + upto.cx, rc.bottom - 2};
    HBRUSH highlight = CreateSolidBrush(RGB(0, 0, 128));
    FillRect(dc, &hr, highlight);
    DeleteObject(highlight);
    COLORREF old = SetTextColor(dc, RGB(255, 255, 255));
    RECT sr = {hr.left, tr.top, tr.right, tr.bottom};
    DrawTextW(dc, shown.c_str() + selA, static_cast<int>(selB - selA), &sr, DT_LEFT | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    SetTextColor(dc, old);
  }
  SetBkMode(dc, mode);
  if (s.st->focused && align == DT_LEFT && selA == selB) {
    SIZE ext = {0, 0};
    size_t caret = std::min(s.st->selEnd, shown.size());
    if (caret) GetTextExtentPoint32W(dc, shown.c_str(), static_cast<int>(caret), &ext);
    RECT cr = {tr.left + ext.cx, rc.top + 2, tr.left + ext.cx + 1, rc.bottom - 2};
    FillRect(dc, &cr, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  }
  SelectObject(dc, oldFont);
  EndPaint(hwnd, &ps);
}

}  // namespace

// The reference into the state stays valid throughout, because the snapshot holds a share of it
// until the procedure returns.
LRESULT CALLBACK EditWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  Snapshot s;
  if (!Take(hwnd, &s)) return 0;
  EditState& e = *s.st;
  switch (msg) {
    case WM_CREATE: e.selStart = e.selEnd = s.text.size(); return 0;
    case WM_CHAR: {
      if (s.style & ES_READONLY) return 0;
      WCHAR c = static_cast<WCHAR>(wParam);
      if (c == 0x08) {
        // Without a selection, the unit before the caret is selected and then deleted by replacing
        // it with nothing: "abc" with the caret at 3 selects 2 to 3 and leaves "ab".
        if (e.selStart == e.selEnd && e.selEnd > 0) {
          e.selStart = e.selEnd - 1;
          // A character outside the basic plane goes as a whole.
          if (e.selStart > 0 && e.selStart < s.text.size() && s.text[e.selStart] >= 0xDC00 &&
              s.text[e.selStart] <= 0xDFFF && s.text[e.selStart - 1] >= 0xD800 && s.text[e.selStart - 1] <= 0xDBFF)
            --e.selStart;
        }
        Replace(hwnd, s, u"");
        return 0;
      }
      if (c < 0x20 || c == 0x7F) return 0;
      if ((s.style & ES_NUMBER) && (c < u'0' || c > u'9')) return 0;
      if ((s.style & ES_UPPERCASE) && c >= u'a' && c <= u'z') c = static_cast<WCHAR>(c - 32);
      if ((s.style & ES_LOWERCASE) && c >= u'A' && c <= u'Z') c = static_cast<WCHAR>(c + 32);
      Replace(hwnd, s, std::u16string(1, c));
      return 0;
    }
    case WM_KEYDOWN: {
      size_t n = s.text.size(), caret = std::min(e.selEnd, n);
      switch (wParam) {
        case VK_LEFT: caret = caret ? caret - 1 : 0; break;
        case VK_RIGHT: caret = caret < n ? caret + 1 : n; break;
        case VK_HOME: caret = 0; break;
        case VK_END: caret = n; break;
        case VK_DELETE:
          if (s.style & ES_READONLY) return 0;
          // The mirror of backspace: selects the unit after the caret. At the end of the text
          // nothing is selected and Replace changes nothing.
          if (e.selStart == e.selEnd && e.selEnd < n) e.selEnd = e.selEnd + 1;
          Replace(hwnd, s, u"");
          return 0;
        default: return 0;
      }
      // Moving starts from the selection's end and always collapses the selection.
      e.selStart = e.selEnd = caret;
      InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    }
    case WM_SETTEXT: {
      LRESULT r = DefWindowProcW(hwnd, msg, wParam, lParam);
      // The snapshot from entry holds the old text; the caret needs the new length.
      Take(hwnd, &s);
      e.selStart = e.selEnd = s.text.size();
      InvalidateRect(hwnd, nullptr, TRUE);
      Notify(s, hwnd, EN_CHANGE);
      return r;
    }
    // Zero means practically no limit. Text already longer is not cut; only later insertions are
    // held to it.
    case EM_LIMITTEXT: e.limit = wParam ? static_cast<size_t>(wParam) : 0x7FFFFFFE; return 0;
    case EM_GETLIMITTEXT: return static_cast<LRESULT>(e.limit);
    case EM_SETSEL: {
      size_t n = s.text.size();
      // Going through int keeps a 32-bit -1 negative when it arrives as 0xFFFFFFFF in a wider
      // parameter.
      LONG_PTR a = static_cast<LONG_PTR>(static_cast<int>(wParam)), b = static_cast<int>(lParam);
      if (a < 0) {
        e.selStart = e.selEnd = std::min(e.selEnd, n);
      } else {
        size_t sa = std::min(static_cast<size_t>(a), n);
        // A negative end means the end of the text, so 0 and -1 select everything. A negative
        // start, handled above, drops the selection at the caret.
        size_t sb = b < 0 ? n : std::min(static_cast<size_t>(b), n);
        e.selStart = std::min(sa, sb);
        e.selEnd = std::max(sa, sb);
      }
      InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    }
    case EM_GETSEL: {
      DWORD a = static_cast<DWORD>(std::min(e.selStart, e.selEnd)), b = static_cast<DWORD>(std::max(e.selStart, e.selEnd));
      if (wParam) *reinterpret_cast<DWORD*>(wParam) = a;
      if (lParam) *reinterpret_cast<DWORD*>(lParam) = b;
      // The result has only 16 bits for each position; the pointers receive the full values.
      return MAKELONG(a, b);
    }
    case EM_REPLACESEL: {
      const WCHAR* t = reinterpret_cast<const WCHAR*>(lParam);
      // A null text counts as empty and just deletes the selection.
      Replace(hwnd, s, t ? std::u16string(t) : std::u16string());
      return 0;
    }
    case WM_SETFOCUS:
      e.focused = true;
      InvalidateRect(hwnd, nullptr, TRUE);
      Notify(s, hwnd, EN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      e.focused = false;
      InvalidateRect(hwnd, nullptr, TRUE);
      Notify(s, hwnd, EN_KILLFOCUS);
      return 0;
    case WM_LBUTTONDOWN:
      if (GetFocus() != hwnd) SetFocus(hwnd);
      return 0;
    case WM_ENABLE: InvalidateRect(hwnd, nullptr, TRUE); return 0;
    case WM_SETFONT:
      DefWindowProcW(hwnd, msg, wParam, lParam);
      if (lParam) InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case WM_ERASEBKGND: return 1;  // painting fills the field
    case WM_PAINT: Paint(hwnd, s); return 0;
    default: return DefWindowProcW(hwnd, msg, wParam, lParam);
  }
}

}  // namespace vt
