// The program itself with its end-to-end script (games/Dravolet/e2e), on
// fresh registry files with the script's fixed "Random" seed:
// - twice: the same screenshots byte for byte, no message box, the same
//   registry file with the typed name and score in the high-score table, the
//   settings of one game played and the name as the next default;
// - the help the script asks for at the intro: the rules page beside the
//   program; a tap and Escape during the intro change nothing;
// - the sounds of the run: the trace shows a sound by its size and format
//   only, so each sound the game plays is found by its wave image in the
//   files beside the program, and looked for in the phase that makes it;
// - the shots probed where they show the play: the traffic on its own rows,
//   the bottom row empty, the traveller on its house, the tally and its code,
//   the name typed into the entry;
// - a second short run steers the first traveller home by taps alone.
// And the same script on the program's own title in this process, on the
// title's own loop (the same run: it takes the program's shots byte for
// byte), where the test API shows what the screen does not: lives and score
// after each step, every EndPlay with its result, and the pools along the
// whole run.
#include <gtest/gtest.h>

#include <gamekit/game_title.h>
#include <gamekit/level_code.h>
#include <gamekit/number_display.h>
#include <gamekit/object_pool.h>
#include <gamekit/tile_map.h>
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
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "bar_digits.h"
#include "crossing_walker.h"
#include "destination_marker.h"
#include "dravolet_controller.h"
#include "dravolet_game.h"
#include "dravolet_level.h"
#include "dravolet_player.h"
#include "dravolet_scene.h"
#include "lane_object.h"
#include "game_run_checks.h"
#include "program_run.h"
#include "program_sounds.h"
#include "shot_pixels.h"
#include "test_sandbox.h"
#include "title_run.h"
#include "traveller.h"

