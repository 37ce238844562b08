// The program itself with its end-to-end script (games/Olsmere/e2e), on
// fresh registry files with the script's fixed "Random" seed:
// - twice: the same screenshots byte for byte, no message box, the run's end
//   the close the script asks for, the same registry file with the typed
//   name and the score in the high-score table, the settings and the name as
//   the next default;
// - the help the script asks for at the intro: the rules page beside the
//   program; a tap and Escape during the intro change nothing;
// - the sounds of the run: the trace shows a sound by its size and format
//   only, so each sound the game plays is found by its wave image in the
//   files beside the program and looked for in the phase that makes it;
// - the shots probed where they show the play: the tool bar along the
//   bottom with its counts and marker, the view scrolled by the drag, the
//   elevator, the tally, the time display, the game over, the table;
// - the counts read on their buttons (the contrast around each), and the
//   time display blank in the turn intros;
// - a short run of its own with F3, with and without "FKeys".
// And the same script on the program's own title in this process, where the
// test API shows what the screen does not: lives (and the command bar's) and
// score along the run and at each saved worker, every EndPlay with its
// result, the waiting counter, the ticks of the releases; a change to level
// 1 or 2 that puts the script out of step fails here.
#include <gtest/gtest.h>

#include <gamekit/command_bar.h>
#include <gamekit/game_title.h>
#include <gamekit/number_display.h>
#include <telbor/connector.h>
#include <telbor/handlers.h>
#include <telbor/messages.h>
#include <vt/ext.h>
#include <vt/headless.h>
#include <windows.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bar_digits.h"
#include "door.h"
#include "olsmere_controller.h"
#include "olsmere_game.h"
#include "olsmere_player.h"
#include "olsmere_scene.h"
#include "game_run_checks.h"
#include "program_run.h"
#include "program_sounds.h"
#include "shot_pixels.h"
#include "text_contrast.h"
#include "test_sandbox.h"
#include "title_run.h"

