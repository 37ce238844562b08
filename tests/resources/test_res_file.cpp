// CResfile on writer-made files: header and record checks, every record type,
// aliases, strings, member ids, key blocks and chunked reads.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include <quarrin/audio_lib.h>
#include <quarrin/dib_obj.h>
#include <quarrin/dib_pal.h>
#include <quarrin/mem.h>
#include <quarrin/res_file.h>
#include "res_fixture.h"

namespace {

using resfix::Bytes;
using resfix::DirAt;
using resfix::KeyAt;

// Each test gets a fresh folder from TempDir, writes its images there and opens them by handheld
// path. The folder is removed afterwards, so a test can write hundreds of files without clearing
// them up.
class ResFileTest : public resfix::TempDir {};

// One record of each type, in this order.
struct AllTypes {
  // Directory indexes as the writer's Add calls answer them, kept so that a test can name a record
  // and compare stored ids with it.
  uint32_t dib, noimage, data, palette, sound, group, dibref, diblist, dibtile, blob, groupex, string, alias,
      alias2, aliasSound;
  // The 8 is the bit depth written into the header, which GetHdrBitDepth must give back.
  kvd::Writer w{8};
  kvd::Sound snd = resfix::Pcm8(40);

  // The order of the calls matters: groups, lists, references and aliases store the indexes of
  // records added before them.
  AllTypes() {
    // The anchor (5, 6) differs from the size 4 x 3, so a reader that mixes up the fields is
    // caught.
    dib = w.AddDib(resfix::Dib8(4, 3, 5, 6));
    kvd::Dib none;
    none.width = 8;
    none.height = 2;
    // With this flag the record needs no pixels: it is the bare 10 bytes and still loads, while
    // the same record without the flag is refused at load time.
    none.flags = kvd::DIBREC_NOIMAGE;
    noimage = w.AddDib(none);
    data = w.AddData({1, 2, 3, 4, 5});
    palette = w.AddPalette({{10, 20, 30, 0}, {40, 50, 60, 1}});
    sound = w.AddSound(snd);
    group = w.AddGroup({dib, data});
    dibref = w.AddDibRef(dib, -7, 9);
    diblist = w.AddDibList({dib, dibref});
    kvd::TileHeader th;
    th.cols = 2;
    th.rows = 2;
    th.tileWidth = 4;
    th.tileHeight = 3;
    // Four ids for 2 x 2 cells. The 0 and the id with a high bit set must come back from
    // GetIndexedResId exactly as stored.
    dibtile = w.AddDibTile(th, {dib, 0, dib, 0x00800000u | dib});
    blob = w.AddBlob({9, 8, 7});
    groupex = w.AddGroupEx({palette, blob, sound}, {0xAA, 0xBB});
    string = w.AddString(u"hello");
    // An alias keeps its target id in the offset field and the second argument in the size field.
    // 55 and 77 match no real record size, so a test can tell whose size was answered.
    alias = w.AddAlias(kvd::MakeId(0, 2, dib), 55);
    alias2 = w.AddAlias(alias, 77);
    aliasSound = w.AddAlias(sound);
  }
};

// Copies n bytes into a vector so that loaded memory can be compared with expected bytes in one
// EXPECT_EQ; p must have n readable bytes.
Bytes Span(const void* p, size_t n) {
  const BYTE* b = static_cast<const BYTE*>(p);
  return Bytes(b, b + n);
}

TEST_F(ResFileTest, HeaderChecksRefuseTheFile) {
  // Every case patches one 32-bit value of this good image, so a refusal can only come from that
  // value.
  AllTypes f;
  const Bytes good = Image(f.w);
  struct Case {
    const char* what;
    size_t at;
    uint32_t value;
  } cases[] = {
      {"minor version 1", 4, 0x00010001},
      {"major version 2", 4, 0x00020000},
      {"version 0", 4, 0},
      {"bad magic", 0, 0x4E455552},
      {"directory beyond the file", KeyAt(0), uint32_t(good.size() - 4)},
      {"empty directory", KeyAt(0) + 4, 0},
      {"data block beyond the file", KeyAt(1) + 4, uint32_t(good.size())},
  };
  for (const Case& c : cases) {
    Bytes b = good;
    resfix::Set32(b, c.at, c.value);
    // A new reader for each case: one that is already open answers TRUE without looking at the
    // path it is given.
    CResfile r;
    EXPECT_FALSE(r.OpenFile(WriteBytes(b).c_str(), 0)) << c.what;
    EXPECT_FALSE(r.IsOpen()) << c.what;
    EXPECT_EQ(r.GetNumResources(), 0u) << c.what;
  }
  // The unpatched image has to open, or the refusals above would prove nothing.
  CResfile r;
  ASSERT_TRUE(r.OpenFile(WriteBytes(good).c_str(), 0));
  EXPECT_EQ(r.GetHdrBitDepth(), 8);
  EXPECT_EQ(r.GetNumResources(), f.w.Count());
  // Open already: the new path is not looked at.
  EXPECT_TRUE(r.OpenFile(u"\\no\\such\\file.kvd", 0));
  // CloseFile answers FALSE here although the file does close, so its result must not be read as a
  // failure; IsOpen tells the state.
  EXPECT_EQ(r.CloseFile(), FALSE);
  EXPECT_FALSE(r.IsOpen());
  EXPECT_FALSE(r.OpenFile(u"\\no\\such\\file.kvd", 0));
}

// A file written out by hand, byte by byte, without the writer or the format
// module, so that the reader and the writer cannot be wrong together.
TEST_F(ResFileTest, ReadsAFileWrittenByHand) {
  // The offsets follow from the sizes: header 16 + 5 * 8 = 56, directory 4 * 12 = 48 up to 104,
  // data block 12 up to 116, bitmap 18 up to 134, raw data 3 up to 137. An entry is offset, size,
  // type. The string's offset 4 counts characters, so it lies at byte 8 of the data block, right
  // after the 8-byte group.
  const Bytes file = {
      'Q', 'U', 'E', 'N', 0, 0, 1, 0, 0, 0, 0, 0, 8, 0, 0, 0,  // magic, version 1.0, bit depth 8
      56, 0, 0, 0, 48, 0, 0, 0,                                  // key 0: the directory, 4 entries
      104, 0, 0, 0, 12, 0, 0, 0,                                 // key 1: the data block
      0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  // keys 2-4 empty
      116, 0, 0, 0, 18, 0, 0, 0, 2, 0, 0, 0,  // 0: bitmap in the file
      134, 0, 0, 0, 3, 0, 0, 0, 3, 0, 0, 0,   // 1: raw data in the file
      0, 0, 0, 0, 8, 0, 0, 0, 6, 0, 0, 0,     // 2: group at data-block byte 0
      4, 0, 0, 0, 2, 0, 0, 0, 12, 0, 0, 0,    // 3: string at data-block character 4
      1, 0, 0, 0, 1, 0, 0, 0,                 // the group: one id, 1
      'A', 0, 0, 0,                           // the string "A"
      2, 0, 2, 0, 0xFF, 0xFF, 1, 0, 8, 0,     // DIBREC 2 x 2, anchor (-1, 1), 8 bpp
      3, 4, 0, 0, 1, 2, 0, 0,                 // rows bottom-up: 3 4, then 1 2 on top
      7, 8, 9,                                // the raw data
  };
  // Guards the hand-counted offsets: a byte added or lost in the table shows up here before it
  // turns into a puzzling read error.
  ASSERT_EQ(file.size(), 137u);
  CResfile r;
  ASSERT_TRUE(r.OpenFile(WriteBytes(file).c_str(), 0));
  EXPECT_EQ(r.GetHdrBitDepth(), 8);
  ASSERT_EQ(r.GetNumResources(), 4u);
  const RESTYPE types[] = {RESTYPE_DIB, RESTYPE_DATA, RESTYPE_GROUP, RESTYPE_STRING};
  for (UINT i = 0; i < 4; ++i) EXPECT_EQ(r.GetRecType(i), types[i]) << i;
  CDibData* dib = static_cast<CDibData*>(r.LoadResource(0, nullptr));
  ASSERT_NE(dib, nullptr);
  EXPECT_EQ(dib->anchor.x, -1);
  EXPECT_EQ(dib->anchor.y, 1);
  // Rows are padded to 4 bytes, which makes the record 10 + 2 * 4 = 18 bytes; the padding zeros
  // must not appear as pixels.
  ASSERT_NE(dib->surface, nullptr);
  EXPECT_EQ(dib->surface->GetPixel(0, 1), 1u);  // memory row 1 is the top row
  EXPECT_EQ(dib->surface->GetPixel(1, 0), 4u);
  // The caller owns what was loaded and frees it by its record type. The audio library can be null
  // here because neither record freed in this test is a sound.
  FreeResObject(RESTYPE_DIB, dib, nullptr);
  UINT size = 0;
  BYTE* raw = static_cast<BYTE*>(r.LoadResource(1, &size));
  ASSERT_NE(raw, nullptr);
  EXPECT_EQ(Span(raw, size), (Bytes{7, 8, 9}));
  FreeResObject(RESTYPE_DATA, raw, nullptr);
  UINT member = 0;
  EXPECT_TRUE(r.GetIndexedResId(&member, 2, 0));
  EXPECT_EQ(member, 1u);
  // The group holds one id, so index 1 is already past its end.
  EXPECT_FALSE(r.GetIndexedResId(&member, 2, 1));
  WCHAR text[8];
  // The answer counts the terminator: "A" gives 2.
  EXPECT_EQ(r.LoadStringW(3, text, 8), 2u);
  EXPECT_EQ(std::u16string(text), u"A");
}

TEST_F(ResFileTest, DirectoryCountIgnoresARemainder) {
  kvd::Writer w;
  w.AddData({1});
  w.AddData({2});
  const uint32_t third = w.AddData({3});
  Bytes b = Image(w);
  // 25 bytes are two whole 12-byte entries and one byte over, so the third record, at index 2,
  // drops out of the directory.
  resfix::Set32(b, KeyAt(0) + 4, 25);
  CResfile r;
  ASSERT_TRUE(r.OpenFile(WriteBytes(b).c_str(), 0));
  EXPECT_EQ(r.GetNumResources(), 2u);
  EXPECT_EQ(r.GetRecType(third), RESTYPE_NONE);
  EXPECT_EQ(r.GetRecSize(third), 0u);
  UINT size = 1234;
  EXPECT_EQ(r.LoadResource(third, &size), nullptr);
  // For an index outside the directory the size is left as it was, not set to 0.
  EXPECT_EQ(size, 1234u);
}

TEST_F(ResFileTest, EveryRecordTypeLoads) {
  AllTypes f;
  const Bytes image = Image(f.w);
  // Declared before the reader and so destroyed after it; the sounds loaded below are also given
  // back to this object.
  CAudioLib audio(NULL);
  CResfile r;
  r.SetAudio(&audio);
  ASSERT_TRUE(r.OpenFile(WriteBytes(image).c_str(), 0));

  // The data-block records answer pointers to their bytes as written.
  const uint32_t dataBase = resfix::Get32(image, KeyAt(1));
  struct Ptr {
    uint32_t index;
    RESTYPE type;
  } ptrs[] = {{f.group, RESTYPE_GROUP},     {f.dibref, RESTYPE_DIBREF}, {f.diblist, RESTYPE_DIBLIST},
              {f.dibtile, RESTYPE_DIBTILE}, {f.blob, RESTYPE_BLOB},     {f.groupex, RESTYPE_GROUPEX}};
  // These offsets count from the start of the data block, not of the file, hence dataBase + off.
  // The pointers are not freed here, unlike the bitmap, raw data, palette and sound below.
  for (const Ptr& p : ptrs) {
    EXPECT_EQ(r.GetRecType(p.index), p.type);
    UINT size = 0;
    const void* obj = r.LoadResource(p.index, &size);
    ASSERT_NE(obj, nullptr) << p.index;
    const uint32_t off = r.GetRecOffset(p.index);
    EXPECT_EQ(size, r.GetRecSize(p.index));
    EXPECT_EQ(Span(obj, size), Bytes(image.begin() + dataBase + off, image.begin() + dataBase + off + size));
  }
  // A string's pointer is its text (its offset counts characters).
  EXPECT_EQ(std::u16string(static_cast<const char16_t*>(r.LoadResource(f.string, NULL))), u"hello");

  CDibData* dib = static_cast<CDibData*>(r.LoadResource(f.dib, NULL));
  ASSERT_NE(dib, nullptr);
  ASSERT_NE(dib->surface, nullptr);
  EXPECT_EQ(dib->anchor.x, 5);
  EXPECT_EQ(dib->anchor.y, 6);
  EXPECT_EQ(dib->bounds.right - dib->bounds.left, 4);
  EXPECT_EQ(dib->bounds.bottom - dib->bounds.top, 3);
  // Each kind of object has its own way out: delete for bitmaps and palettes, the Quarrin heap for
  // raw data, SoundDelete for sounds. FreeResObject takes the record type to choose for the
  // caller.
  delete dib;

  // A bitmap record of 10 bytes that draws nothing loads with its size.
  UINT size = 0;
  CDibData* none = static_cast<CDibData*>(r.LoadResource(f.noimage, &size));
  EXPECT_EQ(size, 10u);
  ASSERT_NE(none, nullptr);
  // A bitmap that draws nothing still has a surface, so code must test noImage and not a null
  // surface.
  EXPECT_NE(none->surface, nullptr);
  EXPECT_TRUE(none->noImage);
  EXPECT_EQ(none->bounds.right - none->bounds.left, 8);
  delete none;

  BYTE* raw = static_cast<BYTE*>(r.LoadResource(f.data, &size));
  ASSERT_NE(raw, nullptr);
  EXPECT_EQ(Span(raw, size), (Bytes{1, 2, 3, 4, 5}));
  QuarrinHeap()->Free(raw);

  CDibPal* pal = static_cast<CDibPal*>(r.LoadResource(f.palette, NULL));
  ASSERT_NE(pal, nullptr);
  EXPECT_EQ(pal->palNumEntries, 2);
  EXPECT_EQ(pal->palPalEntry[1].peRed, 40);
  EXPECT_EQ(pal->palPalEntry[1].peFlags, 1);
  delete pal;

  CAudioSnd* snd = static_cast<CAudioSnd*>(r.LoadResource(f.sound, NULL));
  ASSERT_NE(snd, nullptr);
  EXPECT_EQ(snd->id, f.sound);
  // The sound was made from 40 samples of one byte each, behind the wave image's header.
  EXPECT_EQ(snd->imageSize, WAVEIMAGE_HEADER + 40);
  audio.SoundDelete(snd);
  // Through an alias the sound keeps the id it was asked for.
  const UINT asked = kvd::MakeId(3, 1, f.aliasSound);
  snd = static_cast<CAudioSnd*>(r.LoadResource(asked, NULL));
  ASSERT_NE(snd, nullptr);
  // Neither the target's index nor the bare alias index: the upper parts 3 and 1 of the id survive
  // the lookup.
  EXPECT_EQ(snd->id, asked);
  audio.SoundDelete(snd);

  // Beyond the directory and records of types the reader has no object for.
  EXPECT_EQ(r.LoadResource(r.GetNumResources(), &size), nullptr);
  EXPECT_EQ(r.GetRecType(0x10000 | f.dib), RESTYPE_DIB);  // only the low 16 bits select
}

TEST_F(ResFileTest, SoundsNeedAudio) {
  kvd::Writer w;
  const uint32_t s = w.AddSound(resfix::Pcm8(8));
  CResfile r;
  // Opening succeeds without an audio library; only loading the sound fails.
  ASSERT_TRUE(r.OpenFile(Write(w).c_str(), 0));
  EXPECT_EQ(r.LoadResource(s, NULL), nullptr);
}

TEST_F(ResFileTest, AliasesAreFollowedOneLevel) {
  AllTypes f;
  CResfile r;
  ASSERT_TRUE(r.OpenFile(Write(f.w).c_str(), 0));
  EXPECT_EQ(r.GetRecType(f.alias), RESTYPE_ALIAS);
  // The alias gives back its whole target id, upper part included, though only the low 16 bits
  // choose the record.
  EXPECT_EQ(r.GetRecOffset(f.alias), kvd::MakeId(0, 2, f.dib));
  UINT size = 0;
  CDibData* dib = static_cast<CDibData*>(r.LoadResource(f.alias, &size));
  ASSERT_NE(dib, nullptr);
  // The size is the bitmap's, not the alias's own 55.
  EXPECT_EQ(size, r.GetRecSize(f.dib));
  EXPECT_EQ(dib->anchor.x, 5);
  delete dib;
  // An alias to an alias loads nothing; size is the second alias's.
  size = 0;
  // Loading takes one step, from alias2 to alias, finds another alias there and stops. This also
  // keeps aliases that point at each other from looping.
  EXPECT_EQ(r.LoadResource(f.alias2, &size), nullptr);
  EXPECT_EQ(size, 55u);
  EXPECT_EQ(r.GetRecSize(f.alias2), 77u);
}

TEST_F(ResFileTest, AliasBeyondTheDirectoryLoadsNothing) {
  kvd::Writer w;
  w.AddData({1});
  const uint32_t a = w.AddAlias(500);
  CResfile r;
  // The target 500 is far outside a directory of two entries, yet the file opens: alias targets
  // are checked when they are loaded.
  ASSERT_TRUE(r.OpenFile(Write(w).c_str(), 0));
  UINT size = 99;
  EXPECT_EQ(r.LoadResource(a, &size), nullptr);
  EXPECT_EQ(size, 99u);
}

TEST_F(ResFileTest, StringsCopyIntoBuffers) {
  AllTypes f;
  CResfile r;
  ASSERT_TRUE(r.OpenFile(Write(f.w).c_str(), 0));
  struct Case {
    UINT n;
    UINT answer;
    std::u16string text;
  } cases[] = {{64, 6, u"hello"}, {6, 6, u"hello"}, {3, 3, u"he"}, {1, 1, u""}};
  // The answer is the smaller of n and 6, the length of "hello" with its terminator. For n = 3 the
  // buffer gets "he" and a terminator, and the answer is 3.
  for (const Case& c : cases) {
    WCHAR buf[64];
    std::fill(std::begin(buf), std::end(buf), u'#');
    EXPECT_EQ(r.LoadStringW(f.string, buf, c.n), c.answer) << c.n;
    EXPECT_EQ(std::u16string(buf), c.text) << c.n;
    // With n = 64, buf[64] would lie outside the array, so that case has no guard character to
    // look at.
    if (c.n < 64) {
      EXPECT_EQ(buf[c.n], u'#') << "nothing written past the buffer";
    }
  }
  WCHAR buf[8] = u"x";
  // A record of another type and an index past the directory both answer 0 and leave the buffer
  // untouched.
  EXPECT_EQ(r.LoadStringW(f.blob, buf, 8), 0u);
  EXPECT_EQ(r.LoadStringW(r.GetNumResources(), buf, 8), 0u);
  EXPECT_EQ(buf[0], u'x');
}

TEST_F(ResFileTest, IndexedIdsOfGroupsListsAndTiles) {
  AllTypes f;
  CResfile r;
  ASSERT_TRUE(r.OpenFile(Write(f.w).c_str(), 0));
  struct Case {
    uint32_t id;
    UINT i;
    BOOL ok;
    UINT want;
  } cases[] = {
      {f.dibtile, 2, TRUE, f.dib},  // the third id after the tile header
      {f.dibtile, 3, TRUE, 0x00800000u | f.dib},
      {f.dibtile, 1, TRUE, 0},
      {f.dibtile, 4, FALSE, 0},
      {f.group, 1, TRUE, f.data},
      {f.diblist, 0, TRUE, f.dib},
      {f.groupex, 2, TRUE, f.sound},  // ids from offset 8
      {f.groupex, 3, FALSE, 0},
      {f.dib, 0, FALSE, 0},
      {f.blob, 0, FALSE, 0},
      {f.alias, 0, FALSE, 0},
  };
  for (const Case& c : cases) {
    // One case expects the id 0, so the start value must be something else to show that the id was
    // really written.
    UINT out = 0xDEAD;
    EXPECT_EQ(r.GetIndexedResId(&out, c.id, c.i), c.ok) << c.id << "/" << c.i;
    if (c.ok) {
      EXPECT_EQ(out, c.want) << c.id << "/" << c.i;
    }
  }
  // A null output pointer is allowed: the call then only tells whether the id exists.
  EXPECT_TRUE(r.GetIndexedResId(NULL, f.group, 0));
}

TEST_F(ResFileTest, KeyBlocks) {
  kvd::Writer w;
  w.AddBlob({1, 2, 3});
  w.SetKeyBlock(3, {7, 7, 7, 7, 7});
  CResfile r;
  UINT size = 5;
  EXPECT_EQ(r.LoadKeyResource(RESKEY_DIRECTORY, &size), nullptr);  // closed
  ASSERT_TRUE(r.OpenFile(Write(w).c_str(), 0));
  size = 5;
  // An empty key block answers null and sets the size to 0. The header has blocks 0 to 4, so 5 on
  // the next call is past the last one.
  EXPECT_EQ(r.LoadKeyResource(RESKEY(2), &size), nullptr);
  EXPECT_EQ(size, 0u);
  EXPECT_EQ(r.LoadKeyResource(RESKEY(5), &size), nullptr);
  BYTE* k3 = static_cast<BYTE*>(r.LoadKeyResource(RESKEY(3), &size));
  ASSERT_NE(k3, nullptr);
  EXPECT_EQ(Span(k3, size), (Bytes{7, 7, 7, 7, 7}));
  QuarrinHeap()->Free(k3);
  BYTE* dir = static_cast<BYTE*>(r.LoadKeyResource(RESKEY_DIRECTORY, &size));
  ASSERT_NE(dir, nullptr);
  // One record makes a directory of one 12-byte entry.
  EXPECT_EQ(size, 12u);
  QuarrinHeap()->Free(dir);
}

// The data pointer must be the address of an int. Answering 0 lets the read go on, as the complete
// blocks in the test below show.
int CountCalls(CResfile*, void* data) {
  ++*static_cast<int*>(data);
  return 0;
}

TEST_F(ResFileTest, ChunkedReadsCallTheProgressProcedure) {
  kvd::Writer w;
  Bytes big(100);
  for (size_t i = 0; i < big.size(); ++i) big[i] = uint8_t(i * 3 + 1);
  const uint32_t data = w.AddData(big);
  const uint32_t dib = w.AddDib(resfix::Dib8(6, 5));  // 10 + 5 rows of 8 bytes
  CResfile r;
  ASSERT_TRUE(r.OpenFile(Write(w).c_str(), 0));
  EXPECT_EQ(r.GetLoadSize(), 16384u);

  int calls = 0;
  // SetLoadProc answers the procedure it replaces: null here, CountCalls when it is taken out
  // again below.
  EXPECT_EQ(r.SetLoadProc(CountCalls, &calls), nullptr);
  EXPECT_EQ(calls, 0);
  struct Case {
    UINT loadSize;
    int dataCalls;  // ceil(100 / loadSize)
    // Header and rows are read separately, so the bitmap takes two calls even when a chunk of
    // 16384 would hold all 50 bytes.
    int dibCalls;   // ceil(10 / loadSize) + ceil(40 / loadSize)
  } cases[] = {{7, 15, 2 + 6}, {100, 1, 1 + 1}, {16384, 1, 2}, {1, 100, 50}};
  for (const Case& c : cases) {
    r.SetLoadSize(c.loadSize);
    calls = 0;
    UINT size = 0;
    BYTE* block = static_cast<BYTE*>(r.LoadResource(data, &size));
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(Span(block, size), big);
    EXPECT_EQ(calls, c.dataCalls) << c.loadSize;
    QuarrinHeap()->Free(block);

    calls = 0;
    CDibData* d = static_cast<CDibData*>(r.LoadResource(dib, NULL));
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(calls, c.dibCalls) << c.loadSize;
    EXPECT_EQ(d->GetRow(4)[5], 1 + 5 + 0);  // top row, last pixel
    delete d;
  }
  // A zero chunk size with a procedure fails the read instead of spinning.
  r.SetLoadSize(0);
  EXPECT_EQ(r.LoadResource(data, NULL), nullptr);
  // The chunk size is still 0 when the next load succeeds: it only counts while a procedure is
  // set.
  EXPECT_EQ(r.SetLoadProc(NULL, NULL), &CountCalls);
  BYTE* block = static_cast<BYTE*>(r.LoadResource(data, NULL));
  ASSERT_NE(block, nullptr);
  QuarrinHeap()->Free(block);
}

TEST_F(ResFileTest, BrokenRecordsRefuseTheFile) {
  kvd::Writer w;
  const uint32_t dib = w.AddDib(resfix::Dib8(4, 4));
  const uint32_t snd = w.AddSound(resfix::Pcm8(16));
  const uint32_t grp = w.AddGroup({dib, snd});
  const uint32_t tile = w.AddDibTile({1, 1, 4, 4, 0, 0}, {dib});
  const uint32_t ref = w.AddDibRef(dib, 1, 1);
  const uint32_t str = w.AddString(u"abc");
  const uint32_t data = w.AddData({1, 2, 3});
  const Bytes good = Image(w);
  const uint32_t dataSize = resfix::Get32(good, KeyAt(1) + 4);
  // A directory entry starts with its offset, and the size follows 4 bytes later.
  auto off = [](uint32_t i) { return DirAt(i); };
  auto size = [](uint32_t i) { return DirAt(i) + 4; };
  // Some values aim at 32-bit overflow: a sound size of 0xFFFFFFF0 added to its offset wraps to 16
  // below it, and a string size of 0x80000002 characters doubles to 4 bytes. String offsets count
  // characters, so dataSize / 2 is the very end of the block. A size of 3 for "abc" leaves out the
  // terminator.
  struct Case {
    const char* what;
    size_t at;
    uint32_t value;
    // Counts in a record are 16 bits wide; a 32-bit write would also change the two bytes after
    // them.
    bool field16;
  } cases[] = {
      {"bitmap under 10 bytes", size(dib), 9, false},
      {"bitmap beyond the file", size(dib), uint32_t(good.size()), false},
      {"sound under 28 bytes", size(snd), 27, false},
      {"sound size wraps around", size(snd), 0xFFFFFFF0u, false},
      {"data offset beyond the file", off(data), uint32_t(good.size()), false},
      {"group beyond the data block", off(grp), dataSize, false},
      {"group count beyond its record", resfix::Get32(good, KeyAt(1)) + resfix::Get32(good, off(grp)), 3, true},
      {"tile count beyond its record", resfix::Get32(good, KeyAt(1)) + resfix::Get32(good, off(tile)), 2, true},
      {"tile under its header", size(tile), 12, false},
      {"positioned bitmap under 8 bytes", size(ref), 6, false},
      {"string without its terminator", size(str), 3, false},
      {"string beyond the data block", off(str), dataSize / 2, false},
      {"string size counts bytes", size(str), 0x80000002u, false},
      {"empty string", size(str), 0, false},
  };
  for (const Case& c : cases) {
    Bytes b = good;
    if (c.field16)
      resfix::Set16(b, c.at, uint16_t(c.value));
    else
      resfix::Set32(b, c.at, c.value);
    CResfile r;
    EXPECT_FALSE(r.OpenFile(WriteBytes(b).c_str(), 0)) << c.what;
    EXPECT_FALSE(r.IsOpen()) << c.what;
  }
  CResfile r;
  EXPECT_TRUE(r.OpenFile(WriteBytes(good).c_str(), 0));
}

TEST_F(ResFileTest, TruncatedFilesAreRefused) {
  AllTypes f;
  const Bytes good = Image(f.w);
  // Every proper prefix is tried, from the empty file to one byte short, so the last byte of the
  // image must also belong to something the checks cover.
  for (size_t n = 0; n < good.size(); ++n) {
    CResfile r;
    EXPECT_FALSE(r.OpenFile(WriteBytes(Bytes(good.begin(), good.begin() + n)).c_str(), 0)) << n;
  }
}

TEST_F(ResFileTest, BitmapsWithoutTheirPixelsAreNotLoaded) {
  kvd::Writer w;
  kvd::Dib short8 = resfix::Dib8(4, 4);
  short8.pixels.resize(12);  // 4 rows of 4 bytes needed
  const uint32_t a = w.AddDib(short8);
  kvd::Dib bare;  // 10 bytes that claim a 5 x 5 image that draws
  bare.width = bare.height = 5;
  const uint32_t b = w.AddDib(bare);
  kvd::Dib rle;
  ASSERT_TRUE(kvd::MakeDib(4, 2, 0, 0, 8, {1, 1, 1, 1, 2, 2, 2, 2}, true, false, 0, &rle));
  rle.pixels.pop_back();  // the last row's end code is missing
  rle.pixels[2] = 0xF0;   // and row 1 starts past the data
  const uint32_t c = w.AddDib(rle);
  CResfile r;
  // The file opens because each record lies within it as its size says. Whether the pixels fill
  // the image is only checked on loading.
  ASSERT_TRUE(r.OpenFile(Write(w).c_str(), 0));
  for (uint32_t id : {a, b, c}) EXPECT_EQ(r.LoadResource(id, NULL), nullptr) << id;
}

TEST_F(ResFileTest, DataBlockRecordsNeedADataBlock) {
  kvd::Writer w;
  w.AddData({1});
  const uint32_t blob = w.AddBlob({});  // an empty blob leaves the file without a data block
  const Bytes b = Image(w);
  // Makes sure the writer really left the data block empty, which is the case under test.
  ASSERT_EQ(resfix::Get32(b, KeyAt(1) + 4), 0u);
  CResfile r;
  ASSERT_TRUE(r.OpenFile(WriteBytes(b).c_str(), 0));
  UINT size = 5;
  EXPECT_EQ(r.LoadResource(blob, &size), nullptr);
  // The record exists, so its size of 0 is reported even though the load fails; an index outside
  // the directory would leave the 5.
  EXPECT_EQ(size, 0u);
}

// Files with bytes changed at random open or are refused, and every record of
// one that opens loads or fails cleanly (the sanitizer build checks "cleanly").
TEST_F(ResFileTest, CorruptedFilesFailCleanly) {
  AllTypes f;
  const Bytes good = Image(f.w);
  CAudioLib audio(NULL);
  // A fixed seed makes each run change the same bytes, so a failing round can be repeated.
  uint32_t seed = 12345;
  // A linear congruential generator on wrapping unsigned arithmetic. The shift drops the low 8
  // bits, which repeat after short periods and would spoil the small remainders taken below.
  auto next = [&seed] { return (seed = seed * 1103515245u + 12345u) >> 8; };
  int opened = 0;
  for (int round = 0; round < 300; ++round) {
    Bytes b = good;
    const int flips = 1 + int(next() % 4);
    // Three draws in four stay within the first 320 bytes. A byte may be hit twice or get its old
    // value, so a round can change fewer bytes than it drew.
    for (int i = 0; i < flips; ++i) {
      // Mostly the header, the directory and the data block.
      const size_t span = next() % 4 ? std::min<size_t>(b.size(), 320) : b.size();
      b[next() % span] = uint8_t(next());
    }
    CResfile r;
    r.SetAudio(&audio);
    if (!r.OpenFile(WriteBytes(b).c_str(), 0)) continue;
    ++opened;
    for (UINT i = 0; i < r.GetNumResources(); ++i) {
      WCHAR buf[16];
      // Called on every record whatever its type, with the results ignored: what counts is that no
      // call reads or writes out of bounds.
      r.LoadStringW(i, buf, 16);
      r.GetIndexedResId(NULL, i, 1);
      void* p = r.LoadResource(i, NULL);
      UINT index = i;
      // The loaded object has the type of the alias's target, so the type for freeing is looked up
      // there, by the low 16 bits of the target id.
      if (r.GetRecType(i) == RESTYPE_ALIAS) index = r.GetRecOffset(i) & 0xFFFF;
      // Aliases to aliases or to places past the directory load nothing and end here, before their
      // index is used for a type.
      if (!p) continue;
      const RESTYPE type = r.GetRecType(index);
      if (type == RESTYPE_DIB) {
        EXPECT_NE(static_cast<CDibData*>(p)->surface, nullptr);
      }
      FreeResObject(type, p, &audio);
    }
  }
  // Without this the test would also pass if every changed file were refused and no record were
  // ever loaded.
  EXPECT_GT(opened, 0);
}

}  // namespace
