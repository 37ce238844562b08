// The end-to-end animation scene as a program on the SDL2 backend under a
// virtual X server: its window shows the final picture of the scripts (the
// same pixels the headless run checks), and it exits with 0 (every script
// ended, the sound was played). The scripts run on the real clock; the
// program keeps the final picture up until the test, having read it, closes
// the window, so a busy machine only makes the run slower.
#include <gtest/gtest.h>

#include <cstdlib>

#include "anim_scene.h"
#include "sdl_fixture.h"
#include <vt/testing.h>

namespace {

using vttest::SdlWindow;
using vttest::WaitFor;

bool Near(unsigned long rgb, WORD c) {
  const int want[3] = {((c >> 10) & 31) * 255 / 31, ((c >> 5) & 31) * 255 / 31, (c & 31) * 255 / 31};
  const int got[3] = {int(rgb >> 16) & 255, int(rgb >> 8) & 255, int(rgb) & 255};
  for (int i = 0; i < 3; ++i)
    if (std::abs(want[i] - got[i]) > 8) return false;
  return true;
}

TEST_F(SdlWindow, TheAnimationSceneRunsToItsFinalPictureInARealWindow) {
  StartProgram("quarrin_anim_demo", {"0"});
  Window w = 0;
  ASSERT_TRUE(WaitFor(60, [&] { return (w = FindWindow("quarrin_anim_demo")) != 0 && Mapped(w); }))
      << "the program's window did not appear";
  // The scripts ended: what the window shows now is the final picture.
  ASSERT_TRUE(WaitFor(120, [&] {
    return vttest::ReadFile(dir_ + "/quarrin_anim_demo.log").find("the final picture is up\n") != std::string::npos;
  })) << "the scripts did not end";
  int width = 0, height = 0;
  Size(w, &width, &height);
  const vt::Letterbox box = vt::FitLetterbox(width, height, 240, 320);

  const POINT probes[] = {{-24, -100}, {-16, -100}, {-34, -100}, {56, 60}, {64, 60}, {-4, 100}, {4, 100}, {0, 0}};
  for (const POINT& p : probes) {
    const WORD want = e2e::Scene::Expected(p.x, p.y, 100000);
    const int px = box.x + (p.x + 120) * box.scale + box.scale / 2;
    const int py = box.y + (p.y + 160) * box.scale + box.scale / 2;
    unsigned long got = 0;
    EXPECT_TRUE(WaitFor(20, [&] { return Near(got = Pixel(w, px, py), want); }))
        << "(" << p.x << "," << p.y << "): window " << std::hex << got << ", expected 555 colour " << want;
  }
  Close(w);
  EXPECT_EQ(vttest::WaitChild(program_, 60), 0) << "the program did not end with 0 once its window was closed";
  program_ = -1;
}

}  // namespace
