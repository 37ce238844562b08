// MakeElement: how a game and the framework make an element.
//
//   CEButton* ok = MakeElement(new CEButton(this, kOkSet, 0, 0, level, ID_OK, 0, 1));
//
// Every element's class allocates with an operator new that answers null
// when out of memory (the new-expression then answers null without running
// the constructor); MakeElement runs the element's OnInit through
// CElement::Create, which deletes the element when that fails. The answer is
// the element, or null when it could not be made.
#pragma once

#include <telbor/element.h>

#include <cstddef>

template <class T>
T* MakeElement(T* element) {
  static_assert(noexcept(T::operator new(std::size_t{1})), "an element's operator new answers null, it never throws");
  // Create answers the element as its CElement part; the element itself is
  // answered, whatever the place of that part in T.
  return CElement::Create(element) ? element : nullptr;
}