namespace {

namespace fs = std::filesystem;
using vttest::ProgramRun;
using vttest::ReadFile;

const fs::path kE2e = VT_OLSMERE_E2E_DIR;
const fs::path kScript = kE2e / "script.txt";

bool Built() { return fs::exists(fs::path(VT_BIN_DIR) / "Olsmere"); }

fs::path Base(const char* what) {
  return fs::temp_directory_path() / ("vt-olsmere-" + std::string(what) + "-" + std::to_string(getpid()));
}

bool RunOlsmere(const fs::path& script, const fs::path& dir, ProgramRun* run) {
  return vttest::RunProgram("Olsmere", script, dir, run);
}

// What the script plays (its comments tell the same): level 1's five
// workers saved at 3000 / 5 each and its bonus of 1000 - 100 for the one
// lost, then five workers of level 2 saved at 3000 / 6 before its time runs
// out.
constexpr int kLevel1Won = 3900;
constexpr int kFinalScore = 6400;

TEST(OlsmereProgramTest, TheScriptRunsTheSameTwiceAndLeavesTheTable) {
  if (!Built()) GTEST_SKIP() << "the program is not built";
  const fs::path base = Base("e2e");
  ProgramRun a, b;
  ASSERT_TRUE(RunOlsmere(kScript, base / "a", &a)) << ReadFile(base / "a" / "out.txt");
  ASSERT_TRUE(RunOlsmere(kScript, base / "b", &b)) << ReadFile(base / "b" / "out.txt");
  // The close the script asks for is the run's end (the shell's last words and
  // the music's stop aside).
  ASSERT_NO_FATAL_FAILURE(vttest::ExpectTheSameRunTwice(a, b, kScript, {"shell ", "sound stop"}));
  const std::string reg = ReadFile(a.dir / "registry.reg");
  // The game's store: Ada's score at level 2, difficulty 1, one game played.
  ASSERT_NO_FATAL_FAILURE(vttest::ExpectOneGameInTheStore(reg, "Quillisk", {"Ada", unsigned(kFinalScore), 2, 1}));
  fs::remove_all(base);
}

// The script asks for help while the intro shows: the title opens the page
// named after the program, which the game's content put beside it. The tap
// and the Escape before it change nothing: the same script without them runs
// the same up to the turn intro, sound for sound and shot for shot.
TEST(OlsmereProgramTest, HelpOpensTheRulesPageAndTheTapAndEscapeLeaveTheIntroAsItIs) {
  if (!Built()) GTEST_SKIP() << "the program is not built";
  const fs::path base = Base("intro");
  ProgramRun run, still;
  ASSERT_TRUE(RunOlsmere(kScript, base / "full", &run)) << ReadFile(base / "full" / "out.txt");
  ASSERT_NO_FATAL_FAILURE(vttest::ExpectTheRulesPage(run, "Olsmere", VT_BIN_DIR));

  constexpr unsigned long kUntil = 8000;  // the flag in the turn intro
  int left = 0;
  std::string lines = vttest::ScriptBefore(kScript, kUntil, {" tap ", "key press ESCAPE"}, &left);
  ASSERT_EQ(left, 2) << "the script's tap and Escape";
  lines += std::to_string(kUntil) + " quit\n";
  ASSERT_TRUE(RunOlsmere(vttest::WriteScript(base / "s", "still.txt", lines, kE2e / "registry.reg"), base / "still",
                         &still))
      << ReadFile(base / "still" / "out.txt");
  EXPECT_EQ(vttest::TraceBefore(still, kUntil), vttest::TraceBefore(run, kUntil));
  for (const char* shot : {"intro.png", "intro_still.png"})
    EXPECT_TRUE(ReadFile(run.dir / shot) == ReadFile(still.dir / shot)) << shot;
  fs::remove_all(base);
}

// The phases of the run and the sounds heard in each.
const std::vector<vttest::NamedSound> kNamedSounds = {
    // Nothing of the door's before play; once the first worker is due, the
    // door opens with it inside and lets it out.
    {CDoor::kOpenSound, "door opens", "shot intro.png", "shot level1.png", 0},
    {CDoor::kOpenSound, "door opens", "shot level1.png", "shot scrolled.png", 1},
    {kSoundReleased, "worker released", "shot intro.png", "shot level1.png", 0},
    {kSoundReleased, "worker released", "shot level1.png", "shot scrolled.png", 1},
    // The first worker's fall into the pit, the only one of the run.
    {kSoundFallDeath, "fatal fall", "shot intro.png", "shot scrolled.png", 0},
    {kSoundFallDeath, "fatal fall", "shot scrolled.png", "shot fall.png", 1},
    {kSoundFallDeath, "fatal fall", "shot fall.png", "quit", 0},
    // Block, then dig down, each given once, and the block of level 2; the
    // tool bar tap before them gives nothing.
    {kSoundSkillUsed, "skill given", "shot intro.png", "shot fall.png", 0},
    {kSoundSkillUsed, "skill given", "shot fall.png", "shot blocker.png", 1},
    {kSoundSkillUsed, "skill given", "shot blocker.png", "shot dig.png", 1},
    {kSoundSkillUsed, "skill given", "shot dig.png", "shot level2.png", 0},
    {kSoundSkillUsed, "skill given", "shot level2.png", "shot blocker2.png", 1},
    {kSoundSkillUsed, "skill given", "shot blocker2.png", "quit", 0},
    {kSoundDig, "dig step", "shot blocker.png", "shot saved4.png", -1},
    {kSoundDig, "dig step", "shot intro.png", "shot blocker.png", 0},
    // The second block tap on the blocker, long after 12 busy ticks, ends
    // its block.
    {kSoundRefused, "skill ended", "shot intro.png", "shot saved4.png", 0},
    {kSoundRefused, "skill ended", "shot saved4.png", "shot let_go.png", 1},
    {kSoundRefused, "skill ended", "shot let_go.png", "quit", 0},
    // Four saved before the blocker is let go, the fifth after it; the level
    // won, and the bonus counted.
    {kSoundSaved, "worker saved", "shot intro.png", "shot dig.png", 0},
    {kSoundSaved, "worker saved", "shot dig.png", "shot saved4.png", 4},
    {kSoundSaved, "worker saved", "shot saved4.png", "shot tally.png", 1},
    {kSoundLevelWon, "level won", "shot intro.png", "shot saved4.png", 0},
    {kSoundLevelWon, "level won", "shot saved4.png", "shot tally.png", 1},
    {kSoundLevelWon, "level won", "shot tally.png", "quit", 0},
    {kSoundBonusCount, "bonus count", "shot saved4.png", "shot tally.png", 1},
    {kSoundBonusCount, "bonus count", "shot tally.png", "quit", 0},
    // Level 2: the flame pit takes those that walk right until the blocker
    // stands before it; five ride the elevator down to the exit.
    {kSoundHazardADeath, "flame pit", "shot intro.png", "shot level2.png", 0},
    {kSoundHazardADeath, "flame pit", "shot level2.png", "shot blocker2.png", 4},
    {kSoundHazardADeath, "flame pit", "shot blocker2.png", "quit", 0},
    {kSoundSaved, "worker saved", "shot level2.png", "shot waiting.png", 5},
    {kSoundSaved, "worker saved", "shot waiting.png", "quit", 0},
    // Its time runs out once; no extra life is given in this run.
    {kSoundTimeOut, "time out", "shot intro.png", "shot waiting.png", 0},
    {kSoundTimeOut, "time out", "shot waiting.png", "shot timed_out.png", 1},
    {kSoundTimeOut, "time out", "shot timed_out.png", "quit", 0},
    {kSoundExtraLife, "extra life", "shot intro.png", "quit", 0},
};

TEST(OlsmereProgramTest, EachNamedSoundPlaysInThePhaseThatMakesIt) {
  if (!Built()) GTEST_SKIP() << "the program is not built";
  vttest::SoundFiles files;
  std::string error;
  ASSERT_TRUE(vttest::ReadSoundFiles({{"Olsmere.kvd", 0}, {"OlsmeFX.kvd", 1}, {"Zumbrell.kvd", 10},
                                      {"ZumbrellFX.kvd", 11}},
                                     &files, &error))
      << error;
  ASSERT_NO_FATAL_FAILURE(vttest::ExpectNamedSoundsTellApart(files, kNamedSounds));
  const fs::path base = Base("sounds");
  ProgramRun run;
  ASSERT_TRUE(RunOlsmere(kScript, base, &run)) << ReadFile(base / "out.txt");
  std::vector<vttest::SoundPlay> plays;
  ASSERT_TRUE(vttest::ReadSoundPlays(run.trace, &plays, &error)) << error;
  vttest::ExpectSoundsInTheirPhases(run, files, plays, kNamedSounds);
  fs::remove_all(base);
}

// ---- "FKeys" ----

// A short run with F3 pressed in the intro and twice in level 1's play: with
// "FKeys" 1 in the title's store each press gives a life and its sound, as
// long as the game's controller exists; without the value F3 does nothing.
struct FKeysCase {
  const char* name;
  bool set;
  int sounds;       // extra-life sounds heard
  int reserve;      // the lives in reserve the command bar shows
};

TEST(OlsmereProgramTest, F3GivesALifeOnlyWithFKeysSet) {
  if (!Built()) GTEST_SKIP() << "the program is not built";
  vttest::SoundFiles files;
  std::string error;
  ASSERT_TRUE(vttest::ReadSoundFiles({{"Olsmere.kvd", 0}, {"OlsmeFX.kvd", 1}, {"Zumbrell.kvd", 10},
                                      {"ZumbrellFX.kvd", 11}},
                                     &files, &error))
      << error;
  ASSERT_EQ(files.shapeOf.count(kSoundExtraLife), 1u);
  ASSERT_EQ(files.Twins(kSoundExtraLife), "");
  const std::string lines =
      "2000 key press F3\n"
      "12000 key press F3\n"
      "12500 key press F3\n"
      "13000 shot lives.png\n"
      "14000 quit\n";
  const fs::path base = Base("fkeys");
  const FKeysCase cases[] = {{"without", false, 0, 2}, {"with", true, 3, 4}};
  for (const FKeysCase& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path dir = base / c.name;
    std::string seed = ReadFile(kE2e / "registry.reg");
    if (c.set) seed += "\n[HKEY_LOCAL_MACHINE\\Software\\Quenlow\\Vantorel]\n\"FKeys\"=dword:00000001\n";
    fs::create_directories(dir / "s");
    std::ofstream(dir / "s" / "seed.reg") << seed;
    ProgramRun run;
    ASSERT_TRUE(RunOlsmere(vttest::WriteScript(dir / "s", "script.txt", lines, dir / "s" / "seed.reg"), dir / "run", &run))
        << ReadFile(dir / "run" / "out.txt");
    std::vector<vttest::SoundPlay> plays;
    ASSERT_TRUE(vttest::ReadSoundPlays(run.trace, &plays, &error)) << error;
    int heard = 0;
    for (const vttest::SoundPlay& p : plays) heard += p.shape == files.shapeOf[kSoundExtraLife];
    EXPECT_EQ(heard, c.sounds);
    // The bar shows the lives in reserve whole: 3 lives, and one more for
    // each press in play with "FKeys" (the new game sets the lives the
    // intro's press gave back to 3).
    vttest::ExpectLivesWhole(VT_BIN_DIR, run.dir.string(), {{"lives.png", c.reserve}});
  }
  fs::remove_all(base);
}

// ---- the shots ----

using vttest::Pixels;
using Box = vttest::PixelBox;

vttest::Shot Load(const fs::path& file) {
  vttest::Shot s;
  EXPECT_TRUE(vttest::LoadShot(file.string(), &s)) << file;
  return s;
}

// The tool bar's buttons are 24 pixels wide along the bottom 30 rows, each
// with its count on top; the view shows the level between the command bar
// and the tool bar.
Box ButtonBox(int i) { return {24 * i, 290, 24 * i + 24, 320}; }
constexpr Box kView = {0, 20, 240, 290};
constexpr Box kScore = {84, 4, 158, 16};
constexpr Box kClock = {47, 25, 80, 39};  // below the bar, right of the flag

TEST(OlsmereProgramTest, TheShotsShowEachStep) {
  if (!Built()) GTEST_SKIP() << "the program is not built";
  const fs::path base = Base("shots");
  ProgramRun run;
  ASSERT_TRUE(RunOlsmere(kScript, base, &run)) << ReadFile(base / "out.txt");
  auto shot = [&](const char* name) { return Load(base / name); };
  const vttest::Shot level1 = shot("level1.png"), scrolled = shot("scrolled.png"), blocker = shot("blocker.png");
  const vttest::Shot dig = shot("dig.png"), letGo = shot("let_go.png"), saved4 = shot("saved4.png");
  const vttest::Shot gameOver = shot("game_over.png"), waiting = shot("waiting.png"), timedOut = shot("timed_out.png");
  const vttest::Shot blocker2 = shot("blocker2.png"), elevator = shot("elevator.png");
  const vttest::Shot tally = shot("tally.png"), code = shot("code.png");
  const vttest::Shot level2 = shot("level2.png"), fast = shot("fast.png"), scores = shot("scores.png");
  const vttest::Shot nameEntry = shot("name_entry.png"), nameTyped = shot("name_typed.png");
  ASSERT_EQ(level1.width, 240);
  ASSERT_EQ(level1.height, 320);
  // The tool bar fills the bottom rows.
  const unsigned sky = level1.At(120, 60);
  int bar = 0;
  for (unsigned p : Pixels(level1, Box{0, 290, 240, 320})) bar += p != sky;
  EXPECT_GT(bar, 240 * 30 / 2);
  // The drag moved the view; the tool bar stayed as it was.
  EXPECT_NE(Pixels(level1, kView), Pixels(scrolled, kView));
  EXPECT_EQ(Pixels(level1, ButtonBox(1)), Pixels(scrolled, ButtonBox(1)));
  // The block count goes down with the blocker, the dig-down count with the
  // dig, and each skill's button shows the marker while it is selected.
  EXPECT_NE(Pixels(level1, ButtonBox(4)), Pixels(blocker, ButtonBox(4))) << "block: count and marker";
  EXPECT_NE(Pixels(blocker, ButtonBox(1)), Pixels(dig, ButtonBox(1))) << "dig down: count and marker";
  EXPECT_NE(Pixels(dig, ButtonBox(4)), Pixels(letGo, ButtonBox(4))) << "block selected again";
  // The saved counter (the last box) counts up.
  EXPECT_NE(Pixels(dig, ButtonBox(9)), Pixels(saved4, ButtonBox(9)));
  EXPECT_NE(Pixels(level1, kScore), Pixels(saved4, kScore)) << "the saved workers' points";
  // Fast forward shows on its button.
  EXPECT_NE(Pixels(level2, ButtonBox(7)), Pixels(fast, ButtonBox(7)));
  // Level 2's elevator (its shaft in the view's left part) has moved with
  // the workers aboard.
  EXPECT_NE(Pixels(blocker2, Box{48, 60, 72, 240}), Pixels(elevator, Box{48, 60, 72, 240}));
  // The tally counts the bonus up before the banner with the code.
  EXPECT_NE(Pixels(tally, kView), Pixels(code, kView));
  // The game-over picture's dark red band across the middle.
  constexpr unsigned kGameOverBand = 0x6B1010;
  EXPECT_GT(vttest::CountColour(gameOver, kGameOverBand, Box{10, 125, 230, 195}), 1000);
  EXPECT_EQ(vttest::CountColour(level2, kGameOverBand, Box{10, 125, 230, 195}), 0);
  // The lives in reserve, whole on the bar: three lives, the give-up in the
  // turn intro, the time-out, the give-up on the last life.
  vttest::ExpectLivesWhole(VT_BIN_DIR, base.string(),
                           {{"question.png", 2}, {"level1.png", 1}, {"saved4.png", 1}, {"level2.png", 1},
                            {"waiting.png", 1}, {"timed_out.png", 0}, {"question2.png", 0}});
  // The time display runs down to the time-out; the game-over picture and
  // the name entry after it differ.
  EXPECT_NE(Pixels(waiting, kClock), Pixels(timedOut, kClock));
  EXPECT_NE(Pixels(gameOver, kView), Pixels(nameEntry, kView));
  // The typed name in the entry, and the table after it.
  EXPECT_NE(Pixels(nameEntry, Box{0, 100, 240, 125}), Pixels(nameTyped, Box{0, 100, 240, 125})) << "the name typed";
  EXPECT_NE(Pixels(nameTyped, kView), Pixels(scores, kView)) << "the table in place of the entry";
  fs::remove_all(base);
}

// Each count is written in black on the top of its button: on every shot
// with the tool bar, every pixel around its digits reads black on (the
// digits whole, their top row too); the buttons without a count (no skill,
// fast forward) have none.
TEST(OlsmereProgramTest, TheCountsReadOnTheirButtonsAndTheClockWaitsForTheLevel) {
  if (!Built()) GTEST_SKIP() << "the program is not built";
  const fs::path base = Base("readable");
  ProgramRun run;
  ASSERT_TRUE(RunOlsmere(kScript, base, &run)) << ReadFile(base / "out.txt");
  auto isInk = [](unsigned p) {
    const vttest::Rgb c = vttest::Split(p);
    return std::max({c.r, c.g, c.b}) < 32;
  };
  for (const char* name : {"level1.png", "dig.png", "saved4.png", "level2.png", "blocker2.png"}) {
    const vttest::Shot s = Load(base / name);
    for (int i = 0; i < 10; i++) {
      SCOPED_TRACE(std::string(name) + ", button " + std::to_string(i));
      // The button's top rows where its count stands, inside its edges.
      const Box count = {24 * i + 3, 290, 24 * i + 21, 303};
      const vttest::TextBoxLook look = vttest::LookAtTextBox(Pixels(s, count), isInk, {0, 0, 0});
      EXPECT_GE(look.worst, vttest::kReadableContrast) << "a pixel around the count is too dark to read black on";
      if (i == 6 || i == 7) {
        EXPECT_EQ(look.text, 0) << "no count";
        continue;
      }
      EXPECT_GT(look.text, 4) << "the count is drawn";
      int top = count.bottom, bottom = -1;
      for (int y = count.top; y < count.bottom; y++)
        for (int x = count.left; x < count.right; x++)
          if (isInk(s.At(x, y))) top = std::min(top, y), bottom = std::max(bottom, y);
      EXPECT_GE(bottom - top + 1, 8) << "the digits' full height";
    }
  }
  // The time display: nothing in the turn intros (level 1's, level 2's, and
  // level 2's again after its time ran out), the level's time once it runs.
  auto shown = [](const vttest::Shot& s) {
    int white = 0;
    for (unsigned p : Pixels(s, kClock)) {
      const vttest::Rgb c = vttest::Split(p);
      white += std::min({c.r, c.g, c.b}) > 220;
    }
    return white;
  };
  for (const char* name : {"question.png", "level2_intro.png", "timed_out.png"})
    EXPECT_EQ(shown(Load(base / name)), 0) << name << ": the last level's time";
  for (const char* name : {"level1.png", "level2.png"}) EXPECT_GT(shown(Load(base / name)), 10) << name;
  fs::remove_all(base);
}

// ---- the same script in this process ----

struct Sample {
  DWORD at = 0;
  int level = -1, lives = -1, score = -1, saved = -1, waiting = -1;
  bool fastForward = false;
  int barLives = -1;  // what the command bar's lives show
};

struct EndOfPlay {
  DWORD at;
  BOOL completed;
  int level, lives;
};

struct RunLog {
  std::vector<Sample> samples;
  std::vector<EndOfPlay> ends;
  std::vector<int> releaseTicks;  // the controller's tick at each release, per level start
  std::vector<int> levels;        // the level of each release
  std::vector<int> savedScores;   // the score just after each saved worker, with its level
  std::vector<int> savedLevels;
};

RunLog* gLog = nullptr;
CGameTitle* gTitle = nullptr;

int Value(COlsmerePlayer* p, int property) { return p ? p->GetPropertyValue(property) : -1; }

// The log's times are the script's: GetTickCount counts from its 0 while
// the title runs (vttest::RunGameTitleFrom).
class Sampler : public CClientConnector {
 public:
  void OnAdvise(CServerConnector*, int msg, WPARAM, LPARAM) override {
    if (msg != static_cast<int>(LWM_TIMETICK) || !gLog) return;
    Sample s;
    s.at = GetTickCount();
    if (COlsmerePlayer* p = gOlsmere.player) {
      s.level = Value(p, p->PLAYERPROP_LEVEL);
      s.lives = Value(p, p->PLAYERPROP_LIVES);
      s.score = Value(p, p->PLAYERPROP_SCORE);
    }
    if (COlsmereController* c = gOlsmere.controller) {
      s.saved = c->GetCount(COlsmereController::kSaved);
      s.waiting = c->GetCount(COlsmereController::kWaiting);
      s.fastForward = c->IsFastForward();
    }
    if (gTitle && gTitle->GetCommandBar() && gTitle->GetCommandBar()->GetLivesDisplay())
      s.barLives = gTitle->GetCommandBar()->GetLivesDisplay()->GetValue();
    gLog->samples.push_back(s);
  }
};

class LoggedScene : public COlsmereScene {
 public:
  void OnSceneStart() override {
    COlsmereScene::OnSceneStart();
    if (CTimeHandler* time = GetTimeHandler()) time->SetAdvise(&sampler);
  }
  void EndPlay(BOOL completed) override {
    COlsmerePlayer* p = gOlsmere.player;
    if (IsPlaying() && p && gLog)
      gLog->ends.push_back({GetTickCount(), completed, Value(p, p->PLAYERPROP_LEVEL), Value(p, p->PLAYERPROP_LIVES)});
    COlsmereScene::EndPlay(completed);
  }
  void PlayAudio(UINT id, BOOL loop, int x, int volume, BOOL wait, BOOL giveRef, CAudioNotify* notify) override {
    if (gLog && id == kSoundReleased && gOlsmere.controller && gOlsmere.player) {
      gLog->releaseTicks.push_back(gOlsmere.controller->GetTickCount());
      gLog->levels.push_back(Value(gOlsmere.player, gOlsmere.player->PLAYERPROP_LEVEL));
    }
    if (gLog && id == kSoundSaved && gOlsmere.player) {
      gLog->savedScores.push_back(Value(gOlsmere.player, gOlsmere.player->PLAYERPROP_SCORE));
      gLog->savedLevels.push_back(Value(gOlsmere.player, gOlsmere.player->PLAYERPROP_LEVEL));
    }
    COlsmereScene::PlayAudio(id, loop, x, volume, wait, giveRef, notify);
  }

