// The Dravolet level record, stated once for the level map that reads it, the
// content generator that writes it, the fuzz target and the tests, with its
// one reader and its one writer.
//
// A record is raw data (resource type 3, a member of the level group),
// little-endian, without alignment:
//
//   offset               size          field
//   0                    2             cols: cells per row, signed 16-bit
//   2                    2             rows: number of rows, signed 16-bit
//   4                    cols x rows   tile codes, one byte a cell, row by row
//                                      from the top row, each left to right
//   4 + cols x rows      6 x rows      one row record per row, top row first
//
// A row record (6 bytes):
//
//   0   1   high nibble: direction (0 left to right, 1 right to left);
//           low nibble: speed step (0 to 9)
//   1   1   spacing pattern (0 to 24; 25 and above: the row stays empty)
//   2   4   phase in pixels, signed 32-bit; 0x7FFFFFFF: chosen at random
//
// The row's first tile code gives its role: 0 and 8-29 row walkers (their
// speed, pattern, direction and phase are drawn by difficulty, so the record
// is not read), 1 walker-spawner rows, 2-4 lane traffic (the record is read),
// any other code none. Only standard types, so that the generator needs no
// system types.
#pragma once

#include <kvd/format.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace dravolet_level {

constexpr size_t kColsOffset = 0;
constexpr size_t kRowsOffset = 2;
constexpr size_t kHeadSize = 4;  // the two dimensions
constexpr size_t kRowSize = 6;   // bytes of a row record
constexpr int kMaxCells = 600;   // the map's cell table
constexpr int kMaxRows = 30;     // the map keeps 30 row records
constexpr int kMaxCode = 39;     // tile codes 0 to 39
constexpr int kHouses = 5;       // destinations 0 to 4: codes 30, 32, 34, 36, 38
constexpr int kFirstHouseCode = 30;
constexpr int kDirections = 2;
constexpr int kSpeeds = 10;
constexpr int kPatterns = 25;
constexpr int32_t kRandomPhase = 0x7FFFFFFF;

// A row record, decoded (the level map keeps one per row).
struct DRAVOLETROW {
  int direction;  // 0 left to right, 1 right to left
  int speed;      // speed step
  int32_t phase;  // pixels; kRandomPhase: at random at every level start
  int pattern;    // spacing pattern
};

// A level as the reader leaves it: what a record holds, in the map's arrays.
struct DRAVOLETLEVEL {
  int cols;
  int rows;
  uint8_t tiles[kMaxCells];       // cols x rows codes, row-major
  DRAVOLETROW rowInfo[kMaxRows];  // one per row, top row first
};

// Row roles by the first code of a row.
constexpr bool IsLaneCode(int code) { return code >= 2 && code <= 4; }
// The destination 0-4 of a house code (30, 32, 34, 36, 38), else -1.
constexpr int HouseOf(int code) {
  return code >= kFirstHouseCode && code < kFirstHouseCode + 2 * kHouses && (code - kFirstHouseCode) % 2 == 0
             ? (code - kFirstHouseCode) / 2
             : -1;
}
// The traveller's start cell: (cols / 2 - 1, rows - 2).
constexpr int StartCol(int cols) { return cols / 2 - 1; }
constexpr int StartRow(int rows) { return rows - 2; }

// Bytes a record of cols x rows needs: 4 + cols x rows + 6 x rows (sizes the
// reader takes only; others answer 0).
constexpr size_t RecordSize(int cols, int rows) {
  return cols < 1 || rows < 1 || rows > kMaxRows || cols * rows > kMaxCells
             ? 0
             : kHeadSize + size_t(cols) * size_t(rows) + kRowSize * size_t(rows);
}

// Why the reader refused a record; kNone when it took it.
enum class Refusal {
  kNone,
  kNoHead,             // shorter than the two dimensions
  kDimensionBelowOne,  // a dimension of 0 or less
  kDimensionOne,       // a dimension of 1: the start cell falls outside
  kTooManyRows,        // more than 30 rows
  kTooManyCells,       // more than 600 cells
  kShort,              // shorter than 4 + cols x rows + 6 x rows
  kCodeAbove39,        // a tile code above 39
  kSecondHouse,        // a second cell of one house code
  kLaneDirection,      // a lane row's direction above 1
  kLaneSpeed,          // a lane row's speed above 9
  kLanePhase,          // a lane row's phase below 0
};

