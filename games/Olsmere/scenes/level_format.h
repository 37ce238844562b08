// Olsmere's two level records, stated once for the level that reads them,
// the content generator that writes them, the fuzz target and the tests,
// with their one reader and their writers.
//
// Member i of the map group (0x04860002) and member i of the mask group
// (0x04860003) make level i. Both are raw data (resource type 3),
// little-endian, without alignment.
//
// A tile map (OLSMERELEVEL, 80 bytes, then the tile codes):
//
//   offset  size    field
//   0       5 x 4   not read (the writer leaves them 0)
//   20      4       level time in seconds (word 5)
//   24      4       ticks between releases (word 6)
//   28      4       workers of the level: to release and to save (word 7)
//   32      6 x 4   skill counts: build, dig down, dig across, dismiss,
//                   block, float (words 8-13)
//   56      4       byte offset of the level's plan (word 14; 0: none)
//   60      4       steps of the plan (word 15)
//   64      2 x 4   not read
//   72      4       byte offset of the tile codes in the record (word 18)
//   76      4       number of tile-code bytes (word 19, at most 300)
//   (72)    (76)    one tile code per cell, row by row from the top, 20 a
//                   row; cells past the count are empty
//
// The game reads neither the plan nor words 0-4, 16 and 17. The plan is
// what the level was made to be won by: steps of 16 bytes (skill, mask x,
// mask y, saved workers; each a signed word), given in order: once the step
// before it was given and at least that many workers are saved, a step's
// skill goes to the first worker found on the step's mask cell (a step
// with the skill the worker performs ends it).
//
// A collision mask: the bits of the 200 x 150 mask cells, rows from the top,
// 25 bytes a row (3750 bytes), the most significant bit of a byte its
// leftmost cell; a set bit is solid. A shorter record fills the mask from its
// start; the rest stays clear.
//
// Only standard types, so that the generator needs no system types.
#pragma once

#include <kvd/format.h>
#include <kvd/level_refusal.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace olsmere_level {

constexpr int kCols = 20;
constexpr int kRows = 15;
constexpr int kCells = kCols * kRows;
constexpr int kCodeCount = 28;  // tile codes 0 to 27
constexpr int kClassCount = 17; // cell classes 0 to 16
constexpr int kSkills = 6;
constexpr size_t kHeaderSize = 80;
constexpr size_t kTimeOffset = 20;
constexpr size_t kIntervalOffset = 24;
constexpr size_t kWorkersOffset = 28;
constexpr size_t kSkillsOffset = 32;
constexpr size_t kPlanOffsetOffset = 56;
constexpr size_t kPlanCountOffset = 60;
constexpr size_t kCodesOffsetOffset = 72;
constexpr size_t kCodeCountOffset = 76;
constexpr size_t kPlanStepSize = 16;
constexpr int kMaxPlanSteps = 64;
constexpr int kMaskWidth = 200;
constexpr int kMaskHeight = 150;
constexpr int kMaskRowBytes = (kMaskWidth + 7) / 8;      // 25
constexpr size_t kMaskBytes = kMaskRowBytes * kMaskHeight;  // 3750
constexpr int kMaskPerTile = 10;  // mask cells per tile side
constexpr int kMinTime = 1;
constexpr int kMaxTime = 800;     // three digits on the time display
constexpr int kMinInterval = 2;
constexpr int kMinWorkers = 1;
constexpr int kMaxWorkers = 40;
constexpr int kMaxObjectsPerKind = 4;
constexpr int kMaxElevators = 20;

