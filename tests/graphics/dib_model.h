// A tiny reference model of bitmaps for the bitmap tests: pixel grids stored
// top-down, packers into the library's plain and coded row formats, and the
// expected result of a blit.
#pragma once

#include <windows.h>

#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#include <quarrin/dib_obj.h>
#include <quarrin/dib_rec.h>
#include <quarrin/pixel_surface.h>

namespace dibmodel {

struct Image {
  int w = 0, h = 0, bpp = 8;
  std::vector<uint32_t> px;  // row by row from the top
  Image() = default;
  Image(int width, int height, int depth, uint32_t fill = 0) : w(width), h(height), bpp(depth), px(size_t(width) * height, fill) {}
  uint32_t& at(int x, int y) { return px[size_t(y) * w + x]; }
  uint32_t at(int x, int y) const { return px[size_t(y) * w + x]; }
  bool operator==(const Image& o) const { return w == o.w && h == o.h && px == o.px; }
};

inline uint32_t Stride(int w, int bpp) { return (uint32_t)PixelStride((ULONGLONG)w, (UINT)bpp); }

// Plain rows, bottom-up.
inline std::vector<BYTE> PackPlain(const Image& im) {
  const uint32_t stride = Stride(im.w, im.bpp);
  std::vector<BYTE> out(size_t(stride) * im.h, 0);
  for (int y = 0; y < im.h; ++y) {
    BYTE* row = out.data() + size_t(im.h - 1 - y) * stride;
    for (int x = 0; x < im.w; ++x) {
      const uint32_t v = im.at(x, y);
      switch (im.bpp) {
        case 1:
          if (v) row[x / 8] |= BYTE(0x80 >> (x % 8));
          break;
        case 4:
          row[x / 2] |= BYTE((x & 1) ? (v & 15) : ((v & 15) << 4));
          break;
        case 8:
          row[x] = BYTE(v);
          break;
        default:
          row[2 * x] = BYTE(v);
          row[2 * x + 1] = BYTE(v >> 8);
          break;
      }
    }
  }
  return out;
}

// Coded rows: runs of three or more equal values, literals otherwise; with
// trimEnd each row stops after its last non-zero pixel (the rest reads as 0).
inline std::vector<BYTE> PackCoded(const Image& im, bool table32, bool trimEnd = true) {
  const int ps = im.bpp / 8;
  const size_t entry = table32 ? 4 : 2;
  std::vector<BYTE> out(entry * im.h, 0);
  auto put = [&](uint32_t v) {
    out.push_back(BYTE(v));
    if (ps == 2) out.push_back(BYTE(v >> 8));
  };
  for (int r = 0; r < im.h; ++r) {  // memory row r is image row h - 1 - r
    const int y = im.h - 1 - r;
    const uint32_t off = uint32_t(out.size());
    for (size_t b = 0; b < entry; ++b) out[entry * r + b] = BYTE(off >> (8 * b));
    int end = im.w;
    if (trimEnd)
      while (end > 0 && im.at(end - 1, y) == 0) --end;
    int x = 0;
    while (x < end) {
      int run = 1;
      while (x + run < end && run < 127 && im.at(x + run, y) == im.at(x, y)) ++run;
      if (run >= 3) {
        out.push_back(BYTE(run));
        put(im.at(x, y));
        x += run;
        continue;
      }
      int lit = 0;
      while (x + lit < end && lit < 127) {
        int ahead = 1;
        while (x + lit + ahead < end && ahead < 3 && im.at(x + lit + ahead, y) == im.at(x + lit, y)) ++ahead;
        if (ahead >= 3) break;
        ++lit;
      }
      out.push_back(BYTE(128 + lit));
      for (int k = 0; k < lit; ++k) put(im.at(x + k, y));
      x += lit;
    }
    out.push_back(0);
  }
  return out;
}

// A bitmap of the model image with its data kept alive beside it.
struct TestDib {
  std::vector<BYTE> data;
  std::unique_ptr<CDibData> dib;
};

inline TestDib MakeDib(const Image& im, bool coded = false, bool table32 = false, int ax = 0, int ay = 0,
                       BYTE extraFlags = 0) {
  TestDib t;
  t.data = coded ? PackCoded(im, table32) : PackPlain(im);
  DIBREC rec{WORD(im.w), WORD(im.h), SHORT(ax), SHORT(ay), BYTE(im.bpp),
             BYTE(extraFlags | (coded ? DIBREC_RLE : 0) | (coded && table32 ? DIBREC_RLE32 : 0))};
  t.dib.reset(new CDibData(rec, t.data.data(), Ownership::Borrowed, UINT(t.data.size())));
  return t;
}

// A plain destination bitmap holding the image (anchor (0, 0)).
inline std::unique_ptr<CDibData> MakeTarget(const Image& im) {
  std::unique_ptr<CDibData> d(new CDibData(UINT(im.w), UINT(im.h), UINT(im.bpp), nullptr, Ownership::Borrowed));
  for (int y = 0; y < im.h; ++y)
    for (int x = 0; x < im.w; ++x) d->surface->SetPixel(x, im.h - 1 - y, im.at(x, y));
  return d;
}

// The pixels of a bitmap as the model sees them.
inline Image Pixels(const CDibData& d) {
  Image im(d.surface->width, d.surface->height, d.surface->bpp);
  for (int y = 0; y < im.h; ++y)
    for (int x = 0; x < im.w; ++x) im.at(x, y) = d.surface->GetPixel(x, im.h - 1 - y);
  return im;
}

inline uint16_t Blend(uint32_t s, uint32_t d) {
  const uint32_t r = ((((s >> 10) & 31) + ((d >> 10) & 31)) / 2) << 10;
  const uint32_t g = ((((s >> 5) & 31) + ((d >> 5) & 31)) / 2) << 5;
  const uint32_t b = ((s & 31) + (d & 31)) / 2;
  return uint16_t(0x8000 | r | g | b);
}

// What the pixel-coordinate DibBlt of src (w x h at (sx, sy) of its mirrored
// image) to (x, y) of dst must do.
inline void RefBlt(Image& dst, const Image& src, int x, int y, int sx, int sy, int w, int h, UINT flip, int mode,
                   bool opaque = false) {
  if (opaque && mode == DROP_TRANSPARENT) mode = DROP_COPY;
  for (int i = 0; i < h; ++i)
    for (int j = 0; j < w; ++j) {
      int c = sx + j, r = sy + i;
      if (flip & 0xFF) c = src.w - 1 - c;
      if (flip & 0xFF00) r = src.h - 1 - r;
      const uint32_t s = src.at(c, r);
      uint32_t& d = dst.at(x + j, y + i);
      if (mode == DROP_COPY)
        d = s;
      else if (mode == DROP_MASKED) {
        if (s && d) d = s;
      } else if (s) {
        d = (src.bpp == 16 && dst.bpp == 16 && !(s & 0x8000)) ? Blend(s, d) : s;
      }
    }
}

// A random image: about a third zeros; at 16 bpp the rest half opaque, half
// half-transparent.
inline Image RandomImage(std::mt19937& rng, int w, int h, int bpp, int zeroPercent = 33) {
  Image im(w, h, bpp);
  std::uniform_int_distribution<int> pct(0, 99);
  std::uniform_int_distribution<uint32_t> any(1, 0xFFFF);
  for (auto& v : im.px) {
    if (pct(rng) < zeroPercent) continue;
    switch (bpp) {
      case 1:
        v = 1;
        break;
      case 4:
        v = 1 + any(rng) % 15;
        break;
      case 8:
        v = 1 + any(rng) % 255;
        break;
      default:
        v = any(rng) & 0x7FFF;
        if (!v) v = 1;
        if (pct(rng) < 50) v |= 0x8000;
        break;
    }
  }
  return im;
}

// Repeats each value in short stretches so that coded rows hold runs as well as literals.
inline Image Streaky(std::mt19937& rng, const Image& im) {
  Image out = im;
  std::uniform_int_distribution<int> len(1, 6);
  for (int y = 0; y < im.h; ++y)
    for (int x = 0; x < im.w;) {
      const int n = len(rng);
      for (int k = 0; k < n && x + k < im.w; ++k) out.at(x + k, y) = im.at(x, y);
      x += n;
    }
  return out;
}

}  // namespace dibmodel
