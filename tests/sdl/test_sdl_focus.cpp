// A title on its real loop after the focus comes back, with Telbor's own
// demonstration title (its sprites move on timers, so a title that runs shows
// a new picture every few frames): losing the focus pauses it, and once the
// focus is back it moves on by itself, without a tap. Headless and in the
// SDL2 window with a script (the window's shots are the headless ones byte for
// byte), and in the window with the focus moved by the X server alone.
#include "sdl_fixture.h"

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using vttest::SdlWindow;
using vttest::WaitFor;

std::string ReadFile(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

// The focus taken at 400 ms and given back at 700 ms; then nothing but shots.
constexpr const char* kScript =
    "300 shot before.png\n400 deactivate\n600 shot away.png\n700 activate\n"
    "900 shot back1.png\n1100 shot back2.png\n1300 shot back3.png\n1400 quit\n";
const char* const kShots[] = {"before.png", "away.png", "back1.png", "back2.png", "back3.png"};

class TitleFocus : public SdlWindow {
 protected:
  std::string Folder(const std::string& name) {
    const std::string folder = dir_ + "/" + name;
    const std::string cmd = "mkdir -p '" + folder + "'";
    EXPECT_EQ(std::system(cmd.c_str()), 0);
    std::ofstream(folder + "/script.txt") << kScript;
    return folder;
  }
  static std::vector<std::pair<std::string, std::string>> Env(const std::string& folder) {
    return {{"VANTOREL_SCRIPT", folder + "/script.txt"},
            {"VANTOREL_TRACE", folder + "/trace.txt"},
            {"VANTOREL_REGISTRY", folder + "/registry.reg"}};
  }
  // Every shot after the first is a picture of its own: the title never
  // stood still, the focus gone (the pause picture) or back.
  static void ExpectMoving(const std::string& folder) {
    for (size_t i = 1; i < sizeof kShots / sizeof kShots[0]; i++) {
      const std::string shot = ReadFile(folder + "/" + kShots[i]), previous = ReadFile(folder + "/" + kShots[i - 1]);
      ASSERT_FALSE(shot.empty()) << folder << ": no " << kShots[i];
      EXPECT_NE(shot, previous) << folder << ": " << kShots[i] << " is " << kShots[i - 1] << " again";
    }
  }
};

TEST_F(TitleFocus, AScriptedRunMovesOnAfterTheFocusComesBackHeadlessAndInTheWindow) {
  const std::string headless = Folder("headless"), sdl = Folder("sdl");
  ASSERT_EQ(vttest::RunHeadless("telbor_demo", headless, Env(headless), 60), 0);
  ExpectMoving(headless);
  StartProgram("telbor_demo", {}, Env(sdl), sdl);
  ASSERT_EQ(vttest::WaitChild(program_, 60), 0) << "the window run did not end by itself with 0";
  program_ = -1;
  ExpectMoving(sdl);
  for (const char* shot : kShots)
    EXPECT_TRUE(ReadFile(sdl + "/" + shot) == ReadFile(headless + "/" + shot)) << shot << " differs from headless";
}

TEST_F(TitleFocus, TheWindowMovesOnAfterTheXServerGivesTheFocusBack) {
  StartProgram("telbor_demo");
  Window w = 0;
  ASSERT_TRUE(WaitFor(20, [&] { return (w = FindWindow("TelborDemo")) != 0 && Mapped(w); }));
  // A second client's window to give the focus to.
  Window other = XCreateSimpleWindow(x_, DefaultRootWindow(x_), 600, 600, 100, 50, 0, 0, 0);
  XMapWindow(x_, other);
  XSync(x_, False);
  ASSERT_TRUE(WaitFor(10, [&] { return Mapped(other); }));
  FocusTo(w);
  // Running: the picture changes.
  std::vector<unsigned long> last = Picture(w);
  ASSERT_FALSE(last.empty());
  auto changes = [&](double seconds) {
    return WaitFor(seconds, [&] {
      std::vector<unsigned long> now = Picture(w);
      const bool changed = !now.empty() && now != last;
      if (!now.empty()) last.swap(now);
      return changed;
    });
  };
  ASSERT_TRUE(changes(10)) << "the title never moved";
  // Away and back: after the pause picture has gone, it moves on by itself.
  FocusTo(other);
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  FocusTo(w);
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  last = Picture(w);
  for (int i = 0; i < 3; i++) EXPECT_TRUE(changes(5)) << "change " << i << " after the focus came back";
  XDestroyWindow(x_, other);
  Close(w);
  EXPECT_EQ(vttest::WaitChild(program_, 20), 0);
  program_ = -1;
}

}  // namespace
