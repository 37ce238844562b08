// The collision mask's bits: sizes, the bit order within a byte and a row,
// the row operations, a new size clearing everything, no data.
#include <gtest/gtest.h>

#include "bit_mask.h"

namespace {

TEST(OlsmereBitMask, RowsOfWholeBytesWithTheLeftmostCellInTheTopBit) {
  CBitMask m;
  EXPECT_FALSE(m.GetBit(0, 0)) << "no data yet";
  EXPECT_EQ(m.GetData(), nullptr);
  struct Size {
    int w, h, perRow, bytes;
  } sizes[] = {{200, 150, 25, 3750}, {9, 2, 2, 4}, {8, 1, 1, 1}, {1, 3, 1, 3}};
  for (const Size& s : sizes) {
    ASSERT_TRUE(m.Create(s.w, s.h));
    EXPECT_EQ(m.GetBytesPerRow(), s.perRow) << s.w;
    EXPECT_EQ(m.GetSize(), s.bytes) << s.w;
    EXPECT_EQ(m.GetCells(), s.w * s.h) << s.w;
    EXPECT_EQ(m.GetWidth(), s.w);
    EXPECT_EQ(m.GetHeight(), s.h);
  }
  ASSERT_TRUE(m.Create(200, 150));
  struct Bit {
    int x, y, byte;
    BYTE value;
  } bits[] = {{0, 0, 0, 0x80}, {7, 0, 0, 0x01}, {8, 0, 1, 0x80}, {3, 1, 25 + 0, 0x10}, {199, 149, 3749, 0x01}};
  for (const Bit& b : bits) {
    m.SetBit(b.x, b.y, TRUE);
    EXPECT_EQ(m.GetData()[b.byte], b.value) << b.x << "," << b.y;
    EXPECT_TRUE(m.GetBit(b.x, b.y));
    EXPECT_FALSE(m.GetBit(b.x == 0 ? 1 : b.x - 1, b.y)) << "only its own bit";
    m.SetBit(b.x, b.y, FALSE);
    EXPECT_EQ(m.GetData()[b.byte], 0) << b.x << "," << b.y;
  }
  // The row operations on one row's bytes.
  BYTE* row = m.GetRow(10);
  EXPECT_EQ(row, m.GetData() + 250);
  CBitMask::SetRowBit(row, 13, TRUE);
  EXPECT_EQ(row[1], 0x04);
  EXPECT_TRUE(CBitMask::TestBit(row, 13));
  EXPECT_TRUE(m.GetBit(13, 10));
  CBitMask::SetRowBit(row, 13, FALSE);
  EXPECT_FALSE(CBitMask::TestBit(row, 13));
  // Made anew: all clear; a size of 0 leaves no data.
  m.SetBit(50, 50, TRUE);
  ASSERT_TRUE(m.Create(200, 150));
  EXPECT_FALSE(m.GetBit(50, 50));
  EXPECT_FALSE(m.Create(0, 150));
  EXPECT_EQ(m.GetData(), nullptr);
  EXPECT_FALSE(m.GetBit(0, 0));
  EXPECT_FALSE(m.Create(200, -1));
}

}  // namespace
