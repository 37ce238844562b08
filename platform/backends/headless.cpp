// The headless backend: no window, the screen lives in memory, the clock is
// virtual and the input comes from a script or from tests in the process.
#include "backend.h"

#include <gx.h>
#include <png.h>
#include <vt/headless.h>

#include "files_internal.h"
#include "screen.h"
#include "trace.h"
#include "window_state.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <fstream>
#include <mutex>
#include <sstream>

namespace vt {

namespace {

std::atomic<DWORD> g_clock{0};

DWORD VirtualTick() { return g_clock.load(); }
void VirtualSleep(DWORD ms) {
  if (ms != INFINITE) g_clock += ms;
}

enum class Verb { Tap, Down, Move, Up, KeyDown, KeyUp, KeyPress, Text, Shot, MsgBox, Activate, Deactivate, Quit };

struct Event {
  DWORD time = 0;
  Verb verb = Verb::Quit;
  int x = 0, y = 0;
  UINT vk = 0;
  int answer = 0;
  std::string file;
};

struct Answer {
  const char* name;
  int id;
};
const Answer kAnswers[] = {{"ok", IDOK},         {"cancel", IDCANCEL}, {"abort", IDABORT}, {"retry", IDRETRY},
                           {"ignore", IDIGNORE}, {"yes", IDYES},       {"no", IDNO}};

const char* AnswerName(int id) {
  for (const Answer& a : kAnswers)
    if (a.id == id) return a.name;
  return "?";
}

struct KeyName {
  const char* name;
  UINT vk;
};
const KeyName kKeyNames[] = {
    {"LEFT", VK_LEFT},       {"RIGHT", VK_RIGHT},     {"UP", VK_UP},         {"DOWN", VK_DOWN},
    {"RETURN", VK_RETURN},   {"ENTER", VK_RETURN},    {"ESCAPE", VK_ESCAPE}, {"ESC", VK_ESCAPE},
    {"SPACE", VK_SPACE},     {"BACK", VK_BACK},       {"TAB", VK_TAB},       {"DELETE", VK_DELETE},
    {"INSERT", VK_INSERT},   {"HOME", VK_HOME},       {"END", VK_END},       {"PRIOR", VK_PRIOR},
    {"NEXT", VK_NEXT},       {"PAUSE", VK_PAUSE},     {"SHIFT", VK_SHIFT},   {"CONTROL", VK_CONTROL},
    {"CTRL", VK_CONTROL},    {"ALT", VK_MENU},        {"MENU", VK_MENU},     {"MULTIPLY", VK_MULTIPLY},
    {"ADD", VK_ADD},         {"SUBTRACT", VK_SUBTRACT}, {"A", VK_GX_A},      {"B", VK_GX_B},
    {"C", VK_GX_C},          {"START", VK_GX_START},
};

bool ParseInt(const std::string& s, long* v) {
  if (s.empty()) return false;
  char* end = nullptr;
  long n = std::strtol(s.c_str(), &end, 0);
  if (!end || *end) return false;
  *v = n;
  return true;
}

class Headless final : public Backend {
 public:
  Headless() {
    VtSetTickSource(&VirtualTick);
    VtSetSleepHook(&VirtualSleep);
    if (const char* path = std::getenv("VANTOREL_SCRIPT"); path && *path) {
      std::ifstream in(path, std::ios::binary);
      if (!in) {
        std::fprintf(stderr, "vantorel: cannot read the script %s\n", path);
      } else {
        std::stringstream text;
        text << in.rdbuf();
        std::string error;
        if (!Load(text.str(), &error)) std::fprintf(stderr, "vantorel: script %s: %s\n", path, error.c_str());
      }
    }
  }

  const char* Name() const override { return "headless"; }
  void WindowCreated(HWND) override {}

