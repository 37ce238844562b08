// CDibObj and CDibData: bounds, drawing, hit tests, fills, tiling, expansion
// and bitmap files.
#include <quarrin/dib_obj.h>

#include <cstdlib>
#include <cstring>

#include <quarrin/file_io.h>
#include <quarrin/mem.h>

namespace {

// The low byte of flip mirrors left to right and the high byte top to bottom; a nonzero value in
// either byte counts.
inline bool FlipH(UINT flip) { return (flip & 0x00FF) != 0; }
inline bool FlipV(UINT flip) { return (flip & 0xFF00) != 0; }

// Largest block of pixels the library takes for one bitmap.
constexpr ULONGLONG kMaxPixelBytes = 0x7FFFFFFF;

constexpr UINT kFileHeaderSize = 14;
constexpr UINT kInfoHeaderSize = 40;
constexpr WORD kBitmapType = 0x4D42;  // the letters B and M

}  // namespace

// ---- CDibObj ----

CDibObj::CDibObj() : bounds{0, 0, 0, 0}, anchor{0, 0} {}

CDibObj::~CDibObj() {}

// Mirrors the box about the origin, not about its own centre: left -10 and right 30 become -30 and
// 10. The edges swap roles, so left stays below right.
void CDibObj::GetBounds(tagRECT& out, UINT flip) const {
  out = bounds;
  if (FlipH(flip)) {
    out.left = -bounds.right;
    out.right = -bounds.left;
  }
  if (FlipV(flip)) {
    out.top = -bounds.bottom;
    out.bottom = -bounds.top;
  }
}

// Anchor and bounds move together, because SetSize later rebuilds the bounds around the anchor.
void CDibObj::OffsetPos(int dx, int dy) {
  anchor.x += dx;
  anchor.y += dy;
  bounds.left += dx;
  bounds.right += dx;
  bounds.top += dy;
  bounds.bottom += dy;
}

// Centres the box on the anchor; an odd size puts the extra pixel on the left or top. With the
// anchor at 0 and w 5, right is 2 and left is -3.
void CDibObj::SetSize(int w, int h) {
  bounds.right = anchor.x + w / 2;
  bounds.left = bounds.right - w;
  bounds.bottom = anchor.y + h / 2;
  bounds.top = bounds.bottom - h;
}

// Being noexcept, this may answer null, and a new expression then yields null without running the
// constructor. That is why callers test the result of new.
void* CDibObj::operator new(size_t size) noexcept { return std::malloc(size); }

void CDibObj::operator delete(void* p) noexcept { std::free(p); }

// ---- CDibData: construction ----

CDibData::CDibData() : surface(nullptr), opaque(0), noImage(0), ownsSurface(0), rle(0) {}

// The default constructor runs first, since CreateSurface reads ownsSurface and surface before it
// sets them.
CDibData::CDibData(UINT width, UINT height, UINT bpp, BYTE* bits, Ownership ownsBits) : CDibData() {
  CreateSurface(width, height, bpp, bits, ownsBits, FALSE, FALSE, PixelStride(width, bpp) * height);
}

CDibData::CDibData(const DIBREC& rec, BYTE* bits, Ownership ownsBits, UINT size) : CDibData() {
  CreateSurface(rec.width, rec.height, rec.bpp, bits, ownsBits, (rec.flags & DIBREC_RLE) != 0,
                (rec.flags & DIBREC_RLE32) != 0, size);
  // The record's size and anchor count even when its pixels could not be used
  // (an image that draws nothing may come without any).
  SetSize(rec.width, rec.height);
  // The anchor is still 0,0 here, so this offset puts it exactly at the record's position and
  // carries the box along.
  OffsetPos(rec.x, rec.y);
  opaque = (rec.flags & DIBREC_OPAQUE) ? 1 : 0;
  noImage = (rec.flags & DIBREC_NOIMAGE) ? 1 : 0;
}

// Shares the other's surface without owning it. The copy may draw only as long as the owner lives
// and keeps that surface.
CDibData::CDibData(const CDibData& other)
    : CDibObj(other),
      surface(other.surface),
      opaque(other.opaque),
      noImage(other.noImage),
      ownsSurface(0),
      rle(other.rle) {}

CDibData::~CDibData() {
  if (ownsSurface) delete surface;
}

