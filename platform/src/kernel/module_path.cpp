// The program's and the libraries' own paths, in the handheld's form.
#include "kernel/files_internal.h"
#include "kernel/module_internal.h"
#include <vt/ext.h>

#include <dlfcn.h>
#include <link.h>
#include <unistd.h>

#include <cstring>
#include <string>

namespace {

// The handle of the program itself: what dlopen answers for no name.
void* ProgramHandle() {
  static void* handle = dlopen(nullptr, RTLD_LAZY);
  return handle;
}

std::string ProgramPath() {
  char buf[4096];
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return {};
  buf[n] = 0;
  return buf;
}

// The host path of a module handle: a handle from dlopen (LoadLibraryW), the
// program's own handle, or an address inside a loaded module. Empty when the
// handle names nothing loaded.
std::string ModulePath(HMODULE module) {
  void* handle = module;
  if (!handle || handle == ProgramHandle()) return ProgramPath();
  // A dlopen handle is one of the loaded modules' link maps: compare with each
  // before asking the loader, which must not be given anything else.
  link_map* map = nullptr;
  if (dlinfo(ProgramHandle(), RTLD_DI_LINKMAP, &map) == 0) {
    while (map && map->l_prev) map = map->l_prev;
    for (link_map* m = map; m; m = m->l_next) {
      if (static_cast<void*>(m) != handle) continue;
      link_map* found = nullptr;
      if (dlinfo(handle, RTLD_DI_LINKMAP, &found) != 0 || !found) found = m;
      if (!found->l_name || !*found->l_name) return ProgramPath();
      return found->l_name;
    }
  }
  // An address inside a loaded module names that module.
  if (const link_map* owner = vt::ModuleAt(handle)) {
    if (!owner->l_name || !*owner->l_name) return ProgramPath();
    return owner->l_name;
  }
  return {};
}

}  // namespace

DWORD GetModuleFileNameW(HMODULE module, LPWSTR name, DWORD size) {
  std::string host = ModulePath(module);
  if (host.empty()) {
    SetLastError(ERROR_MOD_NOT_FOUND);
    return 0;
  }
  if (!name || size == 0) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  std::u16string wide = VtFromUtf8(host.c_str());
  for (char16_t& c : wide)
    if (c == u'/') c = u'\\';
  if (wide.size() + 1 > size) {
    // Cut to fit, still terminated, as the system does.
    std::memcpy(name, wide.data(), (size - 1) * sizeof(WCHAR));
    name[size - 1] = 0;
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return size;
  }
  std::memcpy(name, wide.c_str(), (wide.size() + 1) * sizeof(WCHAR));
  SetLastError(ERROR_SUCCESS);
  return static_cast<DWORD>(wide.size());
}

HMODULE GetModuleHandleW(LPCWSTR name) {
  if (!name) return static_cast<HMODULE>(ProgramHandle());
  // A loaded module whose file name equals the name without regard to case;
  // "X.DLL" also finds X.so and libX.so.
  std::u16string want(name);
  size_t slash = want.find_last_of(u"\\/");
  if (slash != std::u16string::npos) want = want.substr(slash + 1);
  std::u16string stem = want;
  if (stem.size() > 4 && lstrcmpiW(stem.c_str() + stem.size() - 4, u".dll") == 0) stem.resize(stem.size() - 4);
  const std::u16string candidates[] = {want, stem + u".so", u"lib" + stem + u".so"};
  link_map* map = nullptr;
  if (dlinfo(ProgramHandle(), RTLD_DI_LINKMAP, &map) != 0) map = nullptr;
  while (map && map->l_prev) map = map->l_prev;
  for (link_map* m = map; m; m = m->l_next) {
    std::string path = (m->l_name && *m->l_name) ? m->l_name : ProgramPath();
    size_t cut = path.find_last_of('/');
    std::u16string file = VtFromUtf8(path.c_str() + (cut == std::string::npos ? 0 : cut + 1));
    for (const std::u16string& c : candidates) {
      if (lstrcmpiW(file.c_str(), c.c_str()) != 0) continue;
      if (!m->l_name || !*m->l_name) return static_cast<HMODULE>(ProgramHandle());
      return reinterpret_cast<HMODULE>(m);
    }
  }
  SetLastError(ERROR_MOD_NOT_FOUND);
  return nullptr;
}
