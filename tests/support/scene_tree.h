// What the long runs of a game's real scene measure: the elements in the
// scene's tree, the first node of a kind in it (an open dialog, say), the
// heap in use, and both sampled through a run and held flat. Everything is
// inline.
#pragma once

#include <malloc.h>

#include <telbor/element.h>
#include <telbor/scene.h>
#include <telbor/title.h>
#include <telbor/tree.h>
#include <windows.h>

#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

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

// The scene's tree and the heap sampled every five minutes of a long run's
// clock, and whether both stayed flat. Open dialogs and tallies come and go,
// so a sample may hold one of them: a later sample may hold up to 200
// elements more than the first, and up to 2 MiB more heap than the second.
class CFlatSamples {
 public:
  static constexpr DWORD kEvery = 5 * 60 * 1000;

  explicit CFlatSamples(DWORD start) : next_(start + kEvery) {}

  // A sample when one is due and a scene is open: when the input has just
  // left the scene, it waits until the scene is open again.
  void Take(DWORD now, bool sceneOpen) {
    if (!sceneOpen || int(now - next_) < 0) return;
    elements_.push_back(SceneElementCount());
    heap_.push_back(HeapInUse());
    next_ += kEvery;
  }

  size_t Count() const { return elements_.size(); }

  void Print() const {
    for (size_t i = 0; i < elements_.size(); i++)
      std::printf("sample %2zu: %u elements, %zu heap bytes\n", i, elements_[i], heap_[i]);
  }

  // "" when every later sample keeps within its bounds; otherwise each one
  // that does not.
  std::string Growth() const {
    std::string out;
    for (size_t i = 1; i < elements_.size(); i++) {
      if (elements_[i] >= elements_[0] + 200)
        out += "sample " + std::to_string(i) + ": " + std::to_string(elements_[i]) + " elements, the first " +
               std::to_string(elements_[0]) + "; ";
      if (heap_[i] >= heap_[1] + 2 * 1024 * 1024)
        out += "sample " + std::to_string(i) + ": " + std::to_string(heap_[i]) + " heap bytes, the second " +
               std::to_string(heap_[1]) + "; ";
    }
    return out;
  }

 private:
  DWORD next_;
  std::vector<UINT> elements_;
  std::vector<size_t> heap_;
};

}  // namespace vttest
