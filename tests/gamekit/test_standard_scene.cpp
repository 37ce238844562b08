// The extended flow on a test game with the game title: the first and later
// prompts, the pause menu and the intro, the fallbacks when the factory
// makes no dialog, the level and the bonus tally with its looped sound.
#include "test_game_scene_fixture.h"

#include <gamekit/command_bar.h>
#include <gamekit/game_strings.h>
#include <gamekit/high_score.h>
#include <gamekit/level_code.h>
#include <quarrin/draw_obj.h>
#include <telbor/res_key.h>

#include "kvd_writer.h"

using namespace gflow;

namespace {

// What GetBonus answers. SetUp clears it, and a test sets it before starting a bonus tally.
inline int gBonus = 0;

class ExScene : public Recording<CStandardScene> {
 public:
  // The scene gets the address of gDef, so the tests fill in its fields before they start the
  // scene.
  ExScene() : Recording<CStandardScene>(u"FlowGame", &gDef) {}
  // Opens the picture file as key 10, which is the top byte of ids such as 0x0A8B0051. A path that
  // cannot be converted fails the setup.
  BOOL OnSetupResKeys() override {
    WCHAR path[MAX_PATH];
    if (!VtHandheldPath((std::string(VT_BIN_DIR) + "/Zumbrell.kvd").c_str(), path, MAX_PATH)) return FALSE;
    return SetResKey(10, path, NULL);
  }
  int GetBonus() override { return gBonus; }
};

CScene* CreateExScene(LPARAM) { return new ExScene; }

constexpr UINT kBonusSound = 0x0B850007;

// Counts direct children and no deeper ones, so a tally part made of several elements adds one.
// The tests compare the count before and after a tally.
UINT Children(CElement* e) {
  UINT n = 0;
  for (CTreeNode* c = e->GetFirstChild(); c; c = c->GetNext()) ++n;
  return n;
}

// The rectangles a tree of elements shows (its visible pictures).
void Shown(CElement* e, std::vector<RECT>* out) {
  // An element without a drawing object adds nothing itself, but its children are still visited.
  // The same goes for a hidden one: its children are judged by their own visibility.
  if (CDrawObj* obj = e->GetDrawObj()) {
    const RECT* b = obj->GetBounds();
    if (obj->IsVisible() && b->right > b->left && b->bottom > b->top) out->push_back(*b);
  }
  for (CTreeNode* c = e->GetFirstChild(); c; c = c->GetNext()) Shown(static_cast<CElement*>(c), out);
}

// Edges that touch do not count as meeting: a rectangle ending at 10 and one starting at 10 lie
// apart.
bool Meet(const RECT& a, const RECT& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

bool Inside(const RECT& r, const RECT& area) {
  return r.left >= area.left && r.right <= area.right && r.top >= area.top && r.bottom <= area.bottom;
}

class StandardSceneTest : public GameFlowTest {
 protected:
  void SetUp() override {
    GameFlowTest::SetUp();
    // Set after the base SetUp and before a test starts the title.
    useGameTitle = true;
    gBonus = 0;
  }
  void StartEx() { Start(CreateExScene); }
  // The cast is unchecked, so it holds only while the open scene is an ExScene or derives from it.
  // Once the scene has been left, pScene is null.
  ExScene* Ex() const { return static_cast<ExScene*>(static_cast<CScene*>(pScene)); }
  // Moves the clock on in small steps and lets messages and the scene act after each one, so
  // timers come due in order. A time that is no multiple of the step is rounded up. The scene is
  // tested on each round because pumping may have closed it.
  void Run(DWORD ms, DWORD step = 10) {
    for (DWORD t = 0; t < ms; t += step) {
      vt::headless::Advance(step);
      Pump();
      if (pScene) pScene->Service();
    }
  }
  // Runs one tally action on the director, as the builders do.
  CCallbackAction* RunTally(UINT code) {
    // A sequence with a single action goes straight to the director, without the flow's own
    // builders. The tests call EndPlay first, so the scene is out of play when the tally starts.
    CSerialSequence* seq = new CSerialSequence(1, 0, nullptr);
    CCallbackAction* a = static_cast<CCallbackAction*>(
        CreateActionChecked(new CCallbackAction(int(code), 0, CGameSceneEx::TallyActionCallback, nullptr, 0)));
    seq->Add(a);
    Ex()->GetDirector()->Add(seq);
    Ex()->SetResumeCode(0);
    Ex()->GetDirector()->Run(0, CGameScene::DirectorDoneCallback, Ex(), int(GC_FLOW_TURN_END_DONE));
    return a;
  }
  // Expects an index with a player behind it, as the result of the cast is used without a test.
  int Score(int i) const {
    CGamePlayer* p = dynamic_cast<CGamePlayer*>(Ex()->GetPlayer(i));
    return p->GetPropertyValue(p->PLAYERPROP_SCORE);
  }
};

TEST_F(StandardSceneTest, TheFirstPromptStartsAtOnceTheSecondAsksForTheMenu) {
  StartEx();
  ExScene* s = Ex();
  EXPECT_TRUE(s->IsPlaying());
  EXPECT_TRUE(dialogs.empty());
  // The game ends; the play-again dialog is asked for and, missing, another
  // prompt follows: now the new-game menu is asked for, and without it the
  // game starts anyway.
  s->Player(0)->SetLives(0);
  log.clear();
  s->EndPlay(FALSE);
  EXPECT_EQ(dialogs, (std::vector<UINT>{DLG_HIGH_SCORES, DLG_PLAY_AGAIN, DLG_OPTIONS_NEWGAME}));
  EXPECT_TRUE(Logged("AllOut"));
  EXPECT_EQ(Count("NewGame"), 1);
  EXPECT_TRUE(s->IsPlaying());
  // One bar per scene, however often the prompt comes.
  ASSERT_NE(gameTitle->GetCommandBar(), nullptr);
  // Only direct children of the root are looked at, so the check is an upper bound. Each
  // comparison adds 1 for a command bar and 0 for anything else.
  UINT bars = 0;
  for (CTreeNode* n = s->GetRoot()->GetFirstChild(); n; n = n->GetNext())
    bars += dynamic_cast<CCommandBar*>(static_cast<CElement*>(n)) != nullptr;
  EXPECT_LE(bars, 1u);
}

TEST_F(StandardSceneTest, ThePauseMenuOpensNoMenuDuringTheIntro) {
  gDef.introBuilder = BuildIntro;
  StartEx();
  ExScene* s = Ex();
  // During the intro the command is dropped: it neither asks for a dialog nor interrupts the flow,
  // so ending the intro leads into play as usual.
  s->OnCommand(GC_PAUSE_MENU, 0);
  EXPECT_TRUE(dialogs.empty());
  EXPECT_FALSE(s->IsFlowInterrupted());
  FinishHeld();
  EXPECT_TRUE(s->IsPlaying());
  // After the intro the menu is asked for.
  s->OnCommand(GC_PAUSE_MENU, 0);
  EXPECT_EQ(dialogs, (std::vector<UINT>{DLG_OPTIONS_PAUSE}));
}

TEST_F(StandardSceneTest, ThePauseMenuInterruptsACutSceneAndResumeGoesOn) {
  gDef.turnIntroBuilder = BuildTurnIntro;
  StartEx();
  ExScene* s = Ex();
  EXPECT_FALSE(s->IsPlaying());
  s->OnCommand(GC_PAUSE_MENU, 0);
  EXPECT_TRUE(s->IsFlowInterrupted());
  EXPECT_FALSE(s->IsPlaying());
  // Nothing finishes the held cut scene here. Resuming alone has to bring the flow into play.
  s->OnCommand(GC_RESUME_MENU, 0);
  EXPECT_FALSE(s->IsFlowInterrupted());
  EXPECT_TRUE(s->IsPlaying()) << "the flow goes on at the interrupted run's resume code";
}

TEST_F(StandardSceneTest, AnEndedGamesEntryIsAskedForThenTheSceneIsLeft) {
  // The definition keeps a pointer to the count, so the count must be static to outlive this
  // function.
  static const int kFive = 5;
  gDef.highScoreCount = &kFive;
  StartEx();
  ExScene* s = Ex();
  CGamePlayer* p = dynamic_cast<CGamePlayer*>(s->GetPlayer(0));
  p->SetPropertyValue(p->PLAYERPROP_SCORE, 500);
  log.clear();
  s->OnCommand(GC_END_GAME, 0);
  EXPECT_TRUE(s->IsEndedByUser());
  EXPECT_EQ(dialogs, (std::vector<UINT>{DLG_NAME_ENTRY_1}));
  EXPECT_TRUE(Logged("RunLeave"));
  // The command only sets the leaving in motion; the scene is gone after this service call. From
  // here on s and p must not be used.
  Service();
  EXPECT_EQ(pScene, nullptr);
  EXPECT_EQ(gameTitle->errors, (std::vector<UINT>{IDS_NOSCENE})) << "a quiet exit";
}

// Name entries that "open" (the maker answers an element) and record their rank.
inline std::vector<std::pair<UINT, int>>* gEntries = nullptr;
// Any non-null element counts as an opened dialog, so the parent serves as one and the flow waits
// at a name entry. Other types get null, as if the dialog were missing, and the flow moves on.
// With gEntries null nothing is recorded.
CElement* OpenNameEntries(CElement* parent, UINT type, int param) {
  if (gEntries) gEntries->push_back({type, param});
  return type == DLG_NAME_ENTRY_1 || type == DLG_NAME_ENTRY_2 ? parent : nullptr;
}

struct EntryCase {
  int kept;      // entries of the table
  int score1;    // player 1
  int score2;    // player 2
  int rank1;     // player 1's entry
  int rank2;     // player 2's entry after player 1's is in; 0: none opens
};

class TwoEntriesTest : public StandardSceneTest, public ::testing::WithParamInterface<EntryCase> {};

TEST_P(TwoEntriesTest, PlayerTwoIsRankedAgainstTheTableHoldingPlayerOnesEntry) {
  const EntryCase c = GetParam();
  // Static because gDef keeps its address; each case writes its own value into it before the scene
  // starts.
  static int kept;
  kept = c.kept;
  gDef.highScoreCount = &kept;
  gDef.simultaneous = TRUE;
  StartEx();
  ExScene* s = Ex();
  s->SetPlayerCount(2);
  std::vector<std::pair<UINT, int>> entries;
  gEntries = &entries;
  CGameTitle::SetDialogMaker(OpenNameEntries);
  CGamePlayer* p[2] = {dynamic_cast<CGamePlayer*>(s->GetPlayer(0)), dynamic_cast<CGamePlayer*>(s->GetPlayer(1))};
  p[0]->SetPropertyValue(p[0]->PLAYERPROP_SCORE, c.score1);
  p[1]->SetPropertyValue(p[1]->PLAYERPROP_SCORE, c.score2);
  // Although both players may have earned a place, only player 1's entry opens now. Player 2's
  // rank depends on where player 1's score ends up, so it has to wait.
  EXPECT_TRUE(s->CheckHighScores());
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0], (std::pair<UINT, int>{DLG_NAME_ENTRY_1, c.rank1}));
  // Player 1's entry goes in, as the name entry does when it ends.
  HIGHSCOREENTRY e = {};
  e.score = c.score1;
  s->GetHighScoreTable()->Insert(&e, c.rank1);
  // Emptied so that the next check sees just what the command below asks for.
  entries.clear();
  s->OnCommand(GC_NAME_ENTERED_1, 0);
  if (c.rank2) {
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0], (std::pair<UINT, int>{DLG_NAME_ENTRY_2, c.rank2}));
  } else {
    // With one place kept and 300 in it, a score of 200 finds no rank, so the high scores are
    // asked for at once. That dialog is not made, and others may follow it, so only the first
    // request is checked.
    ASSERT_FALSE(entries.empty());
    EXPECT_EQ(entries[0].first, DLG_HIGH_SCORES) << "no entry for player 2: on as after it";
  }
  gEntries = nullptr;
}

