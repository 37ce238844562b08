#include "nubrane_figures.h"

#include "nubrane_levels.h"
#include "nubrane_office.h"

#include <algorithm>
#include <cmath>

namespace nubrane_content {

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

// Jet frame f (0 to 6) in a direction; the hero stands at the canvas point
// (ox, oy), which gives the anchor. The jet starts 8 px out (14 upward) and
// reaches past the hero's 80 px from frame 3 on.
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

// ---- desk workers ----
// Every picture 32 x 32, centred on the desk's cell, facing down toward the
// desk (which lies in the lower half of the cell).
namespace {

struct Person {
  uint32_t shirt, hair;
  bool longHair;
};
const Person kPeople[3] = {{0, 0, false},
                           {Rgb(60, 110, 200), Rgb(90, 56, 30), false},
                           {Rgb(60, 170, 110), Rgb(236, 200, 90), true}};


// The head at (hx, hy), shoulders below it.
void Seated(Canvas& c, const Person& p, int hx, int hy) {
  c.Fill(hx - 7, hy + 3, 14, 6, p.shirt);
  c.Disc(hx, hy, 4, kSkin);
  c.Disc(hx, hy - 1, p.longHair ? 5 : 4, p.hair);
  c.Fill(hx - 3, hy + 1, 7, 2, kSkin);  // the face, toward the desk
}

}  // namespace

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

}  // namespace nubrane_content
