// Single instance across processes: a lock file (flock, released by the
// kernel when the holder dies, so a stale file never counts) and a Unix socket
// per class; one listener thread per process answers "raise" requests.
#include "user/instance.h"

#include "backend.h"
#include <vt/testing.h>
#include "text/unicode.h"
#include "user/window_state.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace vt {

namespace {

constexpr const char kRaise[] = "raise\n";
constexpr const char kOk[] = "ok\n";
constexpr int kTimeoutMs = 1000;
constexpr int kWaitForHolderMs = 3000;

// The folder of the locks and sockets: VANTOREL_INSTANCE_DIR; else, with a
// host window, the user's runtime folder or a private folder in /tmp made for
// it. Headless runs (tests, CI) look for no other instance unless they name a
// folder, so that parallel runs never take each other for a running copy.
// Empty when there is no folder or it is not safe to use.
const std::string& Folder() {
  static const std::string* folder = [] {
    uid_t uid = getuid();
    auto usable = [uid](const std::string& path) {
      struct stat st;
      return lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == uid && (st.st_mode & 022) == 0;
    };
    if (const char* dir = std::getenv("VANTOREL_INSTANCE_DIR"); dir && *dir) {
      if (dir[0] == '/' && usable(dir)) return new std::string(dir);
      std::fprintf(stderr, "vantorel: VANTOREL_INSTANCE_DIR=\"%s\" is not a private folder of this user\n", dir);
      return new std::string;
    }
    if (!SharesDesktop()) return new std::string;
    if (const char* run = std::getenv("XDG_RUNTIME_DIR"); run && run[0] == '/' && usable(run))
      return new std::string(run);
    std::string tmp = "/tmp/vantorel-" + std::to_string(uid);
    mkdir(tmp.c_str(), 0700);
    struct stat st;
    if (usable(tmp) && lstat(tmp.c_str(), &st) == 0 && (st.st_mode & 077) == 0) return new std::string(tmp);
    std::fprintf(stderr, "vantorel: no private runtime folder (%s); other instances are not looked for\n",
                 tmp.c_str());
    return new std::string;
  }();
  return *folder;
}

uint64_t Fnv1a(const std::string& text) {
  uint64_t h = 0xCBF29CE484222325ull;
  for (unsigned char c : text) {
    h ^= c;
    h *= 0x100000001B3ull;
  }
  return h;
}

void SleepRealMs(int ms) {
  timespec ts{0, static_cast<long>(ms) * 1000000L};
  while (nanosleep(&ts, &ts) != 0 && errno == EINTR) {
  }
}

bool FillAddress(const std::string& path, sockaddr_un* addr) {
  std::memset(addr, 0, sizeof *addr);
  addr->sun_family = AF_UNIX;
  if (path.size() >= sizeof addr->sun_path) return false;
  std::memcpy(addr->sun_path, path.c_str(), path.size() + 1);
  return true;
}

void SetTimeouts(int fd) {
  timeval tv{kTimeoutMs / 1000, (kTimeoutMs % 1000) * 1000};
  setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
  setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
}

bool WriteAll(int fd, const char* text) {
  size_t n = std::strlen(text), done = 0;
  while (done < n) {
    ssize_t w = send(fd, text + done, n - done, MSG_NOSIGNAL);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return false;
    done += static_cast<size_t>(w);
  }
  return true;
}

// Reads one line of at most 63 characters; FALSE on a timeout, an error or a
// longer line.
bool ReadLine(int fd, std::string* line) {
  line->clear();
  char c;
  while (line->size() < 64) {
    ssize_t r = recv(fd, &c, 1, 0);
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) return false;
    line->push_back(c);
    if (c == '\n') return true;
  }
  return false;
}

// A class this process holds.
// (From FindWindowW a process claims a class before it has a window of it.)
struct Held {
  std::u16string key;   // lower case
  std::string name;     // as registered, UTF-8, for the trace
  std::string base;     // path without ending
  int lockFd = -1;
  int listenFd = -1;
  std::vector<HWND> windows;
  bool pending = false;  // a raise request arrived
};

struct Proxy {
  std::u16string key;
  std::string base;
};

