// Runs the vthello test program on the SDL2 backend under a virtual X server:
// it must open a window that shows its picture scaled, follow a click and a
// key, answer a message box, keep the picture letterboxed when the window
// grows, and quit through the window's close button.
#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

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

namespace {

using Clock = std::chrono::steady_clock;

// X errors (a window that went away, a read of a window being resized) are
// answered by the checks that follow, never by ending the test program.
int g_xErrors = 0;
int IgnoreXError(Display*, XErrorEvent*) {
  ++g_xErrors;
  return 0;
}

// In a child: dies with the test program, prints nowhere.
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

std::string FindXvfb() {
  for (const char* p : {"/usr/bin/Xvfb", "/usr/local/bin/Xvfb"})
    if (access(p, X_OK) == 0) return p;
  return "";
}

// Waits up to seconds for cond, looking every 20 ms.
bool WaitFor(double seconds, const std::function<bool()>& cond) {
  auto end = Clock::now() + std::chrono::duration<double>(seconds);
  while (Clock::now() < end) {
    if (cond()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return cond();
}

// Waits for a child; -1 when it did not exit normally within seconds (it is
// killed then).
int WaitChild(pid_t pid, double seconds) {
  int status = 0;
  bool done = WaitFor(seconds, [&] { return waitpid(pid, &status, WNOHANG) == pid; });
  if (!done) {
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    return -1;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class SdlWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string xvfb = FindXvfb();
    if (xvfb.empty()) GTEST_SKIP() << "Xvfb is not installed";
    char tmpl[] = "/tmp/vtsdlXXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    XSetErrorHandler(IgnoreXError);
    // The server picks a free display and writes its number to the pipe.
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    xvfb_ = fork();
    ASSERT_GE(xvfb_, 0);
    if (xvfb_ == 0) {
      close(fds[0]);
      DetachChild("/dev/null");
      std::string fd = std::to_string(fds[1]);
      execl(xvfb.c_str(), "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "800x700x24", "-nolisten", "tcp",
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
    display_ = ":" + number.substr(0, number.find('\n'));
    x_ = XOpenDisplay(display_.c_str());
    ASSERT_NE(x_, nullptr) << display_;
  }

  void TearDown() override {
    if (program_ > 0) WaitChild(program_, 0);
    if (x_) XCloseDisplay(x_);
    if (xvfb_ > 0) {
      kill(xvfb_, SIGTERM);
      if (WaitChild(xvfb_, 10) < 0) ADD_FAILURE() << "Xvfb did not stop";
    }
    if (!dir_.empty()) {
      if (HasFailure()) {
        std::string cmd = "cat '" + dir_ + "/vthello.log' >&2";
        if (std::system(cmd.c_str()) != 0) ADD_FAILURE() << "no log";
      }
      std::string cmd = "rm -rf '" + dir_ + "'";
      if (std::system(cmd.c_str()) != 0) ADD_FAILURE() << "cannot remove " << dir_;
    }
  }

  void StartProgram() {
    std::string program = BinFolder() + "/vthello";
    program_ = fork();
    ASSERT_GE(program_, 0);
    if (program_ == 0) {
      DetachChild((dir_ + "/vthello.log").c_str());
      setenv("DISPLAY", display_.c_str(), 1);
      setenv("VANTOREL_BACKEND", "sdl", 1);
      unsetenv("VANTOREL_SCALE");
      unsetenv("VANTOREL_DISPLAY");
      setenv("SDL_AUDIODRIVER", "dummy", 1);
      // In sanitizer builds: the host's desktop libraries keep allocations
      // to the end that the leak check cannot trace (the layer never shuts
      // SDL down); leaks of the layer's own stay reported.
      std::string suppressions = dir_ + "/lsan.supp";
      if (FILE* f = std::fopen(suppressions.c_str(), "w")) {
        std::fputs("leak:libdbus-1.so\nleak:libX11.so\nleak:libxcb.so\nleak:libGLX\nleak:libGL.so\nleak:_dri.so\n", f);
        std::fclose(f);
      }
      std::string lsan = "suppressions=" + suppressions + ":print_suppressions=0";
      setenv("LSAN_OPTIONS", lsan.c_str(), 1);
      execl(program.c_str(), "vthello", static_cast<char*>(nullptr));
      _exit(127);
    }
  }

  // The top-level window named name, or 0.
  Window FindWindow(const char* name) {
    Window root, parent, *children = nullptr;
    unsigned count = 0;
    Window found = 0;
    if (!XQueryTree(x_, DefaultRootWindow(x_), &root, &parent, &children, &count)) return 0;
    for (unsigned i = 0; i < count && !found; ++i) {
      char* title = nullptr;
      if (XFetchName(x_, children[i], &title) && title) {
        if (std::strcmp(title, name) == 0) found = children[i];
        XFree(title);
      }
    }
    if (children) XFree(children);
    return found;
  }

  // A shown top-level window other than w (a message box), or 0.
  Window FindOther(Window w) {
    Window root, parent, *children = nullptr;
    unsigned count = 0;
    Window found = 0;
    if (!XQueryTree(x_, DefaultRootWindow(x_), &root, &parent, &children, &count)) return 0;
    for (unsigned i = 0; i < count && !found; ++i)
      if (children[i] != w && Mapped(children[i])) found = children[i];
    if (children) XFree(children);
    return found;
  }

  bool Mapped(Window w) {
    XWindowAttributes a;
    return XGetWindowAttributes(x_, w, &a) && a.map_state == IsViewable;
  }

  void Size(Window w, int* width, int* height) {
    XWindowAttributes a;
    ASSERT_TRUE(XGetWindowAttributes(x_, w, &a));
    *width = a.width;
    *height = a.height;
  }

  // The window's pixel as 0xRRGGBB.
  unsigned long Pixel(Window w, int x, int y) {
    XImage* image = XGetImage(x_, w, x, y, 1, 1, AllPlanes, ZPixmap);
    if (!image) return 0xFFFFFFFF;
    unsigned long v = XGetPixel(image, 0, 0) & 0xFFFFFF;
    XDestroyImage(image);
    return v;
  }

  // The pixel becomes colour within a few seconds.
  ::testing::AssertionResult Becomes(Window w, int x, int y, unsigned long colour) {
    unsigned long last = 0;
    if (WaitFor(10, [&] { return (last = Pixel(w, x, y)) == colour; })) return ::testing::AssertionSuccess();
    char text[96];
    std::snprintf(text, sizeof text, "pixel (%d, %d) is %06lx, not %06lx", x, y, last, colour);
    return ::testing::AssertionFailure() << text;
  }

  void Click(Window w, int x, int y) {
    // The pointer moves there first: a button event takes the pointer's position.
    XEvent m = {};
    m.xmotion.type = MotionNotify;
    m.xmotion.display = x_;
    m.xmotion.window = w;
    m.xmotion.root = DefaultRootWindow(x_);
    m.xmotion.x = x;
    m.xmotion.y = y;
    m.xmotion.same_screen = True;
    m.xmotion.time = CurrentTime;
    XSendEvent(x_, w, True, PointerMotionMask, &m);
    for (int type : {ButtonPress, ButtonRelease}) {
      XEvent e = {};
      e.xbutton.type = type;
      e.xbutton.display = x_;
      e.xbutton.window = w;
      e.xbutton.root = DefaultRootWindow(x_);
      e.xbutton.x = x;
      e.xbutton.y = y;
      e.xbutton.button = Button1;
      e.xbutton.state = type == ButtonRelease ? Button1Mask : 0;
      e.xbutton.same_screen = True;
      e.xbutton.time = CurrentTime;
      XSendEvent(x_, w, True, type == ButtonPress ? ButtonPressMask : ButtonReleaseMask, &e);
    }
    XFlush(x_);
  }

  void Key(Window w, KeySym sym) {
    for (int type : {KeyPress, KeyRelease}) {
      XEvent e = {};
      e.xkey.type = type;
      e.xkey.display = x_;
      e.xkey.window = w;
      e.xkey.root = DefaultRootWindow(x_);
      e.xkey.keycode = XKeysymToKeycode(x_, sym);
      e.xkey.same_screen = True;
      e.xkey.time = CurrentTime;
      XSendEvent(x_, w, True, type == KeyPress ? KeyPressMask : KeyReleaseMask, &e);
    }
    XFlush(x_);
  }

  void Close(Window w) {
    XEvent e = {};
    e.xclient.type = ClientMessage;
    e.xclient.window = w;
    e.xclient.message_type = XInternAtom(x_, "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = static_cast<long>(XInternAtom(x_, "WM_DELETE_WINDOW", False));
    e.xclient.data.l[1] = CurrentTime;
    XSendEvent(x_, w, False, NoEventMask, &e);
    XFlush(x_);
  }

  std::string dir_;
  pid_t xvfb_ = -1;
  pid_t program_ = -1;
  std::string display_;
  Display* x_ = nullptr;
};

// vthello paints navy with a yellow 40 x 40 box centred on (120, 160); in the
// 5-6-5 screen navy is (0, 0, 132).
constexpr unsigned long kNavy = 0x000084, kYellow = 0xFFFF00, kRed = 0xFF0000, kBlack = 0x000000;

TEST_F(SdlWindow, VthelloDrawsFollowsInputLetterboxesAndQuitsByTheCloseButton) {
  StartProgram();
  Window w = 0;
  ASSERT_TRUE(WaitFor(20, [&] { return (w = FindWindow("vthello")) != 0 && Mapped(w); }))
      << "no vthello window appeared";
  int width = 0, height = 0;
  Size(w, &width, &height);
  EXPECT_EQ(width, 480);  // 240 x 320 at the default factor 2
  EXPECT_EQ(height, 640);

  // The picture at twice its size: the box covers window pixels 200-279, 280-359.
  EXPECT_TRUE(Becomes(w, 240, 320, kYellow));
  EXPECT_TRUE(Becomes(w, 201, 281, kYellow));
  EXPECT_TRUE(Becomes(w, 198, 320, kNavy));
  EXPECT_TRUE(Becomes(w, 10, 10, kNavy));

  // A tap at window (120, 120) is the stylus at screen (60, 60): the box goes there.
  Click(w, 120, 120);
  EXPECT_TRUE(Becomes(w, 120, 120, kYellow));
  EXPECT_TRUE(Becomes(w, 240, 320, kNavy));
  // The right arrow moves it 10 screen pixels, 20 window pixels.
  Key(w, XK_Right);
  EXPECT_TRUE(Becomes(w, 120 + 2 * 10 + 38, 120, kYellow));
  EXPECT_TRUE(Becomes(w, 120 - 38, 120, kNavy));

  // Device button C (Page Down) asks "Change the colour?" in a message box
  // whose default button, Retry, Return presses: the box turns red. The
  // host's message box needs the server's core fonts; without them it cannot
  // be shown and the question is answered Cancel.
  int fonts = 0;
  if (char** names = XListFonts(x_, "-*-*-medium-r-normal--*-120-*-*-*-*-*-*", 1, &fonts)) XFreeFontNames(names);
  Key(w, XK_Next);
  unsigned long colour = kYellow;
  if (fonts > 0) {
    Window box = 0;
    ASSERT_TRUE(WaitFor(20, [&] { return (box = FindOther(w)) != 0; })) << "no message box appeared";
    Key(box, XK_Return);
    colour = kRed;
  } else {
    std::fprintf(stderr, "no core fonts on the X server: the message box is not shown\n");
  }
  EXPECT_TRUE(Becomes(w, 140, 120, colour));

  // A larger window: factor 2 still, centred with black bars (x 160, y 30).
  XMoveResizeWindow(x_, w, 0, 0, 800, 700);  // all of it on the 800 x 700 server screen
  XFlush(x_);
  ASSERT_TRUE(WaitFor(10, [&] {
    int cw = 0, ch = 0;
    Size(w, &cw, &ch);
    return cw == 800 && ch == 700;
  }));
  EXPECT_TRUE(Becomes(w, 5, 5, kBlack));
  EXPECT_TRUE(Becomes(w, 795, 695, kBlack));
  EXPECT_TRUE(Becomes(w, 165, 35, kNavy));
  // Screen (200, 300) is window (560, 630) now.
  Click(w, 560, 630);
  EXPECT_TRUE(Becomes(w, 560, 630, colour));
  EXPECT_TRUE(Becomes(w, 160 + 2 * 70, 30 + 2 * 60, kNavy));

  // The close button: WM_CLOSE to the frame window, which ends the program.
  Close(w);
  EXPECT_EQ(WaitChild(program_, 20), 0);
  program_ = -1;
}

}  // namespace
