// The test game's scripted runs, checked from outside: the program on the
// headless backend with e2e/script.txt on a fresh registry file, then with
// e2e/script2.txt on the same file with "LevelPack" naming the other pack.
// Checked: the exit status, the trace (in order, and the counts that order
// alone does not show), the registry values, and the screenshots at a few
// pixels and against each other.
#include <gtest/gtest.h>

#include <vt/ext.h>
#include <windows.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "kvd_writer.h"
#include "png_file.h"
#include "program_run.h"
#include "tally_probes.h"

namespace {

struct GameRun {
  int status = -1;
  std::vector<std::string> trace;  // without ticks
  std::vector<unsigned> ticks;
};

// The program with a script in dir, the registry file registry.reg there.
GameRun RunGame(const std::string& dir, const std::string& script, const std::string& traceName) {
  GameRun run;
  const std::string trace = dir + "/" + traceName;
  vttest::ProgramStart start;
  start.program = vttest::BinFolder() + "/TestGame";
  start.settings = {{"VANTOREL_SCRIPT", script}, {"VANTOREL_TRACE", trace}, {"VANTOREL_REGISTRY", dir + "/registry.reg"}};
  start.folder = dir;
  start.errors = trace + ".stderr";
  run.status = vttest::RunToEnd(start, 120);
  if (run.status < 0) return run;
  std::ifstream in(trace);
  for (std::string line; std::getline(in, line);) {
    const size_t sp = line.find(' ');
    if (sp == std::string::npos) continue;
    if (line.compare(sp + 1, 8, "present ") == 0) continue;
    run.ticks.push_back(unsigned(std::strtoul(line.c_str(), nullptr, 10)));
    run.trace.push_back(line.substr(sp + 1));
  }
  return run;
}

// Every non-comment line of the file appears in the trace, in that order.
std::string MissingInOrder(const GameRun& run, const std::string& expectFile) {
  std::ifstream in(expectFile);
  if (!in) return "cannot read " + expectFile;
  size_t at = 0;
  for (std::string want; std::getline(in, want);) {
    if (want.empty() || want[0] == '#') continue;
    while (at < run.trace.size() && run.trace[at] != want) ++at;
    if (at == run.trace.size()) return want;
    ++at;
  }
  return "";
}

int Count(const GameRun& run, const std::string& line) {
  int n = 0;
  for (const auto& l : run.trace) n += l == line;
  return n;
}
int CountPrefix(const GameRun& run, const std::string& prefix) {
  int n = 0;
  for (const auto& l : run.trace) n += l.compare(0, prefix.size(), prefix) == 0;
  return n;
}
// The tick of the first line equal to line at or after index from; -1 none.
long TickOf(const GameRun& run, const std::string& line, size_t from = 0, size_t* index = nullptr) {
  for (size_t i = from; i < run.trace.size(); ++i) {
    if (run.trace[i] == line) {
      if (index) *index = i;
      return long(run.ticks[i]);
    }
  }
  return -1;
}

struct Shot {
  int w = 0, h = 0;
  std::vector<unsigned> px;
  unsigned At(int x, int y) const { return px[size_t(y) * w + x]; }
  bool operator==(const Shot& o) const { return w == o.w && h == o.h && px == o.px; }
};

// The registry values the runs left, read through the platform.
std::vector<BYTE> Value(const std::u16string& key, const std::u16string& name, DWORD* type = nullptr) {
  HKEY k = nullptr;
  std::vector<BYTE> data;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, key.c_str(), 0, KEY_READ, &k) != ERROR_SUCCESS) return data;
  DWORD size = 0, t = 0;
  if (RegQueryValueExW(k, name.c_str(), nullptr, &t, nullptr, &size) == ERROR_SUCCESS) {
    data.resize(size);
    if (RegQueryValueExW(k, name.c_str(), nullptr, &t, data.data(), &size) != ERROR_SUCCESS) data.clear();
  }
  if (type) *type = t;
  RegCloseKey(k);
  return data;
}
uint32_t Le32(const std::vector<BYTE>& d, size_t at) {
  return at + 4 <= d.size() ? uint32_t(d[at]) | uint32_t(d[at + 1]) << 8 | uint32_t(d[at + 2]) << 16 |
                                  uint32_t(d[at + 3]) << 24
                            : 0xFFFFFFFFu;
}
std::u16string Name(const std::vector<BYTE>& d, size_t at) {
  std::u16string s;
  for (size_t i = 0; i < 20 && at + 2 * i + 1 < d.size(); ++i) {
    const char16_t c = char16_t(d[at + 2 * i] | d[at + 2 * i + 1] << 8);
    if (!c) break;
    s += c;
  }
  return s;
}

