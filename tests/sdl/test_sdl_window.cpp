// Runs the vthello test program on the SDL2 backend under a virtual X server:
// it must open a window that shows its picture scaled, follow a click and a
// key, answer a message box, keep the picture letterboxed when the window
// grows, and quit through the window's close button.
#include "sdl_fixture.h"

#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <cstdio>

namespace {

using vttest::SdlWindow;
using vttest::WaitChild;
using vttest::WaitFor;

// vthello paints navy with a yellow 40 x 40 box centred on (120, 160); in the
// 5-6-5 screen navy is (0, 0, 132).
constexpr unsigned long kNavy = 0x000084, kYellow = 0xFFFF00, kRed = 0xFF0000, kBlack = 0x000000;

TEST_F(SdlWindow, VthelloDrawsFollowsInputLetterboxesAndQuitsByTheCloseButton) {
  StartProgram("vthello");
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
