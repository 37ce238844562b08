// CMakeLimit: a game world's count of the objects it may still make, so that
// a test can fail the world's making at each of its steps as if memory ran
// out. Below 0 (the start) there is no limit; at 0 every further object is
// refused; each object made counts one down.
#pragma once

#include <new>

#include <gamekit/make_element.h>

class CMakeLimit {
 public:
  void Set(int n) { left_ = n; }

  // One more object may be made (and is counted).
  bool MayMake() {
    if (left_ < 0) return true;
    if (left_ == 0) return false;
    left_--;
    return true;
  }

  // A plain object, or null when refused or out of memory.
  template <class T>
  T* Object() {
    return MayMake() ? new (std::nothrow) T : nullptr;
  }

  // An element made through MakeElement (its OnInit run), or null.
  template <class T, class... A>
  T* Element(A... args) {
    return MayMake() ? MakeElement(new T(args...)) : nullptr;
  }

 private:
  int left_ = -1;
};