const std::u16string kTitleKey = u"Software\\Quenlow\\Vantorel";
const std::u16string kSceneKey = kTitleKey + u"\\TestGame";

class TestGameRuns : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    char tmpl[] = "/tmp/vt-testgame-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir = tmpl;
    first = RunGame(dir, std::string(VT_TESTGAME_DIR) + "/e2e/script.txt", "trace1.txt");
    // The second run on the same file, its scene store naming the other pack.
    setenv("VANTOREL_REGISTRY", (dir + "/registry.reg").c_str(), 1);
    VtRegistryReload();
    afterFirst.settings = Value(kSceneKey, u"Settings");
    afterFirst.scores = Value(kSceneKey, u"HighScore");
    HKEY k = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, kSceneKey.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k,
                              nullptr),
              ERROR_SUCCESS);
    const std::u16string pack = u"TestGameB.LVL";
    RegSetValueExW(k, u"LevelPack", 0, REG_SZ, reinterpret_cast<const BYTE*>(pack.c_str()),
                   DWORD((pack.size() + 1) * 2));
    RegCloseKey(k);
    second = RunGame(dir, std::string(VT_TESTGAME_DIR) + "/e2e/script2.txt", "trace2.txt");
    VtRegistryReload();
  }
  static void TearDownTestSuite() {
    if (!::testing::Test::HasFailure() && !std::getenv("VT_KEEP_RUNS")) {
      std::string cmd = "rm -rf '" + dir + "'";
      if (std::system(cmd.c_str()) != 0) std::fprintf(stderr, "cannot remove %s\n", dir.c_str());
    } else {
      std::fprintf(stderr, "the runs are kept in %s\n", dir.c_str());
    }
  }

  static Shot Load(const std::string& name) {
    Shot s;
    EXPECT_TRUE(vttest::ReadPng(dir + "/" + name, &s.w, &s.h, &s.px)) << name;
    if (s.px.empty()) s.px.assign(size_t(240) * 320, 0), s.w = 240, s.h = 320;
    return s;
  }

  struct Stored {
    std::vector<BYTE> settings, scores;
  };
  static std::string dir;
  static GameRun first, second;
  static Stored afterFirst;
};

std::string TestGameRuns::dir;
GameRun TestGameRuns::first;
GameRun TestGameRuns::second;
TestGameRuns::Stored TestGameRuns::afterFirst;

TEST_F(TestGameRuns, BothRunsEndWithStatusZeroAndShowTheFlowInOrder) {
  EXPECT_EQ(first.status, 0);
  EXPECT_EQ(MissingInOrder(first, std::string(VT_TESTGAME_DIR) + "/e2e/expect.txt"), "");
  EXPECT_EQ(second.status, 0);
  EXPECT_EQ(MissingInOrder(second, std::string(VT_TESTGAME_DIR) + "/e2e/expect2.txt"), "");
}

