#include <telbor/search_path.h>

#include <telbor/data_store.h>
#include <telbor/moniker.h>
#include <telbor/scene.h>
#include <telbor/title.h>

#include <quarrin/file_io.h>

namespace {

constexpr UINT kPath = MAX_PATH;
constexpr UINT kValueBytes = 520;  // the most a registry element may read

bool IsBlank(WCHAR c) { return c == u' ' || c == u'\t'; }

// Case-insensitive comparison of a counted word with an ASCII keyword.
bool WordIs(const WCHAR* word, UINT length, const char* keyword) {
  UINT i = 0;
  for (; i < length && keyword[i]; i++) {
    WCHAR c = word[i];
    if (c >= u'a' && c <= u'z') c = WCHAR(c - u'a' + u'A');
    if (c != WCHAR(keyword[i])) return false;
  }
  return i == length && keyword[i] == 0;
}

// The growing text of one element; an overflow fails the element.
struct Output {
  WCHAR text[kPath];
  UINT length = 0;
  bool failed = false;

  void Append(const WCHAR* s, UINT n) {
    if (failed) return;
    if (length + n >= kPath) {
      failed = true;
      return;
    }
    for (UINT i = 0; i < n; i++) text[length + i] = s[i];
    length += n;
    text[length] = 0;
  }
  void Append(const WCHAR* s) { Append(s, (UINT)lstrlenW(s)); }
  void Reset() {
    length = 0;
    text[0] = 0;
    failed = false;
  }
};

// Drive and directory of a file path, ending with '\'.
void DirectoryOf(const WCHAR* path, Output& out) {
  WCHAR folder[kPath];
  GetPathAndFile(path, folder, nullptr);
  out.Append(folder);
  if (out.length == 0 || out.text[out.length - 1] != u'\\') out.Append(u"\\", 1);
}

void ProgramPath(WCHAR* path) {
  path[0] = 0;
  GetModuleFileNameW(nullptr, path, kPath);
  path[kPath - 1] = 0;
}

// Reads the string value of a store into out; false when it is missing.
bool ReadValue(bool scene, bool user, const WCHAR* subKeys, const WCHAR* name, UINT nameLength, Output& out) {
  CDataStore* store = nullptr;
  if (scene) {
    if (!pScene) return false;
    store = user ? pScene->GetUserDataStore() : pScene->GetSystemDataStore();
  } else {
    if (!pTitle) return false;
    store = user ? pTitle->GetUserDataStore() : pTitle->GetSystemDataStore();
  }
  if (!store) return false;
  WCHAR valueName[kPath];
  if (nameLength >= kPath) return false;
  for (UINT i = 0; i < nameLength; i++) valueName[i] = name[i];
  valueName[nameLength] = 0;
  CDataStore* sub = nullptr;
  if (subKeys[0]) {
    sub = store->CreateSubStore(subKeys);
    if (!sub) return false;
    store = sub;
  }
  WCHAR value[kValueBytes / sizeof(WCHAR)];
  const UINT got = store->GetDataString(valueName, value, kValueBytes, nullptr);
  delete sub;
  if (got == 0) return false;
  out.Append(value);
  return true;
}

// Expands one token (the text between '[' and ']') into out.
void ExpandToken(const WCHAR* token, UINT length, Output& out) {
  bool scene = false;
  bool user = false;
  WCHAR subKeys[kPath];
  UINT subLength = 0;
  subKeys[0] = 0;
  UINT start = 0;
  for (UINT i = 0; i < length; i++) {
    if (token[i] == u':') {
      const WCHAR* word = token + start;
      const UINT n = i - start;
      if (WordIs(word, n, "TITLE")) scene = false;
      else if (WordIs(word, n, "SCENE")) scene = true;
      else if (WordIs(word, n, "SYSTEM")) user = false;
      else if (WordIs(word, n, "USER")) user = true;
      start = i + 1;
    } else if (token[i] == u'\\') {
      const UINT n = i - start;
      if (subLength + n + 2 >= kPath) {
        out.failed = true;
        return;
      }
      if (subLength) subKeys[subLength++] = u'\\';
      for (UINT k = 0; k < n; k++) subKeys[subLength++] = token[start + k];
      subKeys[subLength] = 0;
      start = i + 1;
    }
  }
  const WCHAR* word = token + start;
  const UINT n = length - start;
  if (WordIs(word, n, "TITLEPATH")) {
    WCHAR program[kPath];
    ProgramPath(program);
    DirectoryOf(program, out);
  } else if (WordIs(word, n, "SCENEPATH")) {
    CMoniker* moniker = pScene ? pScene->GetMoniker() : nullptr;
    if (moniker && moniker->GetPath()[0]) {
      DirectoryOf(moniker->GetPath(), out);
    } else {
      WCHAR program[kPath];
      ProgramPath(program);
      DirectoryOf(program, out);
    }
  } else if (WordIs(word, n, "CDPATH")) {
    out.failed = true;  // the device has no CD-ROM drive
  } else if (!ReadValue(scene, user, subKeys, word, n, out)) {
    out.failed = true;
  }
}

// Expands the next usable element of the list from p into out. Answers the
// position after it, or nullptr when the list has no further element.
const WCHAR* ExpandNext(const WCHAR* p, Output& out) {
  for (;;) {
    out.Reset();
    while (IsBlank(*p)) p++;
    if (!*p) return nullptr;
    while (*p && *p != u';') {
      if (*p == u'[') {
        const WCHAR* token = ++p;
        while (*p && *p != u']') p++;
        ExpandToken(token, (UINT)(p - token), out);
        if (*p == u']') p++;
      } else {
        out.Append(p, 1);
        p++;
      }
    }
    if (*p == u';') p++;
    if (out.failed) continue;  // dropped: the next element is used instead
    if (out.length == 0) return nullptr;
    if (out.text[out.length - 1] != u'\\') out.Append(u"\\", 1);
    if (out.failed) continue;
    return p;
  }
}

// Seeds the platform's generator once per process, when the library loads:
// with the root store's "Random" (the tick count by default), then that many
// numbers (modulo 100) are drawn and thrown away.
struct RandomSeed {
  RandomSeed() {
    CDataStore root(u"Software\\Quenlow", CDataStore::KEY_MACHINE);
    const UINT seed = (UINT)root.GetDataInt(u"Random", (int)GetTickCount());
    srand(seed);
    for (UINT i = seed % 100; i > 0; i--) rand();
  }
} g_randomSeed;

}  // namespace

