// Runs of the test title program: on the headless backend with a script, and
// the screenshots they write.
#pragma once

#include <string>
#include <vector>
#include "png_file.h"

namespace ttitle {

struct ProgramRun {
  int status = -1;                 // exit status; -1 when it did not end normally
  std::vector<std::string> trace;  // the platform's trace, without ticks
  std::vector<std::string> log;    // the title's log lines (stderr "log ...")
};

// Runs the program headless with the script and the arguments; dir is the
// folder for the script, the trace and the output. extraEnv: NAME=VALUE.
ProgramRun RunHeadless(const std::string& dir, const std::string& script, const std::vector<std::string>& args,
                const std::vector<std::string>& extraEnv = {});

// An RGB PNG file as 0xRRGGBB pixels; FALSE when it cannot be read.
using vttest::ReadPng;

std::string TempDir(const char* stem);
void RemoveDir(const std::string& dir);

}  // namespace ttitle
