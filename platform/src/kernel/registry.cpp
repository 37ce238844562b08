// The registry tree, its handles and its file. Every change is written through
// to the file before the call returns; a change that cannot be written is
// undone and reported, so the tree in memory always matches the file.

#include <windows.h>
#include <vt/ext.h>

#include "kernel/registry_format.h"
#include "text/unicode.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <algorithm>
#include <iterator>
#include <map>
#include <memory>
#include <mutex>
#include <unordered_set>

namespace {

using vt::reg::Section;
using vt::reg::Value;

constexpr size_t kMaxFileSize = 64u << 20;  // larger files are not registry files of ours
constexpr size_t kMaxKeyName = 255;
constexpr size_t kMaxValueName = 16383;
constexpr int kRoots = 4;
const char* const kRootNames[kRoots] = {"HKEY_CLASSES_ROOT", "HKEY_CURRENT_USER", "HKEY_LOCAL_MACHINE",
                                        "HKEY_USERS"};

// No control characters (they would break the file's lines) and no unpaired
// surrogates (they have no UTF-8 form).
bool ValidName(const std::u16string& s, size_t maxLen) {
  if (s.size() > maxLen) return false;
  for (size_t i = 0; i < s.size(); ++i) {
    char16_t c = s[i];
    if (c < 0x20) return false;
    if (c >= 0xD800 && c <= 0xDBFF) {
      if (i + 1 >= s.size() || s[i + 1] < 0xDC00 || s[i + 1] > 0xDFFF) return false;
      ++i;
    } else if (c >= 0xDC00 && c <= 0xDFFF) {
      return false;
    }
  }
  return true;
}

struct Key {
  std::u16string name;
  std::map<std::u16string, std::shared_ptr<Key>> children;  // by folded name: alphabetical
  std::vector<Value> values;                                // in the order first set
  bool deleted = false;

  std::shared_ptr<Key> Child(const std::u16string& n) const {
    auto it = children.find(vt::FoldCase(n));
    return it == children.end() ? nullptr : it->second;
  }
  int FindValue(const std::u16string& n) const {
    for (size_t i = 0; i < values.size(); ++i)
      if (vt::SameFolded(values[i].name, n)) return static_cast<int>(i);
    return -1;
  }
};

// What an HKEY of an opened key points to.
struct OpenKey {
  std::shared_ptr<Key> key;
};

struct Registry {
  std::mutex lock;
  bool loaded = false;
  bool canSave = true;
  bool warnedWrite = false;
  std::string file;
  std::shared_ptr<Key> roots[kRoots];
  std::unordered_set<OpenKey*> open;
};

Registry& Reg() {
  static Registry* r = new Registry;  // lives to the end: stores close keys from static destructors
  return *r;
}

// ---- the file ----

std::string ChooseFile() {
  const char* env = std::getenv("VANTOREL_REGISTRY");
  if (env && *env) return env;
  std::string base;
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  if (xdg && xdg[0] == '/') {
    base = xdg;
  } else {
    const char* home = std::getenv("HOME");
    if (!home || !*home) {
      struct passwd* pw = getpwuid(getuid());
      home = pw ? pw->pw_dir : nullptr;
    }
    base = std::string(home ? home : ".") + "/.config";
  }
  return base + "/vantorel/registry.reg";
}

std::string DirOf(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

bool MakeDirs(const std::string& dir) {
  struct stat st;
  if (stat(dir.c_str(), &st) == 0) return S_ISDIR(st.st_mode);
  std::string parent = DirOf(dir);
  if (parent != dir && !MakeDirs(parent)) return false;
  return mkdir(dir.c_str(), 0700) == 0 || errno == EEXIST;
}

void MoveAside(Registry& r, const std::string& reason) {
  char stamp[32];
  time_t now = std::time(nullptr);
  struct tm tm;
  localtime_r(&now, &tm);
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &tm);
  std::string aside = r.file + ".bad-" + stamp;
  struct stat st;
  for (int n = 1; lstat(aside.c_str(), &st) == 0; ++n)
    aside = r.file + ".bad-" + stamp + "-" + std::to_string(n);
  if (rename(r.file.c_str(), aside.c_str()) == 0) {
    std::fprintf(stderr, "vantorel: the registry file %s is damaged (%s); moved it to %s and started an empty registry\n",
                 r.file.c_str(), reason.c_str(), aside.c_str());
  } else {
    r.canSave = false;
    std::fprintf(stderr,
                 "vantorel: the registry file %s is damaged (%s) and cannot be moved aside (%s); the registry "
                 "starts empty and no change will be saved\n",
                 r.file.c_str(), reason.c_str(), std::strerror(errno));
  }
}

bool ReadWhole(int fd, std::string* text, std::string* error) {
  struct stat st;
  if (fstat(fd, &st) != 0) {
    *error = std::strerror(errno);
    return false;
  }
  if (!S_ISREG(st.st_mode)) {
    *error = "not a regular file";
    return false;
  }
  if (static_cast<unsigned long long>(st.st_size) > kMaxFileSize) {
    *error = "larger than 64 MiB";
    return false;
  }
  text->clear();
  char buf[65536];
  while (true) {
    ssize_t n = read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      *error = std::strerror(errno);
      return false;
    }
    if (n == 0) return true;
    text->append(buf, static_cast<size_t>(n));
    if (text->size() > kMaxFileSize) {
      *error = "larger than 64 MiB";
      return false;
    }
  }
}