  void Pump() override {
    if (pumping_) return;  // a window procedure that looks at the queue while an event is carried out
    pumping_ = true;
    for (;;) {
      Event e;
      {
        std::lock_guard<std::mutex> g(lock_);
        auto it = std::find_if(events_.begin(), events_.end(),
                               [](const Event& ev) { return ev.verb != Verb::MsgBox; });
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
      for (const Event& e : events_) {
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
        auto it = std::find_if(events_.begin(), events_.end(), [](const Event& e) { return e.verb == Verb::MsgBox; });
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

  bool Load(const std::string& text, std::string* error) {
    std::istringstream in(text);
    std::string line;
    int number = 0;
    bool ok = true;
    std::vector<Event> parsed;
    while (std::getline(in, line)) {
      ++number;
      if (auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
      std::istringstream words(line);
      std::vector<std::string> w;
      for (std::string s; words >> s;) w.push_back(s);
      if (w.empty()) continue;
      Event e;
      std::string why = ParseLine(w, &e);
      if (why.empty() && e.verb == Verb::Text) e.file = TextOf(line);
      if (!why.empty()) {
        if (ok && error) *error = "line " + std::to_string(number) + ": " + why;
        ok = false;
        continue;
      }
      parsed.push_back(e);
    }
    std::lock_guard<std::mutex> g(lock_);
    for (Event& e : parsed) {
      // Lines keep their order among equal times.
      auto at = std::upper_bound(events_.begin(), events_.end(), e.time,
                                 [](DWORD t, const Event& x) { return t < x.time; });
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

  // The text of a "text" line: everything after the verb and one blank, so
  // that inner and trailing blanks are typed too.
  static std::string TextOf(const std::string& line) {
    size_t at = line.find("text");
    if (at == std::string::npos) return "";
    at += 4;
    if (at < line.size() && (line[at] == ' ' || line[at] == '\t')) ++at;
    std::string t = line.substr(at);
    if (!t.empty() && t.back() == '\r') t.pop_back();
    return t;
  }

  static std::string ParseLine(const std::vector<std::string>& w, Event* e) {
    long t;
    if (!ParseInt(w[0], &t) || t < 0) return "the line does not begin with a time in milliseconds";
    e->time = static_cast<DWORD>(t);
    if (w.size() < 2) return "no action";
    const std::string& verb = w[1];
    auto point = [&](Verb v) -> std::string {
      long x, y;
      if (w.size() != 4 || !ParseInt(w[2], &x) || !ParseInt(w[3], &y)) return verb + " needs X and Y";
      e->verb = v;
      e->x = static_cast<int>(x);
      e->y = static_cast<int>(y);
      return "";
    };
    if (verb == "tap") return point(Verb::Tap);
    if (verb == "down") return point(Verb::Down);
    if (verb == "move") return point(Verb::Move);
    if (verb == "up") return point(Verb::Up);
    if (verb == "key") {
      if (w.size() != 4) return "key needs down, up or press and a key name";
      if (w[2] == "down") e->verb = Verb::KeyDown;
      else if (w[2] == "up") e->verb = Verb::KeyUp;
      else if (w[2] == "press") e->verb = Verb::KeyPress;
      else return "key needs down, up or press";
      e->vk = headless::KeyFromName(w[3].c_str());
      if (!e->vk) return "unknown key name " + w[3];
      return "";
    }
    if (verb == "text") {
      if (w.size() < 3) return "text needs the characters to type";
      e->verb = Verb::Text;
      return "";
    }
    if (verb == "shot") {
      if (w.size() != 3) return "shot needs a file name";
      e->verb = Verb::Shot;
      e->file = w[2];
      return "";
    }
    if (verb == "msgbox") {
      if (w.size() != 3) return "msgbox needs an answer";
      for (const Answer& a : kAnswers) {
        if (w[2] == a.name) {
          e->verb = Verb::MsgBox;
          e->answer = a.id;
          return "";
        }
      }
      return "unknown message box answer " + w[2];
    }
    if (w.size() == 2 && verb == "activate") return e->verb = Verb::Activate, "";
    if (w.size() == 2 && verb == "deactivate") return e->verb = Verb::Deactivate, "";
    if (w.size() == 2 && verb == "quit") return e->verb = Verb::Quit, "";
    return "unknown action " + verb;
  }

  void Run(const Event& e) {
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
      case Verb::Text: InputText(FromUtf8(e.file.data(), e.file.size())); break;
      case Verb::Shot:
        PresentScreen();
        headless::SaveShot(e.file.c_str());
        break;
      case Verb::Activate: InputActive(true); break;
      case Verb::Deactivate: InputActive(false); break;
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
  std::vector<Event> events_;  // by time; message box answers wait for their box
  std::deque<int> answers_;
  bool pumping_ = false;
  std::atomic<bool> autoClose_{true};
  bool closeAsked_ = false;
  bool quitPosted_ = false;
};

Headless* g_headless = nullptr;

// The virtual clock runs from the start, before any static constructor of a
// program asks for the time.
const bool g_early = [] {
  if (HeadlessBackend()) GetBackend();
  return true;
}();

}  // namespace

Backend* CreateHeadlessBackend() {
  g_headless = new Headless;
  return g_headless;
}

Backend& GetBackend() {
  static Backend* backend = [] {
    Backend* b = nullptr;
    if (!HeadlessBackend()) {
      if (CreateHostBackend) b = CreateHostBackend();
      if (!b) std::fprintf(stderr, "vantorel: no display backend could start; running headless\n");
    }
    return b ? b : CreateHeadlessBackend();
  }();
  return *backend;
}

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
  if (utf8) InputText(FromUtf8(utf8, std::strlen(utf8)));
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

UINT KeyFromName(const char* name) {
  if (!name || !*name) return 0;
  std::string n;
  for (const char* p = name; *p; ++p) n.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(*p))));
  for (const KeyName& k : kKeyNames)
    if (n == k.name) return k.vk;
  if (n.size() == 1 && n[0] >= '0' && n[0] <= '9') return static_cast<UINT>(n[0]);
  if (n.size() == 5 && n.compare(0, 4, "KEY_") == 0 && n[4] >= 'A' && n[4] <= 'Z') return static_cast<UINT>(n[4]);
  if (n.size() >= 2 && n.size() <= 3 && n[0] == 'F') {
    long f;
    if (ParseInt(n.substr(1), &f) && f >= 1 && f <= 12) return static_cast<UINT>(VK_F1 + f - 1);
  }
  long v;
  if (n.size() > 2 && n[0] == '0' && n[1] == 'X' && ParseInt(name, &v) && v > 0 && v < 256) return static_cast<UINT>(v);
  return 0;
}

}  // namespace vt::headless
