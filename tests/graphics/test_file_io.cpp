// CFileIO and the path functions.
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

#include <quarrin/file_io.h>
#include <quarrin/mem.h>

namespace {

using Bytes = std::vector<BYTE>;

// Null becomes an empty string, so expected and actual texts can be compared without a null check.
// It follows that a null and an empty text count as equal here.
std::u16string Str(const WCHAR* s) { return s ? std::u16string(s) : std::u16string(); }

// A fresh folder per test; the files are reached through their handheld paths.
class FileIOTest : public testing::Test {
 protected:
  // mkdtemp writes the final name over the X characters, so the template must be a writable array
  // and not a pointer to a literal. The folder name has no trailing slash; PathOf and HostOf add
  // it.
  void SetUp() override {
    char tmpl[] = "/tmp/vt_fileio_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
  }
  // The test body has returned by now, so its local CFileIO objects are already destroyed when the
  // folder goes.
  void TearDown() override { std::filesystem::remove_all(dir_); }

  // The text is returned by value because the buffer is local. Where a test passes
  // PathOf(...).c_str() to a constructor, the string dies at the end of that statement, so a later
  // Open there depends on CFileIO holding its own copy of the path.
  std::u16string PathOf(const char* name) const {
    WCHAR buf[MAX_PATH];
    EXPECT_TRUE(VtHandheldPath((dir_ + "/" + name).c_str(), buf, MAX_PATH));
    return buf;
  }
  std::string HostOf(const char* name) const { return dir_ + "/" + name; }

