// Host libraries that only some runs need (the text renderer's, the shot
// writer's), opened when first used rather than when the program starts: a
// headless run that draws no text and takes no shot never loads them.
#pragma once

#include <initializer_list>

namespace vt {

// One host library, opened by the constructor from the first of its file
// names that loads. What is missing (the library or one of its functions) is
// written to standard error once per library: "vantorel: <purpose> needs
// <what>: <why>", and Ok() answers FALSE.
class HostLibrary {
 public:
  HostLibrary(const char* purpose, std::initializer_list<const char*> names);

  // Binds fn to the library's function of that name (NULL when missing).
  template <class F>
  void Bind(F*& fn, const char* name) {
    fn = reinterpret_cast<F*>(Symbol(name));
  }

  bool Ok() const { return handle_ && !missing_; }

 private:
  void* Symbol(const char* name);

  const char* purpose_;
  void* handle_ = nullptr;
  bool missing_ = false;
};

// A library's functions as a record: a list made as
//   #define MY_FUNCTIONS(X) X(first) X(second)
// declares one member per function, typed as the host's own declaration
// (struct MyApi { MY_FUNCTIONS(VT_HOST_FUNCTION_MEMBER) };), and binds them
// in OpenHostApi's bind (MY_FUNCTIONS(VT_HOST_FUNCTION_BIND)).
#define VT_HOST_FUNCTION_MEMBER(f) decltype(&::f) f = nullptr;
#define VT_HOST_FUNCTION_BIND(f) lib.Bind(api.f, #f);

// The record of a library's functions, the library opened and bound on the
// first call; NULL (for the rest of the run) when it cannot be had.
template <class Api>
const Api* OpenHostApi(const char* purpose, std::initializer_list<const char*> names,
                       void (*bind)(HostLibrary& lib, Api& api)) {
  static const Api* opened = [&]() -> const Api* {
    static Api api;
    HostLibrary lib(purpose, names);
    bind(lib, api);
    return lib.Ok() ? &api : nullptr;
  }();
  return opened;
}

}  // namespace vt
