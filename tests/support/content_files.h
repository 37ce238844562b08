// What the tests of a game's generated files share: the ids the pieces name
// as runs, each of them loaded, a group's members, the pictures' sheet
// written as a PNG file, and the game's content generator run on a grid of
// the test's.
#pragma once

#include <gtest/gtest.h>

#include <quarrin/dib_obj.h>
#include <quarrin/res_file.h>
#include <quarrin/res_mgr.h>
#include <windows.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>
#include <vector>

#include "program_run.h"

namespace vttest {

// The type part of a resource id.
inline UINT ResType(UINT id) { return (id >> 16) & 0x3F; }

// Ids of a type from a first one: "0x0082, {6, 9}" is 0x00820006 to 0x00820009.
struct IdRun {
  UINT base;  // key and type: 0x00820000
  UINT first, last;
};

// Every id of the runs, in order.
inline std::vector<UINT> ExpandIds(const IdRun* runs, size_t n) {
  std::vector<UINT> ids;
  for (size_t i = 0; i < n; ++i)
    for (UINT k = runs[i].first; k <= runs[i].last; ++k) ids.push_back(runs[i].base | k);
  return ids;
}

// How many members the group id has in file.
inline UINT GroupMembers(CResMgr& file, UINT id) {
  UINT n = 0;
  while (file.GetIndexedResId(NULL, id, n)) ++n;
  return n;
}

// Each id of the runs loads from the file with the type its id names, a
// picture with its pixels; with groups, a group with at least one member.
inline void ExpectEachIdLoads(CResMgr& file, const IdRun* runs, size_t n, bool groups = false) {
  for (UINT id : ExpandIds(runs, n)) {
    ASSERT_EQ(UINT(file.GetResType(id)), ResType(id)) << std::hex << id;
    void* obj = file.Load(id, NULL);
    ASSERT_NE(obj, nullptr) << std::hex << id;
    if (ResType(id) == RESTYPE_DIB) {
      EXPECT_NE(static_cast<CDibData*>(obj)->surface, nullptr) << std::hex << id;
    }
    if (groups && ResType(id) == RESTYPE_GROUPEX) {
      EXPECT_GT(GroupMembers(file, id), 0u) << std::hex << id;
    }
    file.Free(id, NULL);
  }
}

// An RGB PNG file of 0xRRGGBB pixels (stored, uncompressed deflate blocks).
inline bool WritePng(const std::string& path, int w, int h, const std::vector<uint32_t>& rgb) {
  auto crc = [](const std::vector<uint8_t>& d, size_t from) {
    uint32_t c = 0xFFFFFFFFu;
    for (size_t i = from; i < d.size(); ++i) {
      c ^= d[i];
      for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
    }
    return c ^ 0xFFFFFFFFu;
  };
  auto be32 = [](std::vector<uint8_t>& d, uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) d.push_back(uint8_t(v >> s));
  };
  std::vector<uint8_t> file = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  auto chunk = [&](const char* type, const std::vector<uint8_t>& data) {
    be32(file, uint32_t(data.size()));
    const size_t start = file.size();
    file.insert(file.end(), type, type + 4);
    file.insert(file.end(), data.begin(), data.end());
    be32(file, crc(file, start));
  };
  std::vector<uint8_t> ihdr;
  be32(ihdr, uint32_t(w));
  be32(ihdr, uint32_t(h));
  ihdr.insert(ihdr.end(), {8, 2, 0, 0, 0});
  chunk("IHDR", ihdr);
  std::vector<uint8_t> raw;
  for (int y = 0; y < h; ++y) {
    raw.push_back(0);
    for (int x = 0; x < w; ++x) {
      const uint32_t p = rgb[size_t(y) * size_t(w) + size_t(x)];
      raw.insert(raw.end(), {uint8_t(p >> 16), uint8_t(p >> 8), uint8_t(p)});
    }
  }
  std::vector<uint8_t> z = {0x78, 0x01};
  for (size_t at = 0; at < raw.size() || at == 0;) {
    const size_t n = std::min<size_t>(65535, raw.size() - at);
    z.push_back(at + n == raw.size() ? 1 : 0);
    z.insert(z.end(), {uint8_t(n), uint8_t(n >> 8), uint8_t(~n), uint8_t(~n >> 8)});
    z.insert(z.end(), raw.begin() + long(at), raw.begin() + long(at + n));
    at += n;
    if (n == 0) break;
  }
  uint32_t a = 1, b = 0;
  for (uint8_t v : raw) {
    a = (a + v) % 65521;
    b = (b + a) % 65521;
  }
  be32(z, b << 16 | a);
  chunk("IDAT", z);
  chunk("IEND", {});
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));
  return bool(out.flush());
}

