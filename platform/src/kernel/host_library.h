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

// Declares a member for each function of a list made as
//   #define MY_FUNCTIONS(X) X(first) X(second)
// with the type of the host's own declaration, and binds them all.
#define VT_HOST_FUNCTION_MEMBER(f) decltype(&::f) f = nullptr;
#define VT_HOST_FUNCTION_BIND(f) lib.Bind(api.f, #f);

}  // namespace vt
