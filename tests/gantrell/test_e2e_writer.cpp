// The writer of Gantrell's end-to-end script (games/Gantrell/e2e): the
// balls follow the seeded deviations, so the script's stylus and key lines
// come from playing the game. The program's own title runs here as the
// program runs it (the script's first registry file, its loop step by step
// on the script's clock); after every pass of the loop the writer looks at
// the game (queries only) and gives the input a player would, each as a
// script line due a millisecond later, which the run then carries out as
// the program will: the script written is the run that happened.
//
// The run: the intro (with a help request), the title, the first game and
// its first-turn intro with the tally; level 1 served by a tap and played by
// the stylus (gantrell_bot.h) with its capsules caught, the three balls of
// the split all let fall for one life, the next turn's tally and the board
// as it was, stretches steered by the keys, the level won; level 2 served
// and lost turn after turn to the game-over picture, a name typed into the
// name entry, the table, the menu and its end button. Shots along the way.
//
// The test fails when the committed script is not the one the game makes
// now; with VT_WRITE_E2E=1 it writes script.txt and expect.txt into
// games/Gantrell/e2e instead (then commit them).
#include <gtest/gtest.h>

#include <gamekit/command_bar.h>
#include <gamekit/game_scene_ex.h>
#include <gamekit/game_title.h>
#include <gamekit/number_display.h>
#include <quarrin/quarrin.h>
#include <vt/headless.h>
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>
#include <unistd.h>

#include "ball.h"
#include "gantrell_bot.h"
#include "gantrell_game.h"
#include "gantrell_player.h"
#include "gantrell_scene.h"
#include "paddle.h"
#include "program_run.h"
#include "test_sandbox.h"
#include "title_run.h"

namespace gantrell_test {
namespace {

namespace fs = std::filesystem;

const fs::path kE2e = VT_GANTRELL_E2E_DIR;

// The lines before play, at fixed times.
struct Fixed {
  DWORD at;
  const char* action;
  const char* comment;
};
const Fixed kOpening[] = {
    {500, "shot intro.png", "The framework's intro; help asked for while it shows."},
    {2000, "help", nullptr},
    {3000, "shot intro_still.png", nullptr},
    {6700, "shot title.png", "The title: the game's picture builds up twice with its sounds."},
    {10300, "shot first_tally1.png",
     "The first game at once: level 1, its tally over the first-turn intro, whose\n"
     "# pictures build up above and below it."},
    {10800, "shot first_tally2.png", nullptr},
    {11000, "shot level1.png", nullptr},
    {11800, "shot first_tally3.png", nullptr},
};

struct Line {
  DWORD at;
  std::string action;
  std::string comment;
};

class Writer {
 public:
  // The script's time: the virtual clock counted from the run's start.
  DWORD Now() const { return vt::headless::Now() - start; }
  // A line due at (the script's time), carried out by this run too.
  void Add(DWORD at, const std::string& action, const std::string& comment = "") {
    lines.push_back({at, action, comment});
    // This run's shots go to its own folder.
    const std::string here = action.rfind("shot ", 0) == 0 ? "shot " + shotDir + "/" + action.substr(5) : action;
    std::string error;
    EXPECT_TRUE(vt::headless::LoadScript((std::to_string(start + at) + " " + here + "\n").c_str(), &error))
        << error;
  }
  // The run starts at from on the virtual clock; the stylus player's input
  // becomes lines due a millisecond later.
  void Start(DWORD from) {
    start = from;
    bot.SetSink([this](const std::string& action) { Add(Now() + 1, action); });
  }
  void Note(const std::string& what) { notes.push_back(std::to_string(Now()) + ": " + what); }

  // After each pass of the loop; force: the loop is about to wait for a
  // message, and the clock will move on to the next line due.
  void Look(bool force);

  std::string Script() const {
    std::vector<Line> sorted = lines;
    std::stable_sort(sorted.begin(), sorted.end(), [](const Line& a, const Line& b) { return a.at < b.at; });
    std::ostringstream out;
    out << "# Gantrell from its intro to the high-score table and out, on the headless\n"
           "# backend at 240 x 320 on a fresh registry file (registry.reg holds the\n"
           "# fixed \"Random\" seed). Written by tests/gantrell/test_e2e_writer.cpp from\n"
           "# a run of the game: do not edit by hand; run the writer again when the\n"
           "# game changes (VT_WRITE_E2E=1).\n";
    for (const Line& l : sorted) {
      if (!l.comment.empty()) out << "# " << l.comment << "\n";
      out << l.at << " " << l.action << "\n";
    }
    return out.str();
  }
  std::string Expect() const {
    std::ostringstream out;
    out << "# The shots of the run in order (a shot is traced only when it was taken)\n"
           "# and the help page; the run itself checks the exit status 0.\n";
    std::vector<Line> sorted = lines;
    std::stable_sort(sorted.begin(), sorted.end(), [](const Line& a, const Line& b) { return a.at < b.at; });
    for (const Line& l : sorted) {
      if (l.action.rfind("shot ", 0) == 0) out << l.action << "\n";
      if (l.action == "help") out << "help Gantrell.HTM\n";
    }
    return out.str();
  }

