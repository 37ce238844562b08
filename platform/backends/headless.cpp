// The headless backend: no window, the screen lives in memory, the clock is
// virtual and the input comes from a script or from tests in the process.
#include "backend.h"
#include "script_runner.h"

#include <gx.h>
#include <vt/headless.h>

#include <vt/testing.h>
#include "kernel/trace_internal.h"
#include "text/unicode.h"
#include "user/window_state.h"

#include <memory>

namespace vt {

namespace {

// Works in both directions: the window manager's calls go to the script runner, and the runner's
// actions come back through ScriptHost and enter the window manager by the Input functions.
class Headless final : public Backend, public ScriptHost {
 public:
  // The runner belongs to GetScript and is only referenced here. It calls back through the pointer
  // set here, so this object has to outlive its use.
  Headless() : script_(GetScript()) { script_.SetHost(this); }

  const char* Name() const override { return "headless"; }
  void WindowCreated(HWND) override {}

  void Pump() override { script_.Pump(); }
  void Idle() override { script_.Idle(); }
  // The timeout is dropped and the runner alone decides. By the backend contract, false makes the
  // caller wait for posts from the program's other threads itself.
  bool Wait(DWORD) override { return script_.Wait(); }
  void Wake() override {}

  void Present(const RECT& rc) override { TracePresent(rc); }

  int MessageBox(HWND, const std::string& text, const std::string& caption, UINT type) override {
    return script_.MessageBox(text, caption, type);
  }

  void SetCursor(HCURSOR) override {}
  void MoveCursor(int, int) override {}

  void RaiseWindow(HWND) override {}

  ScriptRunner& Script() { return script_; }

  // The script's input goes straight to the window manager.
  void ScriptPointer(Pointer what, int x, int y) override { InputPointer(what, x, y); }
  // The repeat flag keeps its default, so a scripted key press is not marked as auto-repeat.
  void ScriptKey(UINT vk, bool down) override { InputKey(vk, down); }
  void ScriptText(const std::string& utf8) override { InputText(FromUtf8(utf8)); }
  void ScriptActive(bool active) override { InputActive(active); }
  void ScriptHelp() override { InputHelp(); }
  void ScriptShot(const std::string& file) override {
    PresentScreen();
    headless::SaveShot(file.c_str());
  }

 private:
  ScriptRunner& script_;
};

// Null until CreateHeadlessBackend runs. Being constant-initialized, it cannot be reset by this
// file's static initialization after another file's constructor has already made the backend.
Headless* g_headless = nullptr;

// Sounds go into the trace, and on to the host's output when there is one.
class TraceAudio final : public AudioOutput {
 public:
  // Takes ownership of host; without one, sounds are only traced.
  explicit TraceAudio(AudioOutput* host = nullptr) : host_(host) {}
  void Play(const WaveSamples& wave, bool loop) override {
    Trace("sound play %u bytes %u Hz %u bit %u ch%s", unsigned(wave.bytes), unsigned(wave.rate), unsigned(wave.bits),
          unsigned(wave.channels), loop ? " loop" : "");
    if (host_) host_->Play(wave, loop);
  }
  void Stop() override {
    Trace("sound stop");
    if (host_) host_->Stop();
  }
  void Refuse(const char* why) override {
    Trace("sound refused: %s", why);
    if (host_) host_->Refuse(why);
  }

 private:
  std::unique_ptr<AudioOutput> host_;
};

// The virtual clock runs from the start, before any static constructor of a
// program asks for the time.
const bool g_early = [] {
  // The test keeps a host backend out of static initialization: that one is still made on first
  // use.
  if (SelectedBackend() == BackendKind::Headless) GetBackend();
  return true;
}();

}  // namespace

Backend* CreateHeadlessBackend() {
  // Kept under its own type as well, so that the functions below reach Script(), which Backend
  // does not have.
  g_headless = new Headless;
  return g_headless;
}

AudioOutput* CreateHeadlessAudio() { return new TraceAudio; }

AudioOutput* CreateTracedAudio(AudioOutput* host) { return new TraceAudio(host); }

}  // namespace vt

