// The test game's first script on the SDL2 backend under a virtual X server:
// its taps and keys are sent to the window at their times on the real clock,
// and at each still moment of the flow (intro pictures, tallies, menus,
// dialogs, the game-over picture, the table) the window shows exactly, pixel
// for pixel, the screenshot the headless run took at the same time. Moments
// with moving sprites or a counting display are left out: the real clock
// cannot hit them to the millisecond. Then the script itself on the SDL2
// backend (its virtual clock, its shots read back from the window): the
// tallies it shows are the headless run's, every label and digit in sight.
// Skipped without Xvfb, as the SDL tests are.
#include "sdl_fixture.h"

#include <X11/Xutil.h>

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "png_file.h"
#include "tally_probes.h"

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
  if (name.size() == 5 && name.compare(0, 4, "KEY_") == 0) return XK_a + (name[4] - 'A');
  return NoSymbol;
}

// The shots taken while nothing moves.
const std::set<std::string> kStill = {"intro1.png", "intro2.png", "intro3.png", "tally1.png", "pause.png",
                                      "sound_on.png", "sound_off.png", "gameover.png", "table.png", "menu.png",
                                      "menu2.png", "tally_p1.png", "tally_p2.png", "confirm.png"};

class TestGameSdl : public vttest::SdlWindow {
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
};

TEST_F(TestGameSdl, TheStillMomentsOfTheFirstScriptLookAsTheyDoHeadless) {
  const std::string script = std::string(VT_TESTGAME_DIR) + "/e2e/script.txt";
  // The headless run of the same script, for its screenshots.
  {
    vttest::ProgramStart start;
    start.program = vttest::BinFolder() + "/TestGame";
    start.settings = {{"VANTOREL_SCRIPT", script}, {"VANTOREL_REGISTRY", dir_ + "/headless.reg"}};
    start.folder = dir_;
    ASSERT_EQ(vttest::RunToEnd(start, 120), 0);
  }
  StartProgram("TestGame", {}, {{"VANTOREL_SCALE", "1"}, {"VANTOREL_REGISTRY", dir_ + "/sdl.reg"}});
  Window w = 0;
  ASSERT_TRUE(vttest::WaitFor(20, [&] { return (w = FindWindow("TestGame")) != 0 && Mapped(w); }));
  const auto start = Clock::now();
  int compared = 0;
  for (const Line& l : ReadScript(script)) {
    std::this_thread::sleep_until(start + std::chrono::milliseconds(l.time));
    if (l.verb == "tap") {
      Click(w, std::atoi(l.a.c_str()), std::atoi(l.b.c_str()));
    } else if (l.verb == "key") {
      Key(w, SymOf(l.b));
    } else if (l.verb == "text") {
      for (char c : l.a) Key(w, XK_a + (std::tolower(static_cast<unsigned char>(c)) - 'a'));
    } else if (l.verb == "shot" && kStill.count(l.a)) {
      int width = 0, height = 0;
      std::vector<unsigned> want;
      ASSERT_TRUE(vttest::ReadPng(dir_ + "/" + l.a, &width, &height, &want)) << l.a;
      // The same picture within 200 ms of the script's time.
      bool same = false;
      std::vector<unsigned> got;
      for (int k = 0; k < 8 && !same; ++k) {
        got = Grab(w);
        same = got == want;
        if (!same) std::this_thread::sleep_for(std::chrono::milliseconds(25));
      }
      size_t differ = 0;
      for (size_t i = 0; i < got.size() && i < want.size(); ++i) differ += got[i] != want[i];
      EXPECT_TRUE(same) << l.a << ": " << differ << " pixels differ";
      ++compared;
    }
  }
  EXPECT_EQ(compared, int(kStill.size()));
  EXPECT_EQ(vttest::WaitChild(program_, 30), 0);
  program_ = -1;
}

TEST_F(TestGameSdl, TheTalliesShowEveryLabelAndDigitInTheWindow) {
  const std::string script = std::string(VT_TESTGAME_DIR) + "/e2e/script.txt";
  const std::string headless = dir_ + "/headless", sdl = dir_ + "/sdl";
  for (const std::string& d : {headless, sdl}) ASSERT_EQ(std::system(("mkdir '" + d + "'").c_str()), 0);
  ASSERT_EQ(vttest::RunHeadless("TestGame", headless,
                                {{"VANTOREL_SCRIPT", script}, {"VANTOREL_REGISTRY", headless + "/registry.reg"}}, 120),
            0);
  // The window at its default factor (2): the shots are scaled back.
  StartProgram("TestGame", {}, {{"VANTOREL_SCRIPT", script}, {"VANTOREL_REGISTRY", sdl + "/registry.reg"}}, sdl);
  ASSERT_EQ(vttest::WaitChild(program_, 120), 0) << "the window run did not end by itself with status 0";
  program_ = -1;
  for (const std::string& shot : testgame::TallyShots()) {
    int w = 0, h = 0, hw = 0, hh = 0;
    std::vector<unsigned> got, want;
    ASSERT_TRUE(vttest::ReadPng(sdl + "/" + shot, &w, &h, &got)) << shot << " was not taken in the window";
    ASSERT_TRUE(vttest::ReadPng(headless + "/" + shot, &hw, &hh, &want)) << shot << " was not taken headless";
    EXPECT_EQ(w, 240);
    EXPECT_EQ(h, 320);
    for (const std::string& fault : testgame::TallyFaults(shot, got, w)) ADD_FAILURE() << "window " << fault;
    size_t differ = 0;
    for (size_t i = 0; i < got.size() && i < want.size(); ++i) differ += (got[i] & 0xFFFFFF) != (want[i] & 0xFFFFFF);
    EXPECT_TRUE(differ == 0 && got.size() == want.size()) << shot << ": " << differ << " pixels differ";
  }
}

}  // namespace
