// Registry data stores: the value encodings, defaults, nesting and deletion,
// against a registry file of each test's own.

#include <gtest/gtest.h>

#include <telbor/data_store.h>

#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

class DataStore : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the unique name over the X characters, so the template has to be a writable
    // array and not a string literal.
    char tmpl[] = "/tmp/vt-datastore-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir = tmpl;
    // The path has to be in the environment before the reload below. The last argument overwrites
    // the value of the previous test, because TearDown leaves the variable set.
    setenv("VANTOREL_REGISTRY", (dir + "/registry.reg").c_str(), 1);
    VtRegistryReload();
  }
  void TearDown() override {
    VtRegistryReload();
    std::filesystem::remove_all(dir);
  }

  // The raw value as the registry keeps it; false when there is none.
  static bool Raw(HKEY root, LPCWSTR path, LPCWSTR name, DWORD* type, std::vector<BYTE>* bytes) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(root, path, 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
    DWORD size = 0;
    // The first query passes no buffer and only learns type and size; the second fetches into a
    // vector of exactly that size.
    bool ok = RegQueryValueExW(key, name, nullptr, type, nullptr, &size) == ERROR_SUCCESS;
    if (ok) {
      bytes->assign(size, 0);
      ok = RegQueryValueExW(key, name, nullptr, type, bytes->data(), &size) == ERROR_SUCCESS;
    }
    RegCloseKey(key);
    return ok;
  }

  static bool KeyExists(HKEY root, LPCWSTR path) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(root, path, 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
    RegCloseKey(key);
    return true;
  }

  std::string dir;
};

constexpr LPCWSTR kPath = u"Software\\Quenlow\\Vantorel";

// Integers are stored low byte first: 0x12345678 becomes 78 56 34 12, and INT_MIN sets only the
// top bit, in the last byte. The type is REG_BINARY, not REG_DWORD.
TEST_F(DataStore, IntegersAreFourByteBinaryValues) {
  CDataStore store(kPath, CDataStore::KEY_USER);
  const struct {
    int value;
    std::vector<BYTE> bytes;
  } cases[] = {
      {5, {5, 0, 0, 0}},
      {-1, {0xFF, 0xFF, 0xFF, 0xFF}},
      {0x12345678, {0x78, 0x56, 0x34, 0x12}},
      {INT_MIN, {0, 0, 0, 0x80}},
  };
  for (const auto& c : cases) {
    store.SetDataInt(u"Value", c.value);
    EXPECT_EQ(store.GetDataInt(u"Value", 0), c.value);
    DWORD type = 0;
    std::vector<BYTE> bytes;
    ASSERT_TRUE(Raw(HKEY_CURRENT_USER, kPath, u"Value", &type, &bytes));
    EXPECT_EQ(type, (DWORD)REG_BINARY);
    EXPECT_EQ(bytes, c.bytes);
  }
}