INSTANTIATE_TEST_SUITE_P(Scores, TwoEntriesTest,
                         ::testing::Values(EntryCase{5, 300, 500, 1, 1},   // player 2 higher: above player 1
                                           EntryCase{5, 500, 300, 1, 2},   // player 2 lower: below
                                           EntryCase{1, 300, 200, 1, 0},   // no room left for player 2
                                           EntryCase{1, 300, 400, 1, 1})); // player 2 takes the place

TEST_F(StandardSceneTest, TheBackgroundTileCoversTheScreenBetweenLevelsOnly) {
  gDef.backgroundTile = 0x0A820036;
  StartEx();
  ExScene* s = Ex();
  ASSERT_NE(s->GetTileSprite(), nullptr);
  EXPECT_TRUE(s->IsPlaying());
  EXPECT_FALSE(s->GetTileSprite()->GetDrawObj()->IsVisible()) << "hidden while playing";
  s->ShowBackgroundTile(TRUE);
  EXPECT_TRUE(s->GetTileSprite()->GetDrawObj()->IsVisible());
  s->StartPlay();  // already playing: nothing
  // The player still has lives, so the next turn begins within this call and play hides the tile
  // again.
  s->EndPlay(FALSE);
  EXPECT_FALSE(s->GetTileSprite()->GetDrawObj()->IsVisible()) << "the next turn's play hides it again";
}