TEST_F(TestGameRuns, TheTraceShowsWhatTheOrderAloneDoesNot) {
  // The intro: Escape asked for the pause menu, which did not open then.
  size_t intro = 0;
  ASSERT_GE(TickOf(first, "game command GC_PAUSE_MENU 0", 0, &intro), 0);
  EXPECT_LT(first.ticks[intro], 6000u);
  EXPECT_NE(first.trace[intro + 1], "game dialog pause menu 0");
  EXPECT_EQ(Count(first, "game dialog pause menu 0"), 3);
  // One command bar after every prompt.
  EXPECT_EQ(CountPrefix(first, "game command bars "), 2);
  EXPECT_EQ(Count(first, "game command bars 1"), 2);
  // Effects off: no click between the switch and the switch back. The clicks:
  // the menus' taps with effects on (OFF, OK, RESUME; HARD, 7 wheel turns,
  // 2P; END), none for ON and OK while effects were off.
  const long off = TickOf(first, "shot sound_off.png");
  const long resume = TickOf(first, "game command GC_RESUME_MENU 0");
  int clicksWhileOff = 0;
  for (size_t i = 0; i < first.trace.size(); ++i)
    if (first.trace[i] == "game audio 0x0B850009" && long(first.ticks[i]) > off + 200 && long(first.ticks[i]) < resume - 1)
      ++clicksWhileOff;
  EXPECT_EQ(clicksWhileOff, 0);
  EXPECT_EQ(Count(first, "game audio 0x0B850009"), 3 + 1 + 7 + 1 + 1 + 1);
  // The music. The pause menu and its sound dialog keep it: nothing stops it
  // until the first click takes its place (one sound plays at a time). The
  // menu's end gives play its music back; on the second visit, by keys and
  // without a click, it plays on through the menu and the sound dialog and
  // is not started again.
  const auto at = [&](const std::string& line, size_t from) {
    size_t i = from;
    while (i < first.trace.size() && first.trace[i] != line) ++i;
    return i;
  };
  const auto sounds = [&](size_t from, size_t to) {
    std::vector<std::string> out;
    for (size_t i = from; i < to && i < first.trace.size(); ++i)
      if (first.trace[i].compare(0, 6, "sound ") == 0) out.push_back(first.trace[i]);
    return out;
  };
  const std::string music = "sound play 44100 bytes 11025 Hz 16 bit 1 ch loop";
  const size_t play1 = at("game play player 1 level 1 lives 3 score 0", 0);
  const size_t menu1 = at("game dialog pause menu 0", play1);
  const size_t click1 = at("game audio 0x0B850009", menu1);
  ASSERT_LT(click1, first.trace.size());
  EXPECT_EQ(sounds(play1, click1), (std::vector<std::string>{music}));
  const size_t resume1 = at("game command GC_RESUME_MENU 0", click1);
  const size_t back = at("game audio 0x01850000 loop", resume1);
  const size_t menu2 = at("game dialog pause menu 0", resume1);
  ASSERT_LT(back, menu2);
  const size_t resume2 = at("game command GC_RESUME_MENU 0", menu2);
  ASSERT_LT(resume2, first.trace.size());
  EXPECT_EQ(sounds(back, resume2 + 1), (std::vector<std::string>{music})) << "the music stopped or started again";
  EXPECT_GT(at("game audio 0x01850000 loop", back + 1), resume2);
  // The bar's pause, then the focus lost: each stops the music, and the end
  // of each plays it again as the title goes on, not later.
  const size_t won = at("game won level 1 player 1 score 9000", resume2);
  ASSERT_LT(won, first.trace.size());
  EXPECT_EQ(sounds(resume2, won), (std::vector<std::string>{"sound stop", music, "sound stop", music}));
  int replays = 0;
  for (size_t i = at("shell fullscreen 0x19", resume2); i < won; i = at("shell fullscreen 0x19", i + 1)) {
    const size_t on = at("shell fullscreen 0x2A", i);
    const size_t again = at("game audio 0x01850000 loop", i);
    ASSERT_LT(on, won);
    EXPECT_LT(again, on) << "no music when the pause at tick " << first.ticks[i] << " ended";
    EXPECT_EQ(first.ticks[again], first.ticks[on]);
    i = on;
    ++replays;
  }
  EXPECT_EQ(replays, 2);
  // Answers: one yes.
  EXPECT_EQ(Count(first, "game audio 0x0B85000A"), 1);
  // Every bonus loop that started stopped, 3 s later, before its count of
  // 4000 points could end (20 steps of 125 in 3 s): the sound of a cut count.
  size_t from = 0, i = 0;
  int loops = 0;
  while (TickOf(first, "game audio 0x0B850007 loop", from, &i) >= 0) {
    size_t j = 0;
    const long stop = TickOf(first, "game audio stop 0x0B850007", i, &j);
    ASSERT_GE(stop, 0);
    EXPECT_NEAR(double(stop - long(first.ticks[i])), 3000.0, 5.0);
    from = j + 1;
    ++loops;
  }
  EXPECT_EQ(loops, 5);
  // Lives: 3 lost one by one to game over; each extra life at 25000.
  EXPECT_EQ(CountPrefix(first, "game lost a life "), 3);
  EXPECT_EQ(CountPrefix(first, "game extra life "), 2);
  // The first extra life of the second game comes at its first 25000, not
  // at the 50000 the first game's life had moved the next one to.
  size_t g2 = 0;
  ASSERT_GE(TickOf(first, "game new game players 2 code 223 level 2", 0, &g2), 0);
  size_t life = 0;
  ASSERT_GE(TickOf(first, "game extra life player 1 score 26000 lives 4", g2, &life), 0);
  // The load put back the saved level and score, and the saved lives.
  EXPECT_GE(TickOf(first, "game play player 1 level 2 lives 3 score 13000",
                   size_t(std::find(first.trace.begin(), first.trace.end(),
                                    "game loaded slot 1 players 1 player 1 level 2 score 13000") -
                          first.trace.begin())),
            0);
  // The first run left its scene, and nothing was asked after.
  EXPECT_EQ(first.trace.back(), "shell fullscreen 0x19");
}