// A size above four gives the default, while a shorter value fills the low bytes and leaves the
// rest zero: {1, 2} reads as 0x0201. A value of no bytes still exists and reads as 0, not as the
// default -7.
TEST_F(DataStore, GetDataIntOfOtherSizes) {
  CDataStore store(kPath, CDataStore::KEY_USER);
  const BYTE eight[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  const struct {
    UINT size;
    int expected;
  } cases[] = {{8, -7}, {5, -7}, {4, 0x04030201}, {2, 0x0201}, {1, 1}, {0, 0}};
  for (const auto& c : cases) {
    store.SetData(u"Raw", eight, c.size);
    EXPECT_EQ(store.GetDataInt(u"Raw", -7), c.expected) << c.size;
  }
  // Readers do not look at the type: a string of one character is two bytes.
  store.SetDataString(u"S", u"");
  EXPECT_EQ(store.GetDataInt(u"S", -7), 0);
  EXPECT_EQ(store.GetDataInt(u"Missing", -7), -7);
}

TEST_F(DataStore, Strings) {
  CDataStore store(kPath, CDataStore::KEY_USER);
  store.SetDataString(u"Name", u"abc");
  DWORD type = 0;
  std::vector<BYTE> bytes;
  ASSERT_TRUE(Raw(HKEY_CURRENT_USER, kPath, u"Name", &type, &bytes));
  EXPECT_EQ(type, (DWORD)REG_SZ);
  EXPECT_EQ(bytes, (std::vector<BYTE>{'a', 0, 'b', 0, 'c', 0, 0, 0}));

  // With a null buffer the result is the size of the value; with a buffer it counts what was
  // written including the terminator, so 8 and 4 describe the same string.
  EXPECT_EQ(store.GetDataString(u"Name", nullptr, 0, u"zz"), 8u);  // bytes
  WCHAR buf[16];
  EXPECT_EQ(store.GetDataString(u"Name", buf, sizeof buf, u"zz"), 4u);  // characters
  EXPECT_EQ(std::u16string(buf), u"abc");

  // Each result includes the terminator. With 7 bytes "abc" is not cut but replaced by the
  // default, while a default that is too long is cut: 8 bytes hold "def" and its terminator, 2
  // bytes the terminator alone.
  const struct {
    LPCWSTR name;
    UINT size;  // bytes
    LPCWSTR def;
    UINT result;
    std::u16string text;
  } cases[] = {
      {u"Name", 8, u"zz", 4, u"abc"},       // fits exactly
      {u"Name", 7, u"zz", 3, u"zz"},        // too small for the value: the default
      {u"Missing", 32, u"zz", 3, u"zz"},
      {u"Missing", 8, u"defaults", 4, u"def"},  // the default is cut to fit
      {u"Missing", 2, u"zz", 1, u""},
  };
  for (const auto& c : cases) {
    WCHAR out[16];
    // The filler makes the comparison depend on a terminator written by the call.
    for (auto& ch : out) ch = u'#';
    EXPECT_EQ(store.GetDataString(c.name, out, c.size, c.def), c.result) << c.size;
    EXPECT_EQ(std::u16string(out), c.text) << c.size;
  }
  EXPECT_EQ(store.GetDataString(u"Missing", buf, sizeof buf, nullptr), 0u);
  EXPECT_EQ(store.GetDataString(u"Missing", nullptr, 0, u"zz"), 0u);
  EXPECT_EQ(store.GetDataString(u"Name", buf, 1, u"zz"), 0u);  // no room for a terminator
}

TEST_F(DataStore, StringsThatAreNotTerminatedEndInTheBuffer) {
  CDataStore store(kPath, CDataStore::KEY_USER);
  store.SetData(u"Bare", u"abcd", 8);  // four characters, no terminator
  WCHAR buf[8];
  for (auto& ch : buf) ch = u'#';
  EXPECT_EQ(store.GetDataString(u"Bare", buf, sizeof buf, u"zz"), 5u);
  EXPECT_EQ(std::u16string(buf), u"abcd");
  // Exactly the buffer's size: the last character gives way to the terminator.
  WCHAR small[4] = {u'#', u'#', u'#', u'#'};
  // The 8 bytes pass the size check yet leave no room for the terminator, so the d is dropped
  // instead of the default being used.
  EXPECT_EQ(store.GetDataString(u"Bare", small, sizeof small, u"zz"), 4u);
  EXPECT_EQ(std::u16string(small), u"abc");
  // An odd byte count.
  store.SetData(u"Odd", "a\0b", 3);
  for (auto& ch : buf) ch = u'#';
  // The first two bytes make one whole character; the third is half a character and is left out,
  // so the result counts the a and its terminator.
  EXPECT_EQ(store.GetDataString(u"Odd", buf, sizeof buf, u"zz"), 2u);
  EXPECT_EQ(std::u16string(buf), u"a");
}

TEST_F(DataStore, Data) {
  CDataStore store(kPath, CDataStore::KEY_USER);
  const BYTE blob[5] = {9, 8, 7, 6, 5};
  store.SetData(u"Blob", blob, sizeof blob);
  DWORD type = 0;
  std::vector<BYTE> bytes;
  ASSERT_TRUE(Raw(HKEY_CURRENT_USER, kPath, u"Blob", &type, &bytes));
  EXPECT_EQ(type, (DWORD)REG_BINARY);
  EXPECT_EQ(bytes, std::vector<BYTE>(blob, blob + 5));

  BYTE def[6] = {1, 1, 1, 1, 1, 1};
  BYTE out[6] = {};
  EXPECT_EQ(store.GetData(u"Blob", nullptr, 0, nullptr), 5u);
  EXPECT_EQ(store.GetData(u"Blob", out, sizeof out, def), 5u);
  EXPECT_EQ(memcmp(out, blob, 5), 0);
  EXPECT_EQ(store.GetData(u"Blob", out, 4, def), 4u);  // does not fit: the default
  EXPECT_EQ(memcmp(out, def, 4), 0);
  // The default carries no length of its own: the buffer size decides how much of it is taken, 6
  // here and 4 above, so def must be at least as large as the size passed.
  EXPECT_EQ(store.GetData(u"Missing", out, sizeof out, def), 6u);
  EXPECT_EQ(store.GetData(u"Missing", out, sizeof out, nullptr), 0u);
  EXPECT_EQ(store.GetData(u"Missing", nullptr, 0, def), 0u);
}

TEST_F(DataStore, KeyIsCreatedOnTheFirstWrite) {
  const LPCWSTR deep = u"Software\\Quenlow\\Vantorel\\Deep\\Er";
  CDataStore store(deep, CDataStore::KEY_USER);
  EXPECT_EQ(store.GetDataInt(u"X", 11), 11);
  WCHAR buf[4];
  EXPECT_EQ(store.GetDataString(u"X", buf, sizeof buf, u"d"), 2u);
  EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, u"Software\\Quenlow"));  // reads create nothing
  // The first write creates every missing level of the path, not just the last.
  store.SetDataInt(u"X", 3);
  EXPECT_TRUE(KeyExists(HKEY_CURRENT_USER, deep));
  EXPECT_EQ(store.GetDataInt(u"X", 11), 3);

  // Written through to the file: a fresh start reads it back.
  VtRegistryReload();
  CDataStore again(deep, CDataStore::KEY_USER);
  EXPECT_EQ(again.GetDataInt(u"X", 11), 3);
}

