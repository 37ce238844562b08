// The host window backend: one SDL2 window shows the screen memory scaled by
// a whole factor (letterboxed when resized), the mouse is the stylus, the
// keyboard gives keys and device buttons, focus is activation. The loop waits
// in SDL instead of spinning: blocking waits for an event or a wake, polling
// an empty queue waits for the next millisecond tick, and the picture is shown
// at most once per display refresh.
//
// With a script (VANTOREL_SCRIPT) the run is the headless run in a window: the
// clock is the script's virtual clock, stepped by the same rule, and the
// script's input is sent to the window as host events (mouse events at window
// points, keys, typed text, focus), which take the same way in as a person's.
// The host's own input is left out then, so that nothing but the script moves
// the program; a shot reads back what the window shows.
#include "backend.h"
#include "script_runner.h"
#include "user/cursor.h"
#include "user/instance.h"
#include <vt/testing.h>
#include "kernel/trace_internal.h"
#include "text/unicode.h"
#include "user/window_state.h"

#include <SDL.h>
#include <vt/headless.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <thread>
#include <vector>

namespace vt {

namespace {

constexpr Uint32 kLookInterval = 50;  // ms between looks at the frame's title and visibility

// Presents go into the trace only when a trace file is asked for: a long run
// would otherwise keep a line per frame in memory.
bool TracePresents() {
  static const bool on = [] {
    const char* path = std::getenv("VANTOREL_TRACE");
    return path && *path;
  }();
  return on;
}

SDL_SystemCursor SystemCursor(WORD id) {
  switch (id) {
    case 32513: return SDL_SYSTEM_CURSOR_IBEAM;
    case 32514: return SDL_SYSTEM_CURSOR_WAIT;
    case 32515: return SDL_SYSTEM_CURSOR_CROSSHAIR;
    case 32646: return SDL_SYSTEM_CURSOR_SIZEALL;
    case 32648: return SDL_SYSTEM_CURSOR_NO;
    case 32649: return SDL_SYSTEM_CURSOR_HAND;
    case 32650: return SDL_SYSTEM_CURSOR_WAITARROW;
    default: return SDL_SYSTEM_CURSOR_ARROW;  // arrow, up arrow, help
  }
}

// Input from the host: what a person's keyboard, mouse and focus changes
// give (a scripted run takes its input from the script alone).
bool IsHostInput(const SDL_Event& e) {
  switch (e.type) {
    case SDL_MOUSEMOTION:
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    case SDL_MOUSEWHEEL:
    case SDL_KEYDOWN:
    case SDL_KEYUP:
    case SDL_TEXTINPUT:
    case SDL_TEXTEDITING: return true;
    case SDL_WINDOWEVENT:
      return e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED || e.window.event == SDL_WINDOWEVENT_FOCUS_LOST;
    default: return false;
  }
}

class SdlBackend final : public Backend, public ScriptHost {
 public:
  SdlBackend() : thread_(std::this_thread::get_id()), wakeType_(SDL_RegisterEvents(1)) {
    if (ScriptNamed()) {
      script_ = &GetScript();
      script_->SetHost(this);
    }
  }

  const char* Name() const override { return "sdl"; }

  void WindowCreated(HWND hwnd) override {
    thread_ = std::this_thread::get_id();
    if (window_) return;
    frame_ = hwnd;
    if (!OpenWindow()) std::fprintf(stderr, "vantorel: cannot open the window: %s\n", SDL_GetError());
  }

  void Pump() override {
    if (pumping_) return;  // a window procedure that looks at the queue while input is handed on
    pumping_ = true;
    SDL_Event e;
    Uint32 now = SDL_GetTicks();
    // A scripted run looks at the queue far more often than once a real
    // millisecond: it asks the host at most that often, which is what costs.
    if (!script_ || now != lastHostLook_) {
      lastHostLook_ = now;
      while (SDL_PollEvent(&e)) Handle(e);
    }
    if (window_ && now - lastLook_ >= kLookInterval) {
      lastLook_ = now;
      Look();
    }
    InstanceService();
    if (script_) script_->Pump();
    pumping_ = false;
  }

