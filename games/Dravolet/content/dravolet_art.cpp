#include "dravolet_art.h"

#include <vtcontent/art_names.h>
#include <vtcontent/picture_builder.h>
#include <vtcontent/sound_effects.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace dravolet_content {

namespace {

using namespace vtcontent::art_names;

// ---- colours ----
constexpr uint32_t kOutline = Rgb(24, 22, 30);
constexpr uint32_t kGrass = Rgb(92, 168, 72);
constexpr uint32_t kGrassDark = Rgb(70, 138, 56);
constexpr uint32_t kPavement = Rgb(196, 192, 180);
constexpr uint32_t kPavementDark = Rgb(160, 156, 146);
constexpr uint32_t kKerb = Rgb(120, 118, 112);
constexpr uint32_t kAsphalt = Rgb(70, 72, 78);
constexpr uint32_t kAsphaltLight = Rgb(88, 90, 96);
constexpr uint32_t kPaint = Rgb(236, 236, 226);
constexpr uint32_t kYellowPaint = Rgb(240, 200, 40);
constexpr uint32_t kPath = Rgb(214, 184, 130);
constexpr uint32_t kPathEdge = Rgb(170, 140, 92);
constexpr uint32_t kTrunk = Rgb(110, 72, 40);
constexpr uint32_t kLeaf = Rgb(40, 110, 46);
constexpr uint32_t kLeafLight = Rgb(70, 150, 64);
constexpr uint32_t kWater = Rgb(60, 120, 210);
constexpr uint32_t kWaterLight = Rgb(140, 190, 250);
constexpr uint32_t kBrick = Rgb(160, 76, 56);
constexpr uint32_t kBrickDark = Rgb(110, 50, 40);
constexpr uint32_t kMortar = Rgb(200, 190, 170);
constexpr uint32_t kSkin = Rgb(240, 198, 156);
constexpr uint32_t kHair = Rgb(80, 50, 30);
constexpr uint32_t kTrousers = Rgb(50, 56, 90);
constexpr uint32_t kShoe = Rgb(30, 26, 26);
constexpr uint32_t kGlass = Rgb(150, 200, 230);
constexpr uint32_t kTyre = Rgb(26, 26, 30);
constexpr uint32_t kRoof = Rgb(120, 60, 50);

// The five travellers' coats, their houses and markers share them.
constexpr uint32_t kHouseColours[5] = {Rgb(220, 50, 40), Rgb(50, 100, 220), Rgb(40, 170, 70), Rgb(240, 190, 30),
                                       Rgb(160, 70, 190)};

constexpr uint32_t kAuxBase = 0x0200;  // members of sets that no piece names

uint32_t Darker(uint32_t c) {
  const int r = int((c >> 10) & 31) * 8, g = int((c >> 5) & 31) * 8, b = int(c & 31) * 8;
  return Rgb(r * 2 / 3, g * 2 / 3, b * 2 / 3);
}

// ---- tiles (20 x 20, opaque) ----

Canvas Ground() {
  Canvas c(kTile, kTile, kGrass);
  const int tufts[][2] = {{3, 4}, {12, 2}, {16, 11}, {6, 14}, {10, 9}, {2, 17}, {15, 17}};
  for (const auto& t : tufts) {
    c.Set(t[0], t[1], kGrassDark);
    c.Set(t[0] + 1, t[1] - 1, kGrassDark);
    c.Set(t[0] + 2, t[1], kGrassDark);
  }
  return c;
}

Canvas WalkwayRow() {
  Canvas c(kTile, kTile, kPavement);
  c.Fill(0, 0, kTile, 2, kKerb);
  c.Fill(0, kTile - 2, kTile, 2, kKerb);
  c.Fill(9, 2, 1, kTile - 4, kPavementDark);
  c.Fill(19, 2, 1, kTile - 4, kPavementDark);
  return c;
}

// Lane codes 2 to 4: the upper lane of a road (kerb above), a middle lane
// (dashes above), the lower lane (kerb below).
Canvas Lane(int code) {
  Canvas c(kTile, kTile, kAsphalt);
  for (int i = 0; i < 6; ++i) c.Set((i * 7 + code * 3) % kTile, (i * 5 + 3) % kTile, kAsphaltLight);
  if (code == 2) c.Fill(0, 0, kTile, 2, kKerb);
  if (code == 3) c.Fill(4, 0, 10, 1, kPaint);
  if (code == 4) {
    c.Fill(4, 0, 10, 1, kPaint);
    c.Fill(0, kTile - 2, kTile, 2, kKerb);
  }
  return c;
}

Canvas Blocked(int code) {
  if (code == 5) {  // a tree on grass
    Canvas c = Ground();
    c.Fill(9, 12, 3, 6, kTrunk);
    c.Disc(10, 8, 7, kLeaf);
    c.Disc(8, 6, 3, kLeafLight);
    return c;
  }
  if (code == 6) {  // water
    Canvas c(kTile, kTile, kWater);
    for (int y = 3; y < kTile; y += 6)
      for (int x = (y / 6) % 2 * 4; x < kTile; x += 9) c.Fill(x, y, 4, 1, kWaterLight);
    return c;
  }
  Canvas c(kTile, kTile, kMortar);  // a brick wall
  for (int y = 0; y < kTile; y += 5)
    for (int x = -((y / 5) % 2) * 5; x < kTile; x += 10) c.Fill(x + 1, y + 1, 8, 3, (x + y) % 3 ? kBrick : kBrickDark);
  return c;
}

// The open sides of a walkway shape (code 8 to 18): top, right, bottom, left.
struct Sides {
  bool top, right, bottom, left;
};
Sides SidesOf(int shape) {
  switch (shape) {
    case 8: return {false, true, false, true};
    case 9: return {true, false, true, false};
    case 10: return {true, true, true, true};
    case 11: return {true, true, false, true};
    case 12: return {true, true, true, false};
    case 13: return {false, true, true, true};
    case 14: return {true, false, true, true};
    case 15: return {true, true, false, false};
    case 16: return {false, true, true, false};
    case 17: return {false, false, true, true};
    default: return {true, false, false, true};  // 18
  }
}

// A footpath of a shape over grass (8 to 18), or the same shape as a crossing
// painted on the road (19 to 29).
Canvas Walkway(int code) {
  const bool crossing = code >= 19;
  const Sides s = SidesOf(crossing ? code - 11 : code);
  Canvas c = crossing ? Lane(3) : Ground();
  const uint32_t fill = crossing ? kPaint : kPath, edge = crossing ? kAsphalt : kPathEdge;
  const int a = 5, b = 15;  // the path's band
  auto band = [&](int x, int y, int w, int h) { c.Fill(x, y, w, h, fill); };
  band(a, a, b - a, b - a);
  if (s.top) band(a, 0, b - a, a);
  if (s.bottom) band(a, b, b - a, kTile - b);
  if (s.left) band(0, a, a, b - a);
  if (s.right) band(b, a, kTile - b, b - a);
  if (crossing) {
    // Stripes across the direction of walking.
    const bool vertical = s.top || s.bottom;
    for (int k = 1; k < kTile; k += 4) {
      if (vertical)
        for (int x = 0; x < kTile; ++x)
          if (c.At(x, k) == fill) c.Set(x, k, edge);
      if (!vertical)
        for (int y = 0; y < kTile; ++y)
          if (c.At(k, y) == fill) c.Set(k, y, edge);
    }
  } else {
    Canvas copy = c;
    for (int y = 0; y < kTile; ++y)
      for (int x = 0; x < kTile; ++x) {
        if (copy.At(x, y) != fill) continue;
        const bool rim = (x > 0 && copy.At(x - 1, y) != fill) || (x < kTile - 1 && copy.At(x + 1, y) != fill) ||
                         (y > 0 && copy.At(x, y - 1) != fill) || (y < kTile - 1 && copy.At(x, y + 1) != fill);
        if (rim) c.Set(x, y, edge);
      }
  }
  return c;
}

// House i: its wall with a window (code 31 + 2i) and its door (30 + 2i).
Canvas House(int house, bool door) {
  const uint32_t wall = kHouseColours[house];
  Canvas c(kTile, kTile, wall);
  c.Fill(0, 0, kTile, 5, kRoof);
  for (int x = 0; x < kTile; x += 4) c.Fill(x, 4, 2, 1, Darker(kRoof));
  if (door) {
    c.Fill(6, 8, 8, 12, Darker(wall));
    c.Set(12, 14, kYellowPaint);
    c.Fill(4, 18, 12, 2, kPavementDark);
  } else {
    c.Fill(5, 8, 10, 7, kGlass);
    c.Fill(9, 8, 1, 7, kWhite);
    c.Fill(5, 11, 10, 1, kWhite);
  }
  return c;
}

Canvas TileOf(int code) {
  if (code == 0) return Ground();
  if (code == 1) return WalkwayRow();
  if (code <= 4) return Lane(code);
  if (code <= 7) return Blocked(code);
  if (code <= 29) return Walkway(code);
  return House((code - 30) / 2, code % 2 == 0);
}

// ---- people ----

enum class View { kUp, kDown, kLeft };

// A person of w x h 12 x 18 seen from the view, legs apart by step (-2 to 2),
// arms up when cheering.
Canvas Person(View v, int step, uint32_t coat, uint32_t trousers, uint32_t hair, bool cheer = false) {
  Canvas c(12, 18);
  // legs
  const int l = std::clamp(step, -2, 2);
  if (v == View::kLeft) {
    c.Fill(5 + l, 12, 2, 5, trousers);
    c.Fill(5 - l, 12, 2, 5, Darker(trousers));
    c.Fill(4 + l, 17, 3, 1, kShoe);
    c.Fill(4 - l, 17, 3, 1, kShoe);
  } else {
    c.Fill(3, 12 + std::max(0, l), 2, 5 - std::max(0, l), trousers);
    c.Fill(7, 12 + std::max(0, -l), 2, 5 - std::max(0, -l), trousers);
    c.Fill(3, 17, 2, 1, kShoe);
    c.Fill(7, 17, 2, 1, kShoe);
  }
  // body and arms
  c.Fill(2, 6, 8, 7, coat);
  if (cheer) {
    c.Fill(0, 1, 2, 6, coat);
    c.Fill(10, 1, 2, 6, coat);
    c.Set(0, 0, kSkin);
    c.Set(11, 0, kSkin);
  } else if (v == View::kLeft) {
    c.Fill(5 - l, 7, 2, 5, Darker(coat));
  } else {
    c.Fill(1, 7 + std::max(0, -l), 1, 5, Darker(coat));
    c.Fill(10, 7 + std::max(0, l), 1, 5, Darker(coat));
  }
  // head
  c.Disc(6, 3, 3, kSkin);
  if (v == View::kUp) {
    c.Disc(6, 3, 3, hair);
  } else if (v == View::kDown) {
    c.Fill(3, 0, 7, 2, hair);
    c.Set(5, 3, kInk);
    c.Set(7, 3, kInk);
  } else {
    c.Fill(5, 0, 5, 2, hair);
    c.Fill(7, 2, 3, 2, hair);
    c.Set(4, 3, kInk);
  }
  c.Outline(kOutline);
  return c;
}

// Being hit: the person tips over and flattens (0 to 6).
Canvas Hit(int f, uint32_t coat) {
  Canvas c(18, 18);
  if (f < 3) {
    Canvas p = Person(View::kDown, 0, coat, kTrousers, kHair);
    c.Paste(p, 3 + f, f * 2);
    for (int k = 0; k <= f; ++k) c.Disc(2 + 5 * k, 3 + 3 * k, 1, kYellowPaint);
  } else {
    const int h = std::max(2, 8 - f);
    c.Fill(1, 16 - h, 16, h, coat);
    c.Disc(3, 16 - h / 2, 2, kSkin);
    c.Fill(13, 17 - h / 2, 4, 2, kTrousers);
    for (int k = 0; k < f - 2; ++k) c.Set(4 + 3 * k, 4, kYellowPaint);
    c.Outline(kOutline);
  }
  return c;
}

// Arriving: the person shrinks into the door (0 to 2).
Canvas Arriving(int f, uint32_t coat) {
  Canvas p = Person(View::kUp, 0, coat, kTrousers, kHair, f == 0);
  Canvas c(12, 18);
  const int keep = 18 - 5 * f;
  for (int y = 0; y < keep; ++y)
    for (int x = 0; x < 12; ++x) c.Set(x, 18 - keep + y, p.At(x, y));
  return c;
}

// Stepping out of the vehicle (0 to 4): rising from below, then a wave.
Canvas SteppingOut(int f, uint32_t coat) {
  Canvas p = Person(View::kDown, 0, coat, kTrousers, kHair, f == 4);
  Canvas c(12, 18);
  const int show = std::min(18, 6 + 4 * f);
  for (int y = 0; y < show; ++y)
    for (int x = 0; x < 12; ++x) c.Set(x, 18 - show + y, p.At(x, y));
  return c;
}

// A traveller's 36 frames (order of the sets' members, 0 to 35).
std::vector<Canvas> TravellerFrames(uint32_t coat) {
  std::vector<Canvas> f;
  const int walk[4] = {-2, 0, 2, 0};
  for (int i = 0; i < 4; ++i) f.push_back(Person(View::kUp, walk[i], coat, kTrousers, kHair));
  for (int i = 0; i < 4; ++i) f.push_back(Person(View::kDown, walk[i], coat, kTrousers, kHair));
  for (int i = 0; i < 4; ++i) f.push_back(Person(View::kLeft, walk[i], coat, kTrousers, kHair));
  const int stand[3] = {0, 1, -1};
  for (View v : {View::kUp, View::kDown, View::kLeft})
    for (int i = 0; i < 3; ++i) f.push_back(Person(v, stand[i], coat, kTrousers, kHair));
  for (int i = 0; i < 7; ++i) f.push_back(Hit(i, coat));
  for (int i = 0; i < 3; ++i) f.push_back(Arriving(i, coat));
  for (int i = 0; i < 5; ++i) f.push_back(SteppingOut(i, coat));
  return f;
}

// ---- vehicles (facing left; the drive mirrors them for the other way) ----

Canvas Car(int length, int height, uint32_t body, bool bar, int frame) {
  Canvas c(length, height);
  const int top = height / 3;
  c.Panel(0, top, length, height - top - 2, body, Darker(body), 2);
  c.Panel(length / 5, 1, length * 3 / 5, top + 2, body, Darker(body), 2);
  c.Fill(length / 5 + 2, 3, length / 4, top - 1, kGlass);
  c.Fill(length / 2 + 1, 3, length / 4, top - 1, kGlass);
  if (bar) c.Fill(length / 2 - 2, 0, 4, 2, frame ? kYellowPaint : kWhite);
  c.Set(0, top + 2, frame ? kYellowPaint : kWhite);  // the headlamp flickers
  for (int x : {3, length - 7}) c.Disc(x + 2, height - 3, 2 + (frame & 1 ? 0 : 0), kTyre);
  return c;
}

Canvas Lorry(int frame) {
  Canvas c(38, 16);
  c.Panel(12, 0, 26, 13, Rgb(220, 220, 210), kKerb, 1);
  c.Fill(14, 4, 22, 1, Rgb(180, 40, 40));
  c.Panel(0, 4, 12, 9, Rgb(40, 90, 170), kInk, 2);
  c.Fill(2, 5, 5, 4, kGlass);
  c.Set(0, 10, frame ? kYellowPaint : kWhite);
  for (int x : {3, 20, 31}) c.Disc(x + 1, 13, 2, kTyre);
  return c;
}

Canvas Motorbike(int frame) {
  Canvas c(16, 14);
  c.Disc(3, 11, 2, kTyre);
  c.Disc(12, 11, 2, kTyre);
  c.Fill(3, 8, 10, 3, Rgb(200, 40, 160));
  c.Fill(7, 2, 4, 6, Rgb(60, 60, 70));
  c.Disc(8, 2, 2, frame ? kWhite : Rgb(230, 230, 230));
  c.Set(1, 8, frame ? kYellowPaint : kWhite);
  c.Outline(kOutline);
  return c;
}

// The drop-off vehicle: a minibus, facing right (the arrival mirrors it).
Canvas Minibus(int frame) {
  Canvas c(36, 18);
  c.Panel(0, 2, 36, 13, Rgb(250, 210, 40), Rgb(160, 120, 20), 3);
  for (int x = 4; x < 28; x += 8) c.Fill(x, 4, 6, 4, kGlass);
  c.Fill(29, 4, 5, 5, kGlass);
  c.Fill(2, 10, 32, 1, kInk);
  c.Set(35, 11, frame ? kYellowPaint : kWhite);
  for (int x : {6, 27}) c.Disc(x, 15, 2 + frame % 1, kTyre);
  return c;
}

// A walker along a row (two kinds, facing left, frames 0 to 2).
Canvas RowWalker(int kind, int frame) {
  const int steps[3] = {-2, 0, 2};
  if (kind == 0) return Person(View::kLeft, steps[frame], Rgb(90, 90, 96), Rgb(70, 60, 50), Rgb(200, 200, 200));
  // a walker with a dog on a lead
  Canvas c(20, 18);
  c.Paste(Person(View::kLeft, steps[frame], Rgb(200, 110, 40), kTrousers, kHair), 8, 0);
  c.Fill(1, 12, 6, 3, Rgb(150, 100, 60));
  c.Fill(0, 11, 2, 2, Rgb(150, 100, 60));
  c.Fill(1 + frame, 15, 1, 3, Rgb(120, 80, 50));
  c.Fill(5 - frame, 15, 1, 3, Rgb(120, 80, 50));
  c.Line(2, 11, 10, 9, kInk);
  return c;
}

// The give-up flag and the markers over the open doors.
Canvas Flag() {
  Canvas c(16, 16);
  c.Fill(2, 1, 2, 15, kTrunk);
  c.Fill(4, 2, 10, 7, kWhite);
  c.Fill(4, 8, 10, 1, Rgb(200, 200, 200));
  c.Outline(kOutline);
  return c;
}

Canvas Marker(int house, int frame) {
  Canvas c(18, 18);
  const uint32_t col = kHouseColours[house];
  const int y = frame ? 1 : 3;
  c.Triangle(2, y, 15, y, 8, y + 9, col);
  c.Disc(9, y + 13, 2, col);
  c.Outline(kOutline);
  return c;
}

// ---- building the file ----


// Lane objects and row walkers hang one tile below their point: their
// placement puts them one tile above their row's centre.
constexpr int kBelow = kTile;

void Tiles(Builder& b) {
  std::vector<uint32_t> tiles;
  for (int code = 0; code < 40; ++code) tiles.push_back(b.Pic(0x168 + uint32_t(code), TileOf(code), 0, 0, true));
  b.Set(0x167, tiles);
}

void Travellers(Builder& b) {
  for (int t = 0; t < 5; ++t) {
    std::vector<uint32_t> frames;
    for (const Canvas& c : TravellerFrames(kHouseColours[t])) frames.push_back(b.Aux(c));
    b.Set(0xF5 + uint32_t(t), frames);
  }
}

// A crossing walker kind: up, down and left pictures at their ids, the right
// ones positioned pictures of the left ones (mirrored when they walk right).
void CrossingWalker(Builder& b, uint32_t set, int frames, uint32_t coat, uint32_t trousers, uint32_t hair) {
  const uint32_t up = set + 1, down = up + uint32_t(frames), left = down + uint32_t(frames),
                 right = left + uint32_t(frames);
  for (int i = 0; i < frames; ++i) {
    const int step = int(std::lround(2 * std::sin(2 * M_PI * i / frames)));
    b.Pic(up + uint32_t(i), Person(View::kUp, step, coat, trousers, hair));
    b.Pic(down + uint32_t(i), Person(View::kDown, step, coat, trousers, hair));
    b.Pic(left + uint32_t(i), Person(View::kLeft, step, coat, trousers, hair));
    b.Ref(right + uint32_t(i), b.Dib(left + uint32_t(i)), 0, 0);
  }
  std::vector<uint32_t> members = b.Range(up, left + uint32_t(frames) - 1);
  for (uint32_t id : b.Range(right, right + uint32_t(frames) - 1, kvd::RESTYPE_DIBREF)) members.push_back(id);
  b.Set(set, members);
}

void Walkers(Builder& b) {
  CrossingWalker(b, 0xFA, 6, Rgb(40, 150, 160), Rgb(60, 50, 40), Rgb(30, 30, 30));
  CrossingWalker(b, 0x113, 4, Rgb(230, 120, 170), Rgb(90, 90, 100), Rgb(220, 180, 80));
  for (int k = 0; k < 2; ++k) {
    const uint32_t set = k ? 0x128 : 0x124;
    for (int f = 0; f < 3; ++f) b.Pic(set + 1 + uint32_t(f), RowWalker(k, f), 0, kBelow);
    b.Set(set, b.Range(set + 1, set + 3));
  }
}

void Vehicles(Builder& b) {
  for (int f = 0; f < 2; ++f) b.Pic(0x12D + uint32_t(f), Minibus(f));
  b.Set(0x12C, b.Range(0x12D, 0x12E));
  // The lane traffic: a lorry, three cars, a taxi, a van, a motorbike.
  auto put = [&](uint32_t set, const Canvas& f0, const Canvas& f1) {
    b.Pic(set + 1, f0, 0, kBelow);
    b.Pic(set + 2, f1, 0, kBelow);
    b.Set(set, b.Range(set + 1, set + 2));
  };
  put(0x132, Lorry(0), Lorry(1));
  put(0x135, Car(24, 15, Rgb(200, 40, 40), false, 0), Car(24, 15, Rgb(200, 40, 40), false, 1));
  put(0x138, Car(24, 15, Rgb(40, 80, 200), false, 0), Car(24, 15, Rgb(40, 80, 200), false, 1));
  put(0x13B, Car(26, 15, Rgb(240, 200, 30), true, 0), Car(26, 15, Rgb(240, 200, 30), true, 1));
  put(0x13E, Car(28, 16, Rgb(230, 230, 230), false, 0), Car(28, 16, Rgb(230, 230, 230), false, 1));
  put(0x141, Motorbike(0), Motorbike(1));
  put(0x144, Car(22, 14, Rgb(60, 160, 70), false, 0), Car(22, 14, Rgb(60, 160, 70), false, 1));
}

void Hud(Builder& b) {
  b.Pic(0x148, Flag());
  b.Set(0x147, {b.Dib(0x148)});
  for (int h = 0; h < 5; ++h) {
    const uint32_t set = 0x158 + 3 * uint32_t(h);
    b.Pic(set + 1, Marker(h, 0));
    b.Pic(set + 2, Marker(h, 1));
    b.Set(set, b.Range(set + 1, set + 2));
  }
}

}  // namespace

