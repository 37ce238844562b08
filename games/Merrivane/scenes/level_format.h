// Merrivane's two level records, stated once for the board that reads them,
// the content generator that writes them, the fuzz target and the tests,
// with their one reader and their writers.
//
// Member i of the map group (0x04860002) and member i of the spot group
// (0x04860003) make level map i. Both are raw data (resource type 3),
// little-endian, without alignment.
//
// A map:
//
//   offset  size  field
//   0       20    not read (the writer leaves it 0)
//   20      4     time limit in seconds, unsigned
//   24      4     byte offset of the cell bytes from the record's start
//   28      4     number of cell bytes (at most 300; fewer: the rest empty)
//   (24)    n     one tile type per cell, row by row from the top-left
//                 cell, 20 a row
//
// A spot list: spot records of 20 bytes each, at most 64 (the count is the
// record's size / 20; a shorter tail is not read):
//
//   0   4   the spot's cell, signed (-1: none)
//   4   4   not read
//   8   4   end cell of the spot's horizontal run (-1: none)
//   12  4   end cell of the spot's vertical run (-1: none)
//   16  4   not read
//
// Only standard types, so that the generator needs no system types.
#pragma once

#include <kvd/format.h>
#include <kvd/level_refusal.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace merrivane_level {

constexpr int kCols = 20;
constexpr int kRows = 15;
constexpr int kCells = kCols * kRows;
constexpr int kTypeCount = 18;  // tile types 0 to 17
constexpr size_t kMapHeadSize = 32;
constexpr size_t kTimeLimitOffset = 20;
constexpr size_t kCellOffsetOffset = 24;
constexpr size_t kCellCountOffset = 28;
constexpr size_t kSpotSize = 20;
constexpr int kMaxSpots = 64;
// A limit the level clock still holds at the slowest enemies (x 1.5, in ms).
constexpr uint32_t kMaxTimeLimit = uint32_t(2147483647.0 / 1500.0);

// Tile types (cell bytes).
enum : uint8_t {
  TILE_EMPTY = 0,
  TILE_BLOCK = 1,
  TILE_BRICK = 2,           // drawn with the level's brick style
  TILE_LADDER_UPDOWN = 3,   // a ladder left up and down only
  TILE_LADDER = 4,
  TILE_EXIT_LADDER = 5,     // hidden until the last item is taken
  TILE_ROPE = 6,            // drawn a row lower
  TILE_EXIT_ROPE = 7,       // hidden, drawn a row lower
  TILE_DECORATION = 8,      // behaves as empty
  TILE_ITEM = 12,
  TILE_RUNNER = 13,
  TILE_ENEMY = 14,
  TILE_HIDE_SPOT = 15,
  TILE_HIDE_REFUSING = 16,  // refuses in a third of the tries
  TILE_SOLID_HIDDEN = 17,   // solid, not drawn
};

// What a tile type is for the board: its cell flags (the board's CELL_*
// bits), whether it is drawn, hidden until the last item is taken, drawn
// one row lower in the tile layer, drawn with the level's brick style.
struct TILETYPEINFO {
  uint32_t flags;
  bool drawn;
  bool hidden;
  bool rowLower;
  bool brick;
};

inline constexpr TILETYPEINFO kTileTypes[kTypeCount] = {
    {0x6FE, false, false, false, false},    // 0 empty
    {0, true, false, false, false},         // 1 solid block
    {0x100, true, false, false, true},      // 2 brick
    {0x4055, true, false, false, false},    // 3 ladder, up and down only
    {0x40FF, true, false, false, false},    // 4 ladder
    {0xC0FF, true, true, false, false},     // 5 exit ladder
    {0x22FE, true, false, true, false},     // 6 rope
    {0xA2FE, true, true, true, false},      // 7 exit rope
    {0x6FE, true, false, false, false},     // 8 decoration
    {0x6FE, false, false, false, false},    // 9
    {0x6FE, false, false, false, false},    // 10
    {0x6FE, false, false, false, false},    // 11
    {0x6FE, false, false, false, false},    // 12 item start
    {0x6FE, false, false, false, false},    // 13 runner start
    {0x6FE, false, false, false, false},    // 14 enemy start
    {0x406FE, false, false, false, false},  // 15 hide spot
    {0x406FE, false, false, false, false},  // 16 refusing hide spot
    {0, false, false, false, false},        // 17 solid, not drawn
};

// A map as the reader leaves it: every one of the 300 cells (past the
// record's count: empty).
struct MERRIVANELEVEL {
  uint32_t timeLimit;  // seconds
  int cellCount;       // cell bytes the record gave
  uint8_t cells[kCells];
};

