// What the long runs of a game's real scene measure: the elements in the
// scene's tree, the first node of a kind in it (an open dialog, say) and the
// heap in use. Everything is inline.
#pragma once

#include <malloc.h>

#include <telbor/scene.h>
#include <telbor/tree.h>
#include <windows.h>

#include <cstddef>

#if defined(__SANITIZE_ADDRESS__)
// The address sanitizer's runtime answers its allocator's count.
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace vttest {

// The nodes under node, itself not counted.
inline UINT CountTreeNodes(CTreeNode* node) {
  UINT n = 0;
  for (CTreeNode* c = node ? node->GetFirstChild() : nullptr; c; c = c->GetNext()) n += 1 + CountTreeNodes(c);
  return n;
}

// The elements of the current scene's tree; 0 without a scene.
inline UINT SceneElementCount() { return pScene && pScene->GetRoot() ? CountTreeNodes(pScene->GetRoot()) : 0; }

// The first node under node (depth first) that is a T; null when none is.
template <class T>
T* FirstInTree(CTreeNode* node) {
  for (CTreeNode* c = node ? node->GetFirstChild() : nullptr; c; c = c->GetNext()) {
    if (T* t = dynamic_cast<T*>(c)) return t;
    if (T* t = FirstInTree<T>(c)) return t;
  }
  return nullptr;
}

// The bytes the allocator has handed out and not been given back (under the
// address sanitizer its own allocator's count: the C library's figures stay
// empty there).
inline size_t HeapInUse() {
#if defined(__SANITIZE_ADDRESS__)
  return __sanitizer_get_current_allocated_bytes();
#else
  return mallinfo2().uordblks;
#endif
}

}  // namespace vttest