namespace {

namespace fs = std::filesystem;
using vttest::ProgramRun;
using vttest::ReadFile;

const fs::path kE2e = VT_DRAVOLET_E2E_DIR;
const fs::path kScript = kE2e / "script.txt";

// What the script plays (its comments tell the same).
constexpr int kFinalScore = 3045;  // 13 rows, 750, the time bonus, the tally's 1000; 4 x 80 rows in level 2
constexpr int kLevel1Won = 1725;   // 260 + 750 + 715 at the end of level 1, before the tally
constexpr UINT kBonusCount = 0x0B850007;

bool Built() { return fs::exists(fs::path(VT_BIN_DIR) / "Dravolet"); }

fs::path Base(const char* what) {
  return fs::temp_directory_path() / ("vt-dravolet-" + std::string(what) + "-" + std::to_string(getpid()));
}

bool RunDravolet(const fs::path& script, const fs::path& dir, ProgramRun* run) {
  return vttest::RunProgram("Dravolet", script, dir, run);
}

// Writes lines as a script beside a copy of the run's first registry file.
fs::path WriteScript(const fs::path& dir, const std::string& name, const std::string& lines) {
  return vttest::WriteScript(dir, name, lines, kE2e / "registry.reg");
}

TEST(DravoletProgramTest, TheScriptRunsTheSameTwiceAndLeavesTheTable) {
  if (!Built()) GTEST_SKIP() << "the program is not built";
  const fs::path base = Base("e2e");
  ProgramRun a, b;
  ASSERT_TRUE(RunDravolet(kScript, base / "a", &a)) << ReadFile(base / "a" / "out.txt");
  ASSERT_TRUE(RunDravolet(kScript, base / "b", &b)) << ReadFile(base / "b" / "out.txt");

  // The close the script asks for is the run's end (the shell's last words aside).
  ASSERT_NO_FATAL_FAILURE(vttest::ExpectTheSameRunTwice(a, b, kScript, {"shell "}));
  const std::string reg = ReadFile(a.dir / "registry.reg");
  // The game's store: Ada's score at level 2, difficulty 1, one game played.
  ASSERT_NO_FATAL_FAILURE(vttest::ExpectOneGameInTheStore(reg, "Dravolet", {"Ada", unsigned(kFinalScore), 2, 1}));
  fs::remove_all(base);
}

// The script asks for help (WM_HELP to the frame window) while the intro
// shows: the title opens the page named after the program, "Dravolet.HTM",
// and the game's content put that page beside the program. The tap and the
// Escape before it change nothing: the same script without them runs the
// same to the first game, sound for sound and shot for shot.
TEST(DravoletProgramTest, HelpOpensTheRulesPageAndATapAndEscapeLeaveTheIntroAsItIs) {
  if (!Built()) GTEST_SKIP() << "the program is not built";
  const fs::path base = Base("intro");
  ProgramRun run, still;
  ASSERT_TRUE(RunDravolet(kScript, base / "full", &run)) << ReadFile(base / "full" / "out.txt");
  ASSERT_NO_FATAL_FAILURE(vttest::ExpectTheRulesPage(run, "Dravolet", VT_BIN_DIR));

  // The script up to the first step, without the tap and the Escape.
  constexpr unsigned long kUntil = 9000;
  int left = 0;
  std::string lines = vttest::ScriptBefore(kScript, kUntil, {" tap ", "key press ESCAPE"}, &left);
  ASSERT_EQ(left, 2) << "the script's tap and Escape";
  lines += std::to_string(kUntil) + " quit\n";
  ASSERT_TRUE(RunDravolet(WriteScript(base / "s", "still.txt", lines), base / "still", &still))
      << ReadFile(base / "still" / "out.txt");
  EXPECT_EQ(vttest::TraceBefore(still, kUntil), vttest::TraceBefore(run, kUntil));
  for (const char* shot : {"intro.png", "intro_still.png"})
    EXPECT_TRUE(ReadFile(run.dir / shot) == ReadFile(still.dir / shot)) << shot;
  // The intro picture still shows when the tap and Escape are long past.
  EXPECT_TRUE(ReadFile(run.dir / "intro.png") == ReadFile(run.dir / "intro_still.png"));
  fs::remove_all(base);
}

// ---- the sounds of the run ----

// The phases of the run and the sounds heard in each.
const std::vector<vttest::NamedSound> kNamedSounds = {
    // Seven turns: level 1's and six of level 2.
    {0x01850002, "minibus", "help Dravolet.HTM", "shot game_over.png", 7},
    {0x01850003, "step-out", "help Dravolet.HTM", "shot game_over.png", 7},
    // Level 1: no hit; the arrival at the house, then the bonus count.
    {0x01850004, "hit", "help Dravolet.HTM", "shot tally.png", 0},
    {0x0B850003, "arrival", "shot lanes.png", "shot arrived.png", 1},
    {kBonusCount, "bonus count", "shot arrived.png", "shot tally.png", 1},
    // Level 2: four hits (the first before its shot), one time-out, F3
    // once after the give-up's question.
    {0x01850004, "hit", "shot level2.png", "shot hit.png", 1},
    {0x01850004, "hit", "shot hit.png", "shot game_over.png", 3},
    {0x0B850008, "time-out", "shot hit.png", "shot question.png", 1},
    {0x0B850008, "time-out", "shot question.png", "quit", 0},
    {0x0B850000, "extra life", "shot question.png", "shot game_over.png", 1},
    {0x0B850000, "extra life", "help Dravolet.HTM", "shot question.png", 0},
};

// The ambient sounds: three of a lane, four of the ground.
const UINT kAmbient[] = {0x01850006, 0x01850007, 0x01850008, 0x01850009, 0x0185000A, 0x0185000B, 0x0185000C};

TEST(DravoletProgramTest, EachNamedSoundPlaysInThePhaseThatMakesIt) {
  if (!Built()) GTEST_SKIP() << "the program is not built";
  vttest::SoundFiles files;
  std::string error;
  ASSERT_TRUE(vttest::ReadSoundFiles(
      {{"Dravolet.kvd", 0}, {"DravoletFX.kvd", 1}, {"Zumbrell.kvd", 10}, {"ZumbrellFX.kvd", 11}}, &files, &error))
      << error;
  std::vector<UINT> named(std::begin(kAmbient), std::end(kAmbient));
  for (const vttest::NamedSound& s : kNamedSounds) named.push_back(s.id);
  for (UINT id : named) {
    ASSERT_EQ(files.shapeOf.count(id), 1u) << vttest::HexId(id) << " is no sound of the files";
    EXPECT_EQ(files.Twins(id), "") << vttest::HexId(id) << " looks the same in the trace: "
                                   << vttest::Describe(files.shapeOf[id]);
  }

  const fs::path base = Base("sounds");
  ProgramRun run;
  ASSERT_TRUE(RunDravolet(kScript, base, &run)) << ReadFile(base / "out.txt");
  std::vector<vttest::SoundPlay> plays;
  ASSERT_TRUE(vttest::ReadSoundPlays(run.trace, &plays, &error)) << error;
  for (const vttest::SoundPlay& p : plays)
    EXPECT_TRUE(files.byShape.count(p.shape)) << "no sound of the files is " << run.trace[p.at].text;
  for (const std::string& fault : vttest::NamedSoundFaults(run, files, plays, kNamedSounds)) ADD_FAILURE() << fault;
  // The ambient sound every 4 s of play by the traveller's cell: one of the
  // lane's while level 2's first traveller stands in the road (the script's
  // travellers stand on pavements, which have none, at the other times).
  auto ambient = [&](const UINT* ids, size_t n, unsigned long from, unsigned long to) {
    int heardThere = 0;
    for (const vttest::SoundPlay& p : plays)
      for (size_t i = 0; i < n; i++) heardThere += p.shape == files.shapeOf[ids[i]] && p.time >= from && p.time < to;
    return heardThere;
  };
  EXPECT_GT(ambient(kAmbient, 3, 24500, 28836), 0) << "no lane sound in the road";
  EXPECT_EQ(ambient(kAmbient, 7, 0, 9000), 0) << "an ambient sound before play";

  // The bonus count loops from the arrival on and is stopped before the code
  // banner shows, with the tally's 1000 counted.
  size_t count = run.trace.size();
  for (const vttest::SoundPlay& p : plays)
    if (p.shape == files.shapeOf[kBonusCount]) {
      EXPECT_TRUE(p.loop) << run.trace[p.at].text;
      count = std::min(count, p.at);
    }
  ASSERT_LT(count, run.trace.size());
  const size_t stop = run.Find("sound stop", count);
  EXPECT_LT(stop, run.Find("shot code.png")) << "the bonus count goes on past the tally";
  for (const vttest::SoundPlay& p : plays) EXPECT_FALSE(p.at > count && p.at < stop) << run.trace[p.at].text;
  fs::remove_all(base);
}

// ---- the shots ----

// A shot's pixels (0xRRGGBB, rows from the top).
using vttest::Shot;

Shot Load(const fs::path& file) {
  Shot s;
  EXPECT_TRUE(vttest::LoadShot(file.string(), &s)) << file;
  return s;
}

// The pixels of a tile row of the screen (20 pixels from y0) that are not the
// row's tile pattern: the pattern repeats every tile across the row, so a
// pixel that differs from the commonest colour of its column in the tile is
// something drawn over the ground (a car, a walker, the traveller) or a cell
// of its own (a wall, a tree).
struct Box {
  int left = 1 << 20, top = 1 << 20, right = -1, bottom = -1;
};

struct Odd {
  int count = 0;
  Box box;
};

Odd OddPixels(const Shot& s, int y0, int y1 = -1) {
  constexpr int kTile = 20;
  if (y1 < 0) y1 = y0 + kTile;
  Odd odd;
  for (int y = y0; y < y1 && y < s.height; y++)
    for (int m = 0; m < kTile; m++) {
      std::map<unsigned, int> seen;
      for (int x = m; x < s.width; x += kTile) seen[s.At(x, y)]++;
      unsigned common = 0;
      int most = 0;
      for (const auto& [colour, n] : seen)
        if (n > most) common = colour, most = n;
      for (int x = m; x < s.width; x += kTile) {
        if (s.At(x, y) == common) continue;
        odd.count++;
        odd.box.left = std::min(odd.box.left, x), odd.box.right = std::max(odd.box.right, x);
        odd.box.top = std::min(odd.box.top, y), odd.box.bottom = std::max(odd.box.bottom, y);
      }
    }
  return odd;
}

// The box of the pixels where two shots differ, from the pixel row y0 down;
// count 0 when none.
Odd Difference(const Shot& a, const Shot& b, int y0 = 0) {
  Odd d;
  for (int y = y0; y < a.height && y < b.height; y++)
    for (int x = 0; x < a.width && x < b.width; x++) {
      if (a.At(x, y) == b.At(x, y)) continue;
      d.count++;
      d.box.left = std::min(d.box.left, x), d.box.right = std::max(d.box.right, x);
      d.box.top = std::min(d.box.top, y), d.box.bottom = std::max(d.box.bottom, y);
    }
  return d;
}

int CountColour(const Shot& s, Box r, unsigned colour) {
  int n = 0;
  for (int y = r.top; y <= r.bottom; y++)
    for (int x = r.left; x <= r.right; x++) n += s.At(x, y) == colour;
  return n;
}

constexpr unsigned kCoat = 0xF7BA18;      // the coat of traveller 3, the one of house D (level 1)
constexpr unsigned kRedCoat = 0xDE3029;   // the coat of traveller 0, house A's (level 2)
constexpr unsigned kRedCar = 0xCE2829;

TEST(DravoletProgramTest, TheShotsShowEachStep) {
  if (!Built()) GTEST_SKIP() << "the program is not built";
  const fs::path base = Base("shots");
  ProgramRun run;
  ASSERT_TRUE(RunDravolet(kScript, base, &run)) << ReadFile(base / "out.txt");
  // Level 1 at 12 s, the view at its start (row r on the screen's tile row
  // r): a car on the upper lane of the first road (row 2) and one on the
  // upper lane of the second (row 6), each within its own row, nothing on
  // the pavements or the lanes below them, the traveller crossing the
  // pavement of row 8 from the lawn of row 9.
  const Shot lanes = Load(base / "lanes.png");
  for (int row : {2, 6}) {
    const Odd car = OddPixels(lanes, row * 20);
    EXPECT_GT(car.count, 100) << "no car on row " << row;
    EXPECT_GT(car.box.top, row * 20) << "the car of row " << row << " reaches the row above";
    EXPECT_LT(car.box.bottom, row * 20 + 19) << "the car of row " << row << " reaches the row below";
  }
  // (The bar's shadow falls on the top two pixel rows of row 1, and the
  // give-up flag and the time stand on its left below the bar.)
  for (int row : {3, 4, 7, 10, 11, 12}) EXPECT_EQ(OddPixels(lanes, row * 20, row * 20 + 20).count, 0) << "row " << row;
  const Odd row1 = OddPixels(lanes, 22, 40);
  EXPECT_GE(row1.box.left, vttest::kFlagAndTimeBox.left) << "row 1 holds only the flag and the time";
  EXPECT_LT(row1.box.right, vttest::kFlagAndTimeBox.right) << "row 1 holds only the flag and the time";
  const Odd walker = OddPixels(lanes, 8 * 20);
  EXPECT_GE(walker.box.left, 80) << "only the traveller, in column 4, on the pavement of row 8";
  EXPECT_LE(walker.box.right, 99);
  EXPECT_GT(CountColour(lanes, walker.box, kCoat), 0);

  // The bottom row (the minibus's, a wall cell and pavement) stays empty in
  // every shot of play, in both levels: nothing drives on it, and none of
  // the given-back traffic of level 1 comes back on level 2.
  for (const char* shot : {"lanes.png", "arrived.png", "hit.png", "question.png"}) {
    const Odd bottom = OddPixels(Load(base / shot), 300);
    EXPECT_LE(bottom.box.right, 19) << shot << ": something on the bottom row";
  }

  // The traveller on the door of house D (column 8 of the top row, the view
  // scrolled up a row), under the house's flag.
  const Shot arrived = Load(base / "arrived.png");
  EXPECT_GT(CountColour(arrived, Box{160, 20, 179, 39}, kCoat), 50) << "the traveller on its door";
  EXPECT_EQ(CountColour(arrived, Box{100, 40, 139, 59}, kCoat), 0) << "and no longer on the pavement";

  // The tally from 500 to 1000: below the bar (whose score counts along)
  // only the count's line changes; the cup above it and the banner with the
  // code below it stay put.
  const Odd counting = Difference(Load(base / "tally.png"), Load(base / "code.png"), 20);
  EXPECT_GT(counting.count, 0);
  EXPECT_GE(counting.box.top, 170) << "the cup changed";
  EXPECT_LE(counting.box.bottom, 199) << "the banner changed";

  // The hit: the traveller and the car meet in column 5 of the lower lane.
  const Shot hit = Load(base / "hit.png");
  EXPECT_GT(CountColour(hit, Box{100, 200, 125, 219}, kRedCoat), 0) << "the traveller in the lane";
  EXPECT_GT(CountColour(hit, Box{100, 200, 125, 219}, kRedCar), 0) << "and the car on it";

  // Game over: the picture's dark red panel in the middle of the screen.
  const Shot over = Load(base / "game_over.png");
  EXPECT_EQ(over.At(30, 150), 0x6B1010u);
  EXPECT_EQ(over.At(120, 60), 0x293063u) << "the playfield's cover above it";

  // The typed name: the entry's picture changes only in its name field.
  const Odd typed = Difference(Load(base / "name_entry.png"), Load(base / "name_typed.png"));
  EXPECT_GT(typed.count, 50);
  EXPECT_GE(typed.box.left, 60);
  EXPECT_GE(typed.box.top, 100);
  EXPECT_LE(typed.box.bottom, 125);

  // The table and the menu are new pictures.
  EXPECT_GT(Difference(Load(base / "name_typed.png"), Load(base / "scores.png")).count, 1000);
  EXPECT_GT(Difference(Load(base / "scores.png"), Load(base / "menu.png")).count, 1000);
  fs::remove_all(base);
}

// The bar's lives in reserve show whole before and after every change of
// the run: 5 lives, a hit, the time-out, the give-up, F3, two more hits.
TEST(DravoletProgramTest, TheBarShowsTheLivesInReserveWholeAtEveryChange) {
  if (!Built()) GTEST_SKIP() << "the program is not built";
  const fs::path base = Base("lives");
  ProgramRun run;
  ASSERT_TRUE(RunDravolet(kScript, base, &run)) << ReadFile(base / "out.txt");
  vttest::ExpectLivesWhole(VT_BIN_DIR, base.string(),
                           {{"lanes.png", 4}, {"hit.png", 4}, {"lives3.png", 3}, {"lives2.png", 2},
                            {"question.png", 2}, {"lives1.png", 1}, {"lives2_again.png", 2},
                            {"lives1_again.png", 1}, {"lives0.png", 0}});
  fs::remove_all(base);
}

// ---- the stylus ----

// The first traveller steered by taps alone, one tap a step at the times of
// the script's keys: a tap high above the traveller steps it up, one far
// to its side steps it sideways (the larger difference wins). It reaches the
// same house at the same moment: the arrival and the tally are the key run's
// pictures byte for byte, and no hit sounds.
TEST(DravoletProgramTest, TapsAloneDeliverTheFirstTraveller) {
  if (!Built()) GTEST_SKIP() << "the program is not built";
  struct Step {
    unsigned long at;
    char way;  // 'u' up, 'l' left, 'r' right
  };
  const Step steps[] = {{9100, 'u'},  {9780, 'u'},  {10120, 'l'}, {10460, 'u'}, {10800, 'u'},
                        {11140, 'u'}, {11820, 'u'}, {12160, 'u'}, {12500, 'u'}, {12840, 'u'},
                        {13520, 'u'}, {13860, 'u'}, {14200, 'u'}, {14540, 'u'}, {14880, 'r'},
                        {15220, 'r'}, {15560, 'r'}, {15900, 'r'}, {16240, 'u'}};
  std::string lines;
  int col = 5;  // the start cell's column
  for (const Step& s : steps) {
    col += s.way == 'l' ? -1 : s.way == 'r' ? 1 : 0;
    // Up: the top of the view box (just below the bar) over the traveller's
    // column; sideways: the screen's edge at the traveller's height.
    const int x = s.way == 'u' ? col * 20 + 10 : s.way == 'l' ? 10 : 230;
    const int y = s.way == 'u' ? 30 : s.way == 'l' ? 250 : 50;
    lines += std::to_string(s.at) + " tap " + std::to_string(x) + " " + std::to_string(y) + "\n";
  }
  lines += "16450 shot arrived.png\n17500 shot tally.png\n19000 quit\n";
  const fs::path base = Base("stylus");
  ProgramRun taps, keys;
  ASSERT_TRUE(RunDravolet(WriteScript(base / "s", "taps.txt", lines), base / "taps", &taps))
      << ReadFile(base / "taps" / "out.txt");
  ASSERT_TRUE(RunDravolet(kScript, base / "keys", &keys)) << ReadFile(base / "keys" / "out.txt");
  for (const char* shot : {"arrived.png", "tally.png"})
    EXPECT_TRUE(ReadFile(taps.dir / shot) == ReadFile(keys.dir / shot)) << shot << " differs from the key run's";

  vttest::SoundFiles files;
  std::string error;
  ASSERT_TRUE(vttest::ReadSoundFiles({{"DravoletFX.kvd", 1}, {"ZumbrellFX.kvd", 11}}, &files, &error)) << error;
  std::vector<vttest::SoundPlay> plays;
  ASSERT_TRUE(vttest::ReadSoundPlays(taps.trace, &plays, &error)) << error;
  int arrivals = 0, hits = 0;
  for (const vttest::SoundPlay& p : plays) {
    arrivals += p.shape == files.shapeOf[0x0B850003];
    hits += p.shape == files.shapeOf[0x01850004];
  }
  EXPECT_EQ(arrivals, 1);
  EXPECT_EQ(hits, 0);
  fs::remove_all(base);
}

// ---- the same script in this process ----

// What the run shows through the test API.
struct Sample {
  DWORD at = 0;
  int level = 0, lives = 0, score = 0, delivered = 0;
  int shownTime = -1, limit = -1;  // the time display and the limit
  bool playing = false;
};

struct EndOfPlay {
  DWORD at;
  BOOL completed;
  int level, lives, score;
};

struct RunLog {
  std::vector<Sample> samples;
  std::vector<EndOfPlay> ends;
  std::vector<std::pair<DWORD, UINT>> sounds;
  std::vector<std::string> faults;  // what the pools must never show, with the time
  int levelCountAtStart = -1;
  UINT level2Code = 0;  // the code the banner after level 1 shows
  bool delivered = false;  // a traveller has arrived (its sound played)
  int walkersAtArrival = 0;    // crossing walkers in play when it arrived
  bool bottomIsLane = false;   // the bottom row of a level played is a lane
  int nextTraveller = -1;      // the traveller current at the end
  POINT vehicleAtStepOut = {-1, -1}, vehicleStop = {0, 0};
};

RunLog* gLog = nullptr;

int Value(CDravoletPlayer* p, int property) { return p ? p->GetPropertyValue(property) : -1; }

void Fault(const std::string& what) {
  if (gLog->faults.size() < 200) gLog->faults.push_back(std::to_string(GetTickCount()) + " ms: " + what);
}

// The pools at one moment: every used lane object on a row whose first cell
// gives its kind (a lane for traffic, ground or a footpath for row walkers),
// its picture within that row, none on the bottom row (the minibus's, whose
// traffic the start of every traveller gives back);
// and no given-back object shown or driving (after a delivery, after a
// level's end).
template <class T>
void CheckFree(TObjectPool<T>* pool, const char* what) {
  if (!pool) return;
  for (UINT i = 0; i < pool->GetFreeCount(); i++)
    if (T* o = pool->GetFree(i); o && (o->CDrawObj::IsVisible() || o->InQueue()))
      Fault(std::string("a given-back ") + what + " is shown or drives");
}

void CheckPools() {
  if (!gDravolet.level || gDravolet.map.height <= 0) return;
  int count = 0;
  const BYTE* tiles = gDravolet.level->GetTiles(&count);
  const int cols = gDravolet.map.width, rows = gDravolet.map.height, th = gDravolet.map.tileHeight;
  auto first = [&](int row) { return row >= 0 && row < rows && tiles ? int(tiles[row * cols]) : -1; };
  if (first(rows - 1) >= TILE_LANE_FIRST && first(rows - 1) <= TILE_LANE_LAST) gLog->bottomIsLane = true;
  struct Kind {
    TObjectPool<CLaneObject>* pool;
    bool lanes;
  };
  for (const Kind& k : {Kind{gDravolet.laneTraffic, true}, Kind{gDravolet.rowWalkers, false}}) {
    if (!k.pool) continue;
    for (UINT i = 0; i < k.pool->GetUsedCount(); i++) {
      CLaneObject* o = k.pool->GetUsed(i);
      if (!o || !o->CDrawObj::IsVisible()) continue;
      const int row = o->GetRow(), code = first(row);
      const bool lane = code >= TILE_LANE_FIRST && code <= TILE_LANE_LAST;
      const bool walkers = code == TILE_GROUND || (code >= TILE_WALKWAY_FIRST && code <= TILE_WALKWAY_COPY_LAST);
      if (k.lanes ? !lane : !walkers) Fault("an object on row " + std::to_string(row) + " of code " + std::to_string(code));
      if (row == rows - 1) Fault("an object on the bottom row");
      POINT top = {0, gDravolet.map.bounds.top + row * th};
      gDravolet.level->WorldToView(&top);
      // (An object placed at this moment has no picture yet.)
      const RECT* b = o->CDrawObj::GetBounds();
      if (b->bottom > b->top && (b->top < top.y || b->bottom > top.y + th))
        Fault("an object drawn beside its row " + std::to_string(row) + ": " + std::to_string(b->top) + ".." +
              std::to_string(b->bottom) + " against " + std::to_string(top.y) + " at y " + std::to_string(o->CDrawObj::GetPosition()->y) + " visible " +
              std::to_string(o->CDrawObj::IsVisible()) + " queue " + std::to_string(o->InQueue()));
    }
  }
  CheckFree(gDravolet.laneTraffic, "lane object");
  CheckFree(gDravolet.rowWalkers, "row walker");
  CheckFree(gDravolet.crossingWalkers, "crossing walker");
}

// The log's times are the script's: GetTickCount counts from its 0 while
// the title runs (vttest::RunGameTitleFrom).
class Sampler : public CClientConnector {
 public:
  void OnAdvise(CServerConnector*, int msg, WPARAM, LPARAM) override {
    if (msg != static_cast<int>(LWM_TIMETICK) || !gLog) return;
    CDravoletPlayer* p = gDravolet.player;
    Sample s;
    s.at = GetTickCount();
    s.level = p ? Value(p, p->PLAYERPROP_LEVEL) : -1;
    s.lives = p ? Value(p, p->PLAYERPROP_LIVES) : -1;
    s.score = p ? Value(p, p->PLAYERPROP_SCORE) : -1;
    s.delivered = Value(p, PLAYERPROP_DELIVERED);
    s.playing = CGameScene::GetGameScene() && CGameScene::GetGameScene()->IsPlaying();
    if (CDravoletController* c = gDravolet.controller) {
      s.limit = c->GetLimit();
      if (c->GetTimeDisplay()) s.shownTime = c->GetTimeDisplay()->GetValue();
    }
    gLog->samples.push_back(s);
    if (gDravolet.traveller) gLog->nextTraveller = gDravolet.traveller->GetIndex();
    CheckPools();
  }
};

// The game's scene as the program makes it, with the run's log.
class LoggedScene : public CDravoletScene {
 public:
  void OnSceneStart() override {
    CDravoletScene::OnSceneStart();
    if (gLog->levelCountAtStart < 0) gLog->levelCountAtStart = int(GetLevelPackCount());
    gLog->level2Code = GetLevelCode(2);
    if (CTimeHandler* time = GetTimeHandler()) time->SetAdvise(&sampler);
  }
  void EndPlay(BOOL completed) override {
    CDravoletPlayer* p = gDravolet.player;
    if (IsPlaying() && p)
      gLog->ends.push_back({GetTickCount(), completed, Value(p, p->PLAYERPROP_LEVEL),
                            Value(p, p->PLAYERPROP_LIVES), Value(p, p->PLAYERPROP_SCORE)});
    CDravoletScene::EndPlay(completed);
  }
  void PlayAudio(UINT id, BOOL loop, int x, int volume, BOOL wait, BOOL giveRef, CAudioNotify* notify) override {
    gLog->sounds.push_back({GetTickCount(), id});
    if (id == kArrivalSound) {
      gLog->delivered = true;
      if (gDravolet.crossingWalkers) gLog->walkersAtArrival = int(gDravolet.crossingWalkers->GetUsedCount());
    }
    if (id == kStepOutSound && gDravolet.vehicle && gDravolet.controller) {
      gLog->vehicleAtStepOut = *gDravolet.vehicle->CDrawObj::GetPosition();
      gLog->vehicleStop = gDravolet.controller->GetVehicleStop();
    }
    CDravoletScene::PlayAudio(id, loop, x, volume, wait, giveRef, notify);
  }

