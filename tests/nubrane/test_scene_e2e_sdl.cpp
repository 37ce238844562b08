// Nubrane's whole end-to-end script on the SDL2 backend under a virtual X
// server, beside the same script headless: the window run keeps the script's
// virtual clock and sends the script's taps, keys and typed text to the
// window as host events, so both are the same run. Every shot (read back
// from what the window shows, scaled back by the window's factor) is the
// headless shot byte for byte, the registry files are the same, and so is
// the trace apart from the presented rectangles (the window shows the
// picture at most once per display refresh of the real clock): the shots at
// the same virtual times, the sounds, the help page, the close. Skipped
// without Xvfb, as the SDL tests are.
#include "sdl_fixture.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "png_file.h"

namespace {

std::string ReadFile(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The files the script's "shot" lines name, in their order.
std::vector<std::string> ScriptShots(const std::string& script) {
  std::vector<std::string> shots;
  for (std::string line : Lines(ReadFile(script))) {
    if (auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
    std::istringstream words(line);
    std::string time, verb, file;
    if (words >> time >> verb >> file && verb == "shot") shots.push_back(file);
  }
  return shots;
}

// The trace lines (with their virtual times) without the presented
// rectangles.
std::vector<std::string> TraceWithoutPresents(const std::string& path) {
  std::vector<std::string> kept;
  for (const std::string& line : Lines(ReadFile(path))) {
    const size_t blank = line.find(' ');
    if (blank != std::string::npos && line.compare(blank + 1, 8, "present ") == 0) continue;
    kept.push_back(line);
  }
  return kept;
}

class NubraneSdlTest : public vttest::SdlWindow {};

TEST_F(NubraneSdlTest, TheWholeScriptShowsTheHeadlessPicturesInTheWindow) {
  const std::string script = std::string(VT_NUBRANE_E2E_DIR) + "/script.txt";
  const std::string seed = std::string(VT_NUBRANE_E2E_DIR) + "/registry.reg";
  const std::string headless = dir_ + "/headless", sdl = dir_ + "/sdl";
  // Both runs start from the end-to-end run's registry file (its fixed
  // "Random" seed), each in a folder of its own for its shots.
  for (const std::string& run : {headless, sdl}) {
    const std::string cmd = "mkdir '" + run + "' && cp '" + seed + "' '" + run + "/registry.reg'";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
  }
  ASSERT_EQ(vttest::RunHeadless("Nubrane", headless,
                                {{"VANTOREL_SCRIPT", script},
                                 {"VANTOREL_TRACE", headless + "/trace.txt"},
                                 {"VANTOREL_REGISTRY", headless + "/registry.reg"},
                                 {"VANTOREL_INSTANCE_DIR", dir_}},
                                120),
            0);
  // The window at its default factor (2): the shots are scaled back.
  StartProgram("Nubrane", {},
               {{"VANTOREL_SCRIPT", script},
                {"VANTOREL_TRACE", sdl + "/trace.txt"},
                {"VANTOREL_REGISTRY", sdl + "/registry.reg"}},
               sdl);
  Window w = 0;
  EXPECT_TRUE(vttest::WaitFor(20, [&] { return (w = FindWindow("Nubrane")) != 0 && Mapped(w); }))
      << "the run showed no window";
  ASSERT_EQ(vttest::WaitChild(program_, 240), 0) << "the window run did not end by itself with status 0";
  program_ = -1;

  const std::vector<std::string> shots = ScriptShots(script);
  ASSERT_GE(shots.size(), 12u);
  for (const std::string& shot : shots) {
    const std::string want = ReadFile(headless + "/" + shot), got = ReadFile(sdl + "/" + shot);
    ASSERT_FALSE(want.empty()) << shot << " was not taken headless";
    ASSERT_FALSE(got.empty()) << shot << " was not taken in the window";
    if (got == want) continue;
    // Where they differ, for the report.
    int ww = 0, wh = 0, gw = 0, gh = 0;
    std::vector<unsigned> a, b;
    ASSERT_TRUE(vttest::ReadPng(headless + "/" + shot, &ww, &wh, &a)) << shot;
    ASSERT_TRUE(vttest::ReadPng(sdl + "/" + shot, &gw, &gh, &b)) << shot;
    ASSERT_EQ(gw, ww) << shot;
    ASSERT_EQ(gh, wh) << shot;
    size_t differ = 0;
    int left = ww, top = wh, right = -1, bottom = -1;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
      if (a[i] == b[i]) continue;
      ++differ;
      const int x = int(i % size_t(ww)), y = int(i / size_t(ww));
      left = std::min(left, x), right = std::max(right, x), top = std::min(top, y), bottom = std::max(bottom, y);
    }
    ADD_FAILURE() << shot << ": " << differ << " pixels differ, within (" << left << ", " << top << ") - (" << right
                  << ", " << bottom << ")";
  }

  EXPECT_EQ(ReadFile(sdl + "/registry.reg"), ReadFile(headless + "/registry.reg"));
  const std::vector<std::string> want = TraceWithoutPresents(headless + "/trace.txt");
  const std::vector<std::string> got = TraceWithoutPresents(sdl + "/trace.txt");
  std::vector<std::string> wantShots, gotShots;
  for (const auto* lines : {&want, &got})
    for (const std::string& line : *lines)
      if (line.find(" shot ") != std::string::npos) (lines == &want ? wantShots : gotShots).push_back(line);
  EXPECT_EQ(gotShots, wantShots);
  EXPECT_EQ(wantShots.size(), shots.size());
  // The first line where they part, if they do.
  size_t same = 0;
  while (same < got.size() && same < want.size() && got[same] == want[same]) ++same;
  EXPECT_TRUE(same == got.size() && same == want.size())
      << "the traces part at line " << same + 1 << " (presents left out): headless \""
      << (same < want.size() ? want[same] : "(end)") << "\", window \"" << (same < got.size() ? got[same] : "(end)")
      << "\"";
  // The window's picture was read back whole, at whole squares.
  EXPECT_EQ(ReadFile(dir_ + "/Nubrane.log").find("vantorel:"), std::string::npos) << ReadFile(dir_ + "/Nubrane.log");
}

}  // namespace