  void Idle() override {
    FlushIfDue();
    if (script_) {
      script_->Idle();
      return;
    }
    // Polling an empty queue again within the same millisecond waits for the
    // next tick (or an event), so a program that animates never spins.
    DWORD now = GetTickCount();
    if (now == lastIdle_) WaitEvent(1);
    lastIdle_ = GetTickCount();
  }

  bool Wait(DWORD timeout) override {
    if (script_) {
      // The program would block: a still picture, shown now; then the clock
      // jumps to the next line.
      if (presentDue_) Flush();
      if (script_->Wait()) return true;
    }
    FlushIfDue();
    int ms = timeout == INFINITE ? -1 : static_cast<int>(timeout);
    if (presentDue_) {
      int left = static_cast<int>(lastPresent_ + frameMs_ - SDL_GetTicks());
      if (left < 1) left = 1;
      if (ms < 0 || left < ms) ms = left;
    }
    WaitEvent(ms);
    FlushIfDue();
    return true;
  }

  void Wake() override {
    if (std::this_thread::get_id() == thread_.load()) return;  // that thread is not waiting
    if (wakePending_.exchange(true)) return;
    SDL_Event e = {};
    e.type = wakeType_;
    SDL_PushEvent(&e);
  }

  void Present(const RECT& rc) override {
    pending_ = RectUnion(pending_, rc);
    presentDue_ = true;
    // The screen memory now holds everything above it: a good moment to show
    // it, unless the last picture went out within this refresh.
    if (SDL_GetTicks() - lastPresent_ >= frameMs_) Flush();
  }

  int MessageBox(HWND, const std::string& text, const std::string& caption, UINT type) override {
    if (script_) return script_->MessageBox(text, caption, type);  // answered by the script, as headless
    struct Button {
      int id;
      const char* text;
    };
    std::vector<Button> buttons;
    switch (type & MB_TYPEMASK) {
      case MB_OKCANCEL: buttons = {{IDOK, "OK"}, {IDCANCEL, "Cancel"}}; break;
      case MB_ABORTRETRYIGNORE: buttons = {{IDABORT, "Abort"}, {IDRETRY, "Retry"}, {IDIGNORE, "Ignore"}}; break;
      case MB_YESNOCANCEL: buttons = {{IDYES, "Yes"}, {IDNO, "No"}, {IDCANCEL, "Cancel"}}; break;
      case MB_YESNO: buttons = {{IDYES, "Yes"}, {IDNO, "No"}}; break;
      case MB_RETRYCANCEL: buttons = {{IDRETRY, "Retry"}, {IDCANCEL, "Cancel"}}; break;
      default: buttons = {{IDOK, "OK"}}; break;
    }
    size_t def = (type & MB_DEFMASK) == MB_DEFBUTTON3 ? 2 : (type & MB_DEFMASK) == MB_DEFBUTTON2 ? 1 : 0;
    if (def >= buttons.size()) def = 0;
    // Escape and closing the box answer Cancel where there is one, else the
    // box's safe answer (OK, No, Abort).
    int escape = buttons.size() == 1 ? IDOK : buttons.back().id;
    if ((type & MB_TYPEMASK) == MB_ABORTRETRYIGNORE) escape = IDABORT;
    if ((type & MB_TYPEMASK) == MB_YESNO) escape = IDNO;
    std::vector<SDL_MessageBoxButtonData> data;
    for (size_t i = 0; i < buttons.size(); ++i) {
      Uint32 flags = 0;
      if (i == def) flags |= SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
      if (buttons[i].id == escape) flags |= SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
      data.push_back(SDL_MessageBoxButtonData{flags, buttons[i].id, buttons[i].text});
    }
    Uint32 kind = SDL_MESSAGEBOX_INFORMATION;
    switch (type & MB_ICONMASK) {
      case MB_ICONHAND: kind = SDL_MESSAGEBOX_ERROR; break;
      case MB_ICONEXCLAMATION: kind = SDL_MESSAGEBOX_WARNING; break;
      default: break;
    }
    SDL_MessageBoxData box = {};
    box.flags = kind | SDL_MESSAGEBOX_BUTTONS_LEFT_TO_RIGHT;
    box.window = window_;
    box.title = caption.c_str();
    box.message = text.c_str();
    box.numbuttons = static_cast<int>(data.size());
    box.buttons = data.data();
    ReleaseStylus();
    int answer = -1;
    if (SDL_ShowMessageBox(&box, &answer) != 0) {
      std::fprintf(stderr, "vantorel: cannot show a message box (%s): %s: %s\n", SDL_GetError(), caption.c_str(),
                   text.c_str());
      answer = -1;
    }
    if (answer < 0) answer = escape;
    Render();  // the box may have lain over the picture
    return answer;
  }