WCHAR* MakeFilePath(WCHAR* out, LPCWSTR base, LPCWSTR file) {
  if (!out) return out;
  WCHAR drive[kPath], folder[kPath], name[kPath], ext[kPath];
  WCHAR baseDrive[kPath], baseFolder[kPath];
  WCHAR joined[kPath];
  WCHAR result[kPath];
  _splitpath(file ? file : u"", drive, folder, name, ext);
  if (drive[0]) {
    _fullpath(out, file, kPath);
    return out;
  }
  _splitpath(base ? base : u"", baseDrive, baseFolder, nullptr, nullptr);
  if (folder[0] == u'\\') {
    _makepath(result, baseDrive, folder, name, ext);
  } else {
    // The joined directory must fit; a longer one is cut, never overrun.
    lstrcpyn(joined, baseFolder, kPath);
    const UINT have = (UINT)lstrlenW(joined);
    lstrcpyn(joined + have, folder, (int)(kPath - have));
    _makepath(result, baseDrive, joined, name, ext);
  }
  _fullpath(out, result, kPath);
  return out;
}

BOOL SearchFilePath(WCHAR* out, LPCWSTR list, LPCWSTR file) {
  if (!out || !list || !file) return FALSE;
  out[0] = 0;
  Output directory;
  const WCHAR* p = list;
  while ((p = ExpandNext(p, directory)) != nullptr) {
    MakeFilePath(out, directory.text, file);
    if (FileExists(out)) return TRUE;
  }
  return FALSE;
}

int Random(int min, int max) {
  const int r = rand();
  if (min >= max) return min;
  // The range of two ints can exceed an int (up to 2^32 values).
  const LONGLONG range = (LONGLONG)max - (LONGLONG)min + 1;
  return (int)((LONGLONG)min + (LONGLONG)r % range);
}
