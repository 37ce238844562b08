// The registry: values and keys through the API, and the registry file that
// keeps them (round trips through the file, crashes while writing, damaged
// files).

#include <gtest/gtest.h>
#include <windows.h>
#include <vt/ext.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Takes ints so that callers can write plain literals without a cast for each element; an int
// keeps its low 8 bits. A DWORD is spelt in memory order, so Bytes({5, 0, 0, 0}) is the number 5.
std::vector<BYTE> Bytes(std::initializer_list<int> b) {
  std::vector<BYTE> v;
  for (int x : b) v.push_back(static_cast<BYTE>(x));
  return v;
}

// The UTF-16LE bytes of s, with the terminator when terminate is set.
std::vector<BYTE> Utf16Bytes(const std::u16string& s, bool terminate = true) {
  std::vector<BYTE> v;
  for (char16_t c : s) {
    // Low byte first, so U+20AC becomes AC 20. The loop works on code units, not characters: a
    // character outside the basic plane would give two units and four bytes.
    v.push_back(static_cast<BYTE>(c & 0xFF));
    v.push_back(static_cast<BYTE>(c >> 8));
  }
  // The terminator is one whole code unit, two zero bytes. An empty string with it is therefore 2
  // bytes long, not empty, and "abc" without it is 6 bytes.
  if (terminate) v.insert(v.end(), {0, 0});
  return v;
}

// Returns the whole file unconverted. A file that cannot be opened gives an empty string, the same
// as an empty file, so tests that care about the difference ask fs::exists.
std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Replaces whatever the file held. Binary mode keeps \r\n and bytes that are not UTF-8 as given,
// and the stream's destructor flushes and closes it before the caller goes on to load the file.
void WriteFile(const fs::path& p, const std::string& text) {
  std::ofstream out(p, std::ios::binary);
  out << text;
}

// Each test gets its own folder and registry file, and a registry state that
// has not read anything yet.
class Registry : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp overwrites the X's in place, so this has to be a writable array and not a pointer to
    // a literal.
    char tmpl[] = "/tmp/vt-registry-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    file_ = dir_ / "registry.reg";
    setenv("VANTOREL_REGISTRY", file_.c_str(), 1);
    // Drops a tree that an earlier test in the same process may have left in memory. Tests can
    // still write file_ themselves after this, because it is read only at their first registry
    // call.
    VtRegistryReload();
  }
  void TearDown() override {
    // Forgets this test's tree before its path and folder go away, so that nothing of it reaches
    // the next test.
    VtRegistryReload();
    unsetenv("VANTOREL_REGISTRY");
    // With an error_code remove_all reports instead of throwing, so a folder that cannot be
    // cleaned up does not fail the test.
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }

  // Forget everything in memory: the next call reads the file.
  void Reload() { VtRegistryReload(); }

  // Opens the key when it exists and makes it, with the levels above it, when it does not. The
  // caller owns the handle and closes it. A failure is reported with EXPECT because ASSERT needs a
  // function returning void; the caller then goes on with whatever key holds, null to begin with.
  HKEY Create(HKEY root, const char16_t* path, DWORD* disposition = nullptr) {
    HKEY key = nullptr;
    EXPECT_EQ(RegCreateKeyExW(root, path, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, disposition),
              ERROR_SUCCESS);
    return key;
  }

  // Lists the copies that loading set aside as damaged. The rfind with position 0 is a "starts
  // with" test. Directory order is unspecified, so callers check the count and look at an element
  // only when there is exactly one.
  std::vector<fs::path> BadFiles() {
    std::vector<fs::path> out;
    for (auto& e : fs::directory_iterator(dir_))
      if (e.path().filename().string().rfind("registry.reg.bad-", 0) == 0) out.push_back(e.path());
    return out;
  }

  fs::path dir_;
  // Does not exist at the start of a test: it appears with the first change that is written, or
  // when the test writes it by hand.
  fs::path file_;
};

// The size of data is the size of the value, even where the type suggests another one. The name
// points at a literal, so copies of the struct can share it.
struct StoredValue {
  const char16_t* name;
  DWORD type;
  std::vector<BYTE> data;
};

std::vector<StoredValue> RoundTripValues() {
  std::vector<BYTE> big(300);
  // The product wraps at 256, so element 37 is 259 - 256 = 3. As 7 is odd and there are more than
  // 256 elements, every byte value occurs at least once.
  for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<BYTE>(i * 7);
  // Some entries do not have the shape their type implies, such as a REG_DWORD of two bytes and a
  // REG_SZ without terminator; their bytes must come back unchanged too. The Multi literal passes
  // its length, 4, because the string would otherwise end at its first zero. With the terminator
  // from Utf16Bytes it is 5 units, 10 bytes.
  return {
      {u"Int", REG_BINARY, Bytes({5, 0, 0, 0})},
      {u"Blob", REG_BINARY, big},
      {u"EmptyBlob", REG_BINARY, {}},
      {u"Count", REG_DWORD, Bytes({0x78, 0x56, 0x34, 0x12})},
      {u"ShortDword", REG_DWORD, Bytes({1, 2})},
      {u"Name", REG_SZ, Utf16Bytes(u"Say \"hi\" to C:\\dir\\")},
      {u"Accented", REG_SZ, Utf16Bytes(u"Zo\u00EB \u20AC")},
      {u"Unterminated", REG_SZ, Utf16Bytes(u"abc", false)},
      {u"EmptyString", REG_SZ, Utf16Bytes(u"")},
      {u"", REG_SZ, Utf16Bytes(u"the default")},
      {u"Multi", REG_MULTI_SZ, Utf16Bytes(std::u16string(u"a\0b\0", 4))},
      {u"Nothing", REG_NONE, {}},
      {u"Odd \"name\" \\ here", REG_BINARY, Bytes({0xFF})},
      {u"Na\u00EFve", REG_BINARY, Bytes({1})},
  };
}