TEST_F(TestGameRuns, TheRegistryHoldsTheChoicesTheTableAndTheSavedGame) {
  // After the first run: played once, two players, effects and music on, no
  // quick start, both players hard with the default input method.
  const std::vector<BYTE>& s = afterFirst.settings;
  ASSERT_EQ(s.size(), 36u);
  EXPECT_EQ(Le32(s, 0), 1u);
  EXPECT_EQ(s[4], 2);
  EXPECT_EQ(Le32(s, 8), 0u);
  EXPECT_EQ(Le32(s, 12), 0u);
  EXPECT_EQ(Le32(s, 16), 0u);
  EXPECT_EQ(Le32(s, 20), 0u);
  EXPECT_EQ(Le32(s, 24), 2u);
  EXPECT_EQ(Le32(s, 28), 0u);
  EXPECT_EQ(Le32(s, 32), 2u);
  // Five entries of 52 bytes: ada 26000 (level 4, hard), tester 13000 (level
  // 2, normal), ada 13000 (level 3, hard), two empty.
  const std::vector<BYTE>& t = afterFirst.scores;
  ASSERT_EQ(t.size(), 5u * 52u);
  const struct {
    const char16_t* name;
    uint32_t score, level, difficulty;
  } rows[5] = {{u"ada", 26000, 4, 2}, {u"tester", 13000, 2, 1}, {u"ada", 13000, 3, 2}, {u"", 0, 0, 0}, {u"", 0, 0, 0}};
  for (int r = 0; r < 5; ++r) {
    EXPECT_EQ(Name(t, 52u * r), rows[r].name) << r;
    EXPECT_EQ(Le32(t, 52u * r + 40), rows[r].score) << r;
    EXPECT_EQ(Le32(t, 52u * r + 44), rows[r].level) << r;
    EXPECT_EQ(Le32(t, 52u * r + 48), rows[r].difficulty) << r;
  }
  // The second run changed the play count only (its table stays).
  const std::vector<BYTE> s2 = Value(kSceneKey, u"Settings");
  ASSERT_EQ(s2.size(), 36u);
  EXPECT_EQ(Le32(s2, 0), 2u);
  EXPECT_TRUE(std::equal(s.begin() + 4, s.end(), s2.begin() + 4));
  EXPECT_EQ(Value(kSceneKey, u"HighScore"), t);
  // The title's store: the last name and the two volumes.
  const std::vector<BYTE> name = Value(kTitleKey, u"DefaultName");
  EXPECT_EQ(Name(name, 0), u"ada");
  EXPECT_EQ(Value(kTitleKey, u"WaveVol").size(), 4u);
  EXPECT_EQ(Value(kTitleKey, u"MidiVol").size(), 4u);
  // Slot 1: one player, player 1 current, its marks at the start of level 2.
  const std::u16string slot = kSceneKey + u"\\Save\\1";
  EXPECT_EQ(Le32(Value(slot, u"GBNumPlayers"), 0), 1u);
  EXPECT_EQ(Le32(Value(slot, u"GBCurPlayer"), 0), 0u);
  EXPECT_EQ(Le32(Value(slot, u"GBP0Prop0"), 0), 1u);      // difficulty
  EXPECT_EQ(Le32(Value(slot, u"GBP0Prop1"), 0), 2u);      // level
  EXPECT_EQ(Le32(Value(slot, u"GBP0Prop2"), 0), 3u);      // lives
  EXPECT_EQ(Le32(Value(slot, u"GBP0Prop3"), 0), 13000u);  // score
}

