// DIB sections and their colour tables, BitBlt with format conversion,
// ScrollDC and FillRect.
#include <cstdlib>
#include <cstring>

#include "gdi/gdi_internal.h"

namespace vt::gdi {

namespace {

// Rectangles that do not overlap, or only share an edge, give all zeros instead of an inverted
// rectangle, so the corners of an empty result no longer say where it lay.
RECT Intersect(const RECT& a, const RECT& b) {
  RECT r = {a.left > b.left ? a.left : b.left, a.top > b.top ? a.top : b.top,
            a.right < b.right ? a.right : b.right, a.bottom < b.bottom ? a.bottom : b.bottom};
  if (r.left >= r.right || r.top >= r.bottom) r = RECT{0, 0, 0, 0};
  return r;
}
bool Empty(const RECT& r) { return r.left >= r.right || r.top >= r.bottom; }

// Fills the first n colours as 0x00RRGGBB, from rgb if it is given and otherwise through palette
// indices; red 0x12, green 0x34, blue 0x56 becomes 0x123456. The colours are copied, so a later
// change to the palette does not reach the bitmap.
void ResolveColorTable(Bitmap* b, const RGBQUAD* rgb, const WORD* indices, Palette* pal, int n) {
  for (int i = 0; i < n; ++i) {
    if (rgb) {
      b->colors[i] = (DWORD(rgb[i].rgbRed) << 16) | (DWORD(rgb[i].rgbGreen) << 8) | rgb[i].rgbBlue;
    } else {
      // An index past the end of the palette takes entry 0.
      size_t k = indices[i] < pal->entries.size() ? indices[i] : 0;
      const PALETTEENTRY& e = pal->entries[k];
      b->colors[i] = (DWORD(e.peRed) << 16) | (DWORD(e.peGreen) << 8) | e.peBlue;
    }
  }
}

// Converts pixels between two surface formats, one row at a time.
class Converter {
 public:
  // For an 8-bit source all 256 possible pixel values are translated once here, so Row needs just
  // a lookup per pixel. The table reflects the colours at construction; a converter must not be
  // kept across a colour table change.
  Converter(const Surface& src, const Surface& dst) : src_(src), dst_(dst) {
    if (src.format == Format::Index8) {
      identity_ = dst.format == Format::Index8;
      for (int i = 0; i < 256; ++i) {
        Rgb c = i < src.colorCount ? RgbFromTable(src.colors[i]) : Rgb{};
        if (dst.format == Format::Index8) {
          // An index whose colour is the same on both sides is kept, without a search. With black
          // at both 0 and 255, pixel 255 stays 255 instead of possibly turning into 0. One index
          // that moves is enough to rule out the plain copy in Row.
          bool same = i < dst.colorCount && i < src.colorCount && dst.colors[i] == src.colors[i];
          table_[i] = same ? uint16_t(i) : uint16_t(NearestIndex(dst.colors, dst.colorCount, c));
          identity_ = identity_ && table_[i] == i;
        } else {
          table_[i] = uint16_t(PixelFromRgb(dst, c));
        }
      }
    }
  }

  // Converts n pixels from s to d, which point at the first pixel, not at the row start. Equal
  // formats are copied as bytes, but two 8-bit surfaces only when the table maps each index to
  // itself.
  void Row(const BYTE* s, BYTE* d, int n) {
    if (src_.format == dst_.format && (src_.format != Format::Index8 || identity_)) {
      std::memmove(d, s, size_t(n) * size_t(src_.Bytes()));
      return;
    }
    if (src_.format == Format::Index8) {
      if (dst_.format == Format::Index8) {
        for (int i = 0; i < n; ++i) d[i] = BYTE(table_[s[i]]);
      } else {
        uint16_t* o = reinterpret_cast<uint16_t*>(d);
        for (int i = 0; i < n; ++i) o[i] = table_[s[i]];
      }
      return;
    }
    const uint16_t* in = reinterpret_cast<const uint16_t*>(s);
    if (dst_.format == Format::Rgb565) {  // 5-5-5 source: widen green, its top bit repeated below
      uint16_t* o = reinterpret_cast<uint16_t*>(d);
      for (int i = 0; i < n; ++i) {
        uint16_t v = in[i];
        uint16_t g = (v >> 5) & 31;
        // Red moves up one bit and blue stays. Green 16 becomes 32 | 1 = 33 and 31 becomes 63, so
        // full green stays full.
        o[i] = uint16_t(((v & 0x7C00) << 1) | (((g << 1) | (g >> 4)) << 5) | (v & 31));
      }
    } else if (dst_.format == Format::Rgb555) {  // 5-6-5 source: drop the lowest green bit
      uint16_t* o = reinterpret_cast<uint16_t*>(d);
      for (int i = 0; i < n; ++i) {
        uint16_t v = in[i];
        // One shift puts red and the upper five green bits in place; the mask removes the low
        // green bit and the blue bits that moved along. Green 33 becomes 16.
        o[i] = uint16_t(((v >> 1) & 0x7FE0) | (v & 31));
      }
    } else {  // 16-bit source onto an 8-bit surface: nearest colour, remembered
      // One slot for each 16-bit value, with -1 for not yet looked up, so the costly colour search
      // runs once per distinct colour in a block. The memory is taken only when this conversion is
      // first needed.
      if (cache_.empty()) cache_.assign(65536, -1);
      for (int i = 0; i < n; ++i) {
        uint16_t v = in[i];
        // The top bit carries no colour in 5-5-5; clearing it lets pixels that differ only there
        // share a slot.
        if (src_.format == Format::Rgb555) v &= 0x7FFF;
        if (cache_[v] < 0) cache_[v] = int16_t(PixelFromRgb(dst_, RgbFromPixel(src_, v)));
        d[i] = BYTE(cache_[v]);
      }
    }
  }

