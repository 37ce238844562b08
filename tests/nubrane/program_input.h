// Nubrane's program on the title's real loop, driven by scripts the way a
// player's stylus and the host's focus drive it: the runs, and what their
// shots must show. The runs start from the end-to-end run's registry file (its
// fixed "Random" seed), so two runs that give the hero the same input take
// the same shots byte for byte; the first level plays from 12 s on.
//
// - The command bar: the pause and menu buttons tapped (and the tap that ends
//   the pause, and the menu's Resume) against the same pause and menu reached
//   by the pause key and Escape: the hero hears none of those taps, so every
//   shot is the same; a tap on the map just below the pause button does reach
//   the hero, and the shots part.
// - A double tap: the second press of a quick double tap (a double click to
//   the frame window), dragged to another spot and released there, walks the
//   hero there as a single press does; the first tap alone leaves it where it
//   went.
// - The focus taken and given back: the pause picture comes and goes, and the
//   game goes on by itself after the focus is back, every shot a new picture.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace program_input {

struct ScriptRun {
  const char* name;
  const char* script;  // the shots are named in it
};

// The pause button lies at (216, 12) and the menu button at (168, 12) of the
// 240 x 320 screen; the menu's Resume button at (180, 240).
inline const std::vector<ScriptRun>& Runs() {
  static const std::vector<ScriptRun> runs = {
      {"keys",
       "12200 key press PAUSE\n13000 shot paused.png\n13500 tap 120 250\n14500 shot resumed.png\n"
       "15000 key press ESCAPE\n16000 shot menu.png\n16500 tap 180 240\n19000 shot end.png\n19100 quit\n"},
      {"buttons",
       "12200 tap 216 12\n13000 shot paused.png\n13500 tap 120 250\n14500 shot resumed.png\n"
       "15000 tap 168 12\n16000 shot menu.png\n16500 tap 180 240\n19000 shot end.png\n19100 quit\n"},
      {"beside",
       "12190 tap 216 40\n12200 key press PAUSE\n13000 shot paused.png\n13500 tap 120 250\n14500 shot resumed.png\n"
       "15000 key press ESCAPE\n16000 shot menu.png\n16500 tap 180 240\n19000 shot end.png\n19100 quit\n"},
      // 200 ms apart at the same spot: the second press is a double click.
      {"double", "12200 tap 60 220\n12400 down 60 220\n12450 move 180 110\n12500 up 180 110\n15000 shot end.png\n"
                 "15100 quit\n"},
      // Three pixels away: a press of its own, on the same cell.
      {"single", "12200 tap 60 220\n12400 down 63 220\n12450 move 180 110\n12500 up 180 110\n15000 shot end.png\n"
                 "15100 quit\n"},
      {"once", "12200 tap 60 220\n15000 shot end.png\n15100 quit\n"},
      {"focus",
       "12000 shot before.png\n12200 deactivate\n12500 shot away.png\n12600 activate\n12800 shot back1.png\n"
       "13000 shot back2.png\n13200 shot back3.png\n13300 quit\n"},
  };
  return runs;
}

inline std::string ReadFile(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

// The files a script's "shot" lines name, in their order.
inline std::vector<std::string> Shots(const char* script) {
  std::vector<std::string> shots;
  std::istringstream lines(script);
  for (std::string line; std::getline(lines, line);) {
    std::istringstream words(line);
    std::string time, verb, file;
    if (words >> time >> verb >> file && verb == "shot") shots.push_back(file);
  }
  return shots;
}

// A shot of a run (the runs lie in dir/<run name>/), never empty.
inline std::string Shot(const std::string& dir, const char* run, const std::string& shot) {
  const std::string bytes = ReadFile(dir + "/" + run + "/" + shot);
  EXPECT_FALSE(bytes.empty()) << run << " took no " << shot;
  return bytes;
}

// The trace lines of a run without their times.
inline std::vector<std::string> Trace(const std::string& dir, const char* run) {
  std::vector<std::string> out;
  std::istringstream lines(ReadFile(dir + "/" + run + "/trace.txt"));
  for (std::string line; std::getline(lines, line);) {
    const size_t blank = line.find(' ');
    out.push_back(blank == std::string::npos ? line : line.substr(blank + 1));
  }
  return out;
}

// What the shots of the runs in dir must show (see the top of this file).
inline void CheckRuns(const std::string& dir) {
  for (const std::string& shot : Shots(Runs()[0].script))
    EXPECT_TRUE(Shot(dir, "buttons", shot) == Shot(dir, "keys", shot))
        << shot << ": a tap on the command bar (or the tap that ended the pause, or Resume) reached the hero";
  EXPECT_FALSE(Shot(dir, "beside", "end.png") == Shot(dir, "keys", "end.png"))
      << "a tap on the map below the pause button walks the hero";

  EXPECT_TRUE(Shot(dir, "double", "end.png") == Shot(dir, "single", "end.png"))
      << "the second press of a double tap did not reach the hero as a press of its own does";
  EXPECT_FALSE(Shot(dir, "double", "end.png") == Shot(dir, "once", "end.png"))
      << "the second press moved the hero on";

  const std::vector<std::string> focus = {"before.png", "away.png", "back1.png", "back2.png", "back3.png"};
  for (size_t i = 1; i < focus.size(); i++)
    EXPECT_FALSE(Shot(dir, "focus", focus[i]) == Shot(dir, "focus", focus[i - 1]))
        << focus[i] << " is " << focus[i - 1] << " again: the game stood still";
  // The focus went (the shell bar shown for the pause) and came back (hidden
  // again) between the shots.
  const std::vector<std::string> trace = Trace(dir, "focus");
  auto index = [&](const std::string& line, size_t from) {
    for (size_t i = from; i < trace.size(); i++)
      if (trace[i] == line) return i;
    return trace.size();
  };
  const size_t before = index("shot before.png", 0), away = index("shot away.png", before);
  EXPECT_LT(index("shell fullscreen 0x19", before), away) << "the pause before the shot without the focus";
  EXPECT_LT(index("shell fullscreen 0x2A", away), index("shot back1.png", away)) << "the resume before the next";
}

}  // namespace program_input
