// The Nubrane level record, stated once for the level map that reads it, the
// content generator that writes it, the fuzz target and the tests.
//
// A record is raw data (resource type 3), little-endian, read and written
// field by field with the format module's helpers:
//
//   offset              size       field
//   0                   2          width in cells, signed 16-bit, 1 or more
//   2                   2          height in cells, signed 16-bit, 1 or more
//   4                   2 x cells  tile codes, unsigned 16-bit, row-major
//                                  (cell index = row x width + column)
//   4 + 2 x cells       4 x cells  floor: one byte per half-size sub-tile,
//                                  row-major over (2 x width) x (2 x height);
//                                  each byte an image index (from 0) of the
//                                  floor group
//
// cells = width x height, at most kMaxCells. A tile code holds the tile type
// in bits 0-7 and a parameter (orientation) in bits 8-11; bits 12-15 are not
// used. Only <cstdint> types, so the generator needs no system types.
#pragma once

#include <kvd/format.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace nubrane_level {

constexpr size_t kWidthOffset = 0;
constexpr size_t kHeightOffset = 2;
constexpr size_t kHeadSize = 4;       // the two dimensions
constexpr size_t kTileCodeSize = 2;   // bytes per cell in the tile codes
constexpr size_t kFloorPerCell = 4;   // floor bytes per cell (2 x 2 sub-tiles)
constexpr size_t kBytesPerCell = kTileCodeSize + kFloorPerCell;
constexpr int kMaxCells = 1600;
constexpr int kMaxDimension = kMaxCells;  // one row of 1600 cells is allowed
constexpr size_t kMaxTileBytes = kTileCodeSize * kMaxCells;
constexpr size_t kMaxFloorBytes = kFloorPerCell * kMaxCells;

// Parts of a tile code.
constexpr int TileType(uint16_t code) { return code & 0xFF; }
constexpr int TileParam(uint16_t code) { return (code >> 8) & 0x0F; }
constexpr uint16_t MakeTileCode(int type, int param = 0) {
  return uint16_t((type & 0xFF) | (param & 0x0F) << 8);
}

// TRUE for a size a map may have: each dimension 1 or more and at most
// kMaxCells cells in all (each dimension is checked first, so -40 x -40
// does not pass as 1600 cells).
constexpr bool IsValidSize(int width, int height) {
  return width >= 1 && height >= 1 && width <= kMaxCells && height <= kMaxCells &&
         width * height <= kMaxCells;
}

// Bytes a record of a valid size needs: 4 + 6 x cells.
constexpr size_t RecordSize(int width, int height) {
  return kHeadSize + kBytesPerCell * size_t(width) * size_t(height);
}
constexpr size_t TileCodesOffset() { return kHeadSize; }
constexpr size_t FloorOffset(int width, int height) {
  return kHeadSize + kTileCodeSize * size_t(width) * size_t(height);
}

// The record's dimensions as stored (not yet checked); FALSE when the record
// is too short to hold them.
inline bool ReadSize(const uint8_t* rec, size_t size, int* width, int* height) {
  if (!rec || size < kHeadSize) return false;
  *width = kvd::Rd16s(rec + kWidthOffset);
  *height = kvd::Rd16s(rec + kHeightOffset);
  return true;
}

// The tile code of a cell of a record whose size was checked.
inline uint16_t ReadTileCode(const uint8_t* rec, int cell) {
  return kvd::Rd16(rec + kHeadSize + kTileCodeSize * size_t(cell));
}

// A whole record from its parts: codes has width x height entries, floor
// 4 x width x height bytes. Empty when the size is not valid or the parts
// do not match it.
inline std::vector<uint8_t> WriteRecord(int width, int height, const std::vector<uint16_t>& codes,
                                        const std::vector<uint8_t>& floor) {
  std::vector<uint8_t> out;
  if (!IsValidSize(width, height)) return out;
  const size_t cells = size_t(width) * size_t(height);
  if (codes.size() != cells || floor.size() != kFloorPerCell * cells) return out;
  out.resize(RecordSize(width, height));
  kvd::Wr16(out.data() + kWidthOffset, uint16_t(int16_t(width)));
  kvd::Wr16(out.data() + kHeightOffset, uint16_t(int16_t(height)));
  for (size_t i = 0; i < cells; i++) kvd::Wr16(out.data() + kHeadSize + kTileCodeSize * i, codes[i]);
  for (size_t i = 0; i < floor.size(); i++) out[FloorOffset(width, height) + i] = floor[i];
  return out;
}

// The same without any check: the dimensions as given, whatever parts follow
// (for records that must be refused).
inline std::vector<uint8_t> WriteRawRecord(int width, int height, const std::vector<uint16_t>& codes,
                                           const std::vector<uint8_t>& floor) {
  std::vector<uint8_t> out(kHeadSize + kTileCodeSize * codes.size() + floor.size());
  kvd::Wr16(out.data() + kWidthOffset, uint16_t(int16_t(width)));
  kvd::Wr16(out.data() + kHeightOffset, uint16_t(int16_t(height)));
  for (size_t i = 0; i < codes.size(); i++) kvd::Wr16(out.data() + kHeadSize + kTileCodeSize * i, codes[i]);
  for (size_t i = 0; i < floor.size(); i++) out[kHeadSize + kTileCodeSize * codes.size() + i] = floor[i];
  return out;
}

}  // namespace nubrane_level