TEST_F(StandardSceneTest, ASavedSlotLoadsAndASlotNamingMissingPlayersDoesNothing) {
  StartEx();
  ExScene* s = Ex();
  s->SetPlayerCount(2);
  CGamePlayer* p = dynamic_cast<CGamePlayer*>(s->GetPlayer(1));
  p->SetPropertyValue(p->PLAYERPROP_SCORE, 1234);
  p->MarkProperty(-1);
  s->SaveGame(3);
  int values[8] = {};
  ASSERT_TRUE(s->ReadSavedGame(3, values));
  // The values come as player count, current player, then pairs by player, so index 5 is the
  // second player's score.
  EXPECT_EQ(values[0], 2);
  EXPECT_EQ(values[5], 1234);
  // Zeroed so that the 1234 read after loading can only have come from the slot.
  p->SetPropertyValue(p->PLAYERPROP_SCORE, 0);
  log.clear();
  s->LoadGame(3);
  EXPECT_EQ(p->GetPropertyValue(p->PLAYERPROP_SCORE), 1234);
  EXPECT_TRUE(Logged("StartTurn 0"));
  // A slot that names five players: nothing happens.
  CDataStore* store = CreateSavedGameStore(s->GetSystemDataStore(), 4);
  ASSERT_NE(store, nullptr);
  store->SetDataInt(u"GBNumPlayers", 5);
  store->Release();
  log.clear();
  s->LoadGame(4);
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(s->GetPlayerCount(), 2u);
}