// Stores the same values under both roots, checks the text of the file, then forgets the tree and
// reads everything back, so an error that the writer and the loader share still shows up in the
// text checks.
TEST_F(Registry, ValuesRoundTripThroughTheFileByteForByte) {
  std::vector<StoredValue> values = RoundTripValues();
  HKEY user = Create(HKEY_CURRENT_USER, u"Software\\Quenlow\\Vantorel");
  HKEY machine = Create(HKEY_LOCAL_MACHINE, u"Software\\Quenlow");
  // For the entries without data, data() may be a null pointer. With size 0 that has to be
  // accepted; BadHandlesAndNamesAreRefused covers null with a size that is not 0.
  for (const StoredValue& v : values) {
    for (HKEY key : {user, machine})
      ASSERT_EQ(RegSetValueExW(key, v.name, 0, v.type, v.data.data(), static_cast<DWORD>(v.data.size())),
                ERROR_SUCCESS);
  }
  RegCloseKey(user);
  RegCloseKey(machine);

  std::string text = ReadFile(file_);
  EXPECT_EQ(text.rfind("REGEDIT4\n", 0), 0u);
  // Backslashes in a section line stand as they are, while those inside a quoted name or string
  // are doubled, as the check of "Name" below shows.
  EXPECT_NE(text.find("[HKEY_CURRENT_USER\\Software\\Quenlow\\Vantorel]\n"), std::string::npos);
  EXPECT_NE(text.find("[HKEY_LOCAL_MACHINE\\Software\\Quenlow]\n"), std::string::npos);
  EXPECT_NE(text.find("\"Int\"=hex:05,00,00,00\n"), std::string::npos);
  // The stored bytes 78 56 34 12 are written as one number, highest digit first, whereas hex:
  // lists bytes in memory order.
  EXPECT_NE(text.find("\"Count\"=dword:12345678\n"), std::string::npos);
  EXPECT_NE(text.find("\"Name\"=\"Say \\\"hi\\\" to C:\\\\dir\\\\\"\n"), std::string::npos);
  // The value with the empty name is written as @, not as a pair of quotes.
  EXPECT_NE(text.find("@=\"the default\"\n"), std::string::npos);
  // A type without a form of its own carries its number in brackets, here 0 for REG_NONE, and with
  // no data nothing follows the colon.
  EXPECT_NE(text.find("\"Nothing\"=hex(0):\n"), std::string::npos);

  Reload();
  for (HKEY root : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE}) {
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExW(root, root == HKEY_CURRENT_USER ? u"Software\\Quenlow\\Vantorel" : u"Software\\Quenlow",
                            0, KEY_ALL_ACCESS, &key),
              ERROR_SUCCESS);
    for (const StoredValue& v : values) {
      // Narrows each code unit to a char, which is good enough for a trace message; names with
      // other letters than ASCII may print oddly there.
      SCOPED_TRACE(std::string(v.name, v.name + std::char_traits<char16_t>::length(v.name)));
      // The buffer is larger than the largest value, 300 bytes. The 0xCC fill and the type 99
      // match no expected result by accident, so an output the call failed to set is noticed.
      std::vector<BYTE> buf(512, 0xCC);
      DWORD type = 99, size = static_cast<DWORD>(buf.size());
      ASSERT_EQ(RegQueryValueExW(key, v.name, nullptr, &type, buf.data(), &size), ERROR_SUCCESS);
      EXPECT_EQ(type, v.type);
      // Cutting the buffer to the returned size lets one comparison check both length and
      // contents; for the empty values both sides are empty vectors.
      buf.resize(size);
      EXPECT_EQ(buf, v.data);
    }
    // The count covers the unnamed default value as well, and shows that loading added nothing
    // beyond what was set.
    DWORD count = 0;
    ASSERT_EQ(RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &count, nullptr, nullptr,
                               nullptr, nullptr),
              ERROR_SUCCESS);
    EXPECT_EQ(count, values.size());
    RegCloseKey(key);
  }
}

TEST_F(Registry, QuerySizesAndTooSmallBuffers) {
  HKEY key = Create(HKEY_CURRENT_USER, u"Sizes");
  const BYTE eight[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  ASSERT_EQ(RegSetValueExW(key, u"Eight", 0, REG_BINARY, eight, 8), ERROR_SUCCESS);
  // The size is both input and output: the room in the buffer goes in and the size of the value
  // comes out, also when the call fails for lack of room.
  struct Case {
    bool withBuffer;
    DWORD size;
    LSTATUS result;
    DWORD sizeAfter;
  } cases[] = {
      {false, 0, ERROR_SUCCESS, 8},     // a NULL buffer asks for the size
      {true, 4, ERROR_MORE_DATA, 8},    // too small: fails and tells the size needed
      {true, 0, ERROR_MORE_DATA, 8},
      {true, 8, ERROR_SUCCESS, 8},      // exact
      {true, 100, ERROR_SUCCESS, 8},    // larger: the value's size comes back
  };
  for (const Case& c : cases) {
    // Zeroed for each row, and the value starts with 1, so a first byte still 0 after
    // ERROR_MORE_DATA shows that no part was copied.
    BYTE buf[100] = {};
    DWORD size = c.size, type = 0;
    EXPECT_EQ(RegQueryValueExW(key, u"Eight", nullptr, &type, c.withBuffer ? buf : nullptr, &size), c.result);
    EXPECT_EQ(size, c.sizeAfter);
    EXPECT_EQ(type, static_cast<DWORD>(REG_BINARY));
    if (c.result == ERROR_SUCCESS && c.withBuffer) {
      EXPECT_EQ(std::memcmp(buf, eight, 8), 0);
    }
    if (c.result == ERROR_MORE_DATA) {
      EXPECT_EQ(buf[0], 0) << "nothing is copied into a short buffer";
    }
  }
  DWORD size = 4;
  BYTE buf[4];
  EXPECT_EQ(RegQueryValueExW(key, u"Missing", nullptr, nullptr, buf, &size), ERROR_FILE_NOT_FOUND);
  // A buffer without a size gives the call no way to know how much fits, so it is refused. Null
  // for both is allowed and only asks whether the value exists, as DeletingAValue does.
  EXPECT_EQ(RegQueryValueExW(key, u"Eight", nullptr, nullptr, buf, nullptr), ERROR_INVALID_PARAMETER);
  RegCloseKey(key);
}

// Lookup ignores case for keys and values alike, while the spelling first used is the one that is
// kept, in the file too.
TEST_F(Registry, KeysIgnoreCaseAndKeepTheirOwnCase) {
  DWORD disposition = 0;
  HKEY key = Create(HKEY_CURRENT_USER, u"Software\\MixedCase", &disposition);
  EXPECT_EQ(disposition, static_cast<DWORD>(REG_CREATED_NEW_KEY));
  const BYTE one = 1;
  ASSERT_EQ(RegSetValueExW(key, u"ValueName", 0, REG_BINARY, &one, 1), ERROR_SUCCESS);
  const BYTE two = 2;
  ASSERT_EQ(RegSetValueExW(key, u"VALUENAME", 0, REG_BINARY, &two, 1), ERROR_SUCCESS);  // the same value
  RegCloseKey(key);
  // Another spelling must find the key made above and not create a second one; the disposition
  // tells the two apart.
  key = Create(HKEY_CURRENT_USER, u"SOFTWARE\\mixedcase", &disposition);
  EXPECT_EQ(disposition, static_cast<DWORD>(REG_OPENED_EXISTING_KEY));
  RegCloseKey(key);

  Reload();
  ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"software\\MIXEDCASE", 0, 0, &key), ERROR_SUCCESS);
  WCHAR name[32];
  DWORD n = 32, type = 0, size = 1;
  BYTE data = 0;
  // One entry is expected: the name as first written, ValueName, with the data of the later write
  // through VALUENAME, 2. Index 1 is then already past the end.
  ASSERT_EQ(RegEnumValueW(key, 0, name, &n, nullptr, &type, &data, &size), ERROR_SUCCESS);
  EXPECT_EQ(std::u16string(name, n), u"ValueName");
  EXPECT_EQ(data, 2);
  EXPECT_EQ(RegEnumValueW(key, 1, name, &n, nullptr, nullptr, nullptr, nullptr), ERROR_NO_MORE_ITEMS);
  RegCloseKey(key);
  // The enumeration calls overwrite n with the length found. It may still hold the 9 of
  // "ValueName", and "MixedCase" needs room for 10 with its terminator.
  n = 32;
  ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"software", 0, 0, &key), ERROR_SUCCESS);
  ASSERT_EQ(RegEnumKeyExW(key, 0, name, &n, nullptr, nullptr, nullptr, nullptr), ERROR_SUCCESS);
  EXPECT_EQ(std::u16string(name, n), u"MixedCase");
  RegCloseKey(key);
}