// A spot record as stored.
struct MERRIVANESPOT {
  int32_t cell;     // -1: none
  int32_t unused4;
  int32_t runEndH;  // end cell of the horizontal run, -1: none
  int32_t runEndV;  // end cell of the vertical run, -1: none
  int32_t unused16;
};

// Why the reader refused a level; kNone when it took it.
enum class Refusal {
  kNone,
  kMapShort,        // a map under 32 bytes
  kCellsPastEnd,    // the cell bytes run past the record's end
  kTooManyCells,    // more than 300 cell bytes
  kBadType,         // a cell byte of 18 or more
  kRopeInBottomRow, // a rope (6, 7) in the bottom row: drawn below the grid
  kNoRunner,        // no runner start: nothing could end the level
  kLimitOverflow,   // a time limit the level clock overflows on at x 1.5
  kTooManySpots,    // more than 64 spot records
  kSpotCell,        // a spot's cell outside -1 ... 299
  kRunEndOffGrid,   // a run end (not -1) outside the grid
  kRunEndOffLine,   // a run end off its spot's row (horizontal) or column (vertical)
  kNoSpotList,      // the spot-list record is missing (the loader's; the reader takes
                    // no list as an empty one)
};

// Which record, which field, which value: the reader's whole answer.
using REFUSAL = kvd::LevelRefusal<Refusal>;

inline const char* RefusalReason(Refusal r) {
  switch (r) {
    case Refusal::kNone: return "taken";
    case Refusal::kMapShort: return "a map under 32 bytes";
    case Refusal::kCellsPastEnd: return "cell bytes past the record's end";
    case Refusal::kTooManyCells: return "more than 300 cell bytes";
    case Refusal::kBadType: return "a cell byte of 18 or more";
    case Refusal::kRopeInBottomRow: return "a rope in the bottom row";
    case Refusal::kNoRunner: return "no runner start";
    case Refusal::kLimitOverflow: return "a time limit overflowing the level clock";
    case Refusal::kTooManySpots: return "more than 64 spots";
    case Refusal::kSpotCell: return "a spot cell outside -1 ... 299";
    case Refusal::kRunEndOffGrid: return "a run end off the grid";
    case Refusal::kRunEndOffLine: return "a run end off its spot's row or column";
    case Refusal::kNoSpotList: return "no spot-list record";
  }
  return "refused";
}

// "map 3, cell 281 (cell byte) = 6: a rope in the bottom row".
inline std::string DescribeRefusal(const REFUSAL& r) { return kvd::DescribeLevelRefusal("map", r, RefusalReason(r.why)); }

namespace detail {

using kvd::Refuse;

inline int32_t Rd32s(const uint8_t* p) { return int32_t(kvd::Rd32(p)); }

}  // namespace detail

