// Search paths with their computed elements, file paths made against a base,
// and the library's random numbers.

#include "machinery_fixture.h"

#include <telbor/data_store.h>
#include <telbor/search_path.h>

#include <climits>
#include <limits.h>
#include <fstream>
#include <set>

namespace machinery {
namespace {

// Builds file paths from a base, looks files up through lists of bracketed elements, and compares
// random draws with the platform's generator. The searches run on real directories: the fixture
// creates them, stores their handheld paths in the title's, the user's and the scene's data
// stores, and the tests then put files in chosen places so that the path found shows which element
// was used. Paths are converted to the handheld form for the library and back to the host form for
// creating or removing files. The elements depend on the current title and scene, so a test that
// opens another scene has to restore a TestScene at its end.
std::u16string Handheld(const std::string& host) {
  WCHAR buf[MAX_PATH];
  EXPECT_TRUE(VtHandheldPath(host.c_str(), buf, MAX_PATH));
  return buf;
}

std::string Host(const std::u16string& handheld) { return VtHostPath(handheld.c_str()); }

// The stream is a temporary that closes at the end of the statement, so the file is complete
// before a search starts.
void Touch(const std::string& host) { std::ofstream(host) << "x"; }

TEST(MakeFilePath, ResolvesAgainstTheBasesDirectory) {
  struct Case {
    const char16_t* base;
    const char16_t* file;
    const char16_t* expected;
  };
  // The base is cut after its last backslash and the file name is appended, so a base that ends in
  // one is kept whole. A file name that begins with a backslash replaces the base entirely.
  const Case cases[] = {
      {u"\\Games\\Title\\Prog.exe", u"Data\\A.dat", u"\\Games\\Title\\Data\\A.dat"},
      {u"\\Games\\Title\\Prog.exe", u"\\Other\\A.dat", u"\\Other\\A.dat"},
      {u"\\Games\\Title\\Prog.exe", u"A.dat", u"\\Games\\Title\\A.dat"},
      {u"\\Games\\Title\\", u"A.dat", u"\\Games\\Title\\A.dat"},
      {u"\\Games\\Title", u"A.dat", u"\\Games\\A.dat"},  // a base without '\' names a file
      {u"Prog.exe", u"A.dat", u"A.dat"},
      {u"", u"Data\\A.dat", u"Data\\A.dat"},
      {u"\\Games\\Prog.exe", u"", u"\\Games\\"},
  };
  for (const Case& c : cases) {
    WCHAR out[MAX_PATH];
    EXPECT_EQ(MakeFilePath(out, c.base, c.file), out);
    EXPECT_EQ(std::u16string(out), std::u16string(c.expected)) << VtToUtf8(c.base) << " + " << VtToUtf8(c.file);
  }
}

TEST(MakeFilePath, TheOutputMayBeTheBaseAndOverlongPathsAreCut) {
  WCHAR buf[MAX_PATH] = u"\\Games\\Title\\Prog.exe";
  // The base is read from the buffer being written, so its directory part has to survive until the
  // name is joined.
  MakeFilePath(buf, buf, u"Data\\A.dat");
  EXPECT_EQ(std::u16string(buf), u"\\Games\\Title\\Data\\A.dat");

  // Grows from 1 by 10 characters to 251; the 19 characters of the relative name make 270, more
  // than MAX_PATH.
  std::u16string longDir = u"\\";
  while (longDir.size() < 250) longDir += u"abcdefghi\\";
  // The extra cells hold a marker, so a write past the limit shows at index MAX_PATH.
  WCHAR out[MAX_PATH + 8];
  for (WCHAR& c : out) c = u'#';
  MakeFilePath(out, (longDir + u"P.exe").c_str(), u"sub\\folder\\name.ext");
  EXPECT_LT(lstrlenW(out), (int)MAX_PATH);
  EXPECT_EQ(out[MAX_PATH], u'#') << "nothing written beyond MAX_PATH";
}

class SearchPath : public TitleTest {
 protected:
  void SetUp() override {
    TitleTest::SetUp();
    for (const char* sub : {"/one", "/two", "/three", "/one/Sub"}) std::filesystem::create_directories(dir + sub);
    // The closing backslash lets an element be followed directly by more text, as in [DirOne]Sub.
    one = Handheld(dir + "/one") + u"\\";
    two = Handheld(dir + "/two") + u"\\";
    three = Handheld(dir + "/three") + u"\\";
    // Each name goes into one store only, so a search that finds a file through it proves which
    // store was read.
    title->GetSystemDataStore()->SetDataString(u"DirOne", (one).c_str());
    title->GetUserDataStore()->SetDataString(u"DirTwo", two.c_str());
    scene->GetSystemDataStore()->SetDataString(u"DirThree", three.c_str());
    CDataStore* paths = title->GetSystemDataStore()->CreateSubStore(u"Paths");
    paths->SetDataString(u"Data", two.c_str());
    // Only the object for the substore is released; the value stays stored, and [Paths\Data] finds
    // it later.
    delete paths;
    // A file next to the program, for [TITLEPATH] and [SCENEPATH].
    WCHAR program[MAX_PATH];
    GetModuleFileNameW(NULL, program, MAX_PATH);
    WCHAR folder[MAX_PATH];
    MakeFilePath(folder, program, u"");
    programDir = folder;
    // The process id keeps test processes that run at the same time from sharing or removing each
    // other's file in the program's directory.
    besideProgram = u"vt_search_" + VtFromUtf8(std::to_string(getpid()).c_str()) + u".dat";
    Touch(Host(programDir + besideProgram));
  }
  void TearDown() override {
    // This file lies beside the program and not under the test's own directory, so it is removed
    // separately.
    std::filesystem::remove(Host(programDir + besideProgram));
    TitleTest::TearDown();
  }

