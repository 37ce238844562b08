// The program itself with its end-to-end script, twice, each on a fresh
// registry file with the script's fixed "Random" seed: both runs take the
// same screenshots byte for byte, show no message box, and leave the same registry file: the
// typed name in the high-score table, the settings, one game played. And the
// help the script asks for at the intro: the rules page beside the program.
// And the sounds of the run: the trace shows a sound by its size and format
// only, so each sound the game plays is found by its wave image in the files
// beside the program, and checked in the part of the run that makes it.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "game_run_checks.h"
#include "program_run.h"
#include "program_sounds.h"

namespace {

namespace fs = std::filesystem;
using vttest::ReadFile;

struct ProgramRun {
  fs::path dir;
  std::vector<std::string> trace;
};

const fs::path kScript = fs::path(VT_NUBRANE_E2E_DIR) / "script.txt";

bool RunProgram(const fs::path& dir, vttest::ProgramRun* run) { return vttest::RunProgram("Nubrane", kScript, dir, run); }

bool RunProgram(const fs::path& dir, ProgramRun* run) {
  vttest::ProgramRun r;
  if (!RunProgram(dir, &r)) return false;
  run->dir = r.dir;
  for (const vttest::TraceLine& line : r.trace) run->trace.push_back(line.text);
  return true;
}

TEST(NubraneProgramTest, TheScriptRunsTheSameTwiceAndLeavesTheTable) {
  if (!fs::exists(fs::path(VT_BIN_DIR) / "Nubrane")) GTEST_SKIP() << "the program is not built";
  const fs::path base = fs::temp_directory_path() / ("vt-nubrane-e2e-" + std::to_string(getpid()));
  vttest::ProgramRun a, b;
  ASSERT_TRUE(RunProgram(base / "a", &a)) << ReadFile(base / "a" / "out.txt");
  ASSERT_TRUE(RunProgram(base / "b", &b)) << ReadFile(base / "b" / "out.txt");

  EXPECT_EQ(vttest::TraceTexts(a, "msgbox"), std::vector<std::string>{});
  const std::vector<std::string> shots = vttest::TraceTexts(a, "shot ");
  ASSERT_GE(shots.size(), 12u);
  EXPECT_EQ(vttest::ShotsDifferBetween(a, b, shots), "");
  EXPECT_EQ(vttest::LastTraceText(a, {"shell fullscreen"}), "quit");

  const std::string reg = ReadFile(a.dir / "registry.reg");
  EXPECT_EQ(reg, ReadFile(b.dir / "registry.reg"));
  // The game's store: Ada's 1450 points at level 2, difficulty 1, one game played.
  ASSERT_NO_FATAL_FAILURE(vttest::ExpectOneGameInTheStore(reg, "", {"Ada", 1450, 2, 1}));
  fs::remove_all(base);
}

// The script asks for help (WM_HELP to the frame window) while the intro
// shows: the title opens the page named after the program, "Nubrane.HTM",
// and the game's content put that page beside the program.
TEST(NubraneProgramTest, HelpOpensTheRulesPageBesideTheProgram) {
  if (!fs::exists(fs::path(VT_BIN_DIR) / "Nubrane")) GTEST_SKIP() << "the program is not built";
  const fs::path base = fs::temp_directory_path() / ("vt-nubrane-help-" + std::to_string(getpid()));
  vttest::ProgramRun run;
  ASSERT_TRUE(RunProgram(base, &run)) << ReadFile(base / "out.txt");
  ASSERT_NO_FATAL_FAILURE(vttest::ExpectTheRulesPage(run, "Nubrane", VT_BIN_DIR));
  fs::remove_all(base);
}

// ---- the sounds of the run ----

using vttest::Describe;
using vttest::WaveShape;

std::string Hex(UINT id) { return vttest::HexId(id); }

// Every sound record of the files the program binds, by its shape; the key
// is the one the program's ids give each file.
bool SoundsBesideTheProgram(std::map<WaveShape, std::vector<UINT>>* byShape, std::string* error) {
  vttest::SoundFiles files;
  if (!vttest::ReadSoundFiles({{"Nubrane.kvd", 0}, {"NubraneFX.kvd", 1}, {"Zumbrell.kvd", 10}, {"ZumbrellFX.kvd", 11}},
                              &files, error))
    return false;
  *byShape = files.byShape;
  return true;
}

// The named sounds: each must have a shape no other sound of the files has,
// and is looked for in the part of the run where the script makes it. Level 1
// runs from its first shot to the start of the bonus count, level 2 from its
// first shot to the name entry.
enum class Part { kLevel1, kLevel2, kNotLookedFor };

struct NamedSound {
  UINT id;
  const char* what;
  Part part;
};

constexpr UINT kBonusCount = 0x0B850007;

const NamedSound kNamedSounds[] = {
    {0x01850001, "spray", Part::kLevel1},
    {0x01850009, "put out", Part::kLevel1},
    {0x01850002, "a flame leaving", Part::kLevel2},
    {0x0B850006, "hurt", Part::kLevel2},
    {0x0B850008, "warning", Part::kLevel2},
    {0x0B850005, "death", Part::kLevel2},
    // The hero walks over an extinguisher once it has sprayed.
    {0x0B850001, "pickup", Part::kLevel1},
    // Started and stopped around the tally, checked below.
    {kBonusCount, "bonus count", Part::kNotLookedFor},
};

struct PlayLine {
  size_t at;  // index in the trace
  WaveShape shape;
  bool loop;
};

TEST(NubraneProgramTest, TheRunPlaysEachNamedSoundWhereTheScriptMakesIt) {
  if (!fs::exists(fs::path(VT_BIN_DIR) / "Nubrane")) GTEST_SKIP() << "the program is not built";
  std::map<WaveShape, std::vector<UINT>> byShape;
  std::string error;
  ASSERT_TRUE(SoundsBesideTheProgram(&byShape, &error)) << error;
  std::map<UINT, WaveShape> shapeOf;
  for (const auto& [shape, ids] : byShape)
    for (UINT id : ids) shapeOf[id] = shape;
  for (const NamedSound& s : kNamedSounds) {
    ASSERT_EQ(shapeOf.count(s.id), 1u) << Hex(s.id) << " (" << s.what << ") is no sound of the files";
    const std::vector<UINT>& same = byShape[shapeOf[s.id]];
    std::string others;
    for (UINT id : same)
      if (id != s.id) others += " " + Hex(id);
    EXPECT_EQ(same.size(), 1u) << Hex(s.id) << " (" << s.what << ") looks like" << others << " in the trace: "
                               << Describe(shapeOf[s.id]);
  }

  const fs::path base = fs::temp_directory_path() / ("vt-nubrane-sounds-" + std::to_string(getpid()));
  ProgramRun run;
  ASSERT_TRUE(RunProgram(base, &run)) << ReadFile(base / "out.txt");
  std::vector<PlayLine> plays;
  std::vector<size_t> stops;
  auto find = [&](const std::string& line) {
    for (size_t i = 0; i < run.trace.size(); ++i)
      if (run.trace[i] == line) return i;
    return run.trace.size();
  };
  for (size_t i = 0; i < run.trace.size(); ++i) {
    const std::string& line = run.trace[i];
    EXPECT_NE(line.rfind("msgbox", 0), 0u) << line;
    if (line == "sound stop") stops.push_back(i);
    if (line.rfind("sound play ", 0) != 0) continue;
    PlayLine p{i, {}, false};
    int used = 0;
    ASSERT_EQ(std::sscanf(line.c_str(), "sound play %u bytes %u Hz %u bit %u ch%n", &p.shape.bytes, &p.shape.rate,
                          &p.shape.bits, &p.shape.channels, &used),
              4)
        << line;
    p.loop = line.substr(size_t(used)) == " loop";
    EXPECT_TRUE(byShape.count(p.shape)) << "no sound of the files is " << line;
    plays.push_back(p);
  }

  // The parts of the run, by the script's shots and the bonus count's start.
  const size_t level1 = find("shot level1.png"), tally = find("shot tally.png");
  const size_t level2 = find("shot level2.png"), nameEntry = find("shot name_entry.png");
  ASSERT_LT(level1, tally);
  ASSERT_LT(tally, level2);
  ASSERT_LT(level2, nameEntry);
  ASSERT_LT(nameEntry, run.trace.size());
  size_t bonusStart = run.trace.size();
  for (const PlayLine& p : plays)
    if (p.shape == shapeOf[kBonusCount] && bonusStart == run.trace.size()) bonusStart = p.at;
  ASSERT_GT(bonusStart, level1) << "the bonus count starts in level 1";
  ASSERT_LT(bonusStart, tally) << "the bonus count runs when the tally shows";

  for (const NamedSound& s : kNamedSounds) {
    if (s.part == Part::kNotLookedFor) continue;
    const size_t from = s.part == Part::kLevel1 ? level1 : level2;
    const size_t to = s.part == Part::kLevel1 ? bonusStart : nameEntry;
    int heard = 0;
    for (const PlayLine& p : plays) heard += p.shape == shapeOf[s.id] && p.at > from && p.at < to;
    EXPECT_GT(heard, 0) << s.what << " (" << Hex(s.id) << ", " << Describe(shapeOf[s.id]) << ") is not played in level "
                        << (s.part == Part::kLevel1 ? "1 before the tally" : "2");
  }

  // The bonus count loops, and every time it starts the next sound line ends
  // it (a stop, or another sound in its place) before level 2 shows.
  int counts = 0;
  for (size_t n = 0; n < plays.size(); ++n) {
    if (plays[n].shape != shapeOf[kBonusCount]) continue;
    counts++;
    EXPECT_TRUE(plays[n].loop) << run.trace[plays[n].at];
    size_t ended = run.trace.size();
    if (n + 1 < plays.size()) ended = plays[n + 1].at;
    for (size_t stop : stops)
      if (stop > plays[n].at && stop < ended) ended = stop;
    EXPECT_LT(ended, level2) << "the bonus count started at trace line " << plays[n].at << " goes on";
  }
  EXPECT_EQ(counts, 1) << "one tally, one bonus count";
  fs::remove_all(base);
}

}  // namespace
