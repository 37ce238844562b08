// The SDL2 backend's loop under a virtual X server, seen through the vtprobe
// test program's trace: focus is activation, hover moves reach the program
// through the scale, only the changed area is shown and at most once per
// display refresh, and a program that waits costs no processor time.
#include "sdl_fixture.h"

#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using vttest::SdlWindow;
using vttest::WaitChild;
using vttest::WaitFor;

struct TraceLine {
  unsigned tick = 0;
  std::string text;
};

class SdlLoop : public SdlWindow {
 protected:
  // Starts vtprobe (args, more settings) with a trace file and waits for its
  // window.
  void StartProbe(const std::vector<std::string>& args = {},
                  std::vector<std::pair<std::string, std::string>> env = {}) {
    trace_ = dir_ + "/trace.txt";
    env.emplace_back("VANTOREL_TRACE", trace_);
    StartProgram("vtprobe", args, env);
    ASSERT_TRUE(WaitFor(20, [&] { return (w_ = FindWindow("vtprobe")) != 0 && Mapped(w_); }))
        << "no vtprobe window appeared";
    ASSERT_TRUE(WaitFor(10, [&] { return Find("ready") >= 0; }));
    // The picture is up (navy, the square yellow): the window takes input.
    ASSERT_TRUE(Becomes(w_, 2 * 28, 2 * 38, 0xFFFF00));
    ASSERT_TRUE(Becomes(w_, 2 * 100, 2 * 100, 0x000084));
  }

  void TearDown() override {
    if (w_) {
      Close(w_);
      EXPECT_EQ(WaitChild(program_, 20), 0) << "vtprobe did not end by its close button";
      program_ = -1;
    }
    SdlWindow::TearDown();
  }

  std::vector<TraceLine> Lines() {
    std::vector<TraceLine> lines;
    std::ifstream in(trace_);
    std::string line;
    while (std::getline(in, line)) {
      std::istringstream fields(line);
      TraceLine t;
      fields >> t.tick;
      std::getline(fields >> std::ws, t.text);
      lines.push_back(t);
    }
    return lines;
  }

  // The index of the first line text at or after from, or -1.
  int Find(const std::string& text, int from = 0) {
    std::vector<TraceLine> lines = Lines();
    for (size_t i = static_cast<size_t>(from); i < lines.size(); ++i)
      if (lines[i].text == text) return static_cast<int>(i);
    return -1;
  }

  // Waits for text to be traced at or after line from; its index, or -1.
  int Await(const std::string& text, int from = 0) {
    int at = -1;
    WaitFor(10, [&] { return (at = Find(text, from)) >= 0; });
    return at;
  }

  std::string Dump() {
    std::string all;
    for (const TraceLine& l : Lines()) all += std::to_string(l.tick) + " " + l.text + "\n";
    return all;
  }

  // The processor time the program used, in seconds (user and system).
  double CpuSeconds() {
    std::ifstream in("/proc/" + std::to_string(program_) + "/stat");
    std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    size_t end = stat.rfind(')');
    if (end == std::string::npos) return -1;
    std::istringstream fields(stat.substr(end + 2));
    std::string field;
    unsigned long long utime = 0, stime = 0;
    for (int i = 3; i <= 15 && fields >> field; ++i) {
      if (i == 14) utime = std::stoull(field);
      if (i == 15) stime = std::stoull(field);
    }
    return static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
  }

  // The share of one processor the program used over about a second and a half.
  double CpuShare() {
    auto start = std::chrono::steady_clock::now();
    double before = CpuSeconds();
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    double used = CpuSeconds() - before;
    std::chrono::duration<double> wall = std::chrono::steady_clock::now() - start;
    return used / wall.count();
  }

  std::string trace_;
  Window w_ = 0;
};

TEST_F(SdlLoop, FocusLostAndRegainedIsDeactivationAndActivation) {
  StartProbe();
  // A second client's window to give the input focus to.
  Window other = XCreateSimpleWindow(x_, DefaultRootWindow(x_), 600, 600, 100, 50, 0, 0, 0);
  XMapWindow(x_, other);
  XSync(x_, False);
  ASSERT_TRUE(WaitFor(10, [&] { return Mapped(other); }));

  // The program starts active; the window taking the focus changes nothing.
  FocusTo(w_);
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  int from = static_cast<int>(Lines().size());
  for (int round = 0; round < 2; ++round) {
    FocusTo(other);
    int app = Await("activateapp 0", from);
    int frame = Await("activate 0", from);
    ASSERT_GE(app, 0) << "round " << round << ": no deactivation traced:\n" << Dump();
    ASSERT_GE(frame, 0) << Dump();
    from = std::max(app, frame) + 1;
    FocusTo(w_);
    app = Await("activateapp 1", from);
    frame = Await("activate 1", from);
    ASSERT_GE(app, 0) << "round " << round << ": no activation traced:\n" << Dump();
    ASSERT_GE(frame, 0) << Dump();
    EXPECT_LT(app, frame) << "the program is active before its frame window is\n" << Dump();
    from = std::max(app, frame) + 1;
  }
  XDestroyWindow(x_, other);
}

