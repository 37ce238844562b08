// Row traffic: the ten speed steps, the 25 spacing patterns and how a row's
// objects are laid out along its path at a level's start.
#pragma once

#include <gamekit/object_pool.h>
#include <windows.h>

#include <cstdint>

class CLaneObject;

namespace row_traffic {

constexpr int kPatternCount = 25;
constexpr int kMaxGaps = 4;
constexpr int kGapSpeedStep = 4;  // the gaps are milliseconds at this speed step

struct PATTERN {
  int count;
  int gaps[kMaxGaps];
};
extern const PATTERN kPatterns[kPatternCount];

// Fills the block's speeds for the tile width: ((i + 1) x tileWidth) / 20.
void SetSpeeds(int tileWidth);
// The pixel distance of a gap (ms at step 4) at the speed step (the block's
// speeds); 0 for a speed of 0 pixels.
int GapDistance(int gapMs, int speed);
// The path length of a row with the pattern at the speed step; 0 for a
// pattern outside the table or a speed of 0 pixels.
int PatternLength(int pattern, int speed);
// The first offset B of a row's objects for the phase, reduced along the
// pattern walked backwards; *next is the gap after it.
int64_t StartOffset(int pattern, int speed, int tileWidth, int phase, int* next);

}  // namespace row_traffic

// Lays out the objects of one row along its path: FALSE for a pattern of 25
// or more; a row whose speed comes to 0 pixels stays empty. A phase of
// 0x7FFFFFFF becomes a random one within the path. A pool that runs out
// leaves the rest of the row empty (TRUE).
BOOL SpawnRowTraffic(int row, const RECT* world, int tileWidth, int tileHeight, TObjectPool<CLaneObject>* pool,
                     int direction, int speed, int pattern, int* phase);
// Starts the drive of every used object of the pool, last to first.
void StartRowTraffic(TObjectPool<CLaneObject>* pool);