// Tile codes (the bytes of a map).
enum : uint8_t {
  CODE_EMPTY = 0,
  CODE_STONE = 1,          // solid, not diggable
  CODE_THEME = 2,          // diggable, drawn with the level's theme
  CODE_BRICK = 3,          // 3-10 diggable, each its own picture and shape
  CODE_SLAB_TOP = 4,
  CODE_SLAB_BOTTOM = 5,
  CODE_STAIRS_RIGHT = 6,   // rising to the right
  CODE_STAIRS_LEFT = 7,    // rising to the left
  CODE_PLANK = 8,
  CODE_RUBBLE = 9,
  CODE_CLAY = 10,
  CODE_DOOR = 11,
  CODE_EXIT = 12,
  CODE_LIFT_UP = 13,       // an elevator's home; its stop lies above
  CODE_LIFT_DOWN = 14,     // an elevator's home; its stop lies below
  CODE_SHAFT = 15,
  CODE_STEEL = 16,         // solid, not diggable
  CODE_LIFT_STOP = 17,
  CODE_MOSS = 18,          // 18-21 diggable, each its own picture
  CODE_SAND = 19,
  CODE_ROOTS = 20,
  CODE_ICE = 21,
  CODE_OBJECT_A = 22,
  CODE_OBJECT_B = 23,
  CODE_GIRDER = 24,        // solid, not diggable
  CODE_OBJECT_E = 25,
  CODE_OBJECT_G = 26,
  CODE_OBJECT_C = 27,
};

// Tile kinds (what the level places for a code).
enum : uint8_t {
  KIND_NONE = 0,
  KIND_DOOR = 4,
  KIND_EXIT = 5,
  KIND_LIFT_UP = 6,
  KIND_LIFT_DOWN = 7,
  KIND_LIFT_STOP = 10,
  KIND_OBJECT_A = 11,
  KIND_OBJECT_B = 12,
  KIND_OBJECT_E = 14,
  KIND_OBJECT_G = 15,
  KIND_OBJECT_C = 16,
};

// What a code is: its kind, its cell class and its picture (a member of the
// tile-image group; IMAGE_NONE draws nothing, IMAGE_THEME the level's
// theme member).
constexpr int IMAGE_NONE = -1;
constexpr int IMAGE_THEME = -2;
struct TILECODE {
  uint8_t kind;
  uint8_t cls;
  int8_t image;
};

inline constexpr TILECODE kTileCodes[kCodeCount] = {
    {0, 0, IMAGE_NONE},    // 0 empty
    {1, 1, 1},             // 1 stone
    {2, 2, IMAGE_THEME},   // 2 theme
    {3, 3, 3},  {3, 3, 4}, {3, 3, 5}, {3, 3, 6}, {3, 3, 7}, {3, 3, 8}, {3, 3, 9}, {3, 3, 10},  // 3-10
    {4, 4, 0},             // 11 door
    {5, 5, 12},            // 12 exit
    {6, 8, 13},            // 13 elevator up
    {7, 8, 13},            // 14 elevator down
    {8, 8, 13},            // 15 shaft
    {9, 9, 14},            // 16 steel
    {10, 8, 13},           // 17 elevator stop
    {2, 2, 18}, {2, 2, 19}, {2, 2, 20}, {2, 2, 21},  // 18-21
    {11, 11, 0},           // 22 object A
    {12, 12, 0},           // 23 object B
    {13, 13, 21},          // 24 girder
    {14, 14, 0},           // 25 object E
    {15, 15, 0},           // 26 object G
    {16, 16, 0},           // 27 object C
};

// The cell flags of each class.
inline constexpr uint32_t kClassFlags[kClassCount] = {
    0x6FE, 0, 0x100, 0x100100, 0x6FE, 0x6FE, 0x6FE, 0x6FE, 0x6FE, 0, 0x6FE, 0x200000, 0, 0, 0, 0, 1,
};

// The theme member for code 2 by level index: 2, 15, 16, 17, 2 for index mod 5.
inline int ThemeOf(int levelIndex) {
  static constexpr int kThemes[5] = {2, 15, 16, 17, 2};
  const int i = levelIndex % 5;
  return kThemes[i < 0 ? i + 5 : i];
}

// The header words the game reads, as stored.
struct OLSMERELEVEL {
  int32_t unused0[5];
  int32_t time;             // word 5: seconds
  int32_t releaseInterval;  // word 6: ticks
  int32_t workers;          // word 7
  int32_t skills[kSkills];  // words 8-13
  int32_t planOffset;       // word 14
  int32_t planCount;        // word 15
  int32_t unused16[2];
  int32_t codesOffset;      // word 18
  int32_t codeCount;        // word 19
};
static_assert(sizeof(OLSMERELEVEL) == kHeaderSize, "the header is 20 words");