 private:
  Surface src_, dst_;
  uint16_t table_[256] = {};
  bool identity_ = false;
  std::vector<int16_t> cache_;
};

// Copies the block at (sx, sy) of src to the target at (dx, dy) (surface
// coordinates, already inside both surfaces), inside the target's clip.
void CopyBlock(const Surface& src, int sx, int sy, Target& t, int dx, int dy, int w, int h) {
  if (w <= 0 || h <= 0) return;
  // Read the whole source block first: source and destination may overlap.
  size_t rowBytes = size_t(w) * size_t(src.Bytes());
  std::vector<BYTE> tmp(rowBytes * size_t(h));
  for (int y = 0; y < h; ++y) std::memcpy(tmp.data() + rowBytes * y, src.Row(sy + y) + sx * src.Bytes(), rowBytes);
  Converter conv(src, t.s);
  RECT dst = {dx, dy, dx + w, dy + h};
  for (const RECT& c : t.clip) {
    RECT i = Intersect(dst, c);
    if (Empty(i)) continue;
    for (int y = i.top; y < i.bottom; ++y) {
      // Goes back from surface to block coordinates: with dx 10 and a visible piece starting at
      // 14, reading starts 4 pixels into the buffered row.
      const BYTE* s = tmp.data() + rowBytes * (y - dy) + size_t(i.left - dx) * src.Bytes();
      conv.Row(s, t.s.Row(y) + i.left * t.s.Bytes(), i.right - i.left);
    }
    t.Touch(i.left, i.top, i.right, i.bottom);
  }
}

}  // namespace

}  // namespace vt::gdi

using namespace vt::gdi;

