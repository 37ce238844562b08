// The game-flow scene on a test game: the steps of the flow with and
// without cut-scenes, transitions and quick start, turns for two players,
// the screen cover, the flow's audio notifications and its music after a
// pause of the title.
#include "test_game_scene_fixture.h"

#include <telbor/cursor.h>
#include <telbor/dialog.h>
#include <telbor/res_key.h>

#include "kvd_writer.h"

using namespace gflow;

namespace {

TEST_F(GameFlowTest, WithoutBuildersOrTransitionsTheFlowReachesPlayAtOnceAndUncovered) {
  Start();
  TestScene* s = Scene();
  EXPECT_TRUE(s->IsPlaying());
  EXPECT_EQ(log, (Log{"Prompt", "NewGame", "StartTurn 0", "activate 0", "StartPlay", "begin 0"}));
  // No transition ran, so the turn itself took the cover away and turned
  // output on: play never runs behind the cover.
  EXPECT_FALSE(s->IsCovered());
  EXPECT_FALSE(s->GetCover()->GetDrawObj()->IsVisible());
  EXPECT_TRUE(s->RedrawOn());
}

TEST_F(GameFlowTest, QuickStartSkipsEveryCutSceneAndTheTurnEnd) {
  gDef.titleBuilder = BuildTitle;
  gDef.newGameBuilder = BuildNewGame;
  gDef.turnIntroBuilder = BuildTurnIntro;
  gQuickStart = TRUE;
  Start();
  TestScene* s = Scene();
  EXPECT_TRUE(s->IsPlaying());
  EXPECT_FALSE(Logged("build title"));
  EXPECT_FALSE(Logged("build newgame"));
  EXPECT_FALSE(Logged("build turnintro"));
  log.clear();
  s->EndPlay(TRUE);
  EXPECT_FALSE(Logged("RunTurnEnd")) << "a finished turn goes straight to EndTurn";
  // Player 1 can still play and player 2 has lives too: the turn passes on.
  EXPECT_TRUE(Logged("StartTurn 0") || Logged("StartTurn 1"));
}

TEST_F(GameFlowTest, CutScenesChainThroughTheirResumeCodes) {
  gDef.titleBuilder = BuildTitle;
  gDef.newGameBuilder = BuildNewGame;
  gDef.turnIntroBuilder = BuildTurnIntro;
  Start();
  TestScene* s = Scene();
  EXPECT_EQ(log, (Log{"build title"}));
  EXPECT_EQ(s->GetResumeCode(), GC_FLOW_TITLE_DONE);
  FinishHeld();
  EXPECT_EQ(s->GetResumeCode(), GC_FLOW_NEW_GAME_DONE);
  EXPECT_TRUE(Logged("build newgame"));
  FinishHeld();
  EXPECT_TRUE(Logged("StartTurn 0"));
  EXPECT_TRUE(Logged("build turnintro"));
  EXPECT_FALSE(s->IsPlaying());
  // The space bar's command skips the turn intro: the flow goes on as if it
  // had ended.
  s->OnCommand(GC_SKIP_SEQUENCE, 0);
  EXPECT_TRUE(s->IsPlaying());
}

TEST_F(GameFlowTest, TheIntroCannotBeSkipped) {
  gDef.introBuilder = BuildIntro;
  gDef.titleBuilder = BuildTitle;
  Start();
  TestScene* s = Scene();
  EXPECT_EQ(log, (Log{"build intro"}));
  s->OnCommand(GC_SKIP_SEQUENCE, 0);
  EXPECT_FALSE(s->GetDirector()->Abort(TRUE));
  EXPECT_EQ(log, (Log{"build intro"}));
  FinishHeld();
  EXPECT_EQ(log, (Log{"build intro", "build title"}));
  // The title run after the intro can be skipped.
  s->OnCommand(GC_SKIP_SEQUENCE, 0);
  EXPECT_TRUE(Logged("Prompt"));
}

TEST_F(GameFlowTest, WithTransitionsTheTurnUncoversThroughTheNotification) {
  gDef.transitions = TRUE;
  Start();
  TestScene* s = Scene();
  EXPECT_TRUE(s->IsPlaying());
  EXPECT_FALSE(s->IsCovered());
  EXPECT_FALSE(s->GetCover()->GetDrawObj()->IsVisible());
  EXPECT_TRUE(s->RedrawOn());
  EXPECT_EQ(s->GetKeyboardHandler()->GetDisableCount(), 0) << "the notification re-enables the keyboard";
  // A transition to the state the screen is already in does nothing.
  log.clear();
  EXPECT_FALSE(s->Transition(1, 5, 0));
  EXPECT_TRUE(log.empty());
  // A cover keeps the last picture and notifies its step.
  s->EndPlay(FALSE);
  log.clear();
  EXPECT_TRUE(s->Transition(0, 0, 0));
  EXPECT_TRUE(s->IsCovered());
  EXPECT_FALSE(s->RedrawOn());
  EXPECT_TRUE(s->Transition(6, 0, 0));
  EXPECT_FALSE(s->IsCovered());
  EXPECT_FALSE(s->Transition(6, 0, 0));
  EXPECT_FALSE(s->Transition(7, 0, 0));
}

TEST_F(GameFlowTest, NextPlayerGivesTheTurnBackWhenTheOtherIsOut) {
  Start();
  TestScene* s = Scene();
  s->SetPlayerCount(2);
  s->Player(1)->SetLives(0);
  log.clear();
  s->EndPlay(FALSE);
  EXPECT_TRUE(Logged("StartTurn 0"));
  EXPECT_FALSE(Logged("StartTurn 1"));
  EXPECT_EQ(s->GetCurrentPlayerIndex(), 0);
  // With both able to play the turn passes on.
  s->Player(1)->SetLives(2);
  log.clear();
  s->EndPlay(FALSE);
  EXPECT_TRUE(Logged("StartTurn 1"));
  EXPECT_EQ(s->GetCurrentPlayerIndex(), 1);
}

TEST_F(GameFlowTest, TheLastPlayerOutLeavesQuietly) {
  Start();
  TestScene* s = Scene();
  s->Player(0)->SetLives(0);
  log.clear();
  s->EndPlay(FALSE);
  EXPECT_EQ(log, (Log{"EndPlay lost", "end 0", "RunTurnEnd", "OnGameOver", "AllOut", "RunLeave"}));
  // Leaving the first scene transfers to no scene: the title ends without a box.
  Service();
  EXPECT_EQ(pScene, nullptr);
  EXPECT_EQ(static_cast<TestTitle*>(title)->errors, (std::vector<UINT>{IDS_NOSCENE}));
}

TEST_F(GameFlowTest, SimultaneousGameIsOverOnlyWhenEveryPlayerIs) {
  gDef.simultaneous = TRUE;
  Start();
  TestScene* s = Scene();
  s->SetPlayerCount(2);
  s->Player(0)->SetLives(0);
  EXPECT_FALSE(s->IsGameOver());
  s->Player(1)->SetLives(0);
  EXPECT_TRUE(s->IsGameOver());
  s->Player(1)->SetLives(1);
  log.clear();
  s->EndPlay(FALSE);
  EXPECT_FALSE(Logged("OnGameOver"));
  EXPECT_TRUE(Logged("StartTurn 0"));
  EXPECT_TRUE(Logged("begin 0") && Logged("begin 1")) << "both play at once";
}

TEST_F(GameFlowTest, AudioNotifyCodes) {
  Start();
  TestScene* s = Scene();
  audio.clear();
  s->OnAnimNotify(LPARAM(0), GC_LOOP_SOUND_AT, 0x0B850001u, 0u);
  ASSERT_EQ(audio.size(), 1u);
  EXPECT_EQ(audio[0].id, 0x0B850001u);
  EXPECT_EQ(audio[0].loop, FALSE) << "the loop code plays its sound once";
  s->OnAnimNotify(LPARAM(0), GC_LOOP_MUSIC, 0x01850000u, 0u);
  ASSERT_EQ(audio.size(), 2u);
  EXPECT_EQ(audio[1].loop, TRUE);
  s->OnAnimNotify(LPARAM(0), GC_STOP_AUDIO, 0x01850000u, 0u);
  ASSERT_EQ(audio.size(), 3u);
  EXPECT_EQ(audio[2].id, 0x01850000u);
  EXPECT_EQ(audio[2].loop, 2);
  // Effects off silences the effect codes, not the audio codes.
  s->SetAudioOff(TRUE, FALSE);
  audio.clear();
  s->OnAnimNotify(LPARAM(0), GC_PLAY_SOUND_AT, 0x0B850001u, 0u);
  EXPECT_TRUE(audio.empty());
  s->OnAnimNotify(LPARAM(0), GC_PLAY_AUDIO, 0x0B850001u, 0u);
  EXPECT_EQ(audio.size(), 1u);
}

TEST_F(GameFlowTest, MusicPlaysLoopingWhilePlayingAndStopsAtTheEnd) {
  gDef.music = 0x01850000;
  Start();
  TestScene* s = Scene();
  ASSERT_FALSE(audio.empty());
  EXPECT_EQ(audio.back().id, 0x01850000u);
  EXPECT_EQ(audio.back().loop, TRUE);
  audio.clear();
  s->SetPlayerCount(1);
  s->Player(0)->SetLives(0);
  s->EndPlay(FALSE);
  ASSERT_FALSE(audio.empty());
  EXPECT_EQ(audio.front().id, 0x01850000u);
  EXPECT_EQ(audio.front().loop, 2);
}

TEST_F(GameFlowTest, SettingsAreReadAtCreationAndCountThePlays) {
  Start();
  const UINT first = Scene()->GetSettings().playCount;
  EXPECT_EQ(first, 1u);
  Scene()->SetAudioOff(FALSE, TRUE);  // saves
  title->ExitTitle();
  Pump();
  delete title;
  title = nullptr;
  QuarrinFreeLibrary();
  started = false;
  log.clear();
  Start();
  EXPECT_EQ(Scene()->GetSettings().playCount, 2u);
  EXPECT_TRUE(Scene()->GetSettings().musicOff);
}

}  // namespace

