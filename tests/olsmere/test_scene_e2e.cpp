// The program itself with its end-to-end script (games/Olsmere/e2e), on
// fresh registry files with the script's fixed "Random" seed:
// - twice: the same screenshots byte for byte, no message box, the run's end
//   the close the script asks for;
// - the sounds of the run: the trace shows a sound by its size and format
//   only, so each sound the game plays is found by its wave image in the
//   files beside the program and looked for in the phase that makes it (the
//   door opening for the first worker and the worker's release between the
//   first shot of play and the next);
// - the shots probed where they show the play: the tool bar along the
//   bottom, the first worker out of the door.
#include <gtest/gtest.h>

#include <vt/ext.h>
#include <vt/headless.h>
#include <windows.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "door.h"
#include "olsmere_game.h"
#include "program_run.h"
#include "program_sounds.h"
#include "shot_pixels.h"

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

TEST(OlsmereProgramTest, TheScriptRunsTheSameTwice) {
  if (!Built()) GTEST_SKIP() << "the program is not built";
  const fs::path base = Base("e2e");
  ProgramRun a, b;
  ASSERT_TRUE(RunOlsmere(kScript, base / "a", &a)) << ReadFile(base / "a" / "out.txt");
  ASSERT_TRUE(RunOlsmere(kScript, base / "b", &b)) << ReadFile(base / "b" / "out.txt");
  EXPECT_EQ(vttest::TraceTexts(a, "msgbox"), std::vector<std::string>{});
  const std::vector<std::string> shots = vttest::TraceTexts(a, "shot ");
  EXPECT_EQ(shots.size(), vttest::ScriptShots(kScript).size()) << "every shot was taken";
  EXPECT_EQ(vttest::ShotsDifferBetween(a, b, shots), "");
  // The close the script asks for is the run's end (the shell's last words and
  // the music's stop aside).
  EXPECT_EQ(vttest::LastTraceText(a, {"shell ", "sound stop"}), "quit");

  // Level 1 plays: the tool bar fills the bottom rows, and after the first
  // release the worker stands beside the door, where the shot before it
  // showed the building alone.
  vttest::Shot level1, released;
  ASSERT_TRUE(vttest::LoadShot((a.dir / "level1.png").string(), &level1));
  ASSERT_TRUE(vttest::LoadShot((a.dir / "released.png").string(), &released));
  ASSERT_EQ(level1.width, 240);
  ASSERT_EQ(level1.height, 320);
  const unsigned sky = level1.At(120, 60);
  int bar = 0;
  for (unsigned p : vttest::Pixels(level1, vttest::PixelBox{0, 290, 240, 320})) bar += p != sky;
  EXPECT_GT(bar, 240 * 30 / 2);
  int changed = 0;
  for (int y = 20; y < 290; y++)
    for (int x = 0; x < 240; x++) changed += level1.At(x, y) != released.At(x, y);
  EXPECT_GT(changed, 20) << "the worker came out";
  fs::remove_all(base);
}

// The phases of the run and the sounds heard in each.
const std::vector<vttest::NamedSound> kNamedSounds = {
    // Nothing of the door's before play; once the first worker is due, the
    // door opens with it inside and lets it out.
    {CDoor::kOpenSound, "door opens", "shot intro.png", "shot level1.png", 0},
    {CDoor::kOpenSound, "door opens", "shot level1.png", "shot released.png", 1},
    {kSoundReleased, "worker released", "shot intro.png", "shot level1.png", 0},
    {kSoundReleased, "worker released", "shot level1.png", "shot released.png", 1},
    // Nobody is saved or lost yet, and no level ends.
    {kSoundSaved, "worker saved", "shot intro.png", "quit", 0},
    {kSoundLevelWon, "level won", "shot intro.png", "quit", 0},
    {kSoundTimeOut, "time out", "shot intro.png", "quit", 0},
};

TEST(OlsmereProgramTest, EachNamedSoundPlaysInThePhaseThatMakesIt) {
  if (!Built()) GTEST_SKIP() << "the program is not built";
  vttest::SoundFiles files;
  std::string error;
  ASSERT_TRUE(vttest::ReadSoundFiles({{"Olsmere.kvd", 0}, {"OlsmeFX.kvd", 1}, {"Zumbrell.kvd", 10},
                                      {"ZumbrellFX.kvd", 11}},
                                     &files, &error))
      << error;
  for (const vttest::NamedSound& s : kNamedSounds) {
    ASSERT_EQ(files.shapeOf.count(s.id), 1u) << vttest::HexId(s.id) << " (" << s.what << ") is no sound of the files";
    EXPECT_EQ(files.Twins(s.id), "") << vttest::HexId(s.id) << " (" << s.what << ") looks the same in the trace";
  }
  const fs::path base = Base("sounds");
  ProgramRun run;
  ASSERT_TRUE(RunOlsmere(kScript, base, &run)) << ReadFile(base / "out.txt");
  std::vector<vttest::SoundPlay> plays;
  ASSERT_TRUE(vttest::ReadSoundPlays(run.trace, &plays, &error)) << error;
  for (const vttest::SoundPlay& p : plays)
    EXPECT_TRUE(files.byShape.count(p.shape)) << "no sound of the files is " << vttest::Describe(p.shape);
  for (const std::string& fault : vttest::NamedSoundFaults(run, files, plays, kNamedSounds)) ADD_FAILURE() << fault;
  fs::remove_all(base);
}

}  // namespace
