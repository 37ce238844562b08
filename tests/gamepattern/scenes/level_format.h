// One GamePattern level as the level pack stores it, stated once for the
// game and its content generator: a 2-byte data record, the column and the
// row of the cell the piece stands on, on the 12 x 16 grid of 20-pixel cells
// that covers the 240 x 320 screen. The top three rows lie under the command
// bar and the give-up corner, so the piece stands on rows 3-15.
#pragma once

#include <cstddef>
#include <cstdint>

namespace pattern_level {

constexpr int kCell = 20;
constexpr int kColumns = 12;
constexpr int kRows = 16;
constexpr int kFirstRow = 3;
constexpr size_t kRecordSize = 2;

enum class Refusal {
  kNone,
  kSize,    // not a 2-byte record
  kColumn,  // a column past 11
  kRow,     // a row under the bar or past 15
};

struct LEVEL {
  int column;
  int row;
};

// The piece's centre in the scene's view coordinates, whose origin is the
// centre of the screen.
constexpr int CentreX(const LEVEL& level) { return level.column * kCell + kCell / 2 - kColumns * kCell / 2; }
constexpr int CentreY(const LEVEL& level) { return level.row * kCell + kCell / 2 - kRows * kCell / 2; }

// The one check of a record: the reader and the generator both use it; the
// level lands in *out when it passes.
inline Refusal ReadRecord(const uint8_t* data, size_t size, LEVEL* out) {
  if (!data || size != kRecordSize) return Refusal::kSize;
  if (data[0] >= kColumns) return Refusal::kColumn;
  if (data[1] < kFirstRow || data[1] >= kRows) return Refusal::kRow;
  if (out) *out = {data[0], data[1]};
  return Refusal::kNone;
}

inline const char* RefusalText(Refusal why) {
  switch (why) {
    case Refusal::kNone: return "";
    case Refusal::kSize: return "not a 2-byte level record";
    case Refusal::kColumn: return "a column past 11";
    case Refusal::kRow: return "a row outside 3-15";
  }
  return "";
}

}  // namespace pattern_level
