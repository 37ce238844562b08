// The demonstration title on the SDL2 backend under a virtual X server: the
// tour of the headless run, taken as a person would (pointer clicks and keys
// through the X server, the name typed as text), reaches the same commands
// and shows the same pictures where nothing moves.
#include <gtest/gtest.h>

#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <cctype>
#include <fstream>

#include "demo_runs.h"
#include "sdl_fixture.h"
#include <vt/testing.h>

namespace demo {
namespace {

using vttest::WaitFor;

class DemoOnSdl : public vttest::SdlWindow {
 protected:
  // The window pixel in the middle of a scene point's letterbox cell.
  POINT WindowPoint(Window w, Spot s) {
    int width = 0, height = 0;
    Size(w, &width, &height);
    const vt::Letterbox box = vt::FitLetterbox(width, height, 240, 320);
    return POINT{box.x + (s.x + 120) * box.scale + box.scale / 2, box.y + (s.y + 160) * box.scale + box.scale / 2};
  }

  void Tap(Window w, Spot s) {
    POINT p = WindowPoint(w, s);
    XWarpPointer(x_, None, w, 0, 0, 0, 0, p.x, p.y);
    Click(w, p.x, p.y);
  }

  // Each character as its key, with Shift for capitals.
  void Type(Window w, const std::string& text) {
    for (char c : text) {
      const bool upper = std::isupper(static_cast<unsigned char>(c)) != 0;
      const KeySym sym = XStringToKeysym(std::string(1, static_cast<char>(std::tolower(c))).c_str());
      for (int type : {KeyPress, KeyRelease}) {
        XEvent e = {};
        e.xkey.type = type;
        e.xkey.display = x_;
        e.xkey.window = w;
        e.xkey.root = DefaultRootWindow(x_);
        e.xkey.keycode = XKeysymToKeycode(x_, sym);
        e.xkey.state = upper ? ShiftMask : 0;
        e.xkey.same_screen = True;
        e.xkey.time = CurrentTime;
        XSendEvent(x_, w, True, type == KeyPress ? KeyPressMask : KeyReleaseMask, &e);
      }
      XFlush(x_);
    }
  }

  std::vector<std::string> Log() {
    std::vector<std::string> lines;
    std::ifstream log(dir_ + "/telbor_demo.log");
    for (std::string l; std::getline(log, l);)
      if (l.rfind("log ", 0) == 0) lines.push_back(l.substr(4, l.find(" at ") == std::string::npos ? std::string::npos : l.find(" at ") - 4));
    return lines;
  }
  bool Logged(const std::string& line) {
    return WaitFor(10, [&] {
      for (const std::string& l : Log())
        if (l.rfind(line, 0) == 0) return true;
      return false;
    });
  }
  unsigned At(Window w, Spot s) {
    POINT p = WindowPoint(w, s);
    return static_cast<unsigned>(Pixel(w, p.x, p.y));
  }
  bool Shows(Window w, Spot s, unsigned colour) {
    return WaitFor(10, [&] { return Near(At(w, s), colour); });
  }
};

TEST_F(DemoOnSdl, TheTourRunsThroughTheXServer) {
  StartProgram("telbor_demo");
  Window w = 0;
  ASSERT_TRUE(WaitFor(20, [&] { return (w = FindWindow("TelborDemo")) != 0 && Mapped(w); }));
  ASSERT_TRUE(Logged("scene First"));
  EXPECT_TRUE(Shows(w, {-115, -155}, kSky1));
  for (const Step& step : Tour()) {
    switch (step.kind) {
      case Step::Tap: Tap(w, step.spot); break;
      case Step::Text: Type(w, step.text); break;
      case Step::Shot: continue;
    }
    if (step.kind == Step::Tap && step.spot.x == kOptionsAt.x && step.spot.y == kOptionsAt.y) {
      ASSERT_TRUE(Logged("command 101"));
      EXPECT_TRUE(Shows(w, {80, -80}, kPanel));
    } else if (step.kind == Step::Tap && step.spot.x == kSoundAt.x && step.spot.y == kSoundAt.y) {
      ASSERT_TRUE(Logged("dialog command 201"));
    } else if (step.kind == Step::Tap && step.spot.x == kHardAt.x && step.spot.y == kHardAt.y) {
      ASSERT_TRUE(Logged("dialog command 213"));
      EXPECT_TRUE(Shows(w, kHardAt, kCheckMark));
      EXPECT_FALSE(Near(At(w, kSoundAt), kCheckMark));
    } else if (step.kind == Step::Text) {
      // The field lies above the scene in the host window too.
      EXPECT_TRUE(Shows(w, {kNameAt.x + 45, kNameAt.y}, kNameField));
      usleep(300 * 1000);
    } else if (step.kind == Step::Tap && step.spot.x == kOkAt.x && step.spot.y == kOkAt.y) {
      ASSERT_TRUE(Logged("dialog end 1 name=Ada sound=0 level=213"));
    } else if (step.kind == Step::Tap && step.spot.x == kNextAt.x && step.spot.y == kNextAt.y) {
      ASSERT_TRUE(Logged("scene Second"));
      EXPECT_TRUE(Shows(w, {-115, -155}, kGround2));
    } else {
      usleep(300 * 1000);  // the focus and the typed text settle
    }
  }
  const std::vector<std::string> want = {"scene First",         "command 101",        "dialog command 201",
                                         "dialog command 213",  "dialog command 221",
                                         "dialog end 1 name=Ada sound=0 level=213", "command 102", "scene Second"};
  EXPECT_EQ(Log(), want);
  Close(w);
  EXPECT_EQ(vttest::WaitChild(program_, 20), 0);
  program_ = -1;
}

}  // namespace
}  // namespace demo
