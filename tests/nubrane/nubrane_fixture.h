// The shared scene of the Nubrane tests: a game title with one game scene on
// the headless backend and the virtual clock, in a sandbox, with the game's
// own files bound (keys 0, 1, 4, 10, 11 from VT_BIN_DIR), the game's objects
// made by the game itself (CreateNubraneObjects: the path finder, the nine
// pools with the real objects, the hero and its jet, the three shared cell
// behaviours, the level map and the controller, without its HUD) and play
// running, the first player current with a difficulty the test sets, and
// stand-ins for the actors a test does not want real (of the hero's and the
// enemies' kind). Levels are reset and started by the controller.
//
// Levels are written as records through the level writer (level_format.h)
// from ASCII grids (see Grid) and loaded through the level map.
#pragma once

#include <gtest/gtest.h>

#include <gamekit/game_def.h>
#include <gamekit/game_scene.h>
#include <gamekit/game_title.h>
#include <gamekit/object_pool.h>
#include <gamekit/path_finder.h>
#include <gamekit/tile_actor.h>
#include <gamekit/tile_map.h>
#include <telbor/element.h>
#include <telbor/res_key.h>
#include <telbor/scene.h>
#include <telbor/sprite.h>
#include <telbor/title.h>
#include <vt/headless.h>
#include <windows.h>

#include <map>
#include <string>
#include <vector>

#include "level_format.h"
#include "spray.h"
#include "nubrane_game.h"
#include "test_sandbox.h"

class CHero;
class CNubranePlayer;

namespace nubrane_test {

using Bytes = std::vector<uint8_t>;

// Keys of the game's files.
constexpr BYTE kKeyGame = 0, kKeyFx = 1, kKeyLevels = 4, kKeyShared = 10, kKeySharedFx = 11;
// The key the tests' own level records are bound to.
constexpr BYTE kKeyTestLevels = 5;

// A sound the scene was asked to play (loop TRUE for a looped one).
struct SoundCall {
  UINT id;
  BOOL loop;
};

// The game scene of the tests: the game's files, the game's players, no
// flow of its own (the tests drive the pieces); every sound recorded.
class TestScene : public CGameScene {
 public:
  TestScene();
  CPlayer* CreatePlayer(int index) override;
  BOOL OnSetupResKeys() override;
  // The flow stays where it is: nothing runs by itself.
  void RunIntroSequence() override {}
  void PlayAudio(UINT id, BOOL loop, int x, int volume, BOOL wait, BOOL giveRef, CAudioNotify* notify) override;
  UINT OnCommand(UINT id, LPARAM lParam) override;

  std::vector<SoundCall> sounds;
  std::vector<UINT> commands;
};

// ---- stand-ins ----

// An actor of a chosen kind (ACTOR_KIND_HERO or ACTOR_KIND_ENEMY) that
// records what reached it. It walks cell by cell with short scripts (4 steps
// of 20 ms) that end in ActorStepDone, and acts for 100 ms.
class StandInActor : public CTileActor {
 public:
  StandInActor(CElement* parent, int kind);

  BOOL IsKind(int k) override { return k == kind; }
  // Records the event; the game's events answer `takes`, TILE_EV_REMOVE the
  // base.
  BOOL OnTileEvent(int event) override;
  BOOL CanShareCell(CTileActor* other) override { return share && other != nullptr; }
  BOOL CanApproach(CDrawObj*) override { return TRUE; }
  BOOL OnPlaced(int col, int row, int dir) override;
  void ShowStanding(int dir) override;
  void OnMove(int dir) override;
  void OnTargetReached(int dir) override;
  // The object the actor is after (what Approach would set).
  void SetTarget(CDrawObj* target) { targetObj = target; }

  int kind;
  bool takes = true;   // answer to the game's tile events
  bool share = false;  // lets others into its cell
  std::vector<int> events;
  std::vector<int> moves;
};

// ---- the fixture ----

class NubraneTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // ---- the game block ----
  // The current player's difficulty (0 to 2).
  void SetDifficulty(int d);