// The one reader: checks the map (mapSize bytes at map) and the spot list
// (spotSize bytes at spots) whole, rule by rule in the order of Refusal, and
// only when every rule holds fills *level and spotsOut[0 ... *spotCount - 1]
// (each when given). member names the records in the refusal. TRUE when both
// are taken; why (when given) receives the answer either way.
inline bool ReadLevel(int member, const uint8_t* map, size_t mapSize, const uint8_t* spots, size_t spotSize,
                      MERRIVANELEVEL* level, MERRIVANESPOT* spotsOut, int* spotCount, REFUSAL* why) {
  using detail::Refuse;
  using detail::Rd32s;
  if (why) *why = REFUSAL{Refusal::kNone, member, nullptr, -1, 0};
  if (!map || mapSize < kMapHeadSize)
    return Refuse(why, member, Refusal::kMapShort, "record size", -1, map ? int64_t(mapSize) : 0);
  const uint32_t offset = kvd::Rd32(map + kCellOffsetOffset), count = kvd::Rd32(map + kCellCountOffset);
  if (uint64_t(offset) + count > mapSize)
    return Refuse(why, member, Refusal::kCellsPastEnd, "cell bytes end", -1, int64_t(offset) + count);
  if (count > uint32_t(kCells)) return Refuse(why, member, Refusal::kTooManyCells, "cell count", -1, count);
  const uint8_t* cells = map + offset;
  bool runner = false;
  for (uint32_t i = 0; i < count; i++) {
    if (cells[i] >= kTypeCount) return Refuse(why, member, Refusal::kBadType, "cell byte", int(i), cells[i]);
    if ((cells[i] == TILE_ROPE || cells[i] == TILE_EXIT_ROPE) && int(i) / kCols == kRows - 1)
      return Refuse(why, member, Refusal::kRopeInBottomRow, "cell byte", int(i), cells[i]);
    runner = runner || cells[i] == TILE_RUNNER;
  }
  if (!runner) return Refuse(why, member, Refusal::kNoRunner, "runner start", -1, 0);
  const uint32_t limit = kvd::Rd32(map + kTimeLimitOffset);
  if (limit > kMaxTimeLimit) return Refuse(why, member, Refusal::kLimitOverflow, "time limit", -1, limit);
  const size_t n = spots ? spotSize / kSpotSize : 0;
  if (n > size_t(kMaxSpots)) return Refuse(why, member, Refusal::kTooManySpots, "spot count", -1, int64_t(n));
  for (size_t i = 0; i < n; i++) {
    const uint8_t* p = spots + i * kSpotSize;
    const int32_t cell = Rd32s(p), ends[2] = {Rd32s(p + 8), Rd32s(p + 12)};
    if (cell < -1 || cell >= kCells) return Refuse(why, member, Refusal::kSpotCell, "spot cell", int(i), cell);
    for (int e = 0; e < 2; e++) {
      const char* field = e == 0 ? "spot horizontal run end" : "spot vertical run end";
      const int32_t end = ends[e];
      if (end == -1) continue;
      if (end < 0 || end >= kCells) return Refuse(why, member, Refusal::kRunEndOffGrid, field, int(i), end);
      if (cell >= 0 && (e == 0 ? end / kCols != cell / kCols : end % kCols != cell % kCols))
        return Refuse(why, member, Refusal::kRunEndOffLine, field, int(i), end);
    }
  }
  if (level) {
    level->timeLimit = limit;
    level->cellCount = int(count);
    for (int i = 0; i < kCells; i++) level->cells[i] = uint32_t(i) < count ? cells[i] : uint8_t(TILE_EMPTY);
  }
  if (spotsOut)
    for (size_t i = 0; i < n; i++) {
      const uint8_t* p = spots + i * kSpotSize;
      spotsOut[i] = MERRIVANESPOT{Rd32s(p), Rd32s(p + 4), Rd32s(p + 8), Rd32s(p + 12), Rd32s(p + 16)};
    }
  if (spotCount) *spotCount = int(n);
  return true;
}

// The tile type a character stands for in a map drawn as text rows (the
// shipped maps' sources, the tests' boards); -1 for none.
inline int TileTypeOfChar(char c) {
  switch (c) {
    case '.': return TILE_EMPTY;
    case '#': return TILE_BLOCK;
    case '=': return TILE_BRICK;
    case '|': return TILE_LADDER_UPDOWN;
    case 'H': return TILE_LADDER;
    case 'E': return TILE_EXIT_LADDER;
    case '-': return TILE_ROPE;
    case '~': return TILE_EXIT_ROPE;
    case '*': return TILE_DECORATION;
    case '$': return TILE_ITEM;
    case 'R': return TILE_RUNNER;
    case 'X': return TILE_ENEMY;
    case 'h': return TILE_HIDE_SPOT;
    case 'r': return TILE_HIDE_REFUSING;
    case '@': return TILE_SOLID_HIDDEN;
    default: return -1;
  }
}

// The map writer: the 32-byte head (the unread words 0, the limit, the cell
// bytes at offset 32 and their count), then the cells as given, whatever
// they are: the reader decides what it takes.
inline std::vector<uint8_t> WriteMap(uint32_t timeLimit, const std::vector<uint8_t>& cells) {
  std::vector<uint8_t> out(kMapHeadSize + cells.size(), 0);
  kvd::Wr32(out.data() + kTimeLimitOffset, timeLimit);
  kvd::Wr32(out.data() + kCellOffsetOffset, uint32_t(kMapHeadSize));
  kvd::Wr32(out.data() + kCellCountOffset, uint32_t(cells.size()));
  for (size_t i = 0; i < cells.size(); i++) out.at(kMapHeadSize + i) = cells[i];
  return out;
}

// The spot-list writer: every record as given, 20 bytes each.
inline std::vector<uint8_t> WriteSpots(const std::vector<MERRIVANESPOT>& spots) {
  std::vector<uint8_t> out(kSpotSize * spots.size());
  uint8_t* p = out.data();
  for (const MERRIVANESPOT& s : spots) {
    kvd::Wr32(p, uint32_t(s.cell));
    kvd::Wr32(p + 4, uint32_t(s.unused4));
    kvd::Wr32(p + 8, uint32_t(s.runEndH));
    kvd::Wr32(p + 12, uint32_t(s.runEndV));
    kvd::Wr32(p + 16, uint32_t(s.unused16));
    p += kSpotSize;
  }
  return out;
}

}  // namespace merrivane_level
