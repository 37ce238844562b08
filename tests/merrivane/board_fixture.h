// The scene of the board tests: a game title with one game scene on the
// headless backend, in a sandbox, with the game's own files bound (keys 0, 1,
// 4, 10, 11 from VT_BIN_DIR) and the game's world made as the scene makes it
// (CreateWorld), the controller's HUD built, the first player current. The
// scene keeps the sounds it is asked to play and the ends of play.
//
// Levels are written through the level writers (level_format.h) from ASCII
// grids in the content's legend (games/Merrivane/content/README.md), bound
// to a key of their own and loaded through the board.
#pragma once

#include <gtest/gtest.h>

#include <gamekit/game_scene.h>
#include <gamekit/game_title.h>
#include <gamekit/player.h>
#include <telbor/title.h>
#include <windows.h>

#include <string>
#include <vector>

#include "level_format.h"
#include "merrivane_game.h"
#include "merrivane_level.h"
#include "test_sandbox.h"

class CDibTile;

namespace merrivane_test {

using Bytes = std::vector<uint8_t>;
namespace ml = merrivane_level;

constexpr BYTE kKeyTestLevels = 5;
constexpr BYTE kKeyTestTiles = 6;

class BoardScene : public CGameScene {
 public:
  BoardScene();
  CPlayer* CreatePlayer(int index) override;
  BOOL OnSetupResKeys() override;
  void RunIntroSequence() override {}
  void PlaySound(UINT resid, BOOL loop, int x, int volume, BOOL wait, BOOL giveRef, CAudioNotify* notify) override;
  void EndPlay(BOOL completed) override;

  std::vector<UINT> sounds;      // every sound asked for, in order
  std::vector<BOOL> playEnds;    // every EndPlay, in order
};

class BoardTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

 public:
  // The cell bytes of a grid of up to 15 rows of 20 characters (fewer rows:
  // fewer cell bytes).
  static Bytes Cells(const std::vector<std::string>& rows);
  static Bytes Map(const std::vector<std::string>& rows, uint32_t limit = 90) {
    return ml::WriteMap(limit, Cells(rows));
  }
  // One spot on each cell given, without runs.
  static Bytes SpotsAt(const std::vector<int>& cells);

 protected:
  // Writes the records and loads them through the board with the game's
  // tile group (or the one given); FALSE when the board refuses.
  BOOL Load(const Bytes& map, const Bytes& spots, DWORD* limit = nullptr, UINT group = kTileGroup,
            int count = kTileImages);
  BOOL Load(const std::vector<std::string>& rows) { return Load(Map(rows), SpotsAt({0})); }
  // A tile group of 19 squares of size x size in a file of the test's own
  // (key 6), member t in colour t + 1; answers the group's id.
  UINT WriteSquareTiles(int size);
  // The board's tile layer and the surface its cell shows (nullptr: none).
  CDibTile* Layer() const;
  const void* LayerSurface(int index) const;
  const void* ImageSurface(int type) const;
  CMerrivaneLevel* Board() const { return gWorld.board; }

  vttest::Sandbox sandbox;
  CTitle::TITLEDEF titleDef = {};
  CGameTitle* title = nullptr;
  BoardScene* scene = nullptr;
  CStandardPlayer* player = nullptr;
  int files = 0;
};

}  // namespace merrivane_test
