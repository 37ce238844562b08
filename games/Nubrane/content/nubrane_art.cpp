#include "nubrane_art.h"

#include "nubrane_figures.h"
#include "nubrane_levels.h"
#include "nubrane_office.h"

#include <vtcontent/sound_effects.h>

#include <string>

namespace nubrane_content {

namespace {

constexpr uint32_t kAuxBase = 0x0220;  // parts of lists and members of sets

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
  return vtcontent::BuildPictureParts(file, kAuxBase,
                                       {Flames, Jets, HeroPictures, Desks, CabinetsAndBaskets,
                                        Workers, PickupsAndCoolers, Decorations, Hud, Tiles});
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
