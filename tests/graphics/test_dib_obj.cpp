// Bitmap objects: bounds and mirrors, hit tests, fills, tiling, lists,
// palettes, expansion and bitmap files.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

#include <quarrin/dib_list.h>
#include "dib_model.h"
#include <quarrin/dib_pal.h>
#include <quarrin/file_io.h>
#include <quarrin/mem.h>

using namespace dibmodel;

namespace {

bool SameRect(const tagRECT& r, LONG l, LONG t, LONG rr, LONG b) {
  return r.left == l && r.top == t && r.right == rr && r.bottom == b;
}

std::string RectText(const tagRECT& r) {
  return "(" + std::to_string(r.left) + ", " + std::to_string(r.top) + ", " + std::to_string(r.right) + ", " +
         std::to_string(r.bottom) + ")";
}

}  // namespace

// The longer half of an odd size lies left of and above the anchor: width 5 at 0 spans -3 to 2. A
// mirror negates and swaps the two edges around the origin, not around the anchor, so 7 to 12
// becomes -12 to -7. Bit 0x0001 mirrors left and right, 0x0100 top and bottom; 0x0080 alone
// changes nothing.
TEST(DibObj, BoundsAroundTheAnchorAndMirrored) {
  struct Case {
    int w, h, ax, ay;
    UINT flip;
    tagRECT expect;
  } const cases[] = {
      {5, 3, 0, 0, 0, {-3, -2, 2, 1}},
      {5, 3, 0, 0, 0x0001, {-2, -2, 3, 1}},
      {5, 3, 0, 0, 0x0100, {-3, -1, 2, 2}},
      {5, 3, 0, 0, 0x0101, {-2, -1, 3, 2}},
      {5, 3, 10, -4, 0, {7, -6, 12, -3}},
      {5, 3, 10, -4, 0x0001, {-12, -6, -7, -3}},
      {4, 2, 0, 0, 0x0080, {-2, -1, 2, 1}},
  };
  for (const Case& c : cases) {
    TestDib t = MakeDib(Image(c.w, c.h, 8, 1), false, false, c.ax, c.ay);
    tagRECT b;
    t.dib->GetBounds(b, c.flip);
    EXPECT_TRUE(SameRect(b, c.expect.left, c.expect.top, c.expect.right, c.expect.bottom))
        << c.w << "x" << c.h << " at " << c.ax << "," << c.ay << " flip " << c.flip << ": " << RectText(b);
    // The mirrored bounds are worked out for the answer alone; the object's own anchor has to stay
    // as it was.
    EXPECT_EQ(t.dib->anchor.x, c.ax);
    EXPECT_EQ(t.dib->anchor.y, c.ay);
  }
}

TEST(DibObj, HitTestsFollowMirrorsAndFlags) {
  // 5 x 3 at anchor (0, 0): bounds (-3, -2, 2, 1); only the top-left pixel is set.
  Image im(5, 3, 8);
  // Value 0 is transparent to the hit test. With flip 0x0001 the bounds run from -2 to 3, so the
  // image's first column is found at x = 2, the last one inside.
  im.at(0, 0) = 4;
  TestDib t = MakeDib(im);
  struct Probe {
    int x, y;
    UINT flip;
    BOOL hit;
  } const probes[] = {
      {-3, -2, 0, TRUE},      {-2, -2, 0, FALSE},     {-3, -1, 0, FALSE},
      {-2, -2, 0x0001, FALSE},  // the mirror's first column is the image's last column
      {2, -2, 0x0001, TRUE},    {-3, 1, 0x0100, TRUE}, {2, 1, 0x0101, TRUE},
      {2, -2, 0, FALSE},      {-4, -2, 0, FALSE},  // outside
  };
  for (const Probe& p : probes) EXPECT_EQ(t.dib->GetPixel(p.x, p.y, p.flip), p.hit) << p.x << "," << p.y << " " << p.flip;

  // With the opaque flag a zero pixel counts as a hit as well, but the bounds still apply: the
  // right edge, 2, is already outside.
  TestDib opaque = MakeDib(Image(5, 3, 8), false, false, 0, 0, DIBREC_OPAQUE);
  EXPECT_TRUE(opaque.dib->GetPixel(0, 0, 0));
  EXPECT_FALSE(opaque.dib->GetPixel(2, 0, 0));
  TestDib none = MakeDib(Image(5, 3, 8, 1), false, false, 0, 0, DIBREC_NOIMAGE);
  EXPECT_FALSE(none.dib->GetPixel(0, 0, 0));
}

