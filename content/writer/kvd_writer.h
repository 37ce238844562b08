// Writer of resource files (.kvd): the 56-byte header, the five key blocks,
// the directory of 12-byte entries, the data block with the small records and
// the large records (bitmaps, raw data, palettes, sounds) behind it. The
// format itself (ids, record types, sizes, flags, byte order) is
// <kvd/format.h>.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <kvd/format.h>

namespace kvd {

using Bytes = std::vector<uint8_t>;

// ---- bitmaps ----
// A bitmap record: the 10-byte head and its pixel data as stored.
struct Dib : DIBREC {
  Dib() { bpp = 8; }
  Bytes pixels;
};

// Pixels are given top row first, left to right, one value per pixel
// (palette index, or X1R5G5B5 at 16 bpp). The rows are stored bottom-up.
//
// Plain rows at 1, 4, 8 or 16 bpp, each padded to a multiple of 4 bytes.
bool EncodePlainRows(int width, int height, int bpp, const std::vector<uint32_t>& pixels, Bytes* out,
                     std::string* error = nullptr);
// Run-length-coded rows at 8 or 16 bpp behind a row table of uint16 entries
// (or uint32 with rowTable32). A row's trailing zeros are left to its end code.
bool EncodeRleRows(int width, int height, int bpp, const std::vector<uint32_t>& pixels, bool rowTable32,
                   Bytes* out, std::string* error = nullptr);
// A complete bitmap record; rle picks the coded form (DIBREC_RLE, plus
// DIBREC_RLE32 with rowTable32), flags adds DIBREC_OPAQUE or DIBREC_NOIMAGE.
bool MakeDib(int width, int height, int x, int y, int bpp, const std::vector<uint32_t>& pixels, bool rle,
             bool rowTable32, uint8_t flags, Dib* out, std::string* error = nullptr);

// ---- tile sets ----
using TileHeader = DIBTILEHDR;

// ---- palettes ----
struct PaletteEntry {
  uint8_t red = 0;
  uint8_t green = 0;
  uint8_t blue = 0;
  uint8_t flags = 0;
};

// ---- sounds ----
// The 16-byte PCM format of the sound as played.
using SoundFormat = SOUNDFORMAT;
SoundFormat PcmFormat(uint32_t rate, uint16_t channels, uint16_t bits);

struct Sound {
  uint32_t userValue = 0;
  SoundFormat format = PcmFormat(11025, 1, 16);
  bool adpcm = false;  // data is IMA ADPCM; format describes the decoded 16-bit PCM
  uint8_t loadWhole = 1;
  Bytes data;
};
// PCM sound from raw sample bytes (8-bit unsigned or 16-bit little-endian).
Sound MakePcmSound(uint32_t rate, uint16_t channels, uint16_t bits, const Bytes& data);
// ADPCM sound from 16-bit samples (interleaved left, right for stereo).
Sound MakeAdpcmSound(uint32_t rate, uint16_t channels, const std::vector<int16_t>& samples);

// ---- the writer ----
// Records are added in directory order; each Add answers the record's
// directory index. The first fault (too many records, a field that does not
// fit) is kept, and Build then fails with it.
class Writer {
 public:
  explicit Writer(uint16_t bitDepth = 16);

  uint32_t AddAlias(uint32_t targetId, uint32_t size = 0);
  uint32_t AddDib(const Dib& dib);
  uint32_t AddData(const Bytes& bytes);
  uint32_t AddPalette(const std::vector<PaletteEntry>& entries);
  uint32_t AddSound(const Sound& sound);
  uint32_t AddGroup(const std::vector<uint32_t>& ids);
  uint32_t AddDibRef(uint32_t dibId, int16_t x, int16_t y);
  uint32_t AddDibList(const std::vector<uint32_t>& ids);
  uint32_t AddDibTile(const TileHeader& header, const std::vector<uint32_t>& ids);
  uint32_t AddBlob(const Bytes& bytes);
  // extra: the 6 bytes after the count that the library does not read.
  uint32_t AddGroupEx(const std::vector<uint32_t>& ids, const Bytes& extra = {});
  // UTF-16 text; a terminator is added and counted in the record's size.
  uint32_t AddString(const std::u16string& text);
  // Key blocks 2 to 4 (read by nobody in the library): raw contents.
  bool SetKeyBlock(unsigned key, const Bytes& bytes);

  uint32_t Count() const { return uint32_t(records_.size()); }
  bool Ok() const { return error_.empty(); }
  const std::string& Error() const { return error_; }

  // The whole file image; FALSE (with the fault in error) when it cannot be made.
  bool Build(Bytes* out, std::string* error = nullptr) const;
  // Build, then write the image to path (through a temporary file, renamed).
  bool WriteFile(const std::string& path, std::string* error = nullptr) const;

 private:
  struct Record {
    uint16_t type = 0;
    bool inData = false;   // types 6-12 live in the data block
    uint32_t value = 0;    // alias target
    uint32_t size = 0;     // size field for aliases and strings
    Bytes bytes;           // record contents
  };
  uint32_t Add(Record r);
  void Fail(const std::string& what);

  uint16_t bitDepth_;
  std::vector<Record> records_;
  Bytes keys_[kKeyCount];
  std::string error_;
};

}  // namespace kvd