struct InstanceState {
  std::mutex lock;
  std::vector<std::unique_ptr<Held>> held;
  std::vector<Proxy> proxies;
  std::atomic<bool> pending{false};
  // The listener thread and what it is told.
  bool listening = false;
  int wakeFds[2] = {-1, -1};
  std::vector<int> toClose;  // listening sockets the listener closes when it next looks
};

InstanceState& Inst() {
  static InstanceState* s = new InstanceState;  // the listener may run until the process ends
  return *s;
}

constexpr uintptr_t kProxyBase = 0x7F000001;  // odd: real handles are multiples of 4

void WakeListener(InstanceState& s) {
  if (s.wakeFds[1] < 0) return;
  char c = 1;
  while (write(s.wakeFds[1], &c, 1) < 0 && errno == EINTR) {
  }
}

// Answers one connection on a held class's socket.
void Answer(InstanceState& s, int listenFd) {
  int fd = accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC);
  if (fd < 0) return;
  ucred peer{};
  socklen_t len = sizeof peer;
  bool same = getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &len) == 0 && peer.uid == getuid();
  SetTimeouts(fd);
  std::string line;
  if (same && ReadLine(fd, &line) && line == kRaise) {
    HWND post = nullptr;
    {
      std::lock_guard<std::mutex> g(s.lock);
      for (auto& h : s.held) {
        if (h->listenFd != listenFd || h->windows.empty()) continue;
        h->pending = true;
        s.pending = true;
        post = h->windows.front();
      }
    }
    // The request reaches the program's thread through its queue.
    if (post) PostMessageW(post, WM_NULL, 0, 0);
    WriteAll(fd, post ? kOk : "gone\n");
  } else {
    WriteAll(fd, "?\n");
  }
  close(fd);
}

void Listen() {
  InstanceState& s = Inst();
  for (;;) {
    std::vector<pollfd> fds;
    {
      std::lock_guard<std::mutex> g(s.lock);
      for (int fd : s.toClose) close(fd);
      s.toClose.clear();
      fds.push_back(pollfd{s.wakeFds[0], POLLIN, 0});
      for (auto& h : s.held)
        if (h->listenFd >= 0) fds.push_back(pollfd{h->listenFd, POLLIN, 0});
    }
    int n = poll(fds.data(), fds.size(), -1);
    if (n < 0) {
      if (errno == EINTR) continue;
      return;
    }
    if (fds[0].revents) {
      char buf[64];
      while (read(s.wakeFds[0], buf, sizeof buf) > 0) {
      }
      continue;  // the set of sockets changed: look again
    }
    for (size_t i = 1; i < fds.size(); ++i)
      if (fds[i].revents & POLLIN) Answer(s, fds[i].fd);
  }
}

// Starts the listener on first use (lock held).
bool StartListener(InstanceState& s) {
  if (s.listening) return true;
  if (pipe2(s.wakeFds, O_CLOEXEC | O_NONBLOCK) != 0) return false;
  std::thread(Listen).detach();
  s.listening = true;
  return true;
}

// Takes the class's lock; -1 when it cannot be had, with *heldByOther set
// when that is because another live process holds it.
int TakeLock(const std::string& path, bool* heldByOther) {
  *heldByOther = false;
  for (int attempt = 0; attempt < 20; ++attempt) {
    int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return -1;
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
      close(fd);
      if (errno != EWOULDBLOCK) return -1;
      // Held: by its owner, or for a moment by a process that looks.
      *heldByOther = true;
      SleepRealMs(1);
      continue;
    }
    *heldByOther = false;
    // The file may have been removed by its last holder in between: only the
    // file that still has the name counts.
    struct stat mine, named;
    if (fstat(fd, &mine) == 0 && stat(path.c_str(), &named) == 0 && mine.st_dev == named.st_dev &&
        mine.st_ino == named.st_ino) {
      std::string pid = std::to_string(getpid()) + "\n";
      if (ftruncate(fd, 0) == 0 && pwrite(fd, pid.data(), pid.size(), 0) < 0) {
        // The number is only for people looking at the folder.
      }
      return fd;
    }
    close(fd);
  }
  return -1;
}

