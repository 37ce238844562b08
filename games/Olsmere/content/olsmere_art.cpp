#include "olsmere_art.h"

#include "../scenes/level_format.h"

#include <vtcontent/art_names.h>
#include <vtcontent/picture_builder.h>
#include <vtcontent/sound_effects.h>

#include <cmath>
#include <string>

namespace olsmere_content {

namespace {

namespace ol = olsmere_level;
using namespace vtcontent::art_names;

constexpr uint32_t kAuxBase = 0x0100;  // members that no piece names
constexpr int kMask = kTile / ol::kMaskPerTile;  // pixels per mask cell

// ---- colours ----
constexpr uint32_t kStone = Rgb(118, 118, 130);
constexpr uint32_t kStoneLight = Rgb(168, 168, 180);
constexpr uint32_t kStoneDark = Rgb(66, 66, 78);
constexpr uint32_t kMortar = Rgb(58, 40, 30);
constexpr uint32_t kSteel = Rgb(120, 150, 170);
constexpr uint32_t kSteelLight = Rgb(190, 215, 230);
constexpr uint32_t kSteelDark = Rgb(60, 80, 96);
constexpr uint32_t kWood = Rgb(176, 120, 60);
constexpr uint32_t kWoodDark = Rgb(110, 70, 30);
constexpr uint32_t kGold = Rgb(250, 210, 60);
constexpr uint32_t kGoldDark = Rgb(180, 130, 20);
constexpr uint32_t kExit = Rgb(80, 230, 120);
constexpr uint32_t kExitDark = Rgb(30, 130, 60);
constexpr uint32_t kRed = Rgb(220, 50, 40);
constexpr uint32_t kHole = Rgb(24, 16, 12);
constexpr uint32_t kShirt = Rgb(60, 170, 90);
constexpr uint32_t kTrousers = Rgb(50, 60, 150);
constexpr uint32_t kHelmet = Rgb(250, 200, 40);
constexpr uint32_t kPanel = Rgb(60, 64, 90);
constexpr uint32_t kPanelLight = Rgb(120, 126, 170);

// The brick colours of the theme members 2, 15, 16 and 17.
constexpr uint32_t kThemes[4][2] = {
    {Rgb(176, 80, 50), Rgb(120, 50, 30)},
    {Rgb(90, 120, 190), Rgb(50, 70, 130)},
    {Rgb(90, 160, 80), Rgb(50, 110, 50)},
    {Rgb(190, 150, 70), Rgb(130, 100, 40)},
};

// ---- tiles (20 x 20; each drawn where its code's mask pattern is solid) ----

Canvas Bricks(uint32_t face, uint32_t shade) {
  Canvas c(kTile, kTile, kMortar);
  for (int row = 0; row < 4; row++) {
    const int y = row * 5, shift = (row % 2) * 5;
    for (int x = -shift; x < kTile; x += 10) {
      c.Fill(x + 1, y + 1, 8, 3, face);
      c.Fill(x + 1, y + 3, 8, 1, shade);
    }
  }
  return c;
}

Canvas Stone() {
  Canvas c(kTile, kTile, kStone);
  c.Fill(0, 0, kTile, 2, kStoneLight);
  c.Fill(0, 0, 2, kTile, kStoneLight);
  c.Fill(0, kTile - 2, kTile, 2, kStoneDark);
  c.Fill(kTile - 2, 0, 2, kTile, kStoneDark);
  c.Fill(7, 7, 6, 6, kStoneDark);
  return c;
}

Canvas Steel() {
  Canvas c(kTile, kTile, kSteel);
  c.Frame(0, 0, kTile, kTile, kSteelDark, 2);
  c.Fill(2, 2, kTile - 4, 2, kSteelLight);
  for (int x : {4, 15})
    for (int y : {4, 15}) c.Disc(x, y, 1, kSteelDark);
  return c;
}

// A tile whose solid mask cells show the picture and whose clear ones show
// nothing.
Canvas Shaped(int code, const Canvas& full) {
  Canvas c(kTile, kTile);
  for (int y = 0; y < kTile; y++)
    for (int x = 0; x < kTile; x++)
      if (ol::IsSolidInTile(code, x / kMask, y / kMask)) c.Set(x, y, full.At(x, y));
  return c;
}

Canvas Speckled(uint32_t base, uint32_t dot, int seed) {
  Canvas c(kTile, kTile, base);
  for (int y = 0; y < kTile; y++)
    for (int x = 0; x < kTile; x++)
      if ((x * 7 + y * 13 + seed) % 11 == 0) c.Set(x, y, dot);
  return c;
}

Canvas ExitTile() {
  Canvas c(kTile, kTile);
  c.Fill(2, 2, 16, 18, kExitDark);
  c.Fill(4, 4, 12, 16, Rgb(10, 40, 20));
  c.Fill(0, 0, kTile, 3, kWoodDark);
  c.TextCentred(10, 7, "EX", kExit);
  return c;
}

Canvas Shaft() {
  Canvas c(kTile, kTile);
  c.Fill(1, 0, 2, kTile, kSteelDark);
  c.Fill(17, 0, 2, kTile, kSteelDark);
  for (int y = 3; y < kTile; y += 8) c.Fill(3, y, 14, 1, Rgb(80, 96, 110));
  return c;
}

Canvas Plate() {
  Canvas c(kTile, kTile, Rgb(150, 140, 120));
  c.Frame(0, 0, kTile, kTile, Rgb(90, 84, 70), 1);
  c.Line(0, 0, kTile - 1, kTile - 1, Rgb(110, 100, 84));
  c.Line(kTile - 1, 0, 0, kTile - 1, Rgb(110, 100, 84));
  return c;
}

Canvas TileOf(int member) {
  const Canvas brick = Bricks(kThemes[0][0], kThemes[0][1]);
  switch (member) {
    case 1: return Stone();
    case 2: return brick;
    case 3: return Bricks(Rgb(150, 90, 70), Rgb(100, 60, 44));
    case 4: return Shaped(ol::CODE_SLAB_TOP, brick);
    case 5: return Shaped(ol::CODE_SLAB_BOTTOM, brick);
    case 6: return Shaped(ol::CODE_STAIRS_RIGHT, brick);
    case 7: return Shaped(ol::CODE_STAIRS_LEFT, brick);
    case 8: return Shaped(ol::CODE_PLANK, Speckled(kWood, kWoodDark, 3));
    case 9: return Speckled(Rgb(120, 100, 80), Rgb(80, 64, 50), 5);
    case 10: return Speckled(Rgb(170, 110, 70), Rgb(120, 76, 46), 1);
    case 12: return ExitTile();
    case 13: return Shaft();
    case 14: return Steel();
    case 15: case 16: case 17: return Bricks(kThemes[member - 14][0], kThemes[member - 14][1]);
    case 18: return Speckled(Rgb(70, 130, 60), Rgb(40, 90, 40), 2);
    case 19: return Speckled(Rgb(220, 190, 120), Rgb(180, 150, 90), 4);
    case 20: return Speckled(Rgb(110, 80, 50), Rgb(200, 170, 120), 6);
    case 21: return Plate();
    default: return Canvas(kTile, kTile);  // 0 and 11: nothing drawn
  }
}

void Tiles(Builder& b) {
  // The members at 0x39 to 0x4E, the group at 0x38.
  std::vector<uint32_t> members;
  for (int t = 0; t < kTileMembers; t++) members.push_back(b.Pic(0x39 + uint32_t(t), TileOf(t)));
  b.Set(0x38, members);
}

// ---- the worker (12 x 14, feet at the anchor, facing left) ----

enum class Pose { kStand, kWalk, kFall, kSquash, kSplat, kBurn, kCrush, kFloat, kBuild, kDigDown, kDigAcross,
                  kShrug, kBlock, kHeld, kWave };

Canvas Worker(Pose pose, int phase) {
  Canvas c(12, 14);
  const int swing = int(std::lround(2 * std::sin(phase * M_PI / 3)));
  auto body = [&](int dx, int headY) {
    c.Disc(5 + dx, headY, 2, kSkin);
    c.Fill(3 + dx, headY - 3, 5, 2, kHelmet);
    c.Set(4 + dx, headY, kInk);
    c.Fill(4 + dx, headY + 3, 4, 5, kShirt);
  };
  switch (pose) {
    case Pose::kSquash:
    case Pose::kSplat:
    case Pose::kCrush: {  // flatter phase by phase
      const int h = std::max(2, 10 - 3 * phase);
      c.Fill(2, 14 - h, 8, h, pose == Pose::kCrush ? Rgb(140, 60, 60) : kShirt);
      c.Fill(1, 13, 10, 1, pose == Pose::kSplat ? kRed : kTrousers);
      if (h > 4) c.Disc(6, 14 - h, 2, kSkin);
      return c;
    }
    case Pose::kBurn:
      body(0, 4);
      c.Fill(4, 11, 4, 3, kTrousers);
      for (int i = 0; i <= phase; i++) c.Disc(2 + (i * 3) % 8, 12 - i, 1, Rgb(250, 140 - 15 * i, 30));
      c.Outline(kInk);
      return c;
    default:
      break;
  }
  body(0, 4);
  switch (pose) {
    case Pose::kWalk:
      c.Line(5, 9, 5 + swing, 13, kTrousers, 2);
      c.Line(6, 9, 6 - swing, 13, kTrousers, 2);
      c.Line(4, 8, 3 - swing, 10, kSkin);
      break;
    case Pose::kFall:
    case Pose::kFloat:
      c.Fill(4, 9, 2, 5, kTrousers);
      c.Fill(7, 9, 2, 5, kTrousers);
      c.Line(4, 7, 2, 3 + phase % 2, kSkin);
      c.Line(7, 7, 10, 3 + (phase + 1) % 2, kSkin);
      if (pose == Pose::kFloat) {  // an umbrella
        c.Fill(1, 0, 10, 2, kRed);
        c.Line(6, 2, 6, 6, kWoodDark);
      }
      break;
    case Pose::kBuild:
      c.Fill(4, 9, 4, 5, kTrousers);
      c.Fill(0, 8 + phase % 3, 3, 2, kThemes[0][0]);
      break;
    case Pose::kDigDown:
      c.Fill(4, 9, 4, 5, kTrousers);
      c.Line(3, 6 + phase % 3, 2, 13, kStoneDark);
      break;
    case Pose::kDigAcross:
      c.Fill(4, 9, 4, 5, kTrousers);
      c.Line(4, 8, 0, 6 + phase % 4, kStoneDark);
      break;
    case Pose::kShrug:
    case Pose::kWave:
      c.Fill(4, 9, 4, 5, kTrousers);
      c.Line(3, 7, 1, 3 + phase % 3, kSkin);
      c.Line(8, 7, 10, 3 + (phase + 1) % 3, kSkin);
      break;
    case Pose::kBlock:
      c.Fill(3, 9, 2, 5, kTrousers);
      c.Fill(7, 9, 2, 5, kTrousers);
      c.Line(3, 7, 0, 7 - phase, kSkin);
      c.Line(8, 7, 11, 7 - phase, kSkin);
      break;
    case Pose::kHeld:
      c.Fill(4, 9, 4, 5, kTrousers);
      c.Line(3, 7, 1, 2 + phase, kSkin);
      c.Line(8, 7, 10, 2 + phase, kSkin);
      break;
    default:
      c.Fill(4, 9, 2, 5, kTrousers);
      c.Fill(6, 9, 2, 5, kTrousers);
      break;
  }
  c.Outline(kInk);
  return c;
}

// The pose of each worker image 0x50 to 0x9F (the ranges of the walk step
// and of the scripts).
Canvas WorkerImage(uint32_t id) {
  auto in = [id](uint32_t a, uint32_t b) { return id >= a && id <= b; };
  if (in(0x50, 0x55)) return Worker(Pose::kWalk, int(id - 0x50));
  if (in(0x56, 0x5B)) return Worker(Pose::kWalk, int(id - 0x56) + 3);
  if (in(0x5C, 0x5F)) return Worker(Pose::kFall, int(id - 0x5C));
  if (in(0x60, 0x62)) return Worker(Pose::kSquash, int(id - 0x60));
  if (in(0x63, 0x66)) return Worker(Pose::kSplat, int(id - 0x63));
  if (in(0x67, 0x6C)) return Worker(Pose::kBurn, int(id - 0x67));
  if (in(0x6D, 0x6E)) return Worker(Pose::kCrush, int(id - 0x6D) + 1);
  if (in(0x6F, 0x71)) return Worker(Pose::kWave, int(id - 0x6F));
  if (id == 0x72) return Worker(Pose::kStand, 0);
  if (in(0x73, 0x74)) return Worker(Pose::kShrug, int(id - 0x73));
  if (in(0x75, 0x7B)) return Worker(Pose::kBuild, int(id - 0x75));
  if (in(0x7C, 0x81)) return Worker(Pose::kDigDown, int(id - 0x7C));
  if (in(0x82, 0x87)) return Worker(Pose::kDigAcross, int(id - 0x82));
  if (in(0x88, 0x8F)) return Worker(Pose::kShrug, int(id - 0x88));
  if (in(0x90, 0x92)) return Worker(Pose::kBlock, int(id - 0x90));
  if (in(0x93, 0x94)) return Worker(Pose::kFloat, int(id - 0x93));
  if (in(0x95, 0x98)) return Worker(Pose::kFloat, int(id - 0x95));
  if (in(0x99, 0x9B)) return Worker(Pose::kHeld, int(id - 0x99));
  return Worker(Pose::kWave, int(id - 0x9C));
}

void Workers(Builder& b) {
  std::vector<uint32_t> frames;
  for (uint32_t id = 0x50; id <= 0x9F; id++) frames.push_back(b.Pic(id, WorkerImage(id), 0, -7));
  b.Set(0x4F, frames);
}

// ---- the overlays of dug holes and built steps (drawn at the worker's feet
// when it started them, facing left) ----

Canvas Overlay(int frame) {
  if (frame < 5) {  // dig down: the hole below the feet, 5 mask cells wide
    Canvas c(5 * kMask, 10 * kMask);
    c.Fill(0, 0, 5 * kMask, 2 * kMask * (frame + 1), kHole);
    return c;
  }
  if (frame < 10) {  // dig across: the tunnel ahead, 10 mask cells high
    Canvas c(10 * kMask, 10 * kMask);
    const int w = 2 * kMask * (frame - 4);
    c.Fill(10 * kMask - w, 0, w, 10 * kMask, kHole);
    return c;
  }
  // build: frame 10 + n shows n + 1 steps, each 2 mask cells wide and one
  // higher than the last
  const int steps = frame - 9;
  Canvas c(20 * kMask, 10 * kMask);
  for (int i = 0; i < steps; i++) {
    const int x = 20 * kMask - (2 * i + 2) * kMask, y = 10 * kMask - (i + 1) * kMask;
    c.Fill(x, y, 2 * kMask, kMask, kThemes[0][0]);
  }
  return c;
}

void Overlays(Builder& b) {
  std::vector<uint32_t> frames;
  for (int f = 0; f < 20; f++) {
    const Canvas c = Overlay(f);
    // Dig down hangs below the anchor, dig across and build end at it.
    const int x = f < 5 ? 0 : -c.Width() / 2, y = f < 5 ? c.Height() / 2 : -c.Height() / 2 + kMask;
    frames.push_back(b.Aux(c, x, y));
  }
  b.Set(0xA0, frames);
}

// ---- elevator and door (at the cell's centre; the cabin's floor on the
// cell's bottom) ----

Canvas Cabin() {
  Canvas c(kTile - 2, kTile);
  c.Frame(0, 0, kTile - 2, kTile, kSteelDark, 2);
  c.Fill(2, 2, kTile - 6, kTile - 4, Rgb(40, 44, 56));
  c.Fill(0, kTile - 2, kTile - 2, 2, kSteelLight);
  return c;
}

// The cabin's doors: closed (0), half open (1), open (2).
Canvas Panels(int open) {
  Canvas c(kTile - 2, kTile);
  const int half = (kTile - 6) / 2, w = half - open * (half / 2);
  if (w > 0) {
    c.Fill(2, 2, w, kTile - 4, kSteel);
    c.Fill(kTile - 4 - w, 2, w, kTile - 4, kSteel);
  }
  return c;
}

Canvas DoorFrame() {
  Canvas c(kTile, kTile);
  c.Frame(0, 0, kTile, kTile, kWoodDark, 2);
  c.Fill(0, 0, kTile, 3, kWood);
  return c;
}

void Lifts(Builder& b) {
  std::vector<uint32_t> members;
  for (int i = 0; i < 3; i++) members.push_back(b.Pic(0x0A + uint32_t(i), Panels(i)));
  members.push_back(b.Pic(0x0D, Cabin()));
  b.Set(0x09, members);
  b.Ref(0x0E, b.Dib(0x72), 0, kTile / 2 - 1 - 7);  // the standing worker on the cabin's floor
  b.Pic(0x0F, DoorFrame());
}

// ---- level objects ----

// G: a machine block with a grabbing arm out to its left (0 rest, 1-6 the
// arm reaching and pulling back).
Canvas ObjectG(int step) {
  Canvas c(2 * kTile, kTile);
  c.Fill(kTile, 0, kTile, kTile, kPanel);
  c.Frame(kTile, 0, kTile, kTile, kPanelLight);
  const int reach = step == 0 ? 2 : step <= 3 ? 2 + step * 4 : 14 - (step - 3) * 3;
  c.Fill(kTile - reach, 12, reach, 2, kSteel);
  c.Fill(kTile - reach - 2, 10, 3, 6, kSteelDark);
  return c;
}

// A: a flame pit (0 idle, 1 glowing, 2-4 burning).
Canvas ObjectA(int step) {
  Canvas c(kTile, kTile);
  c.Fill(2, 16, 16, 4, kStoneDark);
  const int h = step == 0 ? 2 : 3 + 3 * step;
  for (int i = 0; i < 4; i++) c.Triangle(3 + 4 * i, 16, 6 + 4 * i, 16, 4 + 4 * i, 16 - h + (i % 2) * 2, kRed);
  return c;
}

// B: a spring trap: its base (0), its set jaw (1), then the jaw snapping
// and sinking (2-12).
Canvas ObjectB(int step) {
  Canvas c(kTile, kTile);
  if (step == 0) {
    c.Fill(1, 17, 18, 3, kSteelDark);
    return c;
  }
  const int open = step == 1 ? 8 : std::max(0, 8 - 2 * (step - 1));
  c.Line(3, 17, 3 + open, 17 - open, kSteel, 2);
  c.Line(17, 17, 17 - open, 17 - open, kSteel, 2);
  return c;
}

// C: a crusher hanging from the ceiling over the row below: its housing
// (0), then the weight coming down (1-6) and going up (7-10).
Canvas ObjectC(int step) {
  Canvas c(kTile, 2 * kTile);
  if (step == 0) {
    c.Fill(2, 0, 16, 6, kPanel);
    return c;
  }
  const int drop = step <= 6 ? 4 * step : 24 - 6 * (step - 6);
  c.Fill(9, 6, 2, std::max(1, drop), kSteelDark);
  c.Fill(3, 6 + drop, 14, 6, kStone);
  return c;
}

Canvas Coin() { return vtcontent::CoinPicture(12, kGold, kGoldDark); }

void Objects(Builder& b) {
  std::vector<uint32_t> g, a, bs, cs;
  for (uint32_t i = 0; i < 7; i++) g.push_back(b.Pic(0x11 + i, ObjectG(int(i)), -kTile / 2, 0));
  b.Set(0x10, g);
  for (uint32_t i = 0; i < 5; i++) a.push_back(b.Pic(0x19 + i, ObjectA(int(i))));
  b.Set(0x18, a);
  for (uint32_t i = 0; i < 13; i++) bs.push_back(b.Pic(0x1F + i, ObjectB(int(i))));
  b.Set(0x1E, bs);
  for (uint32_t i = 0; i < 11; i++) cs.push_back(b.Pic(0x2D + i, ObjectC(int(i)), 0, kTile / 2));
  b.Set(0x2C, cs);
  b.Set(0x07, {b.Pic(0x08, Coin(), 0, kTile / 2 - 6)});
}

// ---- the tool bar, the marker, the indicator and the give-up flag ----

// A skill's symbol on a button.
void Symbol(Canvas& c, int index, int cx, int cy, uint32_t ink) {
  switch (index) {
    case 0:  // build: steps
      for (int i = 0; i < 3; i++) c.Fill(cx - 6 + 4 * i, cy + 3 - 3 * i, 4, 3, ink);
      break;
    case 1:  // dig down
      c.Fill(cx - 1, cy - 6, 3, 9, ink);
      c.Triangle(cx - 4, cy + 2, cx + 4, cy + 2, cx, cy + 6, ink);
      break;
    case 2:  // dig across
      c.Fill(cx - 6, cy - 1, 9, 3, ink);
      c.Triangle(cx + 2, cy - 4, cx + 2, cy + 4, cx + 6, cy, ink);
      break;
    case 3:  // dismiss
      c.Line(cx - 5, cy - 5, cx + 5, cy + 5, ink, 2);
      c.Line(cx + 5, cy - 5, cx - 5, cy + 5, ink, 2);
      break;
    case 4:  // block
      c.Fill(cx - 1, cy - 6, 3, 12, ink);
      c.Fill(cx - 6, cy - 2, 13, 3, ink);
      break;
    case 5:  // float
      c.Fill(cx - 6, cy - 5, 13, 3, ink);
      c.Line(cx, cy - 2, cx, cy + 6, ink);
      break;
    case 6:  // no skill
      c.Ring(cx, cy, 5, 2, ink);
      c.Line(cx - 3, cy + 3, cx + 3, cy - 3, ink, 2);
      break;
    case 7:  // fast forward
      c.Triangle(cx - 6, cy - 5, cx - 6, cy + 5, cx, cy, ink);
      c.Triangle(cx, cy - 5, cx, cy + 5, cx + 6, cy, ink);
      break;
    case 8:  // waiting: the door
      c.Frame(cx - 5, cy - 6, 10, 12, ink, 2);
      break;
    default:  // saved: the exit
      c.Fill(cx - 5, cy - 6, 10, 12, ink);
      c.Fill(cx - 2, cy - 3, 4, 9, kExit);
      break;
  }
}

// The rows at a button's top where the game writes its count in black: a
// light plate with a light edge, so that every row of the digits reads.
constexpr int kCountPlateHeight = 13;
constexpr uint32_t kCountPlate = Rgb(232, 234, 242);
constexpr uint32_t kCountPlateEdge = Rgb(176, 182, 204);

// States: 0 normal, 1 pushed, 2 disabled, 3 checked. The symbol sits below
// the count's plate.
Canvas Button(int index, int state, int w = 24, int h = 30) {
  const uint32_t face = state == 1 ? Rgb(70, 90, 140) : state == 3 ? Rgb(80, 150, 90) : Rgb(96, 104, 140);
  Canvas c(w, h);
  c.Panel(0, 0, w, h, face, kInk, 3);
  c.Panel(0, 0, w, kCountPlateHeight, kCountPlate, kCountPlateEdge, 3);
  Symbol(c, index, w / 2 + (state == 1 ? 1 : 0), h / 2 + 5 + (state == 1 ? 1 : 0),
         state == 2 ? Rgb(140, 140, 150) : kWhite);
  return c;
}

void Toolbar(Builder& b) {
  b.Pic(0xB5, Button(6, 0));                // the size of a button
  b.Pic(0xB8, Button(6, 0, 36, 30));        // a wide one
  static constexpr uint32_t kSets[10] = {0xC7, 0xCC, 0xD1, 0xD6, 0xDB, 0xE0, 0xE2, 0xE5, 0xE8, 0xEB};
  for (int i = 0; i < 10; i++) {
    // Skill buttons normal, pushed, disabled; the check box also checked;
    // the counters' buttons show one image.
    const int states = i == 7 ? 4 : i >= 8 ? 1 : 3;
    std::vector<uint32_t> members;
    for (int s = 0; s < states; s++) members.push_back(b.Aux(Button(i, s)));
    b.Set(kSets[i], members);
  }
  // The marker frames the symbol, below the count's plate.
  Canvas marker(24, 30);
  marker.Frame(0, kCountPlateHeight, 24, 30 - kCountPlateHeight, kGold, 2);
  b.Set(0xC1, {b.Aux(marker)});
  std::vector<uint32_t> arrows;
  for (uint32_t i = 0; i < 3; i++) {
    Canvas c(24, 8);
    for (uint32_t k = 0; k <= i; k++) c.Triangle(2 + 7 * int(k), 0, 2 + 7 * int(k), 7, 7 + 7 * int(k), 3, kGold);
    arrows.push_back(b.Pic(0xBE + i, c));
  }
  b.Set(0xBD, arrows);
  Canvas flag(16, 16);
  flag.Fill(2, 0, 2, 16, kWoodDark);
  flag.Fill(4, 1, 11, 7, kWhite);
  flag.Frame(4, 1, 11, 7, kInk);
  b.Set(0x05, {b.Pic(0x06, flag)});
}

}  // namespace

bool BuildPictures(SlotFile& file) {
  return vtcontent::BuildPictureParts(file, kAuxBase, {Toolbar, Lifts, Objects, Tiles, Workers, Overlays});
}

// ---- sounds ----

std::vector<uint32_t> BuildSounds(SlotFile& file) {
  using vtcontent::Wave;
  // Each of a length no other sound has (see <vtcontent/sound_effects.h>).
  const std::vector<vtcontent::SoundEffect> effects = {
      {1, {{0, 0.08, 700, 900, Wave::kSquare, 0.3}}, 0.149},                                          // build step
      {2, {{0, 0.2, 0, 0, Wave::kNoise, 0.45, 0.002, 0.1}, {0, 0.1, 110, 60, Wave::kSine, 0.5}}, 0.239},  // dig
      {3, {{0, 0.3, 600, 150, Wave::kTriangle, 0.4}}, 0.337},                                         // dismissed
      {4, {{0, 0.25, 300, 700, Wave::kSine, 0.35}}, 0.281},                                           // floats
      {5, {{0, 0.12, 160, 160, Wave::kSquare, 0.4}, {0.14, 0.12, 120, 120, Wave::kSquare, 0.4}}, 0.307},  // refused
      {6, {{0, 0.06, 1320, 1320, Wave::kSine, 0.35}}, 0.091},                                         // skill used
      {7, {{0, 0.3, 140, 220, Wave::kTriangle, 0.35}, {0, 0.3, 0, 0, Wave::kNoise, 0.08}}, 0.359},    // door opens
      {9, {{0, 0.35, 900, 90, Wave::kSquare, 0.35}}, 0.389},                                          // fall death
      {10,
       {{0, 0.1, 880, 880, Wave::kSine, 0.35}, {0.1, 0.1, 1175, 1175, Wave::kSine, 0.35},
        {0.2, 0.2, 1760, 1760, Wave::kSine, 0.35}},
       0.433},  // saved
      {11, {{0, 0.2, 200, 90, Wave::kSquare, 0.4}, {0, 0.2, 0, 0, Wave::kNoise, 0.1}}, 0.209},     // G grabs
      {12, {{0, 0.15, 500, 800, Wave::kTriangle, 0.35}}, 0.167},                                   // released
      {13, {{0, 0.5, 0, 0, Wave::kNoise, 0.35, 0.01, 0.3}, {0, 0.4, 90, 50, Wave::kSine, 0.3}}, 0.509},  // burnt
      {14, {{0, 0.05, 1600, 400, Wave::kSquare, 0.45, 0.001}}, 0.073},                             // B snaps
      {15, {{0, 0.3, 70, 40, Wave::kSine, 0.6, 0.001, 0.2}, {0, 0.15, 0, 0, Wave::kNoise, 0.3}}, 0.457},  // crushed
      {16, {{0, 0.1, 990, 990, Wave::kSine, 0.35}, {0.1, 0.16, 1480, 1480, Wave::kSine, 0.35}}, 0.271},  // coin
  };
  return vtcontent::PutSoundEffects(file, effects);
}

}  // namespace olsmere_content
