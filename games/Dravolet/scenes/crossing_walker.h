// CCrossingWalker: a walker that crosses between walker rows along the
// walkways by path search (a tile actor with a path buffer, four
// directions), and its two kinds, which differ in their sprite sets. Here
// they are the sprites the pool is filled with; their launch, entry, exit
// and walk scripts come with the walker spawners.
#pragma once

#include <gamekit/tile_actor.h>
#include <windows.h>

class CCrossingWalker : public CTileActor {
 public:
  static constexpr int kLevel = 400;

  // Hidden under the scene's root.
  explicit CCrossingWalker(UINT set);
  ~CCrossingWalker() override;

  BOOL OnPlaced(int col, int row, int dir) override;
  // ACTOR_KIND_ENEMY.
  BOOL IsKind(int kind) override;
};

class CCrossingWalkerA : public CCrossingWalker {
 public:
  static constexpr UINT kSet = 0x008B00FA;
  CCrossingWalkerA() : CCrossingWalker(kSet) {}
};

class CCrossingWalkerB : public CCrossingWalker {
 public:
  static constexpr UINT kSet = 0x008B0113;
  CCrossingWalkerB() : CCrossingWalker(kSet) {}
};
