// The real scene, headless, on the virtual clock, with packs made by the
// level writer: the game's definition and player record, the world's
// creation and deletion, the pack's check and two players in turns (the
// files' binding and F3 are the rules every game shares:
// support/game_rules_test.cpp).
#include <gamekit/builders.h>
#include <gamekit/high_score.h>
#include <gamekit/level_code.h>
#include <telbor/data_store.h>
#include <telbor/timer.h>
#include <telbor/tree.h>

#include <algorithm>

#include "actor.h"
#include "collectible.h"
#include "enemy.h"
#include "hide_spot.h"
#include "hole.h"
#include "merrivane_world.h"
#include "runner.h"
#include "scene_fixture.h"
#include "spawn_point.h"
#include "title_run.h"

namespace merrivane_scene_test {
namespace {

// The root's children, in the tree's order.
std::vector<CTreeNode*> RootChildren() {
  std::vector<CTreeNode*> out;
  // With no scene or no root the walk starts from null, so the list comes back empty instead of
  // crashing; otherwise it follows the sibling links from the first child.
  for (CTreeNode* c = pScene && pScene->GetRoot() ? pScene->GetRoot()->GetFirstChild() : nullptr; c; c = c->GetNext())
    out.push_back(c);
  return out;
}

// The root's children that are pieces of a world (figures, spots, items,
// holes); the board's own group and timer are the tree's and go with it.
size_t PiecesInTree() {
  size_t n = 0;
  // The casts are joined with ||, so a node adds one at most even if it fits several types.
  // Runner, enemies, hide spots and bonuses have no cast of their own here, yet the full count
  // further down includes them, so they have to match through one of these bases.
  for (CTreeNode* c : RootChildren())
    n += dynamic_cast<CActor*>(c) || dynamic_cast<CSpawnPoint*>(c) || dynamic_cast<CCollectible*>(c) ||
         dynamic_cast<CHole*>(c);
  return n;
}

// Every object pointer of the world table, in the table's order.
std::vector<const void*> WorldObjects() {
  // The three single pointers, the five arrays and the two bonuses make 3 + 8 + 8 + 6 + 20 + 20 +
  // 2 = 67 entries, the same number as the make limit that lets a whole world through. A new kind
  // of object has to be added here too, or the null checks miss it.
  std::vector<const void*> out = {gWorld.controller, gWorld.board, gWorld.runner};
  for (auto* p : gWorld.enemies) out.push_back(p);
  for (auto* p : gWorld.spawnPoints) out.push_back(p);
  for (auto* p : gWorld.hideSpots) out.push_back(p);
  for (auto* p : gWorld.items) out.push_back(p);
  for (auto* p : gWorld.holes) out.push_back(p);
  out.push_back(gWorld.scoreBonus);
  out.push_back(gWorld.speedBonus);
  return out;
}

// ---- the definition ----

TEST(MerrivaneDefinition, IsTheGamesColumnAndItsPlayersRecord) {
  const GAMEDEF& d = gMerrivaneDef;
  EXPECT_EQ(d.simultaneous, FALSE);
  EXPECT_EQ(d.maxPlayers, 2u);
  EXPECT_EQ(d.globalPropertyCount, 0u);
  EXPECT_EQ(d.userValue, 7);
  EXPECT_EQ(d.defaultInputMethod, 1u);
  EXPECT_EQ(d.inputMode, 3u);
  EXPECT_EQ(d.playfield, nullptr);
  EXPECT_EQ(d.transitions, TRUE);
  // Each row carries the field's name, so a failure in the loop below says which id is wrong and
  // not just which two numbers differ.
  const struct {
    const char* field;
    UINT value, expected;
  } ids[] = {
      {"background", d.background, kNoResource},        {"music", d.music, 0x01850000},
      {"pause image", d.pauseImage, 0x0A8800BA},        {"sound group", d.soundGroup, 0x01860012},
      {"music group", d.musicGroup, 0x01850000},        {"preload", d.preload, 0x00860004},
      {"best panel", d.bestPanelDigits, kNoResource},   {"panel 1", d.player1PanelDigits, kNoResource},
      {"panel 2", d.player2PanelDigits, kNoResource},   {"tally level digits", d.tallyLevelDigits, 0x0A8B0051},
      {"tally level label", d.tallyLevelLabel, 0x0A8B0001}, {"tally player 1", d.tallyPlayer1Label, 0x0A8B00CE},
      {"tally player 2", d.tallyPlayer2Label, 0x0A8B00CF},  {"tally bonus digits", d.tallyBonusDigits, 0x0A8B0051},
      {"tally bonus label", d.tallyBonusLabel, 0x0A8B0003}, {"tally bonus image", d.tallyBonusImage, 0x0A8B0005},
      {"reserved 35", d.reserved[0], kNoResource},      {"reserved 38", d.reserved[3], kNoResource},
      {"reserved 39", d.reserved[4], 0u},               {"background tile", d.backgroundTile, 0x0A820036},
  };
  for (const auto& c : ids) EXPECT_EQ(c.value, c.expected) << c.field;
  EXPECT_NE(d.introBuilder, nullptr);
  EXPECT_EQ(d.turnIntroBuilder, &BuildTurnIntroSequence);
  EXPECT_NE(d.gameOverBuilder, nullptr);
  EXPECT_EQ(d.titleBuilder, nullptr);
  EXPECT_EQ(d.newGameBuilder, nullptr);
  EXPECT_EQ(d.leaveBuilder, nullptr);
  EXPECT_EQ(d.extraBuilder, nullptr);
  EXPECT_EQ(d.bestPanelLayout, nullptr);
  // This has to be an ASSERT: the next line dereferences the pointer, and an EXPECT would go on
  // and crash on null.
  ASSERT_NE(d.highScoreCount, nullptr);
  EXPECT_EQ(*d.highScoreCount, 5);
  // Once the definition is known to point at this very record, the checks below can read the
  // global directly.
  ASSERT_EQ(d.playerDef, &gMerrivanePlayerDef);
  EXPECT_EQ(gMerrivanePlayerDef.gamePropertyCount, 0u);
  EXPECT_EQ(gMerrivanePlayerDef.startLives, 3);
  EXPECT_EQ(gMerrivanePlayerDef.maxLives, 10);
  EXPECT_EQ(gMerrivanePlayerDef.extraLifeStep, 25000);
}

TEST(MerrivaneDefinition, DifficultyGivesTheSpeedMode) {
  // The last two rows lie outside the difficulties 0 to 2: both 3 and -1 give mode 2, the same as
  // difficulty 1.
  const struct {
    int difficulty, mode;
  } cases[] = {{0, 1}, {1, 2}, {2, 3}, {3, 2}, {-1, 2}};
  for (const auto& c : cases) EXPECT_EQ(SpeedModeOf(c.difficulty), c.mode) << c.difficulty;
}

// ---- the world ----

TEST_F(MerrivaneSceneTest, TheSceneIsTobrithItsPlayersAreTheGamesAndItsStoreHoldsSettingsAndScores) {
  UseLevels({WrittenLevel{}});
  // A best score stored under the scene's key is the table's.
  std::vector<BYTE> scores(5 * CHighScoreTable::kEntryBytes, 0);
  scores[0] = 'A';
  // The score starts at byte 40 of the entry with its low byte first: 0x10 * 256 + 0xE1 = 4096 +
  // 225 = 4321.
  scores[40] = 0xE1;  // 4321
  scores[41] = 0x10;
  // The entry is stored before Open so that the scene finds it when it opens. The same store
  // object is kept to look for the settings at the end, and is released only then.
  CDataStore* store = new CDataStore(u"Software\\Quenlow\\Vantorel\\Tobrith", CDataStore::KEY_MACHINE);
  store->SetData(u"HighScore", scores.data(), UINT(scores.size()));
  ASSERT_TRUE(Open());
  HIGHSCOREENTRY best = {};
  ASSERT_TRUE(Scene()->GetHighScoreTable()->GetEntry(0, &best));
  EXPECT_EQ(best.score, 4321);
  EXPECT_EQ(std::u16string(Scene()->GetName()), u"Tobrith");
  ASSERT_NE(Player(0), nullptr);
  ASSERT_NE(Player(1), nullptr);
  EXPECT_EQ(Player(0)->GetPropertyCount(), 4u);  // the four standard ones
  EXPECT_EQ(Player(0)->GetPropertyValue(Player(0)->PLAYERPROP_LIVES), 3);
  ASSERT_TRUE(RunToPlay());
  // The new game stored the settings there.
  std::vector<BYTE> buffer(4096);
  // Any stored size above zero will do, so the test does not depend on how the settings are laid
  // out.
  EXPECT_GT(store->GetData(u"Settings", buffer.data(), UINT(buffer.size()), nullptr), 0u);
  store->Release();
}

TEST_F(MerrivaneSceneTest, TheWorldIsMadeInItsOrderAndItsCloseDeletesIt) {
  UseLevels({WrittenLevel{}});
  ASSERT_TRUE(Open());
  EXPECT_EQ(gWorld.created, 1);
  EXPECT_EQ(gWorld.scene, Scene());
  for (const void* p : WorldObjects()) EXPECT_NE(p, nullptr);
  EXPECT_FLOAT_EQ(gWorld.runnerSpeed, 1.0f);
  EXPECT_EQ(gWorld.cols, 20);
  EXPECT_EQ(gWorld.rows, 15);
  EXPECT_EQ(gWorld.ladderTolerance, 8);
  EXPECT_EQ(gWorld.frameWidth, 240);
  EXPECT_EQ(gWorld.frameHeight, 320);
  EXPECT_EQ(gWorld.halfFrameHeight, 160);
  // The sprites joined the root in the world's order, after the board's
  // group and blink timer (made by the board, which comes before the runner).
  std::vector<const CTreeNode*> order;
  // Everything is turned into the node type that the root's children have, so the search and the
  // comparison below work on pointers of one type.
  auto node = [](const CElement* e) { return static_cast<const CTreeNode*>(e); };
  order.push_back(node(Board()->GetElementGroup()));
  order.push_back(node(Board()->GetBlinkTimer()));
  order.push_back(node(gWorld.runner));
  for (auto* p : gWorld.enemies) order.push_back(node(p));
  for (auto* p : gWorld.spawnPoints) order.push_back(node(p));
  for (auto* p : gWorld.hideSpots) order.push_back(node(p));
  for (auto* p : gWorld.items) order.push_back(node(p));
  for (auto* p : gWorld.holes) order.push_back(node(p));
  order.push_back(node(gWorld.scoreBonus));
  order.push_back(node(gWorld.speedBonus));
  // The root may hold other nodes as well, so its children are first cut down to the expected
  // ones. The comparison then catches a wrong order, and also a missing sprite, which leaves this
  // list shorter.
  std::vector<const CTreeNode*> inTree;
  for (CTreeNode* c : RootChildren())
    if (std::find(order.begin(), order.end(), c) != order.end()) inTree.push_back(c);
  EXPECT_EQ(inTree, order);
  EXPECT_EQ(gWorld.scoreBonus->GetKind(), UINT(CCollectible::KIND_SCORE_BONUS));
  EXPECT_EQ(gWorld.speedBonus->GetKind(), UINT(CCollectible::KIND_SPEED_BONUS));
  EXPECT_EQ(gWorld.items[0]->GetKind(), UINT(CCollectible::KIND_LEVEL_ITEM));

  title->ExitTitle();
  // The table is read only after the pump, which lets the close asked for above run its course.
  Pump();
  EXPECT_EQ(gWorld.created, 0);
  for (const void* p : WorldObjects()) EXPECT_EQ(p, nullptr);
}

TEST_F(MerrivaneSceneTest, AWorldThatStopsHalfWayIsDeletedAndAnswersFalse) {
  UseLevels({WrittenLevel{}});
  ASSERT_TRUE(Open());
  // The scene stays open, since CreateWorld needs it, but its own world has to go first so that
  // each attempt below starts from an empty table and tree.
  DeleteWorld();
  ASSERT_EQ(PiecesInTree(), 0u);
  // A mark that is neither the first nor a cleared value: it has to survive the failed attempts
  // and the full creation alike.
  gWorld.lastRandomSpot = 7;
  // The objects in creation order: 0 the controller, 1 the board, 2 the
  // runner, 3-10 the enemies, ..., 66 the speed bonus.
  for (int made : {0, 1, 2, 3, 7, 10, 11, 19, 25, 45, 46, 65, 66}) {
    // The limit is the number of objects made before creation stops. The values sit on the edges
    // of the groups: 3 stops before the first enemy, 11 before the first spawn point, 19 before
    // the first hide spot, 25 before the first item, 45 before the first hole and 65 before the
    // score bonus, while 7, 10 and 46 stop inside a group.
    SetWorldMakeLimit(made);
    EXPECT_FALSE(CreateWorld(Scene())) << made;
    // Taken off before the checks, so that the limit does not reach into later creations, whatever
    // the checks find.
    SetWorldMakeLimit(-1);
    EXPECT_EQ(gWorld.created, 0) << made;
    for (const void* p : WorldObjects()) EXPECT_EQ(p, nullptr) << made;
    EXPECT_EQ(PiecesInTree(), 0u) << made;
    EXPECT_EQ(gWorld.lastRandomSpot, 7) << made;
  }
  // All 67 made: a world again, which the close deletes.
  SetWorldMakeLimit(67);
  EXPECT_TRUE(CreateWorld(Scene()));
  SetWorldMakeLimit(-1);
  EXPECT_EQ(gWorld.created, 1);
  EXPECT_EQ(gWorld.lastRandomSpot, 7);
  // A second DeleteWorld after the first does nothing.
  // The runner, the enemies, spawn points, hide spots, items, holes and bonuses.
  EXPECT_EQ(PiecesInTree(), 1u + 8 + 8 + 6 + 20 + 20 + 2);
  DeleteWorld();
  DeleteWorld();
  EXPECT_EQ(PiecesInTree(), 0u);
}

TEST_F(MerrivaneSceneTest, ASceneWhoseWorldFailsDoesNotOpen) {
  UseLevels({WrittenLevel{}});
  // Thirty objects end among the items: controller, board and runner, 8 enemies, 8 spawn points
  // and 6 hide spots make 25, then come 5 of the 20 items.
  SetWorldMakeLimit(30);
  EXPECT_FALSE(Open());
  SetWorldMakeLimit(-1);
  EXPECT_EQ(pScene, nullptr);
  EXPECT_EQ(gWorld.created, 0);
  for (const void* p : WorldObjects()) EXPECT_EQ(p, nullptr);
}

// ---- the pack ----

struct PackCase {
  const char* name;
  int maps;
  // Fewer lists than maps is a fault of its own: with 3 maps and 2 lists the report names level 3,
  // the first one without a list.
  int spotLists;
  int refusedMap;  // 0-based, -1 none
  // Counted from 1, unlike refusedMap: map index 2 is reported as level 3. With no map at all the
  // report says 0.
  int level;       // in the report
};

class MerrivanePackTable : public MerrivaneSceneTest, public ::testing::WithParamInterface<PackCase> {};

TEST_P(MerrivanePackTable, IsReportedOnceNoLevelPlaysAndTheTitleEnds) {
  const PackCase& c = GetParam();
  std::vector<Bytes> maps, spots;
  for (int i = 0; i < c.maps; i++) {
    // Rows are built afresh for each map, so the change below spoils the refused one alone.
    std::vector<std::string> rows = Floor();
    if (i == c.refusedMap) rows[13][2] = '.';  // no runner start
    maps.push_back(Map(90, rows));
  }
  for (int i = 0; i < c.spotLists; i++) spots.push_back(merrivane_level::WriteSpots(FloorSpots()));
  UsePack(maps, spots);
  ASSERT_TRUE(Open());
  bool played = false;
  ASSERT_TRUE(RunUntil(
      [&] {
        // Looked at on each step and kept once true, because a level that played briefly would no
        // longer show at the end. The null checks matter since the controller and the scene can be
        // gone while the title is ending.
        played = played || (Controller() && Controller()->IsLevelLoaded()) || (Scene() && Scene()->IsPlaying());
        return !CTitle::IsRunning();
      },
      30000, 1));
  EXPECT_FALSE(played);
  const std::vector<std::string> messages = TakeMessages();
  ASSERT_EQ(messages.size(), 1u);
  // Only the end of the message is compared, so whatever stands before the file name may vary.
  const std::string tail = "Test.LVL cannot be used (level " + std::to_string(c.level) + ").";
  const std::string& m = messages[0];
  // Without this the unsigned subtraction below would wrap round on a shorter message, and substr
  // would throw.
  ASSERT_GE(m.size(), tail.size());
  EXPECT_EQ(m.substr(m.size() - tail.size()), tail) << m;
  EXPECT_NE(title->GetExitStatus(), 0);
  EXPECT_EQ(gWorld.mapCount, 0);
}

// The case names become part of the test names, where gtest takes letters, digits and underscores
// only.
INSTANTIATE_TEST_SUITE_P(Packs, MerrivanePackTable,
                         ::testing::Values(PackCase{"NoMap", 0, 0, -1, 0}, PackCase{"SpotListShort", 3, 2, -1, 3},
                                           PackCase{"ThirdMapRefused", 4, 4, 2, 3}),
                         [](const ::testing::TestParamInfo<PackCase>& i) { return std::string(i.param.name); });

// ---- two players ----

TEST_F(MerrivaneSceneTest, TwoPlayersInTurnsFollowInTheWorldTableAndKeepTheirLevels) {
  // The two levels differ in their time limit, 90 and 80, which is how the checks below tell which
  // level is being played.
  UseLevels({WrittenLevel{90, Floor(2)}, WrittenLevel{80, Floor(4)}});
  ASSERT_TRUE(Open());
  ASSERT_TRUE(RunToPlay());
  ASSERT_TRUE(NewGame(2));
  CMerrivanePlayer* one = Player(0);
  CMerrivanePlayer* two = Player(1);
  ASSERT_EQ(gWorld.player, one);
  EXPECT_EQ(gWorld.inputControl, one->GetInputControl());
  // Player 1 wins level 1.
  Board()->EndLevel(TRUE);
  // Both waits are needed: the scene is still playing right after EndLevel, so waiting for play
  // alone could be satisfied by the level that is just ending.
  ASSERT_TRUE(RunToStop());
  ASSERT_TRUE(RunToPlay());
  ASSERT_EQ(gWorld.player, two);
  EXPECT_EQ(gWorld.previousPlayer, one);
  EXPECT_EQ(gWorld.inputControl, two->GetInputControl());
  EXPECT_EQ(Controller()->GetTimeLimit(), 90u);
  // Player 1 has moved up to level 2 while player 2 is still on level 1, so the level belongs to
  // the player and not to the world.
  EXPECT_EQ(one->GetPropertyValue(one->PLAYERPROP_LEVEL), 2);
  EXPECT_EQ(two->GetPropertyValue(two->PLAYERPROP_LEVEL), 1);
  // Player 2 loses its level: player 1 plays its level 2.
  gWorld.runner->Die();
  ASSERT_TRUE(RunToStop());
  ASSERT_TRUE(RunToPlay());
  ASSERT_EQ(gWorld.player, one);
  EXPECT_EQ(gWorld.previousPlayer, two);
  // The limit of 80 shows that player 1 goes on with its own level 2, not with the level player 2
  // has just lost.
  EXPECT_EQ(Controller()->GetTimeLimit(), 80u);
  EXPECT_EQ(two->GetPropertyValue(two->PLAYERPROP_LEVEL), 1);
  // One life of the starting three is gone, and the level above is unchanged: a death costs a life
  // but not the place.
  EXPECT_EQ(two->GetPropertyValue(two->PLAYERPROP_LIVES), 2);
}

}  // namespace
}  // namespace merrivane_scene_test
