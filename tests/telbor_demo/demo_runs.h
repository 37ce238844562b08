// Runs of the demonstration title: the steps a user takes, as a headless
// script or as X events, and what the runs leave behind.
#pragma once

#include <string>
#include <vector>

#include "demo.h"
#include "png_file.h"

namespace demo {

struct Step {
  enum Kind { Tap, Text, Shot } kind;
  unsigned at;       // virtual ms (headless)
  Spot spot;         // Tap: a scene point
  std::string text;  // Text: the characters; Shot: the file's name
};

// The tour: a look at the first scene, the dialog opened, the check box
// cleared, "Hard" chosen, a name typed, OK, and on to the second scene.
std::vector<Step> Tour();

// The script of the steps for the headless backend (shots into dir).
std::string Script(const std::vector<Step>& steps, const std::string& dir);

struct ProgramRun {
  int status = -1;
  std::vector<std::string> trace;  // the platform's trace, without ticks
  std::vector<std::string> log;    // the title's "log ..." lines
};

ProgramRun RunHeadless(const std::string& dir, const std::string& script);

using vttest::ReadPng;
std::string TempDir(const char* stem);
void RemoveDir(const std::string& dir);

// Colours within what the 16-bit screen keeps of them.
bool Near(unsigned a, unsigned b, int tolerance = 10);

}  // namespace demo