// A level as the reader leaves it: the header and every one of the 300
// cells (past the record's count: empty).
struct OLSMERELEVELDATA {
  OLSMERELEVEL header;
  uint8_t codes[kCells];
};

// The mask as a record of the pack: its bytes and how many the record had.
struct OLSMEREMASK {
  uint8_t bytes[kMaskBytes];
  size_t size;
};

// A step of a level's plan.
struct PLANSTEP {
  int32_t skill;  // 0 build ... 5 float
  int32_t mx, my; // the mask cell a worker is to reach
  int32_t saved;  // given only once this many workers are saved
};

// Why the reader refused a level; kNone when it took it.
enum class Refusal {
  kNone,
  kMapShort,       // a map under 80 bytes
  kTooManyCodes,   // more than 300 tile codes
  kCodesPastEnd,   // the tile codes run past the record's end
  kBadCode,        // a code over 27
  kBadTime,        // a time outside 1 ... 800 s
  kBadInterval,    // a release interval below 2
  kBadWorkers,     // workers outside 1 ... 40
  kDoorCount,      // not one door
  kExitCount,      // not one exit
  kNoMask,         // the mask record is missing
  kMaskLong,       // a mask over 3750 bytes
};

// Which record, which field, which value: the reader's whole answer.
using REFUSAL = kvd::LevelRefusal<Refusal>;

inline const char* RefusalReason(Refusal r) {
  switch (r) {
    case Refusal::kNone: return "taken";
    case Refusal::kMapShort: return "a map under 80 bytes";
    case Refusal::kTooManyCodes: return "more than 300 tile codes";
    case Refusal::kCodesPastEnd: return "tile codes past the record's end";
    case Refusal::kBadCode: return "a tile code over 27";
    case Refusal::kBadTime: return "a level time outside 1 ... 800 s";
    case Refusal::kBadInterval: return "a release interval below 2";
    case Refusal::kBadWorkers: return "workers outside 1 ... 40";
    case Refusal::kDoorCount: return "not one door";
    case Refusal::kExitCount: return "not one exit";
    case Refusal::kNoMask: return "no mask record";
    case Refusal::kMaskLong: return "a mask over 3750 bytes";
  }
  return "refused";
}

// "level 3, tile code [281] = 40: a tile code over 27".
inline std::string DescribeRefusal(const REFUSAL& r) { return kvd::DescribeLevelRefusal("level", r, RefusalReason(r.why)); }

namespace detail {

using kvd::Refuse;

inline int32_t Word(const uint8_t* map, size_t offset) { return int32_t(kvd::Rd32(map + offset)); }

}  // namespace detail

