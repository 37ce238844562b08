// The options dialog on the flow's test game with the title's factory: the
// wheels and their roll, the code handed to the title, the pause menu's ways
// out, the life codes, the difficulty group, the player count on accept and
// the dialogs it opens inside, tapped on the screen.
#include "test_game_scene_fixture.h"

#include <gamekit/confirm_dialog.h>
#include <gamekit/high_score_dialog.h>
#include <gamekit/options_dialog.h>
#include <gamekit/sound_dialog.h>

#include <telbor/button.h>
#include <telbor/cursor.h>

#include <algorithm>

using namespace gflow;

namespace {

// The running test's command list, or null when nothing is to be noted. It does not own the list.
// It is global because the title makes the scene through CreateOptionsScene, which is not handed
// the fixture.
inline std::vector<UINT>* gCommands = nullptr;

// The scene the title runs in these tests. It opens two resource files and notes the commands by
// which the menu and its dialogs end, then lets the standard scene act on them.
class OptionsScene : public Recording<CStandardScene> {
 public:
  OptionsScene() : Recording<CStandardScene>(u"FlowGame", &gDef) {}
  // Answers FALSE as soon as a path cannot be converted or a key cannot be set. The one path
  // buffer serves both files, one after the other.
  BOOL OnSetupResKeys() override {
    WCHAR path[MAX_PATH];
    if (!VtHandheldPath((std::string(VT_BIN_DIR) + "/Zumbrell.kvd").c_str(), path, MAX_PATH)) return FALSE;
    if (!SetResKey(10, path, NULL)) return FALSE;
    if (!VtHandheldPath((std::string(VT_BIN_DIR) + "/ZumbrellFX.kvd").c_str(), path, MAX_PATH)) return FALSE;
    return SetResKey(11, path, NULL);
  }
  UINT OnCommand(UINT id, LPARAM lParam) override {
    // Just these four are noted, so a test can compare the whole list with what it expects and
    // other commands do not disturb it.
    if (gCommands && (id == GC_NEW_GAME || id == GC_RESUME_MENU || id == GC_END_GAME || id == GC_SCORES_CLOSED))
      gCommands->push_back(id);
    // The command still goes on to the base class, so accepting a menu really starts a game and
    // the tests can look at the players afterwards.
    return Recording<CStandardScene>::OnCommand(id, lParam);
  }
};

CScene* CreateOptionsScene(LPARAM) { return new OptionsScene; }

constexpr UINT kClick = COptionsDialog::kClickSound;
constexpr UINT kLife = COptionsDialog::kCodeLifeSound;

// Open starts the title and a menu, TapOn presses on the screen, and the tests then read the
// dialog, the players and two logs: audio for the sounds and commands for the noted commands.
class OptionsDialogTest : public GameFlowTest {
 protected:
  void SetUp() override {
    GameFlowTest::SetUp();
    useGameTitle = true;
    gCommands = &commands;
  }
  void TearDown() override {
    // The base is torn down first, while the list is still connected and alive, so a command sent
    // on the way out has somewhere to go.
    GameFlowTest::TearDown();
    gCommands = nullptr;
  }
  // Starts the game (the first prompt starts it at once) and opens the menu
  // through the title's own rows.
  COptionsDialog* Open(UINT type) {
    // The handheld's screen, with the stylus cursor shown.
    QuarrinInitLibrary();
    started = true;
    CTitle::TITLEDEF def = MakeTitleDef(CreateOptionsScene);
    def.nDisplayWidth = 240;
    def.nDisplayHeight = 320;
    gameTitle = new TestGameTitle(def);
    title = gameTitle;
    EXPECT_TRUE(title->InitTitle(NULL, FALSE));
    // Without a scene there is no menu to open. The callers check the result with ASSERT_NE, which
    // ends the test there.
    if (!pScene) return nullptr;
    Service();
    EXPECT_TRUE(Opts()->IsPlaying());
    // The dynamic_cast gives null if the title's factory answers a dialog of another class for
    // this type.
    auto* d = dynamic_cast<COptionsDialog*>(gameTitle->CreateDialog(nullptr, type, 0));
    EXPECT_NE(d, nullptr);
    Service();
    // Cleared once the menu stands, so sounds and commands from the start of the game do not count
    // and the tests can ask for exact numbers.
    audio.clear();
    commands.clear();
    return d;
  }
  OptionsScene* Opts() const { return static_cast<OptionsScene*>(static_cast<CScene*>(pScene)); }
  // Moves the clock in small steps and handles messages and the scene after each one, so timed
  // scripts play as they would in real time. pScene is tested at each step, so the run also goes
  // on without a scene.
  void Run(DWORD ms, DWORD step = 10) {
    for (DWORD t = 0; t < ms; t += step) {
      vt::headless::Advance(step);
      Pump();
      if (pScene) pScene->Service();
    }
  }
  // Taps the middle of an element's box, as the stylus does.
  void TapOn(CElement* e) {
    // A failed ASSERT leaves just this function; the test that called it goes on.
    ASSERT_NE(e, nullptr);
    CDrawObj* obj = e->GetDrawObj();
    ASSERT_NE(obj, nullptr);
    const RECT* b = obj->GetBounds();
    POINT p = {(b->left + b->right) / 2, (b->top + b->bottom) / 2};
    // The bounds are in scene coordinates while the tap is given in window points, so the middle
    // has to be converted first.
    pScene->MapSceneToWindowPoints(&p, 1);
    vt::headless::Tap(p.x, p.y);
    Run(30);
  }
  // Counts the calls with this id, leaving out those whose loop is 2.
  int Sounds(UINT id) const {
    return int(std::count_if(audio.begin(), audio.end(), [id](const AudioCall& a) { return a.id == id && a.loop != 2; }));
  }
  // Null if the player is of another class. Lives and Difficulty use the result without a check,
  // so the game must have been started and must have a player i.
  CGamePlayer* Player(int i) const { return dynamic_cast<CGamePlayer*>(Opts()->GetPlayer(i)); }
  int Lives(int i) const { return Player(i)->GetPropertyValue(Player(i)->PLAYERPROP_LIVES); }
  int Difficulty(int i) const { return Player(i)->GetPropertyValue(Player(i)->PLAYERPROP_DIFFICULTY); }
  // Dials a code from 0 to 999 by tapping, as a player would: 47 becomes the digits 0, 4 and 7. A
  // tap moves a wheel on by one and 9 is followed by 0, so nine taps reach any digit; the guard
  // ends the loop if a wheel does not move. The taps leave clicks in the audio log, so a test that
  // counts sounds clears it afterwards.
  void SetWheels(COptionsDialog* d, int code) {
    const int want[3] = {code / 100, code / 10 % 10, code % 10};
    for (int i = 0; i < 3; ++i)
      for (int guard = 0; guard < 10 && d->GetDigit(i) != want[i]; ++guard) TapOn(d->GetWheel(i));
    ASSERT_EQ(d->GetCode(), code);
    Run(200);
  }
  // Looks at direct children only. An element inside the group is therefore not found in the
  // dialog itself.
  bool Contains(CElement* parent, CElement* child) const {
    for (CTreeNode* n = parent->GetFirstChild(); n; n = n->GetNext())
      if (static_cast<CElement*>(n) == child) return true;
    return false;
  }
  // The first direct child of class T, or null. The tests use it both to find a dialog just opened
  // and to see that it has gone.
  template <class T>
  T* ChildDialog(CElement* parent) const {
    for (CTreeNode* n = parent->GetFirstChild(); n; n = n->GetNext())
      if (T* t = dynamic_cast<T*>(static_cast<CElement*>(n))) return t;
    return nullptr;
  }

