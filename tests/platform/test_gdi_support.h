// A DIB section in a memory DC, read back as a picture of characters.
#pragma once

#include <windows.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace gditest {

// Rgb555 and Rgb565 both take 16 bits a pixel; only the colour masks given to CreateDIBSection
// tell them apart.
enum class Depth { Index8, Rgb555, Rgb565 };

// Owns the DC and the bitmap selected into it, hence no copying. Drawing goes through dc(), while
// At and Set work on the bitmap's memory directly. Neither checks its coordinates, so callers must
// stay within the size.
class Dib {
 public:
  // 8-bit surfaces get the colour table; 16-bit ones 5-5-5 or 5-6-5 bit fields.
  Dib(int w, int h, Depth depth, bool topDown = false, std::vector<RGBQUAD> colors = {}) : w_(w), h_(h) {
    // Room for 256 colours, the most an 8-bit surface can index, so colors must not hold more. The
    // 16-bit masks go in the same place after the header.
    std::vector<BYTE> block(sizeof(BITMAPINFOHEADER) + 256 * sizeof(RGBQUAD), 0);
    BITMAPINFO* bi = reinterpret_cast<BITMAPINFO*>(block.data());
    bi->bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bi->bmiHeader.biWidth = w;
    // A negative height makes the first row in memory the top one.
    bi->bmiHeader.biHeight = topDown ? -h : h;
    bi->bmiHeader.biPlanes = 1;
    bpp_ = depth == Depth::Index8 ? 8 : 16;
    bi->bmiHeader.biBitCount = WORD(bpp_);
    if (depth == Depth::Index8) {
      if (colors.empty()) colors = DefaultColors();
      bi->bmiHeader.biClrUsed = DWORD(colors.size());
      std::memcpy(bi->bmiColors, colors.data(), colors.size() * sizeof(RGBQUAD));
    } else {
      bi->bmiHeader.biCompression = BI_BITFIELDS;
      DWORD m555[3] = {0x7C00, 0x03E0, 0x001F}, m565[3] = {0xF800, 0x07E0, 0x001F};
      // Both arrays hold three DWORDs, so one size fits either.
      std::memcpy(bi->bmiColors, depth == Depth::Rgb555 ? m555 : m565, sizeof(m555));
    }
    dc_ = CreateCompatibleDC(nullptr);
    bmp_ = CreateDIBSection(dc_, bi, DIB_RGB_COLORS, &bits_, nullptr, 0);
    if (bmp_) old_ = SelectObject(dc_, bmp_);
    // DIB rows are padded to a multiple of 4 bytes. A width of 9 gives 12 bytes at 8 bits and 20
    // at 16 bits.
    stride_ = ((w * bpp_ + 31) / 32) * 4;
    topDown_ = topDown;
  }
  ~Dib() {
    if (bmp_) {
      // The bitmap has to leave the DC before it can be deleted.
      SelectObject(dc_, old_);
      DeleteObject(bmp_);
    }
    DeleteDC(dc_);
  }
  Dib(const Dib&) = delete;
  Dib& operator=(const Dib&) = delete;

  // White 0, black 1, red 2, green 3, blue 4, grey 5.
  static std::vector<RGBQUAD> DefaultColors() {
    // RGBQUAD stores blue first, then green and red, so {0, 0, 255, 0} is red.
    return {{255, 255, 255, 0}, {0, 0, 0, 0}, {0, 0, 255, 0}, {0, 255, 0, 0}, {255, 0, 0, 0}, {128, 128, 128, 0}};
  }

  HDC dc() const { return dc_; }
  HBITMAP bitmap() const { return bmp_; }
  BYTE* bits() const { return static_cast<BYTE*>(bits_); }
  int stride() const { return stride_; }

  // Pixel value at (x, y), y counted from the top of the picture.
  uint32_t At(int x, int y) const {
    // Bottom-up memory starts with the lowest row: at height 10, y = 0 is row 9.
    int row = topDown_ ? y : h_ - 1 - y;
    const BYTE* p = bits() + ptrdiff_t(row) * stride_;
    if (bpp_ == 8) return p[x];
    uint16_t v;
    std::memcpy(&v, p + 2 * x, 2);
    return v;
  }
  void Set(int x, int y, uint32_t v) {
    int row = topDown_ ? y : h_ - 1 - y;
    BYTE* p = bits() + ptrdiff_t(row) * stride_;
    if (bpp_ == 8) {
      p[x] = BYTE(v);
    } else {
      uint16_t s = uint16_t(v);
      std::memcpy(p + 2 * x, &s, 2);
    }
  }
  void Clear(uint32_t v) {
    for (int y = 0; y < h_; ++y)
      for (int x = 0; x < w_; ++x) Set(x, y, v);
  }

  // One line a row; each pixel value becomes its character, others '?'.
  std::string Art(const std::map<uint32_t, char>& chars) const {
    std::string s;
    for (int y = 0; y < h_; ++y) {
      for (int x = 0; x < w_; ++x) {
        auto it = chars.find(At(x, y));
        s += it == chars.end() ? '?' : it->second;
      }
      s += '\n';
    }
    return s;
  }

  // The box of pixels whose value is v (empty when none).
  RECT BoxOf(uint32_t v) const {
    // Starts inside out, so the first match sets all four sides and no match leaves left beyond
    // right. Right and bottom are exclusive.
    RECT r = {w_, h_, 0, 0};
    for (int y = 0; y < h_; ++y)
      for (int x = 0; x < w_; ++x)
        if (At(x, y) == v) {
          r.left = x < r.left ? x : r.left;
          r.top = y < r.top ? y : r.top;
          r.right = x + 1 > r.right ? x + 1 : r.right;
          r.bottom = y + 1 > r.bottom ? y + 1 : r.bottom;
        }
    if (r.left >= r.right) r = RECT{0, 0, 0, 0};
    return r;
  }

 private:
  int w_, h_, bpp_ = 8, stride_ = 0;
  bool topDown_ = false;
  HDC dc_ = nullptr;
  HBITMAP bmp_ = nullptr;
  HGDIOBJ old_ = nullptr;
  void* bits_ = nullptr;
};

// Ends each row with a newline just as Art does, so the two strings compare directly.
inline std::string Rows(std::initializer_list<const char*> rows) {
  std::string s;
  for (const char* r : rows) {
    s += r;
    s += '\n';
  }
  return s;
}

}  // namespace gditest