  void SetCursor(HCURSOR cursor) override {
    cursor_ = cursor;
    if (window_) ApplyCursor();
  }

  // The input panel went up or down: SDL's text input follows, so typed
  // characters come with the user's keyboard layout.
  void SetTextInput(bool on) override {
    // A script types its text itself ("text" lines), keys stay keys.
    if (script_) return;
    if (on == typing_) return;
    typing_ = on;
    SetHostTypesText(on);
    if (on)
      SDL_StartTextInput();
    else
      SDL_StopTextInput();
  }

  void MoveCursor(int x, int y) override {
    if (!window_ || script_) return;  // a script's pointer is not the person's
    Letterbox box = Box();
    float fx, fy;
    OutputToWindow(box.x + x * box.scale + box.scale / 2, box.y + y * box.scale + box.scale / 2, &fx, &fy);
    // The host's own motion event that follows repeats the move SetCursorPos
    // posted, at the same point.
    SDL_WarpMouseInWindow(window_, static_cast<int>(fx), static_cast<int>(fy));
  }

  void RaiseWindow(HWND) override {
    if (!window_) return;
    SDL_ShowWindow(window_);
    SDL_RestoreWindow(window_);
    SDL_RaiseWindow(window_);
  }

  // ---- the script's input, as host events ----
  // Before the window opens there is nothing to send events to: the input
  // goes straight in (as headless), which no window receives yet.

  // A stylus event at screen point (x, y): a mouse event at the middle of
  // that pixel's square in the window.
  void ScriptPointer(Pointer what, int x, int y) override {
    if (!window_) return InputPointer(what, x, y);
    Letterbox box = Box();
    float fx, fy;
    OutputToWindow(box.x + x * box.scale + box.scale / 2, box.y + y * box.scale + box.scale / 2, &fx, &fy);
    const int wx = static_cast<int>(std::floor(fx)), wy = static_cast<int>(std::floor(fy));
    SDL_Event e = {};
    if (what == Pointer::Move) {
      e.type = SDL_MOUSEMOTION;
      e.motion.windowID = SDL_GetWindowID(window_);
      e.motion.state = stylusDown_ ? SDL_BUTTON_LMASK : 0;
      e.motion.x = wx;
      e.motion.y = wy;
      e.motion.xrel = wx - pointerX_;
      e.motion.yrel = wy - pointerY_;
    } else {
      e.type = what == Pointer::Down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
      e.button.windowID = SDL_GetWindowID(window_);
      e.button.button = SDL_BUTTON_LEFT;
      e.button.state = what == Pointer::Down ? SDL_PRESSED : SDL_RELEASED;
      e.button.clicks = 1;
      e.button.x = wx;
      e.button.y = wy;
    }
    pointerX_ = wx;
    pointerY_ = wy;
    if (!Send(e)) InputPointer(what, x, y);
  }

