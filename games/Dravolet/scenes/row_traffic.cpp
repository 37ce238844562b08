/*
 * Turns a spacing pattern and a speed step into pixel distances and fills one level row with pool
 * objects at those distances. SpawnRowTraffic first has SetSpeeds write the speed table in
 * gDravolet, because the distance functions read their speed from it. It then takes the path
 * length, reduces the phase to a first offset and places one object per gap until the path is full
 * or the pool runs out. The drives are started separately, by StartRowTraffic.
 */
#include "row_traffic.h"

#include <telbor/search_path.h>

#include "dravolet_game.h"
#include "lane_object.h"

namespace row_traffic {

const PATTERN kPatterns[kPatternCount] = {
    {1, {5250}},
    {1, {4200}},
    {2, {3150, 3150}},
    {2, {2100, 2100}},
    {2, {1050, 5250}},
    {2, {1050, 4200}},
    {2, {1050, 3150}},
    {4, {1050, 2100, 1050, 2100}},
    {3, {1050, 1050, 5250}},
    {3, {1050, 1050, 4200}},
    {3, {1050, 1050, 3150}},
    {3, {1050, 1050, 2100}},
    {3, {1050, 2100, 5250}},
    {3, {1050, 2100, 4200}},
    {3, {1050, 2100, 3150}},
    {2, {2100, 5250}},
    {2, {2100, 4200}},
    {2, {2100, 3150}},
    {3, {2100, 2100, 5250}},
    {3, {2100, 2100, 4200}},
    {3, {2100, 2100, 3150}},
    {1, {6300}},
    {1, {7350}},
    {1, {8400}},
    {1, {9450}},
};

namespace {

int SpeedOf(int speed) { return speed >= 0 && speed < kSpeedSteps ? gDravolet.speeds[speed] : 0; }

// The gap's time at the speed: s(g) = int(g x speeds[4] / v), in single
// precision.
int GapTime(int gapMs, int v) {
  const float s = float(gapMs) * float(gDravolet.speeds[kGapSpeedStep]) / float(v);
  return int(s);
}

}  // namespace

void SetSpeeds(int tileWidth) {
  // Integer division: a tile width of 40 gives 2, 4, 6 up to 20, while a width below 20 gives 0 at
  // step 0, which leaves such a row empty.
  for (int i = 0; i < kSpeedSteps; i++) gDravolet.speeds[i] = ((i + 1) * tileWidth) / 20;
}

int GapDistance(int gapMs, int speed) {
  const int v = SpeedOf(speed);
  if (v <= 0) return 0;
  // Whole move steps, rounded up past the gap's time. At tile width 40 a gap of 1050 is 130 pixels
  // at step 4 (13 steps of 10) and 128 at step 0 (64 steps of 2), so spacing hardly depends on
  // speed.
  return v * (GapTime(gapMs, v) / 83 + 1);
}

int PatternLength(int pattern, int speed) {
  const int v = SpeedOf(speed);
  if (pattern < 0 || pattern >= kPatternCount || v <= 0) return 0;
  int64_t sum = 0;
  const PATTERN& p = kPatterns[pattern];
  for (int i = 0; i < p.count; i++) sum += GapTime(p.gaps[i], v);
  return int((2 * int64_t(v) * sum) / 83);
}

int64_t StartOffset(int pattern, int speed, int tileWidth, int phase, int* next) {
  const int v = SpeedOf(speed);
  const PATTERN& p = kPatterns[pattern];
  // Divides by v, so the speed must not be 0; SpawnRowTraffic returns before that. With tile width
  // 40, v 10 and phase 25 this gives 25 - 5 + 10 = 30.
  int64_t b = (int64_t(phase) * tileWidth) / 40 - int64_t(phase % v) + v;
  // Whole rounds of the pattern first: the walk below ends where it would
  // after them.
  int64_t period = 0;
  for (int i = 0; i < p.count; i++) period += GapDistance(p.gaps[i], speed);
  if (period > 0 && b >= period) b %= period;
  int k = p.count - 1;
  // Example for gaps of 130, 130 and 640 pixels: b = 700 drops to 60 and stops at the second gap,
  // so next is 2 and the following object stands at 700 again.
  while (b - GapDistance(p.gaps[k], speed) >= 0) {
    b -= GapDistance(p.gaps[k], speed);
    k = k == 0 ? p.count - 1 : k - 1;
  }
  if (next) *next = k + 1 >= p.count ? 0 : k + 1;
  return b;
}

}  // namespace row_traffic

BOOL SpawnRowTraffic(int row, const RECT* world, int tileWidth, int tileHeight, TObjectPool<CLaneObject>* pool,
                     int direction, int speed, int pattern, int* phase) {
  namespace rt = row_traffic;
  if (pattern < 0 || pattern >= rt::kPatternCount) return FALSE;
  rt::SetSpeeds(tileWidth);
  if (row == gDravolet.map.height - 1) direction = 1;
  if (!world || !pool || !phase || speed < 0 || speed >= kSpeedSteps) return TRUE;
  const int v = gDravolet.speeds[speed];
  if (v <= 0) return TRUE;  // a speed of 0 pixels: the row stays empty
  const int length = rt::PatternLength(pattern, speed);
  // The drawn phase goes back through the pointer, so the caller's value is no longer the random
  // marker afterwards.
  if (*phase == 0x7FFFFFFF) *phase = Random(0, length);
  int next = 0;
  int64_t b = rt::StartOffset(pattern, speed, tileWidth, *phase, &next);
  const rt::PATTERN& p = rt::kPatterns[pattern];
  while (b < length) {
    CLaneObject* o = pool->Take();
    if (!o) return TRUE;
    o->Place(world->left, world->top, world->right, world->bottom, tileWidth, tileHeight, row, speed, direction,
             pattern, length);
    o->CDrawObj::SetPosition(int(direction == 1 ? b - length : b), 0, 1);
    o->Show(TRUE);
    b += rt::GapDistance(p.gaps[next], speed);
    next = next + 1 >= p.count ? 0 : next + 1;
  }
  return TRUE;
}

void StartRowTraffic(TObjectPool<CLaneObject>* pool) {
  if (!pool) return;
  // The test comes before the decrement, so the unsigned index ends cleanly at 0 and an empty pool
  // runs no round.
  for (UINT i = pool->GetUsedCount(); i-- > 0;)
    if (CLaneObject* o = pool->GetUsed(i)) o->StartDrive();
}
