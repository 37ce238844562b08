// A small tile scene for the tile map, tile actor, tile object and scroll
// view tests: a title with one scene, key 0 bound to a resource file made by
// the writer (the pictures and two maps of a few cell kinds), actors whose
// walk and act scripts end in ActorStepDone and ActorActionDone, all driven
// on the headless backend with the virtual clock.
#pragma once

#include <gtest/gtest.h>

#include <gamekit/object_pool.h>
#include <gamekit/path_finder.h>
#include <gamekit/scroll_view.h>
#include <gamekit/tile_actor.h>
#include <gamekit/tile_map.h>
#include <gamekit/tile_object.h>

#include <telbor/element.h>
#include <telbor/res_key.h>
#include <telbor/scene.h>
#include <telbor/sprite.h>
#include <telbor/title.h>

#include <quarrin/quarrin.h>

#include <vt/headless.h>
#include <windows.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "kvd_writer.h"
#include "test_sandbox.h"

namespace tiles_f {

constexpr int kTile = 16;  // cell size in pixels

// The small map: floor '.', wall '#', a door 'D' that only the hero passes.
// Walls at (2, 1), (5, 3) and (4, 4); the door at (3, 6).
inline const char* const kSmallMap[] = {
    "..........",  //
    "..#.......",  //
    "..........",  //
    ".....#....",  //
    "....#.....",  //
    "..........",  //
    "...D......",  //
    "..........",  //
};

class TileScene : public CScene {
 public:
  TileScene() : CScene(u"TileScene") {}
  BOOL OnSetupResKeys() override { return TRUE; }
  UINT OnCommand(UINT id, LPARAM lParam) override {
    commands.push_back({id, lParam});
    return 0;
  }
  struct Command {
    UINT id;
    LPARAM lParam;
  };
  std::vector<Command> commands;
};

inline CScene* CreateTileScene(LPARAM) { return new TileScene; }

class TileTitle : public CTitle {
 public:
  TileTitle() : CTitle(u"TileTest", CreateTileScene, 0) {}
};

// ---- cell kinds ----

// Records who entered and what was asked.
class RecordingTile : public CTile {
 public:
  void OnEnter(CTileActor* actor) override { entered.push_back(actor); }
  std::vector<CTileActor*> entered;
};

// Anybody walks in unless the occupant refuses to share; acting is allowed.
class FloorTile : public RecordingTile {
 public:
  BOOL CanEnter(CTileActor* actor, int query, int cell, int, int) override {
    if (query == TILE_QUERY_APPROACH) return TRUE;
    if (query != TILE_QUERY_WALK) return FALSE;
    MAPCELL* c = GetMapCellAt(cell);
    return !c || !c->occupant || c->occupant == actor || c->occupant->CanShareCell(actor);
  }
};

class WallTile : public RecordingTile {};

class DoorTile : public RecordingTile {
 public:
  BOOL CanEnter(CTileActor* actor, int query, int, int, int) override {
    return query == TILE_QUERY_WALK && actor && actor->IsKind(ACTOR_KIND_HERO);
  }
};

// Lets everything in (even a cell past the edge, if anyone asked).
class OpenTile : public RecordingTile {
 public:
  BOOL CanEnter(CTileActor*, int query, int, int, int) override { return query == TILE_QUERY_WALK; }
};

// ---- the pictures ----
struct Art {
  static constexpr WORD kGrey = 0xC210;
  static constexpr WORD kRed = 0xFC00;
  static constexpr WORD kGreen = 0x83E0;
  static constexpr WORD kBlue = 0x801F;
  static constexpr WORD kWhite = 0xFFFF;
  static constexpr WORD kYellow = 0xFFE0;
  UINT actor = 0;   // group: 0 standing (red), 1 walking (green), 2 acting (blue)
  UINT pickup = 0;  // group: 0 normal (yellow), 1 highlighted (white)
  UINT marker = 0;  // a single 8 x 8 blue bitmap
  UINT piece = 0;   // a single 10 x 10 red bitmap
  UINT smallMap = 0;     // data: width, height, then one byte per cell
  UINT corridorMap = 0;  // a 40 x 13 serpentine corridor
};

// A standing actor shows cell 0 of its group, a walking one cell 1, an acting one cell 2.
enum : UINT { kStandCell = 0, kWalkCell = 1, kActCell = 2 };
enum : int { EV_PICKUP = 2 };

// The walk scripts: one per direction, a one-cell move in four steps of 20 ms,
// ending in ActorStepDone. The act script waits 100 ms and ends in
// ActorActionDone.
struct Scripts {
  QUEUEMSG walk[8][3];
  QUEUEMSG* walkScript[8][3];
  QUEUEMSG act[2];
  QUEUEMSG* actScript[2];

