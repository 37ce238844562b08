// What a game's tests give the table of the rules every game shares
// (game_rules_test.cpp, linked into each game's test program): its row's
// name, the game's
// scene as the game's fixture makes it, recording the sounds it is asked to
// play, and what runs before each test. A game's fixture defines GameUnderTest
// with GameOf.
#pragma once

#include <telbor/scene.h>
#include <windows.h>

#include <vector>

namespace vttest {

struct GAMEUNDERTEST {
  const char* name;  // the game's row of the table: its title's caption
  CScene* (*create)(LPARAM);
  // The sounds the scene (made by create) has recorded so far.
  std::vector<UINT>& (*sounds)(CScene* scene);
  // Before each test (the game's own state of earlier runs reset); may be null.
  void (*reset)();
};

// Defined by each game's tests.
const GAMEUNDERTEST& GameUnderTest();

// The entry of a recording scene TScene (a scene with a `sounds` vector).
template <class TScene>
GAMEUNDERTEST GameOf(const char* name, void (*reset)() = nullptr) {
  return GAMEUNDERTEST{name, [](LPARAM) -> CScene* { return new TScene; },
                       [](CScene* scene) -> std::vector<UINT>& { return static_cast<TScene*>(scene)->sounds; },
                       reset};
}

}  // namespace vttest