TEST_F(Registry, EnumeratesSubKeysAlphabeticallyAndValuesInOrder) {
  // The keys are made out of alphabetical order. The path "Top\gamma\deep" makes gamma on the way,
  // and deep must not be counted among the direct subkeys of Top.
  for (const char16_t* k : {u"Top\\beta", u"Top\\Alpha", u"Top\\gamma\\deep"}) RegCloseKey(Create(HKEY_CURRENT_USER, k));
  HKEY top = Create(HKEY_CURRENT_USER, u"Top");
  // Also in neither ascending nor descending order, so sorting the values by mistake would change
  // the result.
  for (const char16_t* v : {u"z", u"a", u"m"}) ASSERT_EQ(RegSetValueExW(top, v, 0, REG_NONE, nullptr, 0), ERROR_SUCCESS);
  std::vector<std::u16string> keys, values;
  WCHAR name[16];
  // Has no upper bound of its own and ends at ERROR_NO_MORE_ITEMS; another error ends the test
  // through the ASSERT. n is set afresh in each round because the call replaces the room with the
  // length.
  for (DWORD i = 0;; ++i) {
    DWORD n = 16;
    LSTATUS st = RegEnumKeyExW(top, i, name, &n, nullptr, nullptr, nullptr, nullptr);
    if (st == ERROR_NO_MORE_ITEMS) break;
    ASSERT_EQ(st, ERROR_SUCCESS);
    keys.emplace_back(name, n);
  }
  for (DWORD i = 0;; ++i) {
    DWORD n = 16;
    LSTATUS st = RegEnumValueW(top, i, name, &n, nullptr, nullptr, nullptr, nullptr);
    if (st == ERROR_NO_MORE_ITEMS) break;
    ASSERT_EQ(st, ERROR_SUCCESS);
    values.emplace_back(name, n);
  }
  EXPECT_EQ(keys, (std::vector<std::u16string>{u"Alpha", u"beta", u"gamma"}));
  EXPECT_EQ(values, (std::vector<std::u16string>{u"z", u"a", u"m"}));
  DWORD n = 3;  // "Alpha" needs 6 characters with its terminator
  EXPECT_EQ(RegEnumKeyExW(top, 0, name, &n, nullptr, nullptr, nullptr, nullptr), ERROR_MORE_DATA);
  DWORD subKeys = 0, maxSubKey = 0;
  ASSERT_EQ(RegQueryInfoKeyW(top, nullptr, nullptr, nullptr, &subKeys, &maxSubKey, nullptr, nullptr, nullptr, nullptr,
                             nullptr, nullptr),
            ERROR_SUCCESS);
  // Direct children only. The longest name is 5 characters, not counting the terminator, so a
  // caller sizing a buffer from it has to add one.
  EXPECT_EQ(subKeys, 3u);
  EXPECT_EQ(maxSubKey, 5u);
  RegCloseKey(top);
}

// Windows itself refuses RegDeleteKey on a key that has subkeys; here the whole branch goes.
// A\Keep, beside the deleted A\B, shows that the deletion stops at the branch.
TEST_F(Registry, DeletingAKeyDeletesEverythingBelowIt) {
  HKEY deep = Create(HKEY_LOCAL_MACHINE, u"A\\B\\C\\D");
  const BYTE x = 7;
  ASSERT_EQ(RegSetValueExW(deep, u"x", 0, REG_BINARY, &x, 1), ERROR_SUCCESS);
  HKEY b = Create(HKEY_LOCAL_MACHINE, u"A\\B");
  ASSERT_EQ(RegSetValueExW(b, u"y", 0, REG_BINARY, &x, 1), ERROR_SUCCESS);
  RegCloseKey(Create(HKEY_LOCAL_MACHINE, u"A\\Keep"));

  ASSERT_EQ(RegDeleteKeyW(HKEY_LOCAL_MACHINE, u"a\\b"), ERROR_SUCCESS);
  // Handles into the deleted part answer that their key is gone.
  EXPECT_EQ(RegSetValueExW(deep, u"x", 0, REG_BINARY, &x, 1), ERROR_KEY_DELETED);
  // Asks without buffer and size, which would succeed for a value that exists, so the answer comes
  // from the state of the key alone.
  EXPECT_EQ(RegQueryValueExW(b, u"y", nullptr, nullptr, nullptr, nullptr), ERROR_KEY_DELETED);
  // A handle outlives its key and must still be closed; closing it succeeds as usual.
  EXPECT_EQ(RegCloseKey(deep), ERROR_SUCCESS);
  EXPECT_EQ(RegCloseKey(b), ERROR_SUCCESS);
  EXPECT_EQ(RegDeleteKeyW(HKEY_LOCAL_MACHINE, u"A\\B"), ERROR_FILE_NOT_FOUND);

  // The first round asks the tree in memory, the second the file read anew, so a deletion that was
  // made in only one of them is caught.
  for (bool reloaded : {false, true}) {
    if (reloaded) Reload();
    HKEY key = nullptr;
    EXPECT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"A\\B", 0, 0, &key), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"A\\B\\C\\D", 0, 0, &key), ERROR_FILE_NOT_FOUND);
    ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"A\\Keep", 0, 0, &key), ERROR_SUCCESS);
    RegCloseKey(key);
  }
  // The sections of A\B, A\B\C and A\B\C\D all contain "\B", so this one search covers the three.
  EXPECT_EQ(ReadFile(file_).find("\\B"), std::string::npos);
}

TEST_F(Registry, DeletingAValue) {
  HKEY key = Create(HKEY_CURRENT_USER, u"Del");
  const BYTE v = 1;
  ASSERT_EQ(RegSetValueExW(key, u"gone", 0, REG_BINARY, &v, 1), ERROR_SUCCESS);
  ASSERT_EQ(RegSetValueExW(key, u"kept", 0, REG_BINARY, &v, 1), ERROR_SUCCESS);
  // The name matches without regard to case, so the second call, in the original spelling, finds
  // nothing left to delete.
  EXPECT_EQ(RegDeleteValueW(key, u"GONE"), ERROR_SUCCESS);
  EXPECT_EQ(RegDeleteValueW(key, u"gone"), ERROR_FILE_NOT_FOUND);
  RegCloseKey(key);
  Reload();
  ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"Del", 0, 0, &key), ERROR_SUCCESS);
  // With every output null the query just tells whether the value exists.
  EXPECT_EQ(RegQueryValueExW(key, u"gone", nullptr, nullptr, nullptr, nullptr), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(RegQueryValueExW(key, u"kept", nullptr, nullptr, nullptr, nullptr), ERROR_SUCCESS);
  RegCloseKey(key);
}


