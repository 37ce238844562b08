#include "nubrane_office.h"

#include "nubrane_levels.h"

#include <algorithm>
#include <cmath>

namespace nubrane_content {

// ---- furniture ----

// A desk facing down (its worker sits above it, toward the viewer) on a
// 44 x 20 canvas; the variant adds what stands on it.
Canvas DeskBase() {
  Canvas c(44, 20);
  c.Panel(0, 2, 44, 16, kWood, kWoodDark, 2);
  c.Fill(3, 4, 38, 1, Rgb(200, 150, 90));
  c.Outline(kOutline);
  return c;
}
Canvas DeskItems(int variant) {
  Canvas c(44, 20);
  switch (variant) {
    case 0:  // a screen and a keyboard
      c.Fill(14, 10, 16, 6, Rgb(40, 44, 60));
      c.Fill(16, 11, 12, 4, Rgb(90, 170, 220));
      c.Fill(15, 5, 14, 3, Rgb(220, 220, 226));
      break;
    case 1:  // stacks of paper
      c.Fill(5, 6, 10, 9, kWhite);
      c.Fill(7, 8, 6, 1, Rgb(150, 150, 160));
      c.Fill(29, 7, 10, 8, Rgb(240, 240, 210));
      c.Fill(31, 9, 6, 1, Rgb(150, 150, 160));
      break;
    case 2:  // a laptop and a mug
      c.Fill(12, 6, 18, 10, Rgb(70, 74, 86));
      c.Fill(14, 8, 14, 6, Rgb(130, 200, 240));
      c.Disc(36, 10, 3, Rgb(230, 80, 60));
      break;
    case 3:  // a screen and a plant
      c.Fill(16, 10, 14, 6, Rgb(40, 44, 60));
      c.Fill(18, 11, 10, 4, Rgb(120, 210, 150));
      c.Disc(6, 10, 4, Rgb(60, 150, 60));
      c.Disc(6, 10, 2, Rgb(90, 190, 80));
      break;
    case 4:  // two screens
      c.Fill(6, 10, 14, 6, Rgb(40, 44, 60));
      c.Fill(24, 10, 14, 6, Rgb(40, 44, 60));
      c.Fill(8, 11, 10, 4, Rgb(240, 200, 90));
      c.Fill(26, 11, 10, 4, Rgb(90, 170, 220));
      break;
    default:  // a lamp and books
      c.Disc(37, 7, 4, Rgb(250, 240, 150));
      c.Fill(4, 5, 4, 10, Rgb(170, 40, 40));
      c.Fill(8, 5, 4, 10, Rgb(40, 90, 170));
      c.Fill(12, 5, 4, 10, Rgb(50, 140, 70));
      break;
  }
  return c;
}

// The desk flames: fire blobs across the desk's 44 x 20.
Canvas DeskFire(Burn b, int f) {
  Canvas c(44, 24);
  const int spots[5][2] = {{21, 13}, {10, 11}, {32, 10}, {4, 8}, {40, 15}};
  int count = 0, r = 0;
  switch (b) {
    case Burn::kSmall: count = 2, r = 5 + (f % 2); break;
    case Burn::kSmallOut: count = 2, r = std::max(1, 5 - f); break;
    case Burn::kBigStart: count = 2 + (f + 1) / 2, r = 6 + f; break;
    case Burn::kBig: count = 5, r = 9 + (f % 2); break;
    case Burn::kBigOut: count = 5, r = std::max(1, 9 - 2 * f); break;
  }
  for (int i = 0; i < count; ++i) FireBlob(c, spots[i][0], spots[i][1], std::min(r, i >= 3 ? r - 3 : r), f + i);
  if (b == Burn::kSmallOut || b == Burn::kBigOut)
    for (int i = 0; i < count; ++i) Smoke(c, spots[i][0], spots[i][1] - f, 3 + f, i * 5 + f);
  c.Outline(kOutline);
  return c;
}

// Smaller flames for a cabinet or basket (24 x 24), big ones only; the
// small ones are the desk's, placed there.
Canvas PieceFire(bool out, int f) {
  Canvas c(26, 26);
  const int r = out ? std::max(1, 10 - 2 * f) : 9 + (f % 2);
  FireBlob(c, 13, 14, r, f);
  FireBlob(c, 8, 9, std::max(1, r - 4), f + 3);
  FireBlob(c, 18, 8, std::max(1, r - 5), f + 7);
  if (out) Smoke(c, 13, 12 - f, 4 + f, f);
  c.Outline(kOutline);
  return c;
}

// A file cabinet against the wall above it, drawers toward the bottom.
Canvas Cabinet(int variant) {
  Canvas c(26, 22);
  const uint32_t body = variant ? kWood : kMetal, dark = variant ? kWoodDark : kMetalDark;
  c.Panel(0, 0, 26, 20, body, dark, 2);
  c.Fill(2, 14, 22, 6, dark);
  for (int i = 0; i < 3; ++i) c.Fill(4 + i * 7, 16, 4, 2, Rgb(230, 230, 236));
  c.Fill(3, 3, 20, 2, variant ? Rgb(200, 150, 90) : Rgb(190, 196, 206));
  c.Outline(kOutline);
  return c;
}

// A waste basket seen from above: a round bin with paper in it.
Canvas Basket() {
  Canvas c(18, 18);
  c.Disc(9, 9, 8, Rgb(70, 120, 90));
  c.Disc(9, 9, 6, Rgb(40, 70, 52));
  c.Fill(6, 6, 4, 3, kWhite);
  c.Fill(10, 9, 3, 3, Rgb(236, 236, 200));
  c.Outline(kOutline);
  return c;
}

// The office chair, seen from above, centred where the worker sits.
Canvas Chair() {
  Canvas c(32, 32);
  c.Disc(16, 9, 7, Rgb(50, 54, 70));
  c.Fill(9, 2, 14, 4, Rgb(70, 74, 96));  // the back rest
  c.Outline(kOutline);
  return c;
}

// ---- pickups, cooler, decorations ----

Canvas Extinguisher() {
  Canvas c(16, 24);
  c.Panel(3, 5, 10, 18, kSuit, kSuitDark, 3);
  c.Fill(5, 1, 6, 5, kBoot);
  c.Fill(11, 2, 4, 2, kBoot);
  c.Line(14, 3, 14, 13, kBoot, 2);
  c.Fill(4, 12, 8, 4, kWhite);
  c.Fill(6, 13, 4, 2, kSuit);
  c.Outline(kOutline);
  return c;
}

Canvas Medikit() {
  Canvas c(20, 18);
  c.Panel(0, 2, 20, 15, kWhite, Rgb(190, 190, 196), 2);
  c.Fill(7, 0, 6, 3, Rgb(120, 120, 130));
  c.Fill(8, 5, 4, 10, Rgb(220, 30, 30));
  c.Fill(5, 8, 10, 4, Rgb(220, 30, 30));
  c.Outline(kOutline);
  return c;
}

Canvas AutoSpray() {
  Canvas c(20, 20);
  c.Disc(10, 11, 8, Rgb(40, 120, 220));
  c.Disc(10, 11, 5, Rgb(200, 230, 255));
  c.Fill(8, 1, 4, 6, kMetalDark);
  for (int i = 0; i < 4; ++i) c.Set(4 + i * 4, 11 + (i % 2) * 2, kWaterDeep);
  c.Text(8, 8, "A", kWaterDeep, 1);
  c.Outline(kOutline);
  return c;
}

Canvas CoolerBody() {
  Canvas c(22, 30);
  c.Panel(2, 10, 18, 20, Rgb(236, 236, 240), Rgb(160, 160, 170), 2);
  c.Fill(5, 16, 4, 3, Rgb(40, 90, 200));
  c.Fill(13, 16, 4, 3, Rgb(200, 40, 40));
  c.Outline(kOutline);
  return c;
}
Canvas CoolerBottle(bool full) {
  Canvas c(22, 30);
  c.Panel(4, 0, 14, 12, full ? Rgb(110, 180, 250) : Rgb(220, 236, 250), Rgb(70, 130, 210), 3);
  if (full) c.Fill(6, 2, 3, 7, kWaterLight);
  return c;
}

// The spilled water: a puddle from the cooler outward. size 0 ... 1 of the
// largest, which reaches past the neighbouring cells' centres.
Canvas Puddle(double size, int seed) {
  Canvas c(96, 88);
  const int rx = std::max(2, int(44 * size)), ry = std::max(2, int(40 * size));
  for (int i = 0; i < 6; ++i) {
    const int dx = int((Hash(seed, i) - 0.5) * rx * 0.6), dy = int((Hash(i, seed) - 0.5) * ry * 0.6);
    Ellipse(c, 48 + dx, 44 + dy, std::max(2, rx * 3 / 4), std::max(2, ry * 3 / 4), kWater);
  }
  Ellipse(c, 48, 44, rx, ry * 4 / 5, kWater);
  Ellipse(c, 48 - rx / 4, 44 - ry / 4, std::max(1, rx / 3), std::max(1, ry / 4), kWaterLight);
  return c;
}
// The wet stain the water leaves.
Canvas Stain() {
  Canvas c(96, 88);
  Ellipse(c, 48, 44, 20, 16, Rgb(120, 150, 190));
  return c;
}
// The water falling from the cooler: 5 frames.
Canvas Spill(int f) {
  Canvas c(96, 88);
  Ellipse(c, 48, 44 + 4, 4 + f * 3, 3 + f * 3, kWater);
  c.Fill(45, 30, 6, 14 + f, kWaterLight);
  for (int i = 0; i < f + 2; ++i) c.Disc(40 + int(Hash(f, i) * 16), 36 + int(Hash(i, f) * 20), 1, kWaterLight);
  return c;
}

// Decorative kinds 0-8, facing down; the side views turned.
Canvas Decoration(int kind) {
  Canvas c(32, 32);
  switch (kind) {
    case 0:  // a sofa against the wall above
      c.Panel(1, 2, 30, 18, Rgb(120, 60, 140), Rgb(70, 30, 90), 3);
      c.Fill(4, 8, 11, 10, Rgb(160, 90, 180));
      c.Fill(17, 8, 11, 10, Rgb(160, 90, 180));
      break;
    case 1:  // a book case
      c.Fill(1, 1, 30, 14, kWoodDark);
      for (int i = 0; i < 9; ++i)
        c.Fill(3 + i * 3, 3, 2, 10, i % 3 == 0 ? Rgb(180, 40, 40) : i % 3 == 1 ? Rgb(40, 90, 170) : Rgb(220, 190, 70));
      break;
    case 2:  // a copier
      c.Panel(3, 1, 26, 22, Rgb(220, 222, 226), Rgb(120, 124, 132), 2);
      c.Fill(6, 4, 20, 8, Rgb(70, 76, 90));
      c.Fill(20, 15, 6, 4, Rgb(60, 200, 80));
      break;
    case 3:  // a potted plant
      c.Disc(16, 16, 8, Rgb(150, 90, 50));
      for (int i = 0; i < 7; ++i) {
        const double a = i * 2 * M_PI / 7;
        Ellipse(c, 16 + int(std::cos(a) * 7), 16 + int(std::sin(a) * 7), 4, 4, Rgb(50, 150, 60));
      }
      c.Disc(16, 16, 4, Rgb(90, 190, 80));
      break;
    case 4:  // a round table
      c.Disc(16, 16, 12, kWood);
      c.Ring(16, 16, 12, 1, kWoodDark);
      c.Disc(12, 13, 2, kWhite);
      break;
    case 5:  // a floor lamp
      c.Disc(16, 16, 9, Rgb(250, 240, 170));
      c.Disc(16, 16, 5, Rgb(255, 255, 230));
      c.Ring(16, 16, 9, 1, Rgb(180, 160, 90));
      break;
    case 6:  // a drinks machine
      c.Panel(3, 1, 26, 18, Rgb(200, 40, 40), Rgb(120, 20, 20), 2);
      for (int i = 0; i < 4; ++i) c.Fill(6 + i * 5, 4, 3, 8, Rgb(250, 220, 80 + i * 40));
      c.Fill(8, 14, 16, 3, kInk);
      break;
    case 7:  // a telephone on a stand
      c.Panel(6, 4, 20, 20, kWood, kWoodDark, 2);
      c.Fill(10, 8, 12, 10, Rgb(30, 30, 36));
      c.Fill(9, 7, 14, 3, Rgb(60, 60, 70));
      break;
    default:  // a coffee machine
      c.Panel(7, 2, 18, 20, Rgb(60, 60, 68), Rgb(30, 30, 36), 2);
      c.Disc(16, 16, 3, kWhite);
      c.Fill(11, 5, 10, 4, Rgb(200, 60, 40));
      break;
  }
  c.Outline(kOutline);
  return c;
}

// ---- HUD ----

Canvas WaterIcon() {
  Canvas c(16, 16);
  c.Disc(8, 10, 5, kWater);
  c.Triangle(8, 1, 3, 9, 13, 9, kWater);
  c.Disc(6, 10, 1, kWaterLight);
  c.Outline(kOutline);
  return c;
}
Canvas HealthIcon() {
  Canvas c(16, 16);
  c.Disc(5, 6, 4, Rgb(220, 30, 40));
  c.Disc(11, 6, 4, Rgb(220, 30, 40));
  c.Triangle(1, 7, 15, 7, 8, 15, Rgb(220, 30, 40));
  c.Set(4, 4, kWhite);
  c.Outline(kOutline);
  return c;
}
Canvas AutoIcon() {
  Canvas c(24, 24);
  c.Panel(0, 0, 24, 24, Rgb(30, 60, 140), kWaterLight, 4);
  c.Paste(AutoSpray(), 2, 2);
  return c;
}
// One arrow of 10 x 8 (pointing left); lit shows it bright.
Canvas Arrow(bool lit) {
  Canvas c(10, 10);
  c.Triangle(0, 5, 6, 0, 6, 9, lit ? Rgb(255, 80, 40) : Rgb(90, 90, 100));
  c.Fill(6, 3, 4, 4, lit ? Rgb(255, 80, 40) : Rgb(90, 90, 100));
  c.Outline(kOutline);
  return c;
}
Canvas ArrowBase() {
  Canvas c(30, 30);
  c.Disc(15, 15, 14, Glaze(0, 0, 0));
  c.Ring(15, 15, 14, 1, Rgb(90, 90, 100));
  return c;
}

// ---- walls and floors ----

namespace {

struct WallLook {
  uint32_t face, edge, line;
};
const WallLook kWallLooks[kWallStyles] = {
    {Rgb(214, 204, 180), Rgb(130, 120, 100), Rgb(190, 180, 156)},  // office
    {Rgb(170, 210, 230), Rgb(80, 120, 150), Rgb(220, 240, 250)},   // glass
    {Rgb(170, 76, 56), Rgb(100, 40, 30), Rgb(210, 190, 170)},     // brick
    {Rgb(128, 130, 136), Rgb(70, 72, 80), Rgb(150, 152, 158)},    // concrete
    {Rgb(150, 100, 60), Rgb(90, 56, 30), Rgb(120, 80, 44)},       // wood
};

}  // namespace

// A wall cell of a style; mask: which neighbours are walls (1 up, 2 right,
// 4 down, 8 left). The open sides get an edge, so walls join.
Canvas Wall(int style, int mask) {
  const WallLook& w = kWallLooks[style];
  Canvas c(32, 32, w.face);
  switch (style) {
    case 1:  // glass: panes between frames
      for (int i = 0; i < 32; i += 16) c.Fill(i, 0, 1, 32, w.line);
      c.Line(6, 26, 14, 6, w.line, 1);
      c.Line(20, 26, 26, 12, w.line, 1);
      break;
    case 2:  // bricks
      for (int y = 0; y < 32; y += 8) {
        c.Fill(0, y, 32, 1, w.line);
        for (int x = (y / 8) % 2 * 8; x < 32; x += 16) c.Fill(x, y, 1, 8, w.line);
      }
      break;
    case 3:  // concrete blocks
      c.Fill(0, 15, 32, 1, w.line);
      c.Set(7, 6, w.edge);
      c.Set(22, 24, w.edge);
      break;
    case 4:  // boards
      for (int x = 0; x < 32; x += 8) c.Fill(x, 0, 1, 32, w.line);
      break;
    default:
      c.Fill(0, 10, 32, 1, w.line);
      c.Fill(0, 21, 32, 1, w.line);
      break;
  }
  if (!(mask & 1)) c.Fill(0, 0, 32, 3, w.edge);
  if (!(mask & 4)) c.Fill(0, 29, 32, 3, w.edge);
  if (!(mask & 8)) c.Fill(0, 0, 3, 32, w.edge);
  if (!(mask & 2)) c.Fill(29, 0, 3, 32, w.edge);
  return c;
}
// An office wall with something on it: 0 a window, 1 a picture, 2 a clock,
// 3 a board, 4 an exit sign; on a wall running across or up and down.
Canvas DecoratedWall(int what, bool vertical) {
  Canvas c = Wall(0, vertical ? 5 : 10);
  Canvas d(32, 32);
  switch (what) {
    case 0:
      d.Fill(6, 8, 20, 16, Rgb(140, 200, 250));
      d.Frame(6, 8, 20, 16, Rgb(250, 250, 250), 2);
      d.Fill(15, 8, 2, 16, Rgb(250, 250, 250));
      break;
    case 1:
      d.Fill(9, 9, 14, 12, Rgb(80, 150, 90));
      d.Triangle(9, 20, 16, 12, 22, 20, Rgb(60, 100, 160));
      d.Frame(8, 8, 16, 14, kWoodDark, 2);
      break;
    case 2:
      d.Disc(16, 16, 8, kWhite);
      d.Ring(16, 16, 8, 1, kInk);
      d.Line(16, 16, 16, 10, kInk, 1);
      d.Line(16, 16, 20, 16, kInk, 1);
      break;
    case 3:
      d.Fill(4, 8, 24, 15, kWhite);
      d.Frame(4, 8, 24, 15, kMetalDark, 1);
      d.Line(7, 18, 13, 12, Rgb(40, 90, 200), 1);
      d.Line(13, 12, 18, 16, Rgb(40, 90, 200), 1);
      d.Line(18, 16, 24, 10, Rgb(200, 40, 40), 1);
      break;
    default:  // an exit sign
      d.Fill(3, 11, 26, 11, Rgb(30, 150, 70));
      d.Text(4, 13, "EXIT", kWhite, 1);
      break;
  }
  c.Paste(d, 0, 0);
  return c;
}

Canvas Floor(int image) {
  Canvas c(16, 16);
  switch (image) {
    case 0:
    case 1: {  // carpet
      const uint32_t base = image ? Rgb(92, 112, 140) : Rgb(100, 120, 148);
      c.Fill(0, 0, 16, 16, base);
      for (int i = 0; i < 6; ++i) c.Set(int(Hash(image, i) * 16), int(Hash(i, image, 2) * 16), Rgb(84, 102, 130));
      break;
    }
    case 2:
    case 3:  // tiles
      c.Fill(0, 0, 16, 16, image == 2 ? Rgb(226, 222, 210) : Rgb(196, 190, 176));
      c.Frame(0, 0, 16, 16, Rgb(170, 166, 156), 1);
      break;
    case 4:
    case 5:  // boards
      c.Fill(0, 0, 16, 16, image == 4 ? Rgb(190, 140, 84) : Rgb(176, 128, 76));
      c.Fill(0, 15, 16, 1, Rgb(130, 90, 50));
      c.Fill(image == 4 ? 5 : 11, 0, 1, 15, Rgb(150, 104, 60));
      break;
    default:  // concrete
      c.Fill(0, 0, 16, 16, image == 6 ? Rgb(150, 150, 146) : Rgb(146, 146, 142));
      c.Set(4, 11, Rgb(120, 120, 118));
      c.Set(12, 3, Rgb(120, 120, 118));
      break;
  }
  return c;
}

}  // namespace nubrane_content