// An image that draws nothing: every draw entry point leaves the target alone.
// A record of that kind may come with no pixel data at all.
TEST(DibObj, NoImageDrawsNothingAnywhere) {
  BYTE none[1] = {0};
  CDibData empty(DIBREC{6, 4, 0, 0, 8, DIBREC_NOIMAGE}, none, Ownership::Borrowed, 0);
  EXPECT_EQ(empty.surface, nullptr);
  EXPECT_TRUE(SameRect(empty.bounds, -3, -2, 3, 2));
  TestDib full = MakeDib(Image(6, 4, 8, 9), false, false, 0, 0, DIBREC_NOIMAGE);
  // Two ways to have no image: one object has no surface at all, the other has a filled surface
  // that the flag must keep from being drawn.
  for (CDibData* d : {&empty, full.dib.get()}) {
    auto dst = MakeTarget(Image(8, 8, 8, 1));
    tagRECT part = d->bounds;
    d->DibBlt(dst.get(), 0, 0, part, 0, DROP_COPY);
    d->DibBlt(dst.get(), 0, 0, 0, 0, 6, 4, 0, DROP_COPY);
    tagRECT all = {-4, -4, 4, 4};
    d->DibTile(dst.get(), all);
    EXPECT_TRUE(Pixels(*dst) == Image(8, 8, 8, 1));
    EXPECT_FALSE(d->GetPixel(0, 0, 0));
  }
  // A bitmap without surface as the target: nothing happens either.
  CDibData target;
  // With the flag cleared the source could draw, so it is the target's missing surface alone that
  // has to stop this call.
  full.dib->noImage = 0;
  full.dib->DibBlt(&target, 0, 0, 0, 0, 6, 4, 0, DROP_COPY);
}

TEST(DibObj, DibSetFillsBlocksAndTheWholeBitmap) {
  auto d = MakeTarget(Image(6, 4, 16, 0x1111));
  // A null rectangle stands for the whole bitmap.
  d->DibSet(nullptr, 0x8001);
  EXPECT_TRUE(Pixels(*d) == Image(6, 4, 16, 0x8001));
  // Rectangles here count from the bitmap's top-left pixel, not from the anchor, with right and
  // bottom excluded: columns 1 to 3 and, after the limit, rows 2 and 3.
  tagRECT r = {1, 2, 4, 9};  // reaches past the bottom: limited to the bitmap
  d->DibSet(&r, 0x0002);
  Image expect(6, 4, 16, 0x8001);
  for (int y = 2; y < 4; ++y)
    for (int x = 1; x < 4; ++x) expect.at(x, y) = 2;
  EXPECT_TRUE(Pixels(*d) == expect);
  // Limited on the right in the same way: the bitmap is 6 wide, so column 5 of row 0 is the one
  // pixel to change.
  d->DibSet(5, 0, 10, 1, 7);
  expect.at(5, 0) = 7;
  EXPECT_TRUE(Pixels(*d) == expect);
}

