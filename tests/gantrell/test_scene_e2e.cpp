// The program itself with its end-to-end script (games/Gantrell/e2e, written
// by test_e2e_writer.cpp), on fresh registry files with the script's fixed
// "Random" seed:
// - twice: the same screenshots byte for byte, no message box, the same
//   registry file with the typed name, the score and level 2 in the
//   high-score table, the settings and the name as the next default; the
//   score the table holds is what the run's hits, capsules and bonus made;
// - the help the script asks for at the intro: the rules page beside the
//   program;
// - the sounds of the run: the trace shows a sound by its size and format
//   only, so each sound the game plays is found by its wave image in the
//   files beside the program and looked for in the phase that makes it
//   (the serve, the paddle, cracks and breaks, the capsules, the three
//   balls of the split lost, nothing after the last brick, the bonus count
//   looped and stopped, level 2's lost balls);
// - the shots probed where they show the play: the field, a cracked brick,
//   the three balls, the tally alone and the board as the lost turn left
//   it, the won level's tally, the table; the walls on both sides;
// - the first turn's tally read over the first-turn intro (the contrast
//   under its text at each step of the intro).
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "game_run_checks.h"
#include "gantrell_game.h"
#include "program_run.h"
#include "program_sounds.h"
#include "shot_pixels.h"
#include "text_contrast.h"