  Scripts() {
    for (int d = 0; d < 8; d++) {
      int dc = 0, dr = 0;
      GetDirectionOffset(d, &dc, &dr);
      QUEUEMSG& speed = walk[d][0];
      speed = QUEUEMSG{};
      speed.speed = QMSPEED{QM_SPEED, 20, 0};
      QUEUEMSG& move = walk[d][1];
      move = QUEUEMSG{};
      move.move = QMMOVE{QM_MOVE, dc * kTile, dr * kTile, 4, 1, 0};
      QUEUEMSG& done = walk[d][2];
      done = QUEUEMSG{};
      done.callback = QMCALLBACK{QM_CALLBACK, ActorStepDone, 0, 0};
      for (int i = 0; i < 3; i++) walkScript[d][i] = &walk[d][i];
    }
    act[0] = QUEUEMSG{};
    act[0].wait = QMWAIT{QM_WAIT, 100};
    act[1] = QUEUEMSG{};
    act[1].callback = QMCALLBACK{QM_CALLBACK, ActorActionDone, 0, 0};
    actScript[0] = &act[0];
    actScript[1] = &act[1];
  }
};

inline Scripts& TheScripts() {
  static Scripts s;
  return s;
}

// An actor of the tests: records what the chain did.
class TestActor : public CTileActor {
 public:
  TestActor(CElement* parent, UINT resId, int kind, BOOL usePath, int dirMode)
      : CTileActor(parent, resId, 100, 0, 0, usePath, dirMode), kind(kind) {}

  BOOL IsKind(int k) override { return k == kind; }
  BOOL CanApproach(CDrawObj*) override { return TRUE; }
  // Near: within reach cells on both axes.
  BOOL IsNear(CDrawObj* target) override {
    int c = 0, r = 0;
    ViewToCell(*target->GetPosition(), &c, &r);
    return std::abs(c - col) <= reach && std::abs(r - row) <= reach;
  }
  BOOL CanShareCell(CTileActor* other) override { return share && other != nullptr; }
  BOOL OnPlaced(int, int, int dir) override {
    ShowStanding(dir);
    return TRUE;
  }
  void ShowStanding(int dir) override {
    standing.push_back(dir);
    CDrawDib::Animate(kStandCell, NULL);
  }
  void OnMove(int dir) override {
    moves.push_back(dir);
    CDrawDib::Animate(kWalkCell, NULL);
    Start(TheScripts().walkScript[dir], 3);
  }
  void OnTargetReached(int dir) override {
    acts.push_back(dir);
    CDrawDib::Animate(kActCell, NULL);
    Start(TheScripts().actScript, 2);
  }
  BOOL OnArrive() override {
    arrivals.push_back(GetCellIndex());
    busyAtArrival.push_back(busy);
    return CTileActor::OnArrive();
  }
  BOOL OnActionDone() override {
    actionsDone++;
    busyAtActionDone.push_back(busy);
    return CTileActor::OnActionDone();
  }
  BOOL OnTileEvent(int event) override {
    events.push_back(event);
    if (event == EV_PICKUP) return takesPickups;
    return CTileActor::OnTileEvent(event);
  }

  int kind;
  int reach = 1;
  bool share = false;
  bool takesPickups = true;
  std::vector<int> moves;
  std::vector<int> standing;
  std::vector<int> acts;
  std::vector<int> arrivals;
  std::vector<BOOL> busyAtArrival;
  std::vector<BOOL> busyAtActionDone;
  std::vector<int> events;
  int actionsDone = 0;
};

// A pickup of the tests on the framework's pickup base: offers EV_PICKUP to
// whoever enters and counts what the base does; pictures 0 (normal) and 1
// (highlighted).
class TestPickup : public TPickup<TestPickup> {
 public:
  TestPickup(CElement* parent, UINT resId, TObjectPool<TestPickup>* pool) : TPickup(parent, resId, 50), pool(pool) {}