  std::vector<UINT> commands;
};

TEST_F(OptionsDialogTest, BothMenusBuildTheirControlsAndStartAtZero) {
  for (UINT type : {UINT(DLG_OPTIONS_PAUSE), UINT(DLG_OPTIONS_NEWGAME)}) {
    SCOPED_TRACE(type);
    // From the second pass on, the title of the pass before still stands and is replaced by a
    // fresh one. The comma keeps both calls under the if.
    if (title) TearDown(), SetUp();
    COptionsDialog* d = Open(type);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->GetType(), int(type));
    EXPECT_EQ(d->GetID(), int(type));
    EXPECT_EQ(d->GetCode(), 0);
    EXPECT_EQ(gameTitle->GetLevelCode(), 0);
    EXPECT_EQ(d->GetResumeButton() != nullptr, type == DLG_OPTIONS_PAUSE) << "resume only in the pause menu";
    for (int i = 0; i < 3; ++i) EXPECT_NE(d->GetWheel(i), nullptr);
    EXPECT_NE(d->GetCodeCheckButton(0), nullptr);
    EXPECT_NE(d->GetCodeCheckButton(1), nullptr);
    EXPECT_NE(d->GetAcceptImage(), nullptr);
    // The sound button belongs to the group and the group to the dialog, so the two levels are
    // checked one by one.
    EXPECT_TRUE(Contains(d, d->GetGroup()));
    EXPECT_TRUE(Contains(d->GetGroup(), d->GetSoundButton()));
    EXPECT_EQ(d->GetPlayerCountShown(), 1);
    EXPECT_TRUE(static_cast<CDrawDib*>(d->GetOnePlayerMark())->IsVisible());
    EXPECT_FALSE(static_cast<CDrawDib*>(d->GetTwoPlayerMark())->IsVisible());
    EXPECT_TRUE(vt::headless::SaveShot(type == DLG_OPTIONS_PAUSE ? "options_pause.png" : "options_newgame.png"));
  }
}