void SetValueIn(Key& key, Value v) {
  int i = key.FindValue(v.name);
  if (i >= 0) {
    key.values[static_cast<size_t>(i)].type = v.type;
    key.values[static_cast<size_t>(i)].data = std::move(v.data);
  } else {
    key.values.push_back(std::move(v));
  }
}

bool BuildTree(Registry& r, std::vector<Section>& sections, std::string* error) {
  for (Section& s : sections) {
    int root = -1;
    for (int i = 0; i < kRoots; ++i)
      if (s.root == kRootNames[i]) root = i;
    if (root < 0) {
      *error = "unknown root key " + s.root;
      return false;
    }
    std::shared_ptr<Key> key = r.roots[root];
    for (std::u16string& name : s.path) {
      if (!ValidName(name, kMaxKeyName)) {
        *error = "bad key name";
        return false;
      }
      std::shared_ptr<Key> child = key->Child(name);
      if (!child) {
        child = std::make_shared<Key>();
        child->name = name;
        key->children[vt::FoldCase(name)] = child;
      }
      key = child;
    }
    for (Value& v : s.values) {
      if (!ValidName(v.name, kMaxValueName)) {
        *error = "bad value name";
        return false;
      }
      SetValueIn(*key, std::move(v));
    }
  }
  return true;
}

void Load(Registry& r) {
  r.loaded = true;
  r.canSave = true;
  r.warnedWrite = false;
  r.file = ChooseFile();
  for (int i = 0; i < kRoots; ++i) r.roots[i] = std::make_shared<Key>();
  int fd = open(r.file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT || errno == ENOTDIR) return;  // no registry yet
    MoveAside(r, std::strerror(errno));
    return;
  }
  std::string text, error;
  bool ok = ReadWhole(fd, &text, &error);
  close(fd);
  std::vector<Section> sections;
  if (ok) ok = vt::reg::ParseRegistry(text, &sections, &error);
  if (ok) ok = BuildTree(r, sections, &error);
  if (!ok) {
    for (int i = 0; i < kRoots; ++i) r.roots[i] = std::make_shared<Key>();
    MoveAside(r, error);
  }
}

void Flatten(const Key& key, const char* root, std::vector<std::u16string>& path, bool isRoot,
             std::vector<Section>* out) {
  if (!isRoot || !key.values.empty()) {
    Section s;
    s.root = root;
    s.path = path;
    s.values = key.values;
    out->push_back(std::move(s));
  }
  for (const auto& [folded, child] : key.children) {
    path.push_back(child->name);
    Flatten(*child, root, path, false, out);
    path.pop_back();
  }
}