TEST_F(StandardSceneTest, AMissingBackgroundTileFailsTheSceneWithoutACrash) {
  // Key 10 itself opens, so it is the missing picture, and not the file, that makes the scene
  // fail.
  gDef.backgroundTile = MakeResId(10, RESTYPE_DIB, 0x7FF0);  // no such record
  QuarrinInitLibrary();
  started = true;
  // Both names refer to one object: title starts it, and gameTitle gives access to the errors it
  // recorded.
  gameTitle = new TestGameTitle(MakeTitleDef(CreateExScene));
  title = gameTitle;
  title->InitTitle(NULL, FALSE);
  Pump();
  EXPECT_EQ(pScene, nullptr);
  ASSERT_FALSE(gameTitle->errors.empty());
  EXPECT_EQ(gameTitle->errors[0], UINT(IDS_OPENSCENE));
}

TEST_F(StandardSceneTest, LevelRisesWithAWonLevelAndSetLevelReachesThePlayers) {
  StartEx();
  ExScene* s = Ex();
  CGamePlayer* p = dynamic_cast<CGamePlayer*>(s->GetPlayer(0));
  EXPECT_EQ(s->GetGlobalValue(s->GetLevelIndex()), 1);
  const int before = p->GetPropertyValue(p->PLAYERPROP_LEVEL);
  s->OnLevelCompleted();
  EXPECT_EQ(p->GetPropertyValue(p->PLAYERPROP_LEVEL), before + 1);
  // SetLevel returns the level it really set, which is why 5000 comes back as 999 below.
  EXPECT_EQ(s->SetLevel(150), 150);
  EXPECT_EQ(p->GetPropertyValue(p->PLAYERPROP_LEVEL), 150);
  EXPECT_EQ(s->SetLevel(5000), 999) << "the level keeps its range";
}

