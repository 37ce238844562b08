/*
 * Encodes bitmaps, sounds and id lists as records and lays them out as one resource file. The free
 * functions prepare pixels and sound formats; the Add methods serialize a record at once and
 * return its position, which is its directory index. An invalid argument noted by Fail does not
 * stop the adding, but it makes Build refuse. Build packs the small records (inData) into one
 * block, puts the large ones at the end and fills in the directory and header. WriteFile stores
 * that image through a temporary file.
 */
#include "kvd_writer.h"

#include "kvd_adpcm.h"

#include <cstdio>

namespace kvd {

namespace {

void Put16(Bytes& b, uint32_t v) {
  // Growing may move the buffer, so the write position is worked out from data() after the resize.
  b.resize(b.size() + 2);
  Wr16(b.data() + b.size() - 2, v);
}
void Put32(Bytes& b, uint32_t v) {
  b.resize(b.size() + 4);
  Wr32(b.data() + b.size() - 4, v);
}
// Appends a fixed-size record written by one of the format's writers.
template <class T, class Fn>
void PutRecord(Bytes& b, size_t size, const T& rec, Fn write) {
  b.resize(b.size() + size);
  write(b.data() + b.size() - size, rec);
}
void Align4(Bytes& b) {
  while (b.size() % 4) b.push_back(0);
}
bool Report(std::string* error, const std::string& what) {
  if (error) *error = what;
  return false;
}

bool CheckPixels(int width, int height, int bpp, const std::vector<uint32_t>& pixels, std::string* error) {
  if (width < 0 || height < 0 || width > 0xFFFF || height > 0xFFFF)
    return Report(error, "bitmap size out of range");
  if (pixels.size() != size_t(width) * size_t(height)) return Report(error, "pixel count is not width x height");
  // The largest value for the depth, such as 15 at 4 bpp. Callers check bpp first, so the shift
  // stays in range.
  const uint32_t limit = (1u << bpp) - 1;
  for (uint32_t v : pixels)
    if (v > limit) return Report(error, "pixel value does not fit the depth");
  return true;
}

void PutPixel(Bytes& b, int bpp, uint32_t v) {
  if (bpp == 16) {
    Put16(b, v);
  } else {
    b.push_back(uint8_t(v));
  }
}

// One coded row: runs of three or more equal values, literals otherwise; the
// trailing zeros are left to the end code.
void EncodeRleRow(const uint32_t* row, int width, int bpp, Bytes& out) {
  // Example at 8 bpp: the row 5 5 5 7 8 0 0 becomes 03 05, 82 07 08, 00. A row of zeros is just
  // the end code 00.
  int n = width;
  while (n > 0 && row[n - 1] == 0) --n;
  // Length of the run at i, capped at 127 because the top bit of the count byte marks literals.
  auto runAt = [&](int i) {
    int k = 1;
    while (i + k < n && k < 127 && row[i + k] == row[i]) ++k;
    return k;
  };
  int i = 0;
  while (i < n) {
    const int run = runAt(i);
    if (run >= 3) {
      out.push_back(uint8_t(run));
      PutPixel(out, bpp, row[i]);
      i += run;
      continue;
    }
    // The pixel at i is taken without a test, as its run is known to be shorter than three. The
    // stretch then grows until a run worth coding starts, 127 pixels are reached or the row ends.
    int j = i;
    while (j < n && j - i < 127 && (j == i || runAt(j) < 3)) ++j;
    out.push_back(uint8_t(0x80 + (j - i)));
    for (int k = i; k < j; ++k) PutPixel(out, bpp, row[k]);
    i = j;
  }
  out.push_back(0);
}

}  // namespace

bool EncodePlainRows(int width, int height, int bpp, const std::vector<uint32_t>& pixels, Bytes* out,
                     std::string* error) {
  if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16) return Report(error, "plain rows need 1, 4, 8 or 16 bpp");
  if (!CheckPixels(width, height, bpp, pixels, error)) return false;
  // Rounds bits up to bytes, then bytes up to a multiple of 4: five pixels at 4 bpp are 20 bits,
  // so 3 bytes, stored as 4.
  const size_t stride = ((size_t(width) * bpp + 7) / 8 + 3) & ~size_t(3);
  // The zero fill is needed: the 1 and 4 bpp cases OR their bits into place, and the padding is
  // never written.
  out->assign(stride * height, 0);
  for (int r = 0; r < height; ++r) {
    const uint32_t* src = pixels.data() + size_t(height - 1 - r) * width;  // memory row 0 is the bottom row
    uint8_t* dst = out->data() + stride * r;
    for (int x = 0; x < width; ++x) {
      const uint32_t v = src[x];
      switch (bpp) {
        // Leftmost pixel in the highest bit.
        case 1: dst[x / 8] |= uint8_t(v << (7 - x % 8)); break;
        // Even columns take the high nibble, odd ones the low nibble.
        case 4: dst[x / 2] |= uint8_t(x % 2 ? v : v << 4); break;
        case 8: dst[x] = uint8_t(v); break;
        default:
          dst[2 * x] = uint8_t(v);
          dst[2 * x + 1] = uint8_t(v >> 8);
      }
    }
  }
  return true;
}

