// A game's whole end-to-end script on the SDL2 backend under a virtual X
// server, beside the same script headless: the window run keeps the script's
// virtual clock and sends the script's taps, keys and typed text to the
// window as host events, so both are the same run. Every shot (read back from
// what the window shows, scaled back by the window's factor) is the headless
// shot byte for byte, the registry files are the same, and so is the trace
// apart from the presented rectangles (the window shows the picture at most
// once per display refresh of the real clock). For the SDL test programs
// (tests/sdl's fixture on their include path; they link x11 and libpng).
#pragma once

#include "sdl_fixture.h"

#include <cstdlib>
#include <string>
#include <vector>

#include "program_run.h"
#include "shot_compare.h"

namespace vttest {

class GameWindowRun : public SdlWindow {
 protected:
  // Runs program with the script and the registry.reg of the folder e2e,
  // headless and in the window, and compares them; at least minShots shots.
  void RunBothAndCompare(const char* program, const std::string& e2e, size_t minShots) {
    RunBothAndCompare(program, e2e + "/script.txt", e2e + "/registry.reg", minShots);
  }
  // The same with a script of its own, each run from a copy of seed.
  void RunBothAndCompare(const char* program, const std::string& script, const std::string& seed,
                         size_t minShots) {
    const std::string headless = dir_ + "/headless", sdl = dir_ + "/sdl";
    // Both runs start from the end-to-end run's registry file (its fixed
    // "Random" seed), each in a folder of its own for its shots.
    for (const std::string& run : {headless, sdl}) {
      const std::string cmd = "mkdir '" + run + "' && cp '" + seed + "' '" + run + "/registry.reg'";
      ASSERT_EQ(std::system(cmd.c_str()), 0);
    }
    ASSERT_EQ(RunHeadless(program, headless,
                          {{"VANTOREL_SCRIPT", script},
                           {"VANTOREL_TRACE", headless + "/trace.txt"},
                           {"VANTOREL_REGISTRY", headless + "/registry.reg"},
                           {"VANTOREL_INSTANCE_DIR", dir_}},
                          120),
              0);
    // The window at its default factor (2): the shots are scaled back.
    StartProgram(program, {},
                 {{"VANTOREL_SCRIPT", script},
                  {"VANTOREL_TRACE", sdl + "/trace.txt"},
                  {"VANTOREL_REGISTRY", sdl + "/registry.reg"}},
                 sdl);
    Window w = 0;
    EXPECT_TRUE(WaitFor(20, [&] { return (w = FindWindow(program)) != 0 && Mapped(w); })) << "the run showed no window";
    ASSERT_EQ(WaitChild(program_, 240), 0) << "the window run did not end by itself with status 0";
    program_ = -1;

    const std::vector<ScriptShot> shots = ScriptShots(script);
    ASSERT_GE(shots.size(), minShots);
    for (const ScriptShot& shot : shots)
      EXPECT_EQ(ShotDifference(headless + "/" + shot.file, sdl + "/" + shot.file), "") << shot.file;

    EXPECT_EQ(ReadFile(sdl + "/registry.reg"), ReadFile(headless + "/registry.reg"));
    const std::vector<std::string> want = TraceWithoutPresents(headless + "/trace.txt");
    const std::vector<std::string> got = TraceWithoutPresents(sdl + "/trace.txt");
    std::vector<std::string> wantShots, gotShots;
    for (const auto* lines : {&want, &got})
      for (const std::string& line : *lines)
        if (line.find(" shot ") != std::string::npos) (lines == &want ? wantShots : gotShots).push_back(line);
    EXPECT_EQ(gotShots, wantShots);
    EXPECT_EQ(wantShots.size(), shots.size());
    // The first line where they part, if they do (presents left out).
    EXPECT_EQ(TraceParting(want, got), "");
    // The window's picture was read back whole, at whole squares.
    const std::string log = ReadFile(dir_ + "/" + program + ".log");
    EXPECT_EQ(log.find("vantorel:"), std::string::npos) << log;
  }
};

}  // namespace vttest
