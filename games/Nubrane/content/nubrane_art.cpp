#include "nubrane_art.h"

#include "nubrane_levels.h"

#include <vtcontent/art_names.h>
#include <vtcontent/picture_builder.h>
#include <vtcontent/sound_effects.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

namespace nubrane_content {

namespace {

using namespace vtcontent::art_names;

// ---- colours ----
constexpr uint32_t kOutline = Rgb(24, 20, 28);
constexpr uint32_t kFlameRed = Rgb(206, 44, 18);
constexpr uint32_t kFlameOrange = Rgb(250, 128, 24);
constexpr uint32_t kFlameYellow = Rgb(255, 214, 70);
constexpr uint32_t kFlameCore = Rgb(255, 250, 200);
constexpr uint32_t kSmoke = Rgb(150, 150, 158);
constexpr uint32_t kSmokeLight = Rgb(200, 200, 206);
constexpr uint32_t kWater = Rgb(70, 150, 240);
constexpr uint32_t kWaterLight = Rgb(170, 220, 255);
constexpr uint32_t kWaterDeep = Rgb(40, 96, 200);
constexpr uint32_t kHighlight = Rgb(255, 236, 60);
constexpr uint32_t kWood = Rgb(168, 112, 60);
constexpr uint32_t kWoodDark = Rgb(110, 70, 36);
constexpr uint32_t kMetal = Rgb(150, 156, 166);
constexpr uint32_t kMetalDark = Rgb(96, 100, 112);
constexpr uint32_t kSkin = Rgb(240, 196, 150);
constexpr uint32_t kSuit = Rgb(200, 40, 30);
constexpr uint32_t kSuitDark = Rgb(140, 24, 20);
constexpr uint32_t kHelmet = Rgb(250, 200, 30);
constexpr uint32_t kStripe = Rgb(240, 240, 120);
constexpr uint32_t kBoot = Rgb(40, 36, 40);
constexpr uint32_t kTank = Rgb(190, 194, 204);
constexpr uint32_t kWhite = Rgb(248, 248, 248);

constexpr uint32_t kAuxBase = 0x0220;  // parts of lists and members of sets

// ---- canvas helpers ----

void Ellipse(Canvas& c, int cx, int cy, int rx, int ry, uint32_t col) {
  for (int y = -ry; y <= ry; ++y)
    for (int x = -rx; x <= rx; ++x)
      if (double(x * x) / double(rx * rx + 1) + double(y * y) / double(ry * ry + 1) <= 1.0) c.Set(cx + x, cy + y, col);
}

// The shape grown by `by` pixels in one colour: a highlight shown under it.
Canvas Glow(const Canvas& c, int by, uint32_t col = kHighlight) {
  Canvas g(c.Width(), c.Height());
  for (int y = 0; y < c.Height(); ++y)
    for (int x = 0; x < c.Width(); ++x) {
      bool near = false;
      for (int j = -by; j <= by && !near; ++j)
        for (int i = -by; i <= by && !near; ++i)
          if (i * i + j * j <= by * by + 1 && c.At(x + i, y + j)) near = true;
      if (near) g.Set(x, y, col);
    }
  return g;
}

// Quarter turns: the pictures of the side orientations from the ones facing
// down (clockwise: down becomes left).
Canvas RotateCw(const Canvas& c) {
  Canvas r(c.Height(), c.Width());
  for (int y = 0; y < r.Height(); ++y)
    for (int x = 0; x < r.Width(); ++x) r.Set(x, y, c.At(y, c.Height() - 1 - x));
  return r;
}
Canvas RotateCcw(const Canvas& c) {
  Canvas r(c.Height(), c.Width());
  for (int y = 0; y < r.Height(); ++y)
    for (int x = 0; x < r.Width(); ++x) r.Set(x, y, c.At(c.Width() - 1 - y, x));
  return r;
}
Canvas MirrorH(const Canvas& c) {
  Canvas r(c.Width(), c.Height());
  for (int y = 0; y < c.Height(); ++y)
    for (int x = 0; x < c.Width(); ++x) r.Set(x, y, c.At(c.Width() - 1 - x, y));
  return r;
}

// A small pseudo-random value 0 ... 1 from a few integers.
double Hash(int a, int b, int c = 0) {
  uint32_t h = uint32_t(a) * 73856093u ^ uint32_t(b) * 19349663u ^ uint32_t(c) * 83492791u;
  h ^= h >> 13;
  h *= 0x5bd1e995u;
  h ^= h >> 15;
  return double(h & 0xFFFF) / 65535.0;
}

// ---- fire ----

// A standing flame: a drop with its tip at the top, swaying with phase.
void FlameDrop(Canvas& c, int cx, int baseY, int height, int width, int phase) {
  const int sway = (phase % 4 == 1) ? 2 : (phase % 4 == 3) ? -2 : 0;
  const uint32_t layers[4] = {kFlameRed, kFlameOrange, kFlameYellow, kFlameCore};
  for (int l = 0; l < 4; ++l) {
    const double s = 1.0 - 0.22 * l;
    const int h = int(height * s), w = std::max(2, int(width * s));
    const int r = w / 2;
    const int by = baseY - int(l * height * 0.06);
    Ellipse(c, cx, by - r, r, r, layers[l]);
    for (int y = 0; y < h - r; ++y) {
      const double t = double(y) / double(h - r);  // 0 at the round part, 1 at the tip
      const int half = int(r * (1.0 - t) + 0.5);
      const int x0 = cx + int(sway * t * t * 2);
      c.Fill(x0 - half, by - r - y, 2 * half + 1, 1, layers[l]);
    }
  }
}

// Fire seen from above: a ragged blob, the same any way round.
void FireBlob(Canvas& c, int cx, int cy, int r, int phase) {
  const uint32_t layers[4] = {kFlameRed, kFlameOrange, kFlameYellow, kFlameCore};
  for (int l = 0; l < 4; ++l) {
    const double rl = r * (1.0 - 0.24 * l);
    for (int y = -r - 2; y <= r + 2; ++y)
      for (int x = -r - 2; x <= r + 2; ++x) {
        const double a = std::atan2(double(y), double(x));
        const int sector = int((a + M_PI) / (2 * M_PI) * 9);
        const double rim = rl * (0.78 + 0.3 * Hash(sector, phase, cx * 7 + cy + l));
        if (std::sqrt(double(x * x + y * y)) <= rim) c.Set(cx + x, cy + y, layers[l]);
      }
  }
}

void Smoke(Canvas& c, int cx, int cy, int r, int seed) {
  for (int i = 0; i < 4; ++i) {
    const int dx = int((Hash(seed, i) - 0.5) * r * 1.6), dy = int((Hash(seed, i, 5) - 0.5) * r * 1.2);
    c.Disc(cx + dx, cy + dy, std::max(1, r / 2), i % 2 ? kSmoke : kSmokeLight);
  }
}

// ---- the pieces ----

// The roaming flame, 20 x 26, its foot on the cell's centre.
Canvas RoamingFlame(int phase) {
  Canvas c(20, 26);
  FlameDrop(c, 10, 24, 22 - (phase % 2) * 2, 14 + (phase == 2 ? 2 : 0), phase);
  c.Outline(kOutline);
  return c;
}

Canvas FlameDeath(int step) {
  Canvas c(20, 26);
  if (step == 0) FlameDrop(c, 10, 24, 12, 10, 0);
  Smoke(c, 10, 16 - step * 3, 5 + step * 2, step);
  if (step < 2) c.Outline(kOutline);
  return c;
}

// The ring under a flame the pointer is over.
Canvas FlameRing() {
  Canvas c(24, 28);
  c.Ring(12, 18, 10, 2, kHighlight);
  return c;
}

// ---- the jet ----
enum class JetDir { kLeft, kUp, kDown, kUpLeft, kDownLeft };

// Jet frame f (0 to 6) in a direction; the hero stands at the canvas point
// (ox, oy), which gives the anchor. The jet starts 8 px out (14 upward) and
// reaches past the hero's 80 px from frame 3 on.
struct JetPicture {
  Canvas canvas{1, 1};
  int ax = 0, ay = 0;
};

JetPicture Jet(JetDir dir, int f) {
  double ux = -1, uy = 0;
  switch (dir) {
    case JetDir::kLeft: ux = -1, uy = 0; break;
    case JetDir::kUp: ux = 0, uy = -1; break;
    case JetDir::kDown: ux = 0, uy = 1; break;
    case JetDir::kUpLeft: ux = -M_SQRT1_2, uy = -M_SQRT1_2; break;
    case JetDir::kDownLeft: ux = -M_SQRT1_2, uy = M_SQRT1_2; break;
  }
  const bool diagonal = ux != 0 && uy != 0;
  const double full = diagonal ? 126 : 94;  // a diagonal reaches 89 px on each axis
  const double lengths[7] = {0.4, 0.72, 1.0, 1.0, 1.0, 1.0, 1.0};
  // The jet leaves the nozzle (clear of the helmet when it goes up); its
  // tail leaves the nozzle in the last frame.
  const double start = (dir == JetDir::kUp || dir == JetDir::kUpLeft ? 14 : 8) + (f == 6 ? 12 : 0);
  const double end = full * lengths[f];
  const int margin = 8;
  const int span = int(full * (diagonal ? M_SQRT1_2 : 1.0)) + margin;
  const int w = (ux != 0 ? span + margin : 2 * margin + 4) & ~1, h = (uy != 0 ? span + margin : 2 * margin + 4) & ~1;
  JetPicture p;
  p.canvas = Canvas(w, h);
  const int ox = ux < 0 ? w - margin : w / 2, oy = uy < 0 ? h - margin : uy > 0 ? margin : h / 2;
  Canvas& c = p.canvas;
  const double px = -uy, py = ux;  // across the jet
  for (double t = start; t <= end; t += 0.5) {
    const double spread = 2.0 + 3.0 * (t / full);  // the stream widens a little
    const double wobble = std::sin(t * 0.35 + f * 1.3) * 0.8;
    for (double s = -spread; s <= spread; s += 0.5) {
      const int x = int(std::lround(ox + ux * t + px * (s + wobble)));
      const int y = int(std::lround(oy + uy * t + py * (s + wobble)));
      const double edge = std::fabs(s) / spread;
      c.Set(x, y, edge < 0.35 ? kWaterLight : edge < 0.75 ? kWater : kWaterDeep);
    }
  }
  // Spray at the front of the stream.
  for (int i = 0; i < 10; ++i) {
    const double t = end - 2 + Hash(f, i) * 8, s = (Hash(i, f, 3) - 0.5) * 14;
    c.Disc(int(ox + ux * t + px * s), int(oy + uy * t + py * s), 1, kWaterLight);
  }
  p.ax = w / 2 - ox;
  p.ay = h / 2 - oy;
  return p;
}

// ---- the hero ----
enum class View { kDown, kUp, kLeft, kUpLeft, kDownLeft };
enum class Pose { kStand, kWalk, kSpray, kDie };

// A fire fighter, 24 x 32, feet at the canvas bottom (anchor (0, -4)).
// phase: breathing or step for standing and walking, 0/1 for spraying, 0-5
// while dying.
Canvas Hero(View v, Pose pose, int phase) {
  Canvas c(24, 32);
  const bool side = v == View::kLeft || v == View::kUpLeft || v == View::kDownLeft;
  const bool back = v == View::kUp || v == View::kUpLeft;
  int sink = 0;
  if (pose == Pose::kDie) sink = std::min(phase * 3, 12);
  const int bob = pose == Pose::kStand && phase == 1 ? 1 : 0;
  // Legs.
  int l0 = 0, l1 = 0;
  if (pose == Pose::kWalk) {
    const int swing[6] = {2, 0, -2, 0, 2, -2};
    l0 = swing[phase % 6];
    l1 = -l0;
  }
  if (pose != Pose::kDie || phase < 3) {
    if (side) {
      c.Fill(9 + l0, 24 + sink / 2, 4, 7 - sink / 2, kSuitDark);
      c.Fill(12 + l1, 24 + sink / 2, 4, 7 - sink / 2, kSuitDark);
      c.Fill(8 + l0, 30, 5, 2, kBoot);
      c.Fill(11 + l1, 30, 5, 2, kBoot);
    } else {
      c.Fill(7, 24 + sink / 2 + std::max(0, l0), 4, 7 - sink / 2 - std::max(0, l0), kSuitDark);
      c.Fill(13, 24 + sink / 2 + std::max(0, l1), 4, 7 - sink / 2 - std::max(0, l1), kSuitDark);
      c.Fill(6, 30, 5, 2, kBoot);
      c.Fill(13, 30, 5, 2, kBoot);
    }
  }
  const int top = 4 + bob + sink;
  // The air tank on the back.
  if (back) c.Panel(6, top + 9, 12, 12, kTank, kMetalDark, 2);
  if (side && v != View::kDownLeft) c.Panel(14, top + 9, 7, 12, kTank, kMetalDark, 2);
  // Body: a red coat with a bright stripe.
  const int bw = side ? 10 : 14, bx = side ? 7 : 5;
  if (!back || side) c.Fill(bx, top + 9, bw, 13, kSuit);
  if (back && !side) {
    c.Fill(4, top + 10, 2, 10, kSuit);
    c.Fill(18, top + 10, 2, 10, kSuit);
  }
  c.Fill(bx, top + 17, bw, 2, kStripe);
  // Head and helmet.
  const int hx = side ? 11 : 12;
  c.Disc(hx, top + 5, 5, kSkin);
  if (back)
    c.Disc(hx, top + 4, 5, kHelmet);
  else
    c.Fill(hx - 5, top, 11, 4, kHelmet);
  c.Fill(hx - 6 - (side ? 2 : 0), top + 3, side ? 10 : 13, 2, kHelmet);  // the brim
  if (!back) {
    const int ex = side ? hx - 3 : hx - 2;
    c.Set(ex, top + 6, kInk);
    if (!side) c.Set(hx + 2, top + 6, kInk);
  }
  // Arms and the nozzle: toward the facing.
  const bool aim = pose == Pose::kSpray;
  const int reach = aim ? (phase ? 5 : 3) : 0;
  switch (v) {
    case View::kDown:
      c.Fill(3, top + 10, 3, 8 - reach, kSuit);
      c.Fill(18, top + 10, 3, 8 - reach, kSuit);
      c.Fill(10, top + 18 - (aim ? 0 : 4), 4, 4 + reach, kMetalDark);
      break;
    case View::kUp:
      c.Fill(3, top + 8 - reach, 3, 8, kSuit);
      c.Fill(18, top + 8 - reach, 3, 8, kSuit);
      if (aim) c.Fill(10, top - 2 - reach, 4, 4, kMetalDark);
      break;
    default: {
      const int ay = v == View::kUpLeft ? top + 8 : v == View::kDownLeft ? top + 15 : top + 12;
      c.Fill(3 - reach + 2, ay, 9, 3, kSuit);
      c.Fill(1 - reach + 2, ay - (v == View::kUpLeft ? 2 : 0), 3, 3, kMetalDark);
      break;
    }
  }
  if (pose == Pose::kDie) {
    // Faded and smoking at the end.
    if (phase >= 3) {
      Canvas fade(24, 32);
      for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 24; ++x)
          if (c.At(x, y) && (x + y + phase) % (phase - 1) == 0) fade.Set(x, y, kSmoke);
      c = fade;
    }
    if (phase >= 2) Smoke(c, 12, 10 + sink, 4 + phase, phase);
  }
  c.Outline(kOutline);
  return c;
}

// The hero lit up by a flame's hit: every other pixel bright.
Canvas HeroHit(View v, int phase) {
  Canvas c = Hero(v, Pose::kStand, 1);
  for (int y = 0; y < c.Height(); ++y)
    for (int x = 0; x < c.Width(); ++x)
      if (c.At(x, y) && (x + y + phase) % 2 == 0) c.Set(x, y, Rgb(255, 240, 200));
  return c;
}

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
enum class Burn { kSmall, kSmallOut, kBigStart, kBig, kBigOut };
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

// ---- desk workers ----
// Every picture 32 x 32, centred on the desk's cell, facing down toward the
// desk (which lies in the lower half of the cell).
struct Person {
  uint32_t shirt, hair;
  bool longHair;
};
const Person kPeople[3] = {{0, 0, false},
                           {Rgb(60, 110, 200), Rgb(90, 56, 30), false},
                           {Rgb(60, 170, 110), Rgb(236, 200, 90), true}};

enum class Part { kBody, kArms, kLean, kRise, kStand, kCup, kPhone, kNod, kRead, kReach, kPanic };

// The head at (hx, hy), shoulders below it.
void Seated(Canvas& c, const Person& p, int hx, int hy) {
  c.Fill(hx - 7, hy + 3, 14, 6, p.shirt);
  c.Disc(hx, hy, 4, kSkin);
  c.Disc(hx, hy - 1, p.longHair ? 5 : 4, p.hair);
  c.Fill(hx - 3, hy + 1, 7, 2, kSkin);  // the face, toward the desk
}

Canvas Worker(int kind, Part part, int step) {
  const Person& p = kPeople[kind];
  Canvas c(32, 32);
  switch (part) {
    case Part::kBody:
      Seated(c, p, 16, 6);
      break;
    case Part::kArms:  // typing, two hand positions
      c.Fill(8, 10, 3, 6, p.shirt);
      c.Fill(21, 10, 3, 6, p.shirt);
      c.Fill(8 + step, 16, 3, 2 + step, kSkin);
      c.Fill(21 - step, 16, 3, 3 - step, kSkin);
      break;
    case Part::kLean:  // leaning back, arms behind the head
      Seated(c, p, 16, 4 - step);
      c.Fill(9, 1 - step, 3, 5, kSkin);
      c.Fill(20, 1 - step, 3, 5, kSkin);
      break;
    case Part::kRise:  // getting up
      Seated(c, p, 16 + 3 * step, 6 - step);
      break;
    case Part::kStand:  // standing beside the desk, stretching
      c.Paste(Chair(), 0, 0);
      Seated(c, p, 26, 8);
      c.Fill(22, 0, 2, 5, kSkin);
      c.Fill(29, 0, 2, 5, kSkin);
      break;
    case Part::kCup:  // a cup of coffee, lower to the lips
      c.Fill(20, 10 - step * 2, 3, 6, p.shirt);
      c.Fill(19, 14 - step * 3, 5, 4, kWhite);
      c.Fill(20, 15 - step * 3, 3, 2, Rgb(120, 70, 30));
      break;
    case Part::kPhone:  // the handset at the ear
      c.Fill(19, 6, 3, 7, p.shirt);
      c.Fill(20, 2, 4, 7, Rgb(30, 30, 36));
      break;
    case Part::kNod:  // the head while talking
      Seated(c, p, 16 + (step ? 1 : -1), 6 + (step ? 1 : 0));
      break;
    case Part::kRead:  // a sheet held up
      c.Fill(10, 10, 12, 8, kWhite);
      for (int i = 0; i < 3; ++i) c.Fill(12, 12 + 2 * i, 8, 1, Rgb(120, 120, 130));
      c.Fill(8, 12, 3, 3, kSkin);
      c.Fill(21, 12, 3, 3, kSkin);
      break;
    case Part::kReach:  // a hand to the side of the desk
      c.Fill(22, 10, 7, 3, p.shirt);
      c.Fill(28, 10, 3, 3, kSkin);
      break;
    case Part::kPanic: {  // up and waving, the chair pushed back
      Canvas chair = Chair();
      c.Paste(chair, -8 + (step % 2) * 2, -6);
      const int jump = step % 3 == 1 ? 2 : 0;
      Seated(c, p, 16 + (step % 2 ? 2 : -2), 7 - jump);
      const int wave = step % 2 ? 3 : 0;
      c.Fill(6, 0 + wave, 3, 8, kSkin);
      c.Fill(23, 3 - wave, 3, 8, kSkin);
      c.Text(26, 12, "!", Rgb(230, 40, 30), 1);
      break;
    }
  }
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

// ---- building the file ----


// Where a piece's picture lies in its cell: pieces facing down stand at the
// top of the cell (the wall behind them); the rest is turned or mirrored.
constexpr int kPieceOffset = 6;

void Flames(Builder& b) {
  for (int i = 0; i < 4; ++i) b.Pic(0x06 + i, RoamingFlame(i), 0, -4);
  for (int i = 0; i < 3; ++i) b.Pic(0x0B + i, FlameDeath(i), 0, -4);
  const uint32_t ring = b.Aux(FlameRing(), 0, -2);
  for (int i = 0; i < 4; ++i) b.List(0x0E + i, {ring, b.Dib(0x06 + i)});
  b.Set(0x05, b.Range(0x06, 0x09));
}

void Jets(Builder& b) {
  struct Block {
    uint32_t first;
    JetDir dir;
  } blocks[] = {{0x13, JetDir::kLeft}, {0xED, JetDir::kUp}, {0x102, JetDir::kUpLeft}, {0x112, JetDir::kDown},
                {0x124, JetDir::kDownLeft}};
  for (const Block& k : blocks)
    for (int f = 0; f < 7; ++f) {
      JetPicture p = Jet(k.dir, f);
      b.Pic(k.first + uint32_t(f), p.canvas, p.ax, p.ay);
    }
  b.Set(0x12, b.Range(0x13, 0x19));
}

void HeroPictures(Builder& b) {
  struct Block {
    View view;
    uint32_t stand, walk;
    int walkFrames;
    uint32_t spray;
  } blocks[] = {{View::kLeft, 0xD5, 0xD8, 4, 0xDC},     {View::kUp, 0xE1, 0xE4, 4, 0xE8},
                {View::kUpLeft, 0xF4, 0xF7, 6, 0xFD},   {View::kDown, 0x109, 0x10C, 4, 0x110},
                {View::kDownLeft, 0x119, 0x11C, 6, 0x122}};
  for (const Block& k : blocks) {
    for (int i = 0; i < 3; ++i) b.Pic(k.stand + uint32_t(i), Hero(k.view, Pose::kStand, i), 0, -4);
    for (int i = 0; i < k.walkFrames; ++i)
      b.Pic(k.walk + uint32_t(i), Hero(k.view, Pose::kWalk, i), 0, -4);
    for (int i = 0; i < 2; ++i) b.Pic(k.spray + uint32_t(i), Hero(k.view, Pose::kSpray, i), 0, -4);
  }
  for (int i = 0; i < 6; ++i) b.Pic(0x12F + uint32_t(i), Hero(View::kDown, Pose::kDie, i), 0, -4);
  // The free indices of the blocks: the hero flashing as a flame hits him.
  struct Spare {
    uint32_t first, count;
    View view;
  } spares[] = {{0xDE, 3, View::kLeft}, {0xEA, 3, View::kUp}, {0xFF, 3, View::kUpLeft}, {0x12B, 4, View::kDown}};
  for (const Spare& sp : spares)
    for (uint32_t i = 0; i < sp.count; ++i) b.Pic(sp.first + i, HeroHit(sp.view, int(i)), 0, -4);
  b.Set(0xD4, {b.Dib(0x10A), b.Dib(0x109), b.Dib(0x10B), b.Dib(0xD6), b.Dib(0xE2), b.Dib(0xF5), b.Dib(0x11A)});
}

void Desks(Builder& b) {
  // Facing down (orientations 0 and 2) the desk lies in the lower part of the
  // cell, its worker above; the side pictures (1 and 3) are turned clockwise.
  const Canvas base = DeskBase();
  const uint32_t baseDown = b.Aux(base, 0, 6), baseSide = b.Aux(RotateCw(base), -6, 0);
  for (int v = 0; v < 6; ++v) {
    const Canvas items = DeskItems(v);
    b.List(0x4A + 2 * uint32_t(v), {baseDown, b.Aux(items, 0, 6)});
    b.List(0x4B + 2 * uint32_t(v), {baseSide, b.Aux(RotateCw(items), -6, 0)});
  }
  const Canvas glow = Glow(base, 2);
  b.Pic(0x3A, glow, 0, 6);
  b.Pic(0x45, RotateCw(glow), -6, 0);
  b.Pic(0x3C, Chair());
  b.Pic(0x47, RotateCw(Chair()));
  b.Set(0x33, {b.DibList(0x4A), b.DibList(0x4B), b.Dib(0x3A), b.Dib(0x45)});

  // The desk flames: small loop, small put out, big start, big loop, big put
  // out; five frames each, down then side.
  const Burn order[5] = {Burn::kSmall, Burn::kSmallOut, Burn::kBigStart, Burn::kBig, Burn::kBigOut};
  for (int k = 0; k < 5; ++k)
    for (int f = 0; f < 5; ++f) {
      const Canvas fire = DeskFire(order[k], f);
      b.Pic(0x6D + uint32_t(k * 5 + f), fire, 0, 4);
      b.Pic(0x86 + uint32_t(k * 5 + f), RotateCw(fire), -4, 0);
    }
  b.Set(0x6C, b.Range(0x6D, 0x71));
}

void CabinetsAndBaskets(Builder& b) {
  // Facing down: against the wall above (anchor up); the side picture of a
  // cabinet faces right (its left turn), that of a basket faces left.
  for (int v = 0; v < 2; ++v) {
    const Canvas down = Cabinet(v);
    b.Pic(0x57 + uint32_t(v), down, 0, -kPieceOffset);
    b.Pic(0x5A + uint32_t(v), RotateCcw(down), -kPieceOffset, 0);
    b.Ref(0x5D + uint32_t(v), b.Dib(0x57 + uint32_t(v)), 0, -kPieceOffset);
    b.Ref(0x60 + uint32_t(v), b.Dib(0x5A + uint32_t(v)), -kPieceOffset, 0);
  }
  const Canvas glow = Glow(Cabinet(0), 2);
  b.Pic(0x59, glow, 0, -kPieceOffset);
  b.Pic(0x5C, RotateCcw(glow), -kPieceOffset, 0);
  b.Ref(0x5F, b.Dib(0x59), 0, -kPieceOffset);
  b.Ref(0x62, b.Dib(0x5C), -kPieceOffset, 0);
  b.Set(0x56, {b.Dib(0x57), b.Dib(0x58), b.Dib(0x5A), b.Dib(0x5B)});

  const Canvas basket = Basket(), basketGlow = Glow(basket, 2);
  b.Pic(0x64, basket, 0, -kPieceOffset);
  b.Pic(0x65, basketGlow, 0, -kPieceOffset);
  b.Pic(0x66, RotateCw(basket), kPieceOffset, 0);
  b.Pic(0x67, RotateCw(basketGlow), kPieceOffset, 0);
  b.Ref(0x68, b.Dib(0x64), 0, -kPieceOffset);
  b.Ref(0x69, b.Dib(0x65), 0, -kPieceOffset);
  b.Ref(0x6A, b.Dib(0x66), kPieceOffset, 0);
  b.Ref(0x6B, b.Dib(0x67), kPieceOffset, 0);
  b.Set(0x63, {b.Dib(0x64), b.Dib(0x66)});

  // Their flames: the small ones are the desk's, moved onto the piece (the
  // side ones to the right, where a cabinet or basket facing left stands).
  for (int i = 0; i < 10; ++i) {
    b.Ref(0xA0 + uint32_t(i), b.Dib(0x6D + uint32_t(i)), 0, -kPieceOffset);
    b.Ref(0xB4 + uint32_t(i), b.Dib(0x86 + uint32_t(i)), kPieceOffset, 0);
  }
  for (int k = 0; k < 2; ++k)
    for (int f = 0; f < 5; ++f) {
      const Canvas fire = PieceFire(k == 1, f);
      b.Pic(0xAA + uint32_t(k * 5 + f), fire, 0, -kPieceOffset);
      b.Pic(0xBE + uint32_t(k * 5 + f), RotateCw(fire), kPieceOffset, 0);
    }
  b.Set(0x9F, b.Range(0xA0, 0xA4, kvd::RESTYPE_DIBREF));
}

void Workers(Builder& b) {
  // Per kind and side: the pictures in the order of their ids.
  struct Block {
    int kind;
    uint32_t p, q, y, x, panic, z;
  } blocks[] = {{1, 0x13C, 0x13D, 0x13F, 0x142, 0x145, 0x15A},
                {2, 0x14B, 0x14C, 0x14E, 0x151, 0x154, 0x15E},
                {1, 0x160, 0x161, 0x163, 0x166, 0x169, 0x17E},
                {2, 0x16F, 0x170, 0x172, 0x175, 0x178, 0x182}};
  for (int n = 0; n < 4; ++n) {
    const Block& k = blocks[n];
    const bool side = n >= 2;
    auto put = [&](uint32_t index, const Canvas& c) { b.Pic(index, side ? RotateCw(c) : c); };
    put(k.p, Worker(k.kind, Part::kBody, 0));
    put(k.q, Worker(k.kind, Part::kArms, 0));
    put(k.q + 1, Worker(k.kind, Part::kArms, 1));
    for (int i = 0; i < 3; ++i) put(k.y + uint32_t(i), Worker(k.kind, Part::kCup, i));
    put(k.x, Worker(k.kind, Part::kLean, 0));
    put(k.x + 1, Worker(k.kind, Part::kRise, 1));
    put(k.x + 2, Worker(k.kind, Part::kStand, 0));
    for (int i = 0; i < 6; ++i) put(k.panic + uint32_t(i), Worker(k.kind, Part::kPanic, i));
    if (k.kind == 1) {
      put(k.z, Worker(1, Part::kReach, 0));
      put(k.z + 1, Worker(1, Part::kPhone, 0));
      put(k.z + 2, Worker(1, Part::kNod, 0));
      put(k.z + 3, Worker(1, Part::kNod, 1));
    } else {
      put(k.z, Worker(2, Part::kReach, 0));
      put(k.z + 1, Worker(2, Part::kRead, 0));
    }
  }
  b.Set(0x13B, {b.Dib(0x13C), b.Dib(0x14B), b.Dib(0x160), b.Dib(0x16F)});
}

void PickupsAndCoolers(Builder& b) {
  struct Pickup {
    uint32_t set, picture, glow, list;
    Canvas canvas;
  } pickups[] = {{0xC8, 0xC9, 0xCA, 0xCB, Extinguisher()},
                 {0xCC, 0xCD, 0xCE, 0xCF, Medikit()},
                 {0xD0, 0xD1, 0xD2, 0xD3, AutoSpray()}};
  for (const Pickup& p : pickups) {
    b.Pic(p.picture, p.canvas);
    b.Pic(p.glow, Glow(p.canvas, 2));
    b.List(p.list, {b.Dib(p.glow), b.Dib(p.picture)});
    b.Set(p.set, {b.Dib(p.picture), b.DibList(p.list)});
  }

  // The cooler: body and bottle, full or spilled; the water below it.
  const Canvas body = CoolerBody();
  b.Pic(0x1B, body, 0, -4);
  b.Pic(0x1C, CoolerBottle(true), 0, -4);
  b.Pic(0x1D, CoolerBottle(false), 0, -4);
  Canvas whole = body;
  whole.Paste(CoolerBottle(true), 0, 0);
  b.Pic(0x22, Glow(whole, 2), 0, -4);
  b.List(0x1E, {b.Dib(0x1B), b.Dib(0x1C)});
  b.List(0x1F, {b.Dib(0x1B), b.Dib(0x1D)});
  b.List(0x20, {b.Dib(0x22), b.Dib(0x1B), b.Dib(0x1C)});
  b.Set(0x1A, {b.DibList(0x1E), b.DibList(0x1F), b.DibList(0x20)});

  for (int f = 0; f < 5; ++f) b.Pic(0x23 + uint32_t(f), Spill(f));
  for (int f = 0; f < 4; ++f) b.Pic(0x28 + uint32_t(f), Puddle(0.45 + 0.15 * f, f));
  b.Pic(0x2C, Puddle(1.0, 4));
  for (int i = 0; i < 5; ++i) b.Pic(0x2D + uint32_t(i), Puddle(0.92 - 0.14 * i, 5 + i));
  b.Pic(0x32, Stain());
  b.Set(0x21, b.Range(0x23, 0x27));
}

void Decorations(Builder& b) {
  // Kinds 0-2: down (0x185 + k) and side (0x195 + k) pictures; 3-5 one
  // picture each; 6-8 as the table of the decorative objects gives.
  for (int k = 0; k < 3; ++k) {
    b.Pic(0x185 + uint32_t(k), Decoration(k));
    b.Pic(0x195 + uint32_t(k), RotateCcw(Decoration(k)));  // faces right; mirrored for left
    b.Ref(0x19F + uint32_t(k), b.Dib(0x185 + uint32_t(k)), 0, 0);
    b.Ref(0x1A9 + uint32_t(k), b.Dib(0x195 + uint32_t(k)), 0, 0);
  }
  for (int k = 3; k < 6; ++k) b.Pic(0x185 + uint32_t(k), Decoration(k));
  b.Pic(0x18B, Decoration(6));
  b.Pic(0x198, RotateCw(Decoration(6)));  // faces left; mirrored for right
  b.Ref(0x1A2, b.Dib(0x18B), 0, 0);
  b.Ref(0x1AC, b.Dib(0x198), 0, 0);
  b.Pic(0x18C, Decoration(7));
  b.Pic(0x199, RotateCw(Decoration(7)));
  b.Ref(0x1A3, b.Dib(0x18C), 0, 0);
  b.Ref(0x1AD, b.Dib(0x199), 0, 0);
  b.Pic(0x18D, Decoration(8));
  b.Pic(0x19A, RotateCw(Decoration(8)));
  b.Ref(0x1A4, b.Dib(0x18D), 0, 0);
  b.Ref(0x1AE, b.Dib(0x19A), 0, 0);
  b.Set(0x184, b.Range(0x185, 0x18D));
}

void Hud(Builder& b) {
  b.Pic(0x36, WaterIcon());
  b.Set(0x137, {b.Dib(0x36)});
  b.Set(0x135, {b.Aux(HealthIcon())});
  b.Pic(0x13A, AutoIcon());
  b.Set(0x139, {b.Dib(0x13A)});
  // The arrows around one point: left as its own pictures, the others placed
  // from one picture each.
  const Canvas left = Arrow(false), leftLit = Arrow(true);
  b.Pic(0x210, left, -9, 0);
  b.Pic(0x211, leftLit, -9, 0);
  const uint32_t up = b.Aux(RotateCw(left)), upLit = b.Aux(RotateCw(leftLit));
  const uint32_t right = b.Aux(MirrorH(left)), rightLit = b.Aux(MirrorH(leftLit));
  const uint32_t down = b.Aux(RotateCcw(left)), downLit = b.Aux(RotateCcw(leftLit));
  b.Ref(0x212, up, 0, -9);
  b.Ref(0x213, upLit, 0, -9);
  b.Ref(0x214, right, 9, 0);
  b.Ref(0x215, rightLit, 9, 0);
  b.Ref(0x216, down, 0, 9);
  b.Ref(0x217, downLit, 0, 9);
  b.Set(0x20E, {b.Aux(ArrowBase()), b.DibRef(0x212), b.DibRef(0x214), b.DibRef(0x216), b.Dib(0x210)});
}

void Tiles(Builder& b) {
  std::vector<uint32_t> walls;
  for (int s = 0; s < kWallStyles; ++s)
    for (int m = 0; m < 16; ++m) walls.push_back(b.Aux(Wall(s, m), 0, 0, true));
  for (int i = 0; i < 5; ++i) walls.push_back(b.Aux(DecoratedWall(i, false), 0, 0, true));
  for (int i = 0; i < 5; ++i) walls.push_back(b.Aux(DecoratedWall(i, true), 0, 0, true));
  b.Set(0x1B3, walls);
  std::vector<uint32_t> floors = {b.Pic(0x219, Floor(0), 0, 0, true)};
  for (int i = 1; i < kFloorImages; ++i) floors.push_back(b.Aux(Floor(i), 0, 0, true));
  b.Set(0x218, floors);
}

}  // namespace

bool BuildPictures(SlotFile& file) {
  Builder b(file, kAuxBase);
  Flames(b);
  Jets(b);
  HeroPictures(b);
  Desks(b);
  CabinetsAndBaskets(b);
  Workers(b);
  PickupsAndCoolers(b);
  Decorations(b);
  Hud(b);
  Tiles(b);
  return file.Ok();
}

// ---- sounds ----

std::vector<uint32_t> BuildSounds(SlotFile& file) {
  using vtcontent::Wave;
  // Each of a length no other sound has (see <vtcontent/sound_effects.h>).
  const std::vector<vtcontent::SoundEffect> effects = {
      // 1 spraying: a hiss with a low rush
      {1, {{0, 0.45, 0, 0, Wave::kNoise, 0.45, 0.02, 0.1}, {0, 0.45, 180, 150, Wave::kTriangle, 0.15}}, 0.45},
      // 2 a flame breaks free: a rising whoosh
      {2, {{0, 0.4, 0, 0, Wave::kNoise, 0.35, 0.05, 0.15}, {0, 0.4, 120, 420, Wave::kSine, 0.35}}, 0.4},
      // 3 a flame dies: a short fizz falling away
      {3, {{0, 0.25, 0, 0, Wave::kNoise, 0.4, 0.002, 0.2}, {0, 0.2, 900, 300, Wave::kSine, 0.2}}, 0.25},
      // 4 the cooler spills: gurgles
      {4,
       {{0, 0.12, 300, 500, Wave::kSine, 0.5}, {0.12, 0.12, 260, 460, Wave::kSine, 0.5},
        {0.24, 0.16, 220, 520, Wave::kSine, 0.5}, {0, 0.4, 0, 0, Wave::kNoise, 0.12}},
       0.42},
      // 5 the coffee machine: a hum and a drip
      {5, {{0, 0.42, 110, 110, Wave::kSquare, 0.25}, {0.32, 0.05, 1200, 800, Wave::kSine, 0.4}}, 0.44},
      // 6 the telephone: two rings
      {6,
       {{0, 0.12, 880, 880, Wave::kSquare, 0.35}, {0, 0.12, 1320, 1320, Wave::kSquare, 0.2},
        {0.18, 0.12, 880, 880, Wave::kSquare, 0.35}, {0.18, 0.12, 1320, 1320, Wave::kSquare, 0.2}},
       0.32},
      // 7 small fire: crackles
      {7,
       {{0, 0.04, 0, 0, Wave::kNoise, 0.5, 0.001, 0.03}, {0.11, 0.03, 0, 0, Wave::kNoise, 0.4, 0.001, 0.02},
        {0.2, 0.05, 0, 0, Wave::kNoise, 0.5, 0.001, 0.04}, {0, 0.28, 0, 0, Wave::kNoise, 0.08}},
       0.28},
      // 8 big fire: a roar
      {8, {{0, 0.5, 0, 0, Wave::kNoise, 0.45, 0.03, 0.05}, {0, 0.5, 70, 80, Wave::kTriangle, 0.35}}, 0.5},
      // 9 put out: steam
      {9, {{0, 0.6, 0, 0, Wave::kNoise, 0.5, 0.005, 0.45}, {0, 0.3, 2000, 1200, Wave::kSine, 0.1}}, 0.6},
  };
  return vtcontent::PutSoundEffects(file, effects);
}

}  // namespace nubrane_content