// The values 1 and 7 both select HKEY_LOCAL_MACHINE; of those tried only 0 selects
// HKEY_CURRENT_USER.
TEST_F(DataStore, RootsAndSubStores) {
  const struct {
    int which;
    HKEY root;
  } cases[] = {{0, HKEY_CURRENT_USER}, {1, HKEY_LOCAL_MACHINE}, {7, HKEY_LOCAL_MACHINE}};
  for (const auto& c : cases) {
    CDataStore store(u"Software\\Quenlow", static_cast<CDataStore::enumKEY>(c.which));
    EXPECT_EQ(store.GetRoot(), c.root);
    CDataStore* sub = store.CreateSubStore(u"Vantorel");
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(std::u16string(sub->GetPath()), u"Software\\Quenlow\\Vantorel");
    EXPECT_EQ(sub->GetRoot(), c.root);
    CDataStore nested(u"Scene", sub);
    nested.SetDataInt(u"Level", c.which);
    DWORD type;
    std::vector<BYTE> bytes;
    EXPECT_TRUE(Raw(c.root, u"Software\\Quenlow\\Vantorel\\Scene", u"Level", &type, &bytes));
    // nested is still alive here, yet the count drops to 0, so a store built on a parent holds no
    // counted reference to it and has to do without it until the scope ends.
    EXPECT_EQ(sub->Release(), 0);
  }
}

