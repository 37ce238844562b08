// What every game's end-to-end run leaves that the games' tests check alike:
// two runs of one script that are the same run, the named sounds of the
// game's files and the phases of the run they play in, the game's registry
// store after one game played and its name typed, and the rules page the
// script's help asks for. Each check is a set of
// expectations; call it within ASSERT_NO_FATAL_FAILURE where the test stops
// at the first missing part.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "program_run.h"
#include "program_sounds.h"

namespace vttest {

// Two runs of one script are the same run: no message box came, every shot
// the script asks for was taken and is the same in both, the script's quit
// ended the run (trace lines that begin with one of afterwords aside), and
// both left the same registry file.
inline void ExpectTheSameRunTwice(const ProgramRun& a, const ProgramRun& b, const std::filesystem::path& script,
                                  const std::vector<std::string>& afterwords) {
  EXPECT_EQ(TraceTexts(a, "msgbox"), std::vector<std::string>{});
  const std::vector<std::string> shots = TraceTexts(a, "shot ");
  EXPECT_EQ(shots.size(), ScriptShots(script).size()) << "every shot was taken";
  EXPECT_EQ(ShotsDifferBetween(a, b, shots), "");
  EXPECT_EQ(LastTraceText(a, afterwords), "quit");
  EXPECT_EQ(ReadFile(a.dir / "registry.reg"), ReadFile(b.dir / "registry.reg"));
}

// Each named sound of the table is a sound of the files, and none looks the
// same as another one in a trace.
inline void ExpectNamedSoundsTellApart(const SoundFiles& files, const std::vector<NamedSound>& table) {
  for (const NamedSound& s : table) {
    ASSERT_EQ(files.shapeOf.count(s.id), 1u) << HexId(s.id) << " (" << s.what << ") is no sound of the files";
    EXPECT_EQ(files.Twins(s.id), "") << HexId(s.id) << " (" << s.what << ") looks the same in the trace";
  }
}

// Every sound the run played is one of the files, and each named one plays
// in the phase of the run the table gives it.
inline void ExpectSoundsInTheirPhases(const ProgramRun& run, const SoundFiles& files,
                                      const std::vector<SoundPlay>& plays, const std::vector<NamedSound>& table) {
  for (const SoundPlay& p : plays)
    EXPECT_TRUE(files.byShape.count(p.shape)) << "no sound of the files is " << Describe(p.shape);
  for (const std::string& fault : NamedSoundFaults(run, files, plays, table)) ADD_FAILURE() << fault;
}

struct HIGHSCORE {
  std::string name;
  unsigned score;
  unsigned level;       // the level reached
  unsigned difficulty;  // 0 easy, 1 normal, 2 hard
};

// The store under the key named after the game's scene ("" for the file's
// first values) after one game: its high-score table of five 52-byte
// entries holds that one only (the typed name in 20 UTF-16 units, the score,
// the level reached and the difficulty), its 36 settings bytes count one
// game played, and the name is the name entry's next default.
inline void ExpectOneGameInTheStore(const std::string& reg, const std::string& key, const HIGHSCORE& want) {
  SCOPED_TRACE("the game's store" + (key.empty() ? std::string() : " under " + key));
  const std::vector<unsigned> table = RegistryHex(reg, "HighScore", key);
  ASSERT_EQ(table.size(), 5u * 52u) << reg;
  EXPECT_EQ(Text16(table, 0, 20), want.name);
  EXPECT_EQ(Word32(table, 40), want.score);
  EXPECT_EQ(Word32(table, 44), want.level) << "the level reached";
  EXPECT_EQ(Word32(table, 48), want.difficulty) << "the difficulty";
  for (size_t entry = 1; entry < 5; entry++)
    EXPECT_EQ(Word32(table, entry * 52 + 40), 0u) << "one entry only: " << entry;
  const std::vector<unsigned> settings = RegistryHex(reg, "Settings", key);
  ASSERT_EQ(settings.size(), 36u) << reg;
  EXPECT_EQ(Word32(settings, 0), 1u) << "one game played";
  EXPECT_NE(reg.find("\"DefaultName\"=\"" + want.name + "\""), std::string::npos) << reg;
}

// The run asked for help once, and the page it names is the game's rules
// page "<game>.HTM" in the programs' folder bin.
inline void ExpectTheRulesPage(const ProgramRun& run, const std::string& game, const std::filesystem::path& bin) {
  SCOPED_TRACE("the rules page of " + game);
  const std::vector<std::string> helps = TraceTexts(run, "help ");
  ASSERT_EQ(helps.size(), 1u);
  EXPECT_EQ(helps[0], game + ".HTM");
  const std::string page = ReadFile(bin / helps[0]);
  EXPECT_NE(page.find("<html"), std::string::npos) << "the rules page beside the program";
  EXPECT_NE(page.find(game), std::string::npos);
}

}  // namespace vttest
