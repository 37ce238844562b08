// Writer of resource files (.kvd): the 56-byte header, the five key blocks,
// the directory of 12-byte entries, the data block with the small records and
// the large records (bitmaps, raw data, palettes, sounds) behind it. All fields
// are written little-endian, byte by byte.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kvd {

using Bytes = std::vector<uint8_t>;

// ---- resource ids ----
// Bits 31-24 the resource key, bit 23 set for an id that names a record
// directly (clear: the low bits are a position in a group), bits 21-16 the
// record type, bits 15-0 the directory index.
constexpr uint32_t kKeyRuntime = 255;  // objects a scene adds at run time
constexpr uint32_t kIdDirect = 0x00800000u;

constexpr uint32_t MakeId(uint32_t key, uint32_t type, uint32_t index, bool direct = true) {
  return (key & 0xFFu) << 24 | (direct ? kIdDirect : 0u) | (type & 0x3Fu) << 16 | (index & 0xFFFFu);
}
constexpr uint32_t IdKey(uint32_t id) { return id >> 24; }
constexpr bool IdDirect(uint32_t id) { return (id & kIdDirect) != 0; }
constexpr uint32_t IdType(uint32_t id) { return (id >> 16) & 0x3Fu; }
constexpr uint32_t IdIndex(uint32_t id) { return id & 0xFFFFu; }

// ---- record types ----
enum RecordType : uint16_t {
  RESTYPE_NONE = 0,
  RESTYPE_ALIAS = 1,
  RESTYPE_DIB = 2,
  RESTYPE_DATA = 3,
  RESTYPE_PALETTE = 4,
  RESTYPE_SOUND = 5,
  RESTYPE_GROUP = 6,
  RESTYPE_DIBREF = 7,
  RESTYPE_DIBLIST = 8,
  RESTYPE_DIBTILE = 9,
  RESTYPE_BLOB = 10,
  RESTYPE_GROUPEX = 11,
  RESTYPE_STRING = 12,
};

constexpr uint32_t kMagic = 0x4E455551u;  // "QUEN"
constexpr uint32_t kVersion = 0x00010000u;
constexpr size_t kHeaderSize = 56;
constexpr size_t kDirEntrySize = 12;
constexpr size_t kKeyCount = 5;
constexpr size_t kDibRecSize = 10;
constexpr size_t kSoundRecSize = 28;
constexpr size_t kTileHdrSize = 12;

// ---- bitmaps ----
enum DibFlags : uint8_t {
  DIBREC_OPAQUE = 0x01,
  DIBREC_RLE = 0x02,
  DIBREC_RLE32 = 0x04,
  DIBREC_NOIMAGE = 0x08,
};

// A bitmap record: the 10-byte head and its pixel data as stored.
struct Dib {
  uint16_t width = 0;
  uint16_t height = 0;
  int16_t x = 0;  // anchor: where the image's centre lies
  int16_t y = 0;
  uint8_t bpp = 8;
  uint8_t flags = 0;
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
struct TileHeader {
  uint16_t cols = 0;
  uint16_t rows = 0;
  uint16_t tileWidth = 0;
  uint16_t tileHeight = 0;
  int16_t x = 0;  // anchor of the grid's centre
  int16_t y = 0;
};

// ---- palettes ----
struct PaletteEntry {
  uint8_t red = 0;
  uint8_t green = 0;
  uint8_t blue = 0;
  uint8_t flags = 0;
};

// ---- sounds ----
// The 16-byte PCM format of the sound as played.
struct SoundFormat {
  uint16_t formatTag = 1;
  uint16_t channels = 1;
  uint32_t samplesPerSec = 11025;
  uint32_t avgBytesPerSec = 22050;
  uint16_t blockAlign = 2;
  uint16_t bitsPerSample = 16;
};
SoundFormat PcmFormat(uint32_t rate, uint16_t channels, uint16_t bits);

struct Sound {
  uint32_t userValue = 0;
  SoundFormat format;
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