inline const char* RefusalReason(Refusal r) {
  switch (r) {
    case Refusal::kNone: return "taken";
    case Refusal::kNoHead: return "shorter than its two dimensions";
    case Refusal::kDimensionBelowOne: return "a dimension below 1";
    case Refusal::kDimensionOne: return "a dimension of 1 (the start cell falls outside the grid)";
    case Refusal::kTooManyRows: return "more than 30 rows";
    case Refusal::kTooManyCells: return "more than 600 cells";
    case Refusal::kShort: return "shorter than its cells and row records";
    case Refusal::kCodeAbove39: return "a tile code above 39";
    case Refusal::kSecondHouse: return "a second cell of one house code";
    case Refusal::kLaneDirection: return "a lane row's direction above 1";
    case Refusal::kLaneSpeed: return "a lane row's speed above 9";
    case Refusal::kLanePhase: return "a lane row's phase below 0";
  }
  return "refused";
}

// The one reader: checks the record (size bytes at rec) whole, rule by rule
// in the order of Refusal, and only when every rule holds fills *out (when
// out is given). at, when given, receives the cell (codes, houses) or the row
// (lane rules) at fault, -1 for the other rules and for a record taken. Bytes
// after the row records are not read.
inline Refusal ReadLevel(const uint8_t* rec, size_t size, DRAVOLETLEVEL* out, int* at = nullptr) {
  if (at) *at = -1;
  if (!rec || size < kHeadSize) return Refusal::kNoHead;
  const int cols = kvd::Rd16s(rec + kColsOffset), rows = kvd::Rd16s(rec + kRowsOffset);
  if (cols < 1 || rows < 1) return Refusal::kDimensionBelowOne;
  if (cols == 1 || rows == 1) return Refusal::kDimensionOne;
  if (rows > kMaxRows) return Refusal::kTooManyRows;
  if (cols * rows > kMaxCells) return Refusal::kTooManyCells;
  if (size < RecordSize(cols, rows)) return Refusal::kShort;
  const int cells = cols * rows;
  const uint8_t* codes = rec + kHeadSize;
  bool house[kHouses] = {};
  for (int i = 0; i < cells; i++) {
    if (codes[i] > kMaxCode) {
      if (at) *at = i;
      return Refusal::kCodeAbove39;
    }
    const int h = HouseOf(codes[i]);
    if (h >= 0 && house[h]) {
      if (at) *at = i;
      return Refusal::kSecondHouse;
    }
    if (h >= 0) house[h] = true;
  }
  const uint8_t* rowRecs = codes + cells;
  for (int r = 0; r < rows; r++) {
    if (!IsLaneCode(codes[r * cols])) continue;
    const uint8_t* p = rowRecs + kRowSize * size_t(r);
    Refusal why = Refusal::kNone;
    if ((p[0] >> 4) >= kDirections) why = Refusal::kLaneDirection;
    else if ((p[0] & 15) >= kSpeeds) why = Refusal::kLaneSpeed;
    else if (int32_t(kvd::Rd32(p + 2)) < 0) why = Refusal::kLanePhase;
    if (why != Refusal::kNone) {
      if (at) *at = r;
      return why;
    }
  }
  if (out) {
    out->cols = cols;
    out->rows = rows;
    for (int i = 0; i < kMaxCells; i++) out->tiles[i] = i < cells ? codes[i] : 0;
    for (int r = 0; r < kMaxRows; r++) {
      DRAVOLETROW& row = out->rowInfo[r];
      if (r >= rows) {
        row = DRAVOLETROW{0, 0, 0, 0};
        continue;
      }
      const uint8_t* p = rowRecs + kRowSize * size_t(r);
      row.direction = p[0] >> 4;
      row.speed = p[0] & 15;
      row.pattern = p[1];
      row.phase = int32_t(kvd::Rd32(p + 2));
    }
  }
  return Refusal::kNone;
}

// The one writer: a record of the dimensions as given, then every tile code
// and every row record given (the direction and the speed each in their
// nibble, the pattern in its byte), whatever they are: the reader decides
// what it takes, so records it must refuse are written the same way.
inline std::vector<uint8_t> WriteLevel(int cols, int rows, const std::vector<uint8_t>& tiles,
                                       const std::vector<DRAVOLETROW>& rowInfo) {
  std::vector<uint8_t> out(kHeadSize + tiles.size() + kRowSize * rowInfo.size());
  kvd::Wr16(out.data() + kColsOffset, uint16_t(int16_t(cols)));
  kvd::Wr16(out.data() + kRowsOffset, uint16_t(int16_t(rows)));
  for (size_t i = 0; i < tiles.size(); i++) out[kHeadSize + i] = tiles[i];
  uint8_t* p = out.data() + kHeadSize + tiles.size();
  for (const DRAVOLETROW& row : rowInfo) {
    p[0] = uint8_t((row.direction & 15) << 4 | (row.speed & 15));
    p[1] = uint8_t(row.pattern);
    kvd::Wr32(p + 2, uint32_t(row.phase));
    p += kRowSize;
  }
  return out;
}

}  // namespace dravolet_level