  std::u16string one, two, three, programDir, besideProgram;
};

TEST_F(SearchPath, ElementsExpandAndMissingOnesAreSkipped) {
  // a.dat is in all three directories, b.dat only in the second and c.dat only in the
  // subdirectory, so the path found tells which element matched.
  Touch(dir + "/one/a.dat");
  Touch(dir + "/two/a.dat");
  Touch(dir + "/three/a.dat");
  Touch(dir + "/two/b.dat");
  Touch(dir + "/one/Sub/c.dat");
  struct Case {
    std::u16string list;
    std::u16string file;
    std::u16string found;  // empty: not found
  };
  const std::u16string p = besideProgram;
  // A name without a prefix is looked up in the title's system store alone, whatever its case. An
  // element that gives no directory is passed over, blanks after a semicolon are ignored, and the
  // first directory that has the file wins.
  const Case cases[] = {
      {u"[TITLEPATH]", p, programDir + p},
      {u"[SCENEPATH]", p, programDir + p},  // a function moniker has no path: the program's directory
      {u"[TITLEPATH];[SCENEPATH]", p, programDir + p},
      {u"[CDPATH];[TITLEPATH]", p, programDir + p},
      {u"[CDPATH]", p, u""},
      {u"[DirOne]", u"a.dat", one + u"a.dat"},
      {u"[dirone];[DirTwo]", u"a.dat", one + u"a.dat"},
      {u"[TITLE:SYSTEM:DirOne]", u"a.dat", one + u"a.dat"},
      {u"[USER:DirTwo]", u"a.dat", two + u"a.dat"},
      {u"[DirTwo]", u"a.dat", u""},  // only in the user store
      {u"[SCENE:DirThree]", u"a.dat", three + u"a.dat"},
      {u"[DirThree]", u"a.dat", u""},  // only in the scene's store
      {u"[Paths\\Data]", u"b.dat", two + u"b.dat"},
      {u"[Missing];  [DirOne]", u"a.dat", one + u"a.dat"},
      {u"[Missing]", u"a.dat", u""},
      {u"[DirOne];[USER:DirTwo]", u"b.dat", two + u"b.dat"},
      {u"[DirOne]Sub", u"c.dat", one + u"Sub\\c.dat"},
      {u"[DirOne]", u"nothing.dat", u""},
      {u"", u"a.dat", u""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(VtToUtf8(c.list.c_str()));
    WCHAR out[MAX_PATH];
    const BOOL found = SearchFilePath(out, c.list.c_str(), c.file.c_str());
    EXPECT_EQ(found != FALSE, !c.found.empty());
    if (found) {
      EXPECT_EQ(std::u16string(out), c.found);
    }
  }
}

TEST_F(SearchPath, AFailedSearchLeavesTheLastCandidate) {
  WCHAR out[MAX_PATH];
  EXPECT_FALSE(SearchFilePath(out, u"[Missing];[DirOne];[CDPATH]", u"none.dat"));
  // Only [DirOne] yields a path to try; the elements around it are skipped and leave the buffer as
  // it is.
  EXPECT_EQ(std::u16string(out), one + u"none.dat");
  EXPECT_FALSE(SearchFilePath(out, u"[Missing]", u"none.dat"));
  // With no candidate at all the buffer becomes an empty string, so the path from the search
  // before does not remain.
  EXPECT_EQ(out[0], 0);
  EXPECT_FALSE(SearchFilePath(NULL, u"[DirOne]", u"a.dat"));
  EXPECT_FALSE(SearchFilePath(out, NULL, u"a.dat"));
  EXPECT_FALSE(SearchFilePath(out, u"[DirOne]", NULL));
}

// With a scene library's scene current, [SCENEPATH] is the library's
// directory; the default list still finds a file next to the program first.
TEST_F(SearchPath, SceneDirectoryIsTheCurrentScenesLibrary) {
  char exe[PATH_MAX] = {};
  ASSERT_GT(readlink("/proc/self/exe", exe, sizeof(exe) - 1), 0);
  const std::string bin = std::string(exe).substr(0, std::string(exe).rfind('/'));
  std::filesystem::create_directories(dir + "/lib");
  // The library gets a directory of its own; beside the program, [SCENEPATH] and [TITLEPATH] would
  // give the same path and the test could not tell them apart.
  std::filesystem::copy_file(bin + "/libvtscenelib.so", dir + "/lib/libvtscenelib.so");
  const std::u16string libDir = Handheld(dir + "/lib") + u"\\";
  CMoniker* lib = title->CreateMoniker((libDir + u"VTSCENELIB.DLL").c_str(), u"CreateScene", NULL);
  ASSERT_NE(lib, nullptr);
  ASSERT_NE(title->OpenScene(lib, 0), nullptr);
  ASSERT_EQ(pScene->GetMoniker(), lib);
  // The same name now exists in both directories, so the order of the list alone decides which one
  // is found.
  Touch(Host(libDir + besideProgram));
  Touch(Host(libDir + u"only.dat"));
  WCHAR out[MAX_PATH];
  EXPECT_TRUE(SearchFilePath(out, u"[SCENEPATH]", besideProgram.c_str()));
  EXPECT_EQ(std::u16string(out), libDir + besideProgram);
  EXPECT_TRUE(SearchFilePath(out, u"[TITLEPATH];[SCENEPATH]", besideProgram.c_str()));
  EXPECT_EQ(std::u16string(out), programDir + besideProgram);
  EXPECT_TRUE(SearchFilePath(out, u"[TITLEPATH];[SCENEPATH]", u"only.dat"));
  EXPECT_EQ(std::u16string(out), libDir + u"only.dat");
  // Leaves the library's scene so that its library can be freed by the message that Pump delivers.
  ASSERT_NE(title->OpenScene(title->CreateMoniker(CreateTestScene), 0), nullptr);
  scene = static_cast<TestScene*>(pScene);
  Pump();
}

TEST(Random, StaysInItsRangeAndAnswersMinForAnEmptyOne) {
  struct Case {
    int min;
    int max;
  };
  const Case cases[] = {{1, 6}, {-3, 3}, {0, 1}, {INT_MIN, INT_MAX}, {INT_MAX - 1, INT_MAX}, {INT_MIN, INT_MIN + 2}};
  for (const Case& c : cases) {
    std::set<int> seen;
    // For a span of at most 7 values, 2000 draws make it practically certain that each value turns
    // up.
    for (int i = 0; i < 2000; i++) {
      const int r = Random(c.min, c.max);
      ASSERT_GE(r, c.min);
      ASSERT_LE(r, c.max);
      seen.insert(r);
    }
    // Computed in long long because INT_MAX - INT_MIN + 1 does not fit in an int.
    const long long span = (long long)c.max - c.min + 1;
    if (span <= 7) {
      EXPECT_EQ((long long)seen.size(), span) << c.min << ".." << c.max;
    }
  }
  // Whenever max is not above min the answer is min, so 6 and 1 give 6.
  const Case empty[] = {{5, 5}, {6, 1}, {INT_MAX, INT_MIN}, {0, -1}};
  for (const Case& c : empty) EXPECT_EQ(Random(c.min, c.max), c.min);
}

TEST(Random, DrawsFromThePlatformsGenerator) {
  srand(1234);
  const int a = rand();
  const int b = rand();
  // Seeding again replays a and b. The second Random matches b only if the first took exactly one
  // number from rand.
  srand(1234);
  // The range 10 to 20 holds 11 values, so the draw is reduced modulo 11 and added to the minimum.
  EXPECT_EQ(Random(10, 20), 10 + a % 11);
  // The full range is wider than anything rand can return, so b is added unreduced; b is not
  // negative, so the sum cannot overflow.
  EXPECT_EQ(Random(INT_MIN, INT_MAX), INT_MIN + b);
}

}  // namespace
}  // namespace machinery
