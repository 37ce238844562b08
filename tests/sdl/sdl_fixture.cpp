/*
 * Runs a test program against a private Xvfb server and acts as the desktop around it, using a
 * separate Xlib connection. SetUp starts the server and connects to it, StartProgram then launches
 * a child on that display, and TearDown takes these down in the reverse order. In between, tests
 * find the program's windows, read their pixels and send them synthetic input. The event senders
 * flush without waiting for the program to react, so results have to be polled for, as Becomes
 * does.
 */
#include "sdl_fixture.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace vttest {

namespace {

using Clock = std::chrono::steady_clock;

// X errors (a window that went away, a read of a window being resized) are
// answered by the checks that follow, never by ending the test program.
int IgnoreXError(Display*, XErrorEvent*) { return 0; }

std::string FindXvfb() {
  for (const char* p : {"/usr/bin/Xvfb", "/usr/local/bin/Xvfb"})
    if (access(p, X_OK) == 0) return p;
  return "";
}

}  // namespace

// TearDown runs even after a skip or a failed assertion here, so it tests each resource before
// releasing it.
void SdlWindow::SetUp() {
  std::string xvfb = FindXvfb();
  if (xvfb.empty()) GTEST_SKIP() << "Xvfb is not installed";
  char tmpl[] = "/tmp/vtsdlXXXXXX";
  ASSERT_NE(mkdtemp(tmpl), nullptr);
  dir_ = tmpl;
  XSetErrorHandler(IgnoreXError);
  // The server picks a free display and writes its number to the pipe.
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  // Only the read end is closed on exec; the server has to inherit the write end under the number
  // passed to -displayfd.
  fcntl(fds[0], F_SETFD, FD_CLOEXEC);
  ProgramStart server;
  server.program = xvfb;
  server.args = {"-displayfd", std::to_string(fds[1]), "-screen", "0", "800x700x24", "-nolisten", "tcp"};
  server.log = "/dev/null";
  xvfb_ = Spawn(server);
  ASSERT_GE(xvfb_, 0);
  // With this copy of the write end closed, a server that exits early gives end of file below
  // instead of using up the 20 seconds.
  close(fds[1]);
  std::string number;
  pollfd p{fds[0], POLLIN, 0};
  auto end = Clock::now() + std::chrono::seconds(20);
  // The number may arrive in pieces, so only the newline shows that it is complete: "12\n" becomes
  // display ":12". The 100 ms poll lets the deadline be checked while the pipe is silent.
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

void SdlWindow::TearDown() {
  // The program goes first, while its server still runs; the X connection is closed before the
  // server is stopped.
  if (program_ > 0) WaitChild(program_, 0);
  if (x_) XCloseDisplay(x_);
  if (xvfb_ > 0) {
    kill(xvfb_, SIGTERM);
    if (WaitChild(xvfb_, 10) < 0) ADD_FAILURE() << "Xvfb did not stop";
  }
  if (!dir_.empty()) {
    // The log lies in dir_, so it has to be printed before the folder is removed.
    if (HasFailure() && !programName_.empty()) {
      std::string cmd = "cat '" + dir_ + "/" + programName_ + ".log' >&2";
      if (std::system(cmd.c_str()) != 0) ADD_FAILURE() << "no log";
    }
    std::string cmd = "rm -rf '" + dir_ + "'";
    if (std::system(cmd.c_str()) != 0) ADD_FAILURE() << "cannot remove " << dir_;
  }
}

void SdlWindow::StartProgram(const char* name, const std::vector<std::string>& args,
                             const std::vector<std::pair<std::string, std::string>>& extraEnv,
                             const std::string& workDir) {
  // Kept for TearDown, which builds the log's path from it.
  programName_ = name;
  ProgramStart start;
  start.program = BinFolder() + "/" + name;
  start.args = args;
  start.folder = workDir;
  start.log = dir_ + "/" + name + ".log";
  start.settings = {
      {"DISPLAY", display_},
      {"VANTOREL_BACKEND", "sdl"},
      {"SDL_AUDIODRIVER", "dummy"},
      // One instance per user and program: tests that run the same program at
      // once, each on its own server, keep their locks in their own folders.
      {"VANTOREL_INSTANCE_DIR", dir_},
      // The software GL draws on the program's own thread and keeps no shader
      // cache: no pool of render threads per program while many tests run, and
      // none for the leak check to stop at exit.
      {"LP_NUM_THREADS", "0"},
      {"MESA_SHADER_CACHE_DISABLE", "true"},
      HostLeakSetting(dir_)};
  start.settings.insert(start.settings.end(), extraEnv.begin(), extraEnv.end());
  program_ = Spawn(start);
  ASSERT_GE(program_, 0);
}

// Looks once through the root's direct children, which is where top-level windows sit when no
// window manager reparents them. Answers 0 when no title matches or the query fails.
Window SdlWindow::FindWindow(const char* name) {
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

// XQueryTree lists children from bottom to top, so with several candidates this is the lowest
// viewable one.
Window SdlWindow::FindOther(Window w) {
  Window root, parent, *children = nullptr;
  unsigned count = 0;
  Window found = 0;
  if (!XQueryTree(x_, DefaultRootWindow(x_), &root, &parent, &children, &count)) return 0;
  for (unsigned i = 0; i < count && !found; ++i)
    if (children[i] != w && Mapped(children[i])) found = children[i];
  if (children) XFree(children);
  return found;
}

bool SdlWindow::Mapped(Window w) {
  XWindowAttributes a;
  return XGetWindowAttributes(x_, w, &a) && a.map_state == IsViewable;
}

void SdlWindow::Size(Window w, int* width, int* height) {
  XWindowAttributes a;
  // A failure leaves width and height unwritten and returns from this method only; the calling
  // test goes on.
  ASSERT_TRUE(XGetWindowAttributes(x_, w, &a));
  *width = a.width;
  *height = a.height;
}

unsigned long SdlWindow::Pixel(Window w, int x, int y) {
  XImage* image = XGetImage(x_, w, x, y, 1, 1, AllPlanes, ZPixmap);
  // No real pixel equals this value, since the mask below keeps them at or under 0xFFFFFF.
  if (!image) return 0xFFFFFFFF;
  unsigned long v = XGetPixel(image, 0, 0) & 0xFFFFFF;
  XDestroyImage(image);
  return v;
}

::testing::AssertionResult SdlWindow::Becomes(Window w, int x, int y, unsigned long colour) {
  // Set on every poll, so the failure message shows the last colour read; ffffffff there means the
  // read itself failed.
  unsigned long last = 0;
  if (WaitFor(10, [&] { return (last = Pixel(w, x, y)) == colour; })) return ::testing::AssertionSuccess();
  char text[96];
  std::snprintf(text, sizeof text, "pixel (%d, %d) is %06lx, not %06lx", x, y, last, colour);
  return ::testing::AssertionFailure() << text;
}

// Coordinates are relative to the window. The state holds the buttons and modifiers down during
// the move, so Button1Mask makes it a drag.
void SdlWindow::Move(Window w, int x, int y, unsigned state) {
  XEvent m = {};
  m.xmotion.type = MotionNotify;
  m.xmotion.display = x_;
  m.xmotion.window = w;
  m.xmotion.root = DefaultRootWindow(x_);
  m.xmotion.x = x;
  m.xmotion.y = y;
  m.xmotion.state = state;
  m.xmotion.same_screen = True;
  m.xmotion.time = CurrentTime;
  XSendEvent(x_, w, True, PointerMotionMask, &m);
  XFlush(x_);
}

void SdlWindow::Click(Window w, int x, int y) {
  // The pointer moves there first: a button event takes the pointer's position.
  Move(w, x, y);
  for (int type : {ButtonPress, ButtonRelease}) {
    XEvent e = {};
    e.xbutton.type = type;
    e.xbutton.display = x_;
    e.xbutton.window = w;
    e.xbutton.root = DefaultRootWindow(x_);
    e.xbutton.x = x;
    e.xbutton.y = y;
    e.xbutton.button = Button1;
    // X reports the state just before the event: no button yet at the press, button 1 still held
    // at the release.
    e.xbutton.state = type == ButtonRelease ? Button1Mask : 0;
    e.xbutton.same_screen = True;
    e.xbutton.time = CurrentTime;
    XSendEvent(x_, w, True, type == ButtonPress ? ButtonPressMask : ButtonReleaseMask, &e);
  }
  XFlush(x_);
}

void SdlWindow::Key(Window w, KeySym sym) {
  for (int type : {KeyPress, KeyRelease}) {
    XEvent e = {};
    e.xkey.type = type;
    e.xkey.display = x_;
    e.xkey.window = w;
    e.xkey.root = DefaultRootWindow(x_);
    // Only the key is sent, with no modifiers in the state: a symbol that needs Shift arrives as
    // its key's unshifted one.
    e.xkey.keycode = XKeysymToKeycode(x_, sym);
    e.xkey.same_screen = True;
    e.xkey.time = CurrentTime;
    XSendEvent(x_, w, True, type == KeyPress ? KeyPressMask : KeyReleaseMask, &e);
  }
  XFlush(x_);
}

void SdlWindow::FocusTo(Window w) {
  XSetInputFocus(x_, w, RevertToPointerRoot, CurrentTime);
  XFlush(x_);
}

// Pixels go row by row, so (x, y) is at y * width + x: in a window 800 wide, (3, 2) is element
// 1603. The result is empty when the window cannot be read, for instance if it shrank after its
// size was taken.
std::vector<unsigned long> SdlWindow::Picture(Window w) {
  std::vector<unsigned long> pixels;
  int width = 0, height = 0;
  XWindowAttributes a;
  if (!XGetWindowAttributes(x_, w, &a)) return pixels;
  width = a.width;
  height = a.height;
  XImage* image = XGetImage(x_, w, 0, 0, static_cast<unsigned>(width), static_cast<unsigned>(height), AllPlanes,
                            ZPixmap);
  if (!image) return pixels;
  pixels.reserve(static_cast<size_t>(width) * static_cast<size_t>(height));
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) pixels.push_back(XGetPixel(image, x, y) & 0xFFFFFF);
  XDestroyImage(image);
  return pixels;
}

// Asks the program to close its window, as a window manager would, so it can shut down by itself.
// With an empty event mask the message goes to the client that created the window.
void SdlWindow::Close(Window w) {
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

}  // namespace vttest
