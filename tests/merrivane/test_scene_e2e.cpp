// The program itself with its end-to-end script (games/Merrivane/e2e), on
// fresh registry files with the script's fixed "Random" seed:
// - twice: the same screenshots byte for byte, no message box, the same
//   registry file with the typed name, the score and the level reached in
//   the high-score table, the settings and the name as the next default;
// - the help the script asks for at the intro: the rules page beside the
//   program; a double tap and Escape during the intro change nothing;
// - the sounds of the run: the trace shows a sound by its size and format
//   only, so each sound the game plays is found by its wave image in the
//   files beside the program, and looked for in the phase that makes it;
// - the shots probed where they show the play: the runner on its cell's
//   centre, the HUD's digits, the tally, the banner, the table.
// And the same script on the program's own title in this process (the same
// run: it takes the program's shots byte for byte), where the test API shows
// what the screen does not: the runner's cell and the enemies' at the
// script's steps, lives after each death, every EndPlay with its result; a
// change to map 1 or 2 that puts the script out of step fails here.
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
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "bar_digits.h"
#include "actor.h"
#include "enemy.h"
#include "hide_spot.h"
#include "merrivane_game.h"
#include "merrivane_level.h"
#include "merrivane_player.h"
#include "merrivane_scene.h"
#include "game_run_checks.h"
#include "program_run.h"
#include "program_sounds.h"
#include "runner.h"
#include "shot_pixels.h"
#include "test_sandbox.h"
#include "title_run.h"

namespace {

namespace fs = std::filesystem;
using vttest::ProgramRun;
using vttest::ReadFile;
using vttest::WaveShape;
using vttest::Describe;

const fs::path kE2e = VT_MERRIVANE_E2E_DIR;
const fs::path kScript = kE2e / "script.txt";

bool Built() { return fs::exists(fs::path(VT_BIN_DIR) / "Merrivane"); }

fs::path Base(const char* what) {
  return fs::temp_directory_path() / ("vt-merrivane-" + std::string(what) + "-" + std::to_string(getpid()));
}

bool RunMerrivane(const fs::path& script, const fs::path& dir, ProgramRun* run) {
  return vttest::RunProgram("Merrivane", script, dir, run);
}

// ---- the same script in this process ----

// What the run shows through the test API, at every tick.
struct Sample {
  DWORD at = 0;
  int level = -1, lives = -1, score = -1, itemsLeft = -1;
  int cell = -1;  // the runner's
  POINT pos = {};  // its world position
  bool alive = false, hidden = false, playing = false;
  int enemyCell = -1;  // the map's guard's (the first enemy)
  POINT scroll = {};
  int barLives = -1;  // what the command bar's lives show
};

struct EndOfPlay {
  DWORD at;
  BOOL completed;
  int level, lives;
  POINT scroll;  // the view's at that moment
};

// A sound the game played, with where the runner and the guard were.
struct Played {
  DWORD at;
  UINT id;
  POINT runner;  // the runner's world position
  bool hidden;
  int enemyCell;
};

struct RunLog {
  std::vector<Sample> samples;
  std::vector<EndOfPlay> ends;
  std::vector<Played> sounds;
  POINT scrollMax = {};
};

RunLog* gLog = nullptr;
CGameTitle* gTitle = nullptr;

int Value(CMerrivanePlayer* p, int property) { return p ? p->GetPropertyValue(property) : -1; }

// The log's times are the script's: GetTickCount counts from its 0 while
// the title runs (vttest::RunGameTitleFrom).
class Sampler : public CClientConnector {
 public:
  void OnAdvise(CServerConnector*, int msg, WPARAM, LPARAM) override {
    if (msg != static_cast<int>(LWM_TIMETICK) || !gLog) return;
    CMerrivanePlayer* p = gWorld.player;
    Sample s;
    s.at = GetTickCount();
    if (p) {
      s.level = Value(p, p->PLAYERPROP_LEVEL);
      s.lives = Value(p, p->PLAYERPROP_LIVES);
      s.score = Value(p, p->PLAYERPROP_SCORE);
    }
    if (gWorld.board) {
      s.itemsLeft = gWorld.board->GetItemsLeft();
      gWorld.board->GetScrollPos(&s.scroll);
      gLog->scrollMax = gWorld.board->GetScrollMax();
    }
    if (CRunner* r = gWorld.runner) {
      s.cell = r->GetCell();
      r->GetWorldPosition(&s.pos);
      s.alive = r->IsAlive();
      s.hidden = r->IsHidden();
    }
    if (CEnemy* e = gWorld.enemies[0]) s.enemyCell = e->GetCell();
    if (gTitle && gTitle->GetCommandBar() && gTitle->GetCommandBar()->GetLivesDisplay())
      s.barLives = gTitle->GetCommandBar()->GetLivesDisplay()->GetValue();
    s.playing = CGameScene::GetGameScene() && CGameScene::GetGameScene()->IsPlaying();
    gLog->samples.push_back(s);
  }
};

class LoggedScene : public CMerrivaneScene {
 public:
  void OnSceneStart() override {
    CMerrivaneScene::OnSceneStart();
    if (CTimeHandler* time = GetTimeHandler()) time->SetAdvise(&sampler);
  }
  void EndPlay(BOOL completed) override {
    CMerrivanePlayer* p = gWorld.player;
    POINT scroll = {};
    if (gWorld.board) gWorld.board->GetScrollPos(&scroll);
    if (IsPlaying() && p)
      gLog->ends.push_back(
          {GetTickCount(), completed, Value(p, p->PLAYERPROP_LEVEL), Value(p, p->PLAYERPROP_LIVES), scroll});
    CMerrivaneScene::EndPlay(completed);
  }
  void PlayAudio(UINT id, BOOL loop, int x, int volume, BOOL wait, BOOL giveRef, CAudioNotify* notify) override {
    Played played{GetTickCount(), id, {}, false, -1};
    if (gWorld.runner) {
      gWorld.runner->GetWorldPosition(&played.runner);
      played.hidden = gWorld.runner->IsHidden();
    }
    if (gWorld.enemies[0]) played.enemyCell = gWorld.enemies[0]->GetCell();
    gLog->sounds.push_back(played);
    CMerrivaneScene::PlayAudio(id, loop, x, volume, wait, giveRef, notify);
  }