// A value set to what it already holds leaves the file as it is (every write
// replaces the file, so its inode tells); any other change writes it.
TEST_F(Registry, SettingAValueToWhatItHoldsWritesNothing) {
  HKEY key = Create(HKEY_CURRENT_USER, u"Same");
  const BYTE five[4] = {5, 0, 0, 0}, six[4] = {6, 0, 0, 0};
  ASSERT_EQ(RegSetValueExW(key, u"Vol", 0, REG_BINARY, five, 4), ERROR_SUCCESS);
  // The rows run in order on one key, and each is compared with what the one before left. Vol goes
  // from binary 5 to a REG_DWORD 5, then to 6, then to the first two bytes of 6.
  struct Case {
    const char* what;
    const char16_t* name;
    DWORD type;
    const BYTE* data;
    DWORD size;
    bool written;
  } cases[] = {
      {"the same bytes and type", u"Vol", REG_BINARY, five, 4, false},
      {"the same, the name in other letters", u"VOL", REG_BINARY, five, 4, false},
      {"another type", u"Vol", REG_DWORD, five, 4, true},
      {"other bytes", u"Vol", REG_DWORD, six, 4, true},
      {"fewer bytes", u"Vol", REG_DWORD, six, 2, true},
      {"a new value", u"Other", REG_DWORD, six, 2, true},
  };
  for (const Case& c : cases) {
    // Taken right around the one call under test. The registry is replaced by a new file while the
    // old one still occupies its inode, so the two numbers differ whenever something was written.
    struct stat was, now;
    ASSERT_EQ(stat(file_.c_str(), &was), 0);
    EXPECT_EQ(RegSetValueExW(key, c.name, 0, c.type, c.data, c.size), ERROR_SUCCESS) << c.what;
    ASSERT_EQ(stat(file_.c_str(), &now), 0);
    EXPECT_EQ(now.st_ino != was.st_ino, c.written) << c.what;
  }
  RegCloseKey(key);
  Reload();
  ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"Same", 0, 0, &key), ERROR_SUCCESS);
  BYTE got[4] = {};
  DWORD type = 0, size = sizeof got;
  ASSERT_EQ(RegQueryValueExW(key, u"Vol", nullptr, &type, got, &size), ERROR_SUCCESS);
  EXPECT_EQ(type, DWORD(REG_DWORD));
  // The last row that changed Vol gave it two bytes. It keeps that size through the file, and is
  // not widened to four because its type is REG_DWORD.
  EXPECT_EQ(size, 2u);
  RegCloseKey(key);
}
TEST_F(Registry, BadHandlesAndNamesAreRefused) {
  HKEY key = nullptr;
  // The address of a local variable is a valid pointer that no registry call ever handed out, so
  // the calls have to recognise their own handles and not merely test for null.
  int junk = 0;
  EXPECT_EQ(RegOpenKeyExW(reinterpret_cast<HKEY>(&junk), u"x", 0, 0, &key), ERROR_INVALID_HANDLE);
  EXPECT_EQ(RegCloseKey(reinterpret_cast<HKEY>(&junk)), ERROR_INVALID_HANDLE);
  EXPECT_EQ(RegCloseKey(HKEY_CURRENT_USER), ERROR_SUCCESS);  // the roots stay open
  HKEY k = Create(HKEY_CURRENT_USER, u"K");
  EXPECT_EQ(RegCloseKey(k), ERROR_SUCCESS);
  // After the first close the value is no longer a handle, so closing twice is an error and not a
  // silent success.
  EXPECT_EQ(RegCloseKey(k), ERROR_INVALID_HANDLE);
  // A name with a line break could not be kept in the file.
  EXPECT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, u"bad\nname", 0, nullptr, 0, 0, nullptr, &key, nullptr),
            ERROR_INVALID_PARAMETER);
  EXPECT_EQ(RegSetValueExW(HKEY_CURRENT_USER, u"bad\nname", 0, REG_NONE, nullptr, 0), ERROR_INVALID_PARAMETER);
  // Null data is accepted only with size 0; a size of 4 promises bytes that are not there.
  EXPECT_EQ(RegSetValueExW(HKEY_CURRENT_USER, u"x", 0, REG_BINARY, nullptr, 4), ERROR_INVALID_PARAMETER);
}

// Covers forms that people and other editors produce: a byte order mark, \r\n line ends, a
// comment, a blank line, a value continued on the next line and hex digits in capitals.
TEST_F(Registry, AHandWrittenFileIsRead) {
  WriteFile(file_,
            "\xEF\xBB\xBFREGEDIT4\r\n"
            "; settings\r\n"
            "\r\n"
            "[HKEY_LOCAL_MACHINE\\Software\\Quenlow]\r\n"
            "\"Random\"=hex:2a,00,\\\r\n"
            "  00,00\r\n"
            "\"Level\"=dword:0000001F\r\n"
            "\"Text\"=\"caf\xC3\xA9\"\r\n");
  HKEY key = nullptr;
  // No Reload is needed after writing the file: SetUp left nothing loaded, so this open is the
  // call that reads it.
  ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"Software\\Quenlow", 0, 0, &key), ERROR_SUCCESS);
  struct Case {
    const char16_t* name;
    DWORD type;
    std::vector<BYTE> data;
  } cases[] = {
      {u"Random", REG_BINARY, Bytes({42, 0, 0, 0})},
      {u"Level", REG_DWORD, Bytes({0x1F, 0, 0, 0})},
      {u"Text", REG_SZ, Utf16Bytes(u"caf\u00E9")},
  };
  for (const Case& c : cases) {
    BYTE buf[32];
    DWORD type = 0, size = sizeof buf;
    ASSERT_EQ(RegQueryValueExW(key, c.name, nullptr, &type, buf, &size), ERROR_SUCCESS);
    EXPECT_EQ(type, c.type);
    EXPECT_EQ(std::vector<BYTE>(buf, buf + size), c.data);
  }
  RegCloseKey(key);
  // Accepting these forms also means not treating the file as damaged.
  EXPECT_TRUE(BadFiles().empty());
}

// A file of which nothing reads is moved aside whole, and an empty registry
// starts (and is written on the first change).
TEST_F(Registry, AFileOfWhichNothingReadsIsMovedAsideAndAnEmptyRegistryStarts) {
  // An empty file counts as damaged too. A value needs a key line that was read before it, so in
  // the rows with a bad or absent key line the value is lost along with it.
  const char* damaged[] = {
      "",
      "not a registry\n",
      "REGEDIT4\n\"x\"=hex:01\n",                    // a value outside any key
      "REGEDIT4\n[HKEY_NOWHERE\\A]\n\"x\"=hex:01\n",  // unknown root, and its value
      "REGEDIT4\n[HKEY_CURRENT_USER\\A\n",           // unterminated section
  };
  for (const char* text : damaged) {
    SCOPED_TRACE(text);
    // Removes what the previous row had set aside, so that the count of 1 below speaks for this
    // row alone.
    for (const fs::path& p : BadFiles()) fs::remove(p);
    WriteFile(file_, text);
    Reload();
    // Capturing has to start before the open, because the file is read, and the warning printed,
    // during that first call and not in Reload.
    testing::internal::CaptureStderr();
    HKEY key = nullptr;
    EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"A", 0, 0, &key), ERROR_FILE_NOT_FOUND);
    std::string warning = testing::internal::GetCapturedStderr();
    EXPECT_NE(warning.find("damaged"), std::string::npos) << warning;
    std::vector<fs::path> bad = BadFiles();
    ASSERT_EQ(bad.size(), 1u);
    EXPECT_EQ(ReadFile(bad[0]), text) << "the damaged file is kept as it was";
    EXPECT_NE(warning.find(bad[0].string()), std::string::npos);
    // Reading moves the file away without putting a new one in its place; that waits for the first
    // change.
    EXPECT_FALSE(fs::exists(file_));
    // The fresh registry works and is saved again.
    const BYTE v = 3;
    ASSERT_EQ(RegSetValueExW(HKEY_CURRENT_USER, u"v", 0, REG_BINARY, &v, 1), ERROR_SUCCESS);
    EXPECT_NE(ReadFile(file_).find("[HKEY_CURRENT_USER]\n\"v\"=hex:03\n"), std::string::npos);
  }
}