TEST_F(OptionsDialogTest, WheelOnePressedTenTimesIsBackAtZeroAfterItsRoll) {
  COptionsDialog* d = Open(DLG_OPTIONS_NEWGAME);
  ASSERT_NE(d, nullptr);
  for (int press = 1; press <= 10; ++press) {
    TapOn(d->GetWheel(0));
    const int digit = press % 10;
    ASSERT_EQ(d->GetDigit(0), digit);
    // The roll has two parts: the pictures 0x84 to 0x86 in between, then the picture of the new
    // digit, on which the wheel stays.
    const QUEUEMSG* r = d->GetWheelScript(0);
    EXPECT_EQ(r[0].dibFrames.opcode, UINT(QM_DIB_FRAMES));
    EXPECT_EQ(r[0].dibFrames.ms, 41u);
    EXPECT_EQ(r[0].dibFrames.firstId, 0x0A820084u);
    EXPECT_EQ(r[0].dibFrames.last, 0x86u);
    EXPECT_EQ(r[1].dibFrames.opcode, UINT(QM_DIB_FRAMES));
    EXPECT_EQ(r[1].dibFrames.ms, 41u);
    // The pictures of 1 to 9 are 0x79 to 0x81 and that of 0 follows them at 0x82. Adding the digit
    // to 0x78 would give the wrong picture for 0.
    const UINT image = digit == 0 ? 0x0A820082u : 0x0A820078u + UINT(digit);
    EXPECT_EQ(r[1].dibFrames.firstId, image);
    // last holds just the low 16 bits of an id. Here it names the same picture as firstId, so this
    // part shows a single one.
    EXPECT_EQ(r[1].dibFrames.last, image & 0xFFFF);
    Run(200);
  }
  EXPECT_EQ(d->GetDigit(1), 0);
  EXPECT_EQ(d->GetDigit(2), 0);
  EXPECT_EQ(Sounds(kClick), 10);
  UINT ids[DRAWDIB_MAX_IDS] = {};
  // The script above is the plan; this reads what the wheel really shows once the last roll has
  // had its 200 ms.
  ASSERT_GE(d->GetWheel(0)->GetIds(ids), 1u);
  EXPECT_EQ(ids[0], 0x0A820082u) << "the wheel shows 0 again";
}