// A 16 x 16 pattern over a 40-pixel-wide rectangle with phase 0 gives blocks
// 16, 16 and 8 wide: each destination pixel holds the pattern pixel of its
// column and row modulo 16, and nothing outside the rectangle changes.
TEST(DibObj, DibTileCoversTheRectangleWithThePattern) {
  Image pattern(16, 16, 16);
  // Column and row are packed into separate bits, so no two pattern pixels are equal and a shift
  // or a swap of axes shows up. The top bit keeps them all different from the background 0x1234.
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) pattern.at(x, y) = 0x8000 | (y << 5) | x;
  TestDib p = MakeDib(pattern);  // bounds (-8, -8, 8, 8)
  auto dst = MakeTarget(Image(64, 40, 16, 0x1234));  // bounds (-32, -20, 32, 20)
  // Column 8 of dst, plus the pattern's bounds.right of 8, is a whole pattern: phase 0.
  tagRECT r = {-24, -12, 16, 12};
  // In pixels of dst, whose bounds start at (-32, -20), this covers columns 8 to 47 and rows 8 to
  // 31.
  p.dib->DibTile(dst.get(), r);
  const Image got = Pixels(*dst);
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 64; ++x) {
      const bool inside = x >= 8 && x < 48 && y >= 8 && y < 32;
      const uint32_t expect = inside ? pattern.at((x - 8) % 16, (y - 8) % 16) : 0x1234;
      ASSERT_EQ(got.at(x, y), expect) << x << "," << y;
    }
  // Another phase: the pattern stays fixed to the same grid.
  auto dst2 = MakeTarget(Image(64, 40, 16, 0x1234));
  // Columns 11 to 29 and rows 5 to 22 of dst2. The grid does not move with the rectangle: column
  // 11 shows pattern column 3, as it would in the first test. The check adds 8 where that one
  // subtracts 8, the same modulo 16, because rows below 8 would give a negative remainder.
  tagRECT r2 = {-21, -15, -2, 3};
  p.dib->DibTile(dst2.get(), r2);
  const Image got2 = Pixels(*dst2);
  for (int y = 5; y < 23; ++y)
    for (int x = 11; x < 30; ++x) ASSERT_EQ(got2.at(x, y), pattern.at((x + 8) % 16, (y + 8) % 16)) << x << "," << y;
}

TEST(DibObj, ListDrawsMembersInOrderWithinTheUnionOfTheirBounds) {
  TestDib a = MakeDib(Image(4, 4, 8, 1), false, false, -1, 0);  // (-3, -2, 1, 2)
  TestDib b = MakeDib(Image(4, 4, 8, 2), false, false, 1, 1);   // (-1, -1, 3, 3)
  CDibList list;
  EXPECT_FALSE(list.AddDib(nullptr));
  // a takes the even places and b the odd ones, so the same object may be in the list several
  // times.
  for (int i = 0; i < 6; ++i) ASSERT_TRUE(list.AddDib(i % 2 ? b.dib.get() : a.dib.get()));
  EXPECT_EQ(list.members.Size(), 6u);
  EXPECT_EQ(list.members.Capacity(), 8u);
  EXPECT_EQ(list.GetDib(0), a.dib.get());
  EXPECT_EQ(list.GetDib(5), b.dib.get());
  EXPECT_EQ(list.GetDib(6), nullptr);
  EXPECT_TRUE(SameRect(list.bounds, -3, -2, 3, 3));
  // The copy holds the same member pointers, not new bitmaps, so a and b have to outlive both
  // lists.
  CDibList copy(list);
  EXPECT_EQ(copy.members.Size(), 6u);
  EXPECT_EQ(copy.GetDib(3), b.dib.get());

  auto dst = MakeTarget(Image(8, 8, 8, 0));  // bounds (-4, -4, 4, 4)
  tagRECT part = {-3, -2, 3, 3};
  copy.DibBlt(dst.get(), part.left, part.top, part, 0, DROP_TRANSPARENT);
  const Image got = Pixels(*dst);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) {
      const int vx = x - 4, vy = y - 4;
      // b is the last member and is drawn over a, so where the two overlap the pixel is 2. The
      // corners of the union that neither covers keep the 0 of the target.
      const uint32_t expect = (vx >= -1 && vx < 3 && vy >= -1 && vy < 3) ? 2 : (vx >= -3 && vx < 1 && vy >= -2 && vy < 2) ? 1 : 0;
      EXPECT_EQ(got.at(x, y), expect) << vx << "," << vy;
    }
  EXPECT_TRUE(list.GetPixel(2, 2, 0));
  EXPECT_TRUE(list.GetPixel(-3, -2, 0));
  // This point lies inside the union of the bounds but in neither member: a ends above row 2 and b
  // begins at column -1. The hit test therefore has to ask the members, not just the list's
  // bounds.
  EXPECT_FALSE(list.GetPixel(-3, 2, 0));
}