  // A key: the host key that the key map turns into vk. A key no host key
  // gives (TAB, PRIOR, ... whose host keys press device buttons) goes in as
  // the key itself.
  void ScriptKey(UINT vk, bool down) override {
    const HostKey* k = window_ ? HostKeyOf(vk) : nullptr;
    if (!k) return InputKey(vk, down);
    SDL_Event e = {};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.windowID = SDL_GetWindowID(window_);
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.scancode = k->scan;
    e.key.keysym.sym = k->key;
    if (!Send(e)) InputKey(vk, down);
  }

  // Typed text: text input events, each of whole characters.
  void ScriptText(const std::string& utf8) override {
    if (!window_) return InputText(FromUtf8(utf8));
    constexpr size_t kRoom = sizeof(SDL_TextInputEvent::text) - 1;
    for (size_t at = 0; at < utf8.size();) {
      size_t n = std::min(utf8.size() - at, kRoom);
      size_t whole = n;
      while (whole > 0 && at + whole < utf8.size() && (static_cast<unsigned char>(utf8[at + whole]) & 0xC0) == 0x80)
        --whole;
      if (whole > 0) n = whole;
      SDL_Event e = {};
      e.type = SDL_TEXTINPUT;
      e.text.windowID = SDL_GetWindowID(window_);
      std::memcpy(e.text.text, utf8.data() + at, n);
      e.text.text[n] = 0;
      if (!Send(e)) InputText(FromUtf8(utf8.substr(at, n)));
      at += n;
    }
  }

  void ScriptActive(bool active) override {
    if (!window_) return InputActive(active);
    SDL_Event e = {};
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = SDL_GetWindowID(window_);
    e.window.event = active ? SDL_WINDOWEVENT_FOCUS_GAINED : SDL_WINDOWEVENT_FOCUS_LOST;
    if (!Send(e)) InputActive(active);
  }

  // Help: the host key that asks for it, F1, pressed and let go.
  void ScriptHelp() override {
    if (!window_) return InputHelp();
    for (bool down : {true, false}) {
      SDL_Event e = {};
      e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
      e.key.windowID = SDL_GetWindowID(window_);
      e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
      e.key.keysym.scancode = SDL_SCANCODE_F1;
      e.key.keysym.sym = SDLK_F1;
      if (!Send(e) && down) InputHelp();
    }
  }

  // What the window shows, scaled back to the screen's size.
  void ScriptShot(const std::string& file) override {
    PresentScreen();
    if (!renderer_ || !texture_) {
      headless::SaveShot(file.c_str());  // no window yet: the screen memory
      return;
    }
    Look();  // the window follows the frame's visibility at once
    Upload();
    std::vector<Uint32> shown;
    int ow = 0, oh = 0;
    Render(&shown, &ow, &oh);
    Screen& s = GetScreen();
    Letterbox box = Box();
    size_t uneven = 0;
    WriteShot(file.c_str(), s.width, s.height, [&](int y, BYTE* out) {
      for (int x = 0; x < s.width; ++x, out += 3) {
        const int ox = box.x + x * box.scale, oy = box.y + y * box.scale;
        Uint32 first = 0;
        if (shown.empty() || ox < 0 || oy < 0 || ox + box.scale > ow || oy + box.scale > oh) {
          ++uneven;
        } else {
          first = shown[static_cast<size_t>(oy) * ow + ox] & 0xFFFFFF;
          bool same = true;
          for (int dy = 0; dy < box.scale && same; ++dy)
            for (int dx = 0; dx < box.scale && same; ++dx)
              same = (shown[static_cast<size_t>(oy + dy) * ow + ox + dx] & 0xFFFFFF) == first;
          uneven += !same;
        }
        out[0] = static_cast<BYTE>(first >> 16);
        out[1] = static_cast<BYTE>(first >> 8);
        out[2] = static_cast<BYTE>(first);
      }
    });
    if (uneven)
      std::fprintf(stderr, "vantorel: the shot %s: %zu screen pixels are not shown as whole squares of %d x %d\n",
                   file.c_str(), uneven, box.scale, box.scale);
  }

