// Single instance across processes: a second process finds the first one's
// window by its class, asks it to come to the front, and the first carries
// the request out from its message loop. The two instances are this test
// program started again in a role (VT_INSTANCE_ROLE), on the headless backend.
#include <gtest/gtest.h>
#include <windows.h>

#include <vt/headless.h>

#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>
#include <thread>

#include "program_run.h"

namespace {

using Clock = std::chrono::steady_clock;

std::u16string Wide(const char* s) {
  std::u16string r;
  for (; s && *s; ++s) r.push_back(static_cast<char16_t>(static_cast<unsigned char>(*s)));
  return r;
}

void SleepMs(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

bool WaitFor(double seconds, const std::function<bool()>& cond) {
  auto end = Clock::now() + std::chrono::duration<double>(seconds);
  while (Clock::now() < end) {
    if (cond()) return true;
    SleepMs(10);
  }
  return cond();
}

// The first instance: a window of the class, then its message loop until a
// raise request has been carried out (0) or 20 s went by (2).
int RunFirst(const std::u16string& cls, const char* ready) {
  WNDCLASSW wc = {};
  wc.lpfnWndProc = DefWindowProcW;
  wc.lpszClassName = cls.c_str();
  if (!RegisterClassW(&wc)) return 10;
  HWND hwnd = CreateWindowExW(0, cls.c_str(), u"first", WS_VISIBLE, 0, 0, 240, 320, nullptr, nullptr, nullptr, nullptr);
  if (!hwnd) return 11;
  std::ofstream(ready) << "ready\n";
  std::string expected = "raise ";
  for (char16_t c : cls) expected.push_back(static_cast<char>(c));
  auto end = Clock::now() + std::chrono::seconds(20);
  while (Clock::now() < end) {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
    for (const std::string& line : vt::headless::Trace())
      if (line == expected) return GetForegroundWindow() == hwnd ? 0 : 3;
    SleepMs(2);
  }
  return 2;
}

// The second instance: finds the class's window in the other process and
// asks it to the front. 0 done, 3 nothing found, 4 the request failed, 5 the
// handle passed for a window of this process.
int RunSecond(const std::u16string& cls) {
  HWND other = FindWindowW(cls.c_str(), nullptr);
  if (!other) return 3;
  if (IsWindow(other)) return 5;
  return SetForegroundWindow(other) ? 0 : 4;
}

// One of many copies started at the same instant, as a title starts: looks
// for the class's window, defers to it when found (10: asked it to the front,
// 11: the request failed), else makes its own window, which only the one copy
// that holds the class gets past. That one leaves a mark and runs its loop
// until told to stop (0), or 20 s (2).
int RunRacer(const std::u16string& cls, const std::string& gate, const char* ready) {
  auto end = Clock::now() + std::chrono::seconds(20);
  std::ofstream(ready) << "ready\n";
  while (access((gate + "/go").c_str(), F_OK) != 0) {
    if (Clock::now() > end) return 2;
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  HWND other = FindWindowW(cls.c_str(), nullptr);
  if (other) return SetForegroundWindow(other) ? 10 : 11;
  WNDCLASSW wc = {};
  wc.lpfnWndProc = DefWindowProcW;
  wc.lpszClassName = cls.c_str();
  if (!RegisterClassW(&wc)) return 12;
  HWND hwnd = CreateWindowExW(0, cls.c_str(), u"racer", WS_VISIBLE, 0, 0, 240, 320, nullptr, nullptr, nullptr, nullptr);
  if (!hwnd) return 13;
  std::ofstream(gate + "/instance-" + std::to_string(getpid())) << "instance\n";
  while (Clock::now() < end) {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
    if (access((gate + "/stop").c_str(), F_OK) == 0) return 0;
    SleepMs(2);
  }
  return 2;
}

// A run of this program in a role ends before the tests start.
const bool g_role = [] {
  const char* role = std::getenv("VT_INSTANCE_ROLE");
  if (!role) return false;
  std::u16string cls = Wide(std::getenv("VT_INSTANCE_CLASS"));
  int code = 20;
  if (std::strcmp(role, "first") == 0) code = RunFirst(cls, std::getenv("VT_INSTANCE_READY"));
  if (std::strcmp(role, "second") == 0) code = RunSecond(cls);
  if (std::strcmp(role, "racer") == 0) code = RunRacer(cls, std::getenv("VT_INSTANCE_GATE"), std::getenv("VT_INSTANCE_READY"));
  std::fflush(nullptr);
  _exit(code);
}();

class SingleInstance : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/vtinstXXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    cls_ = "VtInstanceTest" + std::to_string(getpid());
  }
  void TearDown() override {
    std::string cmd = "rm -rf '" + dir_ + "'";
    if (std::system(cmd.c_str()) != 0) ADD_FAILURE() << "cannot remove " << dir_;
  }

  // Starts this program in a role; withFolder names the instance folder.
  pid_t Start(const char* role, bool withFolder, const std::string& name) {
    vttest::ProgramStart start;
    start.program = vttest::SelfProgram();
    start.log = dir_ + "/" + name + ".log";
    start.settings = {{"VT_INSTANCE_ROLE", role},
                      {"VT_INSTANCE_CLASS", cls_},
                      {"VT_INSTANCE_READY", dir_ + "/" + name + ".ready"},
                      {"VANTOREL_TRACE", dir_ + "/" + name + ".trace"}};
    if (withFolder) start.settings.push_back({"VANTOREL_INSTANCE_DIR", dir_ + "/run"});
    return vttest::Spawn(start);
  }

  // The exit status of a role; -1 when it did not end within seconds.
  int Finish(pid_t pid, double seconds) { return vttest::WaitChild(pid, seconds); }

  int Run(const char* role, bool withFolder, const std::string& name) { return Finish(Start(role, withFolder, name), 20); }

  bool Ready(const std::string& name) {
    return WaitFor(20, [&] { return access((dir_ + "/" + name + ".ready").c_str(), F_OK) == 0; });
  }

  std::string Read(const std::string& file) {
    std::ifstream in(dir_ + "/" + file);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  std::string dir_, cls_;
};

TEST_F(SingleInstance, SecondInstanceFindsTheFirstAndRaisesIt) {
  ASSERT_EQ(mkdir((dir_ + "/run").c_str(), 0700), 0);
  pid_t first = Start("first", true, "first");
  ASSERT_TRUE(Ready("first")) << Read("first.log");

  // Headless runs that name no instance folder never see each other.
  EXPECT_EQ(Run("second", false, "isolated"), 3) << Read("isolated.log");

  EXPECT_EQ(Run("second", true, "second"), 0) << Read("second.log");
  EXPECT_EQ(Finish(first, 20), 0) << Read("first.log");
  EXPECT_NE(Read("first.trace").find(" raise " + cls_ + "\n"), std::string::npos) << Read("first.trace");

  // The first ended without destroying its window: the lock file it left
  // behind has no live holder, so nothing is found any more.
  EXPECT_EQ(Run("second", true, "late"), 3) << Read("late.log");
}

// Many copies started at the same instant: the lock decides, exactly one runs
// and every other one defers to it and ends.
TEST_F(SingleInstance, OfManySimultaneousStartsExactlyOneRuns) {
  constexpr int kRounds = 4, kCopies = 10;
  for (int round = 0; round < kRounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    std::string gate = dir_ + "/gate" + std::to_string(round);
    ASSERT_EQ(mkdir(gate.c_str(), 0700), 0);
    std::string run = dir_ + "/run";
    std::system(("rm -rf '" + run + "'").c_str());
    ASSERT_EQ(mkdir(run.c_str(), 0700), 0);
    setenv("VT_INSTANCE_GATE", gate.c_str(), 1);  // the copies' environment
    std::vector<pid_t> copies;
    for (int i = 0; i < kCopies; ++i)
      copies.push_back(Start("racer", true, "r" + std::to_string(round) + "-" + std::to_string(i)));
    unsetenv("VT_INSTANCE_GATE");
    for (int i = 0; i < kCopies; ++i) ASSERT_TRUE(Ready("r" + std::to_string(round) + "-" + std::to_string(i)));
    std::ofstream(gate + "/go") << "go\n";  // all wait at the gate: they start within a fraction of a millisecond
    // Every copy but the instance ends by itself.
    std::vector<int> codes(kCopies, -2);
    auto ended = [&] {
      int n = 0;
      for (int i = 0; i < kCopies; ++i) {
        int status = 0;
        if (codes[i] == -2 && waitpid(copies[i], &status, WNOHANG) == copies[i])
          codes[i] = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        if (codes[i] != -2) ++n;
      }
      return n;
    };
    EXPECT_TRUE(WaitFor(20, [&] { return ended() >= kCopies - 1; }));
    EXPECT_FALSE(WaitFor(0.3, [&] { return ended() == kCopies; })) << "no copy kept running";
    int instances = 0;
    for (const auto& e : std::filesystem::directory_iterator(gate))
      if (e.path().filename().string().rfind("instance-", 0) == 0) ++instances;
    EXPECT_EQ(instances, 1);
    std::ofstream(gate + "/stop") << "stop\n";
    for (int i = 0; i < kCopies; ++i) {
      if (codes[i] == -2) codes[i] = Finish(copies[i], 20);
      // 0: the instance, or a copy that found it only when it made its window.
      EXPECT_TRUE(codes[i] == 0 || codes[i] == 10) << "copy " << i << " ended with " << codes[i];
    }
  }
}

}  // namespace