  std::vector<Line> lines;
  std::vector<std::string> notes;
  std::string shotDir;
  DWORD start = 0;  // the script's 0 on the virtual clock
  std::vector<int> steered;  // how far the keys moved the paddle in each stretch
  std::vector<std::pair<int, int>> barLives;  // level 2's turns: the lives, and what the bar shows
  bool done = false;

 private:
  enum class Phase {
    kOpening,
    kLevel1,      // the stylus plays and catches the capsules until the split
    kLetFall,     // the three balls are let fall
    kAgain,       // the next turn: the tally and the board as it was
    kKeys,        // stretches steered by the keys
    kWin,         // the stylus plays to the last brick
    kLevel2,      // served and lost, turn after turn
    kEnd,         // the game over, the name, the table, the close
  };
  void Shot(DWORD in, const std::string& file, const std::string& comment = "") {
    Add(Now() + in, "shot " + file, comment);
  }
  // A tap that serves the waiting ball where the paddle stands, in ms.
  void Serve(DWORD in) {
    const POINT at = gantrell_bot::Bot::ScreenPoint(int(gGantrell.paddle->CDrawObj::GetPosition()->x),
                                                    gGantrell.field.paddleLine);
    const std::string xy = std::to_string(at.x) + " " + std::to_string(at.y);
    Add(Now() + in, "down " + xy);
    Add(Now() + in + 50, "up " + xy);
  }
  void Key(const char* how, const char* key) { Add(Now() + 1, std::string("key ") + how + " " + key); }
  bool Playing() const {
    CGameScene* s = CGameScene::GetGameScene();
    return s && s->IsPlaying() && gGantrell.player && gGantrell.paddle;
  }
  int Lives() const { return gGantrell.player ? gGantrell.player->GetPropertyValue(gGantrell.player->PLAYERPROP_LIVES) : 0; }
  bool Held() const { return gGantrell.paddle && gGantrell.paddle->GetHeldBall(); }
  // The first cracked brick is shot.
  void LookForACrack();
  // The key stretch: toward the falling ball's meeting point by the arrow
  // keys, until that ball comes near the paddle line.
  void SteerByKeys();