// Checks the header before allocating, then settles the pixel format: 8-bit bitmaps get a colour
// table, 16-bit ones a pair of accepted mask sets. Until Register the bitmap is known only here,
// so each refusal after the allocation deletes it. The caller's bits pointer is cleared first and
// so stays NULL on failure.
HBITMAP CreateDIBSection(HDC hdc, const BITMAPINFO* info, UINT usage, void** bits, HANDLE, DWORD) {
  if (bits) *bits = nullptr;
  if (!info || (usage != DIB_RGB_COLORS && usage != DIB_PAL_COLORS)) return nullptr;
  const BITMAPINFOHEADER& h = info->bmiHeader;
  if (h.biSize < sizeof(BITMAPINFOHEADER) || h.biSize > 124 || h.biPlanes != 1) return nullptr;
  // A negative height means the top row comes first. The lower bound also guarantees that the
  // height can be negated below.
  if (h.biWidth <= 0 || h.biWidth > 32768 || h.biHeight == 0 || h.biHeight < -32768 || h.biHeight > 32768)
    return nullptr;
  if (h.biBitCount != 8 && h.biBitCount != 16) return nullptr;
  DC* dc = hdc ? GetDCObject(hdc) : nullptr;
  if (hdc && !dc) return nullptr;

  Bitmap* b = new Bitmap;
  b->dib = true;
  b->width = h.biWidth;
  b->height = h.biHeight < 0 ? -h.biHeight : h.biHeight;
  b->topDown = h.biHeight < 0;
  b->bpp = h.biBitCount;
  // Rows are padded to whole 4-byte units: 5 pixels at 8 bits give (40 + 31) / 32 = 2 units, 8
  // bytes.
  b->stride = ((b->width * b->bpp + 31) / 32) * 4;
  const BYTE* table = reinterpret_cast<const BYTE*>(info) + h.biSize;
  if (b->bpp == 8) {
    if (h.biCompression != BI_RGB) {
      delete b;
      return nullptr;
    }
    // Zero stands for a full table of 256, and larger counts are cut to 256.
    int n = h.biClrUsed ? int(h.biClrUsed > 256 ? 256 : h.biClrUsed) : 256;
    Palette* pal = dc && dc->st.palette ? dc->st.palette : DefaultPalette();
    if (usage == DIB_RGB_COLORS)
      ResolveColorTable(b, reinterpret_cast<const RGBQUAD*>(table), nullptr, pal, n);
    else
      ResolveColorTable(b, nullptr, reinterpret_cast<const WORD*>(table), pal, n);
    b->colorCount = n;
    b->format = Format::Index8;
  } else {
    // Without explicit masks, 16-bit pixels are 5-5-5.
    DWORD m[3] = {0x7C00, 0x03E0, 0x001F};
    if (h.biCompression == BI_BITFIELDS) {
      // The masks follow a 40-byte header, or stand inside a longer one.
      const BYTE* p = h.biSize >= 52 ? reinterpret_cast<const BYTE*>(info) + 40 : table;
      std::memcpy(m, p, sizeof(m));
    } else if (h.biCompression != BI_RGB) {
      delete b;
      return nullptr;
    }
    if (m[0] == 0x7C00 && m[1] == 0x03E0 && m[2] == 0x001F) {
      b->format = Format::Rgb555;
    } else if (m[0] == 0xF800 && m[1] == 0x07E0 && m[2] == 0x001F) {
      b->format = Format::Rgb565;
    } else {
      delete b;
      return nullptr;
    }
    std::memcpy(b->masks, m, sizeof(m));
  }
  // Multiplied as size_t because the largest accepted bitmap needs 65536 * 32768 = 2147483648
  // bytes, one more than a 32-bit int holds.
  size_t size = size_t(b->stride) * size_t(b->height);
  b->bits = static_cast<BYTE*>(std::calloc(size, 1));
  if (!b->bits) {
    delete b;
    return nullptr;
  }
  b->header = h;
  // Only the basic header was copied, so its size must say so even if the caller passed a longer
  // one.
  b->header.biSize = sizeof(BITMAPINFOHEADER);
  b->header.biSizeImage = DWORD(size);
  if (b->bpp == 8) b->header.biClrUsed = DWORD(b->colorCount);
  Register(b);
  if (bits) *bits = b->bits;
  return reinterpret_cast<HBITMAP>(b);
}

// Changes colours but no pixels, so what is already drawn takes on the new ones. From start 250, a
// count of 20 is cut to 6. Writing beyond the current end of the table extends it.
UINT SetDIBColorTable(HDC hdc, UINT start, UINT count, const RGBQUAD* colors) {
  DC* dc = GetDCObject(hdc);
  if (!dc || !colors || dc->window) return 0;
  Bitmap* b = dc->st.bitmap;
  if (!b || !b->dib || b->bpp != 8 || start >= 256) return 0;
  if (count > 256 - start) count = 256 - start;
  for (UINT i = 0; i < count; ++i)
    b->colors[start + i] =
        (DWORD(colors[i].rgbRed) << 16) | (DWORD(colors[i].rgbGreen) << 8) | colors[i].rgbBlue;
  if (int(start + count) > b->colorCount) b->colorCount = int(start + count);
  return count;
}

// Stops at the bitmap's own colour count, not at 256: a 16-colour table read from 10 gives at most
// 6 entries.
UINT GetDIBColorTable(HDC hdc, UINT start, UINT count, RGBQUAD* colors) {
  DC* dc = GetDCObject(hdc);
  if (!dc || !colors || dc->window) return 0;
  Bitmap* b = dc->st.bitmap;
  if (!b || !b->dib || b->bpp != 8 || start >= UINT(b->colorCount)) return 0;
  if (count > UINT(b->colorCount) - start) count = UINT(b->colorCount) - start;
  for (UINT i = 0; i < count; ++i) {
    Rgb c = RgbFromTable(b->colors[start + i]);
    colors[i] = RGBQUAD{c.b, c.g, c.r, 0};
  }
  return count;
}