 private:
  Sampler sampler;
};

CScene* CreateLoggedScene(LPARAM) { return new LoggedScene; }

// The last sample at or before a time.
Sample At(const RunLog& log, DWORD at) {
  Sample last;
  for (const Sample& s : log.samples)
    if (s.at <= at) last = s;
  return last;
}

// Runs a script on the game's title in this process as the program runs it
// (WinMain on the title's loop, from the end-to-end run's first registry
// file, the generator seeded from its "Random": 0, so srand(0) and nothing
// drawn; no single-instance folder), its shots into the sandbox; then the
// program itself with the same script, which must take the same shots byte
// for byte (the same run). *status: the title's exit status.
void RunInProcess(const fs::path& scriptFile, const char* what, RunLog* log, int* status) {
  vttest::Sandbox sandbox;
  ASSERT_TRUE(sandbox.Open("vt-dravolet-inproc"));
  std::string error;
  DWORD start = 0;
  ASSERT_TRUE(vttest::LoadScriptInProcess(scriptFile, kE2e / "registry.reg", sandbox.dir, &error, &start)) << error;
  gLog = log;
  *status = vttest::RunGameTitleFrom(GameTitleDef(u"Dravolet", CreateLoggedScene), start);
  gLog = nullptr;
  for (const std::string& line : vt::headless::Trace()) EXPECT_NE(line.rfind("msgbox", 0), 0u) << line;

  const fs::path base = Base(what);
  ProgramRun program;
  ASSERT_TRUE(RunDravolet(scriptFile, base, &program)) << ReadFile(base / "out.txt");
  const std::vector<vttest::ScriptShot> shots = vttest::ScriptShots(scriptFile);
  EXPECT_FALSE(shots.empty());
  for (const vttest::ScriptShot& s : shots)
    EXPECT_TRUE(ReadFile(fs::path(sandbox.dir) / s.file) == ReadFile(base / s.file)) << s.file;
  // The bottom row of every shot of play empty but for its wall cell (and
  // the minibus, which the shots miss; the lives shots, taken after each
  // life changes, catch it bringing the next traveller).
  for (const vttest::ScriptShot& s : shots)
    if (s.file != "arrived.png" && s.file.rfind("intro", 0) != 0 && s.file.rfind("lives", 0) != 0 &&
        s.file != "tally.png" && s.file != "code.png" &&
        s.file != "level2.png" && s.file != "game_over.png" && s.file.rfind("name", 0) != 0 && s.file != "scores.png" &&
        s.file != "menu.png") {
      EXPECT_LE(OddPixels(Load(base / s.file), 300).box.right, 19) << s.file << ": something on the bottom row";
    }
  fs::remove_all(base);
  sandbox.Close();
}

TEST(DravoletScriptInProcess, LivesScoreEveryEndPlayAndThePoolsAlongTheWholeRun) {
  if (!Built()) GTEST_SKIP() << "the program's content is not built";
  RunLog log;
  int status = -1;
  RunInProcess(kScript, "inproc", &log, &status);
  EXPECT_EQ(status, 0);

  // The pack was checked when the scene opened: its twelve levels counted
  // before the first game.
  EXPECT_EQ(log.levelCountAtStart, 12);
  EXPECT_EQ(log.level2Code, gDravoletLevelCodes[0]) << "the game's own codes";
  // The minibus stands at its stop below the start cell when the traveller
  // steps out.
  EXPECT_EQ(log.vehicleAtStepOut.x, log.vehicleStop.x);
  EXPECT_EQ(log.vehicleAtStepOut.y, log.vehicleStop.y);

  // Every EndPlay with its result: level 1 won, then level 2 lost six times
  // (a hit, the time-out, the give-up, three hits after F3) down to no life.
  struct Want {
    BOOL completed;
    int level, lives, score;
    DWORD from, to;  // when
  };
  const Want wants[] = {
      {TRUE, 1, 5, kLevel1Won, 16000, 17500},     {FALSE, 2, 4, 2805, 28836, 30299},
      {FALSE, 2, 3, 2805, 61964, 62301},          {FALSE, 2, 2, 2805, 66624, 67463},
      {FALSE, 2, 2, 2885, 76345, 77808},          {FALSE, 2, 1, 2965, 86690, 88153},
      {FALSE, 2, 0, kFinalScore, 96785, 98624},
  };
  ASSERT_EQ(log.ends.size(), std::size(wants));
  for (size_t i = 0; i < log.ends.size(); i++) {
    const EndOfPlay& e = log.ends[i];
    EXPECT_EQ(e.completed, wants[i].completed) << i;
    EXPECT_EQ(e.level, wants[i].level) << i;
    EXPECT_EQ(e.lives, wants[i].lives) << i;
    EXPECT_EQ(e.score, wants[i].score) << i;
    EXPECT_GE(e.at, wants[i].from) << i;
    EXPECT_LE(e.at, wants[i].to) << i;
  }

  // Lives and score after each step of the script.
  struct Step {
    DWORD at;
    const char* what;
    int level, lives, score;
  };
  const Step steps[] = {
      {4000, "the intro", -1, -1, -1},
      {9000, "level 1 starts, difficulty 1", 1, 5, 0},
      {9779, "a row up (the lawn)", 1, 5, 20},
      {10459, "a row up (the pavement), a step left", 1, 5, 40},
      {11819, "over the first road to the lawn", 1, 5, 100},
      {13519, "over the second road to the lawn", 1, 5, 180},
      {14879, "over the third road to the pavement below the houses", 1, 5, 260},
      {16600, "in the house: +750", 1, 5, 1010},
      {17000, "won: the time bonus, level 2 next", 2, 5, kLevel1Won},
      {19500, "the tally's 1000", 2, 5, kLevel1Won + 1000},
      {28000, "level 2: four rows up into the lane", 2, 5, 2805},
      {31000, "hit: one life less", 2, 4, 2805},
      {63124, "the time-out", 2, 3, 2805},
      {70524, "the give-up", 2, 2, 2805},
      {70724, "F3", 2, 3, 2805},
      {98124, "three more hits", 2, 0, kFinalScore},
  };
  for (const Step& s : steps) {
    const Sample got = At(log, s.at);
    if (s.level < 0) {
      EXPECT_FALSE(got.playing) << s.what;
      continue;
    }
    EXPECT_EQ(got.level, s.level) << s.what;
    EXPECT_EQ(got.lives, s.lives) << s.what;
    EXPECT_EQ(got.score, s.score) << s.what;
  }
  // Each turn's time runs from the start of play: the first moment of play
  // shows the whole limit (the traveller stepped out behind the panel).
  int turns = 0;
  for (size_t i = 1; i < log.samples.size(); i++) {
    if (!log.samples[i].playing || log.samples[i - 1].playing) continue;
    turns++;
    EXPECT_EQ(log.samples[i].shownTime, log.samples[i].limit) << log.samples[i].at << " ms";
  }
  EXPECT_EQ(turns, 7);
  // The +20s come one row at a time, never two at once.
  for (size_t i = 1; i < log.samples.size(); i++) {
    const int gained = log.samples[i].score - log.samples[i - 1].score;
    if (log.samples[i].at < 16240 || (log.samples[i].at > 20000 && log.samples[i].at < 98124)) {
      EXPECT_TRUE(gained == 0 || gained == 20) << log.samples[i].at << " ms: +" << gained;
    }
  }

  // The pools along the whole run: traffic and walkers on their own rows,
  // nothing on the bottom row, no given-back object moving after the
  // delivery.
  EXPECT_TRUE(log.delivered);
  for (const std::string& fault : log.faults) ADD_FAILURE() << fault;

  // Sounds by id, each where the script makes it.
  auto count = [&](UINT id, DWORD from, DWORD to) {
    int n = 0;
    for (const auto& [at, sound] : log.sounds) n += sound == id && at >= from && at <= to;
    return n;
  };
  EXPECT_EQ(count(kVehicleSound, 0, 120000), 7);
  EXPECT_EQ(count(kStepOutSound, 0, 120000), 7);
  EXPECT_EQ(count(kArrivalSound, 16000, 16500), 1);
  EXPECT_EQ(count(kDeathSound, 0, 20000), 0);
  EXPECT_EQ(count(kDeathSound, 20000, 98124), 4);
  EXPECT_EQ(count(kTimeOutSound, 61124, 62124), 1);
  EXPECT_EQ(count(kExtraLifeSound, 70124, 71124), 1);
  EXPECT_EQ(count(kExtraLifeSound, 0, 120000), 1);
}

// A second traveller (tests/dravolet/second_traveller.txt): level 11, by its
// code in the menu, where the first delivery brings the next traveller. The
// delivery gives back the bottom row's traffic and the walkers in play:
// nothing drives on the bottom row and no given-back walker or car is shown
// or moves, from the level's start to the end of the run; and the traffic
// keeps to its rows while the view follows the travellers up and down.
TEST(DravoletScriptInProcess, TheNextTravellerComesAndTheGivenBackTrafficAndWalkersStayAway) {
  if (!Built()) GTEST_SKIP() << "the program's content is not built";
  RunLog log;
  int status = -1;
  RunInProcess(fs::path(VT_TEST_SOURCE_DIR) / "second_traveller.txt", "second", &log, &status);
  EXPECT_EQ(status, 0);
  EXPECT_TRUE(log.delivered);
  EXPECT_TRUE(log.ends.empty()) << "one delivery of two: the level goes on";
  EXPECT_GT(log.walkersAtArrival, 0) << "walkers were in play at the delivery";
  EXPECT_TRUE(log.bottomIsLane) << "level 11's bottom row has traffic of its own to give back";
  for (const std::string& fault : log.faults) ADD_FAILURE() << fault;
  const Sample after = At(log, 59000);
  EXPECT_EQ(after.level, 11);
  EXPECT_EQ(after.lives, 5);
  EXPECT_EQ(after.delivered, 1);
  EXPECT_EQ(after.score, 25 * 20 + 750 + 690) << "25 rows, the delivery and its time bonus";
  EXPECT_EQ(log.nextTraveller, 1) << "house B's traveller, the second open marker";
}

}  // namespace