TEST_F(SdlLoop, HoverMovesReachTheProgramThroughTheScale) {
  StartProbe();
  // Factor 2: window (101, 161) is screen (50, 80); the window's far corner
  // is the screen's last pixel. No button is down.
  const struct {
    int wx, wy;
    const char* line;
  } cases[] = {{101, 161, "mousemove 50 80 0"}, {479, 639, "mousemove 239 319 0"}, {0, 1, "mousemove 0 0 0"}};
  for (const auto& c : cases) {
    int from = static_cast<int>(Lines().size());
    Move(w_, c.wx, c.wy);
    EXPECT_GE(Await(c.line, from), 0) << "window (" << c.wx << ", " << c.wy << ") not traced as " << c.line << ":\n"
                                      << Dump();
  }
  EXPECT_LT(Find("lbuttondown 50 80"), 0) << "a hover is no tap";
}

// The host's F1 asks for help, as the handheld's Start menu does, and gives
// no key; with no desktop program to show the page (no xdg-open on the
// path), the program says on standard error where the page is.
TEST_F(SdlLoop, F1AsksForHelpAndWithoutAnOpenerThePageIsNamed) {
  const std::string empty = dir_ + "/no-programs";
  ASSERT_EQ(mkdir(empty.c_str(), 0700), 0);
  StartProbe({}, {{"PATH", empty}});
  const int from = static_cast<int>(Lines().size());
  Key(w_, XK_F1);
  ASSERT_GE(Await("help asked", from), 0) << Dump();
  Key(w_, XK_F2);
  ASSERT_GE(Await("keydown 0x71", from), 0) << Dump();
  EXPECT_LT(Find("keydown 0x70", from), 0) << "F1 gives no key\n" << Dump();
  std::string log;
  const std::string page = "the page is " + vttest::BinFolder() + "/vtprobe.HTM";
  EXPECT_TRUE(WaitFor(10, [&] {
    std::ifstream in(dir_ + "/vtprobe.log");
    log.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return log.find(page) != std::string::npos;
  })) << log;
  EXPECT_NE(log.find("xdg-utils"), std::string::npos) << log;
}

TEST_F(SdlLoop, StormOfDrawsIsShownOncePerRefreshAndOnlyWhereItChanged) {
  StartProbe();
  int begin = -1, end = -1;
  Click(w_, 2 * 100, 2 * 100);
  ASSERT_GE(begin = Await("storm begin"), 0) << Dump();
  ASSERT_TRUE(WaitFor(10, [&] {
    std::vector<TraceLine> lines = Lines();
    for (size_t i = static_cast<size_t>(begin); i < lines.size(); ++i)
      if (lines[i].text.rfind("storm draws ", 0) == 0) {
        end = static_cast<int>(i);
        return true;
      }
    return false;
  })) << Dump();
  std::vector<TraceLine> lines = Lines();
  int draws = 0;
  unsigned ms = 0;
  ASSERT_EQ(std::sscanf(lines[static_cast<size_t>(end)].text.c_str(), "storm draws %d ms %u", &draws, &ms), 2);
  int presents = 0;
  for (int i = begin + 1; i < end; ++i) {
    const std::string& t = lines[static_cast<size_t>(i)].text;
    if (t.rfind("present ", 0) != 0) continue;
    ++presents;
    EXPECT_EQ(t, "present 20 30 36 46") << "more than the changed square shown";
  }
  std::printf("%d draws in %u ms shown %d times\n", draws, ms, presents);
  // The screen is shown while the program draws, but no more often than a
  // display of up to 100 Hz refreshes, and far less often than it draws.
  EXPECT_GE(presents, 1) << Dump();
  EXPECT_LE(presents, static_cast<int>(ms / 10) + 2) << draws << " draws in " << ms << " ms";
  EXPECT_GE(draws, 10 * presents) << presents << " presents for " << draws << " draws";
  // The last picture drawn is shown once the program waits: the square red.
  EXPECT_GE(Await("present 20 30 36 46", end), 0) << Dump();
  EXPECT_TRUE(Becomes(w_, 2 * 28, 2 * 38, 0xFF0000));
  EXPECT_TRUE(Becomes(w_, 2 * 40, 2 * 38, 0x000084));
}

TEST_F(SdlLoop, ProgramThatWaitsOrPollsDoesNotSpin) {
  // Blocked in GetMessageW: next to nothing.
  StartProbe();
  std::this_thread::sleep_for(std::chrono::milliseconds(300));  // the start's work is done
  double share = CpuShare();
  std::printf("waiting: %.1f %% of a processor\n", share * 100);
  EXPECT_LT(share, 0.10) << "a waiting program used " << share * 100 << " % of a processor";
  Close(w_);
  ASSERT_EQ(WaitChild(program_, 20), 0);
  program_ = -1;
  w_ = 0;
  XSync(x_, False);
  ASSERT_TRUE(WaitFor(10, [&] { return FindWindow("vtprobe") == 0; }));

  // Polling an empty queue waits for the next millisecond tick: well under
  // one processor.
  StartProbe({"poll"});
  share = CpuShare();
  std::printf("polling: %.1f %% of a processor\n", share * 100);
  EXPECT_LT(share, 0.5) << "a polling program used " << share * 100 << " % of a processor";
}

}  // namespace