// A 15-bit 0RRRRRGGGGGBBBBB pixel as 0xRRGGBB.
inline uint32_t ToRgb(UINT p) {
  const uint32_t r = (p >> 10) & 31, g = (p >> 5) & 31, b = p & 31;
  return (r << 3 | r >> 2) << 16 | (g << 3 | g >> 2) << 8 | (b << 3 | b >> 2);
}

// A sheet of pictures drawn around their points, each in a box of its own,
// a list to a row, written as a PNG file.
inline void WriteSheet(CResMgr& pictures, const std::vector<std::vector<UINT>>& rowsOfIds, int box, const char* file) {
  const int kPerRow = 20;
  int rows = 0;
  for (const auto& r : rowsOfIds) rows += int((r.size() + kPerRow - 1) / kPerRow);
  const int width = box * kPerRow, height = box * rows;
  CDibData sheet(UINT(width), UINT(height), 16, NULL, Ownership::Owned);
  ASSERT_NE(sheet.surface, nullptr);
  sheet.bounds = {0, 0, 0, 0};
  sheet.DibSet(NULL, 0x8000 | 10 << 10 | 10 << 5 | 12);
  int row = 0;
  for (const auto& ids : rowsOfIds) {
    for (size_t i = 0; i < ids.size(); ++i) {
      CDibObj* d = static_cast<CDibObj*>(pictures.Load(ids[i], NULL));
      ASSERT_NE(d, nullptr) << std::hex << ids[i];
      const int x = box * int(i % kPerRow) + box / 2, y = box * (row + int(i / kPerRow)) + box / 2;
      tagRECT b;
      d->GetBounds(b, 0);
      tagRECT part = {std::max<LONG>(b.left, -x), std::max<LONG>(b.top, -y), std::min<LONG>(b.right, width - x),
                      std::min<LONG>(b.bottom, height - y)};
      if (part.left < part.right && part.top < part.bottom)
        d->DibBlt(&sheet, x + part.left, y + part.top, part, 0, DROP_TRANSPARENT);
      pictures.Free(ids[i], NULL);
    }
    row += int((ids.size() + kPerRow - 1) / kPerRow);
  }
  std::vector<uint32_t> rgb(size_t(width) * size_t(height));
  for (int py = 0; py < height; ++py)
    for (int px = 0; px < width; ++px)
      rgb[size_t(py) * size_t(width) + size_t(px)] = vttest::ToRgb(sheet.surface->GetPixel(px, height - 1 - py));
  ASSERT_TRUE(vttest::WritePng(file, width, height, rgb));
}

// A fresh folder /tmp/<stem>XXXXXX with in/levels and out below it; empty
// when none could be made.
inline std::string MakeGeneratorDir(const char* stem) {
  std::string tmpl = std::string("/tmp/") + stem + "XXXXXX";
  if (!mkdtemp(tmpl.data())) return std::string();
  std::filesystem::create_directories(tmpl + "/in/levels");
  std::filesystem::create_directories(tmpl + "/out");
  return tmpl;
}

// Runs the generator (a program beside the programs' folder, in tools/) on
// one grid written as dir/in/levels/level.txt, its output to dir/out;
// answers its exit status, its messages in *output.
inline int RunGenerator(const std::string& program, const std::string& dir, const std::string& grid,
                        std::string* output) {
  std::ofstream(dir + "/in/levels/level.txt") << grid;
  const std::string generator = std::string(VT_BIN_DIR) + "/../tools/" + program;
  ProgramStart start;
  start.program = generator;
  start.args = {dir + "/out", dir + "/in"};
  start.log = dir + "/messages.txt";
  const int status = RunToEnd(start, 60);
  *output = ReadFile(dir + "/messages.txt");
  return status;
}

// The generator's verdict on one case, its output written to dir/out (made
// empty before): with no message it succeeded and wrote every one of files;
// otherwise it failed with the message, naming the level file, and wrote
// nothing.
inline void ExpectGeneratorVerdict(const std::string& dir, int status, const std::string& output,
                                   const char* message, std::initializer_list<const char*> files) {
  if (*message == 0) {
    EXPECT_EQ(status, 0) << output;
    for (const char* file : files) EXPECT_TRUE(std::filesystem::exists(dir + "/out/" + file)) << file;
  } else {
    EXPECT_EQ(status, 1) << output;
    EXPECT_NE(output.find(message), std::string::npos) << output;
    EXPECT_NE(output.find("level.txt"), std::string::npos) << output;
    EXPECT_TRUE(std::filesystem::is_empty(dir + "/out")) << "a refused grid wrote files";
  }
}

}  // namespace vttest
