// The registry's file: where it is, reading it whole (a damaged file moved
// aside, what of it reads kept), the changes of other processes taken in
// under the file's lock, and the tree written whole through a temporary file.

#include "kernel/registry_tree.h"

#include <vt/ext.h>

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
#include <algorithm>
#include <iterator>

namespace vt::reg {

namespace {

constexpr size_t kMaxFileSize = 64u << 20;  // larger files are not registry files of ours
const char* const kRootNames[kRoots] = {"HKEY_CLASSES_ROOT", "HKEY_CURRENT_USER", "HKEY_LOCAL_MACHINE",
                                        "HKEY_USERS"};

}  // namespace

Registry& Reg() {
  static Registry* r = new Registry;  // lives to the end: stores close keys from static destructors
  return *r;
}

namespace {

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

}  // namespace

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

namespace {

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

}  // namespace

void MarkDeleted(Key& key) {
  key.deleted = true;
  for (auto& [folded, child] : key.children) MarkDeleted(*child);
  key.children.clear();
  key.values.clear();
}

namespace {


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

}  // namespace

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

namespace {


void SyncAtExit() {
  Registry& r = Reg();
  std::lock_guard<std::mutex> guard(r.lock);
  Sync(r);
}

}  // namespace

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

void EnsureLoaded(Registry& r) {
  if (!r.loaded) Load(r);
}

Change::Change(Registry& r) {
  EnsureLoaded(r);
  if (!r.canSave) return;
  lock_ = std::make_unique<FileLock>(r.target, true);
  Refresh(r);
}

Change::~Change() = default;

}  // namespace vt::reg