namespace {

namespace fs = std::filesystem;
using vttest::ProgramRun;
using vttest::ReadFile;

const fs::path kE2e = VT_GANTRELL_E2E_DIR;
const fs::path kScript = kE2e / "script.txt";

constexpr UINT kSoundServe = 0x01850001;
constexpr UINT kSoundPaddle = 0x01850002;
constexpr UINT kSoundLarge = 0x01850006;
constexpr UINT kSoundSplit = 0x01850008;  // the bell's too: level 1 has none
constexpr UINT kSoundLost = 0x0185000E;
constexpr UINT kSoundBonusCount = 0x0B850007;

bool Built() { return fs::exists(fs::path(VT_BIN_DIR) / "Gantrell"); }

fs::path Base(const char* what) {
  return fs::temp_directory_path() / ("vt-gantrell-" + std::string(what) + "-" + std::to_string(getpid()));
}

bool RunGantrell(const fs::path& dir, ProgramRun* run) { return vttest::RunProgram("Gantrell", kScript, dir, run); }

bool ReadSounds(vttest::SoundFiles* files, std::string* error) {
  return vttest::ReadSoundFiles({{"Gantrell.kvd", 0}, {"GantrFX.kvd", 1}, {"Zumbrell.kvd", 10}, {"ZumbrellFX.kvd", 11}},
                                files, error);
}

int Heard(const std::vector<vttest::SoundPlay>& plays, const vttest::SoundFiles& files, UINT id) {
  int n = 0;
  for (const vttest::SoundPlay& p : plays) n += p.shape == files.shapeOf.at(id);
  return n;
}

TEST(GantrellProgramTest, TheScriptRunsTheSameTwiceAndLeavesTheTable) {
  if (!Built()) GTEST_SKIP() << "the program is not built";
  const fs::path base = Base("e2e");
  ProgramRun a, b;
  ASSERT_TRUE(RunGantrell(base / "a", &a)) << ReadFile(base / "a" / "out.txt");
  ASSERT_TRUE(RunGantrell(base / "b", &b)) << ReadFile(base / "b" / "out.txt");
  EXPECT_EQ(vttest::TraceTexts(a, "msgbox"), std::vector<std::string>{});
  const std::vector<std::string> shots = vttest::TraceTexts(a, "shot ");
  EXPECT_EQ(shots.size(), vttest::ScriptShots(kScript).size()) << "every shot was taken";
  EXPECT_EQ(vttest::ShotsDifferBetween(a, b, shots), "");
  // The menu's end button ended the program: nothing had to close it.
  EXPECT_EQ(a.Find("close"), a.trace.size());

  const std::string reg = ReadFile(a.dir / "registry.reg");
  EXPECT_EQ(reg, ReadFile(b.dir / "registry.reg"));
  // The score the run made: 20 a hit (each a crack or a break), 100 a
  // capsule caught (the large paddle and the split), 1000 for level 1.
  vttest::SoundFiles files;
  std::string error;
  ASSERT_TRUE(ReadSounds(&files, &error)) << error;
  std::vector<vttest::SoundPlay> plays;
  ASSERT_TRUE(vttest::ReadSoundPlays(a.trace, &plays, &error)) << error;
  // (The first-turn intro plays the break's sound once.)
  const int hits = Heard(plays, files, kSoundCrack) + Heard(plays, files, kSoundBreak) - 1;
  const int capsules = Heard(plays, files, kSoundLarge) + Heard(plays, files, kSoundSplit);
  EXPECT_EQ(capsules, 2);
  const unsigned score = unsigned(hits * kBrickPoints + capsules * 100 + 1000);
  // The game's store after the one game: the name, that score, level 2
  // reached at the default difficulty.
  vttest::ExpectOneGameInTheStore(reg, "Gantrell", {"Ada", score, 2, 1});
  fs::remove_all(base);
}

TEST(GantrellProgramTest, HelpOpensTheRulesPage) {
  if (!Built()) GTEST_SKIP() << "the program is not built";
  const fs::path base = Base("help");
  ProgramRun run;
  ASSERT_TRUE(RunGantrell(base, &run)) << ReadFile(base / "out.txt");
  vttest::ExpectTheRulesPage(run, "Gantrell", VT_BIN_DIR);
  fs::remove_all(base);
}

// The phases of the run and the sounds heard in each.
const std::vector<vttest::NamedSound> kNamedSounds = {
    // The title's picture builds up twice, each time with its two sounds;
    // the first-turn intro has its own two.
    {kSoundTitleStep, "title step", "shot intro_still.png", "shot level1.png", 2},
    {kSoundTitle, "title", "shot intro_still.png", "shot level1.png", 3},
    {kSoundBreak, "turn intro", "shot intro_still.png", "shot level1.png", 1},
    // Level 1: a tap serves; the paddle returns the ball, bricks break and
    // crack; both capsules caught; no ball lost until the split.
    {kSoundServe, "serve", "shot intro.png", "shot field.png", 0},
    {kSoundServe, "serve", "shot field.png", "shot split.png", -1},
    {kSoundPaddle, "paddle", "shot field.png", "shot crack.png", -1},
    {kSoundBreak, "break", "shot field.png", "shot crack.png", -1},
    {kSoundCrack, "crack", "shot field.png", "shot crack.png", 1},
    {kSoundLarge, "large paddle caught", "shot field.png", "shot cleared.png", 1},
    {kSoundSplit, "split caught", "shot field.png", "shot split.png", 1},
    {kSoundLost, "ball lost", "shot field.png", "shot split.png", 0},
    // The three balls of the split are all missed, one life.
    {kSoundLost, "ball lost", "shot split.png", "shot tally_again.png", 3},
    // Served again, played to the last brick; after it nothing moves or
    // sounds until the level's end, then the bonus is counted, looped.
    {kSoundServe, "serve", "shot tally_again.png", "shot cleared.png", 1},
    {kSoundLost, "ball lost", "shot tally_again.png", "shot cleared.png", 0},
    {kSoundPaddle, "paddle", "shot cleared.png", "shot won_tally.png", 0},
    {kSoundBreak, "break", "shot cleared.png", "shot level2_turn1.png", 0},
    {kSoundCrack, "crack", "shot cleared.png", "shot level2_turn1.png", 0},
    {kSoundBonusCount, "bonus count", "shot field.png", "shot cleared.png", 0},
    {kSoundBonusCount, "bonus count", "shot cleared.png", "shot code.png", 1},
    {kSoundBonusCount, "bonus count", "shot code.png", "shot confirm.png", 0},
    // Level 2: four turns, each served and lost.
    {kSoundServe, "serve", "shot level2_turn1.png", "shot game_over.png", 4},
    {kSoundLost, "ball lost", "shot level2_turn1.png", "shot game_over.png", 4},
    {kSoundLost, "ball lost", "shot game_over.png", "shot confirm.png", 0},
    {kSoundExtraLife, "extra life", "shot intro.png", "shot confirm.png", 0},
};

TEST(GantrellProgramTest, EachNamedSoundPlaysInThePhaseThatMakesIt) {
  if (!Built()) GTEST_SKIP() << "the program is not built";
  vttest::SoundFiles files;
  std::string error;
  ASSERT_TRUE(ReadSounds(&files, &error)) << error;
  ASSERT_NO_FATAL_FAILURE(vttest::ExpectNamedSoundsTellApart(files, kNamedSounds));
  const fs::path base = Base("sounds");
  ProgramRun run;
  ASSERT_TRUE(RunGantrell(base, &run)) << ReadFile(base / "out.txt");
  std::vector<vttest::SoundPlay> plays;
  ASSERT_TRUE(vttest::ReadSoundPlays(run.trace, &plays, &error)) << error;
  vttest::ExpectSoundsInTheirPhases(run, files, plays, kNamedSounds);
  // The looped bonus count is stopped before level 2's play.
  const size_t cleared = run.Find("shot cleared.png"), turn = run.Find("shot level2_turn1.png", cleared);
  bool stopped = false;
  for (size_t i = cleared; i < turn && i < run.trace.size(); i++) stopped |= run.trace[i].text == "sound stop";
  EXPECT_TRUE(stopped) << "the bonus count's loop stops";
  fs::remove_all(base);
}

// ---- the shots ----

bool Near(unsigned p, unsigned r, unsigned g, unsigned b) {
  auto d = [](unsigned x, unsigned y) { return x > y ? x - y : y - x; };
  return d(p >> 16 & 0xFF, r) <= 8 && d(p >> 8 & 0xFF, g) <= 8 && d(p & 0xFF, b) <= 8;
}

int Count(const vttest::Shot& s, vttest::PixelBox box, bool (*test)(unsigned)) {
  int n = 0;
  for (unsigned p : vttest::Pixels(s, box)) n += test(p);
  return n;
}

bool White(unsigned p) { return (p >> 16 & 0xFF) >= 240 && (p >> 8 & 0xFF) >= 240 && (p & 0xFF) >= 240; }
bool Dark(unsigned p);
// The balls within a box: white blobs of a ball's size (a capsule's white
// streak is a line).
int Balls(const vttest::Shot& s, vttest::PixelBox box) {
  std::vector<char> seen(size_t(s.width) * size_t(s.height), 0);
  int balls = 0;
  for (int y = box.top; y < box.bottom; y++)
    for (int x = box.left; x < box.right; x++) {
      if (seen[size_t(y) * size_t(s.width) + size_t(x)] || !White(s.At(x, y))) continue;
      int left = x, right = x, top = y, bottom = y;
      std::vector<POINT> todo = {{x, y}};
      seen[size_t(y) * size_t(s.width) + size_t(x)] = 1;
      while (!todo.empty()) {
        const POINT p = todo.back();
        todo.pop_back();
        left = std::min(left, int(p.x)), right = std::max(right, int(p.x));
        top = std::min(top, int(p.y)), bottom = std::max(bottom, int(p.y));
        for (const POINT d : {POINT{1, 0}, POINT{-1, 0}, POINT{0, 1}, POINT{0, -1}}) {
          const int nx = int(p.x + d.x), ny = int(p.y + d.y);
          if (nx < box.left || nx >= box.right || ny < box.top || ny >= box.bottom) continue;
          char& mark = seen[size_t(ny) * size_t(s.width) + size_t(nx)];
          if (mark || !White(s.At(nx, ny))) continue;
          mark = 1;
          todo.push_back({nx, ny});
        }
      }
      const int w = right - left + 1, h = bottom - top + 1;
      balls += w >= 4 && w <= 7 && h >= 4 && h <= 7;
    }
  return balls;
}

bool Dark(unsigned p) { return (p >> 16 & 0xFF) < 80 && (p >> 8 & 0xFF) < 80 && (p & 0xFF) < 80; }

vttest::Shot LoadShotFile(const fs::path& file) {
  vttest::Shot s;
  EXPECT_TRUE(vttest::LoadShot(file.string(), &s)) << file;
  return s;
}

TEST(GantrellProgramTest, TheShotsShowTheFieldACrackTheSplitTheBoardKeptTheTallyAndTheTable) {
  if (!Built()) GTEST_SKIP() << "the program is not built";
  const fs::path base = Base("shots");
  ProgramRun run;
  ASSERT_TRUE(RunGantrell(base, &run)) << ReadFile(base / "out.txt");
  auto load = [&](const char* name) { return LoadShotFile(base / name); };
  // At 240 x 320 the field's top is at y 8, cells of 12 x 8 from x 12 show
  // level columns 0-17: row 3 at y 32, row 4 at y 40. A wall stands on
  // each side, from the top to the paddle line.
  const vttest::Shot field = load("field.png"), crack = load("crack.png"), split = load("split.png");
  ASSERT_EQ(field.width, 240);
  auto cellX = [](int col) { return 12 + col * 12; };
  for (int col = 1; col <= 15; col++) {
    const int x = cellX(col) + 6;
    const bool two = col >= 6 && col <= 10;
    EXPECT_TRUE(two ? Near(field.At(x, 36), 200, 200, 210) : Near(field.At(x, 36), 220, 60, 50)) << "row 3, " << col;
    EXPECT_TRUE(Near(field.At(x, 44), 60, 170, 80)) << "row 4, " << col;
  }
  auto metal = [](unsigned p) { return Near(p, 150, 156, 170); };
  EXPECT_GT(Count(field, {0, 24, 12, 296}, metal), 12 * 272 / 4) << "the left wall";
  EXPECT_GT(Count(field, {228, 24, 240, 296}, metal), 12 * 272 / 4) << "the right wall";
  // The ball waits on the paddle at the bottom.
  EXPECT_GT(Count(field, {0, 295, 240, 312}, White), 0) << "the ball on the paddle";
  // A brick of two hits shows its crack: one of the middle five cells of
  // row 3 still shows the brick's face, in another picture than the field
  // showed.
  int cracked = 0;
  for (int col = 6; col <= 10; col++) {
    const vttest::PixelBox cell = {cellX(col), 32, cellX(col) + 12, 40};
    int face = 0;
    for (unsigned p : vttest::Pixels(crack, cell)) face += Near(p, 200, 200, 210);
    cracked += face > 20 && vttest::Pixels(crack, cell) != vttest::Pixels(field, cell);
  }
  EXPECT_GT(cracked, 0) << "a cracked brick";
  // The split: three balls in flight.
  EXPECT_EQ(Balls(split, {0, 24, 240, 296}), 3);
  // The turn after the lost one: the tally alone (where the first turn's
  // intro showed its picture above the tally, the tally's own background),
  // then the board exactly as the lost turn left it.
  const vttest::Shot first = load("level1.png"), again = load("tally_again.png"), won = load("won_tally.png");
  EXPECT_EQ(again.At(30, 110), won.At(30, 110)) << "the tally's background";
  EXPECT_NE(first.At(30, 110), won.At(30, 110)) << "the intro's picture";
  const vttest::Shot lost = load("lost.png"), board = load("board_again.png");
  const vttest::PixelBox bricks = {0, 24, 240, 88};
  EXPECT_EQ(vttest::Pixels(board, bricks), vttest::Pixels(lost, bricks)) << "the board as it was";
  int standing = 0;
  for (unsigned p : vttest::Pixels(board, bricks)) standing += Near(p, 60, 170, 80);
  EXPECT_GT(standing, 0) << "bricks still standing";
  EXPECT_LT(standing, 15 * 6 * 12) << "bricks already broken";
  // The tally of the won level: the trophy's gold in the middle, no brick.
  EXPECT_TRUE(Near(won.At(120, 100), 239, 195, 82)) << std::hex << won.At(120, 100);
  EXPECT_FALSE(Near(won.At(88, 36), 220, 60, 50));
  // The table: the typed name in its first row, nothing in the second.
  const vttest::Shot table = load("scores.png");
  EXPECT_GT(Count(table, {46, 44, 100, 60}, Dark), 10) << "the name";
  EXPECT_EQ(Count(table, {46, 68, 100, 84}, Dark), 0) << "no second name";
  fs::remove_all(base);
}

// The first turn's tally ("LEVEL 1") and the first-turn intro share the
// screen: at each step of the intro the shots catch, the tally's letters and
// digits are drawn whole, as the later turn's tally alone shows them, and
// every other pixel of their box is dark enough to read the gold on; the
// intro's pictures show beside it.
TEST(GantrellProgramTest, TheFirstTallyReadsOverTheFirstTurnIntro) {
  if (!Built()) GTEST_SKIP() << "the program is not built";
  const fs::path base = Base("tally");
  ProgramRun run;
  ASSERT_TRUE(RunGantrell(base, &run)) << ReadFile(base / "out.txt");
  auto load = [&](const char* name) { return LoadShotFile(base / name); };
  auto gold = [](unsigned p) {
    const vttest::Rgb c = vttest::Split(p);
    return c.r > 180 && c.g > 140 && c.b < 140;
  };
  // The tally alone: its glyphs and their box.
  const vttest::Shot alone = load("tally_again.png");
  ASSERT_EQ(alone.width, 240);
  vttest::PixelBox box = {240, 320, -1, -1};
  unsigned ink = 0;
  for (int y = 100; y < 220; y++)
    for (int x = 0; x < 240; x++)
      if (gold(alone.At(x, y))) {
        box = {std::min(box.left, x), std::min(box.top, y), std::max(box.right, x + 1), std::max(box.bottom, y + 1)};
        ink = alone.At(x, y);
      }
  ASSERT_LT(box.left, box.right) << "the tally alone shows its text";
  const std::vector<unsigned> text = vttest::Pixels(alone, box);
  for (const char* name : {"first_tally1.png", "first_tally2.png", "level1.png", "first_tally3.png"}) {
    SCOPED_TRACE(name);
    const vttest::Shot shot = load(name);
    const std::vector<unsigned> here = vttest::Pixels(shot, box);
    ASSERT_EQ(here.size(), text.size());
    int lost = 0;
    for (size_t i = 0; i < text.size(); i++) lost += gold(text[i]) && here[i] != text[i];
    EXPECT_EQ(lost, 0) << "the tally's glyphs drawn whole";
    const vttest::TextBoxLook look = vttest::LookAtTextBox(
        here, [&](unsigned p) { return gold(p) || std::max({p >> 16 & 0xFF, p >> 8 & 0xFF, p & 0xFF}) < 32; },
        vttest::Split(ink));
    EXPECT_GT(look.text, 100) << "the tally is drawn";
    EXPECT_GE(look.worst, vttest::kReadableContrast) << "a pixel under the tally is too light to read the gold on";
    // The intro's picture shows too, outside the tally's box.
    EXPECT_NE(vttest::Pixels(shot, {0, 24, 240, box.top}), vttest::Pixels(alone, {0, 24, 240, box.top}))
        << "the intro's picture";
  }
  fs::remove_all(base);
}

}  // namespace