bool EncodeRleRows(int width, int height, int bpp, const std::vector<uint32_t>& pixels, bool rowTable32,
                   Bytes* out, std::string* error) {
  if (bpp != 8 && bpp != 16) return Report(error, "coded rows need 8 or 16 bpp");
  if (!CheckPixels(width, height, bpp, pixels, error)) return false;
  const size_t entry = rowTable32 ? 4 : 2;
  // The row table sits in front of the rows, and its offsets count from its own start: with three
  // rows and 16-bit entries the first row begins at 6.
  out->assign(entry * height, 0);
  for (int r = 0; r < height; ++r) {
    const size_t offset = out->size();
    // Only the start of a row must fit its entry; the last row may run past 65535.
    if (!rowTable32 && offset > 0xFFFF) return Report(error, "coded rows too long for a 16-bit row table");
    if (offset > 0xFFFFFFFFu) return Report(error, "coded rows too long");
    // Written by index, low byte first, because the buffer grows with each row and a kept pointer
    // could go stale.
    for (size_t i = 0; i < entry; ++i) (*out)[entry * r + i] = uint8_t(offset >> (8 * i));
    EncodeRleRow(pixels.data() + size_t(height - 1 - r) * width, width, bpp, *out);
  }
  return true;
}

// Leaves *out untouched on failure, since the bitmap is built in a local first.
bool MakeDib(int width, int height, int x, int y, int bpp, const std::vector<uint32_t>& pixels, bool rle,
             bool rowTable32, uint8_t flags, Dib* out, std::string* error) {
  if (x < -32768 || x > 32767 || y < -32768 || y > 32767) return Report(error, "anchor out of range");
  if (width < 0 || height < 0 || width > 0xFFFF || height > 0xFFFF)
    return Report(error, "bitmap size out of range");
  Dib d;
  d.width = uint16_t(width);
  d.height = uint16_t(height);
  d.x = int16_t(x);
  d.y = int16_t(y);
  d.bpp = uint8_t(bpp);
  // The coding flags are dropped from the argument and set below from rle and rowTable32, so they
  // match the way the pixels are really stored.
  d.flags = uint8_t(flags & (DIBREC_OPAQUE | DIBREC_NOIMAGE));
  // A bitmap flagged as having no image may keep any valid size without pixels. If pixels are
  // given all the same, they are checked and encoded as usual.
  if ((flags & DIBREC_NOIMAGE) && pixels.empty()) {
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16) return Report(error, "depth must be 1, 4, 8 or 16");
  } else if (rle) {
    d.flags |= DIBREC_RLE | (rowTable32 ? DIBREC_RLE32 : 0);
    if (!EncodeRleRows(width, height, bpp, pixels, rowTable32, &d.pixels, error)) return false;
  } else if (!EncodePlainRows(width, height, bpp, pixels, &d.pixels, error)) {
    return false;
  }
  *out = std::move(d);
  return true;
}