TEST(DibObj, PaletteKeepsAtMost256Entries) {
  std::vector<BYTE> raw(300 * 4);
  for (size_t i = 0; i < raw.size(); ++i) raw[i] = BYTE(i * 7 + 1);
  CDibPal big(raw.data(), 300);
  EXPECT_EQ(big.palVersion, 0x300);
  EXPECT_EQ(big.palNumEntries, 256);
  CDibPal small(raw.data(), 3);
  uint32_t entries[256];
  ASSERT_EQ(small.GetEntries(entries), 3u);
  // An entry is its four raw bytes read with the lowest first; entry 1 starts at byte 4.
  EXPECT_EQ(entries[1], uint32_t(raw[4]) | uint32_t(raw[5]) << 8 | uint32_t(raw[6]) << 16 | uint32_t(raw[7]) << 24);
  EXPECT_EQ(small.palPalEntry[3].peRed, 0);  // past count: zero
  RGBQUAD quads[3];
  // The fill makes untouched bytes visible: GetRgbQuads sets the three colours, which an RGBQUAD
  // stores in the order blue, green, red, and leaves rgbReserved alone.
  std::memset(quads, 0xAB, sizeof quads);
  ASSERT_EQ(small.GetRgbQuads(quads), 3u);
  EXPECT_EQ(quads[2].rgbRed, raw[8]);
  EXPECT_EQ(quads[2].rgbGreen, raw[9]);
  EXPECT_EQ(quads[2].rgbBlue, raw[10]);
  EXPECT_EQ(quads[2].rgbReserved, 0xAB);
}

TEST(DibObj, CopiesShareTheSurfaceWithoutOwningIt) {
  TestDib t = MakeDib(Image(4, 2, 8, 5), true, false, 3, 4);
  {
    // The copy borrows the surface, so the original has to live at least as long, or until the
    // copy is expanded.
    CDibData copy(*t.dib);
    EXPECT_EQ(copy.surface, t.dib->surface);
    EXPECT_FALSE(copy.ownsSurface);
    EXPECT_TRUE(copy.rle);
    EXPECT_TRUE(SameRect(copy.bounds, 1, 3, 5, 5));
    // Expanding a copy gives it a plain surface of its own; the original keeps its coded one.
    ASSERT_TRUE(copy.Expand());
    EXPECT_NE(copy.surface, t.dib->surface);
    EXPECT_TRUE(copy.ownsSurface);
    EXPECT_TRUE(Pixels(copy) == Image(4, 2, 8, 5));
  }
  // By now the copy and its expanded surface are gone. The original must still be coded and
  // readable, which fails if the copy released or changed the shared surface.
  EXPECT_TRUE(t.dib->rle);
  EXPECT_EQ(t.dib->surface->GetPixel(3, 1), 5u);
}

// ---- bitmap files ----

namespace {

class DibFile : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/vt_dibfile_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
  }
  void TearDown() override {
    for (const std::string& f : files_) unlink(f.c_str());
    rmdir(dir_.c_str());
  }
  // The host path of a file in the test folder, and its path in the platform's form.
  std::string Host(const char* name) {
    // The name is noted before the file exists, so TearDown removes it even when a test stops
    // halfway.
    files_.push_back(dir_ + "/" + name);
    return files_.back();
  }
  static std::u16string Wide(const std::string& host) {
    std::u16string w;
    for (char c : host) w.push_back(c == '/' ? u'\\' : char16_t(c));
    return w;
  }
  static void WriteBytes(const std::string& path, const std::vector<BYTE>& bytes) {
    FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  }
  static BOOL ReadFile(const std::string& host, CDibData& into) {
    CFileIO file(Wide(host).c_str());
    if (!file.Open(CFileIO::modeRead)) return FALSE;
    return into.Read(&file);
  }

  std::string dir_;
  std::vector<std::string> files_;
};