bool WriteAll(int fd, const std::string& text) {
  size_t done = 0;
  while (done < text.size()) {
    ssize_t n = write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

// Writes the whole tree: a temporary file in the same folder, flushed to disk,
// renamed over the old file, then the folder flushed, so that the file is
// always either the old one or the new one, whole.
bool Save(Registry& r) {
  if (!r.canSave) return false;
  std::vector<Section> sections;
  std::vector<std::u16string> path;
  for (int i = 0; i < kRoots; ++i) Flatten(*r.roots[i], kRootNames[i], path, true, &sections);
  std::string text = vt::reg::FormatRegistry(sections);

  std::string dir = DirOf(r.file);
  const char* failed = nullptr;
  int err = 0;
  std::string tmp = r.file + ".tmp-XXXXXX";
  int fd = -1;
  if (!MakeDirs(dir)) {
    failed = "cannot create its folder";
    err = errno;
  } else if ((fd = mkostemp(tmp.data(), O_CLOEXEC)) < 0) {
    failed = "cannot create a temporary file";
    err = errno;
  } else {
    bool ok = WriteAll(fd, text) && fsync(fd) == 0;
    err = errno;
    if (close(fd) != 0 && ok) {
      ok = false;
      err = errno;
    }
    if (!ok) {
      failed = "cannot write a temporary file";
    } else if (rename(tmp.c_str(), r.file.c_str()) != 0) {
      failed = "cannot replace the file";
      err = errno;
    }
    if (failed) unlink(tmp.c_str());
  }
  if (failed) {
    if (!r.warnedWrite) {
      r.warnedWrite = true;
      std::fprintf(stderr, "vantorel: the registry file %s %s (%s); registry changes fail until it can be written\n",
                   r.file.c_str(), failed, std::strerror(err));
    }
    return false;
  }
  int dfd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    fsync(dfd);  // the rename itself is made durable; a failure here loses nothing already on disk
    close(dfd);
  }
  r.warnedWrite = false;
  return true;
}

// ---- handles and paths ----

void EnsureLoaded(Registry& r) {
  if (!r.loaded) Load(r);
}

int RootIndex(HKEY key) {
  uintptr_t v = reinterpret_cast<uintptr_t>(key);
  if (v >= 0x80000000u && v < 0x80000000u + kRoots) return static_cast<int>(v - 0x80000000u);
  return -1;
}

LSTATUS Resolve(Registry& r, HKEY handle, std::shared_ptr<Key>* out) {
  int root = RootIndex(handle);
  if (root >= 0) {
    *out = r.roots[root];
    return ERROR_SUCCESS;
  }
  auto it = r.open.find(reinterpret_cast<OpenKey*>(handle));
  if (handle == nullptr || it == r.open.end()) return ERROR_INVALID_HANDLE;
  if ((*it)->key->deleted) return ERROR_KEY_DELETED;
  *out = (*it)->key;
  return ERROR_SUCCESS;
}

HKEY NewHandle(Registry& r, std::shared_ptr<Key> key) {
  OpenKey* k = new OpenKey{std::move(key)};
  r.open.insert(k);
  return reinterpret_cast<HKEY>(k);
}

std::u16string ToString(LPCWSTR s) {
  std::u16string out;
  if (s)
    while (*s) out.push_back(*s++);
  return out;
}

// Splits a path at backslashes; empty components (doubled or leading
// backslashes) are skipped.
bool SplitPath(LPCWSTR path, std::vector<std::u16string>* parts) {
  parts->clear();
  std::u16string cur;
  for (LPCWSTR p = path; p && *p; ++p) {
    if (*p == u'\\') {
      if (!cur.empty()) parts->push_back(std::move(cur));
      cur.clear();
    } else {
      cur.push_back(*p);
    }
  }
  if (!cur.empty()) parts->push_back(std::move(cur));
  for (const std::u16string& part : *parts)
    if (!ValidName(part, kMaxKeyName)) return false;
  return true;
}

void MarkDeleted(Key& key) {
  key.deleted = true;
  for (auto& [folded, child] : key.children) MarkDeleted(*child);
  key.children.clear();
  key.values.clear();
}

// Copies a name into a caller's buffer of *size characters (terminator
// included); on return *size is the length without the terminator.
LSTATUS CopyName(const std::u16string& name, LPWSTR buf, LPDWORD size) {
  if (!buf || !size) return ERROR_INVALID_PARAMETER;
  if (*size <= name.size()) {
    *size = static_cast<DWORD>(name.size());
    return ERROR_MORE_DATA;
  }
  std::copy(name.begin(), name.end(), buf);
  buf[name.size()] = 0;
  *size = static_cast<DWORD>(name.size());
  return ERROR_SUCCESS;
}

// Copies value data: NULL data asks for the size; a buffer that is too small
// fails with ERROR_MORE_DATA and the size needed.
LSTATUS CopyData(const Value& v, LPDWORD type, LPBYTE data, LPDWORD size) {
  if (data && !size) return ERROR_INVALID_PARAMETER;
  if (type) *type = v.type;
  DWORD need = static_cast<DWORD>(v.data.size());
  if (!size) return ERROR_SUCCESS;
  if (!data) {
    *size = need;
    return ERROR_SUCCESS;
  }
  if (*size < need) {
    *size = need;
    return ERROR_MORE_DATA;
  }
  if (need) std::memcpy(data, v.data.data(), need);
  *size = need;
  return ERROR_SUCCESS;
}

}  // namespace

