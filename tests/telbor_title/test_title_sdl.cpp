// The test title once on the SDL2 backend under a virtual X server: a click
// through the X server reaches the scene's OnCommand, and both scenes show
// the same pixels as the headless run's screenshots.
#include <gtest/gtest.h>

#include <X11/Xutil.h>

#include <cstdlib>
#include <fstream>

#include "sdl_fixture.h"
#include <vt/testing.h>
#include "test_title.h"
#include "title_runs.h"

namespace {

using namespace ttitle;
using vttest::WaitFor;

// What a channel may differ by between the window and the headless screen: nothing.
constexpr int kTolerance = 0;

class TitleOnSdl : public vttest::SdlWindow {
 protected:
  // Every screen pixel against the window pixel in the middle of its
  // letterbox cell; the count of pixels that differ.
  int Differences(Window w, const std::vector<unsigned>& shot, std::string* first) {
    int width = 0, height = 0;
    Size(w, &width, &height);
    const vt::Letterbox box = vt::FitLetterbox(width, height, 240, 320);
    XImage* image = XGetImage(x_, w, 0, 0, static_cast<unsigned>(width), static_cast<unsigned>(height), AllPlanes, ZPixmap);
    if (!image) return -1;
    int bad = 0;
    for (int y = 0; y < 320; ++y) {
      for (int x = 0; x < 240; ++x) {
        const int px = box.x + x * box.scale + box.scale / 2, py = box.y + y * box.scale + box.scale / 2;
        const unsigned got = static_cast<unsigned>(XGetPixel(image, px, py) & 0xFFFFFF);
        const unsigned want = shot[static_cast<size_t>(y) * 240 + x];
        bool same = true;
        for (int s = 0; s < 24; s += 8)
          if (std::abs(int((got >> s) & 255) - int((want >> s) & 255)) > kTolerance) same = false;
        if (!same && !bad++ && first) {
          char text[96];
          std::snprintf(text, sizeof text, "(%d, %d): window %06x, headless %06x", x, y, got, want);
          *first = text;
        }
      }
    }
    XDestroyImage(image);
    return bad;
  }

  void ClickScene(Window w, POINT scene) {
    int width = 0, height = 0;
    Size(w, &width, &height);
    const vt::Letterbox box = vt::FitLetterbox(width, height, 240, 320);
    const int px = box.x + (scene.x + 120) * box.scale + box.scale / 2;
    const int py = box.y + (scene.y + 160) * box.scale + box.scale / 2;
    XWarpPointer(x_, None, w, 0, 0, 0, 0, px, py);
    Click(w, px, py);
  }

  bool LogHas(const std::string& line) {
    std::ifstream log(dir_ + "/telbor_test_title.log");
    for (std::string l; std::getline(log, l);)
      if (l == "log " + line || l.rfind("log " + line, 0) == 0) return true;
    return false;
  }
};

TEST_F(TitleOnSdl, AClickReachesOnCommandAndBothScenesMatchTheHeadlessScreenshots) {
  // The headless run first: its screenshots of both scenes.
  const std::string shots = TempDir("ttshots");
  ASSERT_FALSE(shots.empty());
  const std::string script = "100 shot " + shots + "/alpha.png\n200 tap 180 80\n400 shot " + shots + "/beta.png\n";
  ProgramRun headless = RunHeadless(shots, script, {});
  ASSERT_EQ(headless.status, 0);
  int sw = 0, sh = 0;
  std::vector<unsigned> alpha, beta;
  ASSERT_TRUE(ReadPng(shots + "/alpha.png", &sw, &sh, &alpha));
  ASSERT_TRUE(ReadPng(shots + "/beta.png", &sw, &sh, &beta));
  RemoveDir(shots);

  StartProgram("telbor_test_title", {}, {{"TELBOR_TEST_ECHO", "1"}});
  Window w = 0;
  ASSERT_TRUE(WaitFor(20, [&] { return (w = FindWindow("TelborTest")) != 0 && Mapped(w); }))
      << "the title's window did not appear";
  ASSERT_TRUE(WaitFor(10, [&] { return LogHas("OnStartScene Alpha"); }));
  std::string first;
  EXPECT_TRUE(WaitFor(10, [&] { return Differences(w, alpha, &first) == 0; })) << "scene Alpha differs first at " << first;

  ClickScene(w, kBoxAAt);
  EXPECT_TRUE(WaitFor(10, [&] { return LogHas("command 101"); })) << "the click did not reach OnCommand";
  ClickScene(w, kBoxBAt);
  EXPECT_TRUE(WaitFor(10, [&] { return LogHas("OnStartScene Beta"); }));
  EXPECT_TRUE(WaitFor(10, [&] { return Differences(w, beta, &first) == 0; })) << "scene Beta differs first at " << first;

  Close(w);
  EXPECT_EQ(vttest::WaitChild(program_, 30), 0);
  program_ = -1;
}

}  // namespace