TEST_F(StandardSceneTest, BonusCountsIntoTheScoreInStepsOf125) {
  gDef.tallyBonusDigits = 0x0A8B0051;
  gDef.tallyBonusLabel = 0x0A8B0003;
  gDef.tallyBonusImage = 0x0A8B0005;
  StartEx();
  ExScene* s = Ex();
  s->EndPlay(FALSE);  // no longer playing; the lives go on
  // The display needs a picture for each digit from 0 to 9, so the group must hold at least ten.
  ASSERT_GT(s->GetNumGroupResources(0x0A8B0051), 9u);
  const int base = Score(s->GetCurrentPlayerIndex());
  gBonus = 1000;
  // Cleared so that the first entry is the sound the tally itself starts.
  audio.clear();
  RunTally(GC_TALLY_BONUS);
  ASSERT_FALSE(audio.empty());
  EXPECT_EQ(audio[0].id, kBonusSound);
  EXPECT_EQ(audio[0].loop, TRUE);
  const int who = s->GetCurrentPlayerIndex();
  // 1000 points in steps of 125 take 8 steps, or 1200 ms. After 1100 ms at most 7 steps are done,
  // which is 875 points; the 300 ms that follow pass the end.
  Run(1100);
  EXPECT_LT(Score(who), base + 1000);
  Run(300);
  EXPECT_EQ(Score(who), base + 1000) << "8 steps of 150 ms";
  EXPECT_EQ(s->GetBonusPool(), 0);
  bool stopped = false;
  // A loop value of 2 marks the stop of a looped sound, where TRUE marked its start. The whole
  // record is searched because other sounds may lie in between.
  for (const auto& a : audio) stopped |= a.id == kBonusSound && a.loop == 2;
  EXPECT_TRUE(stopped);
}

TEST_F(StandardSceneTest, ASmallBonusTakesOneStepAndASkipAddsTheRest) {
  gDef.tallyBonusDigits = 0x0A8B0051;
  gDef.tallyBonusLabel = 0x0A8B0003;
  gDef.tallyBonusImage = 0x0A8B0005;
  StartEx();
  ExScene* s = Ex();
  s->EndPlay(FALSE);
  const int who = s->GetCurrentPlayerIndex();
  int base = Score(who);
  // Less than one step of 125, so the single step must add just the 100 that are there and not a
  // full 125.
  gBonus = 100;
  RunTally(GC_TALLY_BONUS);
  Run(400);
  EXPECT_EQ(Score(who), base + 100);
  s->OnCommand(GC_SKIP_SEQUENCE, 0);
  // Skipped in the middle of the count: the rest arrives at once and the
  // looped sound stops with the tally.
  base = Score(s->GetCurrentPlayerIndex());
  // The player and the base score are read again, since the first tally has changed the score and
  // ending it may have moved the flow to another player.
  const int who2 = s->GetCurrentPlayerIndex();
  gBonus = 1000;
  audio.clear();
  RunTally(GC_TALLY_BONUS);
  // Time for two steps of 150 ms, so 250 points are in and the skip has to add the other 750.
  Run(320);
  EXPECT_LT(Score(who2), base + 1000);
  s->OnCommand(GC_SKIP_SEQUENCE, 0);
  EXPECT_EQ(Score(who2), base + 1000);
  bool stopped = false;
  for (const auto& a : audio) stopped |= a.id == kBonusSound && a.loop == 2;
  EXPECT_TRUE(stopped);
}

