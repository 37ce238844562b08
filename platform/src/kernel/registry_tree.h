// The registry in memory and its file: the tree of keys and values the
// registry's calls (registry.cpp) read and change, and how a change reaches
// the file (registry_file.cpp). Every change is written through to the file
// before the call returns; a change that cannot be written is undone and
// reported, so the tree in memory always matches the file.
#pragma once

#include <windows.h>

#include "kernel/registry_format.h"
#include "text/unicode.h"

#include <sys/types.h>

#include <ctime>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_set>
#include <vector>

namespace vt::reg {

inline constexpr int kRoots = 4;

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

// The one registry of the process.
Registry& Reg();

// The tree read from the file, at the first call that needs it.
void EnsureLoaded(Registry& r);

// A key and everything below it marked deleted and emptied (open handles
// keep the objects).
void MarkDeleted(Key& key);

// Flushes the file and its folder to the disk once for the changes saved
// since the last flush: the end of a change set (a key closed, the program's
// exit).
void Sync(Registry& r);

// Writes the whole tree: a temporary file in the same folder, written whole,
// then renamed over the old file, so that the file is always either the old
// one or the new one, whole: a process killed at any moment leaves one or the
// other (what it wrote is the system's, not the process's), and every change
// that returned is in the file. The flush to the disk, which only a failure
// of the whole system needs, is made once per change set (Sync), not once per
// value. ERROR_SUCCESS, ERROR_CANTWRITE, or ERROR_NOT_ENOUGH_QUOTA for a tree
// whose file would be larger than the loader reads.
LSTATUS Save(Registry& r);

class FileLock;

// A change: the lock on the file, the file's changes by other processes
// taken in, then (by the caller) the change and the save. The lock is
// released when the change goes out of scope.
class Change {
 public:
  explicit Change(Registry& r);
  ~Change();
  Change(const Change&) = delete;
  Change& operator=(const Change&) = delete;

 private:
  std::unique_ptr<FileLock> lock_;
};

}  // namespace vt::reg