 private:
  struct HostKey {
    SDL_Scancode scan;
    SDL_Keycode key;
  };

  // The host key of a virtual key under the keyboard's layout: the first
  // scan code whose key the key map turns into vk; NULL when none does.
  const HostKey* HostKeyOf(UINT vk) {
    if (!keysMapped_) {
      keysMapped_ = true;
      for (int scan = 0; scan < SDL_NUM_SCANCODES; ++scan) {
        SDL_Scancode sc = static_cast<SDL_Scancode>(scan);
        SDL_Keycode key = SDL_GetKeyFromScancode(sc);
        UINT v = HostKeyToVk(scan, key);
        if (v && v < hostKeys_.size() && !hostKeys_[v].scan) hostKeys_[v] = HostKey{sc, key};
      }
    }
    return vk < hostKeys_.size() && hostKeys_[vk].scan ? &hostKeys_[vk] : nullptr;
  }

  // Sends a script event through SDL's queue into Handle, as the host's own
  // would come; what the host had queued before it is taken first, as the
  // host's. FALSE when SDL took no event.
  bool Send(SDL_Event& e) {
    Drain(false);
    if (SDL_PushEvent(&e) != 1) {
      std::fprintf(stderr, "vantorel: cannot send a script event to the window: %s\n", SDL_GetError());
      return false;
    }
    Drain(true);
    return true;
  }

  // Handles what is queued without asking the host for more.
  void Drain(bool script) {
    SDL_Event e;
    while (SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1) Handle(e, script);
  }

