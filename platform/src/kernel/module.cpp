// Libraries over the host's dynamic loader. A module handle is the loader's
// own handle (its link map), so GetModuleFileNameW and the resources know it;
// the shell library is built in and has a handle of its own.

#include <windows.h>
#include <vt/ext.h>

#include "kernel/module_internal.h"
#include "user/shell.h"

#include <dirent.h>
#include <dlfcn.h>
#include <link.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace {

struct Loaded {
  std::mutex lock;
  std::map<void*, int> counts;  // handles LoadLibraryW answered, and how often
};

Loaded& State() {
  static Loaded* s = new Loaded;  // lives to the end: libraries are freed from static destructors
  return *s;
}

bool EqualsIgnoreCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x + 32);
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y + 32);
    if (x != y) return false;
  }
  return true;
}

bool EndsWithIgnoreCase(const std::string& s, const char* tail) {
  std::string t = tail;
  return s.size() >= t.size() && EqualsIgnoreCase(s.substr(s.size() - t.size()), t);
}

// The file names a library name may have on the host: "X.DLL" (or "X", which
// the system completes with .DLL) is also X.so and libX.so.
std::vector<std::string> FileCandidates(const std::string& base) {
  if (EndsWithIgnoreCase(base, ".dll")) {
    std::string stem = base.substr(0, base.size() - 4);
    return {base, stem + ".so", "lib" + stem + ".so"};
  }
  if (base.find('.') == std::string::npos) return {base + ".so", "lib" + base + ".so", base + ".dll"};
  return {base};
}

bool IsFile(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The file name in dir, with the exact spelling first, else any spelling that
// matches without regard to case.
std::string FindInFolder(const std::string& dir, const std::string& name) {
  std::string prefix = dir.empty() ? "" : (dir.back() == '/' ? dir : dir + "/");
  if (IsFile(prefix + name)) return prefix + name;
  DIR* d = opendir(dir.empty() ? "." : dir.c_str());
  if (!d) return {};
  std::string found;
  while (struct dirent* e = readdir(d)) {
    if (EqualsIgnoreCase(e->d_name, name) && IsFile(prefix + e->d_name)) {
      found = prefix + e->d_name;
      break;
    }
  }
  closedir(d);
  return found;
}

std::string ProgramFolder() {
  char buf[4096];
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return {};
  buf[n] = 0;
  std::string path = buf;
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash == 0 ? 1 : slash);
}

void* Open(const std::string& path) {
  void* h = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!h && path.find('/') != std::string::npos) {
    const char* why = dlerror();
    std::fprintf(stderr, "vantorel: cannot load %s: %s\n", path.c_str(), why ? why : "unknown error");
  }
  return h;
}

// Loads the first of the candidates found in one of the folders; with no
// folder given, the host's own search.
void* LoadFrom(const std::vector<std::string>& folders, const std::vector<std::string>& names) {
  for (const std::string& dir : folders) {
    for (const std::string& name : names) {
      std::string path = FindInFolder(dir, name);
      if (path.empty()) continue;
      if (path.find('/') == std::string::npos) path = "./" + path;
      if (void* h = Open(path)) return h;
    }
  }
  return nullptr;
}

bool AsciiName(LPCWSTR name, std::string* out) {
  out->clear();
  for (LPCWSTR p = name; *p; ++p) {
    if (*p >= 0x80) return false;
    out->push_back(static_cast<char>(*p));
  }
  return !out->empty();
}

const void* ProgramMap() {
  static const void* map = [] {
    link_map* m = nullptr;
    if (dlinfo(vt::ProgramModule(), RTLD_DI_LINKMAP, &m) != 0) m = nullptr;
    return static_cast<const void*>(m);
  }();
  return map;
}

}  // namespace

namespace vt {

HMODULE ProgramModule() {
  static void* handle = dlopen(nullptr, RTLD_LAZY);
  return static_cast<HMODULE>(handle);
}

link_map* ModuleAt(const void* address) {
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 35))
  dl_find_object found;
  if (_dl_find_object(const_cast<void*>(address), &found) != 0) return nullptr;
  return found.dlfo_link_map;