  // Writes through the standard library, so the reading tests do not depend on CFileIO's own
  // writing. The stream closes on return, which puts the bytes in place before a CFileIO opens the
  // file.
  void WriteHost(const char* name, const Bytes& bytes) const {
    std::ofstream out(HostOf(name), std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), (std::streamsize)bytes.size());
  }
  // A missing file gives an empty vector, just as an empty file does. Callers close their CFileIO
  // first, so that what it wrote has reached the file.
  Bytes ReadHost(const char* name) const {
    std::ifstream in(HostOf(name), std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  std::string dir_;
};

TEST_F(FileIOTest, OpenAndCreateRules) {
  const std::u16string path = PathOf("data.bin");
  CFileIO f(path.c_str());
  EXPECT_FALSE(f.Open(CFileIO::modeRead));  // missing
  EXPECT_FALSE(f.Exists());
  EXPECT_FALSE(f.Read(nullptr, 0));  // still closed
  EXPECT_TRUE(f.Create());
  EXPECT_FALSE(f.Create());  // already open
  // The access given by Create stays in force: although this call asks for reading, the Write
  // below still succeeds.
  EXPECT_TRUE(f.Open(CFileIO::modeRead));  // already open: TRUE without reopening
  // The path cannot be changed while the file is open. After Close the same call is accepted, even
  // with null, which leaves the object with nothing to open.
  EXPECT_FALSE(f.SetFile(u"\\elsewhere"));
  EXPECT_TRUE(f.Write("abc", 3));
  EXPECT_TRUE(f.Exists());
  f.Close();
  EXPECT_TRUE(f.Exists());
  EXPECT_TRUE(FileExists(path.c_str()));
  EXPECT_EQ(ReadHost("data.bin"), (Bytes{'a', 'b', 'c'}));

  // Mode 4 creates afresh; read-only opening refuses writes.
  ASSERT_TRUE(f.Open(CFileIO::modeCreate | CFileIO::modeRead));
  // The file held three bytes before this opening, so a size of 0 shows that the old content was
  // dropped.
  EXPECT_EQ(f.GetSize(), 0u);
  f.Close();
  ASSERT_TRUE(f.Open(CFileIO::modeRead));
  EXPECT_FALSE(f.Write("x", 1));
  f.Close();

  EXPECT_TRUE(f.Delete());
  EXPECT_FALSE(f.Exists());
  EXPECT_FALSE(FileExists(path.c_str()));
  EXPECT_FALSE(FileExists(nullptr));
  EXPECT_TRUE(f.SetFile(nullptr));
  EXPECT_FALSE(f.Open(CFileIO::modeRead));
}

// Each kind of call has its own failure value on a closed file: FALSE for the yes-or-no calls, 0
// for counts and sizes, and 0xFFFFFFFF for positions, since 0 is a valid position. Flush returns
// nothing that is checked; it just has to come back.
TEST_F(FileIOTest, ClosedFileFailsQuietly) {
  CFileIO f(PathOf("none").c_str());
  BYTE buf[4] = {};
  EXPECT_FALSE(f.Read(buf, 4));
  EXPECT_EQ(f.ReadSize(buf, 4), 0u);
  EXPECT_FALSE(f.Write(buf, 4));
  // On an open file a null buffer counts as a successful empty write, so this failure shows that
  // the closed state takes precedence over the empty request.
  EXPECT_FALSE(f.Write(nullptr, 0));
  EXPECT_EQ(f.WriteSize(buf, 4), 0u);
  EXPECT_EQ(f.Seek(0, 0), 0xFFFFFFFFu);
  EXPECT_EQ(f.Tell(), 0xFFFFFFFFu);
  EXPECT_EQ(f.GetSize(), 0u);
  EXPECT_EQ(f.ReadString(nullptr, 0), 0u);
  EXPECT_EQ(f.WriteString(u"abc"), 0u);
  EXPECT_FALSE(f.WriteLine(u"x"));
  EXPECT_FALSE(f.Parse());
  f.Flush();
}

TEST_F(FileIOTest, ReadAndWriteReportWholeAndPartialTransfers) {
  WriteHost("six.bin", {'a', 'b', 'c', 'd', 'e', 'f'});
  CFileIO f(PathOf("six.bin").c_str());
  ASSERT_TRUE(f.Open(CFileIO::modeRead | CFileIO::modeWrite));
  BYTE buf[10] = {};
  EXPECT_FALSE(f.Read(buf, 10));  // only 6 left: read, but not all
  EXPECT_EQ(std::string(reinterpret_cast<char*>(buf), 6), "abcdef");
  EXPECT_EQ(f.Seek(0, 0), 0u);
  EXPECT_EQ(f.ReadSize(buf, 10), 6u);
  EXPECT_EQ(f.Seek(2, 0), 2u);
  EXPECT_TRUE(f.Read(buf, 4));
  EXPECT_EQ(f.Tell(), 6u);

  EXPECT_TRUE(f.Write(nullptr, 5));  // nothing to write
  EXPECT_TRUE(f.Write(buf, 0));
  // For the same arguments that Write reports as success, WriteSize gives the number of bytes
  // moved, which is 0.
  EXPECT_EQ(f.WriteSize(nullptr, 5), 0u);
  // Origins are 0 for the start, 1 for the current position and 2 for the end. Two back from the
  // end of 6 bytes is 4; three bytes written there replace 'e' and 'f' and extend the file to 7;
  // one back from 7 is 6.
  EXPECT_EQ(f.Seek(-2, 2), 4u);
  EXPECT_EQ(f.WriteSize("XYZ", 3), 3u);
  EXPECT_EQ(f.Seek(-1, 1), 6u);
  f.Close();
  EXPECT_EQ(ReadHost("six.bin"), (Bytes{'a', 'b', 'c', 'd', 'X', 'Y', 'Z'}));
}

TEST_F(FileIOTest, GetSizeKeepsThePosition) {
  WriteHost("ten.bin", Bytes(10, 7));
  CFileIO f(PathOf("ten.bin").c_str());
  ASSERT_TRUE(f.Open(CFileIO::modeRead));
  // Position 4 differs from both the start and the end at 10, so a GetSize that left the file at
  // either would be noticed.
  EXPECT_EQ(f.Seek(4, 0), 4u);
  EXPECT_EQ(f.GetSize(), 10u);
  EXPECT_EQ(f.Tell(), 4u);
}

// A stored string is a 16-bit count, low byte first, then one byte per character with no
// terminator. The two results count differently: WriteString returns bytes including the prefix,
// so "abc" gives 2 + 3 = 5, while ReadString returns characters including the terminator, so it
// gives 3 + 1 = 4. An empty string reads back as 0, not 1.
TEST_F(FileIOTest, StringsRoundTripWithTheirLengthPrefix) {
  struct Case {
    const WCHAR* text;
    Bytes bytes;
    UINT written;
    const WCHAR* readBack;
    UINT readCount;
  };
  const Case cases[] = {
      {u"abc", {0x03, 0x00, 'a', 'b', 'c'}, 5, u"abc", 4},
      {nullptr, {0x00, 0x00}, 2, u"", 0},
      {u"", {0x00, 0x00}, 2, u"", 0},
      {u"\u00e9t\u00e9", {0x03, 0x00, 0xE9, 't', 0xE9}, 5, u"\u00e9t\u00e9", 4},  // the ANSI code page
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "text of " << c.bytes.size() << " bytes");
    CFileIO f(PathOf("s.bin").c_str());
    ASSERT_TRUE(f.Create());
    EXPECT_EQ(f.WriteString(c.text), c.written);
    f.Close();
    EXPECT_EQ(ReadHost("s.bin"), c.bytes);
    ASSERT_TRUE(f.Open(CFileIO::modeRead));
    WCHAR buf[16];
    // The filler makes the empty cases meaningful: the buffer compares equal to "" only if
    // ReadString stored a terminator.
    std::fill(std::begin(buf), std::end(buf), u'#');
    EXPECT_EQ(f.ReadString(buf, 16), c.readCount);
    EXPECT_EQ(Str(buf), Str(c.readBack));
    f.Close();
  }
}

// The three records start at offsets 0, 5 and 10. Each read moves past its whole record even when
// the text does not fit, so the next call starts on the next record and "last" is still found
// after two failures.
TEST_F(FileIOTest, ReadStringIntoNoRoomOrTooLittleRoomStoresNothing) {
  CFileIO f(PathOf("s.bin").c_str());
  ASSERT_TRUE(f.Create());
  EXPECT_EQ(f.WriteString(u"abc"), 5u);
  EXPECT_EQ(f.WriteString(u"abc"), 5u);
  EXPECT_EQ(f.WriteString(u"last"), 6u);
  ASSERT_EQ(f.Seek(0, 0), 0u);

  WCHAR guard[2] = {u'#', u'#'};
  EXPECT_EQ(f.ReadString(guard, 0), 0u);  // not even a terminator
  EXPECT_EQ(guard[0], u'#');
  EXPECT_EQ(f.Tell(), 5u);  // the string was read past

  WCHAR small[4] = {u'#', u'#', u'#', u'#'};
  EXPECT_EQ(f.ReadString(small, 3), 0u);  // "abc" needs 4
  // With some room but too little, the result is an empty string and not a cut one. The element
  // behind the stated capacity of 3 stays as it was.
  EXPECT_EQ(small[0], 0);
  EXPECT_EQ(small[3], u'#');

  WCHAR buf[8];
  EXPECT_EQ(f.ReadString(buf, 8), 5u);
  EXPECT_EQ(Str(buf), u"last");
  // The end of the file returns the same 0 as an empty string, so the return value alone cannot
  // tell them apart.
  EXPECT_EQ(f.ReadString(buf, 8), 0u);  // end of file
  EXPECT_EQ(buf[0], 0);
}

TEST_F(FileIOTest, ReadStringOfATruncatedStringFails) {
  WriteHost("cut.bin", {0x05, 0x00, 'a', 'b'});
  CFileIO f(PathOf("cut.bin").c_str());
  ASSERT_TRUE(f.Open(CFileIO::modeRead));
  WCHAR buf[8] = {u'#'};
  // Taken after Open, so that blocks the opening may have allocated do not enter the comparison.
  // The prefix promises 5 bytes and 2 follow, which drives ReadString into its failure path.
  const CMem::MEMINFO before = [] { CMem::MEMINFO i; CMem::GetMemInfo(i); return i; }();
  EXPECT_EQ(f.ReadString(buf, 8), 0u);
  EXPECT_EQ(buf[0], 0);
  CMem::MEMINFO after;
  CMem::GetMemInfo(after);
  EXPECT_EQ(after.blocks, before.blocks);  // the bytes were given back
}

TEST_F(FileIOTest, StringsLongerThanThePrefixCountsAreRefused) {
  CFileIO f(PathOf("long.bin").c_str());
  ASSERT_TRUE(f.Create());
  ASSERT_TRUE(f.Write("keep", 4));
  // One more than a 16-bit count can hold; 65536 would wrap to 0 in the prefix. The four bytes
  // written first show that not even a prefix is left behind by the refusal.
  const std::u16string tooLong(65536, u'x');
  EXPECT_EQ(f.WriteString(tooLong.c_str()), 0u);
  EXPECT_EQ(f.GetSize(), 4u);  // nothing written

  const std::u16string longest(65535, u'y');
  EXPECT_EQ(f.WriteString(longest.c_str()), 65537u);
  EXPECT_EQ(f.Seek(4, 0), 4u);
  // Exactly enough: 65535 characters and the terminator.
  std::vector<WCHAR> buf(65536);
  EXPECT_EQ(f.ReadString(buf.data(), (UINT)buf.size()), 65536u);
  EXPECT_EQ(Str(buf.data()), longest);
}

TEST_F(FileIOTest, WriteLineWritesWideCharactersAndCutsLongText) {
  CFileIO f(PathOf("lines.txt").c_str());
  ASSERT_TRUE(f.Create());
  EXPECT_TRUE(f.WriteLine(u"n=%d", 5));
  const std::u16string huge(600, u'z');
  EXPECT_TRUE(f.WriteLine(u"%s", huge.c_str()));
  f.Close();

  const Bytes bytes = ReadHost("lines.txt");
  const Bytes first = {'n', 0, '=', 0, '5', 0, 0x0D, 0, 0x0A, 0};
  // The first line takes 5 characters of 2 bytes, 10 in all. The second is cut from 600 to 509
  // characters but keeps its line end, giving 511 * 2 = 1022 bytes. WriteLine still returns TRUE
  // for the cut line.
  ASSERT_EQ(bytes.size(), first.size() + 511 * 2);  // 509 characters, CR LF
  EXPECT_TRUE(std::equal(first.begin(), first.end(), bytes.begin()));
  for (size_t i = first.size(); i < bytes.size() - 4; i += 2) {
    ASSERT_EQ(bytes[i], 'z');
    ASSERT_EQ(bytes[i + 1], 0);
  }
  EXPECT_EQ(bytes[bytes.size() - 4], 0x0D);
  EXPECT_EQ(bytes[bytes.size() - 2], 0x0A);
}

TEST_F(FileIOTest, LoadReadsTheWholeFileFromItsStart) {
  Bytes content(5000);
  // As 13 is odd, the pattern repeats only every 256 bytes. A load that wrongly began at the later
  // position 1234 would be off by 210 within the pattern and fail the comparison.
  for (size_t i = 0; i < content.size(); i++) content[i] = (BYTE)(i * 13);
  WriteHost("load.bin", content);
  CFileIO f(PathOf("load.bin").c_str());

  // Closed: opened for the load and closed again.
  UINT size = 0;
  // With no heap given, the block comes from the library heap and the caller must free it there. A
  // block loaded through a given heap goes back to that heap.
  BYTE* block = f.Load(nullptr, &size);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(size, 5000u);
  EXPECT_TRUE(std::equal(content.begin(), content.end(), block));
  EXPECT_EQ(f.Tell(), 0xFFFFFFFFu);  // closed
  QuarrinHeap()->Free(block);

  // Open and moved along: still the whole file, and the position comes back.
  CMem heap;
  ASSERT_TRUE(f.Open(CFileIO::modeRead));
  ASSERT_EQ(f.Seek(1234, 0), 1234u);
  block = f.Load(&heap, &size);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(size, 5000u);
  EXPECT_EQ(heap.blocks, 1u);
  EXPECT_TRUE(std::equal(content.begin(), content.end(), block));
  EXPECT_EQ(f.Tell(), 1234u);
  heap.Free(block);

  EXPECT_NE(block = f.Load(&heap, nullptr), nullptr);  // no size wanted
  heap.Free(block);
}

TEST_F(FileIOTest, LoadFailsWhenTheFileCannotBeRead) {
  WriteHost("w.bin", Bytes(100, 1));
  CMem heap;
  // Starts at a value that is neither expected result, so the 0 after the failed opening must have
  // been stored by Load.
  UINT size = 99;
  CFileIO missing(PathOf("missing.bin").c_str());
  EXPECT_EQ(missing.Load(&heap, &size), nullptr);
  EXPECT_EQ(size, 0u);

  // Open for writing only: the read comes up short, so there is no block.
  CFileIO f(PathOf("w.bin").c_str());
  ASSERT_TRUE(f.Open(CFileIO::modeWrite));
  EXPECT_EQ(f.Load(&heap, &size), nullptr);
  // The size is reported although the load failed, so callers must test the returned pointer, not
  // the size.
  EXPECT_EQ(size, 100u);
  EXPECT_EQ(heap.blocks, 0u);
  EXPECT_EQ(heap.heapBytes, 0u);
}

TEST_F(FileIOTest, DynamicObjectsUseTheirOwnAllocation) {
  CFileIO* f = new CFileIO(PathOf("dyn.bin").c_str());
  ASSERT_NE(f, nullptr);
  EXPECT_TRUE(f->Create());
  delete f;  // closes
  EXPECT_TRUE(FileExists(PathOf("dyn.bin").c_str()));
}

// ---- path functions ----

TEST(PathFunctions, SplitPath) {
  struct Case {
    const WCHAR* path;
    const WCHAR* folder;
    const WCHAR* name;
    const WCHAR* ext;
  };
  // The folder keeps its trailing backslash and the extension its dot, so joining folder, name and
  // extension gives the path back. The extension starts at the last dot behind the last backslash.
  const Case cases[] = {
      {u"Game", u"", u"Game", u""},
      {u"\\a\\b.", u"\\a\\", u"b", u"."},
      {u"\\Windows\\Start Menu\\Game.lnk", u"\\Windows\\Start Menu\\", u"Game", u".lnk"},
      {u"Data\\Level.bin", u"Data\\", u"Level", u".bin"},
      {u"\\a.b\\c", u"\\a.b\\", u"c", u""},  // a dot in a folder is no extension
      {u"x.tar.gz", u"", u"x.tar", u".gz"},
      {u"\\", u"\\", u"", u""},
      {u".hidden", u"", u"", u".hidden"},
      {u"", u"", u"", u""},
      {nullptr, u"", u"", u""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "path " << (c.path ? std::u16string(c.path).size() : 0));
    // Each output starts with a letter, so one that is skipped instead of being set to empty shows
    // up.
    WCHAR drive[MAX_PATH] = u"D", folder[MAX_PATH] = u"F", name[MAX_PATH] = u"N", ext[MAX_PATH] = u"E";
    _splitpath(c.path, drive, folder, name, ext);
    EXPECT_EQ(Str(drive), u"");
    EXPECT_EQ(Str(folder), Str(c.folder));
    EXPECT_EQ(Str(name), Str(c.name));
    EXPECT_EQ(Str(ext), Str(c.ext));
    _splitpath(c.path, nullptr, nullptr, nullptr, nullptr);  // every output may be left out
  }
  // The outputs may be the input itself.
  WCHAR path[MAX_PATH] = u"\\dir\\file.txt";
  _splitpath(path, nullptr, path, nullptr, nullptr);
  EXPECT_EQ(Str(path), u"\\dir\\");
}

TEST(PathFunctions, MakePathJoinsThePartsAsTheyStand) {
  struct Case {
    const WCHAR *folder, *name, *ext, *expected;
  };
  const Case cases[] = {
      {u"\\a\\", u"b", u".c", u"\\a\\b.c"},
      {u"\\a", u"b", u"c", u"\\abc"},
      {nullptr, u"b", nullptr, u"b"},
      {nullptr, nullptr, nullptr, u""},
  };
  for (const Case& c : cases) {
    WCHAR dst[MAX_PATH] = u"old";
    // No separator or dot is supplied: "\a", "b" and "c" become "\abc". The drive argument leaves
    // no trace in the result.
    _makepath(dst, u"ignored", c.folder, c.name, c.ext);
    EXPECT_EQ(Str(dst), Str(c.expected));
  }
}

TEST(PathFunctions, MakeFilePath) {
  struct Case {
    const WCHAR *path, *base, *expected;
  };
  const Case cases[] = {
      {u"Data\\Level.bin", u"\\Program Files\\Game\\Game.exe", u"\\Program Files\\Game\\Data\\Level.bin"},
      {u"Level.bin", u"\\Program Files\\Game\\Game.exe", u"\\Program Files\\Game\\Level.bin"},
      {u"\\Temp\\x.bin", u"\\Program Files\\Game\\Game.exe", u"\\Temp\\x.bin"},
      {u"x.bin", u"Game.exe", u"x.bin"},
      {u"Data\\Level.bin", nullptr, u"Data\\Level.bin"},
  };
  for (const Case& c : cases) {
    WCHAR path[MAX_PATH];
    // The path is changed in place and can grow by the length of the base's folder, so it needs a
    // full path buffer. Paths that begin with a backslash stay as they are.
    lstrcpyn(path, c.path, MAX_PATH);
    EXPECT_EQ(MakeFilePath(path, c.base), path);
    EXPECT_EQ(Str(path), Str(c.expected));
  }
}

TEST(PathFunctions, FullPathsAndFileParts) {
  WCHAR dst[MAX_PATH];
  // The folder comes from the first path and the file name from the second, whose own folder is
  // dropped.
  MakeFullPath(dst, u"\\Program Files\\Game\\Game.exe", u"\\Other\\Help.htm");
  EXPECT_EQ(Str(dst), u"\\Program Files\\Game\\Help.htm");
  MakeFullPath(dst, nullptr, u"Help.htm");
  EXPECT_EQ(Str(dst), u"Help.htm");

  WCHAR folder[MAX_PATH], file[MAX_PATH];
  GetPathAndFile(u"\\Windows\\Start Menu\\Game.lnk", folder, file);
  EXPECT_EQ(Str(folder), u"\\Windows\\Start Menu\\");
  EXPECT_EQ(Str(file), u"Game.lnk");
  GetPathAndFile(u"Game", folder, nullptr);
  EXPECT_EQ(Str(folder), u"");

  // The size counts the terminator, so 4 leaves three characters. A cut still returns the
  // destination, and the relative path is not made absolute.
  EXPECT_EQ(_fullpath(dst, u"rel\\x", 4), dst);
  EXPECT_EQ(Str(dst), u"rel");
}

TEST(PathFunctions, BoundedCopy) {
  struct Case {
    const WCHAR* src;
    int n;
    bool stored;
    const WCHAR* expected;
  };
  // The count includes the terminator: 4 stores three characters, 1 stores an empty string, and 7
  // just holds "abcdef". A count of zero or less, or a null source, returns null and leaves the
  // destination alone.
  const Case cases[] = {
      {u"abcdef", 4, true, u"abc"},  {u"abcdef", 1, true, u""},     {u"ab", 10, true, u"ab"},
      {u"abcdef", 7, true, u"abcdef"}, {u"abcdef", 0, false, u"##"}, {u"abcdef", -5, false, u"##"},
      {nullptr, 10, false, u"##"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.n);
    WCHAR dst[10] = {u'#', u'#', 0};
    WCHAR* result = lstrcpyn(dst, c.src, c.n);
    EXPECT_EQ(result, c.stored ? dst : nullptr);
    EXPECT_EQ(Str(dst), Str(c.expected));
  }
}

// Every output is one path buffer; the guard behind it must stay untouched.
struct GuardedPath {
  static constexpr WCHAR kGuard = 0xBEEF;
  WCHAR buf[MAX_PATH + 64];
  // The path part is filled as well as the guard, so a missing terminator cannot be hidden by a
  // zero that was there before.
  GuardedPath() { std::fill(std::begin(buf), std::end(buf), kGuard); }
  bool Intact() const {
    for (int i = MAX_PATH; i < MAX_PATH + 64; i++)
      if (buf[i] != kGuard) return false;
    for (int i = 0; i < MAX_PATH; i++)
      if (buf[i] == 0) return true;
    return false;  // not terminated within the path buffer
  }
  size_t Length() const { return Str(buf).size(); }
};

TEST(PathFunctions, NeverWritePastAPathBuffer) {
  const std::u16string longFolder = u"\\" + std::u16string(300, u'f') + u"\\";
  const std::u16string longName(300, u'n');
  const std::u16string longExt = u"." + std::u16string(300, u'e');
  const std::u16string longPath = longFolder + longName + longExt;

  {
    GuardedPath drive, folder, name, ext;
    _splitpath(longPath.c_str(), drive.buf, folder.buf, name.buf, ext.buf);
    for (GuardedPath* g : {&drive, &folder, &name, &ext}) EXPECT_TRUE(g->Intact());
  }
  {
    GuardedPath dst;
    _makepath(dst.buf, nullptr, longFolder.c_str(), longName.c_str(), longExt.c_str());
    EXPECT_TRUE(dst.Intact());
    EXPECT_EQ(dst.Length(), MAX_PATH - 1u);
  }
  {
    // A relative path of nearly full length made relative to a long base.
    GuardedPath path;
    const std::u16string rel = u"sub\\" + std::u16string(250, u'r') + u".bin";
    lstrcpyn(path.buf, rel.c_str(), MAX_PATH);
    const std::u16string base = u"\\" + std::u16string(200, u'b') + u"\\Game.exe";
    MakeFilePath(path.buf, base.c_str());
    EXPECT_TRUE(path.Intact());
    EXPECT_EQ(path.Length(), MAX_PATH - 1u);
    // The base's folder is 1 + 200 + 1 = 202 characters and the relative path 4 + 250 + 4 = 258.
    // Together they exceed the buffer, and the cut must fall on the tail, leaving the folder
    // whole.
    EXPECT_EQ(std::u16string(path.buf).substr(0, 202), base.substr(0, 202));
  }
  {
    GuardedPath dst;
    MakeFullPath(dst.buf, longPath.c_str(), longPath.c_str());
    EXPECT_TRUE(dst.Intact());
  }
  {
    GuardedPath folder, file;
    GetPathAndFile(longPath.c_str(), folder.buf, file.buf);
    EXPECT_TRUE(folder.Intact());
    EXPECT_TRUE(file.Intact());
  }
  {
    // A cut never leaves half of a surrogate pair behind.
    GuardedPath dst;
    // The emoji takes two code units, making MAX_PATH units in all, while MAX_PATH - 1 fit beside
    // the terminator. A plain cut would keep the first half of the pair, so the result must be one
    // unit shorter.
    const std::u16string pairs = std::u16string(MAX_PATH - 2, u'a') + u"\U0001F600";
    _makepath(dst.buf, nullptr, nullptr, pairs.c_str(), nullptr);
    EXPECT_TRUE(dst.Intact());
    EXPECT_EQ(dst.Length(), MAX_PATH - 2u);
  }
}

TEST(PathFunctions, ModulePathIsBesideTheProgram) {
  char exe[PATH_MAX] = {};
  // readlink does not terminate its result; the zeroed buffer and the byte held back do. A failure
  // returns -1 and stops the test here.
  ASSERT_GT(readlink("/proc/self/exe", exe, sizeof exe - 1), 0);
  const std::string folder = std::filesystem::path(exe).parent_path().string();
  WCHAR expected[MAX_PATH];
  ASSERT_TRUE(VtHandheldPath((folder + "/Data.kvd").c_str(), expected, MAX_PATH));

  WCHAR dst[MAX_PATH];
  MakeModulePath(NULL, dst, u"Data.kvd");
  EXPECT_EQ(Str(dst), Str(expected));
  MakeModulePath(NULL, dst, u"\\elsewhere\\Data.kvd");  // only the file name counts
  EXPECT_EQ(Str(dst), Str(expected));
}

}  // namespace
