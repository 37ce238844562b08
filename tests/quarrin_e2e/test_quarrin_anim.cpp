// The whole library end to end on the headless screen: a resource file made
// by the writer, opened through the resource manager, a view with a background
// and sprites running scripts on the virtual clock; the screen's pixels at
// chosen times and the sound in the trace.
#include <gtest/gtest.h>
#include <vt/headless.h>
#include <windows.h>

#include <cstdlib>
#include <string>
#include <unistd.h>

#include "anim_scene.h"

namespace {

// The screen shows X1R5G5B5 colour c (as 0xRRGGBB, within the rounding of
// the 5-6-5 screen).
bool Near(DWORD rgb, WORD c) {
  const int want[3] = {((c >> 10) & 31) * 255 / 31, ((c >> 5) & 31) * 255 / 31, (c & 31) * 255 / 31};
  const int got[3] = {int(rgb >> 16) & 255, int(rgb >> 8) & 255, int(rgb) & 255};
  for (int i = 0; i < 3; ++i)
    if (std::abs(want[i] - got[i]) > 8) return false;
  return true;
}

class QuarrinEndToEnd : public ::testing::Test {
 protected:
  std::string dir, file;
  void SetUp() override {
    vt::headless::SetAutoClose(false);
    char tmpl[] = "/tmp/vtquarrinXXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir = tmpl;
    file = dir + "/Anim.kvd";
    std::string error;
    ASSERT_TRUE(e2e::WriteResourceFile(file, &error)) << error;
  }
  void TearDown() override {
    unlink(file.c_str());
    rmdir(dir.c_str());
  }
};

TEST_F(QuarrinEndToEnd, SpritesRunTheirScriptsOverTheBackgroundOnTheVirtualClock) {
  HDC screen = GetDC(NULL);
  ASSERT_NE(screen, nullptr);
  {
    e2e::Scene scene(NULL);
    std::string error;
    ASSERT_TRUE(scene.Open(e2e::HandheldPath(file), screen, &error)) << error;
    vt::headless::ClearTrace();
    scene.Start();
    EXPECT_TRUE(scene.Animating());
    const DWORD start = vt::headless::Now();

    // Points on every sprite's path, its halves and the background around it.
    const POINT probes[] = {{-74, -100}, {-66, -100}, {-54, -100}, {-46, -100}, {-34, -100}, {-24, -100},
                            {-16, -100}, {-84, -100}, {56, 60},    {64, 60},    {-4, 100},   {4, 100},
                            {0, 0},      {-100, 150}, {100, -150}, {-5, -100}};
    const DWORD checks[] = {50, 150, 250, 350, 450, 550, 650, 1000};
    size_t next = 0;
    for (DWORD t = 0; t <= 1000; ++t) {
      if (t) vt::headless::Advance(1);
      ASSERT_EQ(vt::headless::Now() - start, t);
      scene.Service();
      if (next < std::size(checks) && t == checks[next]) {
        ++next;
        for (const POINT& p : probes) {
          const DWORD got = vt::headless::Pixel(p.x + 120, p.y + 160);
          const WORD want = e2e::Scene::Expected(p.x, p.y, t);
          EXPECT_TRUE(Near(got, want)) << "t=" << t << " at (" << p.x << "," << p.y << "): screen " << std::hex
                                       << got << ", expected 555 colour " << want;
        }
      }
    }
    EXPECT_FALSE(scene.Animating());
    EXPECT_EQ(scene.SoundsPlayed(), 1);
    int played = 0;
    for (const std::string& line : vt::headless::Trace())
      if (line.rfind("sound play", 0) == 0) {
        ++played;
        EXPECT_NE(line.find("11025 Hz"), std::string::npos) << line;
      }
    EXPECT_EQ(played, 1);
    vt::headless::SaveShot((dir + "/end.png").c_str());
    unlink((dir + "/end.png").c_str());
  }
  ReleaseDC(NULL, screen);
}

}  // namespace