LSTATUS RegCreateKeyExW(HKEY key, LPCWSTR subKey, DWORD, LPWSTR, DWORD, REGSAM, LPSECURITY_ATTRIBUTES,
                        PHKEY result, LPDWORD disposition) {
  if (!result) return ERROR_INVALID_PARAMETER;
  *result = nullptr;
  Registry& r = Reg();
  std::lock_guard<std::mutex> guard(r.lock);
  EnsureLoaded(r);
  std::shared_ptr<Key> node;
  LSTATUS st = Resolve(r, key, &node);
  if (st != ERROR_SUCCESS) return st;
  std::vector<std::u16string> parts;
  if (!SplitPath(subKey, &parts)) return ERROR_INVALID_PARAMETER;
  std::shared_ptr<Key> firstParent;  // where the first new key went, to undo a failed write
  std::u16string firstName;
  for (const std::u16string& part : parts) {
    std::shared_ptr<Key> child = node->Child(part);
    if (!child) {
      child = std::make_shared<Key>();
      child->name = part;
      node->children[vt::FoldCase(part)] = child;
      if (!firstParent) {
        firstParent = node;
        firstName = part;
      }
    }
    node = child;
  }
  if (firstParent && !Save(r)) {
    firstParent->children.erase(vt::FoldCase(firstName));
    return ERROR_CANTWRITE;
  }
  if (disposition) *disposition = firstParent ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
  *result = NewHandle(r, node);
  return ERROR_SUCCESS;
}

LSTATUS RegOpenKeyExW(HKEY key, LPCWSTR subKey, DWORD, REGSAM, PHKEY result) {
  if (!result) return ERROR_INVALID_PARAMETER;
  *result = nullptr;
  Registry& r = Reg();
  std::lock_guard<std::mutex> guard(r.lock);
  EnsureLoaded(r);
  std::shared_ptr<Key> node;
  LSTATUS st = Resolve(r, key, &node);
  if (st != ERROR_SUCCESS) return st;
  std::vector<std::u16string> parts;
  if (!SplitPath(subKey, &parts)) return ERROR_FILE_NOT_FOUND;
  for (const std::u16string& part : parts) {
    node = node->Child(part);
    if (!node) return ERROR_FILE_NOT_FOUND;
  }
  *result = NewHandle(r, node);
  return ERROR_SUCCESS;
}

LSTATUS RegCloseKey(HKEY key) {
  if (RootIndex(key) >= 0) return ERROR_SUCCESS;
  Registry& r = Reg();
  std::lock_guard<std::mutex> guard(r.lock);
  auto it = r.open.find(reinterpret_cast<OpenKey*>(key));
  if (key == nullptr || it == r.open.end()) return ERROR_INVALID_HANDLE;
  delete *it;
  r.open.erase(it);
  return ERROR_SUCCESS;
}