TEST_F(OptionsDialogTest, AcceptHandsTheWheelsCodeToTheTitle) {
  // At 000 the title's code is 0 (no starting level), whatever it held.
  {
    COptionsDialog* d = Open(DLG_OPTIONS_NEWGAME);
    ASSERT_NE(d, nullptr);
    // A code left from before, so that the 0 after accepting can only come from the wheels.
    gameTitle->SetLevelCode(55);
    TapOn(d->GetAcceptImage());
    EXPECT_EQ(gameTitle->GetLevelCode(), 0);
    EXPECT_EQ(commands, (std::vector<UINT>{GC_NEW_GAME}));
    EXPECT_EQ(Sounds(kClick), 1);
  }
  TearDown();
  SetUp();
  {
    COptionsDialog* d = Open(DLG_OPTIONS_NEWGAME);
    ASSERT_NE(d, nullptr);
    SetWheels(d, 47);
    EXPECT_EQ(d->GetCode(), 47);
    EXPECT_EQ(gameTitle->GetLevelCode(), 0) << "only accepting hands the code over";
    TapOn(d->GetAcceptImage());
    EXPECT_EQ(gameTitle->GetLevelCode(), 47);
    EXPECT_EQ(commands, (std::vector<UINT>{GC_NEW_GAME}));
  }
}

// One way to leave a menu: what is done, in which menu, and the single command that must follow.
struct WayOut {
  const char* name;
  int how;  // 0 resume button, 1 Return, 2 Escape, 3 one-player area, 4 two-player area
  UINT type;
  UINT posted;
};

class OptionsWayOutTest : public OptionsDialogTest, public ::testing::WithParamInterface<WayOut> {};

TEST_P(OptionsWayOutTest, EndsTheMenuWithItsCommand) {
  const WayOut& w = GetParam();
  COptionsDialog* d = Open(w.type);
  ASSERT_NE(d, nullptr);
  switch (w.how) {
    case 0: TapOn(d->GetResumeButton()); break;
    case 1: vt::headless::KeyPress(VK_RETURN); Service(); break;
    case 2: vt::headless::KeyPress(VK_ESCAPE); Service(); break;
    case 3: TapOn(d->GetPlayerArea(0)); break;
    case 4: TapOn(d->GetPlayerArea(1)); break;
  }
  Service();
  // The whole list is compared, so a menu that posted a second command as well would fail.
  EXPECT_EQ(commands, (std::vector<UINT>{w.posted}));
  EXPECT_EQ(ChildDialog<COptionsDialog>(pScene->GetRoot()), nullptr) << "the dialog is gone";
  // The player count is checked just for the two areas, since they are what chooses it.
  if (w.how == 3) {
    EXPECT_EQ(Opts()->GetPlayerCount(), 1u);
  }
  if (w.how == 4) {
    EXPECT_EQ(Opts()->GetPlayerCount(), 2u);
  }
}

// Return and Escape do the same as each other and depend on the menu: they resume from the pause
// menu and start a game from the other. A player area starts a new game from either. The names
// become part of the test names, so they must be unique and without spaces.
INSTANTIATE_TEST_SUITE_P(
    Menus, OptionsWayOutTest,
    ::testing::Values(WayOut{"PauseResumeButton", 0, DLG_OPTIONS_PAUSE, GC_RESUME_MENU},
                      WayOut{"PauseReturn", 1, DLG_OPTIONS_PAUSE, GC_RESUME_MENU},
                      WayOut{"PauseEscape", 2, DLG_OPTIONS_PAUSE, GC_RESUME_MENU},
                      WayOut{"PauseOnePlayerArea", 3, DLG_OPTIONS_PAUSE, GC_NEW_GAME},
                      WayOut{"PauseTwoPlayerArea", 4, DLG_OPTIONS_PAUSE, GC_NEW_GAME},
                      WayOut{"NewGameReturn", 1, DLG_OPTIONS_NEWGAME, GC_NEW_GAME},
                      WayOut{"NewGameEscape", 2, DLG_OPTIONS_NEWGAME, GC_NEW_GAME},
                      WayOut{"NewGameTwoPlayerArea", 4, DLG_OPTIONS_NEWGAME, GC_NEW_GAME}),
    [](const ::testing::TestParamInfo<WayOut>& i) { return std::string(i.param.name); });