  bool OpenWindow() {
    Screen& s = GetScreen();
    int scale = StartScale();
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0) {
      while (scale > 1 && (s.width * scale > usable.w || s.height * scale > usable.h)) --scale;
    }
    std::string title = ToUtf8(WindowText(frame_));
    window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, s.width * scale,
                               s.height * scale, SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE);
    if (!window_) return false;
    title_ = title;
    SDL_SetWindowMinimumSize(window_, s.width, s.height);
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");  // whole factors, sharp pixels
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED);
    if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer_) return false;
    texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, s.width, s.height);
    if (!texture_) return false;
    SDL_DisplayMode mode;
    int display = SDL_GetWindowDisplayIndex(window_);
    if (SDL_GetCurrentDisplayMode(display < 0 ? 0 : display, &mode) == 0 && mode.refresh_rate > 0)
      frameMs_ = static_cast<Uint32>(1000 / mode.refresh_rate);
    if (frameMs_ < 1) frameMs_ = 1;
    SDL_StopTextInput();  // characters come from the key messages until an input panel goes up
    pending_ = RECT{0, 0, s.width, s.height};
    presentDue_ = true;
    lastPresent_ = SDL_GetTicks() - frameMs_;
    ApplyCursor();
    Look();
    return true;
  }

  std::u16string WindowText(HWND hwnd) const {
    if (script_) {
      // Read in place: no message reaches the program at a moment the real
      // clock picks.
      std::lock_guard<std::recursive_mutex> lock(State().lock);
      Window* w = FindWnd(hwnd);
      return w ? w->text.substr(0, 255) : std::u16string();
    }
    WCHAR text[256];
    int n = hwnd ? GetWindowTextW(hwnd, text, 256) : 0;
    return std::u16string(text, n > 0 ? static_cast<size_t>(n) : 0);
  }

  // Follows the frame window: its title, and whether it is shown.
  void Look() {
    if (!IsWindow(frame_)) frame_ = FrameWindow();
    bool visible = frame_ && IsWindowVisible(frame_);
    if (visible != shown_) {
      shown_ = visible;
      if (visible) {
        SDL_ShowWindow(window_);
        Render();
      } else {
        SDL_HideWindow(window_);
      }
    }
    if (frame_) {
      std::string title = ToUtf8(WindowText(frame_));
      if (title != title_) {
        title_ = title;
        SDL_SetWindowTitle(window_, title.c_str());
      }
    }
  }

  // Waits up to ms (-1: no limit) for an event and handles what came.
  void WaitEvent(int ms) {
    SDL_Event e;
    int got = ms < 0 ? SDL_WaitEvent(&e) : SDL_WaitEventTimeout(&e, ms);
    if (got) {
      Handle(e);
      Pump();
    }
  }

  // An event from SDL's queue; script: one a script sent.
  void Handle(const SDL_Event& e, bool script = false) {
    if (e.type == wakeType_) {
      wakePending_ = false;
      return;
    }
    if (script_ && !script && IsHostInput(e)) return;  // only the script moves a scripted run
    switch (e.type) {
      case SDL_WINDOWEVENT:
        if (!window_ || e.window.windowID != SDL_GetWindowID(window_)) break;
        switch (e.window.event) {
          case SDL_WINDOWEVENT_FOCUS_GAINED: InputActive(true); break;
          case SDL_WINDOWEVENT_FOCUS_LOST:
            ReleaseStylus();
            InputActive(false);
            break;
          case SDL_WINDOWEVENT_CLOSE: {
            HWND frame = FrameWindow();
            if (frame) PostMessageW(frame, WM_CLOSE, 0, 0);
            else PostQuitMessage(0);
            break;
          }
          case SDL_WINDOWEVENT_EXPOSED:
          case SDL_WINDOWEVENT_SIZE_CHANGED:
          case SDL_WINDOWEVENT_RESTORED: Render(); break;
          default: break;
        }
        break;
      case SDL_MOUSEMOTION: OnPointer(Pointer::Move, e.motion.x, e.motion.y); break;
      case SDL_MOUSEBUTTONDOWN:
        if (e.button.button == SDL_BUTTON_LEFT) OnPointer(Pointer::Down, e.button.x, e.button.y);
        break;
      case SDL_MOUSEBUTTONUP:
        if (e.button.button == SDL_BUTTON_LEFT) OnPointer(Pointer::Up, e.button.x, e.button.y);
        break;
      case SDL_TEXTINPUT:
        if (typing_ || script) InputText(FromUtf8(e.text.text));
        break;
      case SDL_KEYDOWN:
      case SDL_KEYUP: {
        // F1 asks for help, as the handheld's Start menu does; held down, it
        // asks once.
        if (HostKeyAsksHelp(e.key.keysym.scancode)) {
          if (e.type == SDL_KEYDOWN && !e.key.repeat) InputHelp();
          break;
        }
        UINT vk = HostKeyToVk(e.key.keysym.scancode, e.key.keysym.sym);
        if (vk) InputKey(vk, e.type == SDL_KEYDOWN, e.key.repeat != 0);
        break;
      }
      default: break;
    }
  }

  // A host pointer event at window point (wx, wy). A press outside the
  // picture is no stylus press; a stylus that is down stays on the picture's
  // edge when dragged off it; hover moves are passed on over the picture.
  void OnPointer(Pointer what, int wx, int wy) {
    Screen& s = GetScreen();
    Letterbox box = Box();
    int px, py, x, y;
    WindowToOutput(wx, wy, &px, &py);
    bool clamp = stylusDown_ && what != Pointer::Down;
    if (!LetterboxToScreen(box, s.width, s.height, px, py, clamp, &x, &y)) return;
    if (what == Pointer::Down) {
      if (stylusDown_) return;
      stylusDown_ = true;
    } else if (what == Pointer::Up) {
      if (!stylusDown_) return;
      stylusDown_ = false;
    }
    lastX_ = x;
    lastY_ = y;
    InputPointer(what, x, y);
  }

  void ReleaseStylus() {
    if (!stylusDown_) return;
    stylusDown_ = false;
    InputPointer(Pointer::Up, lastX_, lastY_);
  }

  Letterbox Box() const {
    Screen& s = GetScreen();
    int w = s.width, h = s.height;
    if (renderer_) SDL_GetRendererOutputSize(renderer_, &w, &h);
    return FitLetterbox(w, h, s.width, s.height);
  }

  // Window coordinates and renderer pixels differ on high-density displays.
  void WindowToOutput(int wx, int wy, int* px, int* py) const {
    int ww = 1, wh = 1, ow = 1, oh = 1;
    SDL_GetWindowSize(window_, &ww, &wh);
    SDL_GetRendererOutputSize(renderer_, &ow, &oh);
    *px = ww > 0 ? static_cast<int>(static_cast<long long>(wx) * ow / ww) : wx;
    *py = wh > 0 ? static_cast<int>(static_cast<long long>(wy) * oh / wh) : wy;
  }

  void OutputToWindow(int px, int py, float* wx, float* wy) const {
    int ww = 1, wh = 1, ow = 1, oh = 1;
    SDL_GetWindowSize(window_, &ww, &wh);
    SDL_GetRendererOutputSize(renderer_, &ow, &oh);
    *wx = ow > 0 ? static_cast<float>(px) * ww / ow : px;
    *wy = oh > 0 ? static_cast<float>(py) * wh / oh : py;
  }

  void FlushIfDue() {
    if (presentDue_ && SDL_GetTicks() - lastPresent_ >= frameMs_) Flush();
  }

  // Copies the changed part of the screen memory into the texture and shows it.
  void Flush() {
    if (!texture_) {
      presentDue_ = false;
      return;
    }
    Upload();
    Render();
  }

  // Copies the changed part of the screen memory into the texture.
  void Upload() {
    presentDue_ = false;
    if (!texture_) return;
    Screen& s = GetScreen();
    RECT r = RectIntersect(pending_, RECT{0, 0, s.width, s.height});
    pending_ = RECT{0, 0, 0, 0};
    if (!RectEmpty(r)) {
      if (TracePresents()) TracePresent(r);
      SDL_Rect area = {r.left, r.top, r.right - r.left, r.bottom - r.top};
      void* pixels = nullptr;
      int pitch = 0;
      if (SDL_LockTexture(texture_, &area, &pixels, &pitch) == 0) {
        for (int y = r.top; y < r.bottom; ++y) {
          const BYTE* src = s.bits + static_cast<size_t>(y) * s.stride;
          Uint32* dst = reinterpret_cast<Uint32*>(static_cast<BYTE*>(pixels) + static_cast<size_t>(y - r.top) * pitch);
          if (s.bpp == 8) {
            for (int x = r.left; x < r.right; ++x) dst[x - r.left] = 0xFF000000u | s.palette[src[x]];
          } else {
            for (int x = r.left; x < r.right; ++x) {
              Uint32 v = static_cast<Uint32>(src[2 * x] | (src[2 * x + 1] << 8));
              Uint32 red = (v >> 11) & 0x1F, green = (v >> 5) & 0x3F, blue = v & 0x1F;
              red = (red << 3) | (red >> 2);
              green = (green << 2) | (green >> 4);
              blue = (blue << 3) | (blue >> 2);
              dst[x - r.left] = 0xFF000000u | (red << 16) | (green << 8) | blue;
            }
          }
        }
        SDL_UnlockTexture(texture_);
      }
    }
  }

  // Draws the texture into the window: the picture centred, black bars. With
  // shown, the drawn picture is read back first (0xAARRGGBB, *width x
  // *height, empty when it cannot be read).
  void Render(std::vector<Uint32>* shown = nullptr, int* width = nullptr, int* height = nullptr) {
    if (!renderer_ || !texture_) return;
    Letterbox box = Box();
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    SDL_Rect dst = {box.x, box.y, box.width, box.height};
    SDL_RenderCopy(renderer_, texture_, nullptr, &dst);
    if (shown) {
      int w = 0, h = 0;
      SDL_GetRendererOutputSize(renderer_, &w, &h);
      shown->assign(static_cast<size_t>(w > 0 ? w : 0) * (h > 0 ? h : 0), 0);
      if (shown->empty() ||
          SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, shown->data(), w * 4) != 0) {
        std::fprintf(stderr, "vantorel: cannot read the window's picture back: %s\n", SDL_GetError());
        shown->clear();
      }
      *width = w;
      *height = h;
    }
    SDL_RenderPresent(renderer_);
    lastPresent_ = SDL_GetTicks();
  }

  void ApplyCursor() {
    if (!cursor_) {
      SDL_ShowCursor(SDL_DISABLE);
      return;
    }
    const CursorData* data = GetCursorData(cursor_);
    if (!data) return;
    SDL_Cursor* shape = nullptr;
    SDL_Cursor* made = nullptr;
    if (data->pixels.empty()) {
      SDL_SystemCursor id = SystemCursor(data->systemId);
      auto it = system_.find(id);
      if (it == system_.end()) it = system_.emplace(id, SDL_CreateSystemCursor(id)).first;
      shape = it->second;
    } else {
      // The device's pixels are shown at the picture's scale.
      int k = Box().scale;
      int w = data->width * k, h = data->height * k;
      SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
      if (surface) {
        for (int y = 0; y < h; ++y) {
          Uint32* row = reinterpret_cast<Uint32*>(static_cast<BYTE*>(surface->pixels) + static_cast<size_t>(y) * surface->pitch);
          for (int x = 0; x < w; ++x) row[x] = data->pixels[static_cast<size_t>(y / k) * data->width + x / k];
        }
        made = shape = SDL_CreateColorCursor(surface, data->hotX * k, data->hotY * k);
        SDL_FreeSurface(surface);
      }
    }
    if (shape) SDL_SetCursor(shape);
    SDL_ShowCursor(SDL_ENABLE);
    if (made_) SDL_FreeCursor(made_);
    made_ = made;
  }

  std::atomic<std::thread::id> thread_;  // the thread that runs the windows and waits
  const Uint32 wakeType_;
  std::atomic<bool> wakePending_{false};
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  HWND frame_ = nullptr;
  bool shown_ = false;
  std::string title_;
  Uint32 lastLook_ = 0;
  Uint32 lastHostLook_ = 0;
  bool pumping_ = false;
  DWORD lastIdle_ = 0;
  // Presenting: the area not yet shown, and the pacing on the refresh.
  RECT pending_ = {0, 0, 0, 0};
  bool presentDue_ = false;
  Uint32 frameMs_ = 16;
  Uint32 lastPresent_ = 0;
  // The stylus: down since a press over the picture; its last position.
  bool stylusDown_ = false;
  int lastX_ = 0, lastY_ = 0;
  HCURSOR cursor_ = nullptr;
  bool typing_ = false;  // SDL's text input runs
  // A scripted run: its script; the window point of its pointer; the host key
  // of each virtual key.
  ScriptRunner* script_ = nullptr;
  int pointerX_ = 0, pointerY_ = 0;
  bool keysMapped_ = false;
  std::array<HostKey, 256> hostKeys_{};
  std::map<SDL_SystemCursor, SDL_Cursor*> system_;
  SDL_Cursor* made_ = nullptr;
};

}  // namespace

}  // namespace vt

// The module's entry point (select.cpp looks it up by this name).
extern "C" VT_API vt::Backend* VtCreateHostBackend(std::string* why) {
  using namespace vt;
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");  // Ctrl+C ends the program as usual
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    *why = std::string("SDL video cannot start: ") + SDL_GetError();
    return nullptr;
  }
  return new SdlBackend;
}
