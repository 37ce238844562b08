// CBitMask: a rectangle of bits, one per cell, rows from the top, the most
// significant bit of a byte the leftmost cell of its eight. The level's
// collision mask (a set bit is solid).
//
// The bit operations do not check their coordinates: callers keep them
// inside the mask (GetBit alone answers FALSE while there is no data).
#pragma once

#include <windows.h>

class CBitMask {
 public:
  CBitMask() = default;
  virtual ~CBitMask();
  CBitMask(const CBitMask&) = delete;
  CBitMask& operator=(const CBitMask&) = delete;

  // Frees the old data and allocates height rows of (width + 7) / 8 bytes,
  // zeroed. FALSE when out of memory or for a size of 0 or below (no data
  // is left either way).
  BOOL Create(int width, int height);

  BOOL GetBit(int x, int y) const;
  void SetBit(int x, int y, BOOL on);
  BYTE* GetData() const { return data; }
  // The bytes of row y.
  BYTE* GetRow(int y) const { return data + y * bytesPerRow; }

  // The row operations: bit x of a row.
  static BOOL TestBit(const BYTE* row, int x) { return (row[x >> 3] & kBits[x & 7]) != 0; }
  static void SetRowBit(BYTE* row, int x, BOOL on) {
    if (on)
      row[x >> 3] = static_cast<BYTE>(row[x >> 3] | kBits[x & 7]);
    else
      row[x >> 3] = static_cast<BYTE>(row[x >> 3] & ~kBits[x & 7]);
  }

  // Cells (width x height) and bytes of data (rows x bytes per row).
  int GetCells() const { return cells; }
  int GetSize() const { return bytesPerRow * height; }
  int GetBytesPerRow() const { return bytesPerRow; }
  int GetWidth() const { return width; }
  int GetHeight() const { return height; }

 private:
  static constexpr BYTE kBits[8] = {0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01};

  BYTE* data = nullptr;
  int cells = 0;  // width x height
  int bytesPerRow = 0;
  int width = 0;
  int height = 0;
};