LSTATUS RegQueryValueExW(HKEY key, LPCWSTR name, LPDWORD reserved, LPDWORD type, LPBYTE data, LPDWORD size) {
  if (reserved) return ERROR_INVALID_PARAMETER;
  Registry& r = Reg();
  std::lock_guard<std::mutex> guard(r.lock);
  EnsureLoaded(r);
  std::shared_ptr<Key> node;
  LSTATUS st = Resolve(r, key, &node);
  if (st != ERROR_SUCCESS) return st;
  int i = node->FindValue(ToString(name));
  if (i < 0) return ERROR_FILE_NOT_FOUND;
  return CopyData(node->values[static_cast<size_t>(i)], type, data, size);
}

LSTATUS RegSetValueExW(HKEY key, LPCWSTR name, DWORD, DWORD type, const BYTE* data, DWORD size) {
  if (!data && size) return ERROR_INVALID_PARAMETER;
  Value v;
  v.name = ToString(name);
  if (!ValidName(v.name, kMaxValueName)) return ERROR_INVALID_PARAMETER;
  v.type = type;
  if (size) v.data.assign(data, data + size);
  Registry& r = Reg();
  std::lock_guard<std::mutex> guard(r.lock);
  EnsureLoaded(r);
  std::shared_ptr<Key> node;
  LSTATUS st = Resolve(r, key, &node);
  if (st != ERROR_SUCCESS) return st;
  int i = node->FindValue(v.name);
  if (i >= 0) {
    Value& old = node->values[static_cast<size_t>(i)];
    std::swap(old.type, v.type);
    std::swap(old.data, v.data);
    if (!Save(r)) {
      std::swap(old.type, v.type);
      std::swap(old.data, v.data);
      return ERROR_CANTWRITE;
    }
  } else {
    node->values.push_back(std::move(v));
    if (!Save(r)) {
      node->values.pop_back();
      return ERROR_CANTWRITE;
    }
  }
  return ERROR_SUCCESS;
}

LSTATUS RegDeleteValueW(HKEY key, LPCWSTR name) {
  Registry& r = Reg();
  std::lock_guard<std::mutex> guard(r.lock);
  EnsureLoaded(r);
  std::shared_ptr<Key> node;
  LSTATUS st = Resolve(r, key, &node);
  if (st != ERROR_SUCCESS) return st;
  int i = node->FindValue(ToString(name));
  if (i < 0) return ERROR_FILE_NOT_FOUND;
  auto at = node->values.begin() + i;
  Value removed = std::move(*at);
  node->values.erase(at);
  if (!Save(r)) {
    node->values.insert(node->values.begin() + i, std::move(removed));
    return ERROR_CANTWRITE;
  }
  return ERROR_SUCCESS;
}

LSTATUS RegDeleteKeyW(HKEY key, LPCWSTR subKey) {
  Registry& r = Reg();
  std::lock_guard<std::mutex> guard(r.lock);
  EnsureLoaded(r);
  std::shared_ptr<Key> parent;
  LSTATUS st = Resolve(r, key, &parent);
  if (st != ERROR_SUCCESS) return st;
  std::vector<std::u16string> parts;
  if (!SplitPath(subKey, &parts)) return ERROR_FILE_NOT_FOUND;
  if (parts.empty()) return ERROR_INVALID_PARAMETER;
  for (size_t i = 0; i + 1 < parts.size(); ++i) {
    parent = parent->Child(parts[i]);
    if (!parent) return ERROR_FILE_NOT_FOUND;
  }
  std::u16string folded = vt::FoldCase(parts.back());
  auto it = parent->children.find(folded);
  if (it == parent->children.end()) return ERROR_FILE_NOT_FOUND;
  std::shared_ptr<Key> victim = it->second;
  parent->children.erase(it);
  if (!Save(r)) {
    parent->children[folded] = victim;
    return ERROR_CANTWRITE;
  }
  MarkDeleted(*victim);
  return ERROR_SUCCESS;
}

