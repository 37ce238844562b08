// Where the screen picture lies in a window of any size, and host pointer
// positions mapped back to screen pixels.
#include <gtest/gtest.h>

#include <vt/testing.h>

#include <cstdlib>

namespace {

struct FitCase {
  int areaW, areaH, screenW, screenH;
  int scale, x, y;
  int px, py;  // a window point
  bool inside;
  int sx, sy;  // where it lands (clamped when outside)
};

const FitCase kCases[] = {
    // The window as opened: 2 x 240 x 320, no bars.
    {480, 640, 240, 320, 2, 0, 0, 0, 0, true, 0, 0},
    {480, 640, 240, 320, 2, 0, 0, 479, 639, true, 239, 319},
    {480, 640, 240, 320, 2, 0, 0, 241, 321, true, 120, 160},
    // Wider than tall: factor from the height, bars left and right.
    {800, 700, 240, 320, 2, 160, 30, 160, 30, true, 0, 0},
    {800, 700, 240, 320, 2, 160, 30, 159, 100, false, 0, 35},
    {800, 700, 240, 320, 2, 160, 30, 700, 400, false, 239, 185},
    // Just short of the next factor in one direction.
    {719, 960, 240, 320, 2, 119, 160, 120, 161, true, 0, 0},
    {720, 960, 240, 320, 3, 0, 0, 359, 479, true, 119, 159},
    // An odd remainder: the extra pixel goes to the right and bottom bars.
    {481, 641, 240, 320, 2, 0, 0, 480, 640, false, 239, 319},
    {483, 643, 240, 320, 2, 1, 1, 0, 0, false, 0, 0},
    // Smaller than the screen: factor 1, centred and cropped.
    {200, 300, 240, 320, 1, -20, -10, 0, 0, true, 20, 10},
    // A landscape display.
    {1280, 720, 320, 240, 3, 160, 0, 640, 360, true, 160, 120},
};

TEST(Letterbox, FitsTheLargestWholeFactorCentredAndMapsPointsBack) {
  for (const FitCase& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.areaW << "x" << c.areaH << " point " << c.px << "," << c.py);
    vt::Letterbox box = vt::FitLetterbox(c.areaW, c.areaH, c.screenW, c.screenH);
    EXPECT_EQ(box.scale, c.scale);
    EXPECT_EQ(box.x, c.x);
    EXPECT_EQ(box.y, c.y);
    EXPECT_EQ(box.width, c.screenW * c.scale);
    EXPECT_EQ(box.height, c.screenH * c.scale);
    int sx = -1, sy = -1;
    EXPECT_EQ(vt::LetterboxToScreen(box, c.screenW, c.screenH, c.px, c.py, false, &sx, &sy), c.inside);
    if (c.inside) {
      EXPECT_EQ(sx, c.sx);
      EXPECT_EQ(sy, c.sy);
    }
    ASSERT_TRUE(vt::LetterboxToScreen(box, c.screenW, c.screenH, c.px, c.py, true, &sx, &sy));
    EXPECT_EQ(sx, c.sx);
    EXPECT_EQ(sy, c.sy);
  }
}

TEST(Letterbox, ScaleComesFromTheEnvironmentWithinLimits) {
  struct {
    const char* value;
    int scale;
  } cases[] = {{nullptr, 2}, {"", 2}, {"1", 1}, {"3", 3}, {"16", 16}, {"0", 2}, {"17", 2}, {"2x", 2}, {"-1", 2}};
  for (const auto& c : cases) {
    if (c.value) setenv("VANTOREL_SCALE", c.value, 1);
    else unsetenv("VANTOREL_SCALE");
    EXPECT_EQ(vt::StartScale(), c.scale) << (c.value ? c.value : "(unset)");
  }
  unsetenv("VANTOREL_SCALE");
}

}  // namespace