TEST_F(OptionsDialogTest, AMatchingCodeGivesALifeEachPressUpToTheMaximum) {
  COptionsDialog* d = Open(DLG_OPTIONS_PAUSE);
  ASSERT_NE(d, nullptr);
  SetWheels(d, 63);
  // Dialling 63 has left clicks in the log; without this the count of 0 clicks below would fail.
  audio.clear();
  const int start = Lives(0);
  TapOn(d->GetCodeCheckButton(0));
  TapOn(d->GetCodeCheckButton(0));
  EXPECT_EQ(Lives(0), start + 2);
  EXPECT_EQ(Sounds(kLife), 2);
  EXPECT_EQ(Sounds(kClick), 0) << "the code check has no click";
  // At the maximum a press plays the sound but the lives stay.
  static_cast<TestPlayer*>(Player(0))->SetLives(kTestPlayerDef.maxLives - 1);
  // From one below the maximum, the first press reaches it and the second must change nothing.
  TapOn(d->GetCodeCheckButton(0));
  TapOn(d->GetCodeCheckButton(0));
  EXPECT_EQ(Lives(0), kTestPlayerDef.maxLives);
}

TEST_F(OptionsDialogTest, EveryLifeCodeMatchesAndAWrongOnePlaysNothing) {
  // The last two must not match: 48 lies right beside the valid 47, and 0 is what untouched wheels
  // show.
  for (int code : {47, 63, 69, 86, 92, 48, 0}) {
    SCOPED_TRACE(code);
    if (title) TearDown(), SetUp();
    COptionsDialog* d = Open(DLG_OPTIONS_PAUSE);
    ASSERT_NE(d, nullptr);
    SetWheels(d, code);
    audio.clear();
    const int start = Lives(0);
    // The second check button is used here and the first one in the test before. Both give the
    // life to the first player.
    TapOn(d->GetCodeCheckButton(1));
    const bool life = code != 48 && code != 0;
    EXPECT_EQ(Lives(0), start + (life ? 1 : 0));
    EXPECT_EQ(audio.size(), life ? 1u : 0u) << "a wrong code plays nothing, not even the click";
  }
}

TEST_F(OptionsDialogTest, TheDifficultyGroupSetsEachPlayersDifficultyOnAccept) {
  COptionsDialog* d = Open(DLG_OPTIONS_NEWGAME);
  ASSERT_NE(d, nullptr);
  // The menu opens on the first player's difficulty.
  const int first = Difficulty(0);
  EXPECT_EQ(d->GetDifficulty(), first);
  // Exactly one button is checked, the one of the current difficulty.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(d->GetDifficultyButton(i)->IsChecked(), i == first);
  TapOn(d->GetDifficultyButton(0));
  TapOn(d->GetDifficultyButton(2));
  EXPECT_EQ(d->GetDifficulty(), 2);
  EXPECT_FALSE(d->GetDifficultyButton(0)->IsChecked());
  EXPECT_FALSE(d->GetDifficultyButton(1)->IsChecked());
  EXPECT_TRUE(d->GetDifficultyButton(2)->IsChecked());
  TapOn(d->GetDifficultyButton(1));
  EXPECT_EQ(d->GetDifficulty(), 1);
  EXPECT_TRUE(d->GetDifficultyButton(1)->IsChecked());
  EXPECT_FALSE(d->GetDifficultyButton(2)->IsChecked());
  EXPECT_EQ(Sounds(kClick), 3);
  EXPECT_EQ(Difficulty(0), first) << "nothing is set before the accept";
  // Accepting through the two-player area makes a game for two, so the chosen difficulty can be
  // read from both players.
  TapOn(d->GetPlayerArea(1));
  EXPECT_EQ(Opts()->GetPlayerCount(), 2u);
  EXPECT_EQ(Difficulty(0), 1);
  EXPECT_EQ(Difficulty(1), 1);
  // The next menu shows the first player's difficulty.
  COptionsDialog* again = dynamic_cast<COptionsDialog*>(gameTitle->CreateDialog(nullptr, DLG_OPTIONS_PAUSE, 0));
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->GetDifficulty(), 1);
  EXPECT_TRUE(again->GetDifficultyButton(1)->IsChecked());
  EXPECT_EQ(again->GetPlayerCountShown(), 2);
}