// Screen points as 0xRRGGBB, probed in the screenshots.
TEST_F(TestGameRuns, TheScreenshotsShowEachStep) {
  const Shot intro1 = Load("intro1.png"), intro2 = Load("intro2.png"), intro3 = Load("intro3.png");
  EXPECT_TRUE(intro1 == intro2) << "a double tap and Escape changed the intro";
  EXPECT_FALSE(intro1 == intro3) << "the intro's second picture";
  const Shot tally1 = Load("tally1.png"), tallyP1 = Load("tally_p1.png"), tallyP2 = Load("tally_p2.png");
  const Shot bonus = Load("bonus.png"), table = Load("table.png"), menu = Load("menu.png"), menu2 = Load("menu2.png");
  const Shot pause = Load("pause.png"), soundOn = Load("sound_on.png"), soundOff = Load("sound_off.png");
  const Shot confirm = Load("confirm.png"), gameOver = Load("gameover.png"), barPause = Load("barpause.png");
  // The tallies: the player labels differ, the level digits agree.
  EXPECT_FALSE(tallyP1 == tallyP2);
  EXPECT_FALSE(tally1 == tallyP1);
  // The background tile behind the tallies and menus (its dark blue).
  EXPECT_EQ(tally1.At(4, 40) & 0xF0F0F0, bonus.At(4, 40) & 0xF0F0F0);
  // The code banner of level 2 during the bonus count, and the menu's wheels
  // turned to the same code: the same three digits.
  for (const Shot* s : {&pause, &menu, &menu2, &table, &confirm, &soundOn, &soundOff}) EXPECT_FALSE(*s == bonus);
  EXPECT_FALSE(menu == menu2) << "the wheels and HARD";
  EXPECT_FALSE(soundOn == soundOff);
  EXPECT_FALSE(gameOver == tally1);
  EXPECT_FALSE(barPause == pause);
  // A few points of each step: the tile behind the tally, the difficulty
  // checked (green) and unchecked (blue) in the two menus, the wheels' digit
  // face, the sound dialog's choice lit in its colour, green for on, red for
  // off (the other one unlit on the light sheet), the game-over picture's red.
  const struct {
    const Shot* shot;
    const char* name;
    int x, y;
    unsigned colour;
  } probes[] = {
      {&tally1, "tally1", 4, 40, 0x182042},    {&menu, "menu", 140, 98, 0x39A252},
      {&menu, "menu", 140, 120, 0x4269C6},     {&menu2, "menu2", 140, 98, 0x4269C6},
      {&menu2, "menu2", 140, 120, 0x39A252},
      {&menu2, "menu2", 92, 176, 0xE7E3E7},    {&soundOn, "sound_on", 60, 125, 0x39A252},
      {&soundOn, "sound_on", 150, 125, 0xE7DBC6}, {&soundOff, "sound_off", 60, 125, 0xE7DBC6},
      {&soundOff, "sound_off", 150, 125, 0xD63831}, {&gameOver, "gameover", 120, 160, 0x6B1010},
  };
  for (const auto& p : probes)
    EXPECT_EQ(p.shot->At(p.x, p.y), p.colour) << p.name << " (" << p.x << ", " << p.y << ")";
  // The tallies: every label and digit shows, none drawn over another, and
  // the code banner covers nothing of the bonus count.
  for (const std::string& name : testgame::TallyShots()) {
    const Shot shot = Load(name);
    for (const std::string& fault : testgame::TallyFaults(name, shot.px, shot.w)) ADD_FAILURE() << fault;
  }
  // The stored table of the second run is the first run's table.
  const Shot table2 = Load("table2.png");
  int same = 0;
  for (int y = 40; y < 160; ++y)
    for (int x = 30; x < 210; ++x) same += table.At(x, y) == table2.At(x, y);
  EXPECT_GT(same, 180 * 120 * 9 / 10) << "the stored table looks different";
}