// A bitmap file: 14-byte file header, 40-byte information header, a colour
// table of colours entries, then imageBytes of zeroed bits.
std::vector<BYTE> BitmapFile(int32_t width, int32_t height, uint16_t bitCount, uint32_t compression = 0,
                             uint32_t colours = 0, uint32_t imageBytes = 0, uint32_t offBits = 0) {
  // imageBytes is taken as given and not checked against width and height, which lets a test build
  // files whose bits are too short for their size.
  std::vector<BYTE> f(54 + 4 * colours + imageBytes, 0);
  // Zero stands for the usual place, right after the headers and the colour table: 54 without
  // colours, 1078 with 256 of them.
  if (!offBits) offBits = 54 + 4 * colours;
  kvd::Wr16(f.data(), 0x4D42);
  kvd::Wr32(f.data() + 2, uint32_t(f.size()));
  kvd::Wr32(f.data() + 10, offBits);
  kvd::Wr32(f.data() + 14, 40);
  // Signed sizes are stored as their 32-bit pattern: a height of -2 becomes 0xFFFFFFFE, which in
  // this format means that the top row comes first.
  kvd::Wr32(f.data() + 18, uint32_t(width));
  kvd::Wr32(f.data() + 22, uint32_t(height));
  kvd::Wr16(f.data() + 26, 1);
  kvd::Wr16(f.data() + 28, bitCount);
  kvd::Wr32(f.data() + 30, compression);
  return f;
}

}  // namespace

