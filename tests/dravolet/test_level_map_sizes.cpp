// The level map's sizes: the largest grid, a grid it cannot hold (the block
// unchanged), the view on the start cell inside the world, and level after
// level without a leak.
#include <gamekit/path_finder.h>
#include <telbor/scene.h>
#include <telbor/sprite.h>
#include <telbor/title.h>

#include <malloc.h>

#include <set>

#include "dravolet_level.h"
#include "traveller.h"
#include "level_map_fixture.h"

namespace dravolet_test {
namespace {

// A level of cols x rows: a walker row on top, ground below.
Bytes Plain(int cols, int rows) {
  std::vector<std::string> g(size_t(rows), std::string(size_t(cols), '.'));
  g[0] = std::string(size_t(cols), '=');
  return LevelMapTest::Grid(g);
}

// A record of cols x rows whatever the reader says of it.
Bytes Raw(int cols, int rows) {
  return dl::WriteLevel(cols, rows, std::vector<uint8_t>(size_t(cols * rows), 0),
                        std::vector<dl::DRAVOLETROW>(size_t(rows), dl::DRAVOLETROW{0, 4, 0, 2}));
}

class LevelMapSizes : public LevelMapTest {
 protected:
  struct Block {
    int width, height;
    RECT bounds;
    int finderWidth, finderHeight, cells;
    POINT scrollMax;
  };
  Block Now() const {
    const TILEMAP& m = gDravolet.map;
    return Block{m.width, m.height, m.bounds, gDravolet.pathFinder->GetWidth(), gDravolet.pathFinder->GetHeight(),
                 Level()->GetCellCount(), Level()->GetScrollMax()};
  }
  static void ExpectSame(const Block& a, const Block& b) {
    EXPECT_EQ(a.width, b.width);
    EXPECT_EQ(a.height, b.height);
    EXPECT_EQ(a.bounds.left, b.bounds.left);
    EXPECT_EQ(a.bounds.bottom, b.bounds.bottom);
    EXPECT_EQ(a.finderWidth, b.finderWidth);
    EXPECT_EQ(a.finderHeight, b.finderHeight);
    EXPECT_EQ(a.cells, b.cells);
    EXPECT_EQ(a.scrollMax.y, b.scrollMax.y);
  }
};

TEST_F(LevelMapSizes, TwentyByThirtyLoads) {
  ASSERT_TRUE(Load(Plain(20, 30)));
  const int tw = gDravolet.map.tileWidth, th = gDravolet.map.tileHeight;
  const Block b = Now();
  EXPECT_EQ(b.width, 20);
  EXPECT_EQ(b.height, 30);
  EXPECT_EQ(b.cells, 600);
  EXPECT_EQ(b.finderWidth, 20);
  EXPECT_EQ(b.finderHeight, 30);
  EXPECT_EQ(b.bounds.left, -(20 * tw) / 2);
  EXPECT_EQ(b.bounds.top, -(30 * th) / 2);
  EXPECT_EQ(b.bounds.right, (20 * tw) / 2);
  EXPECT_EQ(b.bounds.bottom, (30 * th) / 2);
  EXPECT_EQ(pTileMap, &gDravolet.map);
  EXPECT_EQ(gDravolet.map.scrollView, Level());
  EXPECT_EQ(gDravolet.map.pathFinder, gDravolet.pathFinder);
  int count = 0;
  Level()->GetTiles(&count);
  EXPECT_EQ(count, 600);
  for (int i = 0; i < 600; i++) ASSERT_NE(gDravolet.cells[i].tile, nullptr) << i;
}

TEST_F(LevelMapSizes, TwentyFiveByTwentyFiveIsRefusedAndTheBlockStays) {
  ASSERT_TRUE(Load(Plain(20, 30)));
  const Block before = Now();
  const UINT tileMap = Level()->GetTileMapId();
  int count = 0;
  const std::vector<BYTE> tiles(Level()->GetTiles(&count), Level()->GetTiles(&count) + 600);
  // Through the reader: refused, nothing changed.
  const UINT big = WriteRecord(Raw(25, 25));
  for (int again = 0; again < 2; again++) {
    EXPECT_FALSE(Level()->LoadLevel(big));
    ExpectSame(Now(), before);
    EXPECT_EQ(Level()->GetTileMapId(), tileMap);
    EXPECT_EQ(std::vector<BYTE>(Level()->GetTiles(&count), Level()->GetTiles(&count) + 600), tiles);
  }
  // Asked directly: refused before anything is assigned, and again.
  for (int again = 0; again < 2; again++) {
    EXPECT_FALSE(Level()->SetGridSize(25, 25));
    ExpectSame(Now(), before);
  }
  const int bad[][2] = {{0, 10}, {10, 0}, {-3, 10}, {2, 31}, {601, 1}};
  for (const auto& s : bad) {
    EXPECT_FALSE(Level()->SetGridSize(s[0], s[1])) << s[0] << " x " << s[1];
    ExpectSame(Now(), before);
  }
  // The map still loads a level of its size.
  EXPECT_TRUE(Load(Plain(20, 30)));
}

TEST_F(LevelMapSizes, TheViewStartsOnTheStartCellInsideTheWorld) {
  const int sizes[][2] = {{12, 16}, {12, 30}, {20, 30}, {6, 4}};
  for (const auto& s : sizes) {
    const int cols = s[0], rows = s[1];
    SCOPED_TRACE(std::to_string(cols) + " x " + std::to_string(rows));
    ASSERT_TRUE(Load(Plain(cols, rows)));
    POINT start;
    CellToWorld(dl::StartCol(cols), dl::StartRow(rows), &start);
    POINT want = start;
    Level()->Clamp(&want);
    POINT at;
    Level()->GetScrollPos(&at);
    EXPECT_EQ(at.x, want.x);
    EXPECT_EQ(at.y, want.y);
    // Inside the world: the visible part lies within it on every axis the
    // world is larger than the view.
    RECT seen;
    Level()->GetVisibleRect(&seen);
    const RECT& world = gDravolet.map.bounds;
    if (world.bottom - world.top >= seen.bottom - seen.top) {
      EXPECT_GE(seen.top, world.top);
      EXPECT_LE(seen.bottom, world.bottom);
    }
    if (world.right - world.left >= seen.right - seen.left) {
      EXPECT_GE(seen.left, world.left);
      EXPECT_LE(seen.right, world.right);
    }
  }
  // On the tallest level the start lies below what the view can reach: the
  // view stops at the world's bottom.
  ASSERT_TRUE(Load(Plain(12, 30)));
  POINT start, at;
  CellToWorld(dl::StartCol(12), dl::StartRow(30), &start);
  Level()->GetScrollPos(&at);
  EXPECT_LT(at.y, start.y);
  EXPECT_EQ(at.y, Level()->GetScrollMax().y);
}

TEST_F(LevelMapSizes, AHundredLevelsLeaveResourcesAndHeapFlat) {
  const std::vector<UINT> ids = WriteRecords({Plain(12, 16), Plain(12, 30), Plain(20, 30)});
  SetLevel(21);
  std::vector<UINT> maps;
  size_t heapAfterWarmUp = 0;
  for (int i = 0; i < 100; i++) {
    ASSERT_TRUE(Level()->SwitchLevel(ids[size_t(i) % ids.size()]));
    maps.push_back(Level()->GetTileMapId());
    ASSERT_NE(maps.back(), ~0u);
    // One background, showing the present picture; the last one is gone.
    CElement* element = Level()->GetLevelElement();
    ASSERT_NE(element->GetFirstChild(), nullptr);
    EXPECT_EQ(element->GetFirstChild(), element->GetLastChild());
    EXPECT_EQ(element->GetFirstChild(), static_cast<CTreeNode*>(Level()->GetBackground()));
    EXPECT_NE(pScene->FindResourceW(maps.back()), nullptr);
    if (i > 0 && maps[size_t(i) - 1] != maps.back()) {
      EXPECT_EQ(pScene->FindResourceW(maps[size_t(i) - 1]), nullptr);
    }
    if (i == 5) heapAfterWarmUp = mallinfo2().uordblks;
  }
  const size_t heapAtEnd = mallinfo2().uordblks;
  EXPECT_LT(heapAtEnd, heapAfterWarmUp + 16 * 1024) << "heap grew from " << heapAfterWarmUp << " to " << heapAtEnd;
  // The resource ids do not pile up: freed ones are handed out again.
  std::set<UINT> distinct(maps.begin(), maps.end());
  EXPECT_LE(distinct.size(), 4u);
}

TEST_F(LevelMapSizes, TheViewBoxLeavesTheTopStripAndTheTravellersAreFollowed) {
  const int w = int(CTitle::GetScreenWidth()), h = int(CTitle::GetScreenHeight());
  const int tw = gDravolet.map.tileWidth, th = gDravolet.map.tileHeight;
  // The fixture's SetViewBox, as the controller gives it.
  const RECT& view = Level()->GetViewRect();
  EXPECT_EQ(view.left, -w / 2);
  EXPECT_EQ(view.top, th - h / 2);
  EXPECT_EQ(view.right, w / 2);
  EXPECT_EQ(view.bottom, h / 2);
  const RECT* box = pScene->GetScrollBox();
  EXPECT_EQ(box->top, view.top);
  EXPECT_EQ(box->bottom, view.bottom);
  EXPECT_EQ(Level()->GetStep().x, 4);
  EXPECT_EQ(Level()->GetStep().y, 4);
  EXPECT_EQ(Level()->GetEdgeHigh().x, tw);
  EXPECT_EQ(Level()->GetEdgeLow().y, -th);
  // Every traveller's position reaches the map once a level is loaded: one
  // step up for a point on the edge zone's top.
  ASSERT_TRUE(Load(Plain(12, 30)));
  for (CTraveller* t : gDravolet.travellers) {
    POINT before, after;
    Level()->GetScrollPos(&before);
    static_cast<CServerConnector*>(t)->Advise(MSG_SCROLL_FOLLOW, PackScrollPoint(0, -th), 0);
    Level()->GetScrollPos(&after);
    EXPECT_EQ(after.y, before.y - 4);
    EXPECT_EQ(after.x, before.x);
  }
}

}  // namespace
}  // namespace dravolet_test
