// The scene of the level-map tests: a game title with one game scene on the
// headless backend, in a sandbox, with the game's own files bound (keys 0, 1,
// 4, 10, 11 from VT_BIN_DIR) and the game block filled by the game's own
// CreateDravoletObjects (the path finder, the timer parent, the cell kinds,
// the five markers, the five travellers, the full pools of lane objects, row
// walkers and crossing walkers, the level map with the play view), the first
// player current.
//
// Levels are written through the level writer (level_format.h) from ASCII
// grids (see Grid), bound to a key of their own and loaded through the map.
#pragma once

#include <gtest/gtest.h>

#include <gamekit/game_scene.h>
#include <gamekit/game_title.h>
#include <gamekit/player.h>
#include <gamekit/tile_actor.h>
#include <gamekit/tile_map.h>
#include <telbor/title.h>
#include <windows.h>

#include <string>
#include <vector>

#include "dravolet_game.h"
#include "level_format.h"
#include "test_sandbox.h"

class CCrossingWalker;
class CDravoletLevel;
class CLaneObject;

namespace dravolet_test {

using Bytes = std::vector<uint8_t>;
namespace dl = dravolet_level;

constexpr BYTE kKeyTestLevels = 5;

class TestScene : public CGameScene {
 public:
  TestScene();
  CPlayer* CreatePlayer(int index) override;
  BOOL OnSetupResKeys() override;
  void RunIntroSequence() override {}
};

// An actor of a chosen kind (ACTOR_KIND_HERO, ACTOR_KIND_ENEMY or 0).
class KindActor : public CTileActor {
 public:
  KindActor(CElement* parent, int kind);
  BOOL IsKind(int k) override { return kind != 0 && k == kind; }
  int kind;
};

// The clip box a pool object's drawing part keeps (off: all zero).
struct ClipProbe {
  bool on;
  RECT box;
};
ClipProbe ClipOf(CElement* poolObject);
// Pool objects whose clip box ClipOf can read.
CLaneObject* MakeProbeLaneObject(UINT set);
CCrossingWalker* MakeProbeWalker(UINT set);

class LevelMapTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  void SetDifficulty(int d);
  void SetLevel(int level);

 public:
  // A record from an ASCII grid, one character a cell:
  //   '.' ground 0   '=' walker row 1   'L' 'M' 'N' lanes 2-4   '#' '%' '&' blocked 5-7
  //   '8' '9' walkways 8, 9   'A'-'I' walkways 10-18   'j'-'t' walkways 19-29
  //   '0'-'4' the destinations (30, 32, 34, 36, 38)   'h' 31  'u' 33  'v' 35  'w' 37  'y' 39
  // Every row's record is `row` unless rowInfo gives it.
  static Bytes Grid(const std::vector<std::string>& rows, const std::vector<dl::DRAVOLETROW>& rowInfo = {},
                    dl::DRAVOLETROW row = {0, 4, 0, 2});
  static int CodeOf(char c);

 protected:
  std::vector<UINT> WriteRecords(const std::vector<Bytes>& records);
  UINT WriteRecord(const Bytes& record) { return WriteRecords({record})[0]; }
  // Writes the record and loads it through the map (LoadLevel).
  BOOL Load(const Bytes& record);

  MAPCELL* Cell(int col, int row) const { return GetMapCell(col, row); }
  int Index(int col, int row) const { return row * gDravolet.map.width + col; }
  // TILE_QUERY_WALK of the cell (col, row) for actor, coming from (fc, fr).
  BOOL Walk(CTileActor* actor, int col, int row, int fc, int fr) const;
  int KindAt(int col, int row) const;
  KindActor* MakeActor(int kind);
  CDravoletLevel* Level() const { return gDravolet.level; }

  vttest::Sandbox sandbox;
  CTitle::TITLEDEF titleDef = {};
  CGameTitle* title = nullptr;
  TestScene* scene = nullptr;
  CStandardPlayer* player = nullptr;
  std::vector<CElement*> owned;  // deleted at the end, last first
  int files = 0;

 private:
  int Pump();
};

}  // namespace dravolet_test
