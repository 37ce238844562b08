// A run's script on its virtual clock, shared by the backends.
#include "script_runner.h"

#include <vt/ext.h>
#include <vt/testing.h>

#include "kernel/host_library.h"

#include <png.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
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

const char* NamedScript() {
  const char* path = std::getenv("VANTOREL_SCRIPT");
  return path && *path ? path : nullptr;
}

}  // namespace

ScriptRunner::ScriptRunner() : clock_(g_clock) {
  VtSetTickSource(&VirtualTick);
  VtSetSleepHook(&VirtualSleep);
}

void ScriptRunner::LoadNamed() {
  const char* path = NamedScript();
  if (!path) return;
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

bool ScriptRunner::Load(const std::string& text, std::string* error) {
  std::vector<ScriptEvent> parsed;
  bool ok = ParseScript(text, &parsed, error);
  std::lock_guard<std::mutex> g(lock_);
  for (ScriptEvent& e : parsed) {
    // Lines keep their order among equal times; a script in time order only
    // ever appends.
    std::deque<ScriptEvent>& to = e.verb == Verb::MsgBox ? boxes_ : lines_;
    if (to.empty() || to.back().time <= e.time) {
      to.push_back(std::move(e));
      continue;
    }
    auto at = std::upper_bound(to.begin(), to.end(), e.time, [](DWORD t, const ScriptEvent& x) { return t < x.time; });
    to.insert(at, std::move(e));
  }
  NoteDue();
  return ok;
}

void ScriptRunner::NoteDue() {
  due_.store(lines_.empty() ? kNothingDue : lines_.front().time, std::memory_order_release);
}

void ScriptRunner::Clear() {
  std::lock_guard<std::mutex> g(lock_);
  lines_.clear();
  boxes_.clear();
  NoteDue();
  answers_.clear();
  closeAsked_ = quitPosted_ = false;
}

void ScriptRunner::QueueAnswer(int id) {
  std::lock_guard<std::mutex> g(lock_);
  answers_.push_back(id);
}

void ScriptRunner::Pump() {
  if (clock_.load() < due_.load(std::memory_order_acquire)) return;  // no line is due: most polls
  if (pumping_ || !host_) return;  // a window procedure that looks at the queue while a line is carried out
  pumping_ = true;
  for (;;) {
    ScriptEvent e;
    {
      std::lock_guard<std::mutex> g(lock_);
      if (lines_.empty() || lines_.front().time > clock_.load()) break;
      e = std::move(lines_.front());
      lines_.pop_front();
      NoteDue();
    }
    Run(e);
  }
  pumping_ = false;
}

void ScriptRunner::Idle() {
  ++clock_;
  Pump();
}

bool ScriptRunner::Wait() {
  const uint64_t due = due_.load(std::memory_order_acquire);
  if (due != kNothingDue) {
    const DWORD next = static_cast<DWORD>(due);
    if (next > clock_.load()) clock_ = next;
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

int ScriptRunner::MessageBox(const std::string& text, const std::string& caption, UINT type) {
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
      if (!boxes_.empty()) {
        const ScriptEvent& box = boxes_.front();
        answer = box.answer;
        if (box.time > clock_.load()) clock_ = box.time;  // the box stood until the answer
        boxes_.pop_front();
      }
    }
  }
  if (!answer) answer = DefaultAnswer(type);
  Trace("msgbox answer %s", AnswerName(answer));
  return answer;
}

int ScriptRunner::DefaultAnswer(UINT type) {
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

void ScriptRunner::Run(const ScriptEvent& e) {
  switch (e.verb) {
    case Verb::Tap:
      host_->ScriptPointer(Pointer::Down, e.x, e.y);
      host_->ScriptPointer(Pointer::Up, e.x, e.y);
      break;
    case Verb::Down: host_->ScriptPointer(Pointer::Down, e.x, e.y); break;
    case Verb::Move: host_->ScriptPointer(Pointer::Move, e.x, e.y); break;
    case Verb::Up: host_->ScriptPointer(Pointer::Up, e.x, e.y); break;
    case Verb::KeyDown: host_->ScriptKey(e.vk, true); break;
    case Verb::KeyUp: host_->ScriptKey(e.vk, false); break;
    case Verb::KeyPress:
      host_->ScriptKey(e.vk, true);
      host_->ScriptKey(e.vk, false);
      break;
    case Verb::Text: host_->ScriptText(e.file); break;
    case Verb::Shot: host_->ScriptShot(e.file); break;
    case Verb::Activate: host_->ScriptActive(true); break;
    case Verb::Deactivate: host_->ScriptActive(false); break;
    case Verb::Help: host_->ScriptHelp(); break;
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

bool ScriptNamed() { return NamedScript() != nullptr; }

ScriptRunner& GetScript() {
  static ScriptRunner* script = [] {
    auto* s = new ScriptRunner;  // lives to the end: the clock is asked for until the last static destructor
    s->LoadNamed();
    return s;
  }();
  return *script;
}

namespace {

// A script run in a window keeps the virtual clock from the start too, before
// any static constructor of a program asks for the time (the headless backend
// is made that early itself).
const bool g_early = [] {
  if (SelectedBackend() == BackendKind::Host && ScriptNamed()) GetScript();
  return true;
}();

#define VT_PNG_FUNCTIONS(X) \
  X(png_create_write_struct) \
  X(png_create_info_struct) \
  X(png_destroy_write_struct) \
  X(png_set_longjmp_fn) \
  X(png_set_write_fn) \
  X(png_get_io_ptr) \
  X(png_set_IHDR) \
  X(png_set_compression_level) \
  X(png_set_filter) \
  X(png_write_info) \
  X(png_write_row) \
  X(png_write_end)

struct PngApi {
  VT_PNG_FUNCTIONS(VT_HOST_FUNCTION_MEMBER)
};

// The PNG writer's functions, opened with the first shot; NULL when its
// library cannot be had.
const PngApi* Png() {
  return OpenHostApi<PngApi>("writing a screenshot", {"libpng16.so.16", "libpng16.so"},
                             [](HostLibrary& lib, PngApi& api) { VT_PNG_FUNCTIONS(VT_HOST_FUNCTION_BIND) });
}

}  // namespace

namespace {

// The last shot written: its pixels and its file's bytes. A shot of the same
// pixels (a still screen taken twice) is the same file, written again.
struct LastShot {
  std::mutex lock;
  int width = 0, height = 0;
  std::vector<png_byte> rgb;
  std::string file;
};

LastShot& Last() {
  static LastShot* last = new LastShot;
  return *last;
}

void AppendPng(png_structp png, png_bytep data, png_size_t n) {
  static_cast<std::string*>(Png()->png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), n);
}

// The PNG file of width x height RGB pixels: filter none, zlib level 1.
bool EncodePng(const PngApi* api, int width, int height, const png_byte* rgb, std::string* out) {
  png_structp png = api->png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? api->png_create_info_struct(png) : nullptr;
  if (!png || !info) {
    api->png_destroy_write_struct(&png, &info);
    return false;
  }
  if (setjmp(*api->png_set_longjmp_fn(png, std::longjmp, sizeof(std::jmp_buf)))) {
    api->png_destroy_write_struct(&png, &info);
    return false;
  }
  api->png_set_write_fn(png, out, &AppendPng, nullptr);
  api->png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                    PNG_FILTER_TYPE_DEFAULT);
  // Shots are many and compared by their pixels: quick to write beats small.
  api->png_set_compression_level(png, 1);
  api->png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
  api->png_write_info(png, info);
  const size_t stride = static_cast<size_t>(width) * 3;
  for (int y = 0; y < height; ++y) api->png_write_row(png, rgb + stride * static_cast<size_t>(y));
  api->png_write_end(png, nullptr);
  api->png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

bool WriteShot(const char* path, int width, int height, const std::function<void(int y, BYTE* rgb)>& rows) {
  if (!path || !*path || width <= 0 || height <= 0) return false;
  const PngApi* api = Png();
  if (!api) return false;
  const size_t stride = static_cast<size_t>(width) * 3;
  std::vector<png_byte> rgb(stride * static_cast<size_t>(height));
  for (int y = 0; y < height; ++y) rows(y, rgb.data() + stride * static_cast<size_t>(y));

  LastShot& last = Last();
  std::lock_guard<std::mutex> guard(last.lock);
  if (width != last.width || height != last.height || rgb != last.rgb) {
    std::string file;
    if (!EncodePng(api, width, height, rgb.data(), &file)) return false;
    last.width = width;
    last.height = height;
    last.rgb = std::move(rgb);
    last.file = std::move(file);
  }
  FILE* f = std::fopen(path, "wb");
  if (!f) {
    std::fprintf(stderr, "vantorel: cannot write the screenshot %s\n", path);
    return false;
  }
  bool ok = std::fwrite(last.file.data(), 1, last.file.size(), f) == last.file.size();
  ok = std::fclose(f) == 0 && ok;
  if (ok) Trace("shot %s", path);
  return ok;
}

}  // namespace vt