TEST_F(DibFile, RoundTripOfFourAndEightBitBitmaps) {
  // A fixed seed gives the same images on every run, so a failure can be repeated.
  std::mt19937 rng(3);
  struct Case {
    int bpp;
    bool coded;
  } const cases[] = {{8, false}, {4, false}, {8, true}};
  for (const Case& c : cases) {
    const Image im = RandomImage(rng, 7, 5, c.bpp);
    TestDib t = MakeDib(im, c.coded);
    const std::string host = Host(c.coded ? "coded.bmp" : c.bpp == 8 ? "eight.bmp" : "four.bmp");
    {
      // The block ends the writer's life before the file is opened again for checking.
      CFileIO out(Wide(host).c_str());
      ASSERT_TRUE(out.Create());
      ASSERT_TRUE(t.dib->Write(&out));
    }
    // The file: headers, the colour table of the depth, the bits.
    FILE* f = std::fopen(host.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    std::vector<BYTE> bytes(4096);
    bytes.resize(std::fread(bytes.data(), 1, bytes.size(), f));
    std::fclose(f);
    const uint32_t colours = c.bpp == 8 ? 256 : 16;
    // Rows are padded to four bytes: 7 pixels take 8 bytes at 8 bits and 4 bytes at 4 bits, so the
    // files are 1118 and 138 bytes long. The coded bitmap must give the same length as the plain
    // one, since its rows are written out expanded.
    const uint32_t image = Stride(7, c.bpp) * 5;
    ASSERT_EQ(bytes.size(), 54 + 4 * colours + image);
    EXPECT_EQ(kvd::Rd16(bytes.data()), 0x4D42);
    EXPECT_EQ(kvd::Rd32(bytes.data() + 2), bytes.size());
    EXPECT_EQ(kvd::Rd32(bytes.data() + 10), 54 + 4 * colours);
    EXPECT_EQ(kvd::Rd16(bytes.data() + 28), c.bpp);
    EXPECT_EQ(kvd::Rd32(bytes.data() + 34), image);

    CDibData back;
    ASSERT_TRUE(ReadFile(host, back)) << c.bpp;
    ASSERT_NE(back.surface, nullptr);
    EXPECT_TRUE(Pixels(back) == im) << c.bpp << (c.coded ? " coded" : "");
    // The bounds come out as for an anchor of (0, 0): 7 x 5 gives 4 columns to the left and 3 rows
    // above.
    EXPECT_TRUE(SameRect(back.bounds, -4, -3, 3, 2));
  }
}

TEST_F(DibFile, UnusableFilesAreRefusedBeforeAnythingIsTaken) {
  struct Bad {
    const char* what;
    std::vector<BYTE> bytes;
  };
  // The small cases need 8 bytes of bits, 4 x 2 at one byte each, and differ from a good file in
  // one point. For 65535 x 65535 the padded rows of 65536 bytes make 4294901760 in all, which as a
  // signed 32-bit number would be -65536 and could slip past a size check.
  std::vector<Bad> cases = {
      {"24-bit", BitmapFile(4, 2, 24, 0, 0, 24)},
      {"top-down rows", BitmapFile(4, -2, 8, 0, 0, 8)},
      {"zero width", BitmapFile(0, 2, 8, 0, 0, 8)},
      {"zero height", BitmapFile(4, 0, 8, 0, 0, 8)},
      {"compressed", BitmapFile(4, 2, 8, 1, 0, 8)},
      {"width beyond a surface", BitmapFile(70000, 1, 8, 0, 0, 16)},
      {"bits larger than the file", BitmapFile(30000, 30000, 8, 0, 0, 16)},
      {"size overflowing 32 bits", BitmapFile(65535, 65535, 8, 0, 0, 16)},
      {"bits offset past the end", BitmapFile(4, 2, 8, 0, 0, 8, 4000)},
      {"bits offset negative", BitmapFile(4, 2, 8, 0, 0, 8, 0x80000010)},
      {"short bits", BitmapFile(4, 2, 8, 0, 0, 7)},
  };
  {
    std::vector<BYTE> cut = BitmapFile(4, 2, 8);
    // 40 bytes end inside the information header, which reaches to byte 54.
    cut.resize(40);
    cases.push_back({"headers cut", cut});
    std::vector<BYTE> badType = BitmapFile(4, 2, 8, 0, 0, 8);
    badType[0] = 'X';
    cases.push_back({"not a bitmap", badType});
    std::vector<BYTE> planes = BitmapFile(4, 2, 8, 0, 0, 8);
    planes[26] = 2;
    cases.push_back({"two planes", planes});
  }
  const std::string host = Host("bad.bmp");
  for (const Bad& c : cases) {
    WriteBytes(host, c.bytes);
    CMem::MEMINFO before, after;
    CMem::GetMemInfo(before);
    CDibData d;
    EXPECT_FALSE(ReadFile(host, d)) << c.what;
    EXPECT_EQ(d.surface, nullptr) << c.what;
    // Counted while d is still alive, so a refused read must not leave even a block that d would
    // free later.
    CMem::GetMemInfo(after);
    EXPECT_EQ(after.blocks, before.blocks) << c.what;
  }
  // A good file of the same kind reads.
  WriteBytes(host, BitmapFile(4, 2, 8, 0, 0, 8));
  // Shows that the refusals above come from the altered field and not from something all these
  // files share, such as the absent colour table.
  CDibData good;
  EXPECT_TRUE(ReadFile(host, good));
}

// Reading over a bitmap that has a surface: when the new surface cannot be
// made (a row too long for a surface), the old one is gone and nothing
// dangles or leaks.
TEST_F(DibFile, FailedReadLeavesNoDanglingSurface) {
  const std::string host = Host("wide.bmp");
  // The file itself is consistent: one row of 65535 pixels is padded to 65536 bytes, and they are
  // all there. So the read gets as far as making the surface, and fails there.
  WriteBytes(host, BitmapFile(65535, 1, 8, 0, 0, 65536));
  CMem::MEMINFO before, after;
  CMem::GetMemInfo(before);
  {
    CDibData d(4, 4, 8, nullptr, Ownership::Borrowed);
    ASSERT_NE(d.surface, nullptr);
    EXPECT_FALSE(ReadFile(host, d));
    EXPECT_EQ(d.surface, nullptr);
    auto dst = MakeTarget(Image(4, 4, 8, 1));
    // Drawing from the object after the failed read must do nothing; a pointer left to the old
    // surface would be read here.
    d.DibBlt(dst.get(), 0, 0, 0, 0, 4, 4, 0, DROP_COPY);
    EXPECT_TRUE(Pixels(*dst) == Image(4, 4, 8, 1));
  }
  // Taken after d and dst are destroyed: a higher count than before would mean a leaked surface, a
  // lower one a block freed that was not theirs.
  CMem::GetMemInfo(after);
  EXPECT_EQ(after.blocks, before.blocks);
}
