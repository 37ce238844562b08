// The field on the real scene: its geometry on three displays, the walls'
// joins, the pack's check, the boards each player keeps, and the rules of a
// hit on each kind of cell.
#include <gtest/gtest.h>
#include <quarrin/dib_tile.h>
#include <quarrin/res_file.h>
#include <telbor/title.h>

#include <set>

#include "gantrell_board.h"
#include "ball.h"
#include "paddle.h"
#include "power_up.h"
#include "scene_fixture.h"
#include "script_timeline.h"

namespace gantrell_test {
namespace {

namespace gl = gantrell_level;

const std::vector<std::string> kOneRow = {"", ".AAAAAAAAAAAAAAA.."};

const CDibData* BoardCell(int row, int col) {
  CDibTile* board = static_cast<CDibTile*>(pScene->FindResourceW(gGantrell.boardTile));
  return board ? board->GetDib(UINT(row * gGantrell.field.n + col)) : nullptr;
}

// A tile's cell holds a copy of the image it shows, on the image's surface.
const void* Surface(const CDibData* dib) { return dib ? static_cast<const void*>(dib->GetRow(0)) : nullptr; }

const CDibData* WallCell(int side, int k) {
  CDibTile* wall = static_cast<CDibTile*>(pScene->FindResourceW(gGantrell.wallTiles[side]));
  return wall ? wall->GetDib(UINT(k)) : nullptr;
}

// ---- geometry ----

struct DisplayCase {
  const char* name;
  int width, height;
  int n, o, d;
  bool walls;
};

// The display is the process's (VANTOREL_DISPLAY): the build runs this test
// once on each of the three. With the game's 12-pixel cells each shows the
// 18 columns and, beside them, the walls.
const DisplayCase kDisplays[] = {{"Portrait240", 240, 320, 18, 0, 38, true},
                                 {"Portrait288", 288, 320, 18, 0, 38, true},
                                 {"Landscape320", 320, 240, 18, 0, 28, true}};

TEST_F(GantrellSceneTest, ColumnsOffsetOpenRowsAndWallsFollowTheDisplay) {
  UsePack({Level({"0..............A.0", "1..............B.4", "4..............C.6"})});
  ASSERT_TRUE(Open());
  ASSERT_TRUE(RunToPlay());
  POINT size = {0, 0};
  pTitle->GetSize(size);
  const DisplayCase* found = nullptr;
  for (const DisplayCase& d : kDisplays)
    if (d.width == int(size.x) && d.height == int(size.y)) found = &d;
  ASSERT_NE(found, nullptr) << "a display of " << size.x << " x " << size.y;
  const DisplayCase& c = *found;
  const GANTRELLFIELD& f = gGantrell.field;
  EXPECT_EQ(f.cw, 12);
  EXPECT_EQ(f.ch, 8);
  EXPECT_EQ(f.n, c.n);
  EXPECT_EQ(f.o, c.o);
  EXPECT_EQ(f.d, c.d);
  EXPECT_EQ(f.top, f.ch - c.height / 2);
  EXPECT_EQ(f.paddleLine, f.top + f.d * f.ch);
  EXPECT_EQ(bool(f.walls), c.walls);
  EXPECT_EQ(gGantrell.walls[0] != nullptr, c.walls);
  // The brick in level column 15 shows in visible column 15 - o.
  EXPECT_EQ(Surface(BoardCell(0, 15 - f.o)), Surface(gGantrell.brickImages[0][0]));
  EXPECT_EQ(Surface(BoardCell(1, 15 - f.o)), Surface(gGantrell.brickImages[1][0]));
  if (c.o == 0) {
    EXPECT_EQ(Surface(BoardCell(0, 0)), Surface(gGantrell.fixedImages[0]));
  }
}

// The walls' joins, row by row, for every code in level column 0 (the left
// wall) and 17 (the right one): the left wall joins codes 0, 2, 3, 5, 6, 9,
// 10 and 14 with fixed image 4, the right one 0, 2, 3, 4, 5, 7, 8 and 12 with
// fixed image 6; every other code, and every row below the bricks, shows
// fixed image 1. Three levels of ten rows hold the 29 codes, each drawn as
// a turn draws it.
TEST_F(GantrellSceneTest, EveryCodeOfTheEdgeColumnsChoosesItsWallsJoin) {
  const char kLegend[] = "0123456789abcde*ABCDEFGHIJKL.";  // codes 0-27, then 255
  std::vector<int> codes;
  for (int b = 0; b <= 27; b++) codes.push_back(b);
  codes.push_back(255);
  std::vector<Bytes> pack;
  for (size_t first = 0; first < codes.size(); first += 10) {
    std::vector<std::string> rows;
    for (size_t r = 0; r < 10; r++) {
      std::string row(18, '.');
      if (first + r < codes.size()) row[0] = row[17] = kLegend[first + r];
      if (r == 0) row[8] = 'A';  // a brick to play
      rows.push_back(row);
    }
    // Items of type 0 right after the bricks in the record: a wall row below
    // the bricks that read them would join.
    pack.push_back(Level(rows, {"0................0"}));
  }
  UsePack(pack);
  ASSERT_TRUE(Open());
  ASSERT_TRUE(RunToPlay());
  const GANTRELLFIELD& f = gGantrell.field;
  if (!f.walls) {
    // A display that the grid fills has no walls to draw.
    EXPECT_EQ(gGantrell.walls[0], nullptr);
    EXPECT_EQ(gGantrell.walls[1], nullptr);
    return;
  }
  const std::set<int> leftJoins = {0, 2, 3, 5, 6, 9, 10, 14}, rightJoins = {0, 2, 3, 4, 5, 7, 8, 12};
  const CDibData* const* fixed = gGantrell.fixedImages;
  CGantrellPlayer* p = Current();
  for (size_t level = 0; level < pack.size(); level++) {
    p->SetPropertyValue(p->PLAYERPROP_LEVEL, int(level) + 1);
    LoadLevel();
    DrawBoard();
    for (int k = 0; k <= f.d; k++) {
      const size_t i = level * 10 + size_t(k);
      const int b = k < gl::kRows && i < codes.size() ? codes[i] : -1;
      SCOPED_TRACE("level " + std::to_string(level + 1) + " row " + std::to_string(k) + " code " + std::to_string(b));
      EXPECT_EQ(Surface(WallCell(0, k)), Surface(fixed[leftJoins.count(b) ? 4 : 1]));
      EXPECT_EQ(Surface(WallCell(1, k)), Surface(fixed[rightJoins.count(b) ? 6 : 1]));
    }
  }
}


// ---- the pack's check ----

struct PackCase {
  const char* name;
  std::vector<Bytes> records;
  int level;  // the level the message names
};

Bytes Short() {
  Bytes r = Level(kOneRow);
  r.pop_back();
  return r;
}

Bytes WithCode(uint8_t code) {
  Bytes r = Level(kOneRow);
  r[40] = code;
  return r;
}

class GantrellPackTable : public GantrellSceneTest, public ::testing::WithParamInterface<PackCase> {};

TEST_P(GantrellPackTable, APackTheGameCannotPlayIsReportedOnceAndEndsTheTitle) {
  UsePack(GetParam().records);
  ASSERT_TRUE(Open());
  bool played = false;
  ASSERT_TRUE(RunUntil(
      [&] {
        played = played || (Scene() && Scene()->IsPlaying());
        return !CTitle::IsRunning();
      },
      30000, 1));
  EXPECT_FALSE(played);
  const std::vector<std::string> messages = TakeMessages();
  ASSERT_EQ(messages.size(), 1u);
  const std::string tail = "Test.LVL cannot be used (level " + std::to_string(GetParam().level) + ").";
  const std::string& m = messages[0];
  ASSERT_GE(m.size(), tail.size());
  EXPECT_EQ(m.substr(m.size() - tail.size()), tail) << m;
  EXPECT_NE(title->GetExitStatus(), 0);
  EXPECT_EQ(gGantrell.levelCount, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Packs, GantrellPackTable,
    ::testing::Values(PackCase{"NoMember", {}, 0}, PackCase{"SecondRecordShort", {Level(kOneRow), Short()}, 2},
                      PackCase{"Code28", {WithCode(28)}, 1}, PackCase{"Code254", {Level(kOneRow), WithCode(254)}, 2},
                      PackCase{"BricksOnlyOutsideColumns1To15", {Level({"A...............BC"})}, 1}),
    [](const ::testing::TestParamInfo<PackCase>& i) { return std::string(i.param.name); });

// ---- boards ----

TEST_F(GantrellSceneTest, LevelFourOfThreePlaysTheFirstRestoredAndANewGameReloads) {
  UsePack({Level(kOneRow), Level({"", "", ".BBBBBBBBBBBBBBB.."}), Level({"", "", "", ".CCCCCCCCCCCCCCC.."})});
  ASSERT_TRUE(Open());
  ASSERT_TRUE(RunToPlay());
  CGantrellPlayer* p = Current();
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(gGantrell.levelCount, 3);
  EXPECT_EQ(p->loadedIndex, 0);
  EXPECT_EQ(p->hitsLeft, 15);
  HitBrick(16, 1, 3, 0, 0);
  EXPECT_EQ(p->hitsLeft, 14);
  for (int level = 2; level <= 4; level++) {
    p->SetPropertyValue(p->PLAYERPROP_LEVEL, level);
    LoadLevel();
    EXPECT_EQ(p->loadedIndex, (level - 1) % 3) << "level " << level;
  }
  EXPECT_EQ(p->hitsLeft, 15);
  EXPECT_EQ(p->hits[1][3], 1);
  // The same index keeps the board; a new game's reload rebuilds it.
  HitBrick(16, 1, 3, 0, 0);
  LoadLevel();
  EXPECT_EQ(p->hitsLeft, 14);
  Scene()->OnNewGame();
  EXPECT_TRUE(p->boardReload);
  LoadLevel();
  EXPECT_EQ(p->hitsLeft, 15);
}

TEST_F(GantrellSceneTest, EachPlayerKeepsItsOwnHalfClearedBoard) {
  UsePack({Level({"", "IIIIIIIIIIIIIII..."})});
  ASSERT_TRUE(Open());
  ASSERT_TRUE(RunToPlay());
  CGantrellPlayer* one = Player(0);
  CGantrellPlayer* two = Player(1);
  ASSERT_NE(one, nullptr);
  ASSERT_NE(two, nullptr);
  HitBrick(24, 1, 0, 0, 0);
  HitBrick(24, 1, 0, 0, 0);
  const int left = one->hitsLeft;
  // Player 2's turn on the same level: a board of its own.
  two->SetPropertyValue(two->PLAYERPROP_LEVEL, 1);
  two->OnActivate(TRUE);
  LoadLevel();
  DrawBoard();
  EXPECT_EQ(two->hitsLeft, 45);
  HitBrick(24, 1, 5, 0, 0);
  one->OnActivate(TRUE);
  LoadLevel();
  DrawBoard();
  EXPECT_EQ(one->hitsLeft, left);
  EXPECT_EQ(one->hits[1][0], 1);
  EXPECT_EQ(one->hits[1][5], 3);
  EXPECT_EQ(gGantrell.player, one);
  EXPECT_EQ(Surface(BoardCell(1, 0)), Surface(gGantrell.brickImages[8][0]));
  EXPECT_EQ(Surface(BoardCell(1, 5)), Surface(gGantrell.brickImages[8][2]));
}

// ---- cells ----

TEST_F(GantrellSceneTest, EachKindOfCellAnswersAHitByItsRules) {
  // Visible column k is level column k at 240 pixels.
  UsePack({Level({"A.L.3.*.B.C.D.....", ".AAAAAAAAAAAAAAA.."}, {"2.......9........."})});
  ASSERT_TRUE(Open());
  ASSERT_TRUE(RunToPlay());
  CGantrellPlayer* p = Current();
  ASSERT_NE(p, nullptr);
  TakeSounds();
  const int score = Score();

  struct Hit {
    const char* what;
    int col;
    BOOL through;
    BOOL bounces;
    std::vector<UINT> sounds;
    int points;
    int hitsAfter;
  };
  const Hit hits[] = {
      {"a one-hit brick breaks", 0, FALSE, TRUE, {kSoundBreak}, 20, 0},
      {"an empty cell passes", 1, FALSE, FALSE, {}, 0, 0},
      {"a broken brick passes", 0, FALSE, FALSE, {}, 0, 0},
      {"code 27 cracks", 2, FALSE, TRUE, {kSoundCrack}, 20, 2},
      {"code 27 cracks again", 2, FALSE, TRUE, {kSoundCrack}, 20, 1},
      {"code 27 breaks at the third", 2, FALSE, TRUE, {kSoundBreak}, 20, 0},
      {"a fixed block bounces silently", 4, FALSE, TRUE, {}, 0, 0},
      {"the bell rings", 6, FALSE, TRUE, {kSoundBell}, 0, 0},
      {"through mode hits without a bounce", 8, TRUE, FALSE, {kSoundBreak}, 20, 0},
  };
  int expected = score;
  for (const Hit& h : hits) {
    SCOPED_TRACE(h.what);
    EXPECT_EQ(TestBrick(0, h.col, 0, 0, h.through), h.bounces);
    EXPECT_EQ(TakeSounds(), h.sounds);
    expected += h.points;
    EXPECT_EQ(Score(), expected);
    EXPECT_EQ(p->hits[0][h.col], h.hitsAfter);
  }
  // Code 27's images followed its hits; the broken cells show nothing.
  EXPECT_EQ(Surface(BoardCell(0, 2)), Surface(nullptr));
  EXPECT_EQ(Surface(BoardCell(0, 0)), Surface(nullptr));
  // Item 2 dropped a capsule of type 2; the brick under item 9 drops
  // nothing, but the pool moves on.
  EXPECT_EQ(gGantrell.powerUps[0]->GetType(), 2);
  EXPECT_EQ(gGantrell.powerUps[1]->GetType(), CPowerUp::kNone);
  EXPECT_FALSE(gGantrell.powerUps[1]->InQueue());
  // A ball that bounces is told which cell it bounced off: one rising from
  // below in the block's column turns down off its bottom face; an empty
  // cell leaves its course alone. The pool of capsules moved on by the two
  // drops.
  CBall* ball = gGantrell.balls[0];
  ASSERT_NE(ball, nullptr);
  const GANTRELLFIELD& f = gGantrell.field;
  ball->Place(f.left + 4 * f.cw + f.cw / 2, f.brickBottom + 3 * f.ch);
  ball->SetAngle(700);
  ball->Launch();
  EXPECT_TRUE(TestBrick(0, 4, 0, 0, FALSE, ball));
  EXPECT_GE(ball->GetAngle(), 2900u);
  EXPECT_LE(ball->GetAngle(), 2950u);
  const UINT angle = ball->GetAngle();
  EXPECT_FALSE(TestBrick(0, 1, 0, 0, FALSE, ball));
  EXPECT_EQ(ball->GetAngle(), angle);
  StopBalls();
  EXPECT_EQ(gGantrell.nextPowerUp, 2);
  EXPECT_EQ(gGantrell.powerUps[0]->GetType(), 2);
  // A shot passes fixed blocks and hits bricks.
  EXPECT_FALSE(ShotHitsBrick(0, 4, 0, 0));
  EXPECT_FALSE(ShotHitsBrick(0, 6, 0, 0));
  EXPECT_TRUE(ShotHitsBrick(0, 10, 0, 0));
  EXPECT_EQ(p->hits[0][10], 0);
  EXPECT_FALSE(ShotHitsBrick(0, 10, 0, 0));
}

// A hit's picture on the next break sprite of the pool, from the hit on: a
// brick that breaks bursts at its cell's centre (0x00820050 to 0x00820052
// at 83 ms), one that cracks shows the crack where it was hit (0x0082004C to
// 0x0082004E at 41 ms); then the sprite hides. Each with its sound.
TEST_F(GantrellSceneTest, ABreakBurstsAndACrackShowsByTheirScripts) {
  namespace tl = script_timeline;
  // Visible column k is level column k + 1 at 240 pixels, k at the others.
  UsePack({Level({"", "..A....E.........."})});
  ASSERT_TRUE(Open());
  ASSERT_TRUE(RunToPlay());
  StopBalls();
  const GANTRELLFIELD& f = gGantrell.field;
  const struct {
    const char* what;
    int code;
    POINT at;  // the point of the hit
    UINT sound;
    tl::Rec frames;
  } hits[] = {
      {"a break", 16, {5, 7}, 0x0185000D, tl::Frames(0x00820050, 0x00820052, 83)},
      {"a crack", 20, {11, -13}, 0x01850003, tl::Frames(0x0082004C, 0x0082004E, 41)},
  };
  for (const auto& h : hits) {
    SCOPED_TRACE(h.what);
    const int col = (h.code == 16 ? 2 : 7) - f.o;
    const POINT centre = {f.left + col * f.cw + f.cw / 2, f.top + 1 * f.ch + f.ch / 2};
    const POINT expectAt = h.code == 16 ? centre : h.at;
    CESprite* sprite = gGantrell.breakSprites[gGantrell.nextBreak];
    ASSERT_NE(sprite, nullptr);
    TakeSounds();
    const int score = Score();
    tl::Watch watch = tl::OnTheClock([this] { return TakeSounds(); });
    watch.Act([&] { HitBrick(h.code, 1, col, h.at.x, h.at.y); });
    watch.Sprite("sprite", static_cast<CDrawDib*>(sprite));
    const POINT p = *static_cast<CDrawObj*>(static_cast<CDrawDib*>(sprite))->GetPosition();
    EXPECT_EQ(p.x, expectAt.x);
    EXPECT_EQ(p.y, expectAt.y);
    watch.Run(600);
    // The sound at the hit, the script from the scene's next pass.
    const std::vector<tl::Seen> expected = tl::Join({tl::Expected("sprite", {tl::Sound(h.sound)}, 1),
                                                      tl::Expected("sprite", {h.frames, tl::Hide()}, 1, -1, 1)});
    EXPECT_TRUE(tl::SameRun(expected, watch.Got()));
    EXPECT_EQ(Score(), score + 20);
  }
}

TEST_F(GantrellSceneTest, TheLastHitEndsTheLevelHalfASecondLater) {
  UsePack({Level({"", ".......E.........."})});
  ASSERT_TRUE(Open());
  ASSERT_TRUE(RunToPlay());
  // Play has started: the intro picture is gone, the backdrop is there.
  EXPECT_EQ(gGantrell.introSprite, nullptr);
  EXPECT_NE(gGantrell.backdrop, nullptr);
  EXPECT_EQ(Current()->hitsLeft, 2);
  HitBrick(20, 1, 7, 0, 0);
  Run(1000);
  EXPECT_TRUE(Scene()->ends.empty());
  gGantrell.powerUps[0]->Drop(3, 0, 0);
  HitBrick(20, 1, 7, 0, 0);
  EXPECT_EQ(Current()->hitsLeft, 0);
  // The last hit stops every ball and hides the capsules at once.
  EXPECT_EQ(gGantrell.powerUps[0]->GetType(), CPowerUp::kNone);
  for (CBall* b : gGantrell.balls) EXPECT_FALSE(b->IsMoving());
  Run(400);
  EXPECT_TRUE(Scene()->ends.empty());
  Run(200);
  ASSERT_EQ(Scene()->ends.size(), 1u);
  EXPECT_TRUE(Scene()->ends[0]);
}

// ---- the game's files ----

TEST_F(GantrellSceneTest, EveryPictureAndSoundTheFieldNamesLoadsWithItsType) {
  UsePack({Level(kOneRow)});
  ASSERT_TRUE(Open());
  ASSERT_TRUE(RunToPlay());
  struct Id {
    UINT id;
    UINT type;
  };
  std::vector<Id> ids = {{kBackdropImage, RESTYPE_DIB}, {kCellImage, RESTYPE_DIB},    {kFixedImages, RESTYPE_GROUPEX},
                         {kIntroSet, RESTYPE_GROUPEX},  {0x008B000F, RESTYPE_GROUPEX}, {0x00880005, RESTYPE_DIBLIST},
                         {0x008B0011, RESTYPE_GROUPEX}, {0x008B0014, RESTYPE_GROUPEX}, {0x00820010, RESTYPE_DIB},
                         {kPreload, RESTYPE_GROUP},     {kSoundGroup, RESTYPE_GROUP}};
  for (UINT g : kBrickGroups) ids.push_back({g, RESTYPE_GROUPEX});
  for (UINT i = 0; i < 3; i++) ids.push_back({kCrackFirst + i, RESTYPE_DIB});
  for (UINT i = 0; i < 3; i++) ids.push_back({kBreakFirst + i, RESTYPE_DIB});
  for (UINT i = 0x82; i <= 0x96; i++) ids.push_back({0x00820000 + i, RESTYPE_DIB});
  for (UINT i = 1; i <= 15; i++) ids.push_back({0x01850000 + i, RESTYPE_SOUND});
  for (const Id& i : ids) {
    EXPECT_EQ(Scene()->GetTargetType(i.id), i.type) << std::hex << i.id;
    EXPECT_NE(Scene()->LoadResourcePtr(i.id), nullptr) << std::hex << i.id;
  }
  // Member h - 1 of a brick's set is the brick with h hits left: one image
  // for codes 16-19, two for 20-23, three for 24-27.
  for (int code = 0; code < kBrickCodes; code++)
    EXPECT_EQ(int(Scene()->GetNumGroupResources(kBrickGroups[code])), gl::HitsOf(uint8_t(16 + code)));
  EXPECT_EQ(Scene()->GetNumGroupResources(kFixedImages), 16u);
  EXPECT_EQ(Scene()->GetNumGroupResources(0x008B000F), 6u);
}

}  // namespace
}  // namespace gantrell_test