// A file with a damaged line: every key and value that reads is loaded, the
// lines that do not are dropped with a warning naming them, the whole old
// file is kept beside it, and what was kept is written at once.
TEST_F(Registry, AFileWithADamagedLineKeepsEverythingElse) {
  // The numbers at the right are the ones the warnings must name. They count every line from 1,
  // the blank one included, so entry line - 1 of the vector is the line.
  const std::vector<std::string> good = {
      "REGEDIT4",                                     // 1
      "",                                             // 2
      "[HKEY_LOCAL_MACHINE\\Software\\Quenlow]",      // 3
      "\"Random\"=hex:2a,00,00,00",                   // 4
      "\"Level\"=dword:0000001f",                     // 5
      "[HKEY_CURRENT_USER\\Game]",                    // 6
      "\"Name\"=\"Ada\"",                             // 7
      "\"Blob\"=hex:01,02,\\",                        // 8
      "  03,04",                                      // 9
      "@=hex(7):41,00",                               // 10
      "[HKEY_CURRENT_USER\\Game\\Scores]",            // 11
      "\"Top\"=hex:10,27,00,00",                      // 12
  };
  struct Stored {
    HKEY root;
    const char16_t* key;
    const char16_t* name;  // empty: the default value
    DWORD type;
    std::vector<BYTE> data;
  };
  // What the undamaged lines hold, in the order of the file. The names are all different, so a
  // case can say which entries it loses by name alone, without the key.
  const std::vector<Stored> all = {
      {HKEY_LOCAL_MACHINE, u"Software\\Quenlow", u"Random", REG_BINARY, Bytes({0x2a, 0, 0, 0})},
      {HKEY_LOCAL_MACHINE, u"Software\\Quenlow", u"Level", REG_DWORD, Bytes({0x1f, 0, 0, 0})},
      {HKEY_CURRENT_USER, u"Game", u"Name", REG_SZ, Utf16Bytes(u"Ada")},
      {HKEY_CURRENT_USER, u"Game", u"Blob", REG_BINARY, Bytes({1, 2, 3, 4})},
      {HKEY_CURRENT_USER, u"Game", u"", REG_MULTI_SZ, Bytes({0x41, 0})},
      {HKEY_CURRENT_USER, u"Game\\Scores", u"Top", REG_BINARY, Bytes({0x10, 0x27, 0, 0})},
  };
  struct Case {
    const char* what;
    size_t line;            // the line replaced (1-based) ...
    bool insert;            // ... or inserted before
    std::string text;       // the damaged line(s)
    const char* named;      // what the warning names
    std::vector<const char16_t*> lost;  // the values of the damaged lines
  } cases[] = {
      {"a dword cut short", 5, false, "\"Level\"=dword:0000001", "line 5: bad dword", {u"Level"}},
      {"a bad hex byte", 4, false, "\"Random\"=hex:2a,0g,00,00", "line 4: bad hex byte", {u"Random"}},
      {"a bad byte on a continuation line", 9, false, "  0g,04", "lines 8-9: bad hex byte", {u"Blob"}},
      {"a continuation missing at the end", 13, true, "\"More\"=hex:01,\\", "line 13: continuation", {}},
      {"an unterminated name", 7, false, "\"Name=\"Ada\"", "line 7:", {u"Name"}},
      {"a name that is not UTF-8", 7, false, "\"N\xFF\"=\"Ada\"", "line 7: value name is not UTF-8", {u"Name"}},
      {"a stray line", 6, true, "garbage", "line 6: unexpected text", {}},
      {"a key line cut short, taking its value", 11, false, "[HKEY_CURRENT_USER\\Game\\Scores",
       "line 11: section line does not end with ']'; line 12: a value of the key on line 11", {u"Top"}},
      {"a key under an unknown root", 6, true, "[HKEY_NOWHERE\\X]", "line 6: unknown root key", {}},
      {"a value outside any key", 3, true, "\"x\"=hex:01", "line 3: value outside of any key", {}},
      {"the header misspelt", 1, false, "REGEDT4", "line 1: the file does not start with REGEDIT4", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const fs::path& p : BadFiles()) fs::remove(p);
    std::vector<std::string> lines = good;
    if (c.insert)
      lines.insert(lines.begin() + static_cast<long>(c.line - 1), c.text);
    else
      lines[c.line - 1] = c.text;
    std::string text;
    // Each line gets its newline, the last one included, so what makes a file damaged is the text
    // of the line and never a cut-off end.
    for (const std::string& l : lines) text += l + "\n";
    WriteFile(file_, text);
    Reload();
    // The capture spans the whole loop. Only the first open reads the file; the later ones find
    // the tree in memory and add no warning.
    testing::internal::CaptureStderr();
    for (const Stored& v : all) {
      const bool lost = std::any_of(c.lost.begin(), c.lost.end(),
                                    [&](const char16_t* n) { return std::u16string(n) == v.name; });
      SCOPED_TRACE(VtToUtf8(v.key) + " " + VtToUtf8(v.name));
      HKEY key = nullptr;
      const LSTATUS opened = RegOpenKeyExW(v.root, v.key, 0, 0, &key);
      // Happens for Top in the row with the cut section line: the key Game\Scores was never made.
      // In the other rows that lose a value its key opens and only the value is missing.
      if (lost && opened == ERROR_FILE_NOT_FOUND) continue;  // its key line is the damaged one
      ASSERT_EQ(opened, ERROR_SUCCESS) << "every key that reads is loaded";
      BYTE buf[32];
      DWORD type = 0, size = sizeof buf;
      LSTATUS got = RegQueryValueExW(key, v.name, nullptr, &type, buf, &size);
      // Closed before the checks, since a failing ASSERT leaves the function at once.
      RegCloseKey(key);
      if (lost) {
        EXPECT_EQ(got, ERROR_FILE_NOT_FOUND);
        continue;
      }
      ASSERT_EQ(got, ERROR_SUCCESS);
      EXPECT_EQ(type, v.type);
      EXPECT_EQ(std::vector<BYTE>(buf, buf + size), v.data);
    }
    const std::string warning = testing::internal::GetCapturedStderr();
    // The warning has to contain three things: that the file is damaged, which lines were dropped
    // and why, and where the old file went.
    EXPECT_NE(warning.find("damaged"), std::string::npos) << warning;
    EXPECT_NE(warning.find(c.named), std::string::npos) << warning;
    const std::vector<fs::path> bad = BadFiles();
    ASSERT_EQ(bad.size(), 1u);
    EXPECT_EQ(ReadFile(bad[0]), text) << "the whole old file is kept";
    EXPECT_NE(warning.find(bad[0].string()), std::string::npos) << warning;
    // What was kept is in the file already: read again, it is whole.
    Reload();
    testing::internal::CaptureStderr();
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"Game", 0, 0, &key), ERROR_SUCCESS);
    RegCloseKey(key);
    // Nothing was changed through the API since the load, so a silent second read shows that
    // loading itself wrote the repaired file. The count of set-aside files staying at 1 shows the
    // same from the other side.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(BadFiles().size(), 1u);
  }
}