SoundFormat PcmFormat(uint32_t rate, uint16_t channels, uint16_t bits) {
  SoundFormat f;
  f.formatTag = 1;
  f.channels = channels;
  f.samplesPerSec = rate;
  // Bytes per frame over all channels: 16-bit stereo gives 2 * 16 / 8 = 4.
  f.blockAlign = uint16_t(channels * bits / 8);
  f.avgBytesPerSec = rate * f.blockAlign;
  f.bitsPerSample = bits;
  return f;
}

Sound MakePcmSound(uint32_t rate, uint16_t channels, uint16_t bits, const Bytes& data) {
  Sound s;
  s.format = PcmFormat(rate, channels, bits);
  s.data = data;
  return s;
}

Sound MakeAdpcmSound(uint32_t rate, uint16_t channels, const std::vector<int16_t>& samples) {
  Sound s;
  // The format describes 16-bit samples although the data holds 4-bit codes; the adpcm flag tells
  // the two apart.
  s.format = PcmFormat(rate, channels, 16);
  s.adpcm = true;
  s.data = AdpcmEncode(samples, channels);
  return s;
}

// ---- Writer ----

Writer::Writer(uint16_t bitDepth) : bitDepth_(bitDepth) {}

// Keeps the first message, so Build reports the original cause and not a later consequence.
void Writer::Fail(const std::string& what) {
  if (error_.empty()) error_ = what;
}

// The position in records_ is the index, so records must be added in directory order. The cap
// keeps the last index at 65535.
uint32_t Writer::Add(Record r) {
  if (records_.size() > 0xFFFF) {
    Fail("more than 65536 records");
    return 0xFFFFFFFFu;
  }
  records_.push_back(std::move(r));
  return uint32_t(records_.size() - 1);
}

// An alias has no bytes of its own; Build copies the target id and size straight into the
// directory entry.
uint32_t Writer::AddAlias(uint32_t targetId, uint32_t size) {
  Record r;
  r.type = RESTYPE_ALIAS;
  r.value = targetId;
  r.size = size;
  return Add(std::move(r));
}

uint32_t Writer::AddDib(const Dib& dib) {
  // The record is still appended after a failure, so the indices of later records do not shift.
  if (dib.bpp != 1 && dib.bpp != 4 && dib.bpp != 8 && dib.bpp != 16) Fail("bitmap depth must be 1, 4, 8 or 16");
  Record r;
  r.type = RESTYPE_DIB;
  PutRecord(r.bytes, kDibRecSize, static_cast<const DIBREC&>(dib), WriteDibRec);
  r.bytes.insert(r.bytes.end(), dib.pixels.begin(), dib.pixels.end());
  return Add(std::move(r));
}

// Unlike AddBlob, this leaves inData unset, so the bytes go behind the other blocks and not into
// the data block.
uint32_t Writer::AddData(const Bytes& bytes) {
  Record r;
  r.type = RESTYPE_DATA;
  r.bytes = bytes;
  return Add(std::move(r));
}

uint32_t Writer::AddPalette(const std::vector<PaletteEntry>& entries) {
  Record r;
  r.type = RESTYPE_PALETTE;
  for (const PaletteEntry& e : entries) {
    r.bytes.push_back(e.red);
    r.bytes.push_back(e.green);
    r.bytes.push_back(e.blue);
    r.bytes.push_back(e.flags);
  }
  return Add(std::move(r));
}

uint32_t Writer::AddSound(const Sound& sound) {
  Record r;
  r.type = RESTYPE_SOUND;
  SOUNDHEAD head;
  head.tag = kSoundTag;
  head.userValue = sound.userValue;
  head.format = sound.format;
  head.loadWhole = sound.loadWhole;
  head.adpcm = sound.adpcm ? 1 : 0;
  // The fixed header comes first and the sample bytes follow it directly.
  PutRecord(r.bytes, kSoundRecSize, head, WriteSoundHead);
  r.bytes.insert(r.bytes.end(), sound.data.begin(), sound.data.end());
  return Add(std::move(r));
}

