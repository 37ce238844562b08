// The headless backend: no window, the screen lives in memory, the clock is
// virtual and the input comes from a script or from tests in the process.
#include "backend.h"
#include "script.h"

#include <gx.h>
#include <vt/ext.h>
#include <png.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vt/headless.h>

#include <vt/testing.h>
#include "text/unicode.h"
#include "user/window_state.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <mutex>
#include <sstream>

namespace vt {

namespace {

std::atomic<DWORD> g_clock{0};

DWORD VirtualTick() { return g_clock.load(); }
void VirtualSleep(DWORD ms) {
  if (ms != INFINITE) g_clock += ms;
}

// The whole script file; FALSE with the reason when it cannot be read.
bool ReadScript(const char* path, std::string* text, std::string* why) {
  int fd = open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    *why = std::strerror(errno);
    return false;
  }
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    *why = "not a regular file";
    close(fd);
    return false;
  }
  char buf[65536];
  for (;;) {
    ssize_t n = read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      *why = std::strerror(errno);
      close(fd);
      return false;
    }
    if (n == 0) break;
    text->append(buf, static_cast<size_t>(n));
  }
  close(fd);
  return true;
}

class Headless final : public Backend {
 public:
  Headless() {
    VtSetTickSource(&VirtualTick);
    VtSetSleepHook(&VirtualSleep);
    if (const char* path = std::getenv("VANTOREL_SCRIPT"); path && *path) {
      std::string text, why;
      if (!ReadScript(path, &text, &why)) {
        // A run without its script would be a different run: stop at once.
        std::fprintf(stderr, "vantorel: cannot read the script %s: %s\n", path, why.c_str());
        std::fflush(nullptr);
        std::_Exit(2);
      }
      std::string errors;
      if (!Load(text, &errors)) {
        std::istringstream lines(errors);
        for (std::string line; std::getline(lines, line);)
          std::fprintf(stderr, "vantorel: script %s: %s\n", path, line.c_str());
      }
    }
  }

  const char* Name() const override { return "headless"; }
  void WindowCreated(HWND) override {}

  void Pump() override {
    if (pumping_) return;  // a window procedure that looks at the queue while an event is carried out
    pumping_ = true;
    for (;;) {
      ScriptEvent e;
      {
        std::lock_guard<std::mutex> g(lock_);
        auto it = std::find_if(events_.begin(), events_.end(),
                               [](const ScriptEvent& ev) { return ev.verb != Verb::MsgBox; });
        if (it == events_.end() || it->time > g_clock.load()) break;
        e = *it;
        events_.erase(it);
      }
      Run(e);
    }
    pumping_ = false;
  }

  void Idle() override {
    ++g_clock;
    Pump();
  }

  bool Wait(DWORD) override {
    DWORD next = 0;
    bool have = false;
    {
      std::lock_guard<std::mutex> g(lock_);
      for (const ScriptEvent& e : events_) {
        if (e.verb == Verb::MsgBox) continue;
        next = e.time;
        have = true;
        break;
      }
    }
    if (have) {
      if (next > g_clock.load()) g_clock = next;
      Pump();
      return true;
    }
    if (!autoClose_) return false;
    HWND frame = FrameWindow();
    if (!closeAsked_ && frame) {
      closeAsked_ = true;
      Trace("close");
      PostMessageW(frame, WM_CLOSE, 0, 0);
      return true;
    }
    if (closeAsked_ && !quitPosted_) {
      // The program was asked to close and still waits: end its loop.
      quitPosted_ = true;
      Trace("quit");
      PostQuitMessage(0);
      return true;
    }
    return false;
  }

  void Wake() override {}

  void Present(const RECT& rc) override { Trace("present %d %d %d %d", rc.left, rc.top, rc.right, rc.bottom); }

  int MessageBox(HWND, const std::string& text, const std::string& caption, UINT type) override {
    std::string t;
    for (char c : text) {
      if (c == '\n') t += "\\n";
      else if (c != '\r') t += c;
    }
    Trace("msgbox %s: %s", caption.c_str(), t.c_str());
    int answer = 0;
    {
      std::lock_guard<std::mutex> g(lock_);
      if (!answers_.empty()) {
        answer = answers_.front();
        answers_.pop_front();
      } else {
        auto it = std::find_if(events_.begin(), events_.end(), [](const ScriptEvent& e) { return e.verb == Verb::MsgBox; });
        if (it != events_.end()) {
          answer = it->answer;
          if (it->time > g_clock.load()) g_clock = it->time;  // the box stood until the answer
          events_.erase(it);
        }
      }
    }
    if (!answer) answer = DefaultAnswer(type);
    Trace("msgbox answer %s", AnswerName(answer));
    return answer;
  }