// A writer killed at any moment leaves the file whole: the old contents or the new.
TEST_F(Registry, AKilledWriterLeavesTheOldOrTheNewFile) {
  HKEY key = Create(HKEY_CURRENT_USER, u"Crash");
  DWORD start = 0;
  ASSERT_EQ(RegSetValueExW(key, u"kept", 0, REG_BINARY, reinterpret_cast<BYTE*>(&start), 4), ERROR_SUCCESS);
  ASSERT_EQ(RegSetValueExW(key, u"n", 0, REG_BINARY, reinterpret_cast<BYTE*>(&start), 4), ERROR_SUCCESS);
  // Each round kills a new child after a different number of writes: 3, 7, 11, 15 and 19 reported
  // ones. The moment within a write is left to chance.
  for (int round = 0; round < 5; ++round) {
    int pipefd[2];
    ASSERT_EQ(pipe(pipefd), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // Each side closes the end it does not use. With the write end open in the child alone, a
      // child that dies early makes the read in the parent return 0, which fails the ASSERT
      // instead of blocking.
      close(pipefd[0]);
      std::vector<BYTE> pad(2000, 0x5A);  // a larger file takes longer to write
      // Far more rounds than the parent waits for. The limit only ensures that a child nobody
      // kills comes to an end.
      for (DWORD i = 1; i < 100000; ++i) {
        RegSetValueExW(key, u"pad", 0, REG_BINARY, pad.data(), static_cast<DWORD>(pad.size()));
        if (RegSetValueExW(key, u"n", 0, REG_BINARY, reinterpret_cast<BYTE*>(&i), 4) != ERROR_SUCCESS) _exit(1);
        // Sent after the write of n has returned, so when the parent has read 7 bytes, the value 7
        // must already be in the file.
        if (write(pipefd[1], "x", 1) != 1) _exit(1);
      }
      // _exit leaves without running exit handlers or flushing stdio buffers copied from the
      // parent, and keeps the child from going on with the test run.
      _exit(0);
    }
    close(pipefd[1]);
    char c;
    for (int i = 0; i < 3 + round * 4; ++i) ASSERT_EQ(read(pipefd[0], &c, 1), 1);
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    close(pipefd[0]);
    // Shows that the child was really stopped by the signal and had not ended by itself, which
    // would make the round prove nothing.
    EXPECT_TRUE(WIFSIGNALED(status));

    // The tree in this process dates from before the child's writes, so it is dropped to make the
    // next call look at the file the child left.
    Reload();
    testing::internal::CaptureStderr();
    HKEY k = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"Crash", 0, 0, &k), ERROR_SUCCESS);
    // An incomplete file would be reported as damaged while loading; silence means that it was
    // read whole.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    DWORD n = 0, size = 4;
    ASSERT_EQ(RegQueryValueExW(k, u"n", nullptr, nullptr, reinterpret_cast<BYTE*>(&n), &size), ERROR_SUCCESS);
    EXPECT_GE(n, static_cast<DWORD>(3 + round * 4)) << "every write that returned is on disk";
    // The previous query stored its result in size, so the room is stated again.
    size = 4;
    EXPECT_EQ(RegQueryValueExW(k, u"kept", nullptr, nullptr, reinterpret_cast<BYTE*>(&n), &size), ERROR_SUCCESS);
    EXPECT_TRUE(BadFiles().empty());
    key = k;  // the next child writes through this handle
  }
  RegCloseKey(key);
}

TEST_F(Registry, AChangeThatCannotBeWrittenFailsAndIsUndone) {
  // A plain file stands where a folder would have to be, so nothing can be created beneath it.
  // This fails for the superuser too, whom permission bits would not stop.
  WriteFile(dir_ / "plainfile", "x");
  setenv("VANTOREL_REGISTRY", (dir_ / "plainfile" / "registry.reg").c_str(), 1);
  Reload();
  testing::internal::CaptureStderr();
  const BYTE v = 1;
  EXPECT_EQ(RegSetValueExW(HKEY_CURRENT_USER, u"v", 0, REG_BINARY, &v, 1), ERROR_CANTWRITE);
  HKEY key = nullptr;
  EXPECT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, u"New", 0, nullptr, 0, 0, nullptr, &key, nullptr), ERROR_CANTWRITE);
  std::string warning = testing::internal::GetCapturedStderr();
  EXPECT_NE(warning.find("registry"), std::string::npos);
  // The failed calls must not leave their change in memory either, or the program would see a
  // value that is gone after a restart.
  EXPECT_EQ(RegQueryValueExW(HKEY_CURRENT_USER, u"v", nullptr, nullptr, nullptr, nullptr), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"New", 0, 0, &key), ERROR_FILE_NOT_FOUND);
}

TEST_F(Registry, DefaultFileIsInTheConfigurationFolder) {
  unsetenv("VANTOREL_REGISTRY");
  const char* oldXdg = std::getenv("XDG_CONFIG_HOME");
  // Copied at once, because the setenv below may invalidate the pointer from getenv. oldXdg is
  // afterwards used only as a flag that tells a variable that was unset from one that was empty.
  std::string saved = oldXdg ? oldXdg : "";
  setenv("XDG_CONFIG_HOME", (dir_ / "config").c_str(), 1);
  // The path was changed after SetUp, so the state is dropped again before the first use.
  Reload();
  const BYTE v = 1;
  // Neither "config" nor "vantorel" exists yet, so the write has to make both folders as well.
  ASSERT_EQ(RegSetValueExW(HKEY_LOCAL_MACHINE, u"v", 0, REG_BINARY, &v, 1), ERROR_SUCCESS);
  EXPECT_EQ(VtRegistryFile(), (dir_ / "config" / "vantorel" / "registry.reg").string());
  EXPECT_TRUE(fs::exists(dir_ / "config" / "vantorel" / "registry.reg"));
  if (oldXdg)
    setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
  else
    unsetenv("XDG_CONFIG_HOME");
}

// Each thread opens or creates the key itself in every round, so the race covers creating, setting
// and closing, and not just setting.
TEST_F(Registry, ThreadsWritingAtOnceLoseNothing) {
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([t] {
      for (int i = 0; i < 20; ++i) {
        // Gives every write its own name, t0-a to t3-t, so a lost one cannot be hidden by another.
        std::u16string name = u"t" + std::u16string(1, static_cast<char16_t>(u'0' + t)) + u"-" +
                              std::u16string(1, static_cast<char16_t>(u'a' + i));
        HKEY key = nullptr;
        RegCreateKeyExW(HKEY_CURRENT_USER, u"Threads", 0, nullptr, 0, 0, nullptr, &key, nullptr);
        DWORD v = static_cast<DWORD>(t * 100 + i);
        RegSetValueExW(key, name.c_str(), 0, REG_BINARY, reinterpret_cast<BYTE*>(&v), 4);
        RegCloseKey(key);
      }
    });
  }
  for (std::thread& th : threads) th.join();
  // Counting after a reload measures what reached the file. The results inside the threads are not
  // checked; a failed call shows up here as fewer than 4 * 20 = 80 values.
  Reload();
  HKEY key = nullptr;
  ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"Threads", 0, 0, &key), ERROR_SUCCESS);
  DWORD values = 0;
  ASSERT_EQ(RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &values, nullptr, nullptr,
                             nullptr, nullptr),
            ERROR_SUCCESS);
  EXPECT_EQ(values, 80u);
  RegCloseKey(key);
}

// ---- hostile and careless files, other writers ----

// The path of a key n levels deep, every level named name.
std::u16string DeepPath(size_t n, const std::u16string& name = u"a") {
  std::u16string path;
  // The separator goes before every level but the first, so 3 levels give a\a\a and 0 levels an
  // empty path.
  for (size_t i = 0; i < n; ++i) path += (i ? u"\\" : u"") + name;
  return path;
}

// The section line for the same kind of path in the file. The root is not counted as a level:
// DeepSection(2) is [HKEY_CURRENT_USER\a\a] and a newline.
std::string DeepSection(size_t n, const std::string& name = "a") {
  std::string path = "[HKEY_CURRENT_USER";
  for (size_t i = 0; i < n; ++i) path += "\\" + name;
  return path + "]\n";
}

