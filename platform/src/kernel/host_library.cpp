/*
 * Opens a host library under the first name that loads and looks up its functions, printing one
 * message for a library that fails to open or for the first function found missing.
 */
#include "kernel/host_library.h"

#include <dlfcn.h>

#include <cstdio>
#include <string>

namespace vt {

HostLibrary::HostLibrary(const char* purpose, std::initializer_list<const char*> names) : purpose_(purpose) {
  std::string tried, why;
  for (const char* name : names) {
    handle_ = dlopen(name, RTLD_NOW | RTLD_LOCAL);
    if (handle_) return;  // stays loaded to the end
    const char* error = dlerror();
    // The first error text is kept, while tried collects the names, as in "a or b".
    if (why.empty() && error) why = error;
    tried += tried.empty() ? name : std::string(" or ") + name;
  }
  std::fprintf(stderr, "vantorel: %s needs the library %s: %s\n", purpose_, tried.c_str(),
               why.empty() ? "not found" : why.c_str());
}

void* HostLibrary::Symbol(const char* name) {
  if (!handle_) return nullptr;
  void* fn = dlsym(handle_, name);
  if (!fn && !missing_) {
    missing_ = true;
    std::fprintf(stderr, "vantorel: %s needs the function %s, which its library lacks\n", purpose_, name);
  }
  return fn;
}

}  // namespace vt