uint32_t Writer::AddGroup(const std::vector<uint32_t>& ids) {
  if (ids.size() > 0xFFFF) Fail("a group holds at most 65535 ids");
  Record r;
  r.type = RESTYPE_GROUP;
  r.inData = true;
  // The count and two zero bytes make a 4-byte head, so the ids stay at multiples of 4 once Build
  // has aligned the record.
  Put16(r.bytes, uint32_t(ids.size()));
  Put16(r.bytes, 0);
  for (uint32_t id : ids) Put32(r.bytes, id);
  return Add(std::move(r));
}

uint32_t Writer::AddDibRef(uint32_t dibId, int16_t x, int16_t y) {
  Record r;
  r.type = RESTYPE_DIBREF;
  r.inData = true;
  Put32(r.bytes, dibId);
  Put16(r.bytes, uint16_t(x));
  Put16(r.bytes, uint16_t(y));
  return Add(std::move(r));
}

uint32_t Writer::AddDibList(const std::vector<uint32_t>& ids) {
  if (ids.size() > 0xFFFF) Fail("a bitmap list holds at most 65535 ids");
  Record r;
  r.type = RESTYPE_DIBLIST;
  r.inData = true;
  Put16(r.bytes, uint32_t(ids.size()));
  Put16(r.bytes, 0);
  for (uint32_t id : ids) Put32(r.bytes, id);
  return Add(std::move(r));
}

uint32_t Writer::AddDibTile(const TileHeader& h, const std::vector<uint32_t>& ids) {
  // The product is taken as size_t, so a large grid cannot wrap to a small cell count.
  if (ids.size() != size_t(h.cols) * h.rows) Fail("a tile set needs one id per cell");
  if (ids.size() > 0xFFFF) Fail("a tile set holds at most 65535 cells");
  Record r;
  r.type = RESTYPE_DIBTILE;
  r.inData = true;
  Put16(r.bytes, uint32_t(ids.size()));
  Put16(r.bytes, 0);
  PutRecord(r.bytes, kTileHdrSize, h, WriteDibTileHdr);
  for (uint32_t id : ids) Put32(r.bytes, id);
  return Add(std::move(r));
}

uint32_t Writer::AddBlob(const Bytes& bytes) {
  Record r;
  r.type = RESTYPE_BLOB;
  r.inData = true;
  r.bytes = bytes;
  return Add(std::move(r));
}

uint32_t Writer::AddGroupEx(const std::vector<uint32_t>& ids, const Bytes& extra) {
  if (ids.size() > 0xFFFF) Fail("a group holds at most 65535 ids");
  if (extra.size() > 6) Fail("a group's extra bytes are at most 6");
  Record r;
  r.type = RESTYPE_GROUPEX;
  r.inData = true;
  Put16(r.bytes, uint32_t(ids.size()));
  // Always writes six bytes, padding extra with zeros, so the ids start at byte 8 whatever its
  // length.
  for (size_t i = 0; i < 6; ++i) r.bytes.push_back(i < extra.size() ? extra[i] : 0);
  for (uint32_t id : ids) Put32(r.bytes, id);
  return Add(std::move(r));
}

uint32_t Writer::AddString(const std::u16string& text) {
  Record r;
  r.type = RESTYPE_STRING;
  r.inData = true;
  for (char16_t c : text) Put16(r.bytes, c);
  Put16(r.bytes, 0);
  // Kept apart from the byte count, which is twice as large: "ab" takes 6 bytes but has size 3.
  r.size = uint32_t(text.size() + 1);  // characters, terminator included
  return Add(std::move(r));
}

bool Writer::SetKeyBlock(unsigned key, const Bytes& bytes) {
  // Blocks 0 and 1 are the directory and the data block, which Build fills in itself.
  if (key < 2 || key >= kKeyCount) {
    Fail("only key blocks 2 to 4 take raw contents");
    return false;
  }
  keys_[key] = bytes;
  return true;
}

