// A script on the SDL2 backend under a virtual X server is the headless run
// of the same script: every verb (pointer, keys with and without a host key,
// device buttons, text longer than one of SDL's text events, focus, help
// through the host's F1, message box answers, shots) reaches vtprobe through the window as host input and
// gives the headless trace line for line, at the same virtual times, and the
// shots read back from the window equal the headless ones, at a factor of 3
// and on an 8-bit screen.
#include "sdl_fixture.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

const char kScript[] =
    "100 move 10 20\n"
    "200 down 30 40\n"
    "250 move 35 45\n"
    "300 up 35 45\n"
    "1000 tap 0 0\n"
    "1100 tap 239 239\n"  // the last pixel of the 320 x 240 screen, inside both screens
    "1500 key down LEFT\n"
    "1550 key up LEFT\n"
    "1600 key press KEY_Q\n"
    "1650 key press TAB\n"  // its host key presses device button Start: it goes in as itself
    "1700 key press A\n"
    "1750 key press 7\n"
    "1800 text Ünïcödé, typed as more than one text event of the window's: 32 bytes and more\n"
    "1900 deactivate\n"
    "1950 activate\n"
    "2000 shot one.png\n"
    "2050 help\n"  // the window's F1
    "2100 key press KEY_M\n"
    "2500 msgbox no\n"
    "3000 shot two.png\n";

std::string ReadFile(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

// The trace without the presented rectangles (the window shows its picture
// on the real clock's refresh).
std::string WithoutPresents(const std::string& trace) {
  std::string kept;
  std::istringstream in(trace);
  for (std::string line; std::getline(in, line);) {
    const size_t blank = line.find(' ');
    if (blank != std::string::npos && line.compare(blank + 1, 8, "present ") == 0) continue;
    kept += line + "\n";
  }
  return kept;
}

struct Case {
  const char* display;
  const char* scale;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.display << " at factor " << c.scale; }

class SdlScriptTest : public vttest::SdlWindow, public ::testing::WithParamInterface<Case> {};

TEST_P(SdlScriptTest, EveryVerbGivesTheHeadlessRun) {
  const Case c = GetParam();
  const std::string script = dir_ + "/script.txt", headless = dir_ + "/headless", sdl = dir_ + "/sdl";
  {
    std::ofstream out(script);
    out << kScript;
  }
  for (const std::string& d : {headless, sdl}) ASSERT_EQ(std::system(("mkdir '" + d + "'").c_str()), 0);
  ASSERT_EQ(vttest::RunHeadless("vtprobe", headless,
                                {{"VANTOREL_SCRIPT", script},
                                 {"VANTOREL_TRACE", headless + "/trace.txt"},
                                 {"VANTOREL_DISPLAY", c.display}},
                                60),
            0);
  StartProgram("vtprobe", {},
               {{"VANTOREL_SCRIPT", script},
                {"VANTOREL_TRACE", sdl + "/trace.txt"},
                {"VANTOREL_DISPLAY", c.display},
                {"VANTOREL_SCALE", c.scale}},
               sdl);
  ASSERT_EQ(vttest::WaitChild(program_, 60), 0) << "the window run did not end by itself with status 0";
  program_ = -1;

  const std::string want = WithoutPresents(ReadFile(headless + "/trace.txt"));
  // What the script gave, as the program saw it headless.
  for (const char* line : {"100 mousemove 10 20 0", "200 lbuttondown 30 40", "250 mousemove 35 45 1",
                           "300 lbuttonup 35 45", "1100 lbuttondown 239 239", "1500 keydown 0x25", "1600 char 0x0071",
                           "1650 keydown 0x09", "1750 char 0x0037", "1800 char 0x00DC", "1900 activateapp 0",
                           "1950 activateapp 1", "2000 shot one.png", "2050 help asked", "2050 help vtprobe.HTM", "2100 msgbox vtprobe: Go on?", "2500 msgbox answer no",
                           "2500 answer 7", "3000 shot two.png", "3000 close"})
    EXPECT_NE(want.find(std::string("\n") + line), std::string::npos) << line << " is not in the headless trace:\n"
                                                                        << want;
  EXPECT_EQ(WithoutPresents(ReadFile(sdl + "/trace.txt")), want);
  for (const char* shot : {"one.png", "two.png"}) {
    const std::string a = ReadFile(headless + "/" + shot), b = ReadFile(sdl + "/" + shot);
    EXPECT_FALSE(a.empty()) << shot;
    EXPECT_TRUE(a == b) << shot << " differs between the window and the headless run";
  }
  EXPECT_EQ(ReadFile(dir_ + "/vtprobe.log").find("vantorel:"), std::string::npos) << ReadFile(dir_ + "/vtprobe.log");
}

INSTANTIATE_TEST_SUITE_P(Screens, SdlScriptTest,
                         ::testing::Values(Case{"240x320x16", "3"}, Case{"320x240x8", "1"}),
                         [](const ::testing::TestParamInfo<Case>& info) {
                           return std::string(info.param.display[8] == '1' ? "Sixteen" : "Eight") + "BitScale" +
                                  info.param.scale;
                         });

}  // namespace