  void SetCursor(HCURSOR) override {}
  void MoveCursor(int, int) override {}

  void RaiseWindow(HWND) override {}

  bool Load(const std::string& text, std::string* error) {
    std::vector<ScriptEvent> parsed;
    bool ok = ParseScript(text, &parsed, error);
    std::lock_guard<std::mutex> g(lock_);
    for (ScriptEvent& e : parsed) {
      // Lines keep their order among equal times.
      auto at = std::upper_bound(events_.begin(), events_.end(), e.time,
                                 [](DWORD t, const ScriptEvent& x) { return t < x.time; });
      events_.insert(at, e);
    }
    return ok;
  }

  void Clear() {
    std::lock_guard<std::mutex> g(lock_);
    events_.clear();
    answers_.clear();
    closeAsked_ = quitPosted_ = false;
  }

  void QueueAnswer(int id) {
    std::lock_guard<std::mutex> g(lock_);
    answers_.push_back(id);
  }

  void SetAutoClose(bool on) { autoClose_ = on; }

 private:
  static int DefaultAnswer(UINT type) {
    bool second = (type & MB_DEFMASK) == MB_DEFBUTTON2, third = (type & MB_DEFMASK) == MB_DEFBUTTON3;
    switch (type & MB_TYPEMASK) {
      case MB_OKCANCEL: return second ? IDCANCEL : IDOK;
      case MB_ABORTRETRYIGNORE: return third ? IDIGNORE : IDABORT;  // a retry is never chosen on its own
      case MB_YESNOCANCEL: return third ? IDCANCEL : (second ? IDNO : IDYES);
      case MB_YESNO: return second ? IDNO : IDYES;
      case MB_RETRYCANCEL: return IDCANCEL;
      default: return IDOK;
    }
  }

  void Run(const ScriptEvent& e) {
    switch (e.verb) {
      case Verb::Tap:
        InputPointer(Pointer::Down, e.x, e.y);
        InputPointer(Pointer::Up, e.x, e.y);
        break;
      case Verb::Down: InputPointer(Pointer::Down, e.x, e.y); break;
      case Verb::Move: InputPointer(Pointer::Move, e.x, e.y); break;
      case Verb::Up: InputPointer(Pointer::Up, e.x, e.y); break;
      case Verb::KeyDown: InputKey(e.vk, true); break;
      case Verb::KeyUp: InputKey(e.vk, false); break;
      case Verb::KeyPress:
        InputKey(e.vk, true);
        InputKey(e.vk, false);
        break;
      case Verb::Text: InputText(FromUtf8(e.file)); break;
      case Verb::Shot:
        PresentScreen();
        headless::SaveShot(e.file.c_str());
        break;
      case Verb::Activate: InputActive(true); break;
      case Verb::Deactivate: InputActive(false); break;
      case Verb::Help: {
        // As the shell does when help is asked for: WM_HELP to the program.
        HWND frame = FrameWindow();
        if (frame) PostMessageW(frame, WM_HELP, 0, 0);
        break;
      }
      case Verb::Quit: {
        Trace("quit");
        HWND frame = FrameWindow();
        if (frame) PostMessageW(frame, WM_CLOSE, 0, 0);
        else PostQuitMessage(0);
        break;
      }
      case Verb::MsgBox: break;
    }
  }

  std::mutex lock_;
  std::vector<ScriptEvent> events_;  // by time; message box answers wait for their box
  std::deque<int> answers_;
  bool pumping_ = false;
  std::atomic<bool> autoClose_{true};
  bool closeAsked_ = false;
  bool quitPosted_ = false;
};

Headless* g_headless = nullptr;

// Sounds go into the trace.
class TraceAudio final : public AudioOutput {
 public:
  void Play(const WaveSamples& wave, bool loop) override {
    Trace("sound play %u bytes %u Hz %u bit %u ch%s", unsigned(wave.bytes), unsigned(wave.rate), unsigned(wave.bits),
          unsigned(wave.channels), loop ? " loop" : "");
  }
  void Stop() override { Trace("sound stop"); }
  void Refuse(const char* why) override { Trace("sound refused: %s", why); }
};

