// A whole level with a guard, won by the keys of a script
// (level_with_enemies.txt beside this file): level 2, by its code in the
// menu, from the end-to-end run's first registry file (its fixed "Random").
// The program runs it headless twice: the same shots byte for byte; the
// shots probed where they show the play. The same script on the program's
// own title in this process (the same run: it takes the program's shots
// byte for byte) shows what the screen does not: the guard in its dug hole,
// the gems taken one by one, the exit shown, the runner out through the top
// row, the score with its time bonus, the sounds at those moments.
#include <gtest/gtest.h>

#include <gamekit/game_scene_ex.h>
#include <gamekit/game_title.h>
#include <telbor/connector.h>
#include <telbor/handlers.h>
#include <telbor/messages.h>
#include <vt/ext.h>
#include <vt/headless.h>
#include <windows.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "actor.h"
#include "enemy.h"
#include "hole.h"
#include "merrivane_game.h"
#include "merrivane_level.h"
#include "merrivane_player.h"
#include "merrivane_scene.h"
#include "program_run.h"
#include "shot_pixels.h"
#include "runner.h"
#include "test_sandbox.h"
#include "title_run.h"

namespace {

namespace fs = std::filesystem;
using vttest::ProgramRun;
using vttest::ReadFile;

const fs::path kScript = fs::path(VT_TEST_SOURCE_DIR) / "level_with_enemies.txt";
const fs::path kSeed = fs::path(VT_MERRIVANE_E2E_DIR) / "registry.reg";

bool Built() { return fs::exists(fs::path(VT_BIN_DIR) / "Merrivane"); }

fs::path Base(const char* what) {
  return fs::temp_directory_path() / ("vt-merrivane-" + std::string(what) + "-" + std::to_string(getpid()));
}

// ---- the run's log ----

struct Figure {
  int cell = -1;
  BOOL alive = FALSE;
  int animation = -1;
};

struct Sample {
  DWORD at = 0;
  BOOL playing = FALSE;
  int level = -1, lives = -1, score = -1, itemsLeft = -1;
  Figure runner;
  std::vector<Figure> enemies;
  std::vector<int> holes;  // the cells of the active holes
};

struct RunLog {
  std::vector<Sample> samples;
  std::vector<std::pair<DWORD, UINT>> sounds;
  struct End {
    DWORD at;
    BOOL completed;
    int level, lives, score;
  };
  std::vector<End> ends;
};

RunLog* gLog = nullptr;

Figure Of(CActor* a) {
  Figure f;
  if (!a) return f;
  f.cell = a->GetCell();
  f.alive = a->IsAlive();
  f.animation = a->GetAnimation();
  return f;
}

// The log's times are the script's: GetTickCount counts from its 0 while
// the title runs (vttest::RunGameTitleFrom).
class Sampler : public CClientConnector {
 public:
  void OnAdvise(CServerConnector*, int msg, WPARAM, LPARAM) override {
    if (msg != static_cast<int>(LWM_TIMETICK) || !gLog) return;
    Sample s;
    s.at = GetTickCount();
    CGameScene* scene = CGameScene::GetGameScene();
    s.playing = scene && scene->IsPlaying();
    if (CMerrivanePlayer* p = gWorld.player) {
      s.level = p->GetPropertyValue(p->PLAYERPROP_LEVEL);
      s.lives = p->GetPropertyValue(p->PLAYERPROP_LIVES);
      s.score = p->GetPropertyValue(p->PLAYERPROP_SCORE);
    }
    if (gWorld.board) s.itemsLeft = gWorld.board->GetItemsLeft();
    s.runner = Of(gWorld.runner);
    for (CEnemy* e : gWorld.enemies)
      if (e && e->IsAlive()) s.enemies.push_back(Of(e));
    for (CHole* h : gWorld.holes)
      if (h && h->IsActive()) s.holes.push_back(h->GetCell());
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
    if (IsPlaying() && p)
      gLog->ends.push_back({GetTickCount(), completed, p->GetPropertyValue(p->PLAYERPROP_LEVEL),
                            p->GetPropertyValue(p->PLAYERPROP_LIVES), p->GetPropertyValue(p->PLAYERPROP_SCORE)});
    CMerrivaneScene::EndPlay(completed);
  }
  void PlayAudio(UINT id, BOOL loop, int x, int volume, BOOL wait, BOOL giveRef, CAudioNotify* notify) override {
    gLog->sounds.push_back({GetTickCount(), id});
    CMerrivaneScene::PlayAudio(id, loop, x, volume, wait, giveRef, notify);
  }