// A virtual hour of random taps (and now and then a key of the player, the
// pause menu, Return or the space bar), with the end-game button left out so
// that the scene is never left: under the sanitizers the program reports
// nothing and ends with 0, and the heap it holds after the warm-up stays
// flat. Runs in the sanitizer build only (where it takes about a minute).
// A start-up that stops on a level pack it cannot use: one message, and the
// program ends with a non-zero status (the run's own folder and registry
// file, "LevelPack" naming the pack).
struct StartUpCase {
  const char* name;
  bool writeEmptyPack;     // the pack is a file of the run whose level group is empty
  const char* packName;    // else: the name "LevelPack" gives
  const char* boxStart;
  const char* boxEnd;
};

class StartUpFailure : public ::testing::TestWithParam<StartUpCase> {};

TEST_P(StartUpFailure, ShowsOneMessageAndEndsWithANonZeroStatus) {
  const StartUpCase& c = GetParam();
  char tmpl[] = "/tmp/vt-testgame-start-XXXXXX";
  ASSERT_NE(mkdtemp(tmpl), nullptr);
  const std::string dir = tmpl;
  std::u16string pack = c.packName ? std::u16string(c.packName, c.packName + std::strlen(c.packName)) : u"";
  if (c.writeEmptyPack) {
    kvd::Writer w(16);
    w.AddGroup({});  // the level group, record 0 of the pack, without a level
    std::string error;
    ASSERT_TRUE(w.WriteFile(dir + "/Empty.LVL", &error)) << error;
    WCHAR path[MAX_PATH];
    ASSERT_TRUE(VtHandheldPath((dir + "/Empty.LVL").c_str(), path, MAX_PATH));
    pack = path;
  }
  std::string value;
  for (char16_t ch : pack) value += ch == u'\\' ? std::string("\\\\") : std::string(1, char(ch));
  {
    std::ofstream reg(dir + "/registry.reg");
    reg << "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\Software\\Quenlow]\n\"Random\"=dword:00000000\n\n"
        << "[HKEY_LOCAL_MACHINE\\Software\\Quenlow\\Vantorel\\TestGame]\n\"LevelPack\"=\"" << value << "\"\n";
    std::ofstream script(dir + "/script.txt");
    script << "# nothing: the title ends by itself\n";
  }
  const GameRun run = RunGame(dir, dir + "/script.txt", "trace.txt");
  EXPECT_EQ(run.status, 1);
  std::vector<std::string> boxes;
  for (const std::string& line : run.trace) {
    if (line.rfind("msgbox TestGame: ", 0) == 0) boxes.push_back(line.substr(17));
  }
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].rfind(c.boxStart, 0), 0u) << boxes[0];
  const std::string end = c.boxEnd;
  ASSERT_GE(boxes[0].size(), end.size());
  EXPECT_EQ(boxes[0].substr(boxes[0].size() - end.size()), end) << boxes[0];
  EXPECT_EQ(CountPrefix(run, "game play "), 0);
  if (!::testing::Test::HasFailure()) std::system(("rm -rf '" + dir + "'").c_str());
}