BOOL CDibData::CreateSurface(UINT width, UINT height, UINT bpp, BYTE* bits, Ownership ownsBits, BOOL coded,
                             BOOL rowTable32, ULONGLONG size) {
  // Without bits, a zeroed block is made and owned here. Coded data cannot be made up this way, so
  // that case fails and leaves no surface.
  if (!bits) {
    const ULONGLONG n = PixelStride(width, bpp) * height;
    if (!coded && width <= 0xFFFF && height <= 0xFFFF && n <= kMaxPixelBytes)
      bits = static_cast<BYTE*>(QuarrinHeap()->Alloc((UINT)n, TRUE));
    if (!bits) {
      if (ownsSurface) delete surface;
      surface = nullptr;
      return FALSE;
    }
    ownsBits = Ownership::Owned;
    size = n;
  }
  // The data is checked against the sizes before a surface is built on it. The old surface goes in
  // either case, so a failure leaves none.
  const BOOL fits = CheckPixelData(width, height, bpp, coded, rowTable32, bits, size);
  if (ownsSurface) delete surface;
  surface = fits ? CreatePixelSurface(width, height, bpp, bits, ownsBits, coded) : nullptr;
  if (surface) {
    surface->rowTable32 = (coded && rowTable32) ? 1 : 0;
    SetSize((int)width, (int)height);
  } else if (ownsBits == Ownership::Owned) {
    // No surface took over the block, so it is freed here. A caller that passes owned bits must
    // therefore not free them after a failure.
    QuarrinHeap()->Free(bits);
  }
  rle = coded ? 1 : 0;
  // Set even when surface is null, as deleting null does nothing.
  ownsSurface = 1;
  return surface != nullptr;
}

// ---- CDibData: drawing ----

void CDibData::DibBlt(CDibData* dst, int x, int y, const tagRECT& part, WORD flip, DROP mode) const {
  if (noImage || !surface || !dst || !dst->surface) return;
  tagRECT b;
  GetBounds(b, flip);
  const tagRECT& d = dst->bounds;
  // Turns view coordinates, with the origin in the middle, into pixels from the top left of dst.
  // With dst 640 wide and centred on 0, x -320 becomes column 0. The part is likewise made
  // relative to the mirrored box.
  DibBlt(dst, x + d.right, y + d.bottom, part.left - b.left, part.top - b.top, part.right - part.left,
         part.bottom - part.top, flip, mode);
}

// Here x, y, sx and sy count pixels from the top left, and sx and sy refer to the picture as seen
// after mirroring.
void CDibData::DibBlt(CDibData* dst, int x, int y, int sx, int sy, int w, int h, WORD flip, DROP mode) const {
  if (noImage || !surface || !dst || !dst->surface) return;
  int step = 1;
  int pitch = dst->surface->stride;
  // Source columns are still read forwards, while the destination is written from its right end to
  // the left. In a source 10 wide, sx 2 and w 3 select stored columns 5 to 7.
  if (FlipH(flip)) {
    x += w - 1;
    step = -1;
    sx = surface->width - sx - w;
  }
  // The same for rows: start at the lowest destination line and walk the other way by negating the
  // pitch.
  if (FlipV(flip)) {
    pitch = -pitch;
    sy = surface->height - sy - h;
    y += h - 1;
  }
  const int dstRow = dst->surface->height - 1 - y;
  const int srcRow = surface->height - 1 - sy;
  // An opaque image has no transparent pixels to leave out, so a plain copy serves; other modes
  // are kept.
  if (opaque && mode == DROP_TRANSPARENT) mode = DROP_COPY;
  surface->Blt(dst->surface, x, dstRow, step, pitch, sx, srcRow, w, h, mode);
}

// Tests the mirrored box first, then undoes the mirroring to find the stored pixel. The
// coordinates are relative to the same origin as the bounds.
BOOL CDibData::GetPixel(int x, int y, UINT flip) const {
  tagRECT b;
  GetBounds(b, flip);
  if (x < b.left || x >= b.right || y < b.top || y >= b.bottom) return FALSE;
  if (!surface) return FALSE;
  // Tested before noImage, so an opaque image that draws nothing is still hit anywhere in its box.
  if (opaque) return TRUE;
  if (noImage) return FALSE;
  int column = x - b.left;
  if (FlipH(flip)) column = surface->width - 1 - column;
  int row = y - b.top;
  // Bottom-up storage already reverses the rows, so the unflipped picture needs the conversion and
  // a vertical flip cancels it.
  if (!FlipV(flip)) row = surface->height - 1 - row;
  // The box can come from a record and differ from the surface's size, so the pixel is checked
  // against the surface as well.
  if (column < 0 || column >= surface->width || row < 0 || row >= surface->height) return FALSE;
  return surface->GetPixel(column, row) != 0;
}

void CDibData::DibSet(UINT x, UINT y, UINT w, UINT h, UINT value) {
  if (!surface || x >= surface->width || y >= surface->height) return;
  // Comparing with the space left avoids the overflow of x + w: at x 90 in a width of 100, a huge
  // w becomes 10.
  if (w > surface->width - x) w = surface->width - x;
  if (h > surface->height - y) h = surface->height - y;
  if (w == 0 || h == 0) return;
  surface->Fill((int)x, surface->height - 1 - (int)y, (int)w, (int)h, value);
}

