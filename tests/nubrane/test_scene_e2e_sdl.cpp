// Nubrane's opening on the SDL2 backend under a virtual X server: the taps,
// keys and typed text of games/Nubrane/e2e/sdl_script.txt are sent to the
// window at their times on the real clock, and at each of the script's shots
// (all taken while nothing moves: the intro, the menu, the high-score table,
// the end-of-game question) the window shows exactly, pixel for pixel, the
// screenshot the headless run of the same script took at the same time; the
// program then ends by itself with status 0. The script is the opening of
// the end-to-end script (the whole one covers six minutes of real time),
// ending the first game from the menu. Skipped without Xvfb, as the SDL tests
// are.
#include "sdl_fixture.h"

#include <X11/Xutil.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "png_file.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Line {
  unsigned time;
  std::string verb, a, b;
};

std::vector<Line> ReadScript(const std::string& path) {
  std::vector<Line> lines;
  std::ifstream in(path);
  for (std::string text; std::getline(in, text);) {
    if (auto hash = text.find('#'); hash != std::string::npos) text.erase(hash);
    std::istringstream words(text);
    Line l;
    if (!(words >> l.time >> l.verb)) continue;
    words >> l.a >> l.b;
    lines.push_back(l);
  }
  return lines;
}

KeySym SymOf(const std::string& name) {
  if (name == "ESCAPE") return XK_Escape;
  if (name == "RETURN") return XK_Return;
  if (name == "SPACE") return XK_space;
  return NoSymbol;
}

class NubraneSdlTest : public vttest::SdlWindow {
 protected:
  // The window's 240 x 320 picture as 0xRRGGBB.
  std::vector<unsigned> Grab(Window w) {
    std::vector<unsigned> px;
    XImage* image = XGetImage(x_, w, 0, 0, 240, 320, AllPlanes, ZPixmap);
    if (!image) return px;
    px.resize(size_t(240) * 320);
    for (int y = 0; y < 320; ++y)
      for (int x = 0; x < 240; ++x) px[size_t(y) * 240 + x] = unsigned(XGetPixel(image, x, y) & 0xFFFFFF);
    XDestroyImage(image);
    return px;
  }

  // A letter typed as a person types it: capitals with the shift key held.
  void Letter(Window w, char c) {
    const bool upper = std::isupper(static_cast<unsigned char>(c));
    const KeySym sym = XK_a + (std::tolower(static_cast<unsigned char>(c)) - 'a');
    const KeyCode shift = XKeysymToKeycode(x_, XK_Shift_L);
    auto send = [&](int type, KeyCode code, unsigned state) {
      XEvent e = {};
      e.xkey.type = type;
      e.xkey.display = x_;
      e.xkey.window = w;
      e.xkey.root = DefaultRootWindow(x_);
      e.xkey.keycode = code;
      e.xkey.state = state;
      e.xkey.same_screen = True;
      e.xkey.time = CurrentTime;
      XSendEvent(x_, w, True, type == KeyPress ? KeyPressMask : KeyReleaseMask, &e);
    };
    if (upper) send(KeyPress, shift, 0);
    send(KeyPress, XKeysymToKeycode(x_, sym), upper ? ShiftMask : 0);
    send(KeyRelease, XKeysymToKeycode(x_, sym), upper ? ShiftMask : 0);
    if (upper) send(KeyRelease, shift, ShiftMask);
    XFlush(x_);
  }
};

TEST_F(NubraneSdlTest, TheOpeningLooksAsItDoesHeadlessAtEveryShot) {
#ifdef VT_NUBRANE_SDL_SANITIZED
  // Loading a level takes real time that the headless clock does not count;
  // under the sanitizers it is long enough to pause the fires beside the menu
  // on another picture.
  GTEST_SKIP() << "the sanitizers slow the program beyond the script's timing";
#endif
  const std::string script = std::string(VT_NUBRANE_E2E_DIR) + "/sdl_script.txt";
  const std::string seed = std::string(VT_NUBRANE_E2E_DIR) + "/registry.reg";
  // Both runs start from the end-to-end run's registry file (its fixed
  // "Random" seed).
  for (const char* copy : {"headless.reg", "sdl.reg"}) {
    const std::string cmd = "cp '" + seed + "' '" + dir_ + "/" + copy + "'";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
  }
  // The headless run of the same script, for its screenshots.
  {
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      if (chdir(dir_.c_str()) != 0) _exit(126);
      setenv("VANTOREL_BACKEND", "headless", 1);
      setenv("VANTOREL_SCRIPT", script.c_str(), 1);
      setenv("VANTOREL_REGISTRY", (dir_ + "/headless.reg").c_str(), 1);
      setenv("VANTOREL_INSTANCE_DIR", dir_.c_str(), 1);
      unsetenv("VANTOREL_DISPLAY");
      unsetenv("VANTOREL_TRACE");
      execl((vttest::BinFolder() + "/Nubrane").c_str(), "Nubrane", static_cast<char*>(nullptr));
      _exit(127);
    }
    ASSERT_EQ(vttest::WaitChild(pid, 60), 0);
  }
  StartProgram("Nubrane", {}, {{"VANTOREL_SCALE", "1"}, {"VANTOREL_REGISTRY", dir_ + "/sdl.reg"}});
  Window w = 0;
  ASSERT_TRUE(vttest::WaitFor(20, [&] { return (w = FindWindow("Nubrane")) != 0 && Mapped(w); }));
  const auto start = Clock::now();
  int shots = 0, compared = 0;
  for (const Line& l : ReadScript(script)) {
    std::this_thread::sleep_until(start + std::chrono::milliseconds(l.time));
    if (l.verb == "tap") {
      Click(w, std::atoi(l.a.c_str()), std::atoi(l.b.c_str()));
    } else if (l.verb == "key") {
      ASSERT_EQ(l.a, "press");
      ASSERT_NE(SymOf(l.b), KeySym(NoSymbol)) << l.b;
      Key(w, SymOf(l.b));
    } else if (l.verb == "text") {
      for (char c : l.a) Letter(w, c);
    } else if (l.verb == "shot") {
      ++shots;
      int width = 0, height = 0;
      std::vector<unsigned> want;
      ASSERT_TRUE(vttest::ReadPng(dir_ + "/" + l.a, &width, &height, &want)) << l.a;
      ASSERT_EQ(width, 240);
      ASSERT_EQ(height, 320);
      // The same picture within 200 ms of the script's time.
      bool same = false;
      std::vector<unsigned> got;
      for (int k = 0; k < 8 && !same; ++k) {
        got = Grab(w);
        same = got == want;
        if (!same) std::this_thread::sleep_for(std::chrono::milliseconds(25));
      }
      size_t differ = 0;
      int left = 240, top = 320, right = -1, bottom = -1;
      for (size_t i = 0; i < got.size() && i < want.size(); ++i) {
        if (got[i] == want[i]) continue;
        ++differ;
        const int x = int(i % 240), y = int(i / 240);
        left = std::min(left, x), right = std::max(right, x), top = std::min(top, y), bottom = std::max(bottom, y);
      }
      EXPECT_TRUE(same) << l.a << ": " << differ << " pixels differ, within (" << left << ", " << top << ") - ("
                        << right << ", " << bottom << ")";
      compared += same;
    }
  }
  EXPECT_GE(shots, 6);
  EXPECT_EQ(compared, shots);
  // The end of the game with nothing to enter ends the program.
  EXPECT_EQ(vttest::WaitChild(program_, 30), 0);
  program_ = -1;
}

}  // namespace