 private:
  Sampler sampler;
};

CScene* CreateLoggedScene(LPARAM) { return new LoggedScene; }

// Runs a script on the game's title in this process as the program runs it
// (WinMain on the title's loop, from the end-to-end run's first registry
// file, the generator seeded from its "Random"; no single-instance folder),
// its shots into the sandbox, which are left in shots (a folder) when given.
// *status: the title's exit status.
void RunInProcess(const fs::path& scriptFile, RunLog* log, int* status, const fs::path& shots = {}) {
  vttest::Sandbox sandbox;
  ASSERT_TRUE(sandbox.Open("vt-merrivane-inproc"));
  std::string error;
  DWORD start = 0;
  ASSERT_TRUE(vttest::LoadScriptInProcess(scriptFile, kE2e / "registry.reg", sandbox.dir, &error, &start)) << error;
  gLog = log;
  *status = vttest::RunGameTitleFrom(GameTitleDef(u"Merrivane", CreateLoggedScene), start, &gTitle);
  gLog = nullptr;
  for (const std::string& line : vt::headless::Trace()) EXPECT_NE(line.rfind("msgbox", 0), 0u) << line;
  if (!shots.empty()) {
    fs::create_directories(shots);
    for (const vttest::ScriptShot& s : vttest::ScriptShots(scriptFile))
      fs::copy_file(fs::path(sandbox.dir) / s.file, shots / s.file, fs::copy_options::overwrite_existing);
  }
  sandbox.Close();
}

// The last sample at or before a time.
Sample At(const RunLog& log, DWORD at) {
  Sample last;
  for (const Sample& s : log.samples)
    if (s.at <= at) last = s;
  return last;
}

// The cell of a world position.
int CellAt(POINT p) {
  if (gWorld.tileWidth <= 0 || gWorld.tileHeight <= 0) return -1;
  return (p.y + gWorld.halfWorldHeight) / gWorld.tileHeight * kBoardCols + (p.x + gWorld.halfWorldWidth) / gWorld.tileWidth;
}

constexpr int Cell(int col, int row) { return row * kBoardCols + col; }

// What the script plays (its comments tell the same).
constexpr int kLevel1Won = 2998;   // 7 gems of 214, the time bonus of 1500
constexpr int kFinalScore = 3798;  // twice on map 2: a gem of 250, a guard in a hole 50 and lost in it 100
constexpr UINT kBonusCount = 0x0B850007;

// ---- the program, twice ----

TEST(MerrivaneProgramTest, TheScriptRunsTheSameTwiceAndLeavesTheTable) {
  if (!Built()) GTEST_SKIP() << "the program is not built";
  const fs::path base = Base("e2e");
  ProgramRun a, b;
  ASSERT_TRUE(RunMerrivane(kScript, base / "a", &a)) << ReadFile(base / "a" / "out.txt");
  ASSERT_TRUE(RunMerrivane(kScript, base / "b", &b)) << ReadFile(base / "b" / "out.txt");

  // The close the script asks for is the run's end (the shell's last words aside).
  ASSERT_NO_FATAL_FAILURE(vttest::ExpectTheSameRunTwice(a, b, kScript, {"shell "}));
  const std::string reg = ReadFile(a.dir / "registry.reg");
  // The game's store: Ada's score at level 2, difficulty 1, one game played.
  ASSERT_NO_FATAL_FAILURE(vttest::ExpectOneGameInTheStore(reg, "Tobrith", {"Ada", unsigned(kFinalScore), 2, 1}));
  fs::remove_all(base);
}

// The script asks for help (WM_HELP to the frame window) while the intro
// shows: the title opens the page named after the program, "Merrivane.HTM",
// and the game's content put that page beside the program. The double tap
// and the Escape before it change nothing: the same script without them runs
// the same to the first game, sound for sound and shot for shot.
TEST(MerrivaneProgramTest, HelpOpensTheRulesPageAndTheTapsAndEscapeLeaveTheIntroAsItIs) {
  if (!Built()) GTEST_SKIP() << "the program is not built";
  const fs::path base = Base("intro");
  ProgramRun run, still;
  ASSERT_TRUE(RunMerrivane(kScript, base / "full", &run)) << ReadFile(base / "full" / "out.txt");
  ASSERT_NO_FATAL_FAILURE(vttest::ExpectTheRulesPage(run, "Merrivane", VT_BIN_DIR));

  // The script up to the first shot of play, without the taps and the Escape.
  constexpr unsigned long kUntil = 12000;
  int left = 0;
  std::string lines = vttest::ScriptBefore(kScript, kUntil, {" tap ", "key press ESCAPE"}, &left);
  ASSERT_EQ(left, 3) << "the script's double tap and Escape";
  lines += std::to_string(kUntil) + " quit\n";
  ASSERT_TRUE(RunMerrivane(vttest::WriteScript(base / "s", "still.txt", lines, kE2e / "registry.reg"), base / "still",
                           &still))
      << ReadFile(base / "still" / "out.txt");
  EXPECT_EQ(vttest::TraceBefore(still, kUntil), vttest::TraceBefore(run, kUntil));
  for (const char* shot : {"intro.png", "intro_still.png"})
    EXPECT_TRUE(ReadFile(run.dir / shot) == ReadFile(still.dir / shot)) << shot;
  fs::remove_all(base);
}

// ---- the sounds of the run ----

// The phases of the run and the sounds heard in each.
const std::vector<vttest::NamedSound> kNamedSounds = {
    // Map 1: seven gems, the last with its own sound as well; no guard, so
    // no death, dig or trap; the exit, then the bonus count.
    {0x01850005, "gem", "help Merrivane.HTM", "shot reveal.png", 7},
    {0x01850006, "last gem", "help Merrivane.HTM", "shot reveal.png", 1},
    {0x01850006, "last gem", "shot reveal.png", "shot scores.png", 0},
    {0x01850011, "runner dies", "help Merrivane.HTM", "shot level2.png", 0},
    {0x01850007, "dig", "help Merrivane.HTM", "shot level2.png", 0},
    {0x0B850003, "exit", "shot reveal.png", "shot tally.png", 1},
    {0x0B850003, "exit", "shot tally.png", "shot scores.png", 0},
    {kBonusCount, "bonus count", "shot climb_out.png", "shot tally.png", 1},
    // Map 2, three lives: the guard's touch;
    {0x01850011, "runner dies", "shot level2.png", "shot lives2.png", 1},
    // a dig that traps the guard, which is lost in it, the hide and its
    // close, then the give-up;
    {0x01850007, "dig", "shot lives2.png", "shot trapped.png", 1},
    {0x0185000A, "guard in a hole", "shot lives2.png", "shot trapped.png", 1},
    {0x01850003, "hide spot opens", "shot trapped.png", "shot hidden.png", 1},
    {0x01850004, "hide spot closes", "shot trapped.png", "shot hidden.png", 1},
    {0x01850009, "guard dies", "shot trapped.png", "shot question.png", 1},
    {0x01850011, "runner dies", "shot lives2.png", "shot question.png", 0},
    {0x01850011, "runner dies", "shot question.png", "shot lives1.png", 1},
    // the last: the guard trapped again, the runner's own hole, and the
    // refills of both.
    {0x01850007, "dig", "shot lives1.png", "shot game_over.png", 2},
    {0x0185000A, "guard in a hole", "shot lives1.png", "shot game_over.png", 1},
    {0x01850008, "hole refills", "shot lives1.png", "shot game_over.png", 2},
    {0x01850011, "runner dies", "shot lives1.png", "shot game_over.png", 1},
};

TEST(MerrivaneProgramTest, EachNamedSoundPlaysInThePhaseThatMakesIt) {
  if (!Built()) GTEST_SKIP() << "the program is not built";
  vttest::SoundFiles files;
  std::string error;
  ASSERT_TRUE(vttest::ReadSoundFiles({{"Merrivane.kvd", 0}, {"MerrivaneFX.kvd", 1}, {"Zumbrell.kvd", 10},
                                      {"ZumbrellFX.kvd", 11}},
                                     &files, &error))
      << error;
  ASSERT_NO_FATAL_FAILURE(vttest::ExpectNamedSoundsTellApart(files, kNamedSounds));

  const fs::path base = Base("sounds");
  ProgramRun run;
  ASSERT_TRUE(RunMerrivane(kScript, base, &run)) << ReadFile(base / "out.txt");
  std::vector<vttest::SoundPlay> plays;
  ASSERT_TRUE(vttest::ReadSoundPlays(run.trace, &plays, &error)) << error;
  vttest::ExpectSoundsInTheirPhases(run, files, plays, kNamedSounds);

  // The bonus count loops once, and a stop ends it before the banner shows
  // the code.
  int counts = 0;
  const size_t code = run.Find("shot code.png");
  for (const vttest::SoundPlay& p : plays) {
    if (p.shape != files.shapeOf[kBonusCount]) continue;
    counts++;
    EXPECT_TRUE(p.loop) << run.trace[p.at].text;
    EXPECT_LT(run.Find("sound stop", p.at), code) << "the bonus count started at " << p.time << " ms goes on";
  }
  EXPECT_EQ(counts, 1);
  // The runner lost in its own hole: its death follows the refill's sound at
  // once.
  const WaveShape dies = files.shapeOf[0x01850011], refill = files.shapeOf[0x01850008];
  const vttest::SoundPlay* lastDeath = nullptr;
  for (const vttest::SoundPlay& p : plays)
    if (p.shape == dies) lastDeath = &p;
  ASSERT_NE(lastDeath, nullptr);
  ASSERT_GT(lastDeath, plays.data());
  EXPECT_EQ((lastDeath - 1)->shape, refill) << "the hole's refill before the last death";
  EXPECT_LE(lastDeath->time - (lastDeath - 1)->time, 20ul);
  fs::remove_all(base);
}

// ---- the shots ----

using vttest::CentreOf;
using vttest::CountColour;
using vttest::Pixels;
using vttest::Shot;
using Box = vttest::PixelBox;

Shot Load(const fs::path& file) {
  Shot s;
  EXPECT_TRUE(vttest::LoadShot(file.string(), &s)) << file;
  return s;
}

// The command bar and the HUD beside it (the screen is 240 x 320; the view
// below the bar shows the world's rows from y 20, its columns moved by the
// scroll).
constexpr Box kClock = {47, 25, 80, 39};  // below the bar, right of the flag
constexpr Box kScore = {84, 4, 158, 16};
constexpr Box kPlay = {0, 20, 240, 320};
constexpr unsigned kRunnerShirt = 0x3969E7;
constexpr unsigned kGuardShirt = 0xDE3029;
constexpr unsigned kExitLadder = 0x52E37B;

// The screen point of a cell's centre, with the view's scroll.
POINT OnScreen(int col, int row, int scrollX) { return {col * 20 + 10 - 200 + 120 - scrollX, row * 20 + 10 - 150 + 170}; }

TEST(MerrivaneProgramTest, TheShotsShowEachStep) {
  if (!Built()) GTEST_SKIP() << "the program is not built";
  const fs::path base = Base("shots");
  ProgramRun run;
  ASSERT_TRUE(RunMerrivane(kScript, base, &run)) << ReadFile(base / "out.txt");
  auto shot = [&](const char* name) { return Load(base / name); };
  const Shot level1 = shot("level1.png"), scrolled = shot("scrolled.png"), reveal = shot("reveal.png");
  const Shot climbOut = shot("climb_out.png"), tally = shot("tally.png"), code = shot("code.png");
  const Shot level2 = shot("level2.png"), touched = shot("touched.png"), lives2 = shot("lives2.png");
  const Shot trapped = shot("trapped.png"), question = shot("question.png"), lives1 = shot("lives1.png");
  const Shot nameTyped = shot("name_typed.png"), nameEntry = shot("name_entry.png"), scores = shot("scores.png");

  // The runner near the gem's cell (17, 13) with the view at map 1's right
  // limit (80 pixels); on map 2 the view back at 0, the runner on its start
  // cell's centre; beside the hide spot, the view at map 2's left limit.
  auto runnerAt = [&](const Shot& s, int col, int row, int scrollX, const char* what) {
    const POINT want = OnScreen(col, row, scrollX), got = CentreOf(s, kRunnerShirt, {want.x - 10, want.y - 10, want.x + 10, want.y + 10});
    EXPECT_EQ(got.x, want.x) << what;
    EXPECT_NEAR(got.y, want.y, 1) << what;
  };
  EXPECT_NE(CentreOf(scrolled, kRunnerShirt, {160, 260, 200, 300}).x, -1) << "scrolled.png: the runner near the gem's cell";
  runnerAt(level2, 8, 13, 0, "level2.png: the runner on its start cell");
  runnerAt(trapped, 2, 11, -80, "trapped.png: the runner on the gem's cell beside the hide spot");
  // The guard down in the hole beside it, on the next row.
  const POINT hole = OnScreen(3, 12, -80);
  EXPECT_GT(CountColour(trapped, kGuardShirt, {hole.x - 10, hole.y - 10, hole.x + 10, hole.y + 10}), 10)
      << "trapped.png: the guard in the hole";
  // The reveal: the exit ladder in column 14 down from the top row, which the
  // screen did not show before; the runner climbs out on it.
  const POINT exitTop = OnScreen(14, 0, 80);
  const Box exitColumn = {exitTop.x - 10, 20, exitTop.x + 10, 100};
  EXPECT_EQ(CountColour(scrolled, kExitLadder, exitColumn), 0);
  EXPECT_GT(CountColour(reveal, kExitLadder, exitColumn), 100) << "reveal.png: the exit ladder";
  EXPECT_GT(CountColour(climbOut, kRunnerShirt, exitColumn), 10) << "climb_out.png: the runner on the exit ladder";
  // The blinking sign over the bar's right half: shown at the reveal, not
  // before.
  EXPECT_NE(Pixels(reveal, {150, 0, 192, 20}), Pixels(scrolled, {150, 0, 192, 20}));

  // The HUD: the score's digits change with the score only, the clock starts
  // again on each life, the extra lives shown go down with each death.
  EXPECT_NE(Pixels(level1, kScore), Pixels(scrolled, kScore)) << "a gem taken";
  EXPECT_EQ(Pixels(level2, kScore), Pixels(touched, kScore)) << "2998 both";
  EXPECT_EQ(Pixels(level2, kScore), Pixels(lives2, kScore));
  EXPECT_NE(Pixels(lives2, kScore), Pixels(trapped, kScore)) << "a gem and a guard in a hole";
  // The lives in reserve, whole on the bar: three lives on both maps, the
  // guard's touch, two while the question shows, the give-up.
  vttest::ExpectLivesWhole(VT_BIN_DIR, base.string(),
                           {{"level1.png", 2}, {"level2.png", 2}, {"touched.png", 2}, {"lives2.png", 1},
                            {"question.png", 1}, {"lives1.png", 0}, {"in_hole.png", 0}});
  EXPECT_EQ(Pixels(level2, kClock), Pixels(lives2, kClock)) << "the level's clock starts again on the next life";
  EXPECT_NE(Pixels(level2, kClock), Pixels(touched, kClock)) << "and runs";

  // The tally counts the bonus up under the code it already shows.
  EXPECT_NE(Pixels(tally, {0, 160, 240, 200}), Pixels(code, {0, 160, 240, 200})) << "the bonus counted up";
  EXPECT_EQ(Pixels(tally, {0, 200, 240, 245}), Pixels(code, {0, 200, 240, 245})) << "the code the same";
  // The typed name in the entry, and the table after it shows something else.
  EXPECT_NE(Pixels(nameEntry, {0, 100, 240, 125}), Pixels(nameTyped, {0, 100, 240, 125})) << "the name typed";
  EXPECT_NE(Pixels(nameTyped, kPlay), Pixels(scores, kPlay)) << "the table in place of the entry";
  fs::remove_all(base);
}

// ---- the same script in this process ----

// The checkpoints of the script: where the runner and the guard are, the
// lives and the view at chosen moments. A change to map 1 or map 2 that puts
// the script out of step shows here first.
struct Checkpoint {
  DWORD at;
  const char* what;
  int level, lives;
  int runner;  // the runner's cell, -1: not looked at
  int guard;   // the guard's cell, -1: not looked at
  int itemsLeft;
};

const Checkpoint kCheckpoints[] = {
    {9100, "map 1 in play", 1, 3, Cell(6, 13), -1, 7},
    {15100, "the first gem", 1, 3, Cell(17, 13), -1, 6},
    {17000, "up the first ladder", 1, 3, Cell(12, 12), -1, 6},
    {30800, "the fifth gem", 1, 3, Cell(9, 7), -1, 2},
    {38700, "past the last gem", 1, 3, Cell(19, 3), -1, 0},
    {40500, "out by the exit ladder", 1, 3, Cell(14, 1), -1, 0},
    {47300, "map 2 in play: both on their start cells", 2, 3, Cell(8, 13), Cell(16, 7), 6},
    {57500, "the guard beside the runner", 2, 3, Cell(8, 13), Cell(7, 13), 6},
    {63050, "the next life on the start cell", 2, 2, Cell(8, 13), -1, 6},
    {67000, "at the gem beside the hide spot", 2, 2, Cell(2, 11), Cell(12, 10), 5},
    {72500, "the guard in the hole", 2, 2, Cell(2, 11), Cell(3, 12), 5},
    {76000, "hidden", 2, 2, Cell(1, 11), -1, 5},
    {87050, "the last life", 2, 1, Cell(8, 13), -1, 6},
    {98000, "in its own hole", 2, 1, Cell(2, 12), -1, 5},
};

TEST(MerrivaneScriptInProcess, TheRunnerTheGuardAndTheLivesAlongTheWholeRun) {
  if (!Built()) GTEST_SKIP() << "the program's content is not built";
  RunLog log;
  int status = -1;
  const fs::path base = Base("inproc");
  RunInProcess(kScript, &log, &status, base / "inproc");
  EXPECT_EQ(status, 0);
  // The same run as the program's: the same shots byte for byte, but for
  // question.png, where the two bonus items show in this process at other
  // moments than in the program.
  ProgramRun program;
  ASSERT_TRUE(RunMerrivane(kScript, base / "program", &program)) << ReadFile(base / "program" / "out.txt");
  for (const vttest::ScriptShot& s : vttest::ScriptShots(kScript))
    if (s.file != "question.png") {
      EXPECT_TRUE(ReadFile(base / "inproc" / s.file) == ReadFile(base / "program" / s.file)) << s.file;
    }

  for (const Checkpoint& c : kCheckpoints) {
    const Sample s = At(log, c.at);
    SCOPED_TRACE(std::to_string(c.at) + " ms: " + c.what);
    EXPECT_TRUE(s.playing);
    EXPECT_EQ(s.level, c.level);
    EXPECT_EQ(s.lives, c.lives);
    EXPECT_EQ(s.barLives, std::max(c.lives - 1, 0)) << "the command bar shows the lives beside the one in play";
    if (c.runner >= 0) {
      EXPECT_EQ(s.cell, c.runner) << "col " << s.cell % kBoardCols << " row " << s.cell / kBoardCols;
    }
    if (c.guard >= 0) {
      EXPECT_EQ(s.enemyCell, c.guard) << "col " << s.enemyCell % kBoardCols << " row " << s.enemyCell / kBoardCols;
    }
    EXPECT_EQ(s.itemsLeft, c.itemsLeft);
  }
  // Map 1 was left with the view at its right limit; map 2 starts with it on
  // the runner.
  ASSERT_EQ(log.ends.size(), 4u);
  EXPECT_TRUE(log.ends[0].completed);
  EXPECT_EQ(log.ends[0].level, 1);
  EXPECT_EQ(log.ends[0].lives, 3);
  EXPECT_EQ(log.ends[0].scroll.x, 80) << "map 1 left at its right limit";
  EXPECT_EQ(At(log, 15300).scroll.x, 80) << "the view glided after the runner";
  EXPECT_EQ(log.scrollMax.x, 80);
  EXPECT_EQ(At(log, 47300).scroll.x, 0);
  EXPECT_EQ(At(log, 72500).scroll.x, -80) << "map 2's left limit";
  // Map 2 lost three times, down to no life; the command bar after each.
  for (size_t i = 1; i < 4; i++) {
    EXPECT_FALSE(log.ends[i].completed) << i;
    EXPECT_EQ(log.ends[i].level, 2) << i;
    EXPECT_EQ(log.ends[i].lives, int(3 - i)) << i;
    EXPECT_EQ(At(log, log.ends[i].at + 100).barLives, std::max(int(2 - i), 0)) << i;
  }
  EXPECT_EQ(At(log, 47300).score, kLevel1Won);
  EXPECT_EQ(log.samples.back().score, kFinalScore);

  // Where each death, dig, trap and hide happened.
  std::vector<Played> deaths, digs, traps, hides;
  for (const Played& p : log.sounds) {
    if (p.id == kSoundRunnerDies) deaths.push_back(p);
    if (p.id == kSoundDig) digs.push_back(p);
    if (p.id == kSoundEnemyInHole) traps.push_back(p);
    if (p.id == kSoundHideOpen && traps.size() == 1 && hides.empty()) hides.push_back(p);
  }
  ASSERT_EQ(deaths.size(), 3u);
  // The guard's touch on the start cell.
  EXPECT_EQ(CellAt(deaths[0].runner), Cell(8, 13));
  EXPECT_EQ(deaths[0].enemyCell, Cell(8, 13)) << "the guard reached the runner";
  // The give-up while hidden in the spot, 6 to 7 seconds after the runner
  // went in: the spot lets it out after the close script's wait and hold.
  ASSERT_EQ(hides.size(), 1u);
  EXPECT_EQ(CellAt(hides[0].runner), Cell(1, 11));
  EXPECT_TRUE(deaths[1].hidden) << "given up while hidden";
  EXPECT_EQ(CellAt(deaths[1].runner), Cell(1, 11));
  const DWORD letOut = hides[0].at + CHideSpot::kCloseWaitMs + CHideSpot::kCloseHoldMs;
  EXPECT_LT(deaths[1].at, letOut + 1000) << "before the spot lets it out";
  EXPECT_GT(deaths[1].at, letOut - 1000) << "just before";
  // The last life in the hole the runner dug beside it and stepped into.
  EXPECT_EQ(CellAt(deaths[2].runner), Cell(2, 12));
  EXPECT_NE(deaths[2].enemyCell, Cell(2, 12));
  ASSERT_EQ(digs.size(), 3u);
  EXPECT_EQ(CellAt(digs[0].runner), Cell(2, 11)) << "the trap dug to the right";
  EXPECT_EQ(CellAt(digs[1].runner), Cell(2, 11));
  EXPECT_EQ(CellAt(digs[2].runner), Cell(1, 11)) << "its own hole dug to the right";
  ASSERT_EQ(traps.size(), 2u);
  for (const Played& t : traps) EXPECT_EQ(t.enemyCell, Cell(3, 12)) << "the guard in the dug hole at " << t.at;
  fs::remove_all(base);
}
}  // namespace