#else
  Dl_info info;
  link_map* owner = nullptr;
  return dladdr1(address, &info, reinterpret_cast<void**>(&owner), RTLD_DL_LINKMAP) ? owner : nullptr;
#endif
}

const void* ModuleIdentity(HMODULE module) {
  if (!module || module == ShellModule()) return nullptr;
  if (module == ProgramModule()) return ProgramMap();
  // A loader handle is one of the loaded modules' link maps: compare with each
  // (no pointer that is not one is ever given to the loader).
  const link_map* m = static_cast<const link_map*>(ProgramMap());
  while (m && m->l_prev) m = m->l_prev;
  for (; m; m = m->l_next)
    if (static_cast<const void*>(m) == static_cast<const void*>(module)) return m;
  // An address inside a module names it.
  return ModuleAt(module);
}

}  // namespace vt

HMODULE LoadLibraryW(LPCWSTR fileName) {
  if (!fileName || !*fileName) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  std::u16string wide(fileName);
  size_t cut = wide.find_last_of(u"\\/");
  std::string base = VtToUtf8(wide.c_str() + (cut == std::u16string::npos ? 0 : cut + 1));
  if (EqualsIgnoreCase(base, "aygshell.dll") || EqualsIgnoreCase(base, "aygshell")) return vt::ShellModule();

  std::vector<std::string> names = FileCandidates(base);
  void* h = nullptr;
  if (cut != std::u16string::npos) {
    // A path: that folder only (the handheld's form mapped to the host's).
    std::u16string folder = wide.substr(0, cut);
    std::string dir;
    if (folder.empty())
      dir = "/";
    else if (folder.find(u'\\') == std::u16string::npos)
      dir = VtToUtf8(folder.c_str());  // already a host path
    else
      dir = VtHostPath(folder.c_str());
    h = LoadFrom({dir}, names);
  } else {
    // Beside the program, then the working folder, then the host's search.
    h = LoadFrom({ProgramFolder(), ""}, names);
    for (size_t i = 0; !h && i < names.size(); ++i) h = dlopen(names[i].c_str(), RTLD_NOW | RTLD_LOCAL);
  }
  if (!h) {
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
  }
  Loaded& s = State();
  std::lock_guard<std::mutex> guard(s.lock);
  ++s.counts[h];
  return static_cast<HMODULE>(h);
}

BOOL FreeLibrary(HMODULE module) {
  if (module && module == vt::ShellModule()) return TRUE;
  Loaded& s = State();
  {
    std::lock_guard<std::mutex> guard(s.lock);
    auto it = s.counts.find(module);
    if (!module || it == s.counts.end()) {
      SetLastError(ERROR_INVALID_HANDLE);
      return FALSE;
    }
    if (--it->second == 0) s.counts.erase(it);
  }
  // Outside the lock: the library's static destructors run here and may call
  // back into the platform.
  if (dlclose(module) != 0) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  return TRUE;
}

FARPROC GetProcAddressW(HMODULE module, LPCWSTR procName) {
  if (!procName) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  std::string name;
  if (IS_INTRESOURCE(procName) || !AsciiName(procName, &name)) {
    SetLastError(ERROR_PROC_NOT_FOUND);  // host libraries export no ordinals
    return nullptr;
  }
  if (module && module == vt::ShellModule()) {
    FARPROC proc = vt::ShellProcAddress(name.c_str());
    if (!proc) SetLastError(ERROR_PROC_NOT_FOUND);
    return proc;
  }
  const void* identity = vt::ModuleIdentity(module);
  if (!identity || static_cast<const void*>(module) != identity) {
    // Only module handles: the program's or one the loader gave out.
    if (!(module && module == vt::ProgramModule())) {
      SetLastError(ERROR_INVALID_HANDLE);
      return nullptr;
    }
  }
  void* sym = dlsym(module, name.c_str());
  // The loader also searches the module's dependencies (for the program: every
  // global library); only the module's own exports count.
  if (!sym || static_cast<const void*>(vt::ModuleAt(sym)) != identity) {
    SetLastError(ERROR_PROC_NOT_FOUND);
    return nullptr;
  }
  return reinterpret_cast<FARPROC>(sym);
}
