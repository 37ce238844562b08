// What every picture of "Nubrane.kvd" is drawn with: its colours and the
// canvas helpers (shapes, quarter turns and mirrors, fire and smoke).
#pragma once

#include <vtcontent/art_names.h>

#include <cstdint>

namespace nubrane_content {

using namespace vtcontent::art_names;

inline constexpr uint32_t kOutline = Rgb(24, 20, 28);
// A flame paints these four in order, red first, each layer smaller and over the last, so red
// stays only as the rim.
inline constexpr uint32_t kFlameRed = Rgb(206, 44, 18);
inline constexpr uint32_t kFlameOrange = Rgb(250, 128, 24);
inline constexpr uint32_t kFlameYellow = Rgb(255, 214, 70);
inline constexpr uint32_t kFlameCore = Rgb(255, 250, 200);
inline constexpr uint32_t kSmoke = Rgb(150, 150, 158);
inline constexpr uint32_t kSmokeLight = Rgb(200, 200, 206);
inline constexpr uint32_t kWater = Rgb(70, 150, 240);
inline constexpr uint32_t kWaterLight = Rgb(170, 220, 255);
inline constexpr uint32_t kWaterDeep = Rgb(40, 96, 200);
inline constexpr uint32_t kHighlight = Rgb(255, 236, 60);
inline constexpr uint32_t kWood = Rgb(168, 112, 60);
inline constexpr uint32_t kWoodDark = Rgb(110, 70, 36);
inline constexpr uint32_t kMetal = Rgb(150, 156, 166);
inline constexpr uint32_t kMetalDark = Rgb(96, 100, 112);
inline constexpr uint32_t kSuit = Rgb(200, 40, 30);
inline constexpr uint32_t kSuitDark = Rgb(140, 24, 20);
inline constexpr uint32_t kHelmet = Rgb(250, 200, 30);
inline constexpr uint32_t kStripe = Rgb(240, 240, 120);
inline constexpr uint32_t kBoot = Rgb(40, 36, 40);
inline constexpr uint32_t kTank = Rgb(190, 194, 204);

// The radii are squared plus one in the test, so a radius of 0 divides by 1 and still draws its
// centre line.
void Ellipse(Canvas& c, int cx, int cy, int rx, int ry, uint32_t col);
// Returns the grown silhouette alone, on a canvas of the same size, so growth past the border is
// lost. With by = 1 the limit is 2, which takes in diagonal neighbours.
Canvas Glow(const Canvas& c, int by, uint32_t col = kHighlight);
// Quarter turns swap the sides: a 44 x 20 desk comes back as 20 x 44.
Canvas RotateCw(const Canvas& c);
Canvas RotateCcw(const Canvas& c);
Canvas MirrorH(const Canvas& c);
// The same integers in the same order give the same value, so pictures are repeatable. Exactly 1
// is possible: scaling by 16 and truncating can give 16.
double Hash(int a, int b, int c = 0);
void FlameDrop(Canvas& c, int cx, int baseY, int height, int width, int phase);
void FireBlob(Canvas& c, int cx, int cy, int r, int phase);
void Smoke(Canvas& c, int cx, int cy, int r, int seed);

}  // namespace nubrane_content
