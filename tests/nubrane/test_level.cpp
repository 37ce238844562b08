// The level map: records refused whole before anything is placed, the cells
// a record gives (layers, behaviours, the hero's start, the chair sides of a
// desk), the three shared cell behaviours, the map's limits and the first
// fires.
#include <quarrin/dib_obj.h>
#include <quarrin/dib_tile.h>
#include <vt/ext.h>

#include "decoration.h"
#include "flame.h"
#include "furniture.h"
#include "kvd_writer.h"
#include "hero.h"
#include "nubrane_fixture.h"
#include "nubrane_level.h"
#include "pickups.h"

using namespace nubrane_test;
namespace nl = nubrane_level;

namespace {

// Builds level records in memory, loads them, and checks what the load leaves behind. Grid turns
// rows of characters into a record and Raw takes tile codes directly, for sizes and codes that
// must be refused. Load hands the record to the level, and the tests then read the cells, layers,
// pools and counts through gNubrane. That state outlives a single load, so a test that loops over
// records calls ResetLevel before the next one wherever leftovers would matter. The bare tests
// further down bind a small game file of their own, so the number of wall and floor images is
// known.
class LevelTest : public NubraneTest {
 protected:
  // A closed office of w x h cells: walls round a floor, the hero's start at
  // (1, 1).
  static std::vector<std::string> Office(int w, int h) {
    std::vector<std::string> rows(size_t(h), std::string(size_t(w), '.'));
    for (int r = 0; r < h; r++)
      for (int c = 0; c < w; c++)
        if (r == 0 || c == 0 || r == h - 1 || c == w - 1) rows[size_t(r)][size_t(c)] = '#';
    // The size must be at least 3 x 3 for the hero to stand inside the walls. At 2 x 2 this line
    // would overwrite a corner wall, and with a side of 1 it would index past the rows or the
    // string.
    rows[1][1] = 'H';
    return rows;
  }
  // A record of w x h floor cells with the given codes at the start.
  static Bytes Raw(int w, int h, std::vector<uint16_t> codes, size_t bytes = ~size_t(0)) {
    // A size that is not positive gives no cells. Without the test, -40 x -40 would multiply to a
    // plausible 1600; here the record keeps the negative size in its header and carries no cell
    // data.
    const size_t cells = w > 0 && h > 0 ? size_t(w) * size_t(h) : 0;
    // Cells without a given code get code 0, and codes beyond w x h are cut off. The callers can
    // therefore name just the first few cells.
    codes.resize(cells, 0);
    Bytes rec = nl::WriteRawRecord(w, h, codes, std::vector<uint8_t>(cells * nl::kFloorPerCell, 0));
    // The largest size_t stands for "leave the length alone". Any other value cuts the finished
    // record to that many bytes, as the case that is one byte short does, or pads it with zeros.
    if (bytes != ~size_t(0)) rec.resize(bytes);
    return rec;
  }
  // Wall numbers start at 1 but the group's index starts at 0, so wall 3 is entry 2. Pass no 0
  // here, as the subtraction would wrap to 65535 in a WORD.
  const CDibData* WallImage(int t) const {
    return static_cast<const CDibData*>(scene->FindResourceW(scene->GetIndexedResourceID(kWallGroup, WORD(t - 1))));
  }
  // Unlike the walls, a floor byte is the group's index as it stands, so nothing is subtracted.
  const CDibData* FloorImage(int i) const {
    return static_cast<const CDibData*>(scene->FindResourceW(scene->GetIndexedResourceID(kFloorGroup, WORD(i))));
  }
  // The index counts the desks in use in the pool and has nothing to do with map cells. The tests
  // that call it place one desk and ask for 0.
  CFurniture* Desk(UINT i) const { return static_cast<CFurniture*>(static_cast<CDesk*>(gNubrane.desks->GetUsed(i))); }
  // The pieces of furniture in play that burn.
  static int Burning() {
    int n = 0;
    // Asks the pieces themselves instead of reading gNubrane.burning, so a test can hold the
    // level's own count against this one.
    CObjectPool* pools[] = {gNubrane.desks, gNubrane.cabinets, gNubrane.baskets};
    for (CObjectPool* p : pools)
      for (UINT i = 0; i < p->GetUsedCount(); i++) n += static_cast<CFurniture*>(p->GetUsed(i))->IsBurning() ? 1 : 0;
    return n;
  }
};

TEST_F(LevelTest, AFortyByFortyMapLoadsWithItsLayersAndLimits) {
  std::vector<std::string> rows = Office(40, 40);
  rows[5][5] = 'E';
  rows[9][20] = 'D';
  ASSERT_TRUE(Load(Grid(rows)));
  EXPECT_TRUE(TakeMessages().empty());
  EXPECT_EQ(gNubrane.map.width, 40);
  EXPECT_EQ(gNubrane.map.height, 40);
  const int tw = gNubrane.tileWidth, th = gNubrane.tileHeight;
  // The map is centred on the origin: with a tile width of 32, 40 columns run from -640 to 640.
  EXPECT_EQ(gNubrane.map.bounds.left, 40 * tw / -2);
  EXPECT_EQ(gNubrane.map.bounds.right, 40 * tw / 2);
  EXPECT_EQ(gNubrane.map.bounds.top, 40 * th / -2);
  EXPECT_EQ(gNubrane.map.bounds.bottom, 40 * th / 2);
  EXPECT_EQ(gNubrane.pathFinder->GetWidth(), 40);
  EXPECT_EQ(gNubrane.pathFinder->GetHeight(), 40);
  // 1600 cells take two bytes of tile code each, which is 3200, and four floor bytes each, which
  // is 6400.
  EXPECT_EQ(gNubrane.level->GetTileBytes(), 3200u);
  EXPECT_EQ(gNubrane.level->GetFloorBytes(), 6400u);
  ASSERT_NE(gNubrane.level->GetWallSprite(), nullptr);
  ASSERT_NE(gNubrane.level->GetFloorSprite(), nullptr);
  EXPECT_EQ(gNubrane.level->GetWallSprite()->GetLevel(), 400);
  EXPECT_EQ(gNubrane.level->GetFloorSprite()->GetLevel(), 0);
  EXPECT_NE(gNubrane.level->GetWallLayerId(), ~0u);
  EXPECT_NE(gNubrane.level->GetFloorLayerId(), ~0u);
  EXPECT_EQ(InPlay(gNubrane.extinguishers), 1u);
  EXPECT_EQ(InPlay(gNubrane.desks), 1u);
}

// Every record that must be refused is refused whole: its message, FALSE,
// nothing taken from a pool, nothing burning, the map as it was.
TEST_F(LevelTest, RefusedRecordsSayWhyAndPlaceNothing) {
  // One desk more than the 50 that load in the second table below.
  std::vector<uint16_t> desks(51, nl::MakeTileCode(TILE_TYPE_DESK_FIRST));
  std::vector<uint16_t> extinguishers(21, nl::MakeTileCode(TILE_TYPE_EXTINGUISHER));
  // Pieces first, the fault at the end: nothing of the start may be placed.
  std::vector<uint16_t> lateType = {nl::MakeTileCode(TILE_TYPE_EXTINGUISHER), nl::MakeTileCode(TILE_TYPE_DESK_FIRST),
                                    nl::MakeTileCode(TILE_TYPE_COOLER), 200};
  Bytes floorPast = Grid({"E.D", "..."});
  // Floor images are numbered from 0, so the image count itself is the first number past the
  // group. It goes into the record's very last byte, behind an extinguisher and a desk that must
  // not be placed.
  floorPast.back() = uint8_t(gNubrane.level->GetFloorImageCount());
  struct Case {
    const char* name;
    Bytes record;
    const char* message;
  };
  // The size limit is on the number of cells, not on a side: 41 x 40 is 1640 and 1 x 1601 is 1601,
  // both over 1600, while 1 x 1600 and 1600 x 1 load further down.
  const Case cases[] = {
      {"41 x 40", Raw(41, 40, {}), "Bad level size"},
      {"0 x 5", Raw(0, 5, {}), "Bad level size"},
      {"5 x 0", Raw(5, 0, {}), "Bad level size"},
      {"-40 x -40", Raw(-40, -40, {}), "Bad level size"},
      {"1 x 1601", Raw(1, 1601, {}), "Bad level size"},
      {"no size", Bytes{3, 0, 3}, "Level record too short"},
      {"a byte short", Raw(3, 3, {nl::MakeTileCode(TILE_TYPE_EXTINGUISHER)}, nl::RecordSize(3, 3) - 1),
       "Level record too short"},
      {"type 200", Raw(4, 1, lateType), "Unknown tile type"},
      {"type 91", Raw(2, 1, {nl::MakeTileCode(TILE_TYPE_EXTINGUISHER), 91}), "Unknown tile type"},
      {"a floor byte past the group", floorPast, "Unknown tile image"},
      {"51 desks", Raw(51, 1, desks), "Failed to get Desk"},
      {"21 extinguishers", Raw(21, 1, extinguishers), "Failed to get Extinguisher"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetLevel();
    // Read after the reset, so the comparison below shows what the refused load did and not what
    // ResetLevel did.
    const int w = gNubrane.map.width, h = gNubrane.map.height;
    EXPECT_FALSE(Load(c.record));
    // Comparing with a list of one also fails if the load goes on after the first fault and
    // reports a second.
    EXPECT_EQ(TakeMessages(), std::vector<std::string>{c.message});
    EXPECT_TRUE(NothingPlaced());
    EXPECT_EQ(gNubrane.map.width, w);
    EXPECT_EQ(gNubrane.map.height, h);
  }
  // The limits themselves load.
  const Case fits[] = {{"1 x 1600", Raw(1, 1600, {}), ""},
                       {"1600 x 1", Raw(1600, 1, {}), ""},
                       {"50 desks", Raw(50, 1, std::vector<uint16_t>(50, nl::MakeTileCode(TILE_TYPE_DESK_FIRST))), ""},
                       {"a record with bytes to spare", [] {
                          Bytes r = Raw(2, 2, {});
                          // The length check is a minimum: seven bytes of junk behind the last
                          // floor byte are no fault.
                          r.resize(r.size() + 7, 0xEE);
                          return r;
                        }(), ""}};
  for (const Case& c : fits) {
    SCOPED_TRACE(c.name);
    ResetLevel();
    EXPECT_TRUE(Load(c.record));
    EXPECT_TRUE(TakeMessages().empty());
  }
}

TEST_F(LevelTest, ARefusedLevelLeavesThePreviousMapAlone) {
  ASSERT_TRUE(Load(Grid(Office(6, 5))));
  // A copy, not a pointer into the map, because the refused load might overwrite the cell and a
  // pointer would then compare it with itself.
  const MAPCELL before = *Cell(0, 0);
  const RECT bounds = gNubrane.map.bounds;
  EXPECT_FALSE(Load(Raw(41, 40, {})));
  EXPECT_EQ(gNubrane.map.width, 6);
  EXPECT_EQ(gNubrane.map.height, 5);
  EXPECT_EQ(Cell(0, 0)->tile, before.tile);
  EXPECT_EQ(gNubrane.map.bounds.right, bounds.right);
}

TEST_F(LevelTest, CellsGetTheirBehavioursAndPictures) {
  CHero* hero = Hero();
  ASSERT_NE(hero, nullptr);
  // The last argument puts 1 in the floor bytes, which is why the sub-tiles are compared with
  // FloorImage(1) below.
  ASSERT_TRUE(Load(Grid({"#3X.",  //
                         ".H,E"},
                        {}, 1)));
  CDibTile* walls = gNubrane.level->GetWallLayer();
  CDibTile* floors = gNubrane.level->GetFloorLayer();
  ASSERT_NE(walls, nullptr);
  ASSERT_NE(floors, nullptr);
  EXPECT_EQ(walls->cols, 4u);
  EXPECT_EQ(walls->rows, 2u);
  // A cell has two by two floor sub-tiles, so 4 x 2 cells make a layer of 8 x 4.
  EXPECT_EQ(floors->cols, 8u);
  EXPECT_EQ(floors->rows, 4u);
  // Wall t draws image t of the wall group in its cell of the wall layer.
  ASSERT_NE(walls->GetDib(0), nullptr);
  ASSERT_NE(walls->GetDib(1), nullptr);
  EXPECT_EQ(walls->GetDib(0)->surface, WallImage(1)->surface);
  EXPECT_EQ(walls->GetDib(1)->surface, WallImage(3)->surface);
  EXPECT_EQ(Cell(0, 0)->tile, static_cast<CTile*>(gNubrane.wallTile));
  EXPECT_EQ(Cell(1, 0)->tile, static_cast<CTile*>(gNubrane.wallTile));
  // 255 is solid and bare.
  EXPECT_EQ(Cell(2, 0)->tile, static_cast<CTile*>(gNubrane.wallTile));
  EXPECT_EQ(walls->GetDib(2), nullptr);
  // Floors: the floor behaviour, nothing in the wall layer, every sub-tile
  // the image its byte names.
  for (int c : {3, 0, 2}) {
    // Picks the cells (3, 0), (0, 1) and (2, 1), which are indices 3, 4 and 6 of the wall layer.
    // The hero's start and the extinguisher are left out because they are checked separately.
    const int r = c == 3 ? 0 : 1;
    EXPECT_EQ(Cell(c, r)->tile, static_cast<CTile*>(gNubrane.floorTile)) << c << "," << r;
    EXPECT_EQ(walls->GetDib(UINT(r * 4 + c)), nullptr);
  }
  // All 8 x 4 sub-tiles are checked, so the floor is also drawn under the walls, the solid cell
  // and the extinguisher.
  for (UINT i = 0; i < 32; i++) {
    ASSERT_NE(floors->GetDib(i), nullptr) << i;
    EXPECT_EQ(floors->GetDib(i)->surface, FloorImage(1)->surface) << i;
  }
  // The hero's start: floor, the hero its occupant and the map's player.
  EXPECT_EQ(Cell(1, 1)->tile, static_cast<CTile*>(gNubrane.floorTile));
  EXPECT_EQ(Cell(1, 1)->occupant, static_cast<CTileActor*>(hero));
  EXPECT_EQ(gNubrane.map.player, static_cast<CTileActor*>(hero));
  // A pickup is its own cell's behaviour.
  CExtinguisher* e = static_cast<CExtinguisher*>(gNubrane.extinguishers->GetUsed(0));
  EXPECT_EQ(Cell(3, 1)->tile, static_cast<CTile*>(e));
  EXPECT_EQ(e->GetCol(), 3);
  EXPECT_EQ(e->GetRow(), 1);
  // Two starts: the hero stands in one cell, the later.
  ResetLevel();
  // Cells are placed in index order, so the second start moves the hero and must also clear him
  // from the first cell.
  ASSERT_TRUE(Load(Grid({"H.H"})));
  EXPECT_EQ(Cell(0, 0)->occupant, nullptr);
  EXPECT_EQ(Cell(2, 0)->occupant, static_cast<CTileActor*>(hero));
}

// A desk marks its chair sides by its parameter; the side cells after it in
// index order are set again by their own codes.
TEST_F(LevelTest, ADeskMarksTheChairSidesBeforeIt) {
  struct Case {
    char param;
    bool left, above;
  };
  // Of 0 to 3, the even parameters put the chair on the left and the odd ones above; 4 and f mark
  // no side. With the desk at index 1 * 5 + 3 = 8, those sides are indices 7 and 3, both placed
  // before the desk.
  const Case cases[] = {{'0', true, false}, {'2', true, false}, {'1', false, true},
                        {'3', false, true}, {'4', false, false}, {'f', false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("parameter ") + c.param);
    ResetLevel();
    ASSERT_TRUE(Load(Grid({".....",  //
                           "...DE",  //
                           "....."},
                          {"", std::string("...") + c.param, ""})));
    CTile* side = gNubrane.deskSideTile;
    CTile* floor = gNubrane.floorTile;
    EXPECT_EQ(Cell(2, 1)->tile, c.left ? side : floor);
    EXPECT_EQ(Cell(3, 0)->tile, c.above ? side : floor);
    // Right of and below the desk: their own codes.
    EXPECT_EQ(Cell(4, 1)->tile, static_cast<CTile*>(static_cast<CExtinguisher*>(gNubrane.extinguishers->GetUsed(0))));
    EXPECT_EQ(Cell(3, 2)->tile, floor);
    EXPECT_EQ(Cell(3, 1)->tile, static_cast<CTile*>(Desk(0)));
  }
}

// Only a floor cell becomes a chair side: a wall, a piece or a pickup where
// the chair would go keeps its own behaviour, so a wall beside a desk lets
// no flame in (nor the hero while the desk burns).
TEST_F(LevelTest, OnlyAFloorCellBecomesAChairSide) {
  struct Case {
    char left;    // the cell left of a desk facing down, a grid character
    bool side;    // it becomes the chair side
  };
  // The hero's start counts as floor here, since its cell carries the floor behaviour with the
  // hero as occupant.
  const Case cases[] = {{'.', true}, {',', true}, {'H', true}, {'#', false}, {'X', false},
                        {'E', false}, {'F', false}, {'a', false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("left of the desk: ") + c.left);
    ResetLevel();
    ASSERT_TRUE(Load(Grid({".....",                        //
                           std::string("..") + c.left + "D.",  //
                           "....."},
                          {"", "...2", ""})));
    CTile* expected = gNubrane.deskSideTile;
    switch (c.left) {
      case '#':
      case 'X': expected = gNubrane.wallTile; break;
      case 'E': expected = static_cast<CExtinguisher*>(gNubrane.extinguishers->GetUsed(0)); break;
      case 'F': expected = static_cast<CFileCabinet*>(gNubrane.cabinets->GetUsed(0)); break;
      case 'a': expected = static_cast<CDecoration*>(gNubrane.decorations->GetUsed(0)); break;
      default: break;
    }
    // Holds the table's flag against the switch above, so a case added to one and forgotten in the
    // other is noticed.
    EXPECT_EQ(expected == gNubrane.deskSideTile, c.side);
    EXPECT_EQ(Cell(2, 1)->tile, expected);
  }
  // The wall beside a burning desk: nobody walks in.
  ResetLevel();
  ASSERT_TRUE(Load(Grid({"#D."}, {".2."})));
  StandInActor* hero = MakeActor(ACTOR_KIND_HERO, 2, 0);
  CFlame* flame = static_cast<CFlame*>(gNubrane.flames->Take());
  ASSERT_NE(flame, nullptr);
  // A fire is what opens a chair side to the hero. With the desk burning, the wall keeps him out
  // only if its cell kept the wall behaviour.
  Desk(0)->SetBurnState(BURN_BIG);
  for (CTileActor* a : {static_cast<CTileActor*>(hero), static_cast<CTileActor*>(flame)})
    EXPECT_FALSE(Cell(0, 0)->tile->CanEnter(a, TILE_QUERY_WALK, 0, 1, 0)) << (a == hero ? "the hero" : "a flame");
  // The flame was taken from the pool by hand, so it is given back by hand, and the desk is put
  // out again.
  gNubrane.flames->Release(flame);
  Desk(0)->SetBurnState(BURN_NONE);
}

TEST_F(LevelTest, TheFloorLetsTheHeroInAndOthersUnlessTheOccupantRefuses) {
  ASSERT_TRUE(Load(Grid({"....", "...."})));
  StandInActor* hero = MakeActor(ACTOR_KIND_HERO, 0, 0);
  StandInActor* enemy = MakeActor(ACTOR_KIND_ENEMY, 3, 0);
  StandInActor* occupant = MakeActor(ACTOR_KIND_ENEMY, 1, 1);
  CTile* floor = gNubrane.floorTile;
  const int occupied = 1 * 4 + 1, empty = 2;
  struct Case {
    const char* name;
    StandInActor* actor;
    int cell;
    int query;
    bool share;
    BOOL expected;
  };
  // The occupant's refusal counts only for another actor that is not the hero and asks to walk.
  // The hero, the occupant itself and an approach get in regardless, and the kind and burning
  // questions get FALSE even on an empty cell.
  const Case cases[] = {
      {"hero, refusing occupant", hero, occupied, TILE_QUERY_WALK, false, TRUE},
      {"enemy, empty cell", enemy, empty, TILE_QUERY_WALK, false, TRUE},
      {"enemy, refusing occupant", enemy, occupied, TILE_QUERY_WALK, false, FALSE},
      {"enemy, sharing occupant", enemy, occupied, TILE_QUERY_WALK, true, TRUE},
      {"the occupant itself", occupant, occupied, TILE_QUERY_WALK, false, TRUE},
      {"approach", enemy, occupied, TILE_QUERY_APPROACH, false, TRUE},
      {"kind", enemy, empty, TILE_QUERY_KIND, false, FALSE},
      {"burning", hero, empty, TILE_QUERY_BURNING, false, FALSE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Set for each case, since the same occupant serves them all and would keep the answer of the
    // case before.
    occupant->share = c.share;
    EXPECT_EQ(floor->CanEnter(c.actor, c.query, c.cell, c.cell - 1, 0), c.expected);
  }
}

TEST_F(LevelTest, AChairSideLetsTheHeroInOnlyBesideAFireOrTowardItsTarget) {
  ASSERT_TRUE(Load(Grid({".....",  //
                         "...D.",  //
                         "....."})));
  StandInActor* hero = MakeActor(ACTOR_KIND_HERO, 0, 0);
  StandInActor* enemy = MakeActor(ACTOR_KIND_ENEMY, 0, 2);
  MakeActor(ACTOR_KIND_ENEMY, 2, 1);  // sits in the chair
  CTile* side = gNubrane.deskSideTile;
  // The grid gives no parameters, and the desk then has its chair on the left. The whole table
  // depends on that, so the test stops here if it is not so.
  ASSERT_EQ(Cell(2, 1)->tile, side);
  const int chair = 1 * 5 + 2;
  CFurniture* desk = Desk(0);
  POINT inChair = CellView(2, 1), elsewhere = CellView(0, 2);
  struct Case {
    const char* name;
    StandInActor* actor;
    int query;
    int burn;           // the desk's burn state
    const POINT* target;  // where the hero's target object stands, or none
    BOOL expected;
  };
  // The enemy walks in although another actor sits there, so the occupant is not asked as on plain
  // floor. The hero needs a fire of either size or a target standing in this very cell.
  const Case cases[] = {
      {"an enemy, whoever sits there", enemy, TILE_QUERY_WALK, 0, nullptr, TRUE},
      {"the hero, nothing burns", hero, TILE_QUERY_WALK, 0, nullptr, FALSE},
      {"the hero beside a small fire", hero, TILE_QUERY_WALK, 1, nullptr, TRUE},
      {"the hero beside a big fire", hero, TILE_QUERY_WALK, 2, nullptr, TRUE},
      {"the hero after a target in the chair", hero, TILE_QUERY_WALK, 0, &inChair, TRUE},
      {"the hero after a target elsewhere", hero, TILE_QUERY_WALK, 0, &elsewhere, FALSE},
      {"approach", hero, TILE_QUERY_APPROACH, 0, nullptr, TRUE},
      {"kind", enemy, TILE_QUERY_KIND, 0, nullptr, FALSE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    desk->SetBurnState(c.burn);
    if (c.target) JetAt(c.target->x, c.target->y, 0);
    // The fixture's jet serves as the target object. Cases without a target pass null, which also
    // drops the target of the case before.
    hero->SetTarget(c.target ? static_cast<CDrawObj*>(jet) : nullptr);
    EXPECT_EQ(side->CanEnter(c.actor, c.query, chair, chair - 1, 0), c.expected);
  }
  desk->SetBurnState(0);
}

TEST_F(LevelTest, AWallLetsNobodyIn) {
  ASSERT_TRUE(Load(Grid({"#.", ".X"})));
  StandInActor* hero = MakeActor(ACTOR_KIND_HERO, 1, 0);
  StandInActor* enemy = MakeActor(ACTOR_KIND_ENEMY, 0, 1);
  // Cells 0 and 3 are the wall at (0, 0) and the solid cell at (1, 1). With two actors and four
  // questions that makes 16 answers, and an approach, which floor and chair side allow, is refused
  // too.
  for (int cell : {0, 3})
    for (StandInActor* a : {hero, enemy})
      for (int q : {int(TILE_QUERY_WALK), int(TILE_QUERY_APPROACH), int(TILE_QUERY_KIND), int(TILE_QUERY_BURNING)})
        EXPECT_FALSE(GetMapCellAt(cell)->tile->CanEnter(a, q, cell, 1, 0)) << cell << " " << a->kind << " " << q;
}

TEST_F(LevelTest, TheSameSizeAgainKeepsTheLimitsAndTakesTheNewCells) {
  ASSERT_TRUE(Load(Grid(Office(30, 20))));
  const POINT min = gNubrane.level->GetScrollMin(), max = gNubrane.level->GetScrollMax();
  EXPECT_LT(min.x, max.x) << "a map wider than the view scrolls";
  std::vector<std::string> other = Office(30, 20);
  other[3][4] = 'E';
  // The second map has no hero's start, so the code read at index 31 below must turn from start to
  // plain floor. An old code left in place would show.
  other[1][1] = '.';
  ASSERT_TRUE(Load(Grid(other)));
  EXPECT_EQ(gNubrane.level->GetScrollMin().x, min.x);
  EXPECT_EQ(gNubrane.level->GetScrollMin().y, min.y);
  EXPECT_EQ(gNubrane.level->GetScrollMax().x, max.x);
  EXPECT_EQ(gNubrane.level->GetScrollMax().y, max.y);
  EXPECT_EQ(gNubrane.pathFinder->GetWidth(), 30);
  EXPECT_EQ(gNubrane.level->GetTileCode(3 * 30 + 4), TILE_TYPE_EXTINGUISHER);
  EXPECT_EQ(gNubrane.level->GetTileCode(1 * 30 + 1), TILE_TYPE_FLOOR);
  // Another size takes other limits.
  ASSERT_TRUE(Load(Grid(Office(40, 40))));
  EXPECT_NE(gNubrane.level->GetScrollMax().y, max.y);
}

TEST_F(LevelTest, TheViewLeavesAStripTopAndBottomAndFollowsTheHero) {
  // The height is the window's less one tile at the top and one at the bottom: 320 - 2 * 30 = 260.
  // Tile width and height differ here so that swapping them would be seen.
  const SCROLLSETUP s = CNubraneLevel::MakeScrollSetup(240, 320, 32, 30);
  EXPECT_EQ(s.width, 240);
  EXPECT_EQ(s.height, 260);
  EXPECT_EQ(s.edgeX, 32);
  EXPECT_EQ(s.edgeY, 30);
  EXPECT_EQ(s.stepX, 4);
  EXPECT_EQ(s.stepY, 4);
  EXPECT_EQ(gNubrane.level->GetFollowMessage(), int(MSG_SCROLL_FOLLOW));
  CHero* hero = Hero();
  ASSERT_TRUE(Load(Grid(Office(6, 5))));
  // A reference to the hero's own list, so the count after the second load sees the list as it is
  // then.
  const CQuickPtrArray& clients = static_cast<CServerConnector*>(hero)->GetClients();
  int links = 0;
  for (UINT i = 0; i < clients.GetCount(); i++)
    links += clients.GetAt(i) == static_cast<CClientConnector*>(gNubrane.level);
  EXPECT_EQ(links, 1);
  ASSERT_TRUE(Load(Grid(Office(6, 5))));
  links = 0;
  for (UINT i = 0; i < clients.GetCount(); i++)
    links += clients.GetAt(i) == static_cast<CClientConnector*>(gNubrane.level);
  EXPECT_EQ(links, 1) << "one link however many levels";
}

TEST_F(LevelTest, ThreePiecesAtDifficultyTwoAllBurnAboutFortyFivePercentBig) {
  SetDifficulty(2);
  const Bytes rec = Grid({"D.F.B"});
  int big = 0, pieces = 0;
  // 200 seeds with three pieces each give 600 draws. The bounds below allow from 223 to 317 big
  // fires around the expected 270, about four standard deviations either way, and fixed seeds keep
  // the result repeatable.
  for (unsigned seed = 1; seed <= 200; seed++) {
    std::srand(seed);
    ResetLevel();
    ASSERT_TRUE(Load(rec));
    ASSERT_EQ(gNubrane.burning, 3);
    ASSERT_EQ(Burning(), 3);
    CObjectPool* pools[] = {gNubrane.desks, gNubrane.cabinets, gNubrane.baskets};
    for (CObjectPool* p : pools) {
      big += static_cast<CFurniture*>(p->GetUsed(0))->GetBurnState() == 2 ? 1 : 0;
      pieces++;
    }
  }
  const double share = double(big) / pieces;
  EXPECT_GT(share, 0.37);
  EXPECT_LT(share, 0.53);
}

TEST_F(LevelTest, TwelvePiecesStartWithFourSevenOrTenBurning) {
  const Bytes rec = Grid({"DKDKFGFGBBDD"});
  // Indexed by difficulty. Twelve pieces are more than the largest start count, so the numbers are
  // not cut short as they are with the three pieces of the test before, where all burn.
  const int expected[] = {4, 7, 10};
  for (int d = 0; d < 3; d++) {
    SCOPED_TRACE(d);
    SetDifficulty(d);
    ResetLevel();
    ASSERT_TRUE(Load(rec));
    EXPECT_EQ(gNubrane.burning, expected[d]);
    EXPECT_EQ(Burning(), expected[d]);
  }
}

// Only the scene: a game file without the tile groups bound in place of
// the game's.
class BareLevelTest : public NubraneTest {
 protected:
  // Set in the constructor because the test framework runs it before SetUp.
  BareLevelTest() { bare = true; }
};

// A game file of its own: wall group (0x008B01B3) with two images, floor
// group (0x008B0218) with one, the floor sub-tile (0x00820219).
TEST_F(BareLevelTest, WallsAndFloorsNamingNoLoadedImageAreRefused) {
  kvd::Writer w(16);
  kvd::Dib dib;
  ASSERT_TRUE(kvd::MakeDib(16, 16, 0, 0, 16, std::vector<uint32_t>(256, 0xC210), false, false, 0, &dib));
  const uint32_t a = MakeResId(0, RESTYPE_DIB, w.AddDib(dib)), b = MakeResId(0, RESTYPE_DIB, w.AddDib(dib));
  while (w.Count() < (kWallGroup & 0xFFFF)) w.AddData({0});
  // The low 16 bits of an id are the entry's position in the file, so filler entries are written
  // until the next one lands on the group's number. The file only grows, so entries must be added
  // in rising order of their ids.
  ASSERT_EQ(MakeResId(0, RESTYPE_GROUPEX, w.AddGroupEx({a, b})), kWallGroup);
  while (w.Count() < (kFloorGroup & 0xFFFF)) w.AddData({0});
  ASSERT_EQ(MakeResId(0, RESTYPE_GROUPEX, w.AddGroupEx({a})), kFloorGroup);
  // Needs no filler: its number, 0x0219, comes right after the floor group's 0x0218.
  ASSERT_EQ(MakeResId(0, RESTYPE_DIB, w.AddDib(dib)), kFloorSubTile);
  const std::string path = sandbox.dir + "/tiles.kvd";
  ASSERT_TRUE(w.WriteFile(path));
  WCHAR hpath[MAX_PATH];
  ASSERT_TRUE(VtHandheldPath(path.c_str(), hpath, MAX_PATH));
  scene->SetResKey(kKeyGame, NULL, NULL);
  ASSERT_TRUE(scene->SetResKey(kKeyGame, hpath, NULL));
  // Created only after the new file is bound, because the image counts checked below come from
  // that file's groups.
  CNubraneLevel* level = CNubraneLevel::Create();
  ASSERT_NE(level, nullptr);
  gNubrane.level = level;
  EXPECT_EQ(level->GetWallImageCount(), 2);
  EXPECT_EQ(level->GetFloorImageCount(), 1);
  vt::headless::ClearTrace();
  Bytes wall90 = Grid({"1."});
  // Tile codes are two bytes each, so an offset of 2 is the second cell. Type 90 still counts as a
  // wall and fails for its image, whereas 91 in the refusal table above fails for its type.
  kvd::Wr16(wall90.data() + nl::TileCodesOffset() + 2, 90);
  struct Case {
    const char* name;
    Bytes record;
    const char* message;  // none: loads
  };
  // With two wall images and one floor image, walls 1 and 2 and floor byte 0 are the last that
  // fit. Wall 3 and floor byte 1 are each the first past the end.
  const Case cases[] = {
      {"walls 1 and 2", Grid({"12"}), nullptr},
      {"wall 3", Grid({"13"}), "Unknown tile image"},
      {"wall 90", wall90, "Unknown tile image"},
      {"floor byte 0", Grid({".."}, {}, 0), nullptr},
      {"floor byte 1", Grid({".."}, {}, 1), "Unknown tile image"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Load(c.record), c.message == nullptr);
    EXPECT_EQ(TakeMessages(), c.message ? std::vector<std::string>{c.message} : std::vector<std::string>{});
  }
}

TEST_F(BareLevelTest, AMapWithoutTileImagesIsNotMade) {
  kvd::Writer w(16);
  // The file can be bound like any other but holds a single data entry, so neither tile group is
  // found in it.
  w.AddData({1, 2, 3});
  const std::string path = sandbox.dir + "/empty.kvd";
  ASSERT_TRUE(w.WriteFile(path));
  WCHAR hpath[MAX_PATH];
  ASSERT_TRUE(VtHandheldPath(path.c_str(), hpath, MAX_PATH));
  scene->SetResKey(kKeyGame, NULL, NULL);
  ASSERT_TRUE(scene->SetResKey(kKeyGame, hpath, NULL));
  EXPECT_EQ(CNubraneLevel::Create(), nullptr);
  // Create returns just null, which does not say which step failed. A level built directly shows
  // that it is not valid beforehand and that loading the tile images is what fails.
  CNubraneLevel probe;
  EXPECT_FALSE(probe.IsValid());
  EXPECT_FALSE(probe.LoadTileImages());
}

}  // namespace
