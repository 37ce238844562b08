// The resource-file writer: the file layout read back by hand, the bitmap row
// encoders, and the ADPCM encoder against the library's decoder.
#include <gtest/gtest.h>

#include <windows.h>

#include <quarrin/adpcm.h>
#include <quarrin/audio_lib.h>
#include <quarrin/file_io.h>
#include "kvd_adpcm.h"
#include "kvd_writer.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

using kvd::Bytes;

// Assembles little-endian fields from single bytes, so the layout tests depend neither on the
// host's byte order nor on the writer's own structures.
unsigned Le16(const Bytes& b, size_t at) { return b.at(at) | b.at(at + 1) << 8; }
// The cast restores the sign: the bytes FB FF read as -5.
int Le16s(const Bytes& b, size_t at) { return int16_t(Le16(b, at)); }
unsigned Le32(const Bytes& b, size_t at) { return Le16(b, at) | Le16(b, at + 2) << 16; }
Bytes Slice(const Bytes& b, size_t at, size_t n) {
  EXPECT_LE(at + n, b.size());
  return Bytes(b.begin() + at, b.begin() + at + n);
}

TEST(KvdIds, PackKeyDirectTypeIndex) {
  // The key fills the top byte, the direct flag is bit 0x80 of the next one with the type below
  // it, and the index takes the low 16 bits. Here 0x85 is the flag plus type 5; the group id below
  // has no flag and so shows a plain 06.
  EXPECT_EQ(kvd::MakeId(1, kvd::RESTYPE_SOUND, 4), 0x01850004u);
  EXPECT_EQ(kvd::MakeId(255, kvd::RESTYPE_GROUP, 0xFFFF, false), 0xFF06FFFFu);
  const uint32_t id = kvd::MakeId(10, kvd::RESTYPE_STRING, 321);
  EXPECT_EQ(kvd::IdKey(id), 10u);
  EXPECT_TRUE(kvd::IdDirect(id));
  EXPECT_EQ(kvd::IdType(id), 12u);
  EXPECT_EQ(kvd::IdIndex(id), 321u);
}

