// The resource-file format (.kvd), stated once for the reader (Quarrin), the
// writer (content/writer), the fuzz target and the tests.
//
// A file starts with a 56-byte header (magic "QUEN", version 1.0, the bit
// depth of its bitmaps and five key blocks of 8 bytes). Key block 0 is the
// directory of 12-byte entries, key block 1 the data block holding the small
// records (types 6-12); the large records (types 2-5) lie elsewhere in the
// file. Every field is little-endian and is read and written byte by byte
// with the helpers below, never by casting a pointer into a file image.
//
// Only <cstdint> types: nothing here depends on the handheld's system types.
#pragma once

#include <cstddef>
#include <cstdint>

namespace kvd {

// ---- little-endian fields ----
inline uint16_t Rd16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }
inline int16_t Rd16s(const uint8_t* p) { return int16_t(Rd16(p)); }
inline uint32_t Rd32(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
inline void Wr16(uint8_t* p, uint32_t v) {
  p[0] = uint8_t(v);
  p[1] = uint8_t(v >> 8);
}
inline void Wr32(uint8_t* p, uint32_t v) {
  Wr16(p, v & 0xFFFFu);
  Wr16(p + 2, v >> 16);
}

// ---- resource ids ----
// Bits 31-24 the resource key, bit 23 set for an id that names a record
// directly (clear: the low bits are a position in a group), bits 21-16 the
// record type, bits 15-0 the directory index. The reader uses only the index.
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
enum RESTYPE : uint32_t {
  RESTYPE_NONE = 0,      // answered for an index beyond the directory
  RESTYPE_ALIAS = 1,     // directory only: the offset field holds the target's id
  RESTYPE_DIB = 2,       // file: a DIBREC and the pixel data
  RESTYPE_DATA = 3,      // file: raw bytes
  RESTYPE_PALETTE = 4,   // file: 4-byte entries (red, green, blue, flags)
  RESTYPE_SOUND = 5,     // file: a SOUNDREC and the sound data
  RESTYPE_GROUP = 6,     // data block: uint16 count, 2 bytes, count uint32 ids
  RESTYPE_DIBREF = 7,    // data block: uint32 bitmap id, int16 x, int16 y
  RESTYPE_DIBLIST = 8,   // data block: uint16 count, 2 bytes, count uint32 ids
  RESTYPE_DIBTILE = 9,   // data block: uint16 count, 2 bytes, a DIBTILEHDR, count uint32 ids
  RESTYPE_BLOB = 10,     // data block: bytes handed out as they are
  RESTYPE_GROUPEX = 11,  // data block: uint16 count, 6 bytes, count uint32 ids
  RESTYPE_STRING = 12,   // data block: UTF-16 text; offset and size count characters
};

// Records of types 6-12 lie in the data block.
constexpr bool InDataBlock(uint32_t type) { return type >= RESTYPE_GROUP && type <= RESTYPE_STRING; }

// Where the member ids of a group, list or tile record begin; 0 for the
// other types. The uint16 at offset 0 is the member count.
constexpr uint32_t MemberBase(uint32_t type) {
  switch (type) {
    case RESTYPE_GROUP:
    case RESTYPE_DIBLIST:
      return 4;
    case RESTYPE_DIBTILE:
      return 16;  // after the count and the tile header
    case RESTYPE_GROUPEX:
      return 8;
    default:
      return 0;
  }
}
constexpr uint32_t kDibRefSize = 8;      // a positioned bitmap record
constexpr uint32_t kPaletteEntrySize = 4;

// ---- header, key blocks and directory ----
constexpr uint32_t kMagic = 0x4E455551u;  // the ASCII bytes "QUEN"
constexpr uint32_t kVersion = 0x00010000u;
constexpr size_t kHeaderSize = 56;
constexpr size_t kHeaderHead = 12;  // magic, version and the word after them
constexpr size_t kKeyRecSize = 8;
constexpr size_t kKeyCount = 5;
constexpr size_t kKeyBase = 16;  // offset of the key blocks in the header
constexpr size_t kDirEntrySize = 12;

enum RESKEY : uint32_t {
  RESKEY_DIRECTORY = 0,
  RESKEY_DATA = 1,
};

// A key block: where it lies in the file and how many bytes it has.
struct RESKEYREC {
  uint32_t offset = 0;
  uint32_t size = 0;
};

struct RESFILEHDR {
  uint32_t magic = 0;      // "QUEN"
  uint32_t version = 0;    // 0x00010000
  uint32_t reserved = 0;   // not read
  uint16_t bitDepth = 0;   // bits per pixel of the file's bitmaps
  uint16_t reserved2 = 0;  // not read
  RESKEYREC keys[kKeyCount];
};

// A directory entry.
struct RESDIRREC {
  uint32_t offset = 0;  // file offset (types 2-5), data-block offset (6-12) or target id (alias)
  uint32_t size = 0;    // bytes of the record; characters for strings
  uint16_t type = 0;    // RESTYPE
  uint16_t reserved = 0;
};

inline RESFILEHDR ReadFileHeader(const uint8_t* p) {
  RESFILEHDR h;
  h.magic = Rd32(p);
  h.version = Rd32(p + 4);
  h.reserved = Rd32(p + 8);
  h.bitDepth = Rd16(p + 12);
  h.reserved2 = Rd16(p + 14);
  for (size_t k = 0; k < kKeyCount; ++k) {
    h.keys[k].offset = Rd32(p + kKeyBase + kKeyRecSize * k);
    h.keys[k].size = Rd32(p + kKeyBase + kKeyRecSize * k + 4);
  }
  return h;
}
inline void WriteFileHeader(uint8_t* p, const RESFILEHDR& h) {
  Wr32(p, h.magic);
  Wr32(p + 4, h.version);
  Wr32(p + 8, h.reserved);
  Wr16(p + 12, h.bitDepth);
  Wr16(p + 14, h.reserved2);
  for (size_t k = 0; k < kKeyCount; ++k) {
    Wr32(p + kKeyBase + kKeyRecSize * k, h.keys[k].offset);
    Wr32(p + kKeyBase + kKeyRecSize * k + 4, h.keys[k].size);
  }
}
inline RESDIRREC ReadDirEntry(const uint8_t* p) {
  RESDIRREC e;
  e.offset = Rd32(p);
  e.size = Rd32(p + 4);
  e.type = Rd16(p + 8);
  e.reserved = Rd16(p + 10);
  return e;
}
inline void WriteDirEntry(uint8_t* p, const RESDIRREC& e) {
  Wr32(p, e.offset);
  Wr32(p + 4, e.size);
  Wr16(p + 8, e.type);
  Wr16(p + 10, e.reserved);
}

// ---- bitmaps ----
// A bitmap record is a DIBREC followed at offset 10 by the pixel data:
// - plain rows: bottom-up, stride = ((width * bpp + 7) / 8) rounded up to a
//   multiple of 4 bytes per row;
// - run-length-coded rows (8 and 16 bpp): a row table of height entries
//   (uint16, or uint32 with DIBREC_RLE32), entry r the byte offset from the
//   start of the pixel data of memory row r; each row a sequence of codes: 0
//   ends the row, 1-127 a run (one pixel value standing for that many
//   pixels), 128-255 a literal of (c - 128) pixel values. Pixels that a row
//   does not give are 0.
enum DIBFLAGS : uint8_t {
  DIBREC_OPAQUE = 0x01,   // no transparent pixels
  DIBREC_RLE = 0x02,      // run-length-coded rows
  DIBREC_RLE32 = 0x04,    // the row table has uint32 entries (else uint16)
  DIBREC_NOIMAGE = 0x08,  // draws nothing and is never hit; only size and anchor count
};

constexpr size_t kDibRecSize = 10;
constexpr size_t kTileHdrSize = 12;

struct DIBREC {
  uint16_t width = 0;   // pixels per row
  uint16_t height = 0;  // rows
  int16_t x = 0;        // anchor: where the image's centre lies
  int16_t y = 0;
  uint8_t bpp = 0;    // 1, 4, 8 or 16
  uint8_t flags = 0;  // DIBREC_* (bits 4-7 are not read)
};

struct DIBTILEHDR {
  uint16_t cols = 0;        // cells per row
  uint16_t rows = 0;        // rows of cells
  uint16_t tileWidth = 0;   // cell width in pixels
  uint16_t tileHeight = 0;  // cell height in pixels
  int16_t x = 0;            // anchor of the grid (its centre)
  int16_t y = 0;
};

inline DIBREC ReadDibRec(const uint8_t* p) {
  DIBREC r;
  r.width = Rd16(p);
  r.height = Rd16(p + 2);
  r.x = Rd16s(p + 4);
  r.y = Rd16s(p + 6);
  r.bpp = p[8];
  r.flags = p[9];
  return r;
}
inline void WriteDibRec(uint8_t* p, const DIBREC& r) {
  Wr16(p, r.width);
  Wr16(p + 2, r.height);
  Wr16(p + 4, uint16_t(r.x));
  Wr16(p + 6, uint16_t(r.y));
  p[8] = r.bpp;
  p[9] = r.flags;
}
inline DIBTILEHDR ReadDibTileHdr(const uint8_t* p) {
  DIBTILEHDR h;
  h.cols = Rd16(p);
  h.rows = Rd16(p + 2);
  h.tileWidth = Rd16(p + 4);
  h.tileHeight = Rd16(p + 6);
  h.x = Rd16s(p + 8);
  h.y = Rd16s(p + 10);
  return h;
}
inline void WriteDibTileHdr(uint8_t* p, const DIBTILEHDR& h) {
  Wr16(p, h.cols);
  Wr16(p + 2, h.rows);
  Wr16(p + 4, h.tileWidth);
  Wr16(p + 6, h.tileHeight);
  Wr16(p + 8, uint16_t(h.x));
  Wr16(p + 10, uint16_t(h.y));
}

// ---- sounds ----
// The 28-byte head of a sound record; the sound data follows it to the end of
// the record. The format is the PCM format of the sound as played (for ADPCM
// data: of the decoded 16-bit PCM); it goes unchanged into the wave image.
constexpr size_t kSoundRecSize = 28;
constexpr size_t kSoundFormatSize = 16;
constexpr uint32_t kSoundTag = 1;

struct SOUNDFORMAT {
  uint16_t formatTag = 0;
  uint16_t channels = 0;
  uint32_t samplesPerSec = 0;
  uint32_t avgBytesPerSec = 0;
  uint16_t blockAlign = 0;
  uint16_t bitsPerSample = 0;
};

struct SOUNDHEAD {
  uint32_t tag = 0;        // must be 1
  uint32_t userValue = 0;  // kept in the sound object
  SOUNDFORMAT format;
  uint8_t loadWhole = 0;  // not needed: every sound is read whole
  uint8_t adpcm = 0;      // non-zero: the data is IMA ADPCM
  uint16_t reserved = 0;
};

inline SOUNDFORMAT ReadSoundFormat(const uint8_t* p) {
  SOUNDFORMAT f;
  f.formatTag = Rd16(p);
  f.channels = Rd16(p + 2);
  f.samplesPerSec = Rd32(p + 4);
  f.avgBytesPerSec = Rd32(p + 8);
  f.blockAlign = Rd16(p + 12);
  f.bitsPerSample = Rd16(p + 14);
  return f;
}
inline void WriteSoundFormat(uint8_t* p, const SOUNDFORMAT& f) {
  Wr16(p, f.formatTag);
  Wr16(p + 2, f.channels);
  Wr32(p + 4, f.samplesPerSec);
  Wr32(p + 8, f.avgBytesPerSec);
  Wr16(p + 12, f.blockAlign);
  Wr16(p + 14, f.bitsPerSample);
}
inline SOUNDHEAD ReadSoundHead(const uint8_t* p) {
  SOUNDHEAD s;
  s.tag = Rd32(p);
  s.userValue = Rd32(p + 4);
  s.format = ReadSoundFormat(p + 8);
  s.loadWhole = p[24];
  s.adpcm = p[25];
  s.reserved = Rd16(p + 26);
  return s;
}
inline void WriteSoundHead(uint8_t* p, const SOUNDHEAD& s) {
  Wr32(p, s.tag);
  Wr32(p + 4, s.userValue);
  WriteSoundFormat(p + 8, s.format);
  p[24] = s.loadWhole;
  p[25] = s.adpcm;
  Wr16(p + 26, s.reserved);
}

// ---- IMA ADPCM ----
// One continuous stream per sound, no block headers; each channel starts at
// predictor 0 and step index 0. Each byte holds two codes, the low nibble
// first: in a mono stream both are samples of the one channel; with two
// channels the low nibble is the left sample and the high nibble the right.
inline constexpr int kImaStepTable[89] = {
    7,     8,     9,     10,    11,    12,    13,    14,    16,    17,    19,    21,    23,    25,    28,
    31,    34,    37,    41,    45,    50,    55,    60,    66,    73,    80,    88,    97,    107,   118,
    130,   143,   157,   173,   190,   209,   230,   253,   279,   307,   337,   371,   408,   449,   494,
    544,   598,   658,   724,   796,   876,   963,   1060,  1166,  1282,  1411,  1552,  1707,  1878,  2066,
    2272,  2499,  2749,  3024,  3327,  3660,  4026,  4428,  4871,  5358,  5894,  6484,  7132,  7845,  8630,
    9493,  10442, 11487, 12635, 13899, 15289, 16818, 18500, 20350, 22385, 24623, 27086, 29794, 32767};
inline constexpr int kImaIndexTable[8] = {-1, -1, -1, -1, 2, 4, 6, 8};
constexpr int kImaMaxIndex = 88;

// The decoder state of one channel and its step: the difference uses the step
// before the index moves; index and predictor are clamped.
struct ImaState {
  int predictor = 0;  // last sample, -32768 ... 32767
  int index = 0;      // into the step table, 0 ... 88

  int16_t Decode(unsigned nibble) {
    if (index < 0) index = 0;
    if (index > kImaMaxIndex) index = kImaMaxIndex;
    const int step = kImaStepTable[index];
    int diff = step / 8;
    if (nibble & 4) diff += step;
    if (nibble & 2) diff += step / 2;
    if (nibble & 1) diff += step / 4;
    index += kImaIndexTable[nibble & 7];
    if (index < 0) index = 0;
    if (index > kImaMaxIndex) index = kImaMaxIndex;
    int p = (nibble & 8) ? predictor - diff : predictor + diff;
    if (p < -32768) p = -32768;
    if (p > 32767) p = 32767;
    predictor = p;
    return int16_t(p);
  }
};

}  // namespace kvd
