// Fixture files for the resource tests: a fresh folder per test, files written
// with the resource-file writer (or as patched bytes) and reached through
// their handheld paths.
#pragma once

#include <gtest/gtest.h>

#include <windows.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "kvd_writer.h"

namespace resfix {

using kvd::Bytes;

inline uint32_t Get32(const Bytes& b, size_t at) {
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | uint32_t(b[at + 3]) << 24;
}
inline void Set32(Bytes& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = uint8_t(v >> (8 * i));
}
inline void Set16(Bytes& b, size_t at, uint16_t v) {
  b[at] = uint8_t(v);
  b[at + 1] = uint8_t(v >> 8);
}
// Byte position of directory entry i and of key block k's record in the header.
inline size_t DirAt(uint32_t i) { return kvd::kHeaderSize + 12 * i; }
inline size_t KeyAt(unsigned k) { return 16 + 8 * k; }

// A w x h 8-bit bitmap whose pixel at (x, y) is 1 + x + y.
inline kvd::Dib Dib8(int w, int h, int x = 0, int y = 0) {
  std::vector<uint32_t> px;
  for (int r = 0; r < h; ++r)
    for (int c = 0; c < w; ++c) px.push_back(uint32_t(1 + c + r));
  kvd::Dib d;
  EXPECT_TRUE(kvd::MakeDib(w, h, x, y, 8, px, false, false, 0, &d));
  return d;
}

inline kvd::Sound Pcm8(size_t n) {
  kvd::Bytes samples(n);
  for (size_t i = 0; i < n; ++i) samples[i] = uint8_t(i * 7);
  return kvd::MakePcmSound(11025, 1, 8, samples);
}

class TempDir : public testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/vt_res_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  // Writes bytes to a new file of the folder; answers its handheld path.
  std::u16string WriteBytes(const Bytes& bytes) {
    const std::string host = dir_ + "/f" + std::to_string(serial_++) + ".kvd";
    std::ofstream out(host, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    out.close();
    WCHAR buf[MAX_PATH];
    EXPECT_TRUE(VtHandheldPath(host.c_str(), buf, MAX_PATH));
    return buf;
  }
  static Bytes Image(const kvd::Writer& w) {
    Bytes b;
    std::string error;
    EXPECT_TRUE(w.Build(&b, &error)) << error;
    return b;
  }
  std::u16string Write(const kvd::Writer& w) { return WriteBytes(Image(w)); }

  std::string dir_;
  int serial_ = 0;
};

}  // namespace resfix
