// The registry tree, its handles and its file. Every change is written through
// to the file before the call returns; a change that cannot be written is
// undone and reported, so the tree in memory always matches the file.

#include <windows.h>
#include <vt/ext.h>

#include "kernel/registry_format.h"
#include "text/unicode.h"

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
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

using vt::reg::kMaxKeyDepth;
using vt::reg::kMaxKeyName;
using vt::reg::kMaxValueName;

constexpr size_t kMaxFileSize = 64u << 20;  // larger files are not registry files of ours
constexpr int kRoots = 4;
const char* const kRootNames[kRoots] = {"HKEY_CLASSES_ROOT", "HKEY_CURRENT_USER", "HKEY_LOCAL_MACHINE",
                                        "HKEY_USERS"};

using vt::reg::ValidName;

struct Key {
  std::u16string name;
  size_t depth = 0;  // levels below its root (a root is 0)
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

// What the registry file was when this process last read or wrote it: a
// change made by another process since shows as a different stamp.
struct FileStamp {
  bool exists = false;
  dev_t dev = 0;
  ino_t ino = 0;
  off_t size = 0;
  struct timespec mtime = {0, 0};

  bool operator==(const FileStamp& o) const {
    return exists == o.exists && (!exists || (dev == o.dev && ino == o.ino && size == o.size &&
                                              mtime.tv_sec == o.mtime.tv_sec && mtime.tv_nsec == o.mtime.tv_nsec));
  }
};

struct Registry {
  std::mutex lock;
  bool loaded = false;
  bool canSave = true;
  bool warnedWrite = false;
  bool unsynced = false;    // saved since the file was last flushed to the disk
  bool syncAtExit = false;  // the flush at exit is registered
  std::string file;    // as named (VANTOREL_REGISTRY or the default)
  std::string target;  // where it is written: the file a symbolic link leads to
  FileStamp stamp;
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

// The file that path names once symbolic links are followed (the link's
// target, even one that does not exist yet), so that a save replaces the
// target and keeps the link.
std::string FollowLinks(const std::string& path) {
  std::string at = path;
  for (int hops = 0; hops < 40; ++hops) {
    struct stat st;
    if (lstat(at.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return at;
    std::string link(static_cast<size_t>(st.st_size > 0 ? st.st_size : 0) + 256, '\0');
    ssize_t n = readlink(at.c_str(), link.data(), link.size());
    if (n <= 0 || static_cast<size_t>(n) >= link.size()) return at;
    link.resize(static_cast<size_t>(n));
    at = link[0] == '/' ? link : DirOf(at) + "/" + link;
  }
  return at;
}

std::string BaseOf(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

FileStamp StampOf(const std::string& path) {
  FileStamp f;
  struct stat st;
  if (stat(path.c_str(), &st) != 0) return f;
  f.exists = true;
  f.dev = st.st_dev;
  f.ino = st.st_ino;
  f.size = st.st_size;
  f.mtime = st.st_mtim;
  return f;
}

// The advisory lock that every process holds while it reads the file for a
// change, changes it and writes it: a lock file beside the file (the file
// itself is replaced on every save, so it cannot carry the lock). Opened anew
// each time: a lock shared with a forked child would not keep it out.
class FileLock {
 public:
  // makeFolder: the file's folder is made when it is missing.
  FileLock(const std::string& target, bool makeFolder) {
    if (makeFolder) MakeDirs(DirOf(target));
    fd_ = open((target + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd_ < 0) return;
    while (flock(fd_, LOCK_EX) != 0) {
      if (errno != EINTR) {
        close(fd_);
        fd_ = -1;
        return;
      }
    }
  }
  ~FileLock() {
    if (fd_ >= 0) close(fd_);  // releases the lock
  }
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;
  bool Held() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

// A writer killed during a save leaves its temporary file behind. Called with
// the lock held: no live writer has a temporary file then.
void RemoveStaleTemporaries(const Registry& r) {
  std::string dir = DirOf(r.target), prefix = BaseOf(r.target) + ".tmp-";
  DIR* d = opendir(dir.c_str());
  if (!d) return;
  while (dirent* e = readdir(d)) {
    std::string name = e->d_name;
    if (name.size() != prefix.size() + 6 || name.compare(0, prefix.size(), prefix) != 0) continue;
    std::string path = dir + "/" + name;
    struct stat st;
    if (lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) unlink(path.c_str());
  }
  closedir(d);
}

LSTATUS Save(Registry& r);

bool HoldsAnything(const Key& key) {
  return !key.values.empty() || !key.children.empty();
}

// A damaged file is moved aside whole, under a name of its own beside it.
// What of it read is kept (kept: the trees hold some of it); a load then
// writes it to the file at once, so that it is not lost when nothing else
// changes (save), while a change writes it itself.
void MoveAside(Registry& r, const std::string& reason, bool kept, bool save) {
  char stamp[32];
  time_t now = std::time(nullptr);
  struct tm tm;
  localtime_r(&now, &tm);
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &tm);
  std::string aside = r.target + ".bad-" + stamp;
  struct stat st;
  for (int n = 1; lstat(aside.c_str(), &st) == 0; ++n)
    aside = r.target + ".bad-" + stamp + "-" + std::to_string(n);
  if (rename(r.target.c_str(), aside.c_str()) == 0) {
    if (kept) {
      std::fprintf(stderr,
                   "vantorel: the registry file %s is damaged (%s); those lines were dropped and everything else "
                   "was loaded; the whole old file is kept as %s\n",
                   r.file.c_str(), reason.c_str(), aside.c_str());
      if (save) Save(r);
    } else {
      std::fprintf(stderr,
                   "vantorel: the registry file %s is damaged (%s); moved it to %s and started an empty registry\n",
                   r.file.c_str(), reason.c_str(), aside.c_str());
    }
  } else {
    r.canSave = false;
    std::fprintf(stderr,
                 "vantorel: the registry file %s is damaged (%s) and cannot be moved aside (%s); the registry "
                 "starts with %s and no change will be saved\n",
                 r.file.c_str(), reason.c_str(), std::strerror(errno), kept ? "what of it reads" : "nothing");
  }
}

// A file that cannot be read is left as it is: nothing of it is lost, and
// nothing is written over it.
void RefuseUnreadable(Registry& r, const std::string& reason) {
  r.canSave = false;
  std::fprintf(stderr,
               "vantorel: the registry file %s cannot be read (%s); the registry starts empty and settings are "
               "not saved\n",
               r.file.c_str(), reason.c_str());
}

enum class ReadResult { Ok, Missing, Unreadable, Damaged };

// Reads the whole file without blocking on anything that is not a regular
// file (a FIFO, a device).
ReadResult ReadWhole(const std::string& path, std::string* text, std::string* error) {
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    if (errno == ENOENT || errno == ENOTDIR) return ReadResult::Missing;  // no registry yet
    *error = std::strerror(errno);
    return ReadResult::Unreadable;
  }
  struct stat st;
  if (fstat(fd, &st) != 0) {
    *error = std::strerror(errno);
    close(fd);
    return ReadResult::Unreadable;
  }
  if (!S_ISREG(st.st_mode)) {
    *error = "not a regular file";
    close(fd);
    return ReadResult::Unreadable;
  }
  if (static_cast<unsigned long long>(st.st_size) > kMaxFileSize) {
    *error = "larger than 64 MiB";
    close(fd);
    return ReadResult::Damaged;
  }
  text->clear();
  char buf[65536];
  while (true) {
    ssize_t n = read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      *error = std::strerror(errno);
      close(fd);
      return ReadResult::Unreadable;
    }
    if (n == 0) break;
    text->append(buf, static_cast<size_t>(n));
    if (text->size() > kMaxFileSize) {
      *error = "larger than 64 MiB";
      close(fd);
      return ReadResult::Damaged;
    }
  }
  close(fd);
  return ReadResult::Ok;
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

bool BuildTree(std::shared_ptr<Key> (&roots)[kRoots], std::vector<Section>& sections, std::string* error) {
  for (Section& s : sections) {
    int root = -1;
    for (int i = 0; i < kRoots; ++i)
      if (s.root == kRootNames[i]) root = i;
    if (root < 0) {
      *error = "unknown root key " + s.root;
      return false;
    }
    if (s.path.size() > kMaxKeyDepth) {
      *error = "key deeper than 512 levels";
      return false;
    }
    std::shared_ptr<Key> key = roots[root];
    for (std::u16string& name : s.path) {
      if (!ValidName(name, kMaxKeyName)) {
        *error = "bad key name";
        return false;
      }
      std::shared_ptr<Key> child = key->Child(name);
      if (!child) {
        child = std::make_shared<Key>();
        child->name = name;
        child->depth = key->depth + 1;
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

// Reads the file into fresh trees. Missing: empty trees. Damaged: the trees
// hold what of the file reads, and *error names the lines that do not.
ReadResult ReadTree(const Registry& r, std::shared_ptr<Key> (&roots)[kRoots], std::string* error) {
  for (int i = 0; i < kRoots; ++i) roots[i] = std::make_shared<Key>();
  std::string text;
  ReadResult got = ReadWhole(r.file, &text, error);
  if (got != ReadResult::Ok) return got;
  std::vector<Section> sections;
  std::vector<vt::reg::BadLines> bad;
  const bool whole = vt::reg::ParseRegistry(text, &sections, &bad);
  if (!BuildTree(roots, sections, error)) {
    for (int i = 0; i < kRoots; ++i) roots[i] = std::make_shared<Key>();
    return ReadResult::Damaged;
  }
  if (!whole) {
    *error = vt::reg::DescribeBadLines(bad);
    return ReadResult::Damaged;
  }
  return ReadResult::Ok;
}

bool TreesHoldAnything(const std::shared_ptr<Key> (&roots)[kRoots]) {
  for (int i = 0; i < kRoots; ++i)
    if (HoldsAnything(*roots[i])) return true;
  return false;
}

void MarkDeleted(Key& key) {
  key.deleted = true;
  for (auto& [folded, child] : key.children) MarkDeleted(*child);
  key.children.clear();
  key.values.clear();
}

// Makes the tree in memory what the file holds, keeping the key objects that
// open handles point to: a key that is gone is marked deleted, a new one is
// taken over.
void Merge(Key& mine, Key& fresh) {
  mine.values = std::move(fresh.values);
  for (auto it = mine.children.begin(); it != mine.children.end();) {
    auto there = fresh.children.find(it->first);
    if (there == fresh.children.end()) {
      MarkDeleted(*it->second);
      it = mine.children.erase(it);
    } else {
      it->second->name = there->second->name;
      Merge(*it->second, *there->second);
      fresh.children.erase(there);
      ++it;
    }
  }
  for (auto& [folded, child] : fresh.children) mine.children[folded] = child;
}

void Load(Registry& r) {
  r.loaded = true;
  r.canSave = true;
  r.warnedWrite = false;
  r.file = ChooseFile();
  r.target = FollowLinks(r.file);
  FileLock lock(r.target, false);  // where the folder is there and may be written
  if (lock.Held()) RemoveStaleTemporaries(r);
  r.stamp = StampOf(r.target);
  std::string error;
  switch (ReadTree(r, r.roots, &error)) {
    case ReadResult::Ok:
    case ReadResult::Missing: break;
    case ReadResult::Unreadable: RefuseUnreadable(r, error); break;
    case ReadResult::Damaged: MoveAside(r, error, TreesHoldAnything(r.roots), true); break;
  }
}

// Before a change: the lock, and the file read again if another process
// changed it since this one last read or wrote it.
void Refresh(Registry& r) {
  FileStamp now = StampOf(r.target);
  if (now == r.stamp) return;
  std::shared_ptr<Key> fresh[kRoots];
  std::string error;
  ReadResult got = ReadTree(r, fresh, &error);
  if (got == ReadResult::Ok || got == ReadResult::Missing) {
    for (int i = 0; i < kRoots; ++i) Merge(*r.roots[i], *fresh[i]);
  } else if (got == ReadResult::Damaged) {
    // What of it reads is taken in, as from a whole file, and written in its
    // place by the change that follows.
    const bool kept = TreesHoldAnything(fresh);
    if (kept)
      for (int i = 0; i < kRoots; ++i) Merge(*r.roots[i], *fresh[i]);
    MoveAside(r, error, kept, false);
  } else {
    RefuseUnreadable(r, error);
  }
  r.stamp = StampOf(r.target);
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

void SyncAtExit();

// Flushes the file and its folder to the disk once for the changes saved
// since the last flush: the end of a change set (a key closed, the program's
// exit).
void Sync(Registry& r) {
  if (!r.unsynced) return;
  r.unsynced = false;
  int fd = open(r.target.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd >= 0) {
    fsync(fd);
    close(fd);
  }
  int dfd = open(DirOf(r.target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    fsync(dfd);  // the renames are made durable; a failure here loses nothing already in the file
    close(dfd);
  }
}

void SyncAtExit() {
  Registry& r = Reg();
  std::lock_guard<std::mutex> guard(r.lock);
  Sync(r);
}

// Writes the whole tree: a temporary file in the same folder, written whole,
// then renamed over the old file, so that the file is always either the old
// one or the new one, whole: a process killed at any moment leaves one or the
// other (what it wrote is the system's, not the process's), and every change
// that returned is in the file. The flush to the disk, which only a failure
// of the whole system needs, is made once per change set (Sync), not once per
// value. ERROR_SUCCESS, ERROR_CANTWRITE, or ERROR_NOT_ENOUGH_QUOTA for a tree
// whose file would be larger than the loader reads.
LSTATUS Save(Registry& r) {
  if (!r.canSave) return ERROR_CANTWRITE;
  std::vector<Section> sections;
  std::vector<std::u16string> path;
  for (int i = 0; i < kRoots; ++i) Flatten(*r.roots[i], kRootNames[i], path, true, &sections);
  std::string text = vt::reg::FormatRegistry(sections);
  if (text.size() > kMaxFileSize) {
    std::fprintf(stderr, "vantorel: a registry change would make the file %s larger than 64 MiB; it is refused\n",
                 r.file.c_str());
    return ERROR_NOT_ENOUGH_QUOTA;
  }

  std::string dir = DirOf(r.target);
  const char* failed = nullptr;
  int err = 0;
  std::string tmp = r.target + ".tmp-XXXXXX";
  int fd = -1;
  if (!MakeDirs(dir)) {
    failed = "cannot create its folder";
    err = errno;
  } else if ((fd = mkostemp(tmp.data(), O_CLOEXEC)) < 0) {
    failed = "cannot create a temporary file";
    err = errno;
  } else {
    bool ok = WriteAll(fd, text);
    err = errno;
    if (close(fd) != 0 && ok) {
      ok = false;
      err = errno;
    }
    if (!ok) {
      failed = "cannot write a temporary file";
    } else if (rename(tmp.c_str(), r.target.c_str()) != 0) {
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
    return ERROR_CANTWRITE;
  }
  r.stamp = StampOf(r.target);
  r.warnedWrite = false;
  r.unsynced = true;
  if (!r.syncAtExit) {
    r.syncAtExit = true;
    std::atexit(SyncAtExit);
  }
  return ERROR_SUCCESS;
}

// ---- handles and paths ----

void EnsureLoaded(Registry& r) {
  if (!r.loaded) Load(r);
}

// A change: the lock on the file, the file's changes by other processes
// taken in, then (by the caller) the change and the save. The lock is
// released when the change goes out of scope.
class Change {
 public:
  explicit Change(Registry& r) {
    EnsureLoaded(r);
    if (!r.canSave) return;
    lock_ = std::make_unique<FileLock>(r.target, true);
    Refresh(r);
  }

 private:
  std::unique_ptr<FileLock> lock_;
};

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
  if (parts->size() > kMaxKeyDepth) return false;
  for (const std::u16string& part : *parts)
    if (!ValidName(part, kMaxKeyName)) return false;
  return true;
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
  Change change(r);
  std::shared_ptr<Key> node;
  LSTATUS st = Resolve(r, key, &node);
  if (st != ERROR_SUCCESS) return st;
  std::vector<std::u16string> parts;
  if (!SplitPath(subKey, &parts) || node->depth + parts.size() > kMaxKeyDepth) return ERROR_INVALID_PARAMETER;
  std::shared_ptr<Key> firstParent;  // where the first new key went, to undo a failed write
  std::u16string firstName;
  for (const std::u16string& part : parts) {
    std::shared_ptr<Key> child = node->Child(part);
    if (!child) {
      child = std::make_shared<Key>();
      child->name = part;
      child->depth = node->depth + 1;
      node->children[vt::FoldCase(part)] = child;
      if (!firstParent) {
        firstParent = node;
        firstName = part;
      }
    }
    node = child;
  }
  if (firstParent) {
    if (LSTATUS saved = Save(r); saved != ERROR_SUCCESS) {
      firstParent->children.erase(vt::FoldCase(firstName));
      return saved;
    }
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
  Sync(r);  // the end of what was changed through it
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
  Change change(r);
  std::shared_ptr<Key> node;
  LSTATUS st = Resolve(r, key, &node);
  if (st != ERROR_SUCCESS) return st;
  int i = node->FindValue(v.name);
  if (i >= 0) {
    Value& old = node->values[static_cast<size_t>(i)];
    // A value set to what it holds changes nothing, so nothing is written.
    if (old.type == v.type && old.data == v.data) return ERROR_SUCCESS;
    std::swap(old.type, v.type);
    std::swap(old.data, v.data);
    if (LSTATUS saved = Save(r); saved != ERROR_SUCCESS) {
      std::swap(old.type, v.type);
      std::swap(old.data, v.data);
      return saved;
    }
  } else {
    node->values.push_back(std::move(v));
    if (LSTATUS saved = Save(r); saved != ERROR_SUCCESS) {
      node->values.pop_back();
      return saved;
    }
  }
  return ERROR_SUCCESS;
}

LSTATUS RegDeleteValueW(HKEY key, LPCWSTR name) {
  Registry& r = Reg();
  std::lock_guard<std::mutex> guard(r.lock);
  Change change(r);
  std::shared_ptr<Key> node;
  LSTATUS st = Resolve(r, key, &node);
  if (st != ERROR_SUCCESS) return st;
  int i = node->FindValue(ToString(name));
  if (i < 0) return ERROR_FILE_NOT_FOUND;
  auto at = node->values.begin() + i;
  Value removed = std::move(*at);
  node->values.erase(at);
  if (LSTATUS saved = Save(r); saved != ERROR_SUCCESS) {
    node->values.insert(node->values.begin() + i, std::move(removed));
    return saved;
  }
  return ERROR_SUCCESS;
}

LSTATUS RegDeleteKeyW(HKEY key, LPCWSTR subKey) {
  Registry& r = Reg();
  std::lock_guard<std::mutex> guard(r.lock);
  Change change(r);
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
  if (LSTATUS saved = Save(r); saved != ERROR_SUCCESS) {
    parent->children[folded] = victim;
    return saved;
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
  Sync(r);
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