namespace vt::headless {

namespace {

// GetBackend comes first because it may be what creates the object and sets g_headless. The result
// is null when another backend runs, so callers check it.
Headless* Get() {
  GetBackend();
  return g_headless;
}

}  // namespace

// The comparison also demands that the headless object is the backend in use, not merely that one
// was made. The cast yields the address of its Backend part, which is what GetBackend refers to.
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

DWORD Now() {
  Headless* h = Get();
  return h ? h->Script().Now() : 0;
}

void Advance(DWORD ms) {
  if (Headless* h = Get()) {
    // The clock moves before the pump, so that script input falling due within these milliseconds
    // is delivered by this call.
    h->Script().Advance(ms);
    h->Pump();
  }
}

bool LoadScript(const char* text, std::string* error) {
  Headless* h = Get();
  if (!h) {
    if (error) *error = "the headless backend does not run";
    return false;
  }
  // A null text is loaded as an empty script.
  return h->Script().Load(text ? text : "", error);
}

void ClearScript() {
  if (Headless* h = Get()) h->Script().Clear();
}

void SetAutoClose(bool on) {
  if (Headless* h = Get()) h->Script().SetAutoClose(on);
}

namespace {

// A screen pixel as 0xRRGGBB (8-bit screens through their palette).
DWORD RgbAt(const Screen& s, const BYTE* row, int x) {
  // Palette entries already hold red in bits 16 to 23; the mask drops the byte above.
  if (s.bpp == 8) return s.palette[row[x]] & 0xFFFFFF;
  WORD v = static_cast<WORD>(row[2 * x] | (row[2 * x + 1] << 8));
  DWORD r = (v >> 11) & 0x1F, g = (v >> 5) & 0x3F, b = v & 0x1F;
  // The top bits are repeated at the bottom so that the full range is reached: 31 becomes 248 | 7
  // = 255, 16 becomes 128 | 4 = 132, and 0 stays 0.
  r = (r << 3) | (r >> 2);
  g = (g << 2) | (g >> 4);
  b = (b << 3) | (b >> 2);
  return (r << 16) | (g << 8) | b;
}

}  // namespace

DWORD Pixel(int x, int y) {
  Screen& s = GetScreen();
  // A point off the screen gives 0, which a caller cannot tell from black.
  if (x < 0 || y < 0 || x >= s.width || y >= s.height) return 0;
  return RgbAt(s, s.bits + static_cast<size_t>(y) * s.stride, x);
}

namespace {

// A 5-6-5 pixel as its R, G, B bytes, widened as RgbAt widens it, one entry
// per pixel value (R in the low byte).
const uint32_t* Rgb565Table() {
  // Built once, on first use, and kept until the program ends: 65536 entries of 4 bytes, 256 KB.
  static const uint32_t* table = [] {
    auto* t = new uint32_t[65536];
    for (uint32_t v = 0; v < 65536; ++v) {
      const uint32_t r = (v >> 11) & 0x1F, g = (v >> 5) & 0x3F, b = v & 0x1F;
      // The byte order is the reverse of RgbAt's: 0xF800, pure red, becomes 0x0000FF here and
      // 0xFF0000 there.
      t[v] = ((r << 3) | (r >> 2)) | (((g << 2) | (g >> 4)) << 8) | (((b << 3) | (b >> 2)) << 16);
    }
    return t;
  }();
  return table;
}

}  // namespace

bool SaveShot(const char* path) {
  Screen& s = GetScreen();
  // Null for 8-bit screens, whose rows go through the palette; the row function tests the same bpp
  // before it uses the table.
  const uint32_t* rgb565 = s.bpp == 8 ? nullptr : Rgb565Table();
  // WriteShot gets a function that fills one row on request, three bytes a pixel in the order R,
  // G, B.
  return WriteShot(path, s.width, s.height, [&s, rgb565](int y, BYTE* rgb) {
    const BYTE* row = s.bits + static_cast<size_t>(y) * s.stride;
    if (s.bpp == 8) {
      for (int x = 0; x < s.width; ++x, rgb += 3) {
        const DWORD c = s.palette[row[x]];
        // Red is taken from the high end here and from the low end in the 16-bit loop below, as
        // the palette and the table store it differently.
        rgb[0] = static_cast<BYTE>(c >> 16);
        rgb[1] = static_cast<BYTE>(c >> 8);
        rgb[2] = static_cast<BYTE>(c);
      }
      return;
    }
    for (int x = 0; x < s.width; ++x, rgb += 3) {
      const uint32_t c = rgb565[row[2 * x] | (row[2 * x + 1] << 8)];
      rgb[0] = static_cast<BYTE>(c);
      rgb[1] = static_cast<BYTE>(c >> 8);
      rgb[2] = static_cast<BYTE>(c >> 16);
    }
  });
}

std::vector<std::string> Trace() { return TraceLines(); }
void ClearTrace() { TraceClear(); }

void AnswerMessageBox(int answer) {
  if (Headless* h = Get()) h->Script().QueueAnswer(answer);
}

}  // namespace vt::headless
