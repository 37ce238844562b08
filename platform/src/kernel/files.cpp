// Files, attributes, searches and the mapping between handheld and host paths.
#include "kernel/files_internal.h"
#include <vt/ext.h>
#include "kernel/handles.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <vector>

namespace vt {

// ---- errors ----

DWORD ErrorFromErrno(int e) {
  // Several host errors share one code, so the result cannot be turned back into an errno. Callers
  // read errno before any cleanup call, since close may overwrite it.
  switch (e) {
    case 0: return ERROR_SUCCESS;
    case ENOENT: return ERROR_FILE_NOT_FOUND;
    case ENOTDIR: return ERROR_PATH_NOT_FOUND;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case ETXTBSY: return ERROR_ACCESS_DENIED;
    // Calls that must report ERROR_ALREADY_EXISTS instead, such as a move or a new folder, test
    // for EEXIST themselves before coming here.
    case EEXIST: return ERROR_FILE_EXISTS;
    case ENOTEMPTY: return ERROR_DIR_NOT_EMPTY;
    case EMFILE:
    case ENFILE: return ERROR_TOO_MANY_OPEN_FILES;
    case ENOSPC:
    case EDQUOT: return ERROR_DISK_FULL;
    case ENAMETOOLONG: return ERROR_FILENAME_EXCED_RANGE;
    case ENOMEM: return ERROR_NOT_ENOUGH_MEMORY;
    case EBADF: return ERROR_INVALID_HANDLE;
    case EINVAL: return ERROR_INVALID_PARAMETER;
    case EBUSY: return ERROR_SHARING_VIOLATION;
    default: return ERROR_GEN_FAILURE;
  }
}

// ---- path resolution ----

namespace {

// An empty folder means the process's current directory, so the name stays relative. The root
// already ends in a slash and gets no second one: "/" and "a" give "/a".
std::string Join(const std::string& folder, const std::string& name) {
  if (folder.empty()) return name;
  if (folder.back() == '/') return folder + name;
  return folder + "/" + name;
}

// The entry of folder whose name equals name without regard to case; the
// first in byte order when several do. Empty when none does.
std::string FindFolded(const std::string& folder, const std::string& name) {
  DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
  if (!dir) return {};
  // Both names are compared as UTF-16, since case folding works on characters and not on UTF-8
  // bytes.
  std::u16string want = FromUtf8(name);
  std::string best;
  while (dirent* e = readdir(dir)) {
    size_t len = std::strlen(e->d_name);
    // A UTF-16 unit takes one to three bytes in UTF-8, so a 4-unit name can only match an entry of
    // 4 to 12 bytes. This saves converting most entries of a large folder.
    if (len < want.size() || len > want.size() * 3) continue;  // cannot fold to the same text
    // The order of readdir is unspecified; keeping the smallest name makes the choice the same
    // each time. With "SAVE" and "Save" on disk, "save" finds "SAVE".
    if (SameFolded(FromUtf8(std::string_view(e->d_name, len)), want) && (best.empty() || best > e->d_name)) best = e->d_name;
  }
  closedir(dir);
  return best;
}

bool IsFolder(const std::string& path) {
  struct stat st;
  return stat(path.empty() ? "." : path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

// Walks the path one part at a time and replaces each part by the spelling found on disk. If
// "/Games" exists, "\games\new.dat" gives folder "/Games", name "new.dat", parentExists true and
// exists false. Nothing is created or opened, so callers must still expect the file system to
// change before they act.
ResolvedPath ResolvePath(LPCWSTR path) {
  ResolvedPath r;
  if (!path) return r;
  std::string text = ToUtf8(path);
  std::replace(text.begin(), text.end(), '\\', '/');
  std::vector<std::string> parts;
  size_t at = 0;
  while (at <= text.size()) {
    size_t slash = text.find('/', at);
    if (slash == std::string::npos) slash = text.size();
    // Empty parts are dropped, so doubled and trailing separators do not matter: "\a\\b\" gives
    // "a" and "b".
    if (slash > at) parts.push_back(text.substr(at, slash - at));
    at = slash + 1;
  }
  r.folder = (!text.empty() && text[0] == '/') ? "/" : "";
  // No parts are left for the root or for an empty path. The root counts as existing, an empty
  // path does not, and both have an empty name, which callers test for separately.
  if (parts.empty()) {
    r.exists = !r.folder.empty();
    r.name.clear();
    return r;
  }
  bool reachable = true;  // every folder so far exists
  for (size_t i = 0; i < parts.size(); ++i) {
    const std::string& part = parts[i];
    bool last = i + 1 == parts.size();
    std::string spelled = part;
    bool found = false;
    // Below a missing folder nothing can be found, so the disk is not asked and the remaining
    // parts keep the spelling they were given.
    if (reachable) {
      struct stat st;
      // The exact spelling wins over a folded one and spares the folder scan. lstat also finds a
      // link whose target is gone, so exists does not promise that a later stat succeeds.
      if (lstat(Join(r.folder, part).c_str(), &st) == 0) {
        found = true;
      } else if (part != "." && part != "..") {
        std::string other = FindFolded(r.folder, part);
        if (!other.empty()) spelled = other, found = true;
      }
    }
    if (last) {
      r.parentExists = reachable;
      r.exists = found;
      r.name = spelled;
      // name carries the spelling on disk and given the caller's. Opening or deleting needs the
      // first; creating or renaming uses the second, so that new names appear as asked.
      r.given = part;
    } else {
      r.folder = Join(r.folder, spelled);
      reachable = found && IsFolder(r.folder);
    }
  }
  return r;
}

// For a path that is only the root, the empty name leaves "/" itself.
std::string ResolvedPath::Host() const { return Join(folder, name); }

std::string ResolvedPath::HostAsGiven() const { return Join(folder, given); }

// ---- open files and their sharing ----

namespace {

class FileObject;

// The files this process has open, for the sharing rules. The pointers do not own their objects:
// each one must leave the list before it is destroyed. The lock guards the list, and CreateFileW,
// DeleteFileW and MoveFileW hold it from their check to the end of their change.
struct OpenFiles {
  std::mutex lock;
  std::vector<FileObject*> files;
};

OpenFiles& Opened() {
  static OpenFiles* o = new OpenFiles;  // lives to the end: files are closed from static destructors too
  return *o;
}

// One open file: descriptor, file pointer, and the access and sharing it was opened with. Device
// and inode identify the file, so two spellings or hard links of it count as the same file.
class FileObject final : public HandleObject {
 public:
  FileObject(int fd, DWORD access, DWORD share, dev_t dev, ino_t ino)
      : fd_(fd), access_(access), share_(share), dev_(dev), ino_(ino) {}
  ~FileObject() override {
    // Needed here too, for an object destroyed without Close; after a Close it does nothing. It
    // must come before the memory goes, as the list holds a bare pointer.
    Forget();
    if (fd_ >= 0) ::close(fd_);
  }

  // The file stops counting for sharing at once; the descriptor itself is
  // closed with the object, once no call still reading or writing uses it.
  BOOL Close() override {
    Forget();
    return TRUE;
  }

  // The caller must already hold the lock. Forget takes that lock itself, so it must not be called
  // while the lock is held.
  void Remember() {  // with the table locked
    Opened().files.push_back(this);
    listed_ = true;
  }

  int Fd() const { return fd_; }
  // The file pointer, kept here rather than in the descriptor: reads and
  // writes go to it directly, and moving it costs no call to the system.
  int64_t Pos() const { return pos_.load(std::memory_order_relaxed); }
  void SetPos(int64_t at) { pos_.store(at, std::memory_order_relaxed); }
  DWORD Access() const { return access_; }
  DWORD Share() const { return share_; }
  bool Is(dev_t dev, ino_t ino) const { return dev_ == dev && ino_ == ino; }

 private:
  void Forget() {
    // Makes a second call harmless, and spares the lock for an object that was never listed.
    if (!listed_) return;
    OpenFiles& o = Opened();
    std::lock_guard<std::mutex> guard(o.lock);
    o.files.erase(std::remove(o.files.begin(), o.files.end(), this), o.files.end());
    listed_ = false;
  }

  int fd_;
  DWORD access_;
  DWORD share_;
  dev_t dev_;
  ino_t ino_;
  // Atomic so that threads sharing a handle read whole values. It does not make a read or write
  // plus the move of the pointer one step.
  std::atomic<int64_t> pos_{0};
  bool listed_ = false;
};

constexpr DWORD kDataAccess = GENERIC_READ | GENERIC_WRITE;

// Whether an open with access and share would clash with one already open on
// the file (the table locked). An open without data access clashes with nothing.
bool SharingClash(dev_t dev, ino_t ino, DWORD access, DWORD share) {
  if (!(access & kDataAccess)) return false;
  for (const FileObject* f : Opened().files) {
    if (!f->Is(dev, ino) || !(f->Access() & kDataAccess)) continue;
    if ((access & GENERIC_READ) && !(f->Share() & FILE_SHARE_READ)) return true;
    if ((access & GENERIC_WRITE) && !(f->Share() & FILE_SHARE_WRITE)) return true;
    if ((f->Access() & GENERIC_READ) && !(share & FILE_SHARE_READ)) return true;
    if ((f->Access() & GENERIC_WRITE) && !(share & FILE_SHARE_WRITE)) return true;
  }
  return false;
}

// Any open handle counts here, also one without data access, unlike in SharingClash. The caller
// holds the lock.
bool OpenedHere(dev_t dev, ino_t ino) {
  for (const FileObject* f : Opened().files)
    if (f->Is(dev, ino)) return true;
  return false;
}

// Read-only means that nobody may write: 0444 is, 0644 is not, even for a user to whom the mode
// gives no write access.
bool ReadOnlyMode(mode_t mode) { return (mode & 0222) == 0; }

// The returned pointer keeps the object, and so its descriptor, alive for the length of the call,
// even if another thread closes the handle meanwhile.
std::shared_ptr<FileObject> FileOf(HANDLE handle) {
  std::shared_ptr<FileObject> f = FindHandleAs<FileObject>(handle);
  if (!f) SetLastError(ERROR_INVALID_HANDLE);
  return f;
}

// The "not found" error for a resolved path that does not exist.
DWORD MissingError(const ResolvedPath& r) {
  return r.parentExists ? ERROR_FILE_NOT_FOUND : ERROR_PATH_NOT_FOUND;
}

void ToFileTime(const timespec& ts, FILETIME* ft) {
  // 100-nanosecond intervals since 1601-01-01.
  uint64_t t = (static_cast<uint64_t>(ts.tv_sec) + 11644473600ull) * 10000000ull + ts.tv_nsec / 100;
  // The 64-bit count is split into halves. The epoch of 1970 comes to 116444736000000000; parts
  // below 100 nanoseconds are dropped.
  ft->dwLowDateTime = static_cast<DWORD>(t);
  ft->dwHighDateTime = static_cast<DWORD>(t >> 32);
}

DWORD AttributesOf(const struct stat& st, const std::string& name) {
  DWORD a = S_ISDIR(st.st_mode) ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_ARCHIVE;
  if (ReadOnlyMode(st.st_mode)) a |= FILE_ATTRIBUTE_READONLY;
  // The host's convention of a leading dot stands for the hidden attribute; "." and ".." are
  // folders and not hidden names.
  if (!name.empty() && name[0] == '.' && name != "." && name != "..") a |= FILE_ATTRIBUTE_HIDDEN;
  return a;
}

}  // namespace

}  // namespace vt

using vt::ResolvedPath;

// Resolves the path, then checks and opens it under the table's lock, so that two threads cannot
// both pass the sharing check before either is listed. An existing file is opened without being
// changed and is emptied only once all checks have passed; a missing one is created if the
// disposition allows it. Every failure sets the last error and returns INVALID_HANDLE_VALUE.
HANDLE CreateFileW(LPCWSTR path, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES security, DWORD disposition,
                   DWORD flags, HANDLE templateFile) {
  (void)security;
  (void)templateFile;
  // The range test relies on the dispositions being consecutive numbers. TRUNCATE_EXISTING is
  // refused without write access, as the file could not be emptied.
  if (!path || disposition < CREATE_NEW || disposition > TRUNCATE_EXISTING ||
      (disposition == TRUNCATE_EXISTING && !(access & GENERIC_WRITE))) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_HANDLE_VALUE;
  }
  ResolvedPath r = vt::ResolvePath(path);
  if (r.name.empty() || !r.parentExists) {
    SetLastError(r.name.empty() && r.parentExists ? ERROR_ACCESS_DENIED : ERROR_PATH_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
  }
  // The host has no open without access, so an open with neither read nor write starts as
  // read-only here. The object keeps the requested access, and ReadFile still refuses.
  int mode = O_RDONLY;
  if ((access & GENERIC_READ) && (access & GENERIC_WRITE))
    mode = O_RDWR;
  else if (access & GENERIC_WRITE)
    mode = O_WRONLY;
  mode |= O_CLOEXEC;

  vt::OpenFiles& o = vt::Opened();
  std::lock_guard<std::mutex> guard(o.lock);
  std::string host = r.Host();
  struct stat st;
  // stat follows links. A link whose target is gone therefore counts as missing here, and creating
  // over it fails below with ERROR_FILE_EXISTS because of O_EXCL.
  bool exists = r.exists && stat(host.c_str(), &st) == 0;
  int fd = -1;
  if (exists) {
    if (S_ISDIR(st.st_mode)) {
      SetLastError(ERROR_ACCESS_DENIED);
      return INVALID_HANDLE_VALUE;
    }
    if (disposition == CREATE_NEW) {
      SetLastError(ERROR_FILE_EXISTS);
      return INVALID_HANDLE_VALUE;
    }
    bool truncate = disposition == CREATE_ALWAYS || disposition == TRUNCATE_EXISTING;
    // Checked by mode and not left to open, which would let a privileged user write to a read-only
    // file.
    if (vt::ReadOnlyMode(st.st_mode) && ((access & GENERIC_WRITE) || truncate)) {
      SetLastError(ERROR_ACCESS_DENIED);
      return INVALID_HANDLE_VALUE;
    }
    if (vt::SharingClash(st.st_dev, st.st_ino, access, share)) {
      SetLastError(ERROR_SHARING_VIOLATION);
      return INVALID_HANDLE_VALUE;
    }
    // Only regular files open: a FIFO, a socket or a device would block the
    // open (or every read) until some other program answers, and the
    // handheld has no such files. O_NONBLOCK keeps the open itself from
    // waiting; the file's kind is then checked on what was opened.
    if (!S_ISREG(st.st_mode)) {
      SetLastError(ERROR_ACCESS_DENIED);
      return INVALID_HANDLE_VALUE;
    }
    fd = ::open(host.c_str(), mode | O_NONBLOCK);
    bool pathOnly = false;  // a file opened for neither reading nor writing
    // Asking only for size or identity needs no read permission. O_PATH gives a descriptor that
    // fstat accepts but that cannot read or write.
    if (fd < 0 && errno == EACCES && !(access & vt::kDataAccess)) {
      fd = ::open(host.c_str(), O_PATH | O_CLOEXEC);
      pathOnly = true;
    }
    if (fd < 0) {
      SetLastError(vt::ErrorFromErrno(errno));
      return INVALID_HANDLE_VALUE;
    }
    struct stat opened;
    if (fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode)) {  // replaced since the stat above
      ::close(fd);
      SetLastError(ERROR_ACCESS_DENIED);
      return INVALID_HANDLE_VALUE;
    }
    // O_NONBLOCK was only for the open, so it is taken off again. An O_PATH descriptor is left out
    // because fcntl refuses F_SETFL on it.
    if (!pathOnly && fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
      DWORD error = vt::ErrorFromErrno(errno);
      ::close(fd);
      SetLastError(error);
      return INVALID_HANDLE_VALUE;
    }
    // Done after the sharing check instead of with O_TRUNC in the open, so a refused open leaves
    // the contents untouched.
    if (truncate && ::ftruncate(fd, 0) != 0) {
      DWORD error = vt::ErrorFromErrno(errno);
      ::close(fd);
      SetLastError(error);
      return INVALID_HANDLE_VALUE;
    }
  } else {
    if (disposition == OPEN_EXISTING || disposition == TRUNCATE_EXISTING) {
      SetLastError(ERROR_FILE_NOT_FOUND);
      return INVALID_HANDLE_VALUE;
    }
    // A new file takes the spelling it was asked for.
    host = r.HostAsGiven();
    // With 0444 this handle can still write: the permissions of a new file apply to later opens.
    // The process's umask may remove further bits.
    mode_t perms = (flags & FILE_ATTRIBUTE_READONLY) ? 0444 : 0666;
    // O_EXCL makes the open fail if another program created the name since the check, so its file
    // is never taken for a new one.
    fd = ::open(host.c_str(), mode | O_CREAT | O_EXCL, perms);
    if (fd < 0) {
      SetLastError(errno == EEXIST ? ERROR_FILE_EXISTS : vt::ErrorFromErrno(errno));
      return INVALID_HANDLE_VALUE;
    }
  }
  // Asked of the descriptor and not the path, so the identity recorded for sharing is that of the
  // file really opened.
  if (fstat(fd, &st) != 0) {
    DWORD error = vt::ErrorFromErrno(errno);
    ::close(fd);
    SetLastError(error);
    return INVALID_HANDLE_VALUE;
  }
  auto file = std::make_shared<vt::FileObject>(fd, access, share, st.st_dev, st.st_ino);
  file->Remember();
  HANDLE handle = vt::AddHandle(file);
  // The last error is set on success too: it tells a caller of CREATE_ALWAYS or OPEN_ALWAYS
  // whether the file was there before.
  SetLastError(exists && (disposition == CREATE_ALWAYS || disposition == OPEN_ALWAYS) ? ERROR_ALREADY_EXISTS
                                                                                        : ERROR_SUCCESS);
  return handle;
}

// Reads at the object's own pointer with pread until the request is filled or the file ends. With
// 50 bytes in the file and the pointer at 10, asking for 100 returns TRUE with 40 read and leaves
// the pointer at 50; the next read returns TRUE with 0.
BOOL ReadFile(HANDLE handle, LPVOID buffer, DWORD toRead, LPDWORD read, LPOVERLAPPED overlapped) {
  if (read) *read = 0;
  auto f = vt::FileOf(handle);
  if (!f) return FALSE;
  if (overlapped || (!buffer && toRead)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (!(f->Access() & GENERIC_READ)) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  DWORD done = 0;
  BYTE* p = static_cast<BYTE*>(buffer);
  const int64_t at = f->Pos();
  while (done < toRead) {
    ssize_t n = ::pread(f->Fd(), p + done, toRead - done, static_cast<off_t>(at + done));
    if (n < 0) {
      if (errno == EINTR) continue;
      // Bytes read before the error still count: the pointer moves past them and the caller learns
      // their number.
      f->SetPos(at + done);
      if (read) *read = done;
      SetLastError(vt::ErrorFromErrno(errno));
      return FALSE;
    }
    if (n == 0) break;  // end of file: a short read still succeeds
    done += static_cast<DWORD>(n);
  }
  f->SetPos(at + done);
  if (read) *read = done;
  return TRUE;
}

// The counterpart of ReadFile, with pwrite. A pointer beyond the end is allowed; the host fills
// the gap with zeros.
BOOL WriteFile(HANDLE handle, LPCVOID buffer, DWORD toWrite, LPDWORD written, LPOVERLAPPED overlapped) {
  if (written) *written = 0;
  auto f = vt::FileOf(handle);
  if (!f) return FALSE;
  if (overlapped || (!buffer && toWrite)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (!(f->Access() & GENERIC_WRITE)) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  DWORD done = 0;
  const BYTE* p = static_cast<const BYTE*>(buffer);
  const int64_t at = f->Pos();
  // pwrite may take fewer bytes than offered, so the rest is offered again from where it stopped.
  while (done < toWrite) {
    ssize_t n = ::pwrite(f->Fd(), p + done, toWrite - done, static_cast<off_t>(at + done));
    if (n < 0) {
      if (errno == EINTR) continue;
      f->SetPos(at + done);
      if (written) *written = done;
      SetLastError(vt::ErrorFromErrno(errno));
      return FALSE;
    }
    done += static_cast<DWORD>(n);
  }
  f->SetPos(at + done);
  if (written) *written = done;
  return TRUE;
}

// Only computes and stores a position; the descriptor's own offset is neither used nor moved. A
// position past the end is accepted and does not change the file's size.
DWORD SetFilePointer(HANDLE handle, LONG distance, PLONG distanceHigh, DWORD method) {
  auto f = vt::FileOf(handle);
  if (!f) return INVALID_SET_FILE_POINTER;
  int whence = method == FILE_BEGIN ? SEEK_SET : method == FILE_CURRENT ? SEEK_CUR : method == FILE_END ? SEEK_END : -1;
  if (whence < 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_SET_FILE_POINTER;
  }
  // With a high part, the two halves form one signed 64-bit distance: high -1 and low -10 make
  // -10. Without it, the low part alone is signed. The unsigned casts keep the sign of the low
  // half from spilling into the high one.
  int64_t move = distanceHigh ? static_cast<int64_t>((static_cast<uint64_t>(static_cast<uint32_t>(*distanceHigh)) << 32) |
                                                     static_cast<uint32_t>(distance))
                              : static_cast<int64_t>(distance);
  int64_t base = 0;
  if (whence == SEEK_CUR) {
    base = f->Pos();
  } else if (whence == SEEK_END) {
    struct stat st;
    // -1 marks a failed fstat, whose errno the test below then reports.
    base = fstat(f->Fd(), &st) == 0 ? st.st_size : -1;
  }
  if (base < 0) {
    SetLastError(vt::ErrorFromErrno(errno));
    return INVALID_SET_FILE_POINTER;
  }
  if ((move < 0 && base + move < 0)) {
    SetLastError(ERROR_NEGATIVE_SEEK);
    return INVALID_SET_FILE_POINTER;
  }
  int64_t target = base + move;
  // Without a high part the result must fit in 32 bits, and 0xFFFFFFFF is kept free because it is
  // the failure value. The pointer has not been moved yet.
  if (!distanceHigh && target > 0xFFFFFFFELL) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_SET_FILE_POINTER;
  }
  f->SetPos(target);
  if (distanceHigh) *distanceHigh = static_cast<LONG>(static_cast<uint64_t>(target) >> 32);
  // With a high part, a valid low half may equal INVALID_SET_FILE_POINTER; the caller then tells
  // success by this cleared error.
  SetLastError(ERROR_SUCCESS);
  return static_cast<DWORD>(target);
}

DWORD GetFileSize(HANDLE handle, LPDWORD sizeHigh) {
  auto f = vt::FileOf(handle);
  if (!f) return INVALID_FILE_SIZE;
  struct stat st;
  if (fstat(f->Fd(), &st) != 0) {
    SetLastError(vt::ErrorFromErrno(errno));
    return INVALID_FILE_SIZE;
  }
  uint64_t size = static_cast<uint64_t>(st.st_size);
  if (sizeHigh) *sizeHigh = static_cast<DWORD>(size >> 32);
  // A low half of 0xFFFFFFFF is also INVALID_FILE_SIZE, so the error is cleared to mark success.
  // Without sizeHigh the upper half is lost to the caller.
  SetLastError(ERROR_SUCCESS);
  return static_cast<DWORD>(size);
}

BOOL SetEndOfFile(HANDLE handle) {
  auto f = vt::FileOf(handle);
  if (!f) return FALSE;
  if (!(f->Access() & GENERIC_WRITE)) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  // The file ends at the pointer afterwards: a longer file is cut, a shorter one grows with zeros.
  // The pointer itself stays.
  if (::ftruncate(f->Fd(), static_cast<off_t>(f->Pos())) != 0) {
    SetLastError(vt::ErrorFromErrno(errno));
    return FALSE;
  }
  return TRUE;
}

BOOL FlushFileBuffers(HANDLE handle) {
  auto f = vt::FileOf(handle);
  if (!f) return FALSE;
  if (!(f->Access() & GENERIC_WRITE)) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  if (::fsync(f->Fd()) != 0) {
    SetLastError(vt::ErrorFromErrno(errno));
    return FALSE;
  }
  return TRUE;
}

BOOL DeleteFileW(LPCWSTR path) {
  ResolvedPath r = vt::ResolvePath(path);
  if (!r.exists || r.name.empty()) {
    SetLastError(r.name.empty() ? ERROR_PATH_NOT_FOUND : vt::MissingError(r));
    return FALSE;
  }
  std::string host = r.Host();
  vt::OpenFiles& o = vt::Opened();
  // Held until after the unlink, so CreateFileW cannot open the file between the check and its
  // removal.
  std::lock_guard<std::mutex> guard(o.lock);
  struct stat st;
  // lstat looks at the entry itself, as unlink removes a link and not its target.
  if (lstat(host.c_str(), &st) != 0) {
    SetLastError(vt::ErrorFromErrno(errno));
    return FALSE;
  }
  if (S_ISDIR(st.st_mode) || vt::ReadOnlyMode(st.st_mode)) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  if (vt::OpenedHere(st.st_dev, st.st_ino)) {
    SetLastError(ERROR_SHARING_VIOLATION);
    return FALSE;
  }
  if (::unlink(host.c_str()) != 0) {
    SetLastError(vt::ErrorFromErrno(errno));
    return FALSE;
  }
  return TRUE;
}

// Renames files and folders alike, and never replaces a different file. If "readme.txt" is moved
// to "README.TXT", the target resolves to the source itself; the matching device and inode let it
// through, and the rename then uses the new spelling.
BOOL MoveFileW(LPCWSTR from, LPCWSTR to) {
  ResolvedPath src = vt::ResolvePath(from);
  if (!src.exists || src.name.empty()) {
    SetLastError(src.name.empty() ? ERROR_PATH_NOT_FOUND : vt::MissingError(src));
    return FALSE;
  }
  ResolvedPath dst = vt::ResolvePath(to);
  if (!dst.parentExists || dst.name.empty()) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return FALSE;
  }
  std::string srcHost = src.Host();
  vt::OpenFiles& o = vt::Opened();
  std::lock_guard<std::mutex> guard(o.lock);
  struct stat st;
  if (lstat(srcHost.c_str(), &st) != 0) {
    SetLastError(vt::ErrorFromErrno(errno));
    return FALSE;
  }
  if (dst.exists) {
    // The target may only be the source itself, renamed to another spelling.
    struct stat dt;
    if (lstat(dst.Host().c_str(), &dt) != 0 || dt.st_dev != st.st_dev || dt.st_ino != st.st_ino) {
      SetLastError(ERROR_ALREADY_EXISTS);
      return FALSE;
    }
  }
  if (vt::OpenedHere(st.st_dev, st.st_ino)) {
    SetLastError(ERROR_SHARING_VIOLATION);
    return FALSE;
  }
  // RENAME_NOREPLACE refuses a target that another program created since the lookup. It must be
  // off when the target is the source, or a move onto the very same name would fail.
  if (::renameat2(AT_FDCWD, srcHost.c_str(), AT_FDCWD, dst.HostAsGiven().c_str(), dst.exists ? 0 : RENAME_NOREPLACE) != 0) {
    SetLastError(errno == EEXIST ? ERROR_ALREADY_EXISTS : vt::ErrorFromErrno(errno));
    return FALSE;
  }
  return TRUE;
}

// Goes through the handle functions, so the sharing rules hold for both files. Copying a file onto
// itself with CREATE_ALWAYS fails with a sharing violation before anything is emptied, because the
// source handle does not share writing.
BOOL CopyFileW(LPCWSTR from, LPCWSTR to, BOOL failIfExists) {
  HANDLE in = CreateFileW(from, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (in == INVALID_HANDLE_VALUE) return FALSE;
  auto src = vt::FileOf(in);
  struct stat st;
  if (!src || fstat(src->Fd(), &st) != 0) {
    CloseHandle(in);
    SetLastError(ERROR_GEN_FAILURE);
    return FALSE;
  }
  HANDLE out = CreateFileW(to, GENERIC_WRITE, 0, nullptr, failIfExists ? CREATE_NEW : CREATE_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
  if (out == INVALID_HANDLE_VALUE) {
    // Saved first, since CloseHandle may change the last error.
    DWORD error = GetLastError();
    CloseHandle(in);
    SetLastError(error);
    return FALSE;
  }
  auto dst = vt::FileOf(out);
  BOOL ok = TRUE;
  DWORD error = ERROR_SUCCESS;
  static constexpr DWORD kChunk = 64 * 1024;
  std::vector<BYTE> buf(kChunk);
  // Each read and write moves its own file pointer, so no offset is kept here. 150000 bytes go as
  // 65536, 65536 and 18928, then a read of 0 ends the loop.
  for (;;) {
    DWORD got = 0, put = 0;
    if (!ReadFile(in, buf.data(), kChunk, &got, nullptr)) {
      ok = FALSE, error = GetLastError();
      break;
    }
    if (got == 0) break;
    if (!WriteFile(out, buf.data(), got, &put, nullptr) || put != got) {
      ok = FALSE, error = GetLastError();
      break;
    }
  }
  // The copy takes the source's attributes (a read-only source gives a read-only copy).
  if (ok && dst) fchmod(dst->Fd(), st.st_mode & 07777);
  CloseHandle(out);
  CloseHandle(in);
  SetLastError(error);
  return ok;
}

BOOL CreateDirectoryW(LPCWSTR path, LPSECURITY_ATTRIBUTES security) {
  (void)security;
  ResolvedPath r = vt::ResolvePath(path);
  if (r.name.empty() || !r.parentExists) {
    SetLastError(r.name.empty() && r.parentExists ? ERROR_ALREADY_EXISTS : ERROR_PATH_NOT_FOUND);
    return FALSE;
  }
  if (r.exists) {
    SetLastError(ERROR_ALREADY_EXISTS);
    return FALSE;
  }
  // Makes one level only: a missing parent was refused above. EEXIST here means the name appeared
  // since the lookup.
  if (::mkdir(r.HostAsGiven().c_str(), 0777) != 0) {
    SetLastError(errno == EEXIST ? ERROR_ALREADY_EXISTS : vt::ErrorFromErrno(errno));
    return FALSE;
  }
  return TRUE;
}

BOOL RemoveDirectoryW(LPCWSTR path) {
  ResolvedPath r = vt::ResolvePath(path);
  if (!r.exists || r.name.empty()) {
    SetLastError(r.name.empty() ? ERROR_ACCESS_DENIED : vt::MissingError(r));
    return FALSE;
  }
  std::string host = r.Host();
  struct stat st;
  if (lstat(host.c_str(), &st) != 0) {
    SetLastError(vt::ErrorFromErrno(errno));
    return FALSE;
  }
  // Because of lstat, a link to a folder is not taken for a folder.
  if (!S_ISDIR(st.st_mode)) {
    SetLastError(ERROR_DIRECTORY);
    return FALSE;
  }
  if (::rmdir(host.c_str()) != 0) {
    // The host may report a folder that still has entries as EEXIST or ENOTEMPTY; both come out as
    // ERROR_DIR_NOT_EMPTY.
    SetLastError(errno == EEXIST ? ERROR_DIR_NOT_EMPTY : vt::ErrorFromErrno(errno));
    return FALSE;
  }
  return TRUE;
}

DWORD GetFileAttributesW(LPCWSTR path) {
  ResolvedPath r = vt::ResolvePath(path);
  if (!r.exists) {
    SetLastError(vt::MissingError(r));
    return INVALID_FILE_ATTRIBUTES;
  }
  struct stat st;
  // Follows links, so the attributes are the target's, while the hidden one comes from the name in
  // the path.
  if (stat(r.Host().c_str(), &st) != 0) {
    SetLastError(vt::ErrorFromErrno(errno));
    return INVALID_FILE_ATTRIBUTES;
  }
  return vt::AttributesOf(st, r.name);
}

BOOL SetFileAttributesW(LPCWSTR path, DWORD attributes) {
  ResolvedPath r = vt::ResolvePath(path);
  if (!r.exists) {
    SetLastError(vt::MissingError(r));
    return FALSE;
  }
  std::string host = r.Host();
  struct stat st;
  if (stat(host.c_str(), &st) != 0) {
    SetLastError(vt::ErrorFromErrno(errno));
    return FALSE;
  }
  // Only the read-only attribute has a host counterpart: the write permissions.
  mode_t mode = st.st_mode & 07777;
  // Setting read-only takes every write bit: 0755 becomes 0555. Clearing it gives writing back to
  // the owner, and to the group if it may read: 0444 becomes 0664, 0400 becomes 0600. A mode that
  // already has a write bit stays as it is.
  if (attributes & FILE_ATTRIBUTE_READONLY)
    mode &= ~static_cast<mode_t>(0222);
  else if (vt::ReadOnlyMode(mode))
    mode |= S_IWUSR | ((mode & S_IRGRP) ? S_IWGRP : 0);
  // Without a change chmod is not called, so the request also succeeds on a file whose mode this
  // user may not change.
  if (mode != (st.st_mode & 07777) && ::chmod(host.c_str(), mode) != 0) {
    SetLastError(vt::ErrorFromErrno(errno));
    return FALSE;
  }
  return TRUE;
}

// ---- searches ----

namespace vt {

namespace {

// Wildcard match without regard to case: '*' any run, '?' any one character.
bool Matches(const char16_t* pat, const char16_t* name) {
  // The last '*' seen and the place in name where its run currently ends. Going back to the last
  // one is enough, so no recursion is needed.
  const char16_t* star = nullptr;
  const char16_t* resume = nullptr;
  while (*name) {
    if (*pat == u'*') {
      star = pat++;
      resume = name;
    } else if (*pat == u'?' || (*pat && FoldCase(*pat) == FoldCase(*name))) {
      ++pat, ++name;
    } else if (star) {
      // Lets the last '*' take one more character and tries again behind it. For "a*c" and "abcc"
      // its run grows from nothing to "b" and then "bc", where the final "c" matches.
      pat = star + 1;
      name = ++resume;
    } else {
      return false;
    }
  }
  while (*pat == u'*') ++pat;
  return *pat == 0;
}

bool MatchesPattern(const std::u16string& pat, const std::u16string& name) {
  if (Matches(pat.c_str(), name.c_str())) return true;
  // "name.*" also finds "name" without an extension, and "*.*" finds everything.
  if (pat.size() >= 2 && pat.compare(pat.size() - 2, 2, u".*") == 0 && name.find(u'.') == std::u16string::npos)
    return Matches(pat.substr(0, pat.size() - 2).c_str(), name.c_str());
  return false;
}

struct FoundEntry {
  WIN32_FIND_DATAW data;
};

// The results of one search, gathered in full by FindFirstFileW. Files added or removed later do
// not change what FindNextFileW returns; next is the index of the entry it hands out.
class FindObject final : public HandleObject {
 public:
  std::vector<FoundEntry> entries;
  size_t next = 0;
};

void FillFindData(const struct stat& st, const std::string& name, WIN32_FIND_DATAW* d) {
  std::memset(d, 0, sizeof *d);
  d->dwFileAttributes = AttributesOf(st, name);
  // The host's stat has no creation time, so the time of the last write stands in for it.
  ToFileTime(st.st_mtim, &d->ftCreationTime);
  ToFileTime(st.st_atim, &d->ftLastAccessTime);
  ToFileTime(st.st_mtim, &d->ftLastWriteTime);
  uint64_t size = S_ISDIR(st.st_mode) ? 0 : static_cast<uint64_t>(st.st_size);
  d->nFileSizeHigh = static_cast<DWORD>(size >> 32);
  d->nFileSizeLow = static_cast<DWORD>(size);
  std::u16string wide = FromUtf8(name);
  // A longer name is cut to leave room for the terminating zero in cFileName.
  size_t n = std::min<size_t>(wide.size(), MAX_PATH - 1);
  std::memcpy(d->cFileName, wide.data(), n * sizeof(WCHAR));
  d->cFileName[n] = 0;
}

}  // namespace

}  // namespace vt

HANDLE FindFirstFileW(LPCWSTR pattern, LPWIN32_FIND_DATAW data) {
  if (!pattern || !data) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_HANDLE_VALUE;
  }
  std::u16string text(pattern);
  // The folder keeps its separator, so "\*.dat" searches the root and not the current directory.
  // Wildcards work only in the last part; the folder is resolved as an ordinary path.
  size_t cut = text.find_last_of(u"\\/");
  std::u16string folder = cut == std::u16string::npos ? u"" : text.substr(0, cut + 1);
  std::u16string name = cut == std::u16string::npos ? text : text.substr(cut + 1);
  if (name.empty()) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
  }
  std::string host;
  if (!folder.empty()) {
    ResolvedPath r = vt::ResolvePath(folder.c_str());
    host = r.name.empty() ? r.folder : r.Host();
    if ((!r.name.empty() && !r.exists) || !vt::IsFolder(host)) {
      SetLastError(ERROR_PATH_NOT_FOUND);
      return INVALID_HANDLE_VALUE;
    }
  }
  DIR* dir = opendir(host.empty() ? "." : host.c_str());
  if (!dir) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
  }
  std::vector<std::string> names;
  while (dirent* e = readdir(dir)) {
    if (!std::strcmp(e->d_name, ".") || !std::strcmp(e->d_name, "..")) continue;
    if (vt::MatchesPattern(name, vt::FromUtf8(e->d_name))) names.emplace_back(e->d_name);
  }
  closedir(dir);
  // readdir has no fixed order; sorting by bytes makes searches repeatable.
  std::sort(names.begin(), names.end());
  auto find = std::make_shared<vt::FindObject>();
  for (const std::string& n : names) {
    struct stat st;
    // Skips an entry that vanished since it was listed, or a link without a target.
    if (stat(vt::Join(host, n).c_str(), &st) != 0) continue;
    find->entries.emplace_back();
    vt::FillFindData(st, n, &find->entries.back().data);
  }
  if (find->entries.empty()) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
  }
  *data = find->entries[0].data;
  // Entry 0 has just been handed out, so FindNextFileW goes on with entry 1.
  find->next = 1;
  HANDLE handle = vt::AddHandle(find);
  SetLastError(ERROR_SUCCESS);
  return handle;
}