TEST_F(StandardSceneTest, TheLevelTallyShowsTheLevelForThreeSeconds) {
  gDef.tallyLevelDigits = 0x0A8B0051;
  gDef.tallyLevelLabel = 0x0A8B0001;
  gDef.tallyPlayer1Label = 0x0A8B00CE;
  gDef.tallyPlayer2Label = 0x0A8B00CF;
  StartEx();
  ExScene* s = Ex();
  s->EndPlay(FALSE);
  // With two players the tally also names the player whose turn it is, which is the third element
  // counted below.
  s->SetPlayerCount(2);
  const UINT before = Children(s->GetRoot());
  RunTally(GC_TALLY_LEVEL);
  EXPECT_EQ(Children(s->GetRoot()), before + 3) << "label, player label, display";
  // The labels are drawn: each sprite shows the first image of its set.
  int shown = 0;
  for (CTreeNode* c = s->GetRoot()->GetFirstChild(); c; c = c->GetNext()) {
    CElement* e = static_cast<CElement*>(c);
    const UINT id = e->GetResourceID();
    // Passes over everything but the two labels expected here. Player 2's label is not among them,
    // so showing it in place of player 1's would leave the count at 1.
    if (id != gDef.tallyLevelLabel && id != gDef.tallyPlayer1Label) continue;
    CDrawObj* obj = e->GetDrawObj();
    ASSERT_NE(obj, nullptr);
    const RECT* b = obj->GetBounds();
    EXPECT_TRUE(obj->IsVisible() && b->right > b->left && b->bottom > b->top) << std::hex << id;
    ++shown;
  }
  EXPECT_EQ(shown, 2);
  // 2800 ms lie short of the three seconds and the next 400 ms go past them, so the two checks
  // close in on the end from both sides.
  Run(2800, 50);
  EXPECT_TRUE(s->GetDirector()->IsRunning());
  Run(400, 50);
  EXPECT_FALSE(s->GetDirector()->IsRunning());
  EXPECT_EQ(Children(s->GetRoot()), before) << "the tally's sprites go with it";
}

// The tallies' parts as the shared file's pictures measure them: the label,
// the player label or bonus picture, and the digits lie apart, inside the
// area the scene gives for the tally; the code banner of the turn end keeps
// clear of all of the bonus tally.
TEST_F(StandardSceneTest, TheTallysPartsAndTheCodeBannerLieApart) {
  gDef.tallyLevelDigits = gDef.tallyBonusDigits = 0x0A8B0051;
  gDef.tallyLevelLabel = 0x0A8B0001;
  gDef.tallyPlayer1Label = 0x0A8B00CE;
  gDef.tallyPlayer2Label = 0x0A8B00CF;
  gDef.tallyBonusLabel = 0x0A8B0003;
  gDef.tallyBonusImage = 0x0A8B0005;
  StartEx();
  ExScene* s = Ex();
  s->EndPlay(FALSE);
  // The table and the count are global and not part of the scene, so they are set back at the end
  // of the test.
  SetLevelCodeTable(gNubraneLevelCodes);
  SetLevelCount(10);
  const struct {
    const char* what;
    UINT code;
    UINT players;
    int current;
    // With one player the level tally has no player label, which leaves two parts. The bonus tally
    // has its picture in that place, so it has three even for one player.
    size_t parts;  // label, second picture, display
  } cases[] = {
      {"level, one player", GC_TALLY_LEVEL, 1, 0, 2},
      {"level, player 1 of 2", GC_TALLY_LEVEL, 2, 0, 3},
      {"level, player 2 of 2", GC_TALLY_LEVEL, 2, 1, 3},
      {"bonus", GC_TALLY_BONUS, 1, 0, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    s->SetPlayerCount(c.players);
    s->ActivatePlayers(c.current);
    CGamePlayer* p = dynamic_cast<CGamePlayer*>(s->GetCurrentPlayer());
    ASSERT_NE(p, nullptr);
    p->SetPropertyValue(p->PLAYERPROP_LEVEL, 5);
    gBonus = 1000;
    // The children present before the tally starts. Whatever is under the root afterwards and not
    // in this list belongs to the tally.
    std::vector<CElement*> old;
    for (CTreeNode* n = s->GetRoot()->GetFirstChild(); n; n = n->GetNext()) old.push_back(static_cast<CElement*>(n));
    CCallbackAction* a = RunTally(c.code);
    ASSERT_NE(a, nullptr);
    // Long enough for the bonus to make its first step at 150 ms, and far from the end of either
    // tally, so the parts are still up when they are measured.
    Run(200);
    std::vector<std::vector<RECT>> parts;
    for (CTreeNode* n = s->GetRoot()->GetFirstChild(); n; n = n->GetNext()) {
      CElement* e = static_cast<CElement*>(n);
      if (std::find(old.begin(), old.end(), e) != old.end()) continue;
      parts.emplace_back();
      Shown(e, &parts.back());
      EXPECT_FALSE(parts.back().empty()) << "a part shows nothing";
    }
    ASSERT_EQ(parts.size(), c.parts);
    const RECT area = s->GetTallyArea(c.code);
    for (size_t i = 0; i < parts.size(); ++i) {
      // Each pair of parts is compared once. Rectangles within the same part are not compared,
      // since pictures of one part may overlap.
      for (const RECT& r : parts[i]) {
        EXPECT_TRUE(Inside(r, area)) << "part " << i << " leaves the tally's area";
        for (size_t j = i + 1; j < parts.size(); ++j)
          for (const RECT& q : parts[j]) EXPECT_FALSE(Meet(r, q)) << "parts " << i << " and " << j << " meet";
      }
    }
    if (c.code == GC_TALLY_BONUS) {
      // Called by hand, the callback with 1 makes the banner and returns it, and with 2 takes the
      // given banner down again. This happens while the tally is still up.
      CElement* banner = static_cast<CElement*>(LevelCodeActionCallback(nullptr, 0, 0, 1, nullptr));
      ASSERT_NE(banner, nullptr);
      std::vector<RECT> shown;
      Shown(banner, &shown);
      EXPECT_EQ(shown.size(), 6u) << "three frames, three digits";
      for (const RECT& r : shown) {
        // Compared with the whole area and not just the parts, so the banner stays clear even
        // where the tally shows nothing at this moment.
        EXPECT_FALSE(Meet(r, area)) << "the banner covers part of the bonus tally";
        EXPECT_GE(r.top, -160);
        EXPECT_LE(r.bottom, 160) << "the banner leaves the screen";
      }
      LevelCodeActionCallback(nullptr, 0, 0, 2, banner);
    }
    s->OnCommand(GC_SKIP_SEQUENCE, 0);
    // The skip must remove every part of the tally, and the banner must be gone as well, or the
    // next case would start with leftovers.
    EXPECT_EQ(Children(s->GetRoot()), UINT(old.size()));
  }
  SetLevelCodeTable(nullptr);
  SetLevelCount(0);
}

TEST_F(StandardSceneTest, ATallyWithoutItsImagesNeverEndsByItself) {
  StartEx();
  ExScene* s = Ex();
  s->EndPlay(FALSE);
  gBonus = 300;
  RunTally(GC_TALLY_BONUS);
  // A bonus of 300 would need three steps, 125, 125 and 50, or 450 ms. After 4000 ms the tally
  // still runs, so only the skip ends it.
  Run(4000, 50);
  EXPECT_TRUE(s->GetDirector()->IsRunning());
  s->OnCommand(GC_SKIP_SEQUENCE, 0);
  EXPECT_FALSE(s->GetDirector()->IsRunning());
}

}  // namespace