 private:
  Sampler sampler;
};

CScene* CreateLoggedScene(LPARAM) { return new LoggedScene; }

Sample At(const RunLog& log, DWORD at) {
  Sample last;
  for (const Sample& s : log.samples)
    if (s.at <= at) last = s;
  return last;
}

TEST(OlsmereScriptInProcess, LivesScoreEndsAndReleasesAlongTheWholeRun) {
  if (!Built()) GTEST_SKIP() << "the program's content is not built";
  vttest::Sandbox sandbox;
  ASSERT_TRUE(sandbox.Open("vt-olsmere-inproc"));
  std::string error;
  DWORD start = 0;
  ASSERT_TRUE(vttest::LoadScriptInProcess(kScript, kE2e / "registry.reg", sandbox.dir, &error, &start)) << error;
  RunLog log;
  gLog = &log;
  const int status = vttest::RunGameTitleFrom(GameTitleDef(u"Olsmere", CreateLoggedScene), start, &gTitle);
  gLog = nullptr;
  EXPECT_EQ(status, 0);
  for (const std::string& line : vt::headless::Trace()) EXPECT_NE(line.rfind("msgbox", 0), 0u) << line;
  // The same run as the program's: the same shots byte for byte.
  const fs::path base = Base("inproc");
  ProgramRun program;
  ASSERT_TRUE(RunOlsmere(kScript, base, &program)) << ReadFile(base / "out.txt");
  for (const vttest::ScriptShot& s : vttest::ScriptShots(kScript))
    EXPECT_TRUE(ReadFile(fs::path(sandbox.dir) / s.file) == ReadFile(base / s.file)) << s.file;
  sandbox.Close();

  // The give-up in level 1's turn intro costs a life, and the level plays on.
  EXPECT_EQ(At(log, 7900).lives, 3);
  EXPECT_EQ(At(log, 12000).lives, 2);
  EXPECT_EQ(At(log, 12000).level, 1);
  // The worker lost in its fall is released again: the waiting counter one
  // up.
  EXPECT_EQ(At(log, 22300).waiting, At(log, 20600).waiting + 1);
  // Level 1 won once; level 2 timed out, then given up on the last life.
  ASSERT_EQ(log.ends.size(), 3u);
  EXPECT_TRUE(log.ends[0].completed);
  EXPECT_EQ(log.ends[0].level, 1);
  EXPECT_EQ(log.ends[0].lives, 2);
  for (size_t i = 1; i < 3; i++) {
    EXPECT_FALSE(log.ends[i].completed) << i;
    EXPECT_EQ(log.ends[i].level, 2) << i;
    EXPECT_EQ(log.ends[i].lives, int(2 - i)) << i;
  }
  // Level 2 starts its clock at about 67 s; its four minutes end it.
  EXPECT_GE(log.ends[1].at, 306000u);
  EXPECT_LE(log.ends[1].at, 308000u);
  EXPECT_EQ(At(log, 306000).lives, 2);
  EXPECT_EQ(At(log, 308000).lives, 1);
  // The score: 600 for each saved worker of level 1, its tally, then 500 for
  // each of level 2.
  EXPECT_EQ(At(log, 30000).score, 0);
  EXPECT_EQ(At(log, 47000).score, 4 * 600);
  EXPECT_EQ(At(log, 47000).saved, 4);
  EXPECT_EQ(At(log, 69500).score, kLevel1Won);
  EXPECT_EQ(At(log, 69500).level, 2);
  EXPECT_EQ(At(log, 306000).score, kFinalScore);
  EXPECT_EQ(At(log, 306000).saved, 5);
  EXPECT_EQ(log.samples.back().score, kFinalScore);
  EXPECT_EQ(log.samples.back().lives, 0);
  // Each saved worker's points as it is saved: 3000 / 5 in level 1, 3000 / 6
  // in level 2, nothing else between (the tally comes after the last).
  ASSERT_EQ(log.savedScores.size(), 10u);
  int before = 0;
  for (size_t i = 0; i < log.savedScores.size(); i++) {
    const int level = log.savedLevels[i];
    if (i == 5) before = kLevel1Won;
    EXPECT_EQ(log.savedScores[i] - before, level == 1 ? 600 : 500) << "saved worker " << i << " of level " << level;
    before = log.savedScores[i];
  }
  // The command bar shows the lives beside the one in play, after each loss.
  for (DWORD at : {7900u, 12000u, 69500u, 306000u, 308000u})
    EXPECT_EQ(At(log, at).barLives, std::max(At(log, at).lives - 1, 0)) << at << " ms";
  // Fast forward on between the script's two taps only.
  EXPECT_FALSE(At(log, 69900).fastForward);
  EXPECT_TRUE(At(log, 71500).fastForward);
  EXPECT_FALSE(At(log, 74100).fastForward);
  // Level 1's six releases (the lost worker's among them) at the ticks of
  // this run.
  std::vector<int> level1;
  for (size_t i = 0; i < log.releaseTicks.size(); i++)
    if (log.levels[i] == 1) level1.push_back(log.releaseTicks[i]);
  EXPECT_EQ(level1, (std::vector<int>{48, 140, 189, 290, 390, 487}));
  fs::remove_all(base);
}

}  // namespace
