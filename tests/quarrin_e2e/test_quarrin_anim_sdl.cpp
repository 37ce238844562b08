// The end-to-end animation scene as a program on the SDL2 backend under a
// virtual X server: its window shows the final picture of the scripts (the
// same pixels the headless run checks), and it exits with 0 (every script
// ended, the sound was played).
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <thread>

#include "anim_scene.h"
#include "sdl_view.h"

namespace {

using Clock = std::chrono::steady_clock;

bool WaitFor(double seconds, const std::function<bool()>& cond) {
  auto end = Clock::now() + std::chrono::duration<double>(seconds);
  while (Clock::now() < end) {
    if (cond()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return cond();
}

int IgnoreXError(Display*, XErrorEvent*) { return 0; }

void DetachChild(const char* log) {
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  int out = open(log, O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (out < 0) out = open("/dev/null", O_RDWR);
  dup2(out, 1);
  dup2(out, 2);
  close(out);
}

std::string BinFolder() {
  if (const char* bin = std::getenv("VANTOREL_BIN"); bin && *bin) return bin;
  char self[4096];
  ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  if (n <= 0) return ".";
  std::string path(self, static_cast<size_t>(n));
  return path.substr(0, path.rfind('/'));
}

bool Near(unsigned long rgb, WORD c) {
  const int want[3] = {((c >> 10) & 31) * 255 / 31, ((c >> 5) & 31) * 255 / 31, (c & 31) * 255 / 31};
  const int got[3] = {int(rgb >> 16) & 255, int(rgb >> 8) & 255, int(rgb) & 255};
  for (int i = 0; i < 3; ++i)
    if (std::abs(want[i] - got[i]) > 8) return false;
  return true;
}

class QuarrinSdl : public ::testing::Test {
 protected:
  pid_t xvfb = -1, program = -1;
  Display* x = nullptr;
  std::string dir, display;

  void SetUp() override {
    if (access("/usr/bin/Xvfb", X_OK) != 0) GTEST_SKIP() << "Xvfb is not installed";
    char tmpl[] = "/tmp/vtquarrinsdlXXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir = tmpl;
    XSetErrorHandler(IgnoreXError);
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    xvfb = fork();
    ASSERT_GE(xvfb, 0);
    if (xvfb == 0) {
      close(fds[0]);
      DetachChild("/dev/null");
      std::string fd = std::to_string(fds[1]);
      execl("/usr/bin/Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "800x700x24", "-nolisten", "tcp",
            static_cast<char*>(nullptr));
      _exit(127);
    }
    close(fds[1]);
    std::string number;
    pollfd p{fds[0], POLLIN, 0};
    auto end = Clock::now() + std::chrono::seconds(20);
    while (Clock::now() < end && number.find('\n') == std::string::npos) {
      if (poll(&p, 1, 100) <= 0) continue;
      char buf[16];
      ssize_t n = read(fds[0], buf, sizeof buf);
      if (n <= 0) break;
      number.append(buf, static_cast<size_t>(n));
    }
    close(fds[0]);
    ASSERT_NE(number.find('\n'), std::string::npos) << "Xvfb did not start";
    display = ":" + number.substr(0, number.find('\n'));
    x = XOpenDisplay(display.c_str());
    ASSERT_NE(x, nullptr) << display;
  }
  void TearDown() override {
    if (program > 0) {
      kill(program, SIGKILL);
      waitpid(program, nullptr, 0);
    }
    if (x) XCloseDisplay(x);
    if (xvfb > 0) {
      kill(xvfb, SIGTERM);
      waitpid(xvfb, nullptr, 0);
    }
    if (!dir.empty()) {
      unlink((dir + "/demo.log").c_str());
      unlink((dir + "/lsan.supp").c_str());
      rmdir(dir.c_str());
    }
  }

  Window FindWindow(const char* name) {
    Window root, parent, *children = nullptr;
    unsigned count = 0;
    Window found = 0;
    if (!XQueryTree(x, DefaultRootWindow(x), &root, &parent, &children, &count)) return 0;
    for (unsigned i = 0; i < count && !found; ++i) {
      char* title = nullptr;
      if (XFetchName(x, children[i], &title) && title) {
        if (std::strcmp(title, name) == 0) found = children[i];
        XFree(title);
      }
    }
    if (children) XFree(children);
    return found;
  }
  unsigned long Pixel(Window w, int px, int py) {
    XImage* image = XGetImage(x, w, px, py, 1, 1, AllPlanes, ZPixmap);
    if (!image) return 0xFFFFFFFF;
    unsigned long v = XGetPixel(image, 0, 0) & 0xFFFFFF;
    XDestroyImage(image);
    return v;
  }
};

TEST_F(QuarrinSdl, TheSceneRunsToItsFinalPictureInARealWindow) {
  const std::string path = BinFolder() + "/quarrin_anim_demo";
  // Under the leak checker: the system's message-bus library keeps a block to
  // the end of the process; only that is let pass.
  const std::string suppressions = dir + "/lsan.supp";
  if (FILE* f = std::fopen(suppressions.c_str(), "w")) {
    std::fputs("leak:libdbus-1.so\n", f);
    std::fclose(f);
  }
  program = fork();
  ASSERT_GE(program, 0);
  if (program == 0) {
    DetachChild((dir + "/demo.log").c_str());
    setenv("DISPLAY", display.c_str(), 1);
    setenv("VANTOREL_BACKEND", "sdl", 1);
    unsetenv("VANTOREL_SCALE");
    unsetenv("VANTOREL_DISPLAY");
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    setenv("LSAN_OPTIONS", ("suppressions=" + suppressions).c_str(), 1);
    execl(path.c_str(), "quarrin_anim_demo", "2500", static_cast<char*>(nullptr));
    _exit(127);
  }
  Window w = 0;
  ASSERT_TRUE(WaitFor(20, [&] {
    XWindowAttributes a;
    return (w = FindWindow("quarrin_anim_demo")) != 0 && XGetWindowAttributes(x, w, &a) && a.map_state == IsViewable;
  })) << "the program's window did not appear";
  XWindowAttributes a;
  ASSERT_TRUE(XGetWindowAttributes(x, w, &a));
  const vt::Letterbox box = vt::FitLetterbox(a.width, a.height, 240, 320);

  const POINT probes[] = {{-24, -100}, {-16, -100}, {-34, -100}, {56, 60}, {64, 60}, {-4, 100}, {4, 100}, {0, 0}};
  for (const POINT& p : probes) {
    const WORD want = e2e::Scene::Expected(p.x, p.y, 100000);
    const int px = box.x + (p.x + 120) * box.scale + box.scale / 2;
    const int py = box.y + (p.y + 160) * box.scale + box.scale / 2;
    unsigned long got = 0;
    EXPECT_TRUE(WaitFor(10, [&] { return Near(got = Pixel(w, px, py), want); }))
        << "(" << p.x << "," << p.y << "): window " << std::hex << got << ", expected 555 colour " << want;
  }
  int status = 0;
  ASSERT_TRUE(WaitFor(30, [&] { return waitpid(program, &status, WNOHANG) == program; }));
  program = -1;
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
