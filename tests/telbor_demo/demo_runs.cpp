/*
 * Turns one list of user steps into a script, runs the title with it in a child process and
 * gathers what the run leaves behind. Script writes the steps as text, and RunHeadless stores that
 * text in a folder, starts the program with its settings pointing there, and reads the trace and
 * the log once it has ended. The folder comes from TempDir and goes with RemoveDir, so shots must
 * be read before it is removed.
 */
#include "demo_runs.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "child_process.h"

namespace demo {

// Times must rise, as the quit line is placed after the last step. The name field is tapped before
// the text so that it has the focus, and the two first shots are 80 ms apart to catch the sprites
// moving.
std::vector<Step> Tour() {
  return {
      {Step::Shot, 300, {}, "first.png"},
      {Step::Shot, 380, {}, "later.png"},
      {Step::Tap, 400, kOptionsAt, ""},
      {Step::Tap, 600, kSoundAt, ""},
      {Step::Tap, 700, kHardAt, ""},
      {Step::Tap, 800, kNameAt, ""},
      {Step::Text, 900, {}, "Ada"},
      {Step::Shot, 1000, {}, "dialog.png"},
      {Step::Tap, 1100, kOkAt, ""},
      {Step::Shot, 1300, {}, "named.png"},
      {Step::Tap, 1400, kNextAt, ""},
      {Step::Shot, 1700, {}, "second.png"},
  };
}

// Scene points have their origin at the centre and the script's at the top left, so the tap on
// kOptionsAt (-55, 120) becomes "400 tap 65 280". The tour's last step at 1700 gives "1900 quit".
std::string Script(const std::vector<Step>& steps, const std::string& dir) {
  std::string s;
  for (const Step& st : steps) {
    s += std::to_string(st.at);
    switch (st.kind) {
      case Step::Tap: s += " tap " + std::to_string(st.spot.x + 120) + " " + std::to_string(st.spot.y + 160); break;
      case Step::Text: s += " text " + st.text; break;
      case Step::Shot: s += " shot " + dir + "/" + st.text; break;
    }
    s += "\n";
  }
  // The sprites never rest, so the run asks the title to close.
  s += std::to_string(steps.empty() ? 100 : steps.back().at + 200) + " quit\n";
  return s;
}

// mkdtemp writes the chosen name into its argument, hence the writable, zero-terminated copy. The
// result is empty on failure.
std::string TempDir(const char* stem) {
  std::string tmpl = std::string("/tmp/") + stem + "XXXXXX";
  std::vector<char> buf(tmpl.begin(), tmpl.end());
  buf.push_back(0);
  return mkdtemp(buf.data()) ? std::string(buf.data()) : std::string();
}

// Runs in a test's teardown, so a failure is only reported and does not throw.
void RemoveDir(const std::string& dir) {
  if (dir.empty()) return;
  std::error_code failed;
  std::filesystem::remove_all(dir, failed);
  if (failed) std::fprintf(stderr, "cannot remove %s: %s\n", dir.c_str(), failed.message().c_str());
}

ProgramRun RunHeadless(const std::string& dir, const std::string& script) {
  ProgramRun run;
  const std::string scriptPath = dir + "/script.txt", tracePath = dir + "/trace.txt", logPath = dir + "/log.txt";
  // The temporary stream closes at the end of this statement, so the script is complete on disk
  // before the program starts.
  std::ofstream(scriptPath) << script;
  vttest::ProgramStart start;
  start.program = vttest::BinFolder() + "/telbor_demo";
  start.settings = {{"VANTOREL_SCRIPT", scriptPath}, {"VANTOREL_TRACE", tracePath}, {"VANTOREL_REGISTRY", dir + "/registry.reg"}};
  start.log = logPath;
  run.status = vttest::RunToEnd(start, 60);
  std::ifstream trace(tracePath);
  for (std::string line; std::getline(trace, line);) {
    // Drops the first word, the tick, so that tests can look for a line such as "shell sip up"
    // whatever its time.
    const size_t space = line.find(' ');
    run.trace.push_back(space == std::string::npos ? line : line.substr(space + 1));
  }
  std::ifstream log(logPath);
  for (std::string line; std::getline(log, line);)
    if (line.rfind("log ", 0) == 0) run.log.push_back(line.substr(4));
  return run;
}

// The tolerance is per channel and inclusive; five-bit channels can lose up to 7, which the
// default of 10 covers.
bool Near(unsigned a, unsigned b, int tolerance) {
  for (int s = 0; s < 24; s += 8) {
    const int d = static_cast<int>((a >> s) & 0xFF) - static_cast<int>((b >> s) & 0xFF);
    if (d > tolerance || d < -tolerance) return false;
  }
  return true;
}

}  // namespace demo