bool BuildPictures(SlotFile& file) {
  return vtcontent::BuildPictureParts(file, kAuxBase, {Tiles, Walkers, Vehicles, Hud, Travellers});
}

// ---- sounds ----

std::vector<uint32_t> BuildSounds(SlotFile& file) {
  using vtcontent::Wave;
  // Each of a length no other sound has (see <vtcontent/sound_effects.h>).
  const std::vector<vtcontent::SoundEffect> effects = {
      // 2 the drop-off vehicle: an engine slowing, a short horn
      {2,
       {{0, 0.5, 90, 60, Wave::kSquare, 0.3, 0.02, 0.1}, {0, 0.5, 0, 0, Wave::kNoise, 0.1},
        {0.5, 0.16, 440, 440, Wave::kSquare, 0.35}, {0.5, 0.16, 554, 554, Wave::kSquare, 0.25}},
       0.66},
      // 3 a traveller steps out: the door slides
      {3, {{0, 0.3, 0, 0, Wave::kNoise, 0.3, 0.05, 0.1}, {0.22, 0.08, 300, 200, Wave::kSine, 0.4}}, 0.34},
      // 4 hit: a thud and a fall
      {4, {{0, 0.12, 120, 40, Wave::kSine, 0.8, 0.001}, {0, 0.2, 0, 0, Wave::kNoise, 0.5, 0.001, 0.15},
           {0.2, 0.34, 700, 150, Wave::kTriangle, 0.3}}, 0.56},
      // 6 a car horn
      {6, {{0, 0.3, 392, 392, Wave::kSquare, 0.3}, {0, 0.3, 494, 494, Wave::kSquare, 0.2}}, 0.38},
      // 7 a car passing
      {7, {{0, 0.5, 160, 90, Wave::kTriangle, 0.35, 0.2, 0.25}, {0, 0.5, 0, 0, Wave::kNoise, 0.15, 0.2, 0.25}}, 0.52},
      // 8 brakes
      {8, {{0, 0.42, 2400, 1900, Wave::kSine, 0.25, 0.01, 0.1}, {0, 0.42, 0, 0, Wave::kNoise, 0.15}}, 0.46},
      // 9 a bird
      {9, {{0, 0.1, 2600, 3400, Wave::kSine, 0.3}, {0.16, 0.1, 2800, 3600, Wave::kSine, 0.3}}, 0.36},
      // 10 a dog barks twice
      {10, {{0, 0.12, 500, 300, Wave::kSquare, 0.35}, {0.25, 0.12, 520, 310, Wave::kSquare, 0.35}}, 0.54},
      // 11 wind in the trees
      {11, {{0, 0.62, 0, 0, Wave::kNoise, 0.18, 0.25, 0.3}}, 0.62},
      // 12 a bicycle bell
      {12, {{0, 0.2, 1800, 1800, Wave::kSine, 0.35, 0.001, 0.15}, {0.22, 0.2, 1800, 1800, Wave::kSine, 0.3, 0.001, 0.2}},
       0.48},
  };
  return vtcontent::PutSoundEffects(file, effects);
}

}  // namespace dravolet_content