TEST_F(OptionsDialogTest, TwoPlayersOnAGameWithOnePlayerStartAsOne) {
  // Has to be set before Open, which creates the scene with this definition.
  gDef.maxPlayers = 1;
  COptionsDialog* d = Open(DLG_OPTIONS_NEWGAME);
  ASSERT_NE(d, nullptr);
  ASSERT_EQ(Opts()->GetPlayerObjectCount(), 1u);
  TapOn(d->GetPlayerArea(1));
  EXPECT_EQ(commands, (std::vector<UINT>{GC_NEW_GAME}));
  EXPECT_EQ(Opts()->GetPlayerCount(), 1u) << "never more players than the game makes";
  // The game is played for half a second more, to see that it runs with its one player after two
  // were asked for.
  Run(500);
  EXPECT_NE(pScene, nullptr);
}

TEST_F(OptionsDialogTest, HighScoresSoundAndEndGameOpenInsideTheMenu) {
  // The definition keeps a pointer to this number, so it is static and outlives the test's body.
  static const int kFive = 5;
  gDef.highScoreCount = &kFive;
  COptionsDialog* d = Open(DLG_OPTIONS_PAUSE);
  ASSERT_NE(d, nullptr);

  TapOn(d->GetHighScoresButton());
  // Searched among the menu's own children: the table opens inside the menu, which stays open
  // beneath it.
  CHighScoreDialog* scores = ChildDialog<CHighScoreDialog>(d);
  ASSERT_NE(scores, nullptr);
  EXPECT_EQ(scores->GetEnclosingDialog(), d);
  EXPECT_EQ(Sounds(kClick), 0) << "opening the table has no click of its own";
  EXPECT_TRUE(vt::headless::SaveShot("options_high_scores.png"));
  scores->EndDialog(1, FALSE);
  Service();
  EXPECT_EQ(ChildDialog<CHighScoreDialog>(d), nullptr);
  EXPECT_TRUE(commands.empty()) << "the table inside the menu posts nothing";

  TapOn(d->GetSoundButton());
  CSoundDialog* sound = ChildDialog<CSoundDialog>(d);
  ASSERT_NE(sound, nullptr);
  EXPECT_TRUE(vt::headless::SaveShot("options_sound.png"));
  sound->EndDialog(2, FALSE);
  Service();
  EXPECT_EQ(ChildDialog<CSoundDialog>(d), nullptr);

  // Drops the sounds made so far, so that the one click counted next belongs to the end-game
  // button.
  audio.clear();
  TapOn(d->GetEndGameButton());
  EXPECT_EQ(Sounds(kClick), 1);
  CEndGameDialog* end = ChildDialog<CEndGameDialog>(d);
  ASSERT_NE(end, nullptr);
  EXPECT_TRUE(vt::headless::SaveShot("options_end_game.png"));
  // Yes ends the question and the menu with it once its answer has shown;
  // only the question's end runs: no resume, no new game.
  TapOn(end->GetYesArea());
  // Leaves time for the answer to show before both dialogs end. Neither end nor d may be used
  // after this.
  Run(600);
  EXPECT_EQ(commands, (std::vector<UINT>{GC_END_GAME}));
}

}  // namespace