TEST_F(Registry, KeysTooDeepOrWithTooLongNamesMakeTheFileDamaged) {
  // Each limit is tested on both sides: 512 levels and 255 characters are read, one more is
  // damage. The row with 300000 levels checks that such a line is refused in the ordinary way and
  // does not exhaust the loader.
  struct Case {
    const char* what;
    std::string text;
    bool damaged;
  } cases[] = {
      {"512 levels", "REGEDIT4\n" + DeepSection(512) + "\"v\"=hex:01\n", false},
      {"513 levels", "REGEDIT4\n" + DeepSection(513) + "\"v\"=hex:01\n", true},
      {"300000 levels in 600 KB", "REGEDIT4\n" + DeepSection(300000), true},
      {"a name of 255 characters", "REGEDIT4\n" + DeepSection(1, std::string(255, 'n')), false},
      {"a name of 256 characters", "REGEDIT4\n" + DeepSection(1, std::string(256, 'n')), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const fs::path& p : BadFiles()) fs::remove(p);
    WriteFile(file_, c.text);
    Reload();
    testing::internal::CaptureStderr();
    HKEY key = nullptr;
    LSTATUS opened = RegOpenKeyExW(HKEY_CURRENT_USER, u"a", 0, 0, &key);
    std::string warning = testing::internal::GetCapturedStderr();
    // The result of the open is checked only for damaged files. In the row with 255 characters the
    // file is good, yet there is no key "a" to open.
    if (c.damaged) {
      EXPECT_EQ(opened, ERROR_FILE_NOT_FOUND);
      EXPECT_NE(warning.find("damaged"), std::string::npos) << warning;
      EXPECT_EQ(BadFiles().size(), 1u);
    } else {
      EXPECT_EQ(warning, "");
      EXPECT_TRUE(BadFiles().empty());
    }
    if (opened == ERROR_SUCCESS) RegCloseKey(key);
  }
}

TEST_F(Registry, KeysAreMadeAtMost512LevelsDeep) {
  HKEY deep = nullptr;
  // Leaves 12 levels of room below the handle, which the calls further down use to hit the limit
  // exactly.
  ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, DeepPath(500).c_str(), 0, nullptr, 0, 0, nullptr, &deep, nullptr),
            ERROR_SUCCESS);
  std::string before = ReadFile(file_);
  HKEY key = nullptr;
  // Counted from the root, whether the path starts there or at an open key.
  EXPECT_EQ(RegCreateKeyExW(deep, DeepPath(13).c_str(), 0, nullptr, 0, 0, nullptr, &key, nullptr),
            ERROR_INVALID_PARAMETER);
  EXPECT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, DeepPath(513, u"b").c_str(), 0, nullptr, 0, 0, nullptr, &key, nullptr),
            ERROR_INVALID_PARAMETER);
  EXPECT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, DeepPath(40000, u"c").c_str(), 0, nullptr, 0, 0, nullptr, &key,
                            nullptr),
            ERROR_INVALID_PARAMETER);
  EXPECT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, std::u16string(256, u'n').c_str(), 0, nullptr, 0, 0, nullptr, &key,
                            nullptr),
            ERROR_INVALID_PARAMETER);
  // A refused path must leave no trace: the file is unchanged, and the open of "b" below shows
  // that the upper levels were not made before the limit was met.
  EXPECT_EQ(ReadFile(file_), before);
  EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"b", 0, 0, &key), ERROR_FILE_NOT_FOUND);
  // 500 + 12 is exactly 512, the deepest key allowed.
  ASSERT_EQ(RegCreateKeyExW(deep, DeepPath(12).c_str(), 0, nullptr, 0, 0, nullptr, &key, nullptr), ERROR_SUCCESS);
  RegCloseKey(key);
  RegCloseKey(deep);
  Reload();
  // The whole path is now opened from the root after a reload, which shows that the loader accepts
  // the deepest key the API can make.
  ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, DeepPath(512).c_str(), 0, 0, &key), ERROR_SUCCESS);
  RegCloseKey(key);
  EXPECT_TRUE(BadFiles().empty());
}

TEST_F(Registry, AChangeThatWouldMakeTheFileTooLargeFailsAndChangesNothing) {
  const BYTE small = 7;
  ASSERT_EQ(RegSetValueExW(HKEY_CURRENT_USER, u"small", 0, REG_BINARY, &small, 1), ERROR_SUCCESS);
  std::string before = ReadFile(file_);
  // 25 MiB is 26,214,400 bytes and becomes at least 78,643,200 characters of text, against a limit
  // of 67,108,864.
  std::vector<BYTE> big(25u << 20, 0xAB);  // three text bytes a byte: beyond the 64 MiB the loader reads
  testing::internal::CaptureStderr();
  EXPECT_EQ(RegSetValueExW(HKEY_CURRENT_USER, u"big", 0, REG_BINARY, big.data(), static_cast<DWORD>(big.size())),
            ERROR_NOT_ENOUGH_QUOTA);
  EXPECT_NE(testing::internal::GetCapturedStderr().find("larger than 64 MiB"), std::string::npos);
  // The value was refused, so it must be missing from memory as well as from the file.
  EXPECT_EQ(RegQueryValueExW(HKEY_CURRENT_USER, u"big", nullptr, nullptr, nullptr, nullptr), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(ReadFile(file_), before);
  // A too-large value in place of a small one leaves the small one.
  EXPECT_EQ(RegSetValueExW(HKEY_CURRENT_USER, u"small", 0, REG_BINARY, big.data(), static_cast<DWORD>(big.size())),
            ERROR_NOT_ENOUGH_QUOTA);
  BYTE got = 0;
  DWORD size = 1;
  EXPECT_EQ(RegQueryValueExW(HKEY_CURRENT_USER, u"small", nullptr, nullptr, &got, &size), ERROR_SUCCESS);
  EXPECT_EQ(got, small);
  EXPECT_EQ(ReadFile(file_), before);
  // The file is still one that the loader accepts, with the small value in it.
  Reload();
  EXPECT_EQ(RegQueryValueExW(HKEY_CURRENT_USER, u"small", nullptr, nullptr, nullptr, nullptr), ERROR_SUCCESS);
  EXPECT_TRUE(BadFiles().empty());
}

// Processes that each hold their own tree: every change is made on the file
// as the last writer left it, so none erases another's.
TEST_F(Registry, ProcessesWritingAtOnceLoseNothing) {
  const BYTE mine = 1;
  // Has this process load its tree before the forks, so every child starts with a copy that is out
  // of date as soon as another one writes.
  ASSERT_EQ(RegSetValueExW(HKEY_CURRENT_USER, u"parent-before", 0, REG_BINARY, &mine, 1), ERROR_SUCCESS);
  HKEY held = Create(HKEY_CURRENT_USER, u"Held");  // an open handle across the other writers' changes
  constexpr int kWriters = 6, kEach = 15;
  std::vector<pid_t> children;
  for (int w = 0; w < kWriters; ++w) {
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      for (int i = 0; i < kEach; ++i) {
        // Names run from w0-a to w5-o, 6 * 15 = 90 different ones, so each write adds a value and
        // none replaces another's.
        std::u16string name = u"w" + std::u16string(1, static_cast<char16_t>(u'0' + w)) + u"-" +
                              std::u16string(1, static_cast<char16_t>(u'a' + i));
        HKEY key = nullptr;
        // The children cannot report through gtest, so they use exit codes: 1 when the key could
        // not be opened or made, 2 when the value could not be set.
        if (RegCreateKeyExW(HKEY_CURRENT_USER, u"Procs", 0, nullptr, 0, 0, nullptr, &key, nullptr) != ERROR_SUCCESS)
          _exit(1);
        DWORD v = static_cast<DWORD>(w * 100 + i);
        if (RegSetValueExW(key, name.c_str(), 0, REG_BINARY, reinterpret_cast<BYTE*>(&v), 4) != ERROR_SUCCESS)
          _exit(2);
        RegCloseKey(key);
      }
      _exit(0);
    }
    children.push_back(pid);
  }
  for (pid_t pid : children) {
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  }
  // This process's tree is from before the children wrote; its change keeps theirs.
  ASSERT_EQ(RegSetValueExW(held, u"parent-after", 0, REG_BINARY, &mine, 1), ERROR_SUCCESS);
  RegCloseKey(held);
  Reload();
  HKEY key = nullptr;
  ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"Procs", 0, 0, &key), ERROR_SUCCESS);
  DWORD values = 0;
  ASSERT_EQ(RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &values, nullptr, nullptr,
                             nullptr, nullptr),
            ERROR_SUCCESS);
  // Counted from the file after the parent's own write, the one most likely to put back an old
  // tree without the key Procs.
  EXPECT_EQ(values, static_cast<DWORD>(kWriters * kEach));
  RegCloseKey(key);
  EXPECT_EQ(RegQueryValueExW(HKEY_CURRENT_USER, u"parent-before", nullptr, nullptr, nullptr, nullptr), ERROR_SUCCESS);
  // The value set through the handle that stayed open has to be in the key it was opened for, also
  // after the file was read again.
  ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"Held", 0, 0, &key), ERROR_SUCCESS);
  EXPECT_EQ(RegQueryValueExW(key, u"parent-after", nullptr, nullptr, nullptr, nullptr), ERROR_SUCCESS);
  RegCloseKey(key);
}

