// The game library: display properties of the configured screen, default
// keys, the frame buffer and suspend/resume, usable while static objects are
// being constructed.
#include <gtest/gtest.h>
#include <gx.h>
#include <vt/headless.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

#include <vt/testing.h>

namespace {

// Like a game's title object: asks the game library before main runs.
struct EarlyTitle {
  // The initializers run in this order while g_title is constructed, so the tests later check
  // answers given before main.
  GXDisplayProperties props = GXGetDisplayProperties();
  GXKeyList keys = GXGetDefaultKeys(GX_NORMALKEYS);
  int input = GXOpenInput();
};
EarlyTitle g_title;

TEST(GameLibrary, PropertiesOfTheConfiguredScreenAreKnownBeforeMain) {
  vt::Screen& s = vt::GetScreen();
  const GXDisplayProperties& p = g_title.props;
  EXPECT_EQ(p.cxWidth, static_cast<DWORD>(s.width));
  EXPECT_EQ(p.cyHeight, static_cast<DWORD>(s.height));
  EXPECT_EQ(p.cBPP, s.bpp);
  // Bytes from one pixel to the next: 2 at 16 bits, 1 at 8 bits.
  EXPECT_EQ(p.cbxPitch, s.bpp / 8);
  EXPECT_EQ(p.cbyPitch, s.stride);
  if (s.bpp == 16) {
    // Masking with both flags checks that one is set and the other clear, and ignores the rest of
    // the format.
    EXPECT_EQ(p.ffFormat & (kfDirect565 | kfPalette), static_cast<DWORD>(kfDirect565));
  } else {
    EXPECT_EQ(p.ffFormat & (kfDirect565 | kfPalette), static_cast<DWORD>(kfPalette));
  }
  EXPECT_EQ(g_title.input, 1);
}

TEST(GameLibrary, DefaultKeysAreTheArrowsAndTheDeviceButtonsOwnKeys) {
  const GXKeyList& k = g_title.keys;
  EXPECT_EQ(k.vkUp, VK_UP);
  EXPECT_EQ(k.vkDown, VK_DOWN);
  EXPECT_EQ(k.vkLeft, VK_LEFT);
  EXPECT_EQ(k.vkRight, VK_RIGHT);
  const short buttons[] = {k.vkA, k.vkB, k.vkC, k.vkStart};
  const short want[] = {VK_GX_A, VK_GX_B, VK_GX_C, VK_GX_START};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(buttons[i], want[i]);
    for (short modifier : {VK_CONTROL, VK_MENU, VK_SHIFT, VK_SPACE}) EXPECT_NE(buttons[i], modifier);
  }
}

TEST(GameLibrary, TheFrameBufferIsTheScreenWhileOpenAndNotSuspended) {
  vt::Screen& s = vt::GetScreen();
  EXPECT_EQ(GXBeginDraw(), nullptr);  // not open
  ASSERT_EQ(GXOpenDisplay(nullptr, GX_FULLSCREEN), 1);
  EXPECT_EQ(GXBeginDraw(), s.bits);
  GXEndDraw();
  GXSuspend();
  GXSuspend();  // repeats are tolerated
  EXPECT_EQ(GXBeginDraw(), nullptr);
  GXResume();
  GXResume();
  ASSERT_EQ(GXBeginDraw(), s.bits);

  // What is written shows on the screen and GXEndDraw marks it changed.
  RECT dirty;
  // Takes whatever is marked so far, so the check after GXEndDraw isn't met by earlier changes.
  vt::ScreenTakeDirty(&dirty);
  // Pixel (5, 7): seven rows down, then 5 bytes in at 8 bits or 10 at 16 bits.
  BYTE* px = static_cast<BYTE*>(GXBeginDraw()) + 7 * s.stride + 5 * (s.bpp / 8);
  if (s.bpp == 16) {
    px[0] = 0x00;
    // The low byte comes first in memory, so the pair reads as 0xF800.
    px[1] = 0xF8;  // pure red in 5-6-5
  } else {
    // Entry 9 is made red so that both depths expect the same colour from Pixel below.
    s.palette[9] = 0xFF0000;
    px[0] = 9;
  }
  GXEndDraw();
  ASSERT_TRUE(vt::ScreenTakeDirty(&dirty));
  // One pixel was written, but the marked area reaches the far corner of the screen.
  EXPECT_EQ(dirty.right, s.width);
  EXPECT_EQ(dirty.bottom, s.height);
  EXPECT_EQ(vt::headless::Pixel(5, 7), 0xFF0000u);
  // A position outside the screen reads as 0.
  EXPECT_EQ(vt::headless::Pixel(-1, 7), 0u);

  char dir[] = "/tmp/vtgxXXXXXX";
  // mkdtemp replaces the X characters in place, so dir must be a writable array.
  ASSERT_NE(mkdtemp(dir), nullptr);
  std::string path = std::string(dir) + "/shot.png";
  ASSERT_TRUE(vt::headless::SaveShot(path.c_str()));
  FILE* f = std::fopen(path.c_str(), "rb");
  ASSERT_NE(f, nullptr);
  // Just enough to reach the colour type: 8 bytes of signature, 8 of chunk length and name, 4 each
  // of width and height, then bit depth at 24 and colour type at 25.
  unsigned char head[26] = {};
  EXPECT_EQ(std::fread(head, 1, sizeof head, f), sizeof head);
  std::fclose(f);
  EXPECT_EQ(std::memcmp(head, "\x89PNG\r\n\x1a\n", 8), 0);
  // PNG stores numbers with the high byte first, whatever the machine's own order.
  EXPECT_EQ((head[16] << 24) | (head[17] << 16) | (head[18] << 8) | head[19], s.width);
  EXPECT_EQ((head[20] << 24) | (head[21] << 16) | (head[22] << 8) | head[23], s.height);
  EXPECT_EQ(head[25], 2);  // RGB
  // The file goes first, as rmdir removes only an empty directory.
  std::remove(path.c_str());
  rmdir(dir);
  EXPECT_EQ(GXCloseDisplay(), 1);
  EXPECT_EQ(GXCloseDisplay(), 0);  // not open any more
}

}  // namespace
