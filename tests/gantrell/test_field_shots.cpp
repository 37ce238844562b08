// The field as the screen shows it: the shipped first level in play on the
// process's display (the build runs it on 240 x 320, 288 x 320 and 320 x 240),
// written as gantrell_field_<w>x<h>.png (into VT_SHOTS_DIR or the test's
// folder) and probed at its bricks, walls and backdrop; and a hit's cell
// redrawn on the screen before the clock moves on.
#include <gtest/gtest.h>

#include <telbor/title.h>
#include <vt/headless.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "gantrell_board.h"
#include "scene_fixture.h"

namespace gantrell_test {
namespace {

std::string ShotPath(const std::string& name) {
  const char* dir = std::getenv("VT_SHOTS_DIR");
  return (dir && *dir ? std::string(dir) + "/" : std::string()) + name;
}

struct Rgb {
  int r, g, b;
};

// A screen pixel is the picture's colour within the rounding of a 16-bit
// screen.
bool Near(DWORD pixel, Rgb want) {
  const int r = int(pixel >> 16 & 0xFF), g = int(pixel >> 8 & 0xFF), b = int(pixel & 0xFF);
  return std::abs(r - want.r) <= 8 && std::abs(g - want.g) <= 8 && std::abs(b - want.b) <= 8;
}

POINT ScreenSize() {
  POINT size = {0, 0};
  if (pTitle) pTitle->GetSize(size);
  return size;
}

// The screen point of a field point (the field's origin is the window's
// centre).
POINT OnScreen(int x, int y) {
  const POINT s = ScreenSize();
  return {x + s.x / 2, y + s.y / 2};
}

// The screen point (dx, dy) into board cell (row, visible column).
POINT InCell(int row, int col, int dx, int dy) {
  const GANTRELLFIELD& f = gGantrell.field;
  return OnScreen(f.left + col * f.cw + dx, f.top + row * f.ch + dy);
}

DWORD PixelAt(POINT p) { return vt::headless::Pixel(int(p.x), int(p.y)); }

// The pixels of a board cell, row by row.
std::vector<DWORD> CellPixels(int row, int col) {
  std::vector<DWORD> out;
  for (int dy = 0; dy < gGantrell.field.ch; dy++)
    for (int dx = 0; dx < gGantrell.field.cw; dx++) out.push_back(PixelAt(InCell(row, col, dx, dy)));
  return out;
}

// The colours the content draws: the faces of bricks 'A', 'B' and 'E', the metal
// of the walls, the backdrop's ground and lines.
constexpr Rgb kFaceA = {220, 60, 50}, kFaceB = {60, 170, 80}, kFaceE = {200, 200, 210};
constexpr Rgb kMetal = {150, 156, 170};
constexpr Rgb kGround = {20, 24, 60}, kGroundLine = {34, 40, 90};

TEST_F(GantrellSceneTest, TheFieldAsShownOnThisDisplay) {
  ASSERT_TRUE(Open());
  ASSERT_TRUE(RunToPlay());
  Run(1000);
  const POINT size = ScreenSize();
  const GANTRELLFIELD& f = gGantrell.field;
  char name[64];
  std::snprintf(name, sizeof name, "gantrell_field_%dx%d.png", int(size.x), int(size.y));
  EXPECT_TRUE(vt::headless::SaveShot(ShotPath(name).c_str()));
  // Level 1: rows 3 and 4 of bricks in level columns 1-15 (A, with E in
  // columns 6-10, over B), shown from visible column 1 - o. (Rows 0 and 1
  // lie under the command bar's strip.)
  for (int col = 1; col <= 15; col++) {
    const int k = col - f.o;
    EXPECT_TRUE(Near(PixelAt(InCell(3, k, f.cw / 2, f.ch / 2)), col >= 6 && col <= 10 ? kFaceE : kFaceA))
        << "row 3, level column " << col;
    EXPECT_TRUE(Near(PixelAt(InCell(4, k, f.cw / 2, f.ch / 2)), kFaceB)) << "row 4, level column " << col;
  }
  // Open space below the bricks shows the backdrop.
  const DWORD open[] = {PixelAt(InCell(2, 5, 3, 4)), PixelAt(InCell(6, 2, 5, 2)), PixelAt(InCell(12, f.n - 3, 9, 6))};
  for (DWORD p : open) EXPECT_TRUE(Near(p, kGround) || Near(p, kGroundLine)) << std::hex << p;
  if (!f.walls) return;
  // At 320 the walls stand beside the field from its top to the paddle line.
  for (int k : {3, 5, 10, f.d}) {
    const int y = f.top + k * f.ch + 4;
    EXPECT_TRUE(Near(PixelAt(OnScreen(f.left - f.cw + 2, y)), kMetal)) << "left wall, row " << k;
    EXPECT_TRUE(Near(PixelAt(OnScreen(f.right + 2, y)), kMetal)) << "right wall, row " << k;
  }
}

TEST_F(GantrellSceneTest, AHitCellIsRedrawnBeforeTheClockMovesOn) {
  // A brick of three hits and one of one hit.
  UsePack({Level({"", "", "", "", "....I.....A......."})});
  ASSERT_TRUE(Open());
  ASSERT_TRUE(RunToPlay());
  Run(500);
  const int o = gGantrell.field.o;
  const std::vector<DWORD> whole = CellPixels(4, 4 - o);
  // The crack's sprite plays far from the cell: what changes there is the
  // cell's own picture.
  HitBrick(24, 4, 4 - o, 0, gGantrell.field.paddleLine - 20);
  EXPECT_NE(CellPixels(4, 4 - o), whole) << "a crack";
  int face = 0;
  for (DWORD p : CellPixels(4, 10 - o)) face += Near(p, kFaceA);
  EXPECT_GT(face, 40);
  HitBrick(16, 4, 10 - o, 0, 0);
  face = 0;
  for (DWORD p : CellPixels(4, 10 - o)) face += Near(p, kFaceA);
  EXPECT_LT(face, 10) << "a break";
}

}  // namespace
}  // namespace gantrell_test