  void OnEnter(CTileActor* actor) override {
    offers++;
    TPickup::OnEnter(actor);
  }
  void OnUnhighlight() override {
    unhighlights++;
    TPickup::OnUnhighlight();
  }
  void OnHighlight() override {
    highlights++;
    TPickup::OnHighlight();
  }
  int GetEvent() const override { return EV_PICKUP; }
  UINT GetNormalPicture() const override { return 0; }
  UINT GetHighlightPicture() const override { return 1; }
  TObjectPool<TestPickup>* GetPool() const override { return pool; }

  TObjectPool<TestPickup>* pool;
  int offers = 0;
  int highlights = 0;
  int unhighlights = 0;
};

class TileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(sandbox.Open("vt-tiles"));
    dir = sandbox.dir;
    title = new TileTitle;
    ASSERT_TRUE(title->InitTitle(NULL, FALSE));
    ASSERT_NE(pScene, nullptr);
    scene = static_cast<TileScene*>(pScene);
    WriteArt();
    Pump();
  }

  void TearDown() override {
    if (title) {
      title->ExitTitle();
      Pump();
      delete title;
      title = NULL;
    }
    pTileMap = nullptr;
    sandbox.Close();
  }

  static kvd::Dib Square(int w, int h, WORD colour) {
    std::vector<uint32_t> px(size_t(w) * h, colour);
    kvd::Dib d;
    std::string error;
    EXPECT_TRUE(kvd::MakeDib(w, h, 0, 0, 16, px, false, false, 0, &d, &error)) << error;
    return d;
  }

  // A group whose members follow it directly.
  static UINT AddGroup(kvd::Writer& w, const std::vector<kvd::Dib>& members) {
    const UINT groupIndex = w.Count();
    std::vector<uint32_t> ids;
    for (UINT i = 0; i < members.size(); i++) ids.push_back(MakeResId(0, RESTYPE_DIB, groupIndex + 1 + i));
    const UINT group = MakeResId(0, RESTYPE_GROUP, w.AddGroup(ids));
    for (const kvd::Dib& d : members) w.AddDib(d);
    return group;
  }

  static kvd::Bytes MapBytes(const std::vector<std::string>& rows) {
    kvd::Bytes b;
    b.push_back(uint8_t(rows.empty() ? 0 : rows[0].size()));
    b.push_back(uint8_t(rows.size()));
    for (const std::string& r : rows)
      for (char c : r) b.push_back(uint8_t(c));
    return b;
  }

  // 40 x 13: the even rows are corridors joined at alternating ends, so the
  // one way from (0, 0) to (14, 12) is 260 steps long.
  static std::vector<std::string> CorridorRows() {
    std::vector<std::string> rows;
    for (int r = 0; r < 13; r++) {
      std::string s(40, '#');
      if (r % 2 == 0) {
        s.assign(40, '.');
      } else {
        const bool rightEnd = (r / 2) % 2 == 0;
        s[rightEnd ? 39 : 0] = '.';
      }
      rows.push_back(s);
    }
    return rows;
  }

  void WriteArt() {
    kvd::Writer w(16);
    art.actor = AddGroup(w, {Square(10, 10, Art::kRed), Square(10, 10, Art::kGreen), Square(10, 10, Art::kBlue)});
    art.pickup = AddGroup(w, {Square(12, 12, Art::kYellow), Square(12, 12, Art::kWhite)});
    art.marker = MakeResId(0, RESTYPE_DIB, w.AddDib(Square(8, 8, Art::kBlue)));
    art.piece = MakeResId(0, RESTYPE_DIB, w.AddDib(Square(10, 10, Art::kRed)));
    art.smallMap = MakeResId(0, RESTYPE_DATA, w.AddData(MapBytes({std::begin(kSmallMap), std::end(kSmallMap)})));
    art.corridorMap = MakeResId(0, RESTYPE_DATA, w.AddData(MapBytes(CorridorRows())));
    std::string error;
    ASSERT_TRUE(w.WriteFile(dir + "/tiles.kvd", &error)) << error;
    WCHAR path[MAX_PATH];
    ASSERT_TRUE(VtHandheldPath((dir + "/tiles.kvd").c_str(), path, MAX_PATH));
    CScene::ResetResourceBitDepth();
    ASSERT_TRUE(scene->SetResKey(0, path, NULL));
  }

  // Reads a map record of the resource file into the tile map and makes it
  // the program's map; FALSE for a record too short for its size or a cell
  // kind it does not know.
  bool LoadMap(UINT resid, int directions) {
    const BYTE* data = static_cast<const BYTE*>(scene->LoadResourcePtr(resid));
    const UINT size = scene->GetResourceSize(resid);
    bool ok = data && size >= 2;
    const int w = ok ? data[0] : 0, h = ok ? data[1] : 0;
    ok = ok && w > 0 && h > 0 && size >= 2u + UINT(w * h);
    if (ok) {
      cells.assign(size_t(w * h), MAPCELL{nullptr, nullptr});
      for (int i = 0; i < w * h && ok; i++) {
        switch (data[2 + i]) {
          case '.': cells[size_t(i)].tile = &floor; break;
          case '#': cells[size_t(i)].tile = &wall; break;
          case 'D': cells[size_t(i)].tile = &door; break;
          default: ok = false;
        }
      }
    }
    if (data) scene->FreeResource(resid);
    if (!ok) return false;
    map = TILEMAP{};
    map.cells = cells.data();
    TileMapSetSize(&map, w, h, kTile, kTile);
    finder.SetGrid(w, h, directions);
    map.pathFinder = &finder;
    map.scrollView = &view;
    pTileMap = &map;
    return true;
  }

  TestActor* MakeActor(int kind, BOOL usePath, int dirMode, int col, int row, int dir = DIR_DOWN) {
    auto* a = static_cast<TestActor*>(
        CElement::Create(new TestActor(scene->GetRoot(), art.actor, kind, usePath, dirMode)));
    if (!a) return nullptr;
    a->SetCell(col, row);
    EXPECT_TRUE(a->PlaceAt(col, row, dir));
    return a;
  }

  int Pump() {
    int n = 0;
    MSG msg;
    for (int guard = 0; guard < 10000 && PeekMessageW(&msg, NULL, 0, 0, PM_REMOVE); guard++) {
      if (msg.message == WM_QUIT) break;
      n++;
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
    return n;
  }

  UINT Service() {
    Pump();
    return pScene ? pScene->Service() : 0;
  }

  // Moves the virtual clock on in steps, serving the scene after each.
  void Run(DWORD ms, DWORD step = 10) {
    for (DWORD t = 0; t < ms; t += step) {
      vt::headless::Advance(step < ms - t ? step : ms - t);
      Service();
    }
  }

  // Runs until the actor stands still (not busy and no script), at most ms.
  void RunUntilIdle(TestActor* a, DWORD ms = 5000) {
    for (DWORD t = 0; t < ms; t += 10) {
      vt::headless::Advance(10);
      Service();
      if (!a->IsBusy() && !a->InQueue()) return;
    }
  }

  static POINT ScreenPoint(int x, int y) {
    return POINT{x + static_cast<int>(GetSystemMetrics(SM_CXSCREEN)) / 2,
                 y + static_cast<int>(GetSystemMetrics(SM_CYSCREEN)) / 2};
  }

  // The view position of a cell's centre.
  POINT CellView(int col, int row) const {
    POINT p;
    CellToWorld(col, row, &p);
    view.WorldToView(&p);
    return p;
  }

  MAPCELL& Cell(int col, int row) { return cells[size_t(row * map.width + col)]; }

  vttest::Sandbox sandbox;
  std::string dir;
  TileTitle* title = NULL;
  TileScene* scene = NULL;
  Art art;
  std::vector<MAPCELL> cells;
  TILEMAP map{};
  CPathFinder finder;
  CScrollView view;
  FloorTile floor;
  WallTile wall;
  DoorTile door;
};

}  // namespace tiles_f