// The key was written to the file by Create, so the child can find and delete it there while the
// tree in this process still holds it.
TEST_F(Registry, AKeyDeletedByAnotherProcessIsGoneForOpenHandles) {
  HKEY key = Create(HKEY_CURRENT_USER, u"Shared");
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    // Drops the copy of the tree that came with the fork, so the child works from the file like an
    // unrelated program.
    VtRegistryReload();
    _exit(RegDeleteKeyW(HKEY_CURRENT_USER, u"Shared") == ERROR_SUCCESS ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  const BYTE v = 1;
  // The change is applied to the file as the child left it, where the key no longer exists. The
  // call must say so and not bring the key back, which the open at the end confirms.
  EXPECT_EQ(RegSetValueExW(key, u"v", 0, REG_BINARY, &v, 1), ERROR_KEY_DELETED);
  RegCloseKey(key);
  Reload();
  EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"Shared", 0, 0, &key), ERROR_FILE_NOT_FOUND);
}

// Runs the first registry call of a fresh registry state in a child process;
// FALSE when it did not come back within five seconds.
bool FirstCallReturns() {
  // A separate process is used because a call that blocks can be ended with a kill there, whereas
  // a stuck thread would hang the test program.
  pid_t pid = fork();
  if (pid == 0) {
    VtRegistryReload();
    HKEY key = nullptr;
    RegOpenKeyExW(HKEY_CURRENT_USER, u"A", 0, 0, &key);
    _exit(0);
  }
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  int status = 0;
  // WNOHANG makes waitpid return 0 while the child is still running, so the loop can watch the
  // clock, looking every 10 milliseconds. How the child ended does not matter, only that it did.
  while (waitpid(pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > until) {
      kill(pid, SIGKILL);
      // Waits for the killed child so that it does not stay behind as a zombie.
      waitpid(pid, &status, 0);
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

// A file that is not a regular one, or cannot be read, is reported and left
// where it is; the registry then starts empty and keeps nothing.
TEST_F(Registry, AnUnreadableFileIsReportedAndLeftInPlace) {
  // make puts the obstacle at file_. Opening a FIFO to read normally blocks until a writer
  // appears, which is why the first call is tried out in a child before this process makes it.
  struct Case {
    const char* what;
    std::function<void()> make;
  };
  std::vector<Case> cases = {
      {"a FIFO", [&] { ASSERT_EQ(mkfifo(file_.c_str(), 0600), 0); }},
      {"a folder", [&] { fs::create_directory(file_); }},
  };
  if (geteuid() != 0) {  // the superuser reads any file
    cases.push_back({"a file without read permission", [&] {
                       WriteFile(file_, "REGEDIT4\n[HKEY_CURRENT_USER\\A]\n");
                       fs::permissions(file_, fs::perms::none);
                     }});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::error_code ec;
    // remove_all and not remove, since the previous row may have left a folder there.
    fs::remove_all(file_, ec);
    c.make();
    // Looks at the entry without opening it, so the FIFO cannot block here.
    fs::file_status before = fs::symlink_status(file_);
    EXPECT_TRUE(FirstCallReturns()) << "the first call blocked";
    Reload();
    testing::internal::CaptureStderr();
    HKEY key = nullptr;
    EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"A", 0, 0, &key), ERROR_FILE_NOT_FOUND);
    std::string warning = testing::internal::GetCapturedStderr();
    EXPECT_NE(warning.find("cannot be read"), std::string::npos) << warning;
    EXPECT_NE(warning.find("not saved"), std::string::npos) << warning;
    const BYTE v = 1;
    // Writing would replace a file whose contents are unknown, so the change is refused, and the
    // type check below confirms that the entry was not exchanged.
    EXPECT_EQ(RegSetValueExW(HKEY_CURRENT_USER, u"v", 0, REG_BINARY, &v, 1), ERROR_CANTWRITE);
    EXPECT_EQ(fs::symlink_status(file_).type(), before.type()) << "left as it was";
    EXPECT_TRUE(BadFiles().empty());
    fs::permissions(file_, fs::perms::owner_all, ec);
  }
}

TEST_F(Registry, StaleTemporaryFilesOfThisRegistryAreRemovedAtLoad) {
  const BYTE v = 1;
  ASSERT_EQ(RegSetValueExW(HKEY_CURRENT_USER, u"v", 0, REG_BINARY, &v, 1), ERROR_SUCCESS);
  // The endings decide what is removed: Ab12Cd has six characters, as mkstemp makes them, notmine
  // has seven, and the third file belongs to a different base name.
  WriteFile(dir_ / "registry.reg.tmp-Ab12Cd", "REGEDIT4\n[HKEY_CURRENT_USER\\Half");  // a killed writer's
  WriteFile(dir_ / "registry.reg.tmp-notmine", "x");                                 // not of that form
  WriteFile(dir_ / "other.reg.tmp-Ab12Cd", "x");                                     // another file's
  Reload();
  // This query is what loads the file and clears up. It also shows that the value comes from the
  // real file and that the half-written one was not used.
  EXPECT_EQ(RegQueryValueExW(HKEY_CURRENT_USER, u"v", nullptr, nullptr, nullptr, nullptr), ERROR_SUCCESS);
  EXPECT_FALSE(fs::exists(dir_ / "registry.reg.tmp-Ab12Cd"));
  EXPECT_TRUE(fs::exists(dir_ / "registry.reg.tmp-notmine"));
  EXPECT_TRUE(fs::exists(dir_ / "other.reg.tmp-Ab12Cd"));
}

TEST_F(Registry, ASymbolicLinkIsWrittenThroughToItsTarget) {
  fs::create_directory(dir_ / "real");
  fs::path target = dir_ / "real" / "settings.reg";
  // The relative target counts from the folder of the link, not from the working directory of the
  // test.
  fs::create_symlink("real/settings.reg", file_);  // relative, and the target does not exist yet
  const BYTE v = 5;
  ASSERT_EQ(RegSetValueExW(HKEY_CURRENT_USER, u"first", 0, REG_BINARY, &v, 1), ERROR_SUCCESS);
  // The first write creates the target through a dangling link, the second replaces a target that
  // exists. Putting the new file in place of file_ itself would turn the link into a plain file
  // and leave the target out of date.
  ASSERT_EQ(RegSetValueExW(HKEY_CURRENT_USER, u"second", 0, REG_BINARY, &v, 1), ERROR_SUCCESS);
  EXPECT_TRUE(fs::is_symlink(file_));
  EXPECT_NE(ReadFile(target).find("\"second\"=hex:05"), std::string::npos);
  Reload();
  EXPECT_EQ(RegQueryValueExW(HKEY_CURRENT_USER, u"first", nullptr, nullptr, nullptr, nullptr), ERROR_SUCCESS);
  EXPECT_TRUE(fs::is_symlink(file_));
}

}  // namespace