// The one reader: checks the map (mapSize bytes at map) and the mask record
// (maskSize bytes at mask; nullptr: none) whole, rule by rule in the order
// of Refusal, and only when every rule holds fills *level (when given).
// Skill counts are taken as written (the controller keeps a count outside
// 0 ... 99 as it was). member names the records in the refusal. TRUE when
// both are taken; why (when given) receives the answer either way.
inline bool ReadLevel(int member, const uint8_t* map, size_t mapSize, const uint8_t* mask, size_t maskSize,
                      OLSMERELEVELDATA* level, REFUSAL* why) {
  using detail::Refuse;
  using detail::Word;
  if (why) *why = REFUSAL{Refusal::kNone, member, nullptr, -1, 0};
  if (!map || mapSize < kHeaderSize)
    return Refuse(why, member, Refusal::kMapShort, "record size", -1, map ? int64_t(mapSize) : 0);
  const uint32_t offset = kvd::Rd32(map + kCodesOffsetOffset), count = kvd::Rd32(map + kCodeCountOffset);
  if (count > uint32_t(kCells)) return Refuse(why, member, Refusal::kTooManyCodes, "tile-code count", -1, count);
  if (uint64_t(offset) + count > mapSize)
    return Refuse(why, member, Refusal::kCodesPastEnd, "tile-code end", -1, int64_t(offset) + count);
  const uint8_t* codes = map + offset;
  for (uint32_t i = 0; i < count; i++)
    if (codes[i] >= kCodeCount) return Refuse(why, member, Refusal::kBadCode, "tile code", int(i), codes[i]);
  const int32_t time = Word(map, kTimeOffset), interval = Word(map, kIntervalOffset),
                workers = Word(map, kWorkersOffset);
  if (time < kMinTime || time > kMaxTime) return Refuse(why, member, Refusal::kBadTime, "level time", -1, time);
  if (interval < kMinInterval)
    return Refuse(why, member, Refusal::kBadInterval, "release interval", -1, interval);
  if (workers < kMinWorkers || workers > kMaxWorkers)
    return Refuse(why, member, Refusal::kBadWorkers, "workers", -1, workers);
  int doors = 0, exits = 0;
  for (uint32_t i = 0; i < count; i++) {
    doors += kTileCodes[codes[i]].kind == KIND_DOOR;
    exits += kTileCodes[codes[i]].kind == KIND_EXIT;
  }
  if (doors != 1) return Refuse(why, member, Refusal::kDoorCount, "doors", -1, doors);
  if (exits != 1) return Refuse(why, member, Refusal::kExitCount, "exits", -1, exits);
  if (!mask) return Refuse(why, member, Refusal::kNoMask, "mask record", -1, 0);
  if (maskSize > kMaskBytes) return Refuse(why, member, Refusal::kMaskLong, "mask size", -1, int64_t(maskSize));
  if (level) {
    for (size_t w = 0; w < kHeaderSize / 4; w++) {
      int32_t* words = &level->header.unused0[0];
      words[w] = Word(map, w * 4);
    }
    for (int i = 0; i < kCells; i++) level->codes[i] = uint32_t(i) < count ? codes[i] : uint8_t(CODE_EMPTY);
  }
  return true;
}

// The plan a map holds (none when its words 14 and 15 name none, more than
// 64 steps or steps past the record).
inline std::vector<PLANSTEP> ReadPlan(const uint8_t* map, size_t mapSize) {
  std::vector<PLANSTEP> plan;
  if (!map || mapSize < kHeaderSize) return plan;
  const uint32_t offset = kvd::Rd32(map + kPlanOffsetOffset), count = kvd::Rd32(map + kPlanCountOffset);
  if (offset == 0 || count == 0 || count > uint32_t(kMaxPlanSteps) ||
      uint64_t(offset) + uint64_t(count) * kPlanStepSize > mapSize)
    return plan;
  for (uint32_t i = 0; i < count; i++) {
    const uint8_t* p = map + offset + i * kPlanStepSize;
    plan.push_back(PLANSTEP{int32_t(kvd::Rd32(p)), int32_t(kvd::Rd32(p + 4)), int32_t(kvd::Rd32(p + 8)),
                            int32_t(kvd::Rd32(p + 12))});
  }
  return plan;
}

// A header with the given rules (every other word 0).
inline OLSMERELEVEL MakeHeader(int time, int interval, int workers, const int (&skills)[kSkills]) {
  OLSMERELEVEL h{};
  h.time = time;
  h.releaseInterval = interval;
  h.workers = workers;
  for (int i = 0; i < kSkills; i++) h.skills[i] = skills[i];
  return h;
}

// The map writer: the header as given, its offset and count words replaced
// (the codes at offset 80, the plan after them, when there is one), the
// codes, the plan; whatever the values are: the reader decides what it
// takes.
inline std::vector<uint8_t> WriteMap(const OLSMERELEVEL& header, const std::vector<uint8_t>& codes,
                                     const std::vector<PLANSTEP>& plan = {}) {
  std::vector<uint8_t> out(kHeaderSize + codes.size() + plan.size() * kPlanStepSize, 0);
  const int32_t* words = &header.unused0[0];
  for (size_t w = 0; w < kHeaderSize / 4; w++) kvd::Wr32(out.data() + w * 4, uint32_t(words[w]));
  kvd::Wr32(out.data() + kCodesOffsetOffset, uint32_t(kHeaderSize));
  kvd::Wr32(out.data() + kCodeCountOffset, uint32_t(codes.size()));
  const size_t planAt = kHeaderSize + codes.size();
  kvd::Wr32(out.data() + kPlanOffsetOffset, plan.empty() ? 0u : uint32_t(planAt));
  kvd::Wr32(out.data() + kPlanCountOffset, uint32_t(plan.size()));
  for (size_t i = 0; i < codes.size(); i++) out[kHeaderSize + i] = codes[i];
  for (size_t i = 0; i < plan.size(); i++) {
    uint8_t* p = out.data() + planAt + i * kPlanStepSize;
    kvd::Wr32(p, uint32_t(plan[i].skill));
    kvd::Wr32(p + 4, uint32_t(plan[i].mx));
    kvd::Wr32(p + 8, uint32_t(plan[i].my));
    kvd::Wr32(p + 12, uint32_t(plan[i].saved));
  }
  return out;
}

