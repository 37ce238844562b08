// One Gantrell level as the level pack stores it, stated once for the game,
// its content generator and its tests: a 360-byte data record of ten rows of
// 18 brick codes (top row first), then the item codes of the same cells.
//
// Brick codes: 0-14 a fixed block showing fixed image <code>, 15 the bell
// block (fixed, it rings), 16-19 a brick of one hit, 20-23 of two, 24-27 of
// three, 255 an empty cell. 28-254 name no brick and are refused. Item codes:
// 255 none, anything else the type of the capsule a broken brick drops
// (0-8 are the capsules there are; a higher code drops nothing).
//
// Only level columns 1-15 show on every display (a display 180 pixels wide
// shows 15 columns of 12 pixels); a level whose bricks all lie outside them
// could never be won.
#pragma once

#include <cstddef>
#include <cstdint>

namespace gantrell_level {

constexpr int kRows = 10;
constexpr int kCols = 18;
constexpr int kCells = kRows * kCols;
constexpr size_t kRecordSize = 2 * kCells;  // 360
constexpr int kItemOffset = kCells;         // 180

constexpr uint8_t kEmpty = 255;
constexpr uint8_t kNoItem = 255;
constexpr uint8_t kBell = 15;
constexpr uint8_t kFirstBrick = 16;
constexpr uint8_t kLastBrick = 27;
constexpr int kFirstSafeColumn = 1;  // level columns every display shows
constexpr int kLastSafeColumn = 15;

constexpr bool IsFixed(uint8_t code) { return code <= kBell; }
constexpr bool IsBrick(uint8_t code) { return code >= kFirstBrick && code <= kLastBrick; }
// Hits a brick code needs: 1 for 16-19, 2 for 20-23, 3 for 24-27; 0 for
// anything that is no brick.
constexpr int HitsOf(uint8_t code) { return !IsBrick(code) ? 0 : code >= 24 ? 3 : code <= 19 ? 1 : 2; }

enum class Refusal {
  kNone,
  kSize,          // not 360 bytes
  kBadCode,       // a brick code 28-254
  kNoBrick,       // no brick in the columns every display shows
};

struct CHECK {
  Refusal why;
  int cell;  // the first cell at fault (kBadCode), else -1
};

// The one check of a record: the reader and the generator both use it.
inline CHECK CheckRecord(const uint8_t* data, size_t size) {
  if (!data || size != kRecordSize) return {Refusal::kSize, -1};
  bool brick = false;
  for (int cell = 0; cell < kCells; cell++) {
    const uint8_t code = data[cell];
    if (code > kLastBrick && code != kEmpty) return {Refusal::kBadCode, cell};
    const int col = cell % kCols;
    if (IsBrick(code) && col >= kFirstSafeColumn && col <= kLastSafeColumn) brick = true;
  }
  if (!brick) return {Refusal::kNoBrick, -1};
  return {Refusal::kNone, -1};
}

inline const char* RefusalText(Refusal why) {
  switch (why) {
    case Refusal::kNone: return "";
    case Refusal::kSize: return "not a 360-byte level record";
    case Refusal::kBadCode: return "a brick code 28-254";
    case Refusal::kNoBrick: return "no brick in level columns 1-15";
  }
  return "";
}

}  // namespace gantrell_level
