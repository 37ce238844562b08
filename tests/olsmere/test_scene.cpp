// The real scene, headless, on the virtual clock, with packs made by the
// level writer: the game's definition and player record, the world's
// creation and deletion, the points and the end bonus, the ends of a level
// (won, timed out, given up), the level a player's level number plays and
// the pack's check (the files' binding and F3 are the rules every game
// shares: support/game_rules_test.cpp).
#include <gamekit/builders.h>
#include <gamekit/level_code.h>
#include <telbor/timer.h>
#include <telbor/tree.h>

#include <algorithm>

#include "door.h"
#include "elevator.h"
#include "level_object.h"
#include "olsmere_world.h"
#include "scene_fixture.h"
#include "title_run.h"
#include "worker.h"

namespace olsmere_scene_test {
namespace {

// Returns an unsigned count, which is why the expectations compare it with 0u, 1u and so on. The
// lists come from TakeSounds, which hands over the sounds since it was last called, so a count
// covers just the stretch between two takes.
size_t CountOf(const std::vector<UINT>& sounds, UINT id) { return size_t(std::count(sounds.begin(), sounds.end(), id)); }

// Follows the sibling chain from the root's first child, so the result is in tree order. With no
// scene or no root it is empty rather than a crash.
std::vector<CTreeNode*> RootChildren() {
  std::vector<CTreeNode*> out;
  for (CTreeNode* c = pScene && pScene->GetRoot() ? pScene->GetRoot()->GetFirstChild() : nullptr; c; c = c->GetNext())
    out.push_back(c);
  return out;
}

// The world's pieces in the order CreateOlsmereWorld makes them (the
// controller and the level are no elements and are left out).
std::vector<const CTreeNode*> WorldPieces() {
  std::vector<const CTreeNode*> out;
  // The cast turns each element into the same base pointer that RootChildren returns, so the two
  // lists can be compared address by address.
  auto node = [&](const CElement* e) { out.push_back(static_cast<const CTreeNode*>(e)); };
  for (auto* p : gOlsmere.workers) node(p);
  for (auto* p : gOlsmere.elevators) node(p);
  node(gOlsmere.door);
  for (auto* p : gOlsmere.objectsG) node(p);
  for (auto* p : gOlsmere.objectsA) node(p);
  for (auto* p : gOlsmere.objectsB) node(p);
  for (auto* p : gOlsmere.objectsC) node(p);
  for (auto* p : gOlsmere.objectsE) node(p);
  return out;
}

// Every object pointer of the block.
std::vector<const void*> BlockObjects() {
  // Null slots are put in like the others. The callers rely on this: they check that every slot is
  // filled after creation and that every slot is null after deletion.
  std::vector<const void*> out = {gOlsmere.controller, gOlsmere.level, gOlsmere.door};
  for (auto* p : gOlsmere.workers) out.push_back(p);
  for (auto* p : gOlsmere.elevators) out.push_back(p);
  for (auto* table : {&gOlsmere.objectsG, &gOlsmere.objectsA, &gOlsmere.objectsB, &gOlsmere.objectsC,
                      &gOlsmere.objectsE})
    for (auto* p : *table) out.push_back(p);
  return out;
}

// ---- the definition ----

TEST(OlsmereDefinition, IsTheGamesColumnAndItsPlayersRecord) {
  const GAMEDEF& d = gOlsmereDef;
  EXPECT_EQ(d.simultaneous, FALSE);
  EXPECT_EQ(d.maxPlayers, 2u);
  EXPECT_EQ(d.globalPropertyCount, 0u);
  EXPECT_EQ(d.userValue, 2);
  EXPECT_EQ(d.defaultInputMethod, 2u);
  EXPECT_EQ(d.inputMode, 4u);
  EXPECT_EQ(d.playfield, nullptr);
  EXPECT_EQ(d.transitions, TRUE);
  const struct {
    const char* field;
    UINT value, expected;
  } ids[] = {
      {"background", d.background, kNoResource},            {"music", d.music, 0x01850000},
      {"pause image", d.pauseImage, 0x0A8800BA},            {"sound group", d.soundGroup, 0x01860011},
      {"music group", d.musicGroup, 0x01850000},            {"preload", d.preload, 0x00860004},
      {"best panel", d.bestPanelDigits, kNoResource},       {"panel 1", d.player1PanelDigits, kNoResource},
      {"panel 2", d.player2PanelDigits, kNoResource},       {"tally level digits", d.tallyLevelDigits, 0x0A8B0051},
      {"tally level label", d.tallyLevelLabel, 0x0A8B0001}, {"tally player 1", d.tallyPlayer1Label, 0x0A8B00CE},
      {"tally player 2", d.tallyPlayer2Label, 0x0A8B00CF},  {"tally bonus digits", d.tallyBonusDigits, 0x0A8B0051},
      {"tally bonus label", d.tallyBonusLabel, 0x0A8B0003}, {"tally bonus image", d.tallyBonusImage, 0x0A8B0005},
      {"reserved 35", d.reserved[0], kNoResource},          {"reserved 36", d.reserved[1], kNoResource},
      {"reserved 37", d.reserved[2], kNoResource},          {"reserved 38", d.reserved[3], kNoResource},
      {"reserved 39", d.reserved[4], 0u},                   {"background tile", d.backgroundTile, 0x0A820036},
  };
  // The field's name is streamed into the failure message, since the line number is the same for
  // every row of the table.
  for (const auto& c : ids) EXPECT_EQ(c.value, c.expected) << c.field;
  EXPECT_EQ(d.introBuilder, &BuildIntroSequence<kIntroImageOlsmere>);
  EXPECT_EQ(d.turnIntroBuilder, &BuildTurnIntroSequence);
  EXPECT_EQ(d.gameOverBuilder, static_cast<SEQUENCEBUILDER>(&BuildGameOverSequence));
  EXPECT_EQ(d.titleBuilder, nullptr);
  EXPECT_EQ(d.newGameBuilder, nullptr);
  EXPECT_EQ(d.leaveBuilder, nullptr);
  EXPECT_EQ(d.extraBuilder, nullptr);
  EXPECT_EQ(d.bestPanelLayout, nullptr);
  EXPECT_EQ(d.player1PanelLayout, nullptr);
  EXPECT_EQ(d.player2PanelLayout, nullptr);
  // Must stop the test here when it fails, because the next line reads through the pointer.
  ASSERT_NE(d.highScoreCount, nullptr);
  EXPECT_EQ(*d.highScoreCount, 5);
  ASSERT_EQ(d.playerDef, &gOlsmerePlayerDef);
  EXPECT_EQ(gOlsmerePlayerDef.gamePropertyCount, 0u);
  EXPECT_EQ(gOlsmerePlayerDef.startLives, 3);
  EXPECT_EQ(gOlsmerePlayerDef.maxLives, 10);
  EXPECT_EQ(gOlsmerePlayerDef.extraLifeStep, 25000);
}

// ---- the world ----

TEST_F(OlsmereSceneTest, TheSceneIsQuilliskAndItsPlayersAreTheGames) {
  UseLevels({WrittenLevel{}});
  ASSERT_TRUE(Open());
  EXPECT_EQ(std::u16string(Scene()->GetName()), u"Quillisk");
  // Both player objects exist as soon as the scene is open, before a second player takes part in a
  // game.
  for (int i = 0; i < 2; i++) {
    ASSERT_NE(dynamic_cast<COlsmerePlayer*>(Scene()->GetPlayer(i)), nullptr) << i;
    EXPECT_EQ(Player(i)->GetPropertyCount(), 4u);
    EXPECT_EQ(Player(i)->GetPropertyValue(Player(i)->PLAYERPROP_LIVES), 3);
  }
  ASSERT_TRUE(RunToPlay());
  EXPECT_EQ(gOlsmere.player, Current());
  EXPECT_EQ(gOlsmere.inputControl, Current()->GetInputControl());
}

// Checks the world in two stages: the pointers right after the open, then the sizes once play
// runs, when the level's tiles have set them. Last it closes the title and reads the block again.
TEST_F(OlsmereSceneTest, TheWorldIsMadeInItsOrderAndItsCloseDeletesIt) {
  UseLevels({WrittenLevel{}});
  ASSERT_TRUE(Open());
  EXPECT_EQ(gOlsmere.scene, Scene());
  for (const void* p : BlockObjects()) EXPECT_NE(p, nullptr);
  ASSERT_TRUE(RunToPlay());
  EXPECT_EQ(gOlsmere.cols, 20);
  EXPECT_EQ(gOlsmere.rows, 15);
  EXPECT_EQ(gOlsmere.windowWidth, 240);
  EXPECT_EQ(gOlsmere.windowHeight, 320);
  EXPECT_EQ(gOlsmere.halfWindowWidth, 120);
  EXPECT_EQ(gOlsmere.halfWindowHeight, 160);
  // The tile group's 20-pixel tiles replaced the 32 of the set-up.
  EXPECT_EQ(gOlsmere.tileWidth, 20);
  // Columns times tile width: 20 * 20 = 400, and 15 rows * 20 = 300 for the height. The halves
  // below follow from these, 200 and 150.
  EXPECT_EQ(gOlsmere.worldWidth, 400);
  EXPECT_EQ(gOlsmere.worldHeight, 300);
  EXPECT_EQ(gOlsmere.halfWorldWidth, 200);
  EXPECT_EQ(gOlsmere.halfWorldHeight, 150);
  // The pieces joined the root in the world's order.
  const std::vector<const CTreeNode*> order = WorldPieces();
  // Other children of the root are filtered out first. Comparing the whole vectors then catches a
  // piece that is missing from the tree as well as one in the wrong place.
  std::vector<const CTreeNode*> inTree;
  for (CTreeNode* c : RootChildren())
    if (std::find(order.begin(), order.end(), c) != order.end()) inTree.push_back(c);
  EXPECT_EQ(inTree, order);
  for (auto* p : gOlsmere.objectsG) EXPECT_NE(dynamic_cast<CHazard15*>(p), nullptr);
  for (auto* p : gOlsmere.objectsA) EXPECT_NE(dynamic_cast<CHazard11*>(p), nullptr);
  for (auto* p : gOlsmere.objectsB) EXPECT_NE(dynamic_cast<CHazard12*>(p), nullptr);
  for (auto* p : gOlsmere.objectsC) EXPECT_NE(dynamic_cast<CHazard16*>(p), nullptr);
  for (auto* p : gOlsmere.objectsE) EXPECT_NE(dynamic_cast<CBonus14*>(p), nullptr);

  title->ExitTitle();
  Pump();
  // BlockObjects is called afresh here, so this reads the block's slots after the close and not
  // copies taken before it.
  for (const void* p : BlockObjects()) EXPECT_EQ(p, nullptr);
}

// Stops the creation after a given number of objects, at the borders between the kinds and inside
// them, and checks that the partly filled block can be deleted each time.
TEST_F(OlsmereSceneTest, AWorldThatStopsHalfWayAnswersFalseAndIsUndone) {
  UseLevels({WrittenLevel{}});
  ASSERT_TRUE(Open());
  DeleteOlsmereWorld();
  // The objects in creation order: 0 the controller, 1 the level, 2-41 the
  // workers, 42-61 the elevators, 62 the door, 63-82 the level objects.
  for (int made : {0, 1, 2, 20, 41, 42, 61, 62, 63, 70, 82}) {
    // The limit is the number of objects that may be made, so 0 stops before the controller and 82
    // stops before the last level object.
    SetOlsmereWorldMakeLimit(made);
    EXPECT_FALSE(CreateOlsmereWorld(Scene())) << made;
    SetOlsmereWorldMakeLimit(-1);
    // What was made is in the block, and DeleteOlsmereWorld undoes it.
    EXPECT_EQ(gOlsmere.controller != nullptr, made >= 1) << made;
    // The door has index 62 and so is the 63rd object: with 62 made its slot is still null, with
    // 63 it is filled.
    EXPECT_EQ(gOlsmere.door != nullptr, made >= 63) << made;
    DeleteOlsmereWorld();
    for (const void* p : BlockObjects()) EXPECT_EQ(p, nullptr) << made;
  }
  // 83 is the full count: 1 controller, 1 level, 40 workers, 20 elevators, 1 door and 20 level
  // objects. A limit equal to the total lets the creation finish.
  SetOlsmereWorldMakeLimit(83);
  EXPECT_TRUE(CreateOlsmereWorld(Scene()));
  // The limit outlives the call, so it is put back to -1, no limit, before anything else creates a
  // world.
  SetOlsmereWorldMakeLimit(-1);
  // A second delete after the first does nothing.
  DeleteOlsmereWorld();
  DeleteOlsmereWorld();
  for (const void* p : BlockObjects()) EXPECT_EQ(p, nullptr);
}

TEST_F(OlsmereSceneTest, ASceneWhoseWorldFailsDoesNotOpenAndItsDestructorUndoesIt) {
  UseLevels({WrittenLevel{}});
  for (int made : {1, 30, 62, 70}) {
    // Set before Open, because opening the scene is what creates the world.
    SetOlsmereWorldMakeLimit(made);
    EXPECT_FALSE(Open()) << made;
    SetOlsmereWorldMakeLimit(-1);
    EXPECT_EQ(pScene, nullptr) << made;
    for (const void* p : BlockObjects()) EXPECT_EQ(p, nullptr) << made;
    // The title is still there after the failed open and is closed by hand, so that the next round
    // can open a new one. The messages of this round are then taken so that they do not carry
    // over.
    vttest::CloseGameTitle(&title);
    TakeMessages();
  }
}

// ---- points and the end bonus ----

TEST_F(OlsmereSceneTest, EachSavedWorkerOfEightGives375AndTheLastOneWinsTheLevel) {
  // The second level gives the win somewhere to go: the level number checked at the end is 2. With
  // one level in the pack the number's move would not show a different level.
  UseLevels({WrittenLevel{}, WrittenLevel{}});
  ASSERT_TRUE(Open());
  ASSERT_TRUE(RunToPlay());
  // With the ticks off the controller releases nobody by itself, so the score and the counts
  // change through the direct WorkerDone calls alone.
  Controller()->SetTicking(FALSE);
  const int score = Score();
  TakeSounds();
  for (int i = 1; i <= 7; i++) {
    Controller()->WorkerDone(TRUE);
    // A level's workers share 3000 points: 3000 / 8 = 375 each, so three saved give 1125. The
    // eighth, below, completes the 3000.
    EXPECT_EQ(Score(), score + 375 * i);
    EXPECT_EQ(Controller()->GetCount(COlsmereController::kSaved), i);
  }
  EXPECT_EQ(CountOf(TakeSounds(), kSoundSaved), 7u);
  EXPECT_TRUE(Scene()->IsPlaying());
  Controller()->WorkerDone(TRUE);
  EXPECT_EQ(Score(), score + 3000);
  // Kept in a variable because taking the sounds empties the log, and two different sounds are
  // counted in it.
  const std::vector<UINT> sounds = TakeSounds();
  EXPECT_EQ(CountOf(sounds, kSoundSaved), 1u);
  EXPECT_EQ(CountOf(sounds, kSoundLevelWon), 1u);
  EXPECT_TRUE(Controller()->HasEnded());
  ASSERT_TRUE(RunToStop());
  EXPECT_EQ(LevelNumber(), 2);
}

TEST_F(OlsmereSceneTest, TheEndBonusIs1000Less100AWorkerLostAndAtLeast100) {
  UseLevels({WrittenLevel{}});
  ASSERT_TRUE(Open());
  ASSERT_TRUE(RunToPlay());
  Controller()->SetTicking(FALSE);
  const struct {
    int lost, bonus;
  } cases[] = {{0, 1000}, {3, 700}, {9, 100}, {10, 100}, {14, 100}};
  for (const auto& c : cases) {
    Restart(1);
    // Repeated after every restart, so that the new start of the level does not release workers
    // while the losses are counted.
    Controller()->SetTicking(FALSE);
    for (int i = 0; i < c.lost; i++) Controller()->WorkerDone(FALSE);
    // 3 lost give 1000 - 300 = 700. 9 lost reach 100 exactly, 10 would give 0 and 14 would give
    // -400, and both are held at 100.
    EXPECT_EQ(Scene()->GetBonus(), c.bonus) << c.lost;
    EXPECT_EQ(Controller()->GetLost(), c.lost);
    // A lost worker is released again.
    EXPECT_EQ(Controller()->GetToRelease(), 8 + c.lost);
    // Workers waiting are bounded by the 40 worker objects. The largest case here has 8 + 14 = 22,
    // which is below that bound.
    EXPECT_EQ(Controller()->GetCount(COlsmereController::kWaiting), std::min(8 + c.lost, 40));
  }
}

TEST_F(OlsmereSceneTest, WorkersOfAFloorWalkToTheExitAndTheLastOneWinsWithTheFullBonus) {
  // Door in column 2, exit in column 17 of the same floor: nobody needs a
  // skill.
  WrittenLevel level;
  level.workers = 2;
  UseLevels({level, level});
  ASSERT_TRUE(Open());
  ASSERT_TRUE(RunToPlay());
  const int score = Score();
  TakeSounds();
  // Waits on the virtual clock for at most 30 seconds. The workers are released, walk and leave by
  // themselves here, with no direct WorkerDone call.
  ASSERT_TRUE(RunUntil([&] { return Controller()->GetSaved() == 2; }, 30000));
  EXPECT_EQ(Controller()->GetLost(), 0);
  EXPECT_EQ(Controller()->GetCount(COlsmereController::kSaved), 2);
  EXPECT_EQ(Controller()->GetCount(COlsmereController::kWaiting), 0);
  std::vector<UINT> sounds = TakeSounds();
  EXPECT_EQ(CountOf(sounds, CDoor::kOpenSound), 2u);
  EXPECT_EQ(CountOf(sounds, kSoundReleased), 2u);
  EXPECT_EQ(CountOf(sounds, kSoundSaved), 2u);
  EXPECT_EQ(CountOf(sounds, kSoundLevelWon), 1u);
  ASSERT_TRUE(RunToStop());
  // The tally counts the bonus in, to its looped sound, before the next
  // level.
  ASSERT_TRUE(RunToPlay());
  EXPECT_EQ(LevelNumber(), 2);
  // Two workers at 3000 / 2 = 1500 each make the 3000, and with nobody lost the end bonus is the
  // full 1000.
  EXPECT_EQ(Score(), score + 3000 + 1000);
  // The later sounds are appended to those already taken, so the bonus sound is counted over the
  // whole level and the tally together.
  for (UINT id : TakeSounds()) sounds.push_back(id);
  EXPECT_EQ(CountOf(sounds, kSoundBonusCount), 1u);
}

TEST_F(OlsmereSceneTest, TwoPlayersInTurnsFollowInTheBlock) {
  UseLevels({WrittenLevel{}, WrittenLevel{}});
  ASSERT_TRUE(Open());
  ASSERT_TRUE(RunToPlay());
  // Replaces the one-player game that the title started with, so the players are fetched after it.
  ASSERT_TRUE(NewGame(2));
  COlsmerePlayer* one = Player(0);
  COlsmerePlayer* two = Player(1);
  ASSERT_EQ(gOlsmere.player, one);
  EXPECT_EQ(gOlsmere.inputControl, one->GetInputControl());
  // Player 1 gives up: player 2's turn.
  Scene()->OnCommand(GC_GAME_CONFIRMED, 0);
  ASSERT_TRUE(RunToStop());
  ASSERT_TRUE(RunToPlay());
  EXPECT_EQ(gOlsmere.player, two);
  EXPECT_EQ(gOlsmere.previousPlayer, one);
  EXPECT_EQ(gOlsmere.inputControl, two->GetInputControl());
  // The give-up took a life from the player whose turn it was, 3 down to 2, and left the other's
  // three alone.
  EXPECT_EQ(one->GetPropertyValue(one->PLAYERPROP_LIVES), 2);
  EXPECT_EQ(two->GetPropertyValue(two->PLAYERPROP_LIVES), 3);
  // A new turn starts the level afresh: nothing of the last one counts.
  EXPECT_LT(Controller()->GetTickCount(), 5);
  EXPECT_EQ(Controller()->GetLost(), 0);
  EXPECT_FALSE(Controller()->HasEnded());
}

// ---- the ends of a level ----

TEST_F(OlsmereSceneTest, AGiveUpBeforeTheLevelRunsCostsALifeAndPlayGoesOn) {
  UseLevels({WrittenLevel{}});
  ASSERT_TRUE(Open());
  // Stops in the gap between loading and running, while the turn intro is due. The next line
  // asserts that gap, since the whole test depends on it.
  ASSERT_TRUE(RunUntil([&] { return Controller() && Controller()->IsLevelLoaded(); }));
  ASSERT_FALSE(Controller()->IsRunning());
  const int lives = Lives();
  Confirm(AskGiveUp());
  EXPECT_EQ(Lives(), lives - 1);
  ASSERT_TRUE(RunToPlay());
  // Half a second more of play, so that an end that came late would show in the checks below.
  Run(500);
  EXPECT_TRUE(Scene()->IsPlaying());
  EXPECT_FALSE(Controller()->HasEnded());
  // The list of play ends stays empty: a give-up this early takes the life without going through
  // an end of play.
  EXPECT_TRUE(Scene()->ends.empty());
}

// One row of the table below: which command arrives, and whether the level had already been won
// when it does.
struct EndCase {
  const char* name;
  bool timeOut;     // else a confirmed give-up
  bool afterWin;
};

class OlsmereEndTable : public OlsmereSceneTest, public ::testing::WithParamInterface<EndCase> {};

// The win takes precedence. A command that arrives after it but before the level stops must cost
// no life, make no time-out sound and add no second end of play.
TEST_P(OlsmereEndTable, ATimeOutOrAGiveUpCostsALifeAndEndsTheLevelUnlessItWasWon) {
  const EndCase& c = GetParam();
  WrittenLevel level;
  // With a single worker, one WorkerDone(TRUE) is enough to win the level.
  level.workers = 1;
  UseLevels({level, level});
  ASSERT_TRUE(Open());
  ASSERT_TRUE(RunToPlay());
  Controller()->SetTicking(FALSE);
  const int lives = Lives();
  if (c.afterWin) Controller()->WorkerDone(TRUE);
  // Drops the sounds of the win, so that what is counted below comes from the command alone.
  TakeSounds();
  if (c.timeOut)
    Scene()->OnCommand(CMD_LEVEL_TIMEOUT, 0);
  else
    Scene()->OnCommand(GC_GAME_CONFIRMED, 0);
  const std::vector<UINT> sounds = TakeSounds();
  EXPECT_EQ(CountOf(sounds, kSoundTimeOut), c.timeOut && !c.afterWin ? 1u : 0u);
  EXPECT_EQ(Lives(), c.afterWin ? lives : lives - 1);
  // One end of play: the win, or the loss.
  EXPECT_EQ(Scene()->ends, std::vector<BOOL>{c.afterWin ? TRUE : FALSE});
  ASSERT_TRUE(RunToStop());
  // Won: the next level; lost: the same again.
  ASSERT_TRUE(RunToPlay());
  EXPECT_EQ(LevelNumber(), c.afterWin ? 2 : 1);
  EXPECT_EQ(Lives(), c.afterWin ? lives : lives - 1);
}

INSTANTIATE_TEST_SUITE_P(Ends, OlsmereEndTable,
                         ::testing::Values(EndCase{"TimeOut", true, false}, EndCase{"GiveUp", false, false},
                                           EndCase{"TimeOutAfterAWin", true, true},
                                           EndCase{"GiveUpAfterAWin", false, true}),
                         [](const ::testing::TestParamInfo<EndCase>& i) { return std::string(i.param.name); });

TEST_F(OlsmereSceneTest, TheLevelTimerRunsOutToATimeOut) {
  WrittenLevel level;
  level.time = 2;
  UseLevels({level});
  ASSERT_TRUE(Open());
  ASSERT_TRUE(RunToPlay());
  const int lives = Lives();
  TakeSounds();
  EXPECT_EQ(Controller()->GetLevelTimer()->GetPeriod(), 2000u);
  // The limit is 2 seconds, 2000 ms on the timer. After 1900 ms the level must still be in play,
  // and the 500 ms allowed next cover the remaining 100 and the stop.
  Run(1900);
  EXPECT_TRUE(Scene()->IsPlaying());
  ASSERT_TRUE(RunToStop(500));
  EXPECT_EQ(Lives(), lives - 1);
  EXPECT_EQ(CountOf(TakeSounds(), kSoundTimeOut), 1u);
}

// ---- the level a number plays ----

TEST_F(OlsmereSceneTest, TheLevelNumberPlaysItsMemberAndStartsAgainAfterTheLast) {
  std::vector<WrittenLevel> levels(12);
  // Gives every level its own time, 100 to 111 seconds, so the seconds read back later tell which
  // member of the pack was loaded.
  for (int i = 0; i < 12; i++) levels[size_t(i)].time = 100 + i;
  UseLevels(levels);
  ASSERT_TRUE(Open());
  ASSERT_TRUE(RunToPlay());
  EXPECT_EQ(gOlsmere.levelCount, 12);
  EXPECT_EQ(GetLevelCodeTable(), gOlsmereLevelCodes);
  EXPECT_EQ(GetLevelCount(), 12u);
  const struct {
    int level, seconds, theme;
  } cases[] = {{1, 100, 2}, {2, 101, 15}, {5, 104, 2}, {6, 105, 2}, {12, 111, 15}, {13, 100, 2}, {14, 101, 15}};
  // Numbers past the twelfth wrap round: level 13 plays the first member, (13 - 1) % 12 = 0, with
  // 100 seconds, and level 14 the second with 101. Their themes repeat those of levels 1 and 2.
  for (const auto& c : cases) {
    Restart(c.level);
    EXPECT_EQ(Controller()->GetLevelSeconds(), c.seconds) << c.level;
    EXPECT_EQ(Level()->GetTheme(), c.theme) << c.level;
  }
}

TEST_F(OlsmereSceneTest, ALevelCodeEnteredBeforeANewGameStartsItAtItsLevel) {
  std::vector<WrittenLevel> levels(10);
  for (int k = 0; k < 10; k++) levels[size_t(k)].time = 10 + k;
  UseLevels(levels);
  ASSERT_TRUE(Open());
  ASSERT_TRUE(RunToPlay());
  // Set while a game is already in play. The level changes with the new game that follows, not at
  // once.
  title->SetLevelCode(int(gOlsmereLevelCodes[3]));  // level 5
  ASSERT_TRUE(NewGame());
  EXPECT_EQ(LevelNumber(), 5);
  // Level 5 is index 4 of the pack, so its time is 10 + 4 = 14 seconds, which shows that the level
  // itself was loaded and not just the number set.
  EXPECT_EQ(Controller()->GetLevelSeconds(), 14);
}

// ---- the view ----

TEST_F(OlsmereSceneTest, TheStartViewIsAtTheOriginWhenTheDoorIsInsideTheLimitsElseOnItClamped) {
  // A door on a ledge in the middle of the building, and doors on the
  // bottom floor at the left, the right and near the middle.
  std::vector<std::string> middle = Floor(2, 17);
  // Takes the door off the bottom floor before it is placed again in row 7, on the full row of
  // ground made in row 8, so the level keeps a single door.
  middle[13][2] = '.';
  middle[7][10] = olsmere_level::CharOfCode(olsmere_level::CODE_DOOR);
  middle[8] = std::string(20, '#');
  std::vector<WrittenLevel> levels(4);
  levels[0].rows = middle;
  levels[1].rows = Floor(2, 17);
  levels[2].rows = Floor(18, 1);
  levels[3].rows = Floor(9, 17);
  UseLevels(levels);
  ASSERT_TRUE(Open());
  ASSERT_TRUE(RunToPlay());
  // 20-pixel tiles on 240 x 320: x limits -80 ... 80, y limits -11 ... 21.
  const struct {
    int level, x, y;
  } cases[] = {{1, 0, 0}, {2, -80, 21}, {3, 80, 21}, {4, -10, 21}, {1, 0, 0}};
  // Measured from the world's middle, column 10 is at 10 * 20 + 10 - 200 = 10 and row 7 at 0,
  // inside both limits, so the view stays at 0, 0. Column 9 gives x = -10, but row 13 gives y =
  // 120, outside, so the view goes to the door and y is held at 21. Level 1 comes again last to
  // show that an earlier scroll does not remain.
  for (const auto& c : cases) {
    Restart(c.level);
    POINT pos = {0, 0};
    Level()->GetScrollPos(&pos);
    EXPECT_EQ(pos.x, c.x) << "level " << c.level;
    EXPECT_EQ(pos.y, c.y) << "level " << c.level;
    // The door is drawn where its world point lies in the scrolled view.
    const POINT door = gOlsmere.door->GetWorldPoint();
    EXPECT_EQ(gOlsmere.door->GetPosition()->x, door.x - pos.x) << "level " << c.level;
    EXPECT_EQ(gOlsmere.door->GetPosition()->y, door.y - pos.y) << "level " << c.level;
  }
}

// ---- the pack ----

// What is wrong with the one damaged level of a pack.
enum class Damage { None, NoDoor, NoTime, NoWorkers, MaskTooLong };

// One pack to build: how many maps and masks it has, and which level, if any, is spoiled and how.
struct PackCase {
  const char* name;
  int maps;
  int masks;
  int damagedMap;  // 0-based, -1 none
  Damage damage;
  // Counted from 1, unlike damagedMap: index 2 is reported as level 3. A pack without maps is
  // reported as level 0.
  int level;       // in the report
};

class OlsmerePackTable : public OlsmereSceneTest, public ::testing::WithParamInterface<PackCase> {};

TEST_P(OlsmerePackTable, IsReportedOnceNoLevelPlaysAndTheTitleEnds) {
  const PackCase& c = GetParam();
  std::vector<Bytes> maps, masks;
  for (int i = 0; i < c.maps; i++) {
    WrittenLevel level;
    // Both are put in column 2, so the exit takes the door's place and the map is left with no
    // door.
    if (i == c.damagedMap && c.damage == Damage::NoDoor) level.rows = Floor(2, 2);  // the exit on the door
    if (i == c.damagedMap && c.damage == Damage::NoTime) level.time = 0;
    if (i == c.damagedMap && c.damage == Damage::NoWorkers) level.workers = 0;
    maps.push_back(MapOf(level));
  }
  for (int i = 0; i < c.masks; i++) {
    Bytes mask = MaskOf(WrittenLevel{});
    // One byte more than the mask of this level needs, which is enough for the pack to be refused.
    if (i == c.damagedMap && c.damage == Damage::MaskTooLong) mask.push_back(0);
    masks.push_back(mask);
  }
  UsePack(maps, masks);
  ASSERT_TRUE(Open());
  bool played = false;
  ASSERT_TRUE(RunUntil(
      [&] {
        // Looked at on every step of the run and kept once true, so a level that was loaded or
        // played just briefly is still noticed after the title has ended.
        played = played || (Controller() && Controller()->IsLevelLoaded()) || (Scene() && Scene()->IsPlaying());
        return !CTitle::IsRunning();
      },
      30000, 1));
  EXPECT_FALSE(played);
  const std::vector<std::string> messages = TakeMessages();
  ASSERT_EQ(messages.size(), 1u);
  const std::string tail = "Test.lvl cannot be used (level " + std::to_string(c.level) + ").";
  const std::string& m = messages[0];
  // Guards the subtraction below: the sizes are unsigned, and a message shorter than the tail
  // would wrap round to a huge start position.
  ASSERT_GE(m.size(), tail.size());
  EXPECT_EQ(m.substr(m.size() - tail.size()), tail) << m;
  EXPECT_NE(title->GetExitStatus(), 0);
  EXPECT_EQ(gOlsmere.levelCount, 0);
}

// MaskShort has 3 maps but 2 masks, and the level reported is 3, the first one without a mask. In
// the damaged packs the other levels are sound, so the number must point at the spoiled one.
INSTANTIATE_TEST_SUITE_P(
    Packs, OlsmerePackTable,
    ::testing::Values(PackCase{"NoMap", 0, 0, -1, Damage::None, 0}, PackCase{"MaskShort", 3, 2, -1, Damage::None, 3},
                      PackCase{"ThirdMapWithoutADoor", 4, 4, 2, Damage::NoDoor, 3},
                      PackCase{"FirstMapWithoutTime", 2, 2, 0, Damage::NoTime, 1},
                      PackCase{"SecondMapWithoutWorkers", 2, 2, 1, Damage::NoWorkers, 2},
                      PackCase{"SecondMaskTooLong", 2, 2, 1, Damage::MaskTooLong, 2}),
    [](const ::testing::TestParamInfo<PackCase>& i) { return std::string(i.param.name); });

// The pack passes the check at the start and is exchanged afterwards, so the failure comes from
// loading the level itself. The report must still have the same wording and end the title.
TEST_F(OlsmereSceneTest, ALevelThatFailsToLoadLaterIsReportedAsTheStartsCheckReportsIt) {
  UseLevels({WrittenLevel{}});
  ASSERT_TRUE(Open());
  ASSERT_TRUE(RunToPlay());
  // The pack's key now names a file without the level groups: level 1
  // cannot be loaded.
  WrittenLevel broken;
  broken.rows = Floor(2, 2);
  vttest::WriteRecordFile(Scene(), 4, sandbox.dir + "/Broken.lvl", {MapOf(broken), MaskOf(broken)});
  TakeMessages();
  // Stopping and starting the level makes the controller load it again, this time from the
  // exchanged file.
  Controller()->StopLevel();
  Controller()->StartLevel();
  EXPECT_FALSE(Controller()->IsLevelLoaded());
  // Running a level that did not load must leave the controller idle, and must not add a second
  // message to the one from the start.
  Controller()->RunLevel();
  EXPECT_FALSE(Controller()->IsRunning());
  const std::vector<std::string> messages = TakeMessages();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_NE(messages[0].find("Broken.lvl cannot be used (level 1)."), std::string::npos) << messages[0];
  EXPECT_TRUE(RunUntil([] { return !CTitle::IsRunning(); }, 5000));
}

}  // namespace
}  // namespace olsmere_scene_test
