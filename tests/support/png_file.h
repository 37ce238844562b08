// Reads the screenshots that the headless backend writes (8-bit RGB PNG files)
// into 0xRRGGBB pixels, row by row from the top. Test programs that use it link
// libpng.
#pragma once

#include <png.h>

#include <cstdio>
#include <string>
#include <vector>

namespace vttest {

inline bool ReadPng(const std::string& path, int* width, int* height, std::vector<unsigned>* pixels) {
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!png || !info || setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(f);
    return false;
  }
  png_init_io(png, f);
  png_read_info(png, info);
  const int w = static_cast<int>(png_get_image_width(png, info));
  const int h = static_cast<int>(png_get_image_height(png, info));
  if (png_get_color_type(png, info) != PNG_COLOR_TYPE_RGB || png_get_bit_depth(png, info) != 8) {
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(f);
    return false;
  }
  std::vector<png_byte> row(static_cast<size_t>(w) * 3);
  pixels->assign(static_cast<size_t>(w) * h, 0);
  for (int y = 0; y < h; ++y) {
    png_read_row(png, row.data(), nullptr);
    for (int x = 0; x < w; ++x)
      (*pixels)[static_cast<size_t>(y) * w + x] =
          unsigned(row[3 * x]) << 16 | unsigned(row[3 * x + 1]) << 8 | row[3 * x + 2];
  }
  png_destroy_read_struct(&png, &info, nullptr);
  std::fclose(f);
  *width = w;
  *height = h;
  return true;
}

}  // namespace vttest