LSTATUS RegEnumKeyExW(HKEY key, DWORD index, LPWSTR name, LPDWORD nameSize, LPDWORD reserved, LPWSTR keyClass,
                      LPDWORD classSize, LPFILETIME lastWriteTime) {
  if (reserved) return ERROR_INVALID_PARAMETER;
  Registry& r = Reg();
  std::lock_guard<std::mutex> guard(r.lock);
  EnsureLoaded(r);
  std::shared_ptr<Key> node;
  LSTATUS st = Resolve(r, key, &node);
  if (st != ERROR_SUCCESS) return st;
  if (index >= node->children.size()) return ERROR_NO_MORE_ITEMS;
  const Key& child = *std::next(node->children.begin(), index)->second;
  st = CopyName(child.name, name, nameSize);
  if (st != ERROR_SUCCESS) return st;
  if (keyClass && classSize && *classSize > 0) keyClass[0] = 0;
  if (classSize) *classSize = 0;
  if (lastWriteTime) *lastWriteTime = FILETIME{0, 0};
  return ERROR_SUCCESS;
}

LSTATUS RegEnumValueW(HKEY key, DWORD index, LPWSTR name, LPDWORD nameSize, LPDWORD reserved, LPDWORD type,
                      LPBYTE data, LPDWORD dataSize) {
  if (reserved) return ERROR_INVALID_PARAMETER;
  Registry& r = Reg();
  std::lock_guard<std::mutex> guard(r.lock);
  EnsureLoaded(r);
  std::shared_ptr<Key> node;
  LSTATUS st = Resolve(r, key, &node);
  if (st != ERROR_SUCCESS) return st;
  if (index >= node->values.size()) return ERROR_NO_MORE_ITEMS;
  const Value& v = node->values[index];
  st = CopyName(v.name, name, nameSize);
  if (st != ERROR_SUCCESS) return st;
  return CopyData(v, type, data, dataSize);
}

LSTATUS RegQueryInfoKeyW(HKEY key, LPWSTR keyClass, LPDWORD classSize, LPDWORD reserved, LPDWORD subKeys,
                         LPDWORD maxSubKeyLen, LPDWORD maxClassLen, LPDWORD values, LPDWORD maxValueNameLen,
                         LPDWORD maxValueLen, LPDWORD securityDescriptor, LPFILETIME lastWriteTime) {
  if (reserved) return ERROR_INVALID_PARAMETER;
  Registry& r = Reg();
  std::lock_guard<std::mutex> guard(r.lock);
  EnsureLoaded(r);
  std::shared_ptr<Key> node;
  LSTATUS st = Resolve(r, key, &node);
  if (st != ERROR_SUCCESS) return st;
  if (keyClass && classSize && *classSize > 0) keyClass[0] = 0;
  if (classSize) *classSize = 0;
  DWORD maxKey = 0, maxName = 0, maxData = 0;
  for (const auto& [folded, child] : node->children) maxKey = std::max(maxKey, static_cast<DWORD>(child->name.size()));
  for (const Value& v : node->values) {
    maxName = std::max(maxName, static_cast<DWORD>(v.name.size()));
    maxData = std::max(maxData, static_cast<DWORD>(v.data.size()));
  }
  if (subKeys) *subKeys = static_cast<DWORD>(node->children.size());
  if (maxSubKeyLen) *maxSubKeyLen = maxKey;
  if (maxClassLen) *maxClassLen = 0;
  if (values) *values = static_cast<DWORD>(node->values.size());
  if (maxValueNameLen) *maxValueNameLen = maxName;
  if (maxValueLen) *maxValueLen = maxData;
  if (securityDescriptor) *securityDescriptor = 0;
  if (lastWriteTime) *lastWriteTime = FILETIME{0, 0};
  return ERROR_SUCCESS;
}

void VtRegistryReload() {
  Registry& r = Reg();
  std::lock_guard<std::mutex> guard(r.lock);
  for (OpenKey* k : r.open) delete k;
  r.open.clear();
  for (int i = 0; i < kRoots; ++i) r.roots[i].reset();
  r.loaded = false;
}

std::string VtRegistryFile() {
  Registry& r = Reg();
  std::lock_guard<std::mutex> guard(r.lock);
  EnsureLoaded(r);
  return r.file;
}