INSTANTIATE_TEST_SUITE_P(
    Packs, StartUpFailure,
    ::testing::Values(StartUpCase{"MissingPack", false, "Missing.LVL", "Unable to find resource file ",
                                  "Missing.LVL.\\nPlease re-install the product and try again."},
                      StartUpCase{"EmptyPack", true, nullptr, "The level file ", "Empty.LVL cannot be used (level 0)."}),
    [](const ::testing::TestParamInfo<StartUpCase>& i) { return std::string(i.param.name); });

// The random-tap hour is built into the sanitizer build only (where it is
// worth its time), so the plain suite neither runs nor lists it.
#ifdef VT_TESTGAME_SOAK
TEST(TestGameSoak, AnHourOfRandomTapsEndsCleanWithFlatMemory) {
  char tmpl[] = "/tmp/vt-testgame-soak-XXXXXX";
  ASSERT_NE(mkdtemp(tmpl), nullptr);
  const std::string dir = tmpl, script = dir + "/soak.txt";
  {
    std::mt19937 random(27);
    std::ofstream out(script);
    // Lives go often, so that games end and new ones are prompted.
    const char* keys[] = {"KEY_W", "KEY_L", "KEY_L", "KEY_L", "KEY_S", "KEY_O", "ESCAPE", "RETURN", "SPACE"};
    for (unsigned t = 500; t < 3600000; t += 200 + random() % 1300) {
      if (random() % 100 < 20) {
        out << t << " key press " << keys[random() % 9] << "\n";
        continue;
      }
      int x, y;
      do {
        x = int(random() % 240);
        y = int(random() % 320);
      } while (x >= 18 && x <= 118 && y >= 226 && y <= 254);  // the end-game button
      out << t << " tap " << x << " " << y << "\n";
    }
    out << "3600000 quit\n";
  }
  const GameRun run = RunGame(dir, script, "soak_trace.txt");
  EXPECT_EQ(run.status, 0);
  std::ifstream err(dir + "/soak_trace.txt.stderr");
  std::stringstream errors;
  errors << err.rdbuf();
  EXPECT_EQ(errors.str().find("Sanitizer"), std::string::npos) << errors.str();
  EXPECT_EQ(errors.str().find("runtime error"), std::string::npos) << errors.str();
  ASSERT_FALSE(run.ticks.empty());
  EXPECT_GE(run.ticks.back(), 3600000u);
  // Many prompts, one command bar.
  int prompts = 0;
  for (const auto& l : run.trace) {
    if (l.compare(0, 18, "game command bars ") != 0) continue;
    ++prompts;
    EXPECT_EQ(l, "game command bars 1");
  }
  EXPECT_GE(prompts, 5);
  // The heap as each turn's play starts (not while a menu is open): over the
  // run's second half it stays within 64 KB of where it stood at the half-way
  // mark.
  std::vector<std::pair<unsigned, size_t>> heap;
  for (size_t i = 1; i < run.trace.size(); ++i)
    if (run.trace[i].compare(0, 10, "game heap ") == 0 && run.trace[i - 1].compare(0, 10, "game play ") == 0)
      heap.push_back({run.ticks[i], size_t(std::strtoull(run.trace[i].c_str() + 10, nullptr, 10))});
  ASSERT_GT(heap.size(), 20u);
  size_t half = 0;
  while (half < heap.size() && heap[half].first < 1800000) ++half;
  ASSERT_LT(half, heap.size());
  size_t top = 0;
  for (size_t i = half; i < heap.size(); ++i) top = std::max(top, heap[i].second);
  EXPECT_LE(top, heap[half].second + 64 * 1024)
      << "the heap grew from " << heap[half].second << " to " << top << " bytes in the second half hour";
  if (!::testing::Test::HasFailure()) {
    std::string cmd = "rm -rf '" + dir + "'";
    EXPECT_EQ(std::system(cmd.c_str()), 0);
  } else {
    std::fprintf(stderr, "the soak run is kept in %s\n", dir.c_str());
  }
}
#endif

}  // namespace