// The rectangle counts pixels from the top left of the surface, not from the anchor; null fills
// the whole surface. Parts left of or above it are cut off: left -5 and right 10 fill 10 columns
// from 0.
void CDibData::DibSet(const tagRECT* r, UINT value) {
  if (!surface) return;
  if (!r) {
    DibSet(0, 0, surface->width, surface->height, value);
    return;
  }
  const LONG left = r->left < 0 ? 0 : r->left;
  const LONG top = r->top < 0 ? 0 : r->top;
  if (r->right <= left || r->bottom <= top) return;
  DibSet((UINT)left, (UINT)top, (UINT)(r->right - left), (UINT)(r->bottom - top), value);
}

namespace {
inline int PositiveMod(LONGLONG a, int m) {
  // The remainder takes the sign of a, so -3 modulo 10 gives -3 and is lifted to 7.
  LONGLONG r = a % m;
  return (int)(r < 0 ? r + m : r);
}
}  // namespace

// Repeats the image over r with its phase fixed to dst's top left instead of r, so rectangles
// filled separately join without a seam.
void CDibData::DibTile(CDibData* dst, const tagRECT& r) const {
  if (r.right <= r.left || r.bottom <= r.top) return;
  if (noImage || !surface || !dst || !dst->surface) return;
  const int W = bounds.right - bounds.left;
  const int H = bounds.bottom - bounds.top;
  // The box sets the tile size; one larger than the surface would read past its pixels.
  if (W <= 0 || H <= 0 || W > surface->width || H > surface->height) return;
  const tagRECT& d = dst->bounds;
  // dst pixels from its top-left, limited to dst.
  LONGLONG c0 = (LONGLONG)r.left + d.right, c1 = (LONGLONG)r.right + d.right;
  // Added in 64 bits, so extreme rectangles cannot overflow before they are clipped.
  LONGLONG r0 = (LONGLONG)r.top + d.bottom, r1 = (LONGLONG)r.bottom + d.bottom;
  if (c0 < 0) c0 = 0;
  if (r0 < 0) r0 = 0;
  if (c1 > dst->surface->width) c1 = dst->surface->width;
  if (r1 > dst->surface->height) r1 = dst->surface->height;
  if (c1 <= c0 || r1 <= r0) return;
  // For a 64 wide tile centred on 0, bounds.right is 32, so dst column 0 shows tile column 32.
  const int tx0 = PositiveMod(c0 + bounds.right, W);
  int ty = PositiveMod(r0 + bounds.bottom, H);
  for (int row = (int)r0; row < r1;) {
    const int bh = (int)(H - ty < r1 - row ? H - ty : r1 - row);
    int tx = tx0;
    for (int col = (int)c0; col < c1;) {
      // The first piece runs to the tile's right edge and the last one stops at c1; those between
      // are whole tiles starting at tile column 0.
      const int bw = (int)(W - tx < c1 - col ? W - tx : c1 - col);
      DibBlt(dst, col, row, tx, ty, bw, bh, 0, DROP_COPY);
      col += bw;
      tx = 0;
    }
    row += bh;
    ty = 0;
  }
}

BOOL CDibData::Expand() {
  // Nothing to decode counts as success, even without a surface, so callers that need pixels must
  // check surface themselves.
  if (!surface || !rle) return TRUE;
  const UINT w = surface->width, h = surface->height, depth = surface->bpp;
  const ULONGLONG n = PixelStride(w, depth) * h;
  if (n > kMaxPixelBytes) return FALSE;
  // Zeroed, so pixels that the decoding does not write are 0.
  BYTE* block = static_cast<BYTE*>(QuarrinHeap()->Alloc((UINT)n, TRUE));
  if (!block) return FALSE;
  CPixelSurface* plain = CreatePixelSurface(w, h, depth, block, Ownership::Owned, FALSE);
  if (!plain) {
    // Until a surface exists the block belongs to this method; afterwards the surface owns it.
    QuarrinHeap()->Free(block);
    return FALSE;
  }
  // Starts at the top line, stored row h - 1; an empty image is skipped because that row would be
  // -1.
  if (w && h) surface->Blt(plain, 0, (int)h - 1, 1, plain->stride, 0, (int)h - 1, (int)w, (int)h, DROP_COPY);
  // The old surface goes only after the decoding. Copies that share it must not be used after
  // this; an object that only borrowed it now has its own.
  if (ownsSurface) delete surface;
  surface = plain;
  ownsSurface = 1;
  rle = 0;
  return TRUE;
}

// ---- CDibData: bitmap files ----