// Pixels go in top row first and come out bottom row first, each row padded to a multiple of four
// bytes. The leftmost pixel takes the highest bits: at 4 bits, A B C becomes AB C0, and at 1 bit,
// a row starting with 1 and ending with 1 1 becomes 81 80.
TEST(KvdBitmaps, PlainRowsAreBottomUpAndPadded) {
  struct Case {
    int width, bpp;
    std::vector<uint32_t> top, bottom;
    Bytes wantBottom, wantTop;  // memory rows 0 and 1
  } cases[] = {
      {3, 8, {1, 2, 3}, {4, 5, 6}, {4, 5, 6, 0}, {1, 2, 3, 0}},
      {3, 4, {1, 2, 3}, {0xA, 0xB, 0xC}, {0xAB, 0xC0, 0, 0}, {0x12, 0x30, 0, 0}},
      {9, 1, {1, 0, 0, 0, 0, 0, 0, 1, 1}, {0, 1, 0, 0, 0, 0, 0, 0, 0}, {0x40, 0, 0, 0}, {0x81, 0x80, 0, 0}},
      {3, 16, {0x8001, 0x7C00, 0}, {1, 2, 3}, {1, 0, 2, 0, 3, 0, 0, 0}, {0x01, 0x80, 0x00, 0x7C, 0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    std::vector<uint32_t> pixels = c.top;
    pixels.insert(pixels.end(), c.bottom.begin(), c.bottom.end());
    Bytes out;
    ASSERT_TRUE(kvd::EncodePlainRows(c.width, 2, c.bpp, pixels, &out)) << c.bpp;
    // The expected row, padding included, sets the stride, so a missing or extra padding byte
    // fails the size check.
    const size_t stride = c.wantBottom.size();
    ASSERT_EQ(out.size(), 2 * stride) << c.bpp;
    EXPECT_EQ(Slice(out, 0, stride), c.wantBottom) << c.bpp;
    EXPECT_EQ(Slice(out, stride, stride), c.wantTop) << c.bpp;
  }
  Bytes out;
  std::string error;
  EXPECT_FALSE(kvd::EncodePlainRows(2, 1, 4, {1, 16}, &out, &error));  // 16 does not fit 4 bits
  EXPECT_FALSE(error.empty());
  // Four pixels are needed and three are given.
  EXPECT_FALSE(kvd::EncodePlainRows(2, 2, 8, {1, 2, 3}, &out));
}

TEST(KvdBitmaps, CodedRowsWithBothRowTables) {
  // Top row 5 5 5 7 9 0 0, bottom row all zeros.
  const std::vector<uint32_t> pixels = {5, 5, 5, 7, 9, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  Bytes out;
  ASSERT_TRUE(kvd::EncodeRleRows(7, 2, 8, pixels, false, &out));
  // The table holds the start of each row, bottom row first: 4 and 5, counted from the start of
  // the table. The zero row is just the end mark 00. In the top row, 03 05 is a run of three, 82
  // 07 09 is two literal values, and the trailing zeros are left out before the end mark.
  EXPECT_EQ(out, (Bytes{4, 0, 5, 0, 0x00, 0x03, 0x05, 0x82, 0x07, 0x09, 0x00}));
  ASSERT_TRUE(kvd::EncodeRleRows(7, 2, 8, pixels, true, &out));
  // Entries of four bytes make the table 8 bytes long, so the rows start at 8 and 9; the row data
  // stay the same.
  EXPECT_EQ(out, (Bytes{8, 0, 0, 0, 9, 0, 0, 0, 0x00, 0x03, 0x05, 0x82, 0x07, 0x09, 0x00}));
  ASSERT_TRUE(kvd::EncodeRleRows(4, 1, 16, {0x8001, 0x8001, 0x8001, 0x1234}, false, &out));
  // Counts are in pixels, not bytes: 03 is followed by one 16-bit value, and 81 by a single
  // literal of two bytes.
  EXPECT_EQ(out, (Bytes{2, 0, 0x03, 0x01, 0x80, 0x81, 0x34, 0x12, 0x00}));

  // Long rows: runs stop at 127 pixels, literals at 127 values.
  std::vector<uint32_t> row(300, 3);
  // The row is 170 equal pixels followed by 130 alternating ones, which contain no run.
  for (int i = 0; i < 130; ++i) row[170 + i] = 1 + i % 2;
  ASSERT_TRUE(kvd::EncodeRleRows(300, 1, 8, row, false, &out));
  EXPECT_EQ(out[2], 127);
  // 170 pixels split into runs of 127 and 43. Each run takes two bytes after the two-byte table,
  // so the first literal block starts at 6.
  EXPECT_EQ(out[4], 43);
  EXPECT_EQ(out[6], 0x80 + 127);
  // One count byte and 127 values lie before the second literal block, which holds the remaining 3
  // of 130.
  EXPECT_EQ(out[6 + 128], 0x80 + 3);
  EXPECT_EQ(out.back(), 0);

  // A 16-bit row table cannot address rows beyond 64 KB.
  std::vector<uint32_t> big(600 * 120);
  // Neighbouring pixels differ and none is zero, so nothing shrinks: 72000 pixels need more than
  // 65535 bytes, and the last rows start out of reach of a 16-bit offset.
  for (size_t i = 0; i < big.size(); ++i) big[i] = 1 + i % 200;
  std::string error;
  EXPECT_FALSE(kvd::EncodeRleRows(600, 120, 8, big, false, &out, &error));
  EXPECT_FALSE(error.empty());
  EXPECT_TRUE(kvd::EncodeRleRows(600, 120, 8, big, true, &out));
}

// ---- a file with one record of each type ----

struct Entry {
  // The meaning depends on the type: normally bytes, but an alias keeps its target's id in offset,
  // and a string counts both fields in wide characters.
  uint32_t offset, size;
  uint16_t type;
};

// Builds one file from all the record types and checks it from the outside in: the header, then
// the directory, then the bytes of each record. The numbers returned by the Add calls are
// directory positions, and the groups, lists and tables below refer to them, so inserting a record
// shifts all later expectations.
TEST(KvdWriter, WritesEveryRecordType) {
  kvd::Writer w(8);
  kvd::Dib plain, coded, coded32;
  ASSERT_TRUE(kvd::MakeDib(2, 2, -3, 4, 8, {1, 2, 3, 4}, false, false, kvd::DIBREC_OPAQUE, &plain));
  // The two coded bitmaps differ in the width of their row table, which shows up as 0x02 and 0x06
  // in the flag byte of their records.
  ASSERT_TRUE(kvd::MakeDib(2, 1, 0, 0, 16, {0x8001, 0}, true, false, 0, &coded));
  ASSERT_TRUE(kvd::MakeDib(2, 1, 0, 0, 8, {9, 9}, true, true, 0, &coded32));
  const Bytes raw = {0xDE, 0xAD, 0xBE};
  const Bytes pcm = {0x10, 0x20, 0x30, 0x40};
  EXPECT_EQ(w.AddDib(plain), 0u);
  EXPECT_EQ(w.AddAlias(kvd::MakeId(0, kvd::RESTYPE_DIB, 0)), 1u);
  EXPECT_EQ(w.AddData(raw), 2u);
  EXPECT_EQ(w.AddPalette({{255, 0, 0, 0}, {0, 128, 255, 4}}), 3u);
  EXPECT_EQ(w.AddSound(kvd::MakePcmSound(22050, 1, 16, pcm)), 4u);
  EXPECT_EQ(w.AddSound(kvd::MakeAdpcmSound(11025, 2, {100, -100, 200, -200})), 5u);
  EXPECT_EQ(w.AddGroup({0, 2}), 6u);
  EXPECT_EQ(w.AddDibRef(0, -5, 7), 7u);
  EXPECT_EQ(w.AddDibList({0, 12, 13}), 8u);
  EXPECT_EQ(w.AddDibTile({2, 1, 16, 8, 1, -1}, {0, 12}), 9u);
  EXPECT_EQ(w.AddBlob({1, 2, 3, 4, 5}), 10u);
  EXPECT_EQ(w.AddGroupEx({6}, {0xAA, 0xBB}), 11u);
  EXPECT_EQ(w.AddDib(coded), 12u);
  EXPECT_EQ(w.AddDib(coded32), 13u);
  EXPECT_EQ(w.AddString(u"Hello"), 14u);
  EXPECT_TRUE(w.SetKeyBlock(3, {7, 7}));
  Bytes f;
  std::string error;
  ASSERT_TRUE(w.Build(&f, &error)) << error;

  // Header.
  ASSERT_GE(f.size(), 56u);
  EXPECT_EQ(Slice(f, 0, 4), (Bytes{'Q', 'U', 'E', 'N'}));
  EXPECT_EQ(Le32(f, 4), 0x00010000u);
  EXPECT_EQ(Le16(f, 12), 8u);
  // Five pairs of offset and size start at byte 16, so the header ends at 16 + 5 * 8 = 56.
  uint32_t keyOff[5], keySize[5];
  for (int k = 0; k < 5; ++k) {
    keyOff[k] = Le32(f, 16 + 8 * k);
    keySize[k] = Le32(f, 20 + 8 * k);
    // The sum is made in 64 bits, so a huge offset cannot wrap round and pass.
    EXPECT_LE(uint64_t(keyOff[k]) + keySize[k], f.size()) << k;
  }
  // 15 records of 12 bytes each make a directory of 180 bytes.
  EXPECT_EQ(keySize[0], 15u * 12);
  EXPECT_EQ(keySize[2], 0u);
  EXPECT_EQ(Slice(f, keyOff[3], keySize[3]), (Bytes{7, 7}));
  EXPECT_EQ(keySize[4], 0u);

  // Directory.
  std::vector<Entry> dir;
  for (uint32_t i = 0; i < keySize[0] / 12; ++i) {
    const size_t at = keyOff[0] + 12 * i;
    // Bytes 10 and 11 of an entry are not examined.
    dir.push_back({Le32(f, at), Le32(f, at + 4), uint16_t(Le16(f, at + 8))});
  }
  const std::vector<uint16_t> types = {2, 1, 3, 4, 5, 5, 6, 7, 8, 9, 10, 11, 2, 2, 12};
  for (size_t i = 0; i < dir.size(); ++i) EXPECT_EQ(dir[i].type, types[i]) << i;
  const Bytes data = Slice(f, keyOff[1], keySize[1]);
  // Offsets of large records count from the start of the file, those of small ones from the start
  // of block 1; using the wrong helper reads unrelated bytes.
  auto file = [&](size_t i) {  // a large record's bytes, inside the file
    EXPECT_LE(uint64_t(dir[i].offset) + dir[i].size, f.size()) << i;
    return Slice(f, dir[i].offset, dir[i].size);
  };
  auto block = [&](size_t i) {  // a small record's bytes, inside the data block
    EXPECT_LE(uint64_t(dir[i].offset) + dir[i].size, data.size()) << i;
    return Slice(data, dir[i].offset, dir[i].size);
  };

  // The bytes of each record, written out by hand: the format module is shared
  // by the writer and the reader, so only this table checks it independently.
  enum Where { kFile, kBlock };
  // Each row names the place its offset refers to. As an example of the derived fields, the PCM
  // sound has 22050 samples per second of 2 bytes each, so its byte rate is 44100, stored as 44 AC
  // 00 00.
  struct Rec {
    size_t index;
    const char* what;
    Where where;
    Bytes bytes;
  } recs[] = {
      {0, "plain 8-bit bitmap: head, rows bottom-up, 4-byte stride", kFile,
       {2, 0, 2, 0, 0xFD, 0xFF, 4, 0, 8, 0x01, 3, 4, 0, 0, 1, 2, 0, 0}},
      {2, "raw data", kFile, raw},
      {3, "palette: red, green, blue, flags", kFile, {255, 0, 0, 0, 0, 128, 255, 4}},
      {4, "PCM sound: tag, user value, format, loadWhole, adpcm, 2 bytes, data", kFile,
       {1, 0, 0, 0, 0, 0, 0, 0, 1, 0, 1, 0, 0x22, 0x56, 0, 0, 0x44, 0xAC, 0, 0, 2, 0, 16, 0, 1, 0, 0, 0,
        0x10, 0x20, 0x30, 0x40}},
      {6, "group: count, 2 bytes, ids", kBlock, {2, 0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0}},
      {7, "positioned bitmap: id, x, y", kBlock, {0, 0, 0, 0, 0xFB, 0xFF, 7, 0}},
      {8, "bitmap list: count, 2 bytes, ids", kBlock, {3, 0, 0, 0, 0, 0, 0, 0, 12, 0, 0, 0, 13, 0, 0, 0}},
      {9, "tile set: count, 2 bytes, cols, rows, cell size, anchor, ids", kBlock,
       {2, 0, 0, 0, 2, 0, 1, 0, 16, 0, 8, 0, 1, 0, 0xFF, 0xFF, 0, 0, 0, 0, 12, 0, 0, 0}},
      {10, "blob", kBlock, {1, 2, 3, 4, 5}},
      {11, "extended group: count, 6 bytes, ids", kBlock, {1, 0, 0xAA, 0xBB, 0, 0, 0, 0, 6, 0, 0, 0}},
      {12, "coded 16-bit bitmap, 16-bit row table", kFile,
       {2, 0, 1, 0, 0, 0, 0, 0, 16, 0x02, 2, 0, 0x81, 0x01, 0x80, 0x00}},
      {13, "coded 8-bit bitmap, 32-bit row table", kFile, {2, 0, 1, 0, 0, 0, 0, 0, 8, 0x06, 4, 0, 0, 0, 0x82, 9, 9, 0}},
  };
  // The alias, the ADPCM sound and the string are not in the table and are checked separately
  // below.
  for (const Rec& r : recs) EXPECT_EQ(r.where == kFile ? file(r.index) : block(r.index), r.bytes) << r.what;
  // 1: alias: the target's id in the offset field.
  EXPECT_EQ(dir[1].offset, 0x00820000u);
  // 5: ADPCM sound: the format of the decoded stereo PCM, two bytes of data.
  const Bytes s5 = file(5);
  // Four samples of 4 bits fill the two bytes that follow the 28-byte head.
  EXPECT_EQ(s5.size(), 28u + 2);
  EXPECT_EQ(Le16(s5, 10), 2u);
  // The width is that of the decoded samples, not the 4 bits stored; the flag at byte 25 marks the
  // data as coded.
  EXPECT_EQ(Le16(s5, 22), 16u);
  EXPECT_EQ(s5[25], 1);
  // 14: string: offset and size count wide characters, terminator included.
  EXPECT_EQ(dir[14].size, 6u);
  EXPECT_EQ(Slice(data, 2 * size_t(dir[14].offset), 12), (Bytes{'H', 0, 'e', 0, 'l', 0, 'l', 0, 'o', 0, 0, 0}));
}

TEST(KvdWriter, RefusesRecordsThatDoNotFit) {
  kvd::Writer w;
  w.AddDibTile({2, 2, 8, 8, 0, 0}, {1, 2, 3});  // 4 cells, 3 ids
  // A rejected record leaves the writer in a failed state, and Build then refuses the whole file.
  EXPECT_FALSE(w.Ok());
  Bytes f;
  EXPECT_FALSE(w.Build(&f));
  kvd::Writer keys;
  EXPECT_FALSE(keys.SetKeyBlock(1, {7}));  // key block 1 is the data block
  EXPECT_FALSE(keys.Build(&f));
  kvd::Writer empty;
  ASSERT_TRUE(empty.Build(&f));
  // Without records only the header is left: 16 bytes plus five pairs of 8.
  EXPECT_EQ(f.size(), 56u);
  EXPECT_EQ(Le32(f, 20), 0u);  // empty directory
  EXPECT_EQ(Le32(f, 28), 0u);  // no data block
}

// ---- ADPCM ----

std::vector<int> DecodeWithLibrary(const Bytes& in, unsigned channels) {
  // Each coded byte holds two samples, and each sample becomes two bytes of PCM, so the output is
  // four times the input.
  Bytes out(in.size() * 4);
  AdpcmDecode(in.data(), UINT(in.size()), channels, out.data());
  std::vector<int> s;
  for (size_t i = 0; i < out.size(); i += 2) s.push_back(Le16s(out, i));
  return s;
}

TEST(KvdAdpcm, RoundTripsThroughTheLibraryDecoder) {
  for (unsigned channels : {1u, 2u}) {
    std::vector<int16_t> in;
    for (int i = 0; i < 4000; ++i) {
      in.push_back(int16_t(12000 * std::sin(i * 0.05)));
      // The channels differ in amplitude, sign and frequency, so swapping or mixing them would
      // break the error limit.
      if (channels == 2) in.push_back(int16_t(-8000 * std::sin(i * 0.031)));  // a different right channel
    }
    const Bytes coded = kvd::AdpcmEncode(in, channels);
    // 16-bit samples shrink to 4 bits, which makes half a byte per sample, counted over both
    // channels.
    ASSERT_EQ(coded.size(), in.size() / 2);
    const std::vector<int> out = DecodeWithLibrary(coded, channels);
    ASSERT_EQ(out.size(), in.size());
    int worst = 0;
    // The first 200 values are left out of the comparison; in stereo they are 100 samples per
    // channel.
    for (size_t i = 200; i < in.size(); ++i) worst = std::max(worst, std::abs(out[i] - in[i]));  // after the step adapts
    EXPECT_LT(worst, 200) << channels;
  }
  // An odd mono count is padded to a whole byte.
  EXPECT_EQ(kvd::AdpcmEncode({1, 2, 3}, 1).size(), 2u);
  // The first byte of a stream that starts with 11, 13 is the known vector.
  EXPECT_EQ(kvd::AdpcmEncode({11, 13}, 1), (Bytes{0x07}));
}

// ---- a written file read by the library's sound loader ----

TEST(KvdWriter, SoundsLoadThroughTheAudioLibrary) {
  // mkdtemp writes the final name into this buffer, so it must be a modifiable array and not a
  // pointer to a literal.
  char tmpl[] = "/tmp/vt_kvd_XXXXXX";
  ASSERT_NE(mkdtemp(tmpl), nullptr);
  const std::string host = std::string(tmpl) + "/fx.kvd";
  const std::vector<int16_t> samples = {0, 300, 900, 1500, 1800, 1500, 900, 300};
  kvd::Writer w;
  w.AddSound(kvd::MakePcmSound(8000, 1, 8, {0x80, 0x90, 0xA0}));
  w.AddSound(kvd::MakeAdpcmSound(22050, 1, samples));
  ASSERT_TRUE(w.WriteFile(host));
  Bytes f;
  // The same records are built again in memory, only to look up the offsets and sizes to hand to
  // the loader.
  ASSERT_TRUE(w.Build(&f));

  std::u16string path;
  // The file is written under its host path but opened through CFileIO with backslashes as
  // separators.
  for (char c : host) path.push_back(c == '/' ? u'\\' : char16_t(c));
  CFileIO file(path.c_str());
  ASSERT_TRUE(file.Open(CFileIO::modeRead));
  CAudioLib lib(nullptr);
  // The first pair in the header gives the start of the directory. The second entry lies 12 bytes
  // further on, with its offset at dir + 12 and its size at dir + 16.
  const size_t dir = Le32(f, 16);
  CAudioSnd* pcm = lib.SoundCreate(&file, Le32(f, dir), Le32(f, dir + 4));
  CAudioSnd* adpcm = lib.SoundCreate(&file, Le32(f, dir + 12), Le32(f, dir + 16));
  ASSERT_TRUE(pcm && adpcm);
  // The image is a 44-byte header followed by the samples, here three of one byte each.
  EXPECT_EQ(pcm->imageSize, 44u + 3);
  EXPECT_EQ(pcm->format.wBitsPerSample, 8);
  // The image holds what the library's decoder makes of the encoded stream.
  const std::vector<int> decoded = DecodeWithLibrary(kvd::AdpcmEncode(samples, 1), 1);
  // Eight samples decode to 16 bytes, so the image is 60 bytes long. The comparison uses the
  // decoded values, not the original samples, because the coding is lossy.
  ASSERT_EQ(adpcm->imageSize, 44u + 2 * decoded.size());
  const Bytes image(adpcm->Image(), adpcm->Image() + adpcm->imageSize);
  for (size_t i = 0; i < decoded.size(); ++i) EXPECT_EQ(Le16s(image, 44 + 2 * i), decoded[i]) << i;
  lib.SoundDelete(pcm);
  lib.SoundDelete(adpcm);
  file.Close();
  // rmdir removes only an empty directory, so the file has to go first.
  std::remove(host.c_str());
  rmdir(tmpl);
}

}  // namespace