bool Writer::Build(Bytes* out, std::string* error) const {
  if (!error_.empty()) return Report(error, error_);
  const size_t count = records_.size();

  // The data block: small records, each at a multiple of 4 bytes.
  Bytes data;
  // Relative to the start of the data block, not to the file.
  std::vector<uint32_t> dataOffset(count, 0);
  for (size_t i = 0; i < count; ++i) {
    if (!records_[i].inData) continue;
    Align4(data);
    dataOffset[i] = uint32_t(data.size());
    data.insert(data.end(), records_[i].bytes.begin(), records_[i].bytes.end());
  }

  // Reserves the header and the whole directory as zeros; both are filled in once the offsets are
  // known.
  Bytes file(kHeaderSize + count * kDirEntrySize, 0);
  uint32_t keyOffset[kKeyCount] = {};
  uint64_t keySize[kKeyCount] = {};
  keyOffset[0] = uint32_t(kHeaderSize);
  keySize[0] = count * kDirEntrySize;
  // Starting the block at a multiple of 4 carries the alignment of the records inside it over to
  // the file.
  Align4(file);
  if (!data.empty()) {
    keyOffset[1] = uint32_t(file.size());
    keySize[1] = data.size();
    file.insert(file.end(), data.begin(), data.end());
  }
  for (size_t k = 2; k < kKeyCount; ++k) {
    // An empty block keeps offset 0 and size 0 in the header.
    if (keys_[k].empty()) continue;
    Align4(file);
    keyOffset[k] = uint32_t(file.size());
    keySize[k] = keys_[k].size();
    file.insert(file.end(), keys_[k].begin(), keys_[k].end());
  }

  // The large records behind everything else, then the directory.
  for (size_t i = 0; i < count; ++i) {
    const Record& r = records_[i];
    uint32_t offset = 0, size = 0;
    if (r.type == RESTYPE_ALIAS) {
      offset = r.value;
      size = r.size;
    } else if (r.type == RESTYPE_STRING) {
      // The division is exact, as each record starts at a multiple of 4: byte 12 becomes character
      // 6.
      offset = dataOffset[i] / 2;  // counted in wide characters
      size = r.size;
    } else if (r.inData) {
      offset = dataOffset[i];
      size = uint32_t(r.bytes.size());
    } else {
      Align4(file);
      // Checked before the casts below, which would otherwise cut off the high bits.
      if (file.size() > 0xFFFFFFFFu || r.bytes.size() > 0xFFFFFFFFu) return Report(error, "file larger than 4 GB");
      offset = uint32_t(file.size());
      size = uint32_t(r.bytes.size());
      file.insert(file.end(), r.bytes.begin(), r.bytes.end());
    }
    RESDIRREC e;
    e.offset = offset;
    e.size = size;
    e.type = r.type;
    // The address is taken anew for each entry, since inserting a record may have moved the
    // buffer.
    WriteDirEntry(file.data() + kHeaderSize + i * kDirEntrySize, e);
  }
  // Covers the bytes of the last record, which the check inside the loop has not counted yet.
  if (file.size() > 0xFFFFFFFFu) return Report(error, "file larger than 4 GB");
  RESFILEHDR header;
  header.magic = kMagic;
  header.version = kVersion;
  header.bitDepth = bitDepth_;
  for (size_t k = 0; k < kKeyCount; ++k) {
    header.keys[k].offset = keyOffset[k];
    header.keys[k].size = uint32_t(keySize[k]);
  }
  WriteFileHeader(file.data(), header);
  *out = std::move(file);
  return true;
}

bool Writer::WriteFile(const std::string& path, std::string* error) const {
  Bytes image;
  if (!Build(&image, error)) return false;
  // Writing beside the target and renaming at the end means a failed write leaves an existing file
  // at path as it was.
  const std::string temp = path + ".tmp";
  std::FILE* f = std::fopen(temp.c_str(), "wb");
  if (!f) return Report(error, "cannot create " + temp);
  const bool written = std::fwrite(image.data(), 1, image.size(), f) == image.size();
  // Closing flushes buffered bytes and can fail even after a full fwrite, so its result counts
  // too.
  const bool closed = std::fclose(f) == 0;
  if (!written || !closed) {
    std::remove(temp.c_str());
    return Report(error, "cannot write " + temp);
  }
  if (std::rename(temp.c_str(), path.c_str()) != 0) {
    std::remove(temp.c_str());
    return Report(error, "cannot rename " + temp + " to " + path);
  }
  return true;
}

}  // namespace kvd
