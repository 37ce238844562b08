// The level map on writer-made levels: each cell's kind and picture by its
// code, the open destinations and their markers, a replay and a new level.
#include <quarrin/dib_tile.h>
#include <telbor/scene.h>
#include <telbor/search_path.h>
#include <telbor/sprite.h>

#include <cstdlib>

#include "destination_marker.h"
#include "dravolet_level.h"
#include "dravolet_tiles.h"
#include "level_map_fixture.h"

namespace dravolet_test {
namespace {

// Every code once: the houses in code order (destination cells 0 to 4).
const std::vector<std::string> kEveryCode = {
    "#.=LMN%&89AB",
    "CDEFGHIjklmn",
    "opqrst01234#",
    "huvwy#......",
    "............",
    "#...........",
};

// The kind a code's cell must have (destinations apart).
CTile* ExpectedKind(int code) {
  if (code == 0) return gDravolet.groundTile;
  if (code == 1) return gDravolet.walkwayRowTile;
  if (code >= 2 && code <= 4) return gDravolet.laneTile;
  if (code >= 8 && code <= 18) return gDravolet.walkwayTiles[code - 8];
  if (code >= 19 && code <= 29) return gDravolet.walkwayTiles[code - 19];
  return gDravolet.blockedTile;
}

class LevelMap : public LevelMapTest {
 protected:
  CDibTile* Picture() const {
    return static_cast<CDibTile*>(pScene->FindResourceW(Level()->GetTileMapId()));
  }
};

TEST_F(LevelMap, EveryCellTakesTheKindAndImageOfItsCode) {
  SetLevel(21);  // three destinations open
  ASSERT_TRUE(Level()->SwitchLevel(WriteRecord(Grid(kEveryCode))));
  ASSERT_EQ(Level()->GetOpenCount(), 3);
  CDibTile* picture = Picture();
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(int(picture->cols), 12);
  EXPECT_EQ(int(picture->rows), 6);
  int count = 0;
  const BYTE* tiles = Level()->GetTiles(&count);
  ASSERT_EQ(count, 72);
  int house = 0;
  for (int i = 0; i < count; i++) {
    const int code = tiles[i];
    SCOPED_TRACE("cell " + std::to_string(i) + " code " + std::to_string(code));
    const int dest = dravolet_level::HouseOf(code);
    const int image = dest >= 0 ? code + 1 : code;
    CTile* kind = gDravolet.cells[i].tile;
    if (dest >= 0) {
      EXPECT_EQ(dest, house);
      if (Level()->IsOpen(house))
        EXPECT_EQ(kind, gDravolet.markers[house]->GetTile());
      else
        EXPECT_EQ(kind, gDravolet.blockedTile);
      EXPECT_EQ(gDravolet.markers[house]->IsVisible(), Level()->IsOpen(house));
      house++;
    } else {
      EXPECT_EQ(kind, ExpectedKind(code));
    }
    EXPECT_EQ(gDravolet.cells[i].occupant, nullptr);
    // The cell shows a copy of its image, on the image's pixels.
    const CDibData* shown = picture->GetDib(UINT(i));
    ASSERT_NE(shown, nullptr);
    ASSERT_NE(Level()->GetImage(image), nullptr);
    EXPECT_EQ(shown->surface, Level()->GetImage(image)->surface);
  }
  EXPECT_EQ(house, 5);
  // The background shows the picture, scrollable, at level 100.
  ASSERT_NE(Level()->GetBackground(), nullptr);
  EXPECT_EQ(Level()->GetBackground()->CDrawObj::GetLevel(), 100);
}

TEST_F(LevelMap, AnOpen34IsMarkerTwosTileWithImage35AndAClosedOneIsBlocked) {
  SetLevel(21);
  const int cell34 = 2 * 12 + 8;
  ASSERT_EQ(Grid(kEveryCode)[4 + cell34], 34);
  const std::vector<UINT> ids = WriteRecords({Grid(kEveryCode), Grid(kEveryCode)});
  bool sawOpen = false, sawClosed = false;
  for (unsigned seed = 1; seed < 60 && !(sawOpen && sawClosed); seed++) {
    // Another level between: the destinations are drawn anew.
    ASSERT_TRUE(Level()->SwitchLevel(ids[1]));
    std::srand(seed);
    ASSERT_TRUE(Level()->SwitchLevel(ids[0]));
    CDestinationMarker* m = gDravolet.markers[2];
    if (Level()->IsOpen(2)) {
      sawOpen = true;
      EXPECT_EQ(gDravolet.cells[cell34].tile, m->GetTile());
      POINT centre;
      CellToView(8, 2, &centre);
      EXPECT_EQ(m->CDrawObj::GetPosition()->x, centre.x);
      EXPECT_EQ(m->CDrawObj::GetPosition()->y, centre.y);
      EXPECT_TRUE(m->IsVisible());
    } else {
      sawClosed = true;
      EXPECT_EQ(gDravolet.cells[cell34].tile, gDravolet.blockedTile);
      EXPECT_FALSE(m->IsVisible());
    }
    CDibTile* picture = Picture();
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->GetDib(UINT(cell34))->surface, Level()->GetImage(35)->surface);
  }
  EXPECT_TRUE(sawOpen);
  EXPECT_TRUE(sawClosed);
}

// The five flags.
std::vector<bool> Flags(CDravoletLevel* level) {
  std::vector<bool> f;
  for (int i = 0; i < kTravellers; i++) f.push_back(level->IsOpen(i) != FALSE);
  return f;
}

TEST_F(LevelMap, AReplayKeepsItsDestinationsAnotherLevelDrawsThemAnew) {
  const std::vector<UINT> ids = WriteRecords({Grid(kEveryCode), Grid(kEveryCode)});
  SetLevel(11);  // two deliveries
  ASSERT_TRUE(Level()->SwitchLevel(ids[0]));
  EXPECT_EQ(Level()->GetOpenCount(), 2);
  bool changed = false;
  for (unsigned seed = 1; seed < 30; seed++) {
    const std::vector<bool> now = Flags(Level());
    std::srand(seed);
    ASSERT_TRUE(Level()->SwitchLevel(ids[0]));
    EXPECT_EQ(Flags(Level()), now) << "replay, seed " << seed;
    std::srand(seed);
    ASSERT_TRUE(Level()->SwitchLevel(ids[1]));
    EXPECT_EQ(Level()->GetOpenCount(), 2);
    ASSERT_TRUE(Level()->SwitchLevel(ids[0]));  // drawn anew
    changed = changed || Flags(Level()) != now;
  }
  EXPECT_TRUE(changed) << "another level draws the destinations again";
  // The same level with another count of deliveries (level 1 after a game
  // lost on level 25, on a 12-level pack): drawn anew, then kept.
  SetLevel(25);
  ASSERT_TRUE(Level()->SwitchLevel(ids[0]));
  ASSERT_EQ(Level()->GetOpenCount(), 3);
  SetLevel(1);
  ASSERT_TRUE(Level()->SwitchLevel(ids[0]));
  EXPECT_EQ(Level()->GetOpenCount(), 1);
  const std::vector<bool> one = Flags(Level());
  for (unsigned seed = 1; seed < 10; seed++) {
    std::srand(seed);
    ASSERT_TRUE(Level()->SwitchLevel(ids[0]));
    EXPECT_EQ(Flags(Level()), one);
  }
}

TEST_F(LevelMap, ThreeDeliveriesOpenThreeDestinationsADrawOnASetFlagMovesOn) {
  const std::vector<UINT> ids = WriteRecords({Grid(kEveryCode), Grid(kEveryCode)});
  SetLevel(21);
  int movedOn = 0, wrapped = 0;
  for (unsigned seed = 1; seed < 400; seed++) {
    // The three draws this seed gives.
    std::srand(seed);
    int draws[3];
    for (int& d : draws) d = Random(0, 4);
    ASSERT_TRUE(Level()->SwitchLevel(ids[seed % 2]));
    std::srand(seed);
    ASSERT_TRUE(Level()->SwitchLevel(ids[(seed + 1) % 2]));
    ASSERT_EQ(Level()->GetOpenCount(), 3) << "seed " << seed;
    // Each draw is open; one that met a set flag opened the next free one.
    bool set[5] = {};
    for (int d : draws) {
      int b = d;
      if (set[b]) {
        movedOn++;
        while (set[b]) {
          if (b == 4) wrapped++;
          b = (b + 1) % 5;
        }
      }
      set[b] = true;
      EXPECT_TRUE(Level()->IsOpen(b)) << "seed " << seed << " draw " << d;
    }
  }
  EXPECT_GT(movedOn, 0);
  EXPECT_GT(wrapped, 0) << "a draw of 4 on a set flag goes on at 0";
}

TEST_F(LevelMap, AMarkerIsHiddenInALevelWithoutItsHouse) {
  // Houses 30 to 36 only.
  const std::vector<std::string> fourHouses = {
      "..0.1.2.3...", "............", "============", "............", "............", "............",
  };
  const std::vector<UINT> ids = WriteRecords({Grid(kEveryCode), Grid(fourHouses)});
  SetLevel(21);
  unsigned seed = 1;
  for (; seed < 100; seed++) {
    std::srand(seed);
    ASSERT_TRUE(Level()->SwitchLevel(ids[0]));
    if (Level()->IsOpen(4)) break;
    ASSERT_TRUE(Level()->SwitchLevel(ids[1]));
  }
  ASSERT_TRUE(Level()->IsOpen(4));
  ASSERT_TRUE(gDravolet.markers[4]->IsVisible());
  // Flag 4 stays open in the draws of some seeds: the marker goes all the same.
  for (unsigned s = 1; s < 20; s++) {
    ASSERT_TRUE(Level()->SwitchLevel(ids[0]));
    std::srand(s);
    ASSERT_TRUE(Level()->SwitchLevel(ids[1]));
    EXPECT_FALSE(gDravolet.markers[4]->IsVisible()) << "seed " << s;
    for (int i = 0; i < 4; i++) EXPECT_EQ(gDravolet.markers[i]->IsVisible(), Level()->IsOpen(i)) << i;
  }
}

}  // namespace
}  // namespace dravolet_test
