// A virtual X server per test and programs run on the SDL2 backend under it,
// with the means to drive them as a person would (pointer, keys, the close
// button) and to read what their window shows.
#pragma once

#include "child_process.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <string>
#include <utility>
#include <vector>

namespace vttest {

class SdlWindow : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Runs the test program name (from the bin folder) with args on the SDL
  // backend under this server; its output goes to <dir>/<name>.log, shown
  // when the test fails. extraEnv: more NAME=VALUE settings; workDir: the
  // program's working folder (empty: the test's own).
  void StartProgram(const char* name, const std::vector<std::string>& args = {},
                    const std::vector<std::pair<std::string, std::string>>& extraEnv = {},
                    const std::string& workDir = "");

  Window FindWindow(const char* name);  // the top-level window named name, or 0
  Window FindOther(Window w);           // a shown top-level window other than w, or 0
  bool Mapped(Window w);
  void Size(Window w, int* width, int* height);
  unsigned long Pixel(Window w, int x, int y);  // the window's pixel as 0xRRGGBB
  // The pixel becomes colour within a few seconds.
  ::testing::AssertionResult Becomes(Window w, int x, int y, unsigned long colour);
  // The pointer moves to window point (x, y) with the given button state.
  void Move(Window w, int x, int y, unsigned state = 0);
  void Click(Window w, int x, int y);
  void Key(Window w, KeySym sym);
  void Close(Window w);
  // The X server gives the input focus to w (the window manager's part).
  void FocusTo(Window w);
  // What the window shows, row by row (0xRRGGBB); empty when it cannot be read.
  std::vector<unsigned long> Picture(Window w);

  std::string dir_;
  std::string programName_;
  pid_t xvfb_ = -1;
  pid_t program_ = -1;
  std::string display_;
  Display* x_ = nullptr;
};

}  // namespace vttest
