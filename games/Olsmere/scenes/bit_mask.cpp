/*
 * Manages the bit storage of CBitMask and passes single-bit access to the header's row helpers.
 */
#include "bit_mask.h"

#include <new>

CBitMask::~CBitMask() { delete[] data; }

BOOL CBitMask::Create(int w, int h) {
  delete[] data;
  data = nullptr;
  cells = bytesPerRow = width = height = 0;
  if (w <= 0 || h <= 0) return FALSE;
  // Rounds up to whole bytes: 20 cells take 3, leaving 4 spare bits.
  const int perRow = (w + 7) / 8;
  data = new (std::nothrow) BYTE[static_cast<size_t>(perRow) * h]();
  if (!data) return FALSE;
  bytesPerRow = perRow;
  cells = w * h;
  width = w;
  height = h;
  return TRUE;
}

BOOL CBitMask::GetBit(int x, int y) const {
  if (!data) return FALSE;
  return TestBit(GetRow(y), x);
}

void CBitMask::SetBit(int x, int y, BOOL on) { SetRowBit(GetRow(y), x, on); }
