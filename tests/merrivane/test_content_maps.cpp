// Every shipped map loaded by the board from the game's own level pack, as
// the level start loads it, and drawn: the board's tile layer, then each
// placed figure's and item's first picture at its cell ("merrivane_mapNN.png"
// in the test's folder, the whole 400 x 300 world).
#include <quarrin/dib_obj.h>
#include <quarrin/dib_tile.h>
#include <telbor/scene.h>

#include <algorithm>
#include <cstdio>

#include "board_fixture.h"
#include "collectible.h"
#include "content_files.h"
#include "enemy.h"
#include "runner.h"

namespace merrivane_test {
namespace {

// Draws a picture with its point at (x, y) of the canvas, clipped.
void Draw(const CDibObj* dib, CDibData* canvas, int x, int y, int width, int height) {
  if (!dib) return;
  tagRECT b;
  dib->GetBounds(b, 0);
  tagRECT part = {std::max<LONG>(b.left, -x), std::max<LONG>(b.top, -y), std::min<LONG>(b.right, width - x),
                  std::min<LONG>(b.bottom, height - y)};
  if (part.left >= part.right || part.top >= part.bottom) return;
  dib->DibBlt(canvas, x + part.left, y + part.top, part, 0, DROP_TRANSPARENT);
}

TEST_F(BoardTest, EveryShippedMapLoadsAndLeavesAShot) {
  const UINT maps = scene->GetNumGroupResources(kLevelGroup);
  ASSERT_GE(maps, 12u);
  auto first = [&](UINT set) {
    return static_cast<CDibObj*>(pScene->LoadResourcePtr(pScene->GetIndexedResourceID(set, 0)));
  };
  CDibObj* runnerImage = first(kRunnerImages);
  CDibObj* enemyImage = first(kEnemyImages);
  CDibObj* itemImage = first(kItemImages);
  CDibObj* spawnImage = static_cast<CDibObj*>(pScene->LoadResourcePtr(0x00820023));
  CDibObj* hideImage = static_cast<CDibObj*>(pScene->LoadResourcePtr(0x00820029));
  for (UINT i = 0; i < maps; i++) {
    SCOPED_TRACE("map " + std::to_string(i + 1));
    Board()->SetBrickStyle(BrickStyleOf(int(i)));
    DWORD limit = 0;
    ASSERT_TRUE(Board()->LoadLevel(scene->GetIndexedResourceID(kLevelGroup, WORD(i)),
                                   scene->GetIndexedResourceID(kSpotGroup, WORD(i)), kBoardCols, kBoardRows,
                                   kTileImages, kTileGroup, ~0u, &limit));
    EXPECT_GT(limit, 0u);
    EXPECT_TRUE(Board()->IsRunnerPlaced());
    EXPECT_GT(Board()->GetItemsTotal(), 0);
    EXPECT_EQ(Board()->GetItemsLeft(), Board()->GetItemsTotal());
    EXPECT_EQ(gWorld.tileWidth, 20);
    CDibTile* layer = Layer();
    ASSERT_NE(layer, nullptr);
    // The picture of the world, centred on its origin.
    const int w = gWorld.worldWidth, h = gWorld.worldHeight;
    CDibData canvas(UINT(w), UINT(h), 16, NULL, Ownership::Owned);
    ASSERT_NE(canvas.surface, nullptr);
    canvas.bounds = {0, 0, 0, 0};
    canvas.DibSet(NULL, 0x8000 | 3 << 10 | 3 << 5 | 6);
    Draw(layer, &canvas, w / 2, h / 2, w, h);
    auto at = [&](int cell, const CDibObj* image) {
      POINT c;
      Board()->GetCellCentre(cell, &c);
      Draw(image, &canvas, c.x + w / 2, c.y + h / 2, w, h);
    };
    for (int e = 0; e < Board()->GetEnemiesPlaced(); e++) {
      at(Board()->GetEnemyStartCell(e), spawnImage);
      at(Board()->GetEnemyStartCell(e), enemyImage);
    }
    for (int cell = 0; cell < kBoardCells; cell++)
      if (Board()->GetFlags(cell) & CELL_HIDE_SPOT) at(cell, hideImage);
    for (CCollectible* item : gWorld.items)
      if (item->GetCell() >= 0) at(item->GetCell(), itemImage);
    at(gWorld.runner->GetCell(), runnerImage);
    std::vector<uint32_t> rgb(size_t(w) * size_t(h));
    int lit = 0;
    for (int y = 0; y < h; y++)
      for (int x = 0; x < w; x++) {
        const UINT p = canvas.surface->GetPixel(x, h - 1 - y);
        rgb[size_t(y) * size_t(w) + size_t(x)] = vttest::ToRgb(p);
        lit += p != (0x8000u | 3 << 10 | 3 << 5 | 6);
      }
    EXPECT_GT(lit, w * h / 10) << "the maze is drawn";
    char name[32];
    std::snprintf(name, sizeof name, "merrivane_map%02u.png", i + 1);
    ASSERT_TRUE(vttest::WritePng(name, w, h, rgb));
  }
}

}  // namespace
}  // namespace merrivane_test