 private:
  Sampler sampler;
};

CScene* CreateLoggedScene(LPARAM) { return new LoggedScene; }

// The script run on the game's title in this process as the program runs
// it (WinMain on the title's loop, from the end-to-end run's first registry
// file, no single-instance folder), its shots into the sandbox's folder;
// *status: the title's exit status.
void RunInProcess(RunLog* log, int* status, vttest::Sandbox* sandbox) {
  ASSERT_TRUE(sandbox->Open("vt-merrivane-level"));
  std::string error;
  DWORD start = 0;
  ASSERT_TRUE(vttest::LoadScriptInProcess(kScript, kSeed, sandbox->dir, &error, &start)) << error;
  gLog = log;
  *status = vttest::RunGameTitleFrom(GameTitleDef(u"Merrivane", CreateLoggedScene), start);
  gLog = nullptr;
  for (const std::string& line : vt::headless::Trace()) EXPECT_NE(line.rfind("msgbox", 0), 0u) << line;
}


// The program itself with the script in a fresh folder dir, from a copy of
// the end-to-end run's first registry file beside a copy of the script (in
// the folder dir + "-script").
bool RunMerrivane(const fs::path& dir, ProgramRun* run) {
  const fs::path scriptDir = dir.string() + "-script";
  fs::remove_all(scriptDir);
  fs::create_directories(scriptDir);
  fs::copy_file(kScript, scriptDir / kScript.filename());
  fs::copy_file(kSeed, scriptDir / "registry.reg");
  return vttest::RunProgram("Merrivane", scriptDir / kScript.filename(), dir, run);
}

// ---- the shots ----

using vttest::Shot;

Shot Load(const fs::path& file) {
  Shot s;
  EXPECT_TRUE(vttest::LoadShot(file.string(), &s)) << file;
  return s;
}

// Pixels of a colour in screen cell (col, row) of the playfield (20 x 20
// tiles below the 20-pixel bar).
int InCell(const Shot& s, int col, int row, unsigned colour) {
  return vttest::CountColour(s, colour, vttest::PixelBox{col * 20, 20 + row * 20, col * 20 + 20, 40 + row * 20});
}

// The figures' own colours: the runner's blue shirt, the guard's dark red
// trousers; the exit ladder's light green.
constexpr unsigned kRunnerShirt = 0x3969E7, kGuardTrousers = 0x421818, kExitLadder = 0x52E37B;

// What the script plays (its comments tell the same).
constexpr int kMap = 2;
constexpr int kGems = 6;
// The gems, two traps, two guards lost, the coin the runner passes at (12,7).
constexpr int kWonScore = kPointsAllItems + 2 * kPointsEnemyInHole + 2 * kPointsEnemyDies + kPointsScoreBonus;
constexpr int kTimeBonus = 1500;  // more than three quarters of the 175 s left

TEST(MerrivaneLevelProgramTest, TheLevelIsWonTheSameTwiceAndTheShotsShowThePlay) {
  if (!Built()) GTEST_SKIP() << "the program is not built";
  const fs::path base = Base("level");
  ProgramRun a, b;
  ASSERT_TRUE(RunMerrivane(base / "a", &a)) << ReadFile(base / "a" / "out.txt");
  ASSERT_TRUE(RunMerrivane(base / "b", &b)) << ReadFile(base / "b" / "out.txt");

  EXPECT_EQ(vttest::TraceTexts(a, "msgbox"), std::vector<std::string>{});
  const std::vector<std::string> shots = vttest::TraceTexts(a, "shot ");
  EXPECT_EQ(shots.size(), vttest::ScriptShots(kScript).size()) << "every shot was taken";
  EXPECT_EQ(vttest::ShotsDifferBetween(a, b, shots), "");
  // (The close's own words after it: the shell's, the music stopped.)
  EXPECT_EQ(vttest::LastTraceText(a, {"shell ", "sound stop"}), "quit");

  // The first trap: the runner on (4,11) beside the hole it dug at (5,12),
  // the guard down in it (the view at the board's left edge).
  const Shot trapped = Load(a.dir / "trapped.png");
  EXPECT_GT(InCell(trapped, 4, 11, kRunnerShirt), 0) << "the runner on its cell";
  EXPECT_EQ(InCell(trapped, 4, 11, kGuardTrousers), 0);
  EXPECT_GT(InCell(trapped, 5, 12, kGuardTrousers), 0) << "the guard in its hole";
  EXPECT_EQ(InCell(trapped, 5, 11, kGuardTrousers), 0) << "down in it, not above it";
  // The second: the runner on (17,11), the guard in the hole at (16,12);
  // the view scrolled eight columns right after the runner.
  const Shot again = Load(a.dir / "trapped_again.png");
  EXPECT_GT(InCell(again, 17 - 8, 11, kRunnerShirt), 0) << "the runner on its cell";
  EXPECT_GT(InCell(again, 16 - 8, 12, kGuardTrousers), 0) << "the guard in its hole";
  EXPECT_EQ(InCell(again, 16 - 8, 11, kGuardTrousers), 0);

  // The exit ladder (column 3, rows 0 to 3) is not drawn while gems are
  // left, and drawn once the last is taken: the runner climbs it, then
  // stands in the top row.
  for (const char* shot : {"start.png", "trapped.png"}) {
    const Shot s = Load(a.dir / shot);
    for (int row = 0; row < 4; row++) EXPECT_EQ(InCell(s, 3, row, kExitLadder), 0) << shot << " row " << row;
  }
  const Shot ladder = Load(a.dir / "ladder.png");
  for (int row = 0; row < 2; row++) EXPECT_GT(InCell(ladder, 3, row, kExitLadder), 0) << "row " << row;
  EXPECT_GT(InCell(ladder, 3, 2, kRunnerShirt) + InCell(ladder, 3, 3, kRunnerShirt), 0) << "the runner on it";
  const Shot out = Load(a.dir / "out.png");
  EXPECT_GT(InCell(out, 3, 0, kRunnerShirt), 0) << "the runner in the top row";
  EXPECT_GT(InCell(out, 3, 1, kExitLadder), 0);

  // The time bonus counted: the tally's line (below the cup) changed, the
  // score in the bar counted along.
  const Shot bonus = Load(a.dir / "bonus.png"), tally = Load(a.dir / "tally.png");
  int line = 0, bar = 0;
  for (int y = 0; y < bonus.height; y++)
    for (int x = 0; x < bonus.width; x++)
      if (bonus.At(x, y) != tally.At(x, y)) (y < 20 ? bar : line)++;
  EXPECT_GT(bar, 0) << "the score did not count";
  EXPECT_GT(line, 0) << "the bonus did not show";
  fs::remove_all(base);
}

TEST(MerrivaneLevelInProcess, TheGuardFallsIntoDugHolesTheGemsGoAndTheRunnerLeavesThroughTheTop) {
  if (!Built()) GTEST_SKIP() << "the program's content is not built";
  RunLog log;
  int status = -1;
  vttest::Sandbox sandbox;
  RunInProcess(&log, &status, &sandbox);
  EXPECT_EQ(status, 0);

  // The same run as the program's: the same shots byte for byte.
  const fs::path base = Base("level-inproc");
  ProgramRun program;
  ASSERT_TRUE(RunMerrivane(base, &program)) << ReadFile(base / "out.txt");
  for (const vttest::ScriptShot& s : vttest::ScriptShots(kScript))
    EXPECT_TRUE(ReadFile(fs::path(sandbox.dir) / s.file) == ReadFile(base / s.file)) << s.file;
  fs::remove_all(base);
  fs::remove_all(base.string() + "-script");
  sandbox.Close();

  // The play of level 2, from its start to the exit.
  std::vector<Sample> play;
  for (const Sample& s : log.samples)
    if (s.playing && s.level == kMap) play.push_back(s);
  ASSERT_FALSE(play.empty()) << "level 2 never played";
  EXPECT_EQ(play.front().itemsLeft, kGems);
  EXPECT_EQ(play.front().score, 0);
  for (size_t i = 1; i < play.size(); i++) {
    EXPECT_EQ(play[i].lives, 3) << play[i].at;
    EXPECT_TRUE(play[i].runner.alive) << play[i].at << " ms: the runner died";
    const int taken = play[i - 1].itemsLeft - play[i].itemsLeft;
    EXPECT_TRUE(taken == 0 || taken == 1) << play[i].at << " ms: " << taken << " gems at once";
  }

  auto times = [&](UINT id) {
    std::vector<DWORD> at;
    for (const auto& [t, sound] : log.sounds)
      if (sound == id) at.push_back(t);
    return at;
  };
  auto sampleAt = [&](DWORD t) {
    Sample last;
    for (const Sample& s : log.samples)
      if (s.at <= t) last = s;
    return last;
  };
  // Two holes dug, a guard falls into each: +50 at once, with the guard on
  // the cell of an open hole; each is lost in it when it closes (+100).
  const std::vector<DWORD> dug = times(kSoundDig), fell = times(kSoundEnemyInHole), lost = times(kSoundEnemyDies);
  ASSERT_EQ(dug.size(), 2u);
  ASSERT_EQ(fell.size(), 2u);
  ASSERT_EQ(lost.size(), 2u);
  for (size_t i = 0; i < 2; i++) {
    EXPECT_LT(dug[i], fell[i]);
    EXPECT_LT(fell[i], lost[i]);
    const Sample before = sampleAt(fell[i] - 1), after = sampleAt(fell[i] + 1);
    EXPECT_EQ(after.score, before.score + kPointsEnemyInHole) << "trap " << i;
    ASSERT_EQ(after.enemies.size(), 1u) << "trap " << i;
    const std::vector<int>& holes = after.holes;
    EXPECT_NE(std::find(holes.begin(), holes.end(), after.enemies[0].cell), holes.end())
        << "trap " << i << ": the guard on cell " << after.enemies[0].cell << ", not in a hole";
    EXPECT_EQ(after.enemies[0].animation, int(ActorAnim::InHole));
    EXPECT_EQ(sampleAt(lost[i] + 1).score, after.score + kPointsEnemyDies) << "trap " << i;
    EXPECT_TRUE(sampleAt(lost[i] + 1).enemies.empty()) << "trap " << i;
  }
  EXPECT_EQ(times(kSoundRunnerDies).size(), 0u);
  EXPECT_EQ(times(kSoundScoreBonus).size(), 1u) << "the coin taken once";
  // Each gem with its sound, the last with its own, then the exit shows and
  // the runner climbs out through the top row: the level won once.
  const std::vector<DWORD> gems = times(kSoundItemTaken), lastGem = times(kSoundLastItem);
  EXPECT_EQ(gems.size(), size_t(kGems));
  ASSERT_EQ(lastGem.size(), 1u);
  EXPECT_EQ(sampleAt(lastGem[0] + 1).itemsLeft, 0);
  ASSERT_EQ(log.ends.size(), 1u);
  const RunLog::End& won = log.ends[0];
  EXPECT_TRUE(won.completed);
  EXPECT_EQ(won.level, kMap);
  EXPECT_EQ(won.lives, 3);
  EXPECT_EQ(won.score, kWonScore);
  EXPECT_GT(won.at, lastGem[0]);
  const std::vector<DWORD> exits = times(0x0B850003), counts = times(CStandardScene::kBonusSound);
  ASSERT_EQ(exits.size(), 1u);
  EXPECT_EQ(exits[0], won.at);
  const Sample atExit = sampleAt(won.at - 1);
  EXPECT_EQ(atExit.runner.cell, 3) << "the runner in the top row, on the exit ladder";
  ASSERT_FALSE(counts.empty());
  EXPECT_GE(counts[0], won.at);
  // The time bonus counted into the score before level 3 starts.
  const Sample next = sampleAt(vttest::ScriptShots(kScript).back().at);
  EXPECT_EQ(next.level, kMap + 1);
  EXPECT_EQ(next.score, kWonScore + kTimeBonus);
}

}  // namespace