// Cuts the block to the source's area here and leaves the target's clipping to CopyBlock. A block
// with no size, or wholly outside the source, counts as success with nothing drawn.
BOOL BitBlt(HDC dst, int x, int y, int width, int height, HDC src, int sx, int sy, DWORD rop) {
  DC* d = GetDCObject(dst);
  DC* s = GetDCObject(src);
  if (!d || !s || rop != SRCCOPY) return FALSE;
  if (width <= 0 || height <= 0) return TRUE;
  Target t;
  if (!MakeTarget(d, &t)) return FALSE;
  Surface ss;
  RECT sarea;
  int sox, soy;
  if (!DeviceArea(s, &ss, &sarea, &sox, &soy)) return FALSE;
  // Device coordinates on both sides; the block is cut to the source's area.
  int dx = x + d->st.viewport.x, dy = y + d->st.viewport.y;
  int sdx = sx + s->st.viewport.x, sdy = sy + s->st.viewport.y;
  RECT sr = Intersect(RECT{sdx, sdy, sdx + width, sdy + height}, sarea);
  if (Empty(sr)) return TRUE;
  // The target moves by whatever was cut off the source's left and top: a source starting at -3 in
  // an area starting at 0 shifts the target 3 to the right.
  dx += sr.left - sdx;
  dy += sr.top - sdy;
  CopyBlock(ss, sr.left + sox, sr.top + soy, t, dx + t.ox, dy + t.oy, sr.right - sr.left, sr.bottom - sr.top);
  t.Finish();
  return TRUE;
}

// Moves pixels within one surface and reports the uncovered part, without painting it. Both the
// update region and its box are in device coordinates, with the viewport origin already added.
BOOL ScrollDC(HDC hdc, int dx, int dy, const RECT* scroll, const RECT* clip, HRGN update, LPRECT updateRect) {
  DC* dc = GetDCObject(hdc);
  if (!dc) return FALSE;
  Target t;
  RECT area;
  Surface s;
  int ox, oy;
  if (!DeviceArea(dc, &s, &area, &ox, &oy) || !MakeTarget(dc, &t)) return FALSE;
  POINT v = dc->st.viewport;
  auto toDevice = [&](const RECT* r, const RECT& whole) {
    if (!r) return whole;
    return RECT{r->left + v.x, r->top + v.y, r->right + v.x, r->bottom + v.y};
  };
  // Stands for no clip rectangle; about half the int range, which leaves room for adding the
  // origin below.
  RECT big = {-0x3FFFFFFF, -0x3FFFFFFF, 0x3FFFFFFF, 0x3FFFFFFF};
  RECT sr = toDevice(scroll, area);
  RECT cr = toDevice(clip, big);
  // Bits move from the scroll rectangle; only what lands inside the clip
  // rectangle is painted.
  RECT from = Intersect(sr, area);
  RECT to = Intersect(RECT{from.left + dx, from.top + dy, from.right + dx, from.bottom + dy}, cr);
  if (!Empty(to) && !Empty(from)) {
    Region keep = Region::FromRect(cr);
    // The target's clip is in surface coordinates, so the clip rectangle is moved there before the
    // two are crossed.
    keep.Offset(t.ox, t.oy);
    std::vector<RECT> clipped;
    for (const RECT& c : t.clip) {
      for (const RECT& k : keep.rects) {
        RECT i = Intersect(c, k);
        if (!Empty(i)) clipped.push_back(i);
      }
    }
    t.clip = std::move(clipped);
    // The source is worked back from the clipped target: with dx 20 and a clip starting at 50,
    // reading starts at 30. CopyBlock buffers the block, so the overlap does no harm.
    CopyBlock(t.s, to.left - dx + t.ox, to.top - dy + t.oy, t, to.left + t.ox, to.top + t.oy, to.right - to.left,
              to.bottom - to.top);
  }
  // What the scroll uncovered inside the clip rectangle needs painting.
  Region exposed = Region::FromRect(Intersect(sr, cr));
  // Scrolling rows 0 to 100 by -10 without a clip fills -10 to 90 and leaves 90 to 100 exposed.
  exposed.SubtractRect(to);
  if (updateRect) *updateRect = exposed.Box();
  if (RegionObject* r = Get<RegionObject>(update, Kind::Region)) r->rgn = exposed;
  t.Finish();
  return TRUE;
}

// A null brush succeeds without drawing. Otherwise the colour is turned into a pixel value once,
// and Span does the clipping for each row.
int FillRect(HDC hdc, const RECT* rect, HBRUSH brush) {
  DC* dc = GetDCObject(hdc);
  Brush* b = Get<Brush>(brush, Kind::Brush);
  if (!dc || !rect || !b) return 0;
  if (b->log.lbStyle == BS_NULL) return 1;
  Target t;
  if (!MakeTarget(dc, &t)) return 0;
  uint32_t px = PixelFromRgb(t.s, ResolveColor(dc, b->log.lbColor));
  int l = rect->left + dc->st.viewport.x + t.ox, r = rect->right + dc->st.viewport.x + t.ox;
  int top = rect->top + dc->st.viewport.y + t.oy, bottom = rect->bottom + dc->st.viewport.y + t.oy;
  // Span would reject these rows anyway; the limits keep a huge rectangle from looping far outside
  // the surface.
  if (top < 0) top = 0;
  if (bottom > t.s.height) bottom = t.s.height;
  for (int y = top; y < bottom; ++y) t.Span(y, l, r, px);
  t.Finish();
  return 1;
}
