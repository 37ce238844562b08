// What the library's own sources share and no program sees: the scene an
// element lives in, the state of a modifier key, and the class allocator
// every Telbor class that has its own gets (malloc and free: nullptr when out of
// memory, and the new-expression then answers nullptr).
#pragma once

#include <telbor/scene.h>
#include <telbor/title.h>
#include <telbor/tree.h>

#include <windows.h>

#include <cstdlib>

// The owner of the node's tree (a scene's tree is made over the scene), else
// the current scene.
inline CScene* SceneOf(const CTreeNode* node) {
  CTree* tree = node->GetTree();
  if (tree && tree->GetOwner()) return static_cast<CScene*>(tree->GetOwner());
  return pScene;
}

// TRUE while the key is held down.
inline bool KeyDown(int vk) { return GetKeyState(vk) < 0; }

// Defines Class::operator new and delete, declared noexcept in its header.
#define TELBOR_DEFINE_ALLOCATOR(Class)                                          \
  void* Class::operator new(size_t size) noexcept { return std::malloc(size); } \
  void Class::operator delete(void* p) noexcept { std::free(p); }