// ---- the mask of a map ----

// Whether mask cell (x, y) (0 ... 9 each) of a tile of the code is solid:
// the code's 10 x 10 pattern, which its picture draws.
inline bool IsSolidInTile(int code, int x, int y) {
  if (x < 0 || x >= kMaskPerTile || y < 0 || y >= kMaskPerTile) return false;
  switch (code) {
    case CODE_STONE:
    case CODE_THEME:
    case CODE_BRICK:
    case CODE_RUBBLE:
    case CODE_CLAY:
    case CODE_STEEL:
    case CODE_MOSS:
    case CODE_SAND:
    case CODE_ROOTS:
    case CODE_ICE:
    case CODE_GIRDER:
    case CODE_OBJECT_G: return true;  // a machine: workers from its right turn at it
    case CODE_SLAB_TOP: return y < 5;
    case CODE_SLAB_BOTTOM: return y >= 5;
    case CODE_STAIRS_RIGHT: return y >= 9 - x;  // one row higher each column to the right
    case CODE_STAIRS_LEFT: return y >= x;
    case CODE_PLANK: return y < 2;
    default: return false;  // empty, door, exit, elevators, shaft, objects
  }
}

inline bool MaskBit(const std::vector<uint8_t>& mask, int x, int y) {
  if (x < 0 || x >= kMaskWidth || y < 0 || y >= kMaskHeight) return false;
  const size_t at = size_t(y) * kMaskRowBytes + size_t(x) / 8;
  return at < mask.size() && (mask[at] & (0x80u >> (x % 8))) != 0;
}

inline void SetMaskBitIn(std::vector<uint8_t>& mask, int x, int y, bool solid) {
  if (x < 0 || x >= kMaskWidth || y < 0 || y >= kMaskHeight) return;
  const size_t at = size_t(y) * kMaskRowBytes + size_t(x) / 8;
  if (at >= mask.size()) return;
  const uint8_t bit = uint8_t(0x80u >> (x % 8));
  mask[at] = solid ? uint8_t(mask[at] | bit) : uint8_t(mask[at] & ~bit);
}

// The mask record (3750 bytes) drawn from the codes (300 of them; fewer:
// the rest empty), each tile its code's pattern.
inline std::vector<uint8_t> MaskFromCodes(const std::vector<uint8_t>& codes) {
  std::vector<uint8_t> mask(kMaskBytes, 0);
  for (size_t cell = 0; cell < codes.size() && cell < size_t(kCells); cell++) {
    const int col = int(cell) % kCols, row = int(cell) / kCols;
    for (int y = 0; y < kMaskPerTile; y++)
      for (int x = 0; x < kMaskPerTile; x++)
        if (IsSolidInTile(codes[cell], x, y))
          SetMaskBitIn(mask, col * kMaskPerTile + x, row * kMaskPerTile + y, true);
  }
  return mask;
}

// The characters of the text maps, one per code.
inline constexpr char kCodeChars[] = ".#=bTt/\\-rcDXUV|%SmnoiAB&EGC";
static_assert(sizeof(kCodeChars) == kCodeCount + 1, "one character a code");

// The code a character stands for in a map drawn as text rows (the shipped
// levels' sources, the tests' fixtures); -1 for none.
inline int CodeOfChar(char c) {
  if (c == ' ') return -1;
  for (int i = 0; i < kCodeCount; i++)
    if (kCodeChars[i] == c) return i;
  return -1;
}

inline char CharOfCode(int code) { return code >= 0 && code < kCodeCount ? kCodeChars[code] : '?'; }

}  // namespace olsmere_level