BOOL FindNextFileW(HANDLE handle, LPWIN32_FIND_DATAW data) {
  auto find = vt::FindHandleAs<vt::FindObject>(handle);
  if (!find || !data) {
    SetLastError(find ? ERROR_INVALID_PARAMETER : ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (find->next >= find->entries.size()) {
    SetLastError(ERROR_NO_MORE_FILES);
    return FALSE;
  }
  *data = find->entries[find->next++].data;
  return TRUE;
}

BOOL FindClose(HANDLE handle) {
  // The type is checked first, so that a file's handle passed here by mistake is not closed.
  if (!vt::FindHandleAs<vt::FindObject>(handle)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  return CloseHandle(handle);
}

// ---- host path mapping ----

std::string VtHostPath(LPCWSTR path) { return vt::ResolvePath(path).Host(); }

// Only converts the text and swaps the separators; the disk is not consulted. n counts WCHARs with
// the terminator: "a/b" needs 4. If it does not fit, the buffer becomes an empty string, or stays
// untouched when n is 0.
BOOL VtHandheldPath(const char* hostPath, LPWSTR buf, DWORD n) {
  if (!hostPath || !buf) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::u16string wide = vt::FromUtf8(hostPath);
  std::replace(wide.begin(), wide.end(), u'/', u'\\');
  if (wide.size() + 1 > n) {
    if (n) buf[0] = 0;
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  std::memcpy(buf, wide.c_str(), (wide.size() + 1) * sizeof(WCHAR));
  return TRUE;
}

std::string VtToUtf8(LPCWSTR s, int len) {
  if (!s) return {};
  // A negative len means that s ends with a zero; otherwise exactly len units are converted, zeros
  // included.
  size_t n = len < 0 ? std::char_traits<char16_t>::length(s) : static_cast<size_t>(len);
  return vt::ToUtf8(std::u16string_view(s, n));
}

std::u16string VtFromUtf8(const char* s) {
  if (!s) return {};
  return vt::FromUtf8(s);
}
