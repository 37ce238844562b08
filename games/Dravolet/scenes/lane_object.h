// CLaneObject: a sprite that moves along a level row, traffic on the lane
// rows and walkers on the ground and walkway rows, drawn from one of the
// block's pools. Here it is the sprite the pools are filled with: its place
// on a row, its drive script and the chain of a row's objects come with the
// row traffic.
#pragma once

#include <telbor/sprite.h>
#include <windows.h>

class CObjectPool;

class CLaneObject : public CESprite {
 public:
  static constexpr int kLevel = 500;

  // Hidden and scrollable under the scene's root, set as its sprite set;
  // pool is the pool it goes back to (none: it goes back to none).
  CLaneObject(CObjectPool* pool, UINT set);
  explicit CLaneObject(UINT set) : CLaneObject(nullptr, set) {}
  ~CLaneObject() override;

  CObjectPool* GetPool() const { return pool; }
  // The level row it runs on; -1 while it is on none.
  int GetRow() const { return row; }

 private:
  CObjectPool* pool;
  int row = -1;
};