// Asks the holder of a class to raise its window. The holder may have taken
// the lock a moment ago and not made its window and socket yet: waits up to
// kWaitForHolderMs for them while the lock stays held.
bool AskHolderToRaise(const std::string& base) {
  sockaddr_un addr;
  if (!FillAddress(base + ".sock", &addr)) return false;
  for (int waited = 0;; waited += 10) {
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    SetTimeouts(fd);
    bool connected = connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
    std::string reply;
    bool ok = connected && WriteAll(fd, kRaise) && ReadLine(fd, &reply) && reply == kOk;
    close(fd);
    if (ok) return true;
    if ((connected && reply != "gone\n") || waited >= kWaitForHolderMs) return false;
    // No socket yet, or a holder without its window yet: is it still there?
    int lock = open((base + ".lock").c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    bool held = lock >= 0 && flock(lock, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    if (lock >= 0) close(lock);
    if (!held) return false;
    SleepRealMs(10);
  }
}

int OpenListener(const std::string& path) {
  sockaddr_un addr;
  if (!FillAddress(path, &addr)) return -1;
  unlink(path.c_str());  // left by a holder that died: the lock is ours now
  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) return -1;
  if (bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || listen(fd, 8) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

std::u16string ClassOf(HWND hwnd) {
  WCHAR name[257];
  int n = GetClassNameW(hwnd, name, 257);
  return std::u16string(name, n > 0 ? static_cast<size_t>(n) : 0);
}

}  // namespace

std::string InstanceBasePath(const std::u16string& className) {
  const std::string& folder = Folder();
  if (folder.empty()) return "";
  std::u16string key = LowerCase(className);
  std::string utf8 = ToUtf8(key);
  char hash[17];
  std::snprintf(hash, sizeof hash, "%016llx", static_cast<unsigned long long>(Fnv1a(utf8)));
  std::string readable;
  for (char c : utf8) {
    if (readable.size() >= 24) break;
    bool plain = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
    if (plain) readable.push_back(c);
    else if (!readable.empty() && readable.back() != '_') readable.push_back('_');
  }
  std::string base = folder + "/vantorel-" + readable + "-" + hash;
  if (base.size() + 5 >= sizeof(sockaddr_un{}.sun_path)) base = folder + "/vt-" + hash;
  return base;
}

namespace {

// Holds the class from now on (lock taken): its socket is opened with its
// first window.
Held* Claim(InstanceState& s, const std::u16string& cls, const std::string& base, int lockFd) {
  auto h = std::make_unique<Held>();
  h->key = LowerCase(cls);
  h->name = ToUtf8(cls);
  h->base = base;
  h->lockFd = lockFd;
  Held* claimed = h.get();
  std::lock_guard<std::mutex> g(s.lock);
  s.held.push_back(std::move(h));
  return claimed;
}

}  // namespace

void InstanceWindowCreated(HWND hwnd) {
  if (GetWindowLongW(hwnd, GWL_STYLE) & WS_CHILD) return;
  std::u16string cls = ClassOf(hwnd);
  if (cls.empty()) return;
  std::u16string key = LowerCase(cls);
  InstanceState& s = Inst();
  Held* h = nullptr;
  {
    std::lock_guard<std::mutex> g(s.lock);
    for (auto& held : s.held)
      if (held->key == key) h = held.get();
  }
  if (!h) {
    std::string base = InstanceBasePath(cls);
    if (base.empty()) return;
    // The lock decides: when another process holds it, that one is the
    // instance; it is asked to come forward, and this copy ends. (A holder
    // that gives the class up meanwhile leaves the lock to be taken again.)
    int lockFd = -1;
    bool heldByOther = false, raised = false;
    for (int attempt = 0; attempt < 3; ++attempt) {
      lockFd = TakeLock(base + ".lock", &heldByOther);
      if (lockFd >= 0 || !heldByOther) break;
      raised = AskHolderToRaise(base);
      if (raised) break;
    }
    if (lockFd < 0 && heldByOther) {
      std::fprintf(stderr, "vantorel: %s already runs in another process%s; this copy ends\n", ToUtf8(cls).c_str(),
                   raised ? ", which was asked to come forward" : "");
      std::fflush(nullptr);
      std::_Exit(0);
    }
    if (lockFd < 0) return;  // no lock to be had here: this process runs on its own
    h = Claim(s, cls, base, lockFd);
  }
  std::lock_guard<std::mutex> g(s.lock);
  h->windows.push_back(hwnd);
  if (h->listenFd < 0 && StartListener(s)) {
    h->listenFd = OpenListener(h->base + ".sock");
    if (h->listenFd < 0) std::fprintf(stderr, "vantorel: cannot listen on %s.sock\n", h->base.c_str());
    WakeListener(s);
  }
}

void InstanceWindowDestroyed(HWND hwnd) {
  InstanceState& s = Inst();
  std::lock_guard<std::mutex> g(s.lock);
  for (auto it = s.held.begin(); it != s.held.end(); ++it) {
    Held& h = **it;
    auto w = std::find(h.windows.begin(), h.windows.end(), hwnd);
    if (w == h.windows.end()) continue;
    h.windows.erase(w);
    if (!h.windows.empty()) return;
    // The last window of the class: give the class up. The names go first,
    // then the lock, so that a new holder never sees our socket.
    if (h.listenFd >= 0) {
      unlink((h.base + ".sock").c_str());
      s.toClose.push_back(h.listenFd);
      WakeListener(s);
    }
    unlink((h.base + ".lock").c_str());
    close(h.lockFd);
    s.held.erase(it);
    return;
  }
}

HWND InstanceFindRemote(LPCWSTR className) {
  if (!className || IS_INTRESOURCE(className) || !*className) return nullptr;
  std::u16string key = LowerCase(className);
  InstanceState& s = Inst();
  {
    std::lock_guard<std::mutex> g(s.lock);
    for (auto& h : s.held)
      if (h->key == key) return nullptr;  // ours, and none of its windows is left
  }
  std::string base = InstanceBasePath(className);
  if (base.empty()) return nullptr;
  // Looking and taking are one step: the class's lock. A copy that gets it is
  // the instance (even before it has a window); one that does not finds the
  // holder.
  bool heldByOther = false;
  int lockFd = TakeLock(base + ".lock", &heldByOther);
  if (lockFd >= 0) {
    Claim(s, className, base, lockFd);
    return nullptr;
  }
  if (!heldByOther) return nullptr;
  std::lock_guard<std::mutex> g(s.lock);
  size_t i = 0;
  while (i < s.proxies.size() && s.proxies[i].key != key) ++i;
  if (i == s.proxies.size()) s.proxies.push_back(Proxy{key, base});
  return reinterpret_cast<HWND>(kProxyBase + 4 * i);
}

bool InstanceIsProxy(HWND hwnd) {
  uintptr_t v = reinterpret_cast<uintptr_t>(hwnd);
  if (v < kProxyBase || (v - kProxyBase) % 4) return false;
  InstanceState& s = Inst();
  std::lock_guard<std::mutex> g(s.lock);
  return (v - kProxyBase) / 4 < s.proxies.size();
}

BOOL InstanceRaiseRemote(HWND proxy) {
  if (!InstanceIsProxy(proxy)) return FALSE;
  std::string base;
  {
    InstanceState& s = Inst();
    std::lock_guard<std::mutex> g(s.lock);
    base = s.proxies[(reinterpret_cast<uintptr_t>(proxy) - kProxyBase) / 4].base;
  }
  return AskHolderToRaise(base) ? TRUE : FALSE;
}

void InstanceService() {
  InstanceState& s = Inst();
  if (!s.pending.load(std::memory_order_acquire)) return;
  struct Due {
    HWND hwnd;
    std::string name;
  };
  std::vector<Due> due;
  {
    std::lock_guard<std::mutex> g(s.lock);
    s.pending = false;
    for (auto& h : s.held) {
      if (!h->pending) continue;
      h->pending = false;
      if (!h->windows.empty()) due.push_back(Due{h->windows.front(), h->name});
    }
  }
  for (const Due& d : due) {
    Trace("raise %s", d.name.c_str());
    SetForegroundWindow(d.hwnd);
    GetBackend().RaiseWindow(d.hwnd);
  }
}

}  // namespace vt