// The name Save is used for both a value and a key below the store, and one DeleteData takes both,
// along with the nested key Deeper.
TEST_F(DataStore, DeleteDataRemovesValueAndSubKey) {
  CDataStore store(kPath, CDataStore::KEY_USER);
  store.SetDataInt(u"Save", 1);
  store.SetDataInt(u"Other", 2);
  CDataStore sub(u"Save", &store);
  sub.SetDataInt(u"Slot", 4);
  CDataStore subsub(u"Deeper", &sub);
  subsub.SetDataInt(u"Z", 1);

  store.DeleteData(u"Save");
  EXPECT_EQ(store.GetDataInt(u"Save", -1), -1);
  EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, u"Software\\Quenlow\\Vantorel\\Save"));
  EXPECT_EQ(store.GetDataInt(u"Other", -1), 2);
  EXPECT_EQ(sub.GetDataInt(u"Slot", -1), -1);

  // A store whose key went behind its open handle writes into a new key.
  sub.SetDataInt(u"Slot", 5);
  EXPECT_EQ(sub.GetDataInt(u"Slot", -1), 5);
  EXPECT_TRUE(KeyExists(HKEY_CURRENT_USER, u"Software\\Quenlow\\Vantorel\\Save"));

  store.DeleteData(u"Nothing");  // neither a value nor a key
  EXPECT_EQ(store.GetDataInt(u"Other", -1), 2);
}

// Delete takes the store's key and the keys below it but stops at the parent. The object outlives
// its key.
TEST_F(DataStore, DeleteRemovesTheWholeKey) {
  CDataStore store(kPath, CDataStore::KEY_USER);
  store.SetDataInt(u"A", 1);
  CDataStore sub(u"Sub", &store);
  sub.SetDataInt(u"B", 2);
  store.Delete();
  EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, kPath));
  EXPECT_TRUE(KeyExists(HKEY_CURRENT_USER, u"Software\\Quenlow"));
  EXPECT_EQ(store.GetDataInt(u"A", -1), -1);
  store.SetDataInt(u"A", 3);  // usable again: creates the key anew
  EXPECT_EQ(store.GetDataInt(u"A", -1), 3);
}

TEST_F(DataStore, PathsThatDoNotFitAreRefused) {
  std::u16string base = u"Software\\";
  base += std::u16string(246, u'k');  // 255 characters: the longest that fits
  ASSERT_EQ(base.size(), 255u);
  CDataStore fits(base.c_str(), CDataStore::KEY_USER);
  EXPECT_EQ(std::u16string(fits.GetPath()), base);

  std::u16string tooLong = base + u"x";
  CDataStore refused(tooLong.c_str(), CDataStore::KEY_USER);
  // One character too many leaves the path empty instead of cutting it to the name of a different
  // key.
  EXPECT_EQ(std::u16string(refused.GetPath()), u"");
  refused.SetDataInt(u"V", 1);
  EXPECT_EQ(refused.GetDataInt(u"V", -1), -1);
  refused.Delete();
  // fits writes nothing in this test, because its write would create Software and this check would
  // fail.
  EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, u"Software"));  // nothing written anywhere

  CDataStore shortParent(u"Software\\Q", CDataStore::KEY_USER);
  CDataStore child(std::u16string(250, u'c').c_str(), &shortParent);  // 10 + 1 + 250 > 255
  child.SetDataInt(u"V", 1);
  EXPECT_EQ(child.GetDataInt(u"V", -1), -1);
  // A null parent gives a store that ignores writes and answers with defaults; it does not fall
  // back to a key directly under the root.
  CDataStore orphan(u"Name", static_cast<CDataStore*>(nullptr));
  orphan.SetDataInt(u"V", 1);
  EXPECT_EQ(orphan.GetDataInt(u"V", -1), -1);
  EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, u"Software"));
  EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, u"Name"));
}

}  // namespace