  Phase phase = Phase::kOpening;
  gantrell_bot::Bot bot;
  DWORD nextLook = 0, since = 0;
  bool wasPlaying = false, cracked = false, shotLost = false;
  int turns2 = 0;
  int stretches = 0, stretchFrom = 0;
  const char* heldKey = nullptr;
  bool stretching = false;
};

void Writer::SteerByKeys() {
  CPaddle* paddle = gGantrell.paddle;
  const BALLSET& set = BallSet();
  CBall* ball = nullptr;
  for (CBall* b : gGantrell.balls)
    if (b && b->IsMoving() && !b->IsMissed()) ball = b;
  if (!ball) return;
  const POINT at = *ball->CDrawObj::GetPosition();
  const bool falling = ball->GetAngle() > 1800;
  if (!stretching) {
    // A stretch starts when the ball has left the paddle.
    if (falling || at.y > set.lower - 40) return;
    bot.Lift();
    stretching = true;
    stretchFrom = int(paddle->CDrawObj::GetPosition()->x);
    return;
  }
  // It ends when the ball comes near the paddle line: the stylus takes
  // over again.
  if (falling && at.y > set.lower - 60) {
    if (heldKey) Key("up", heldKey);
    heldKey = nullptr;
    stretching = false;
    stretches++;
    const int to = int(paddle->CDrawObj::GetPosition()->x);
    Note("keys steered the paddle from " + std::to_string(stretchFrom) + " to " + std::to_string(to));
    steered.push_back(std::abs(to - stretchFrom));
    return;
  }
  const int target = falling ? gantrell_bot::Bot::MeetingX(int(at.x), int(at.y), int(ball->GetAngle()), set.lower,
                                                          set.left, set.right)
                             : int(at.x);
  const int px = int(paddle->CDrawObj::GetPosition()->x);
  // A key is held until the paddle is near the point, and pressed again
  // only when it is well off.
  const int off = target - px, slack = heldKey ? 4 : 12;
  const char* want = off > slack ? "RIGHT" : off < -slack ? "LEFT" : nullptr;
  if (want == heldKey) return;
  if (heldKey) Key("up", heldKey);
  if (want) Key("down", want);
  heldKey = want;
}

void Writer::LookForACrack() {
  if (cracked || !gGantrell.player || !gGantrell.player->record) return;
  const CGantrellPlayer* p = gGantrell.player;
  for (int row = 0; row < gantrell_level::kRows; row++)
    for (int k = 0; k < gGantrell.field.n; k++) {
      const uint8_t b = p->record[row * gantrell_level::kCols + gGantrell.field.o + k];
      if (p->hits[row][k] > 0 && p->hits[row][k] < gantrell_level::HitsOf(b)) {
        cracked = true;
        Shot(100, "crack.png", "A brick of two hits cracked.");
        return;
      }
    }
}

void Writer::Look(bool force) {
  const DWORD now = Now();
  if (done || (!force && now < nextLook)) return;
  nextLook = now + 10;  // a look every 10 ms
  const bool playing = Playing();
  if (playing && phase != Phase::kOpening) LookForACrack();
  switch (phase) {
    case Phase::kOpening:
      if (!playing || !Held()) break;
      Shot(300, "field.png", "Level 1 in play: the ball waits on the paddle; a tap serves it.");
      Serve(600);
      phase = Phase::kLevel1;
      since = now + 700;
      bot.SetCatchCapsules(true);
      break;
    case Phase::kLevel1:
      if (now < since) break;
      if (BallsInPlay() >= 2) {
        Shot(250, "split.png", "The capsule caught splits the ball into three; all three are let fall.");
        Note("split");
        bot.SetAvoid(true);
        phase = Phase::kLetFall;
        break;
      }
      bot.Tick();
      break;
    case Phase::kLetFall:
      if (playing) {
        // The last ball missed, falling out: the board as the turn leaves it.
        if (BallsInPlay() == 0 && !shotLost) {
          shotLost = true;
          Shot(1, "lost.png", "All three missed: the board as the turn leaves it.");
        }
        bot.Tick();
        break;
      }
      // The stylus is lifted before the next turn's serve (a press on a
      // press is no tap).
      bot.Lift();
      bot.SetAvoid(false);
      Note("three balls lost");
      Shot(1500, "tally_again.png", "The next turn: the tally alone.");
      phase = Phase::kAgain;
      break;
    case Phase::kAgain:
      if (!playing || !Held()) break;
      Shot(300, "board_again.png", "The board as the lost turn left it; served, then steered by the keys.");
      Serve(600);
      phase = Phase::kKeys;
      since = now + 700;
      break;
    case Phase::kKeys:
      if (now < since || Held()) break;
      if (stretches < 3) {
        SteerByKeys();
        if (stretching) break;
      } else {
        phase = Phase::kWin;
      }
      bot.Tick();
      break;
    case Phase::kWin:
      if (gGantrell.player && gGantrell.player->hitsLeft == 0) {
        bot.Lift();
        Note("level 1 cleared");
        Shot(300, "cleared.png", "The last brick: nothing moves; the level is won 500 ms later.");
        Shot(2500, "won_tally.png", "The tally counts the 1000 points of the won level.");
        Shot(6000, "code.png", "Level 2's code.");
        phase = Phase::kLevel2;
        // Past the code's shot; level 2's first ball waits on the paddle
        // soon after, and nothing else is due then.
        since = now + 6100;
        break;
      }
      bot.Tick();
      break;
    case Phase::kLevel2:
      if (now < since) break;
      if (playing && Held() && !wasPlaying) {
        const std::string turn = std::to_string(++turns2);
        Shot(200, "level2_turn" + turn + ".png", "Level 2, turn " + turn + ": the bar shows the lives left; served and lost.");
        Serve(500);
        wasPlaying = true;
        CGameTitle* title = dynamic_cast<CGameTitle*>(static_cast<CTitle*>(pTitle));
        CCommandBar* bar = title ? title->GetCommandBar() : nullptr;
        barLives.push_back({Lives(), bar && bar->GetLivesDisplay() ? bar->GetLivesDisplay()->GetValue() : -1});
        break;
      }
      if (!playing) wasPlaying = false;
      if (gGantrell.player && gGantrell.player->IsGameOver() && !playing) {
        Note("game over");
        Shot(1000, "game_over.png", "The last life lost: the game-over picture.");
        const DWORD t = Now();
        Add(t + 4000, "shot name_entry.png", "The name entry.");
        Add(t + 5000, "text Ada");
        Add(t + 6000, "shot name_typed.png");
        Add(t + 7000, "key press RETURN");
        Add(t + 8000, "shot scores.png", "The table shows the name.");
        Add(t + 9000, "tap 185 182");
        Add(t + 11500, "shot menu.png", "Out of the table: the menu; its end button, then yes: the program ends.");
        Add(t + 12000, "tap 68 240");
        Add(t + 12500, "shot confirm.png");
        Add(t + 13000, "tap 70 168");
        phase = Phase::kEnd;
        done = true;
        break;
      }
      break;
    case Phase::kEnd:
      break;
  }
}

TEST(GantrellE2EWriter, TheCommittedScriptIsTheRunTheGameMakesNow) {
  vttest::Sandbox sandbox;
  ASSERT_TRUE(sandbox.Open("vt-gantrell-writer"));
  const fs::path opening = fs::path(sandbox.dir) / "opening.txt";
  {
    std::ofstream out(opening);
    for (const Fixed& f : kOpening) out << f.at << " " << f.action << "\n";
  }
  std::string error;
  DWORD start = 0;
  ASSERT_TRUE(vttest::LoadScriptInProcess(opening, kE2e / "registry.reg", sandbox.dir, &error, &start)) << error;
  // Both first-time switches set, as at the program's start.
  CGantrellScene::ResetFirstTimes();
  Writer writer;
  writer.shotDir = sandbox.dir;
  writer.Start(start);
  for (const Fixed& f : kOpening) writer.lines.push_back({f.at, f.action, f.comment ? f.comment : ""});
  {
    // The program's own loop (CTitle::WinMain), with the writer's look
    // after each pass, on the clock the program sees from its start.
    vttest::ClockFrom clock(start);
    QuarrinInitLibrary();
    CGameTitle title(GameTitleDef(u"Gantrell", CreateScene));
    ASSERT_TRUE(title.InitTitle(NULL, TRUE));
    BOOL poll = TRUE;
    MSG msg;
    for (;;) {
      if (poll) {
        if (PeekMessageW(&msg, NULL, 0, 0, PM_REMOVE)) {
          if (msg.message == WM_QUIT) break;
          TranslateMessage(&msg);
          DispatchMessageW(&msg);
        }
      } else {
        const BOOL got = GetMessageW(&msg, NULL, 0, 0);
        if (got <= 0) break;
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
      }
      poll = pScene && pScene->Service() != 0;
      writer.Look(!poll);
      ASSERT_LT(writer.Now(), 3600000u) << "the run did not end";
    }
    QuarrinFreeLibrary();
  }
  for (const std::string& n : writer.notes) std::printf("[ writer   ] %s\n", n.c_str());
  if (!writer.done) {
    for (const std::string& line : vt::headless::Trace()) std::printf("[ trace    ] %s\n", line.c_str());
  }
  ASSERT_TRUE(writer.done) << "the run ended before the table, at " << writer.Now();
  for (const std::string& line : vt::headless::Trace()) EXPECT_NE(line.rfind("msgbox", 0), 0u) << line;
  // Level 2's four turns: a life less each, the bar showing each.
  ASSERT_EQ(writer.barLives.size(), 4u);
  for (size_t i = 0; i < writer.barLives.size(); i++) {
    EXPECT_EQ(writer.barLives[i].first, 4 - int(i)) << "turn " << i + 1;
    EXPECT_EQ(writer.barLives[i].second, writer.barLives[0].second - int(i)) << "turn " << i + 1;
  }
  // The keys steer: each stretch moved the paddle.
  ASSERT_EQ(writer.steered.size(), 3u);
  for (int moved : writer.steered) EXPECT_GT(moved, 20);

  const std::string script = writer.Script(), expect = writer.Expect();
  const char* write = std::getenv("VT_WRITE_E2E");
  if (write && std::string(write) == "1") {
    std::ofstream(kE2e / "script.txt") << script;
    std::ofstream(kE2e / "expect.txt") << expect;
    std::printf("[ writer   ] wrote %s\n", (kE2e / "script.txt").c_str());
    sandbox.Close();
    return;
  }
  // The first line where the committed script and this run part.
  const std::vector<std::string> committed = vttest::Lines(vttest::ReadFile(kE2e / "script.txt"));
  const std::vector<std::string> made = vttest::Lines(script);
  size_t i = 0;
  while (i < committed.size() && i < made.size() && committed[i] == made[i]) i++;
  // On a difference, the script this run made is kept beside the others of
  // the temporary folder, under this process's own name.
  fs::path fresh;
  if (i != committed.size() || i != made.size()) {
    fresh = fs::temp_directory_path() / ("gantrell_e2e_script." + std::to_string(getpid()) + ".txt");
    std::ofstream(fresh) << script;
  }
  EXPECT_TRUE(i == committed.size() && i == made.size())
      << "the game no longer makes the committed run: at line " << i + 1 << " the script has \""
      << (i < committed.size() ? committed[i] : "(its end)") << "\", the run \"" << (i < made.size() ? made[i] : "(its end)")
      << "\"; the script the game makes now is " << fresh << "; run this test with VT_WRITE_E2E=1 to write it and "
      << "expect.txt into " << kE2e;
  EXPECT_EQ(vttest::ReadFile(kE2e / "expect.txt"), expect);
  sandbox.Close();
}

}  // namespace
}  // namespace gantrell_test
