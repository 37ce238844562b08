// Writes the seed corpus of fuzz_resfile: a few small valid resource files
// holding every record type, into the folder named on the command line.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "kvd_writer.h"

namespace {

// Paints the pixels in runs of three that step through the values 0 to 4: i = 3 to 5 gives 1, and
// i = 15 starts again at 0. The runs give the rle form something to pack, and every value fits a
// 4-bit pixel.
kvd::Dib Bitmap(int w, int h, int bpp, bool rle, uint8_t flags) {
  std::vector<uint32_t> px;
  for (int i = 0; i < w * h; ++i) px.push_back(uint32_t((i / 3) % 5));
  kvd::Dib d;
  kvd::MakeDib(w, h, 1, -2, bpp, px, rle, false, flags, &d);
  return d;
}

bool Save(const kvd::Writer& w, const std::string& path) {
  std::string error;
  if (w.WriteFile(path, &error)) return true;
  std::fprintf(stderr, "%s: %s\n", path.c_str(), error.c_str());
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: fuzz_seeds <folder>\n");
    return 2;
  }
  const std::string dir = argv[1];
  std::filesystem::create_directories(dir);
  bool ok = true;

  {  // every record type
    kvd::Writer w(8);
    // Records go in before those that name them, since the Add calls answer the ids that the
    // lists, tile, groups and aliases take.
    const uint32_t a = w.AddDib(Bitmap(4, 3, 8, false, 0));
    const uint32_t b = w.AddDib(Bitmap(5, 2, 8, true, 0));
    const uint32_t c = w.AddDib(Bitmap(3, 3, 4, false, 0));
    kvd::Dib none;
    none.width = 6;
    none.height = 6;
    none.flags = kvd::DIBREC_NOIMAGE;
    w.AddDib(none);
    w.AddData({1, 2, 3, 4, 5, 6, 7});
    const uint32_t pal = w.AddPalette({{1, 2, 3, 0}, {4, 5, 6, 0}, {7, 8, 9, 1}});
    const uint32_t snd = w.AddSound(kvd::MakePcmSound(8000, 1, 8, {128, 130, 126, 140, 120, 128}));
    const uint32_t ref = w.AddDibRef(a, 3, -4);
    const uint32_t list = w.AddDibList({a, b, ref});
    kvd::TileHeader th;
    th.cols = 2;
    th.rows = 2;
    th.tileWidth = 4;
    th.tileHeight = 3;
    w.AddDibTile(th, {a, 0, c, a});
    w.AddGroup({a, pal, list});
    w.AddGroupEx({snd, b}, {1, 2, 3});
    w.AddBlob({9, 9, 9});
    w.AddString(u"seed");
    w.AddAlias(kvd::MakeId(0, kvd::RESTYPE_DIBLIST, list));
    w.AddAlias(snd, 16);
    w.SetKeyBlock(2, {1, 2, 3, 4});
    // Save stands to the left of && so that it runs even when an earlier step failed.
    ok = Save(w, dir + "/all_types.kvd") && ok;
  }
  {  // 16-bit bitmaps and an ADPCM sound
    kvd::Writer w(16);
    const uint32_t a = w.AddDib(Bitmap(6, 4, 16, false, kvd::DIBREC_OPAQUE));
    const uint32_t b = w.AddDib(Bitmap(6, 4, 16, true, 0));
    std::vector<int16_t> samples;
    // A sawtooth of 16 samples, from -8000 up to 7000 in steps of 1000, four times over.
    for (int i = 0; i < 64; ++i) samples.push_back(int16_t((i % 16) * 1000 - 8000));
    w.AddSound(kvd::MakeAdpcmSound(11025, 1, samples));
    w.AddDibList({a, b});
    ok = Save(w, dir + "/sixteen.kvd") && ok;
  }
  {  // composites that refer to each other
    kvd::Writer w(8);
    const uint32_t a = w.AddDib(Bitmap(2, 2, 8, false, 0));
    // The literal ids close the cycles only while records number from 0 in the order added: a is
    // 0, groups 1 and 2 hold each other, and so do lists 3 and 4. A record put in before them
    // would shift the ids.
    w.AddGroup({a, 2});
    w.AddGroup({1, a});
    w.AddDibList({a, 4});
    w.AddDibList({3});
    ok = Save(w, dir + "/cycles.kvd") && ok;
  }
  return ok ? 0 : 1;
}