// ---- the level pack, checked when the scene opens ----

namespace {

constexpr UINT kPackGroup = 0x04860000;  // record 0 of the pack's key
// The test compares the level code table with this array by address, so the scene has to pass on
// this very array.
const UINT kPackCodes[kLevelCodeCount] = {111, 222, 333, 444};

struct PackCase {
  const char* name;
  std::vector<kvd::Bytes> levels;
  int gameRefuses;   // the index the game's check refuses; -1 none
  int badLevel;      // the level the message names (0: the pack holds none); -1: the pack is taken
  std::vector<UINT> checked;
};

// The scene is made by a plain function with no way to hand it the case, so the path, the refused
// index and the list of checked levels travel through globals.
inline std::u16string gPackPath;
inline int gGameRefuses = -1;
inline std::vector<UINT> gChecked;

class PackScene : public ExScene {
 public:
  BOOL OnSetupResKeys() override {
    // The base opens its picture file first, and the pack is added only if that worked.
    return ExScene::OnSetupResKeys() && SetResKey(SCENEKEY_LEVELPACK, gPackPath.c_str(), nullptr);
  }
  // A refused pack makes the creation of the scene fail, and that failure is what ends the title.
  BOOL OnCreateScene() override { return ExScene::OnCreateScene() && UseLevelPack(kPackGroup, kPackCodes); }
  BOOL CheckLevel(UINT index, UINT resId) override {
    // Recorded before the verdict, so a refused level is in the list too. The index counts from 0,
    // while the message counts from 1: refusing index 2 names level 3.
    gChecked.push_back(index);
    return int(index) != gGameRefuses && ExScene::CheckLevel(index, resId);
  }
};

CScene* CreatePackScene(LPARAM) { return new PackScene; }

class LevelPackCheck : public StandardSceneTest, public ::testing::WithParamInterface<PackCase> {};

TEST_P(LevelPackCheck, APackWithoutAPlayableLevelIsReportedOnceAndEndsTheTitle) {
  const PackCase& c = GetParam();
  kvd::Writer w(16);
  std::vector<uint32_t> ids;
  // The group takes record 0, so the levels are numbered from 1. This only holds if the group is
  // added before the data and the data in the same order.
  for (size_t i = 0; i < c.levels.size(); ++i) ids.push_back(MakeResId(4, RESTYPE_DATA, UINT(1 + i)));
  ASSERT_EQ(MakeResId(4, RESTYPE_GROUP, w.AddGroup(ids)), kPackGroup);
  for (const kvd::Bytes& level : c.levels) w.AddData(level);
  std::string error;
  ASSERT_TRUE(w.WriteFile(dir + "/Pack.LVL", &error)) << error;
  WCHAR path[MAX_PATH];
  ASSERT_TRUE(VtHandheldPath((dir + "/Pack.LVL").c_str(), path, MAX_PATH));
  gPackPath = path;
  gGameRefuses = c.gameRefuses;
  gChecked.clear();
  // Clears the level codes left by an earlier test, so that the count and table checked later come
  // from this pack.
  SetLevelCodes(nullptr, 0);
  vt::headless::ClearTrace();

  QuarrinInitLibrary();
  started = true;
  gameTitle = new TestGameTitle(MakeTitleDef(CreatePackScene));
  title = gameTitle;
  const BOOL opened = title->InitTitle(NULL, FALSE);
  Pump();
  EXPECT_EQ(gChecked, c.checked);
  std::vector<std::string> boxes;
  for (const std::string& line : vt::headless::Trace()) {
    // The prefix is 17 characters long, so what remains is the bare message text.
    if (line.rfind("msgbox FlowGame: ", 0) == 0) boxes.push_back(line.substr(17));
  }
  if (c.badLevel < 0) {
    EXPECT_TRUE(opened);
    EXPECT_NE(pScene, nullptr);
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(Ex()->GetLevelPackCount(), c.levels.size());
    EXPECT_EQ(GetLevelCount(), c.levels.size());
    EXPECT_EQ(GetLevelCodeTable(), kPackCodes);
    EXPECT_EQ(gameTitle->GetExitStatus(), 0);
  } else {
    EXPECT_FALSE(opened);
    EXPECT_EQ(pScene, nullptr);
    std::string file;
    // Narrows the path one unit at a time, which is exact for ASCII characters.
    for (const WCHAR* p = path; *p; ++p) file += char(*p);
    // Exactly one box: the failure passes through several layers, but the player must be told
    // once.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "The level file " + file + " cannot be used (level " + std::to_string(c.badLevel) + ").");
    ASSERT_FALSE(gameTitle->errors.empty());
    EXPECT_EQ(gameTitle->errors[0], UINT(IDS_BAD_LEVEL_PACK));
    EXPECT_EQ(GetLevelCount(), 0u);
    EXPECT_FALSE(CTitle::IsRunning());
    EXPECT_EQ(gameTitle->GetExitStatus(), 1);
  }
  SetLevelCodes(nullptr, 0);
}

// Checking stops at the first bad level. The empty second level ends it after indexes 0 and 1, and
// the refused third one keeps the fourth from being looked at. A pack with no levels is reported
// as level 0 without a single check.
INSTANTIATE_TEST_SUITE_P(
    Packs, LevelPackCheck,
    ::testing::Values(PackCase{"ThreeLevels", {{1}, {2}, {3}}, -1, -1, {0, 1, 2}},
                      PackCase{"NoLevel", {}, -1, 0, {}},
                      PackCase{"SecondEmpty", {{1}, {}, {3}}, -1, 2, {0, 1}},
                      PackCase{"ThirdRefusedByTheGame", {{1}, {2}, {3}, {4}}, 2, 3, {0, 1, 2}}),
    [](const ::testing::TestParamInfo<PackCase>& i) { return std::string(i.param.name); });

}  // namespace