// The virtual clock runs from the start, before any static constructor of a
// program asks for the time.
const bool g_early = [] {
  if (SelectedBackend() == BackendKind::Headless) GetBackend();
  return true;
}();

}  // namespace

Backend* CreateHeadlessBackend() {
  g_headless = new Headless;
  return g_headless;
}

AudioOutput* CreateHeadlessAudio() { return new TraceAudio; }

}  // namespace vt

namespace vt::headless {

namespace {

Headless* Get() {
  GetBackend();
  return g_headless;
}

}  // namespace

bool Active() { return Get() != nullptr && &GetBackend() == static_cast<Backend*>(g_headless); }

void Tap(int x, int y) {
  InputPointer(Pointer::Down, x, y);
  InputPointer(Pointer::Up, x, y);
}
void PointerDown(int x, int y) { InputPointer(Pointer::Down, x, y); }
void PointerMove(int x, int y) { InputPointer(Pointer::Move, x, y); }
void PointerUp(int x, int y) { InputPointer(Pointer::Up, x, y); }
void KeyDown(UINT vk) { InputKey(vk, true); }
void KeyUp(UINT vk) { InputKey(vk, false); }
void KeyPress(UINT vk) {
  InputKey(vk, true);
  InputKey(vk, false);
}
void SetHostActive(bool active) { InputActive(active); }
void Text(const char* utf8) {
  if (utf8) InputText(FromUtf8(utf8));
}

DWORD Now() { return g_clock.load(); }

void Advance(DWORD ms) {
  g_clock += ms;
  if (Headless* h = Get()) h->Pump();
}

bool LoadScript(const char* text, std::string* error) {
  Headless* h = Get();
  if (!h) {
    if (error) *error = "the headless backend does not run";
    return false;
  }
  return h->Load(text ? text : "", error);
}

void ClearScript() {
  if (Headless* h = Get()) h->Clear();
}

void SetAutoClose(bool on) {
  if (Headless* h = Get()) h->SetAutoClose(on);
}

DWORD Pixel(int x, int y) {
  Screen& s = GetScreen();
  if (x < 0 || y < 0 || x >= s.width || y >= s.height) return 0;
  const BYTE* row = s.bits + static_cast<size_t>(y) * s.stride;
  if (s.bpp == 8) return s.palette[row[x]] & 0xFFFFFF;
  WORD v = static_cast<WORD>(row[2 * x] | (row[2 * x + 1] << 8));
  DWORD r = (v >> 11) & 0x1F, g = (v >> 5) & 0x3F, b = v & 0x1F;
  r = (r << 3) | (r >> 2);
  g = (g << 2) | (g >> 4);
  b = (b << 3) | (b >> 2);
  return (r << 16) | (g << 8) | b;
}

bool SaveShot(const char* path) {
  if (!path || !*path) return false;
  FILE* f = std::fopen(path, "wb");
  if (!f) {
    std::fprintf(stderr, "vantorel: cannot write the screenshot %s\n", path);
    return false;
  }
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!png || !info) {
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
    return false;
  }
  Screen& s = GetScreen();
  std::vector<png_byte> row(static_cast<size_t>(s.width) * 3);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
    return false;
  }
  png_init_io(png, f);
  png_set_IHDR(png, info, s.width, s.height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  // Shots are many and compared by their pixels: quick to write beats small.
  png_set_compression_level(png, 1);
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
  png_write_info(png, info);
  for (int y = 0; y < s.height; ++y) {
    for (int x = 0; x < s.width; ++x) {
      DWORD c = Pixel(x, y);
      row[3 * x] = static_cast<png_byte>(c >> 16);
      row[3 * x + 1] = static_cast<png_byte>(c >> 8);
      row[3 * x + 2] = static_cast<png_byte>(c);
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  bool ok = std::fclose(f) == 0;
  if (ok) vt::Trace("shot %s", path);
  return ok;
}

std::vector<std::string> Trace() { return TraceLines(); }
void ClearTrace() { TraceClear(); }

void AnswerMessageBox(int answer) {
  if (Headless* h = Get()) h->QueueAnswer(answer);
}

}  // namespace vt::headless