  // ---- levels ----
  // A record from an ASCII grid (rows of equal length), one character a cell:
  //   '.' floor (0)      ',' floor (151)    'H' hero's start (152)
  //   '#' wall image 1   '1'-'9' wall images 1-9   'X' solid (255)
  //   'C' water cooler   'E' extinguisher   'M' medikit   'A' automatic spray
  //   'D' desk 0 ('K' desk 1)  'F' file cabinet 0 ('G' 1)  'B' waste basket
  //   'a'-'i' decoration kinds 0-8
  // params, when given, holds the parameter (orientation) of every cell in
  // the same layout ('0'-'9', 'a'-'f' for 10-15; anything else 0). Floor
  // bytes all floorImage.
  static Bytes Grid(const std::vector<std::string>& rows, const std::vector<std::string>& params = {},
                    int floorImage = 0);
  // The tile code of a grid character; 0xFFFF for one it does not know.
  static WORD CodeOf(char c);
  // Writes the records into a new resource file bound to kKeyTestLevels and
  // answers their ids.
  std::vector<UINT> WriteRecords(const std::vector<Bytes>& records);
  UINT WriteRecord(const Bytes& record) { return WriteRecords({record})[0]; }
  // Writes and loads one record through the level map; the result of
  // LoadLevel.
  BOOL Load(const Bytes& record);
  // The controller's reset between levels: flames, pickups, furniture and
  // decorations back to their pools (removed and hidden), nothing burning.
  void ResetLevel();
  // The controller's start of a loaded level: every occupant placed on its
  // cell facing down, the view on the hero.
  void StartLevel();
  // The id of level i (from 0) of the game's level file.
  UINT GameLevelId(int i) const;

  // ---- the map ----
  MAPCELL* Cell(int col, int row) const { return GetMapCell(col, row); }
  // The view position of a cell's centre.
  POINT CellView(int col, int row) const;
  // Objects in play of a pool (its used list).
  static UINT InPlay(CObjectPool* pool) { return pool ? pool->GetUsedCount() : 0; }
  // Every pool's used count is 0.
  static bool NothingPlaced();

  // ---- the jet, stand-ins and real pieces ----
  // The real hero (gNubrane.hero): a level's start cell takes it.
  CHero* Hero() const { return gNubrane.hero; }
  // A stand-in placed on a cell (its occupant), facing down.
  StandInActor* MakeActor(int kind, int col, int row);
  // The jet's contact as its frames send it: MSG_SPRAY_CONTACT to its
  // subscribers (the burning furniture, the live flames), wParam the jet's
  // drawing part, lParam the target.
  void JetContact(CDrawObj* target);
  // Where the jet stands (view coordinates), shown with picture (an id of
  // the jet's set or any full id), so that pixel contacts can be set up.
  void JetAt(int x, int y, UINT picture);

  // ---- time, input, output ----
  int Pump();
  void Service();
  // Moves the virtual clock on in steps, serving the scene after each.
  void Run(DWORD ms, DWORD step = 10);
  // The screen point of a view point (scene coordinates).
  POINT ScreenOfView(int x, int y) const;
  // A tap at a view point (scene coordinates), then a short run.
  void TapView(int x, int y);
  // The screen as <name>.png in the working directory.
  void Shot(const std::string& name);
  // The message boxes the title showed since the last call ("msgbox"
  // trace lines, the text only), and forgetting them.
  std::vector<std::string> TakeMessages();
  // The sounds the scene played since the last call.
  std::vector<UINT> TakeSounds();

  // Set by a derived fixture's constructor: only the title, the scene, the
  // player and the map's measures; none of the game's objects.
  bool bare = false;

  vttest::Sandbox sandbox;
  CTitle::TITLEDEF titleDef = {};
  CGameTitle* title = nullptr;
  TestScene* scene = nullptr;
  CNubranePlayer* player = nullptr;
  CElement* levelElement = nullptr;  // the controller's: parent of furniture and pickups
  CSpray* jet = nullptr;             // gNubrane.spray
  std::vector<CElement*> owned;      // the test's own elements, deleted at the end
  std::vector<CElement*> actors;     // stand-ins, deleted first
  int files = 0;
};

}  // namespace nubrane_test
