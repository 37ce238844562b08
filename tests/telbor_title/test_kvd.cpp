// The test title's resource files, made by the writer.
#include <kvd_writer.h>

#include <functional>

#include "test_title.h"

namespace ttitle {

namespace {

// The value f(x, y) lands at index y * w + x, row after row. The size_t casts keep the product out
// of int arithmetic.
std::vector<uint32_t> Fill(int w, int h, const std::function<uint32_t(int, int)>& f) {
  std::vector<uint32_t> px(static_cast<size_t>(w) * h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) px[static_cast<size_t>(y) * w + x] = f(x, y);
  return px;
}

}  // namespace

// The table is indexed by Record, so a new record needs its type at the same place here;
// kRecordCount itself is no valid argument.
UINT IdOf(Record r) {
  static const UINT types[kRecordCount] = {RESTYPE_DIB,   RESTYPE_DIB,     RESTYPE_DIB,    RESTYPE_DIB,
                                           RESTYPE_DIB,   RESTYPE_SOUND,   RESTYPE_PALETTE, RESTYPE_DIBREF,
                                           RESTYPE_DIBLIST, RESTYPE_STRING};
  return Id(r, types[r]);
}

// Records are added in the order of Record, because IdOf uses the enum value as the record number:
// moving one add would make the ids name other records. The first failing step returns false and
// leaves the later files unwritten.
bool WriteResourceFiles(const std::string& folder, std::string* error) {
  kvd::Writer w(16);
  kvd::Dib dib;
  auto add = [&](int width, int height, const std::vector<uint32_t>& px) {
    if (!kvd::MakeDib(width, height, 0, 0, 16, px, false, false, kvd::DIBREC_OPAQUE, &dib, error)) return false;
    w.AddDib(dib);
    return true;
  };
  if (!add(240, 320, Fill(240, 320, [](int x, int) { return x < 120 ? kAlphaLeft : kAlphaRight; }))) return false;
  if (!add(240, 320, Fill(240, 320, [](int, int y) { return y < 160 ? kBetaColour : 0x0210u; }))) return false;
  if (!add(40, 40, Fill(40, 40, [](int, int) { return kBoxColour; }))) return false;
  if (!add(40, 40, Fill(40, 40, [](int, int) { return kPushedColour; }))) return false;
  if (!add(120, 40, Fill(120, 40, [](int, int) { return kPauseColour; }))) return false;
  // Unsigned 8-bit samples rest at 0x80, so this is silence; 1102 of them at 11025 a second last
  // about a tenth of a second.
  kvd::Bytes samples(1102, 0x80);
  w.AddSound(kvd::MakePcmSound(11025, 1, 8, samples));
  std::vector<kvd::PaletteEntry> pal(16);
  for (size_t i = 0; i < pal.size(); ++i) pal[i] = {uint8_t(i * 16), uint8_t(255 - i * 16), 0, 0};
  w.AddPalette(pal);
  w.AddDibRef(kvd::MakeId(0, kvd::RESTYPE_DIB, kBoxNormal), 10, 10);
  w.AddDibList({kvd::MakeId(0, kvd::RESTYPE_DIB, kBoxNormal), kvd::MakeId(0, kvd::RESTYPE_DIB, kBoxPushed)});
  w.AddString(u"Hello from the test title");
  if (!w.WriteFile(folder + "/TelborTest.kvd", error)) return false;

  kvd::Writer w8(8);
  if (!kvd::MakeDib(8, 8, 0, 0, 8, std::vector<uint32_t>(64, 3), false, false, kvd::DIBREC_OPAQUE, &dib, error))
    return false;
  w8.AddDib(dib);
  if (!w8.WriteFile(folder + "/TelborTest8.kvd", error)) return false;

  // dib still holds the 8 x 8 picture made for w8, so only the depth given to the writer is out of
  // range.
  kvd::Writer damaged(0xFFFF);
  damaged.AddDib(dib);
  return damaged.WriteFile(folder + "/TelborTestDamaged.kvd", error);
}

DWORD Rgb(WORD c) {
  DWORD r = (c >> 10) & 31, g = (c >> 5) & 31, b = c & 31;
  // The screen is 5-6-5: green gains a low bit of 0.
  DWORD g6 = g << 1;
  return ((r << 3) | (r >> 2)) << 16 | ((g6 << 2) | (g6 >> 4)) << 8 | ((b << 3) | (b >> 2));
}

}  // namespace ttitle