BOOL CDibData::Read(CFileIO* file) {
  if (!file) return FALSE;
  BYTE fh[kFileHeaderSize], ih[kInfoHeaderSize];
  if (!file->Read(fh, sizeof fh) || !file->Read(ih, sizeof ih)) return FALSE;
  const DWORD offBits = kvd::Rd32(fh + 10);
  // A seek that fails answers all bits set; only the wanted position will do.
  if (offBits > 0x7FFFFFFF || file->Seek((LONG)offBits, 0) != offBits) return FALSE;
  const WORD type = kvd::Rd16(fh);
  const LONG width = (LONG)kvd::Rd32(ih + 4);
  const LONG height = (LONG)kvd::Rd32(ih + 8);
  const WORD planes = kvd::Rd16(ih + 12);
  const WORD bitCount = kvd::Rd16(ih + 14);
  const DWORD compression = kvd::Rd32(ih + 16);
  if (type != kBitmapType || planes != 1 || compression != BI_RGB || (bitCount != 8 && bitCount != 4)) return FALSE;
  // Zero sizes, top-down rows (negative height) and sizes beyond a surface are refused,
  // and so are bits that the file cannot hold.
  if (width <= 0 || height <= 0 || width > 0xFFFF || height > 0xFFFF) return FALSE;
  const ULONGLONG n = PixelStride((ULONGLONG)width, bitCount) * (ULONGLONG)height;
  const UINT fileSize = file->GetSize();
  // offBits is compared with fileSize first, because the unsigned subtraction would wrap if it
  // were larger.
  if (n > kMaxPixelBytes || fileSize == 0xFFFFFFFF || offBits > fileSize || n > fileSize - offBits) return FALSE;
  BYTE* block = static_cast<BYTE*>(QuarrinHeap()->Alloc((UINT)n, FALSE));
  if (!block) return FALSE;
  if (!file->Read(block, (UINT)n)) {
    QuarrinHeap()->Free(block);
    return FALSE;
  }
  // The block is handed over here; CreateSurface frees it if it fails.
  return CreateSurface((UINT)width, (UINT)height, bitCount, block, Ownership::Owned, FALSE, FALSE, n);
}

// Expands coded pixels in place first, so writing can change this object. The file gets the file
// header, info header, colour table and pixels, in that order.
BOOL CDibData::Write(CFileIO* file) {
  if (!file || !Expand() || !surface) return FALSE;
  const UINT n = surface->GetColorCount();
  BYTE table[256 * 4];
  std::memset(table, 0, sizeof table);
  // Without a palette the table is written as zeros. The file wants blue, green, red and a zero
  // byte, the reverse of the palette's order.
  if (surface->palette && n) {
    for (UINT i = 0; i < n && i < 256; ++i) {
      table[4 * i] = surface->palette[i].peBlue;
      table[4 * i + 1] = surface->palette[i].peGreen;
      table[4 * i + 2] = surface->palette[i].peRed;
    }
  }
  const ULONGLONG imageSize = (ULONGLONG)surface->stride * surface->height;
  if (imageSize > kMaxPixelBytes) return FALSE;
  BYTE ih[kInfoHeaderSize];
  std::memset(ih, 0, sizeof ih);
  kvd::Wr32(ih, kInfoHeaderSize);
  kvd::Wr32(ih + 4, surface->width);
  kvd::Wr32(ih + 8, surface->height);
  kvd::Wr16(ih + 12, 1);
  kvd::Wr16(ih + 14, surface->bpp);
  kvd::Wr32(ih + 16, BI_RGB);
  kvd::Wr32(ih + 20, (DWORD)imageSize);
  BYTE fh[kFileHeaderSize];
  std::memset(fh, 0, sizeof fh);
  // With 256 colours the pixels start at 14 + 40 + 1024 = 1078.
  const DWORD offBits = kFileHeaderSize + kInfoHeaderSize + 4 * n;
  kvd::Wr16(fh, kBitmapType);
  kvd::Wr32(fh + 2, offBits + (DWORD)imageSize);
  kvd::Wr32(fh + 10, offBits);
  if (!file->Write(fh, sizeof fh) || !file->Write(ih, sizeof ih)) return FALSE;
  if (n && !file->Write(table, 4 * n)) return FALSE;
  // A positive height in the header means bottom-up rows, which is how they are stored, so the
  // block goes out in one piece.
  return file->Write(surface->bits, (UINT)imageSize);
}

// Draws nothing and answers success.
BOOL CDibData::Print(HDC) { return TRUE; }

UINT CDibData::GetHeight() const { return surface ? surface->height : 0; }

UINT CDibData::GetStride() const { return surface ? surface->stride : 0; }

// Row 0 is the bottom line. r is not checked, so the caller must keep it below GetHeight().
BYTE* CDibData::GetRow(UINT r) const { return surface ? surface->bits + (size_t)r * surface->stride : nullptr; }