namespace {

// The scene hides the system pointer while it is open, but its cursor handler
// keeps hovering, so a tap still reaches the element under it.
TEST_F(GameFlowTest, TheSceneHidesThePointerAndKeepsHovering) {
  // ShowCursor(TRUE) answers the counter after the step; the pair leaves it.
  auto pointerCount = [] {
    const int n = ::ShowCursor(TRUE) - 1;
    ::ShowCursor(FALSE);
    return n;
  };
  const int before = pointerCount();
  Start();
  const UINT hovering = 0x37;
  EXPECT_EQ(Scene()->GetCursorHandler()->GetState() & hovering, hovering);
  EXPECT_EQ(pointerCount(), before - 1) << "the system pointer is hidden while the scene is open";
  title->ExitTitle();
  Pump();
  EXPECT_EQ(pointerCount(), before) << "and shown again when it closes";
}

}  // namespace

// ---- the music after a pause ----
//
// The audio library stops the sound that plays when the title pauses or loses
// the focus; the flow scene plays its music again when the pause ends, on a
// scene whose music is a real looped sound (so the audio handler knows it).

namespace {

inline std::string gMusicFile;

class MusicScene : public TestScene {
 public:
  MusicScene() : TestScene(u"FlowGame", &gDef) {}
  BOOL OnSetupResKeys() override {
    WCHAR path[MAX_PATH];
    return VtHandheldPath(gMusicFile.c_str(), path, MAX_PATH) && SetResKey(1, path, NULL);
  }
};

CScene* CreateMusicScene(LPARAM) { return new MusicScene; }

// The three ways a title pauses, each with its end.
struct PauseWay {
  const char* name;
  void (*pause)(CTitle*);
  void (*resume)(CTitle*);
};

void PrintTo(const PauseWay& way, std::ostream* os) { *os << way.name; }

void SendToFrame(CTitle* t, UINT msg, WPARAM w) { SendMessageW(t->GetWindow(), msg, w, 0); }

const PauseWay kPauseWays[] = {
    // The command bar's pause button deactivates the title; a tap while
    // paused activates it again.
    {"BarButton", [](CTitle* t) { t->Activate(FALSE); }, [](CTitle* t) { t->Activate(TRUE); }},
    // The pause key's release toggles.
    {"PauseKey", [](CTitle*) { pScene->GetKeyboardHandler()->OnMessage(WM_KEYUP, VK_PAUSE, 0); },
     [](CTitle*) { pScene->GetKeyboardHandler()->OnMessage(WM_KEYUP, VK_PAUSE, 0); }},
    // The window loses the focus and gets it back.
    {"Focus", [](CTitle* t) { SendToFrame(t, WM_ACTIVATEAPP, 0); }, [](CTitle* t) { SendToFrame(t, WM_ACTIVATEAPP, 1); }},
};

class MusicPauseTest : public GameFlowTest {
 protected:
  void SetUp() override {
    GameFlowTest::SetUp();
    kvd::Writer fx(16);
    kvd::Bytes samples(4000);
    for (size_t i = 0; i < samples.size(); i++) samples[i] = uint8_t(i * 5);
    music = MakeResId(1, RESTYPE_SOUND, fx.AddSound(kvd::MakePcmSound(11025, 1, 8, samples)));
    gMusicFile = dir + "/music.kvd";
    std::string error;
    ASSERT_TRUE(fx.WriteFile(gMusicFile, &error)) << error;
    gDef.music = music;
  }
  void StartMusic() {
    Start(CreateMusicScene);
    ASSERT_TRUE(Scene()->IsPlaying());
    ASSERT_EQ(Playing(), music) << "play starts with its music";
  }
  UINT Playing() const { return pTitle->GetAudioHandler()->GetMusic(); }
  // The plays of the music the scene asked for since the log was cleared.
  int MusicPlays() const {
    int n = 0;
    for (const AudioCall& c : audio) n += c.id == music && c.loop == TRUE;
    return n;
  }
  UINT music = 0;
};

class MusicPauseWayTest : public MusicPauseTest, public ::testing::WithParamInterface<PauseWay> {};

TEST_P(MusicPauseWayTest, PlayGetsItsMusicBackWhenThePauseEnds) {
  StartMusic();
  const PauseWay& way = GetParam();
  audio.clear();
  way.pause(title);
  Service();
  ASSERT_TRUE(CPauseHandler::IsPaused());
  EXPECT_EQ(Playing(), ~0u) << "the pause stops the music";
  EXPECT_EQ(MusicPlays(), 0) << "and nothing plays it while paused";
  way.resume(title);
  Service();
  ASSERT_FALSE(CPauseHandler::IsPaused());
  EXPECT_EQ(MusicPlays(), 1);
  EXPECT_EQ(Playing(), music);
  // A second pause of the same kind gives it back again.
  way.pause(title);
  Service();
  way.resume(title);
  Service();
  EXPECT_EQ(MusicPlays(), 2);
  EXPECT_EQ(Playing(), music);
}

INSTANTIATE_TEST_SUITE_P(Ways, MusicPauseWayTest, ::testing::ValuesIn(kPauseWays),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MusicPauseTest, OnlyTheLastEndOfNestedPausesPlaysTheMusic) {
  StartMusic();
  audio.clear();
  title->Activate(FALSE);
  SendToFrame(title, WM_ACTIVATEAPP, 0);  // the focus goes while the bar's pause holds
  SendToFrame(title, WM_ACTIVATEAPP, 1);
  Service();
  EXPECT_TRUE(CPauseHandler::IsPaused());
  EXPECT_EQ(MusicPlays(), 0);
  title->Activate(TRUE);
  Service();
  EXPECT_EQ(MusicPlays(), 1);
  EXPECT_EQ(Playing(), music);
}

// Before play, after it, or with music off, the end of a pause plays nothing.
struct QuietCase {
  const char* name;
  bool turnIntro;  // the turn starts with a cut-scene that holds
  void (*arrange)(TestScene*);
};

const QuietCase kQuietCases[] = {
    // The turn's cut-scene runs: the players are not playing yet.
    {"NotInPlay", true, [](TestScene* s) { ASSERT_FALSE(s->IsPlaying()); }},
    // Music switched off in play.
    {"MusicOff", false, [](TestScene* s) {
       s->SetAudioOff(FALSE, TRUE);
       ASSERT_TRUE(s->IsPlaying());
     }},
    // Play ended: the music stopped with it.
    {"PlayEnded", false, [](TestScene* s) {
       s->StopPlayers();
       ASSERT_FALSE(s->IsPlaying());
     }},
};

void PrintTo(const QuietCase& c, std::ostream* os) { *os << c.name; }

class MusicQuietTest : public MusicPauseTest, public ::testing::WithParamInterface<QuietCase> {};

TEST_P(MusicQuietTest, TheEndOfAPausePlaysNoMusic) {
  if (GetParam().turnIntro) gDef.turnIntroBuilder = BuildTurnIntro;
  Start(CreateMusicScene);
  GetParam().arrange(Scene());
  audio.clear();
  for (const PauseWay& way : kPauseWays) {
    way.pause(title);
    Service();
    way.resume(title);
    Service();
  }
  EXPECT_EQ(MusicPlays(), 0);
  EXPECT_EQ(Playing(), ~0u);
}

INSTANTIATE_TEST_SUITE_P(Cases, MusicQuietTest, ::testing::ValuesIn(kQuietCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A dialog that keeps the music pauses the scene's elements, not the title:
// its end plays nothing, and the music it kept plays on.
class KeepMusicDialog : public CEDialog {
 public:
  explicit KeepMusicDialog(CElement* parent) : CEDialog(parent, ~0u, 0, 0, DIALOG_LEVEL, 0, DF_KEEPMUSIC, 0, nullptr) {}
  BOOL OnInitDialog() override { return TRUE; }
};

TEST_F(MusicPauseTest, TheEndOfADialogThatKeptTheMusicPlaysItNotAgain) {
  StartMusic();
  audio.clear();
  CElement* dialog = static_cast<CElement*>(CElement::Create(new KeepMusicDialog(Scene()->GetRoot())));
  ASSERT_NE(dialog, nullptr);
  Service();
  EXPECT_EQ(Playing(), music) << "the dialog keeps the music";
  static_cast<CEDialog*>(dialog)->EndDialog(0, FALSE);
  Service();
  EXPECT_EQ(MusicPlays(), 0);
  EXPECT_EQ(Playing(), music);
}

}  // namespace
