// Nubrane's program run headless with the scripts of program_input.h, each in
// a folder of its own on a copy of the end-to-end run's registry file: taps
// on the command bar walk no hero, the second press of a double tap reaches
// the hero, and the game goes on by itself once the focus is back.
#include "program_input.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "program_run.h"

namespace program_input {
namespace {

namespace fs = std::filesystem;

// Runs every script into dir/<name>/; FALSE when a run did not end with 0.
bool RunAll(const fs::path& dir) {
  const fs::path seed = fs::path(VT_NUBRANE_E2E_DIR) / "registry.reg";
  for (const ScriptRun& run : Runs()) {
    const fs::path folder = dir / run.name;
    fs::create_directories(folder);
    fs::copy_file(seed, folder / "registry.reg");
    std::ofstream(folder / "script.txt") << run.script;
    vttest::ProgramStart start;
    start.program = fs::path(VT_BIN_DIR) / "Nubrane";
    start.settings = {{"VANTOREL_SCRIPT", "script.txt"}, {"VANTOREL_TRACE", "trace.txt"}, {"VANTOREL_REGISTRY", "registry.reg"}};
    start.folder = folder;
    start.log = folder / "out.txt";
    const int status = vttest::RunToEnd(start, 60);
    EXPECT_EQ(status, 0) << run.name << ": " << ReadFile((folder / "out.txt").string());
    if (status != 0) return false;
  }
  return true;
}

TEST(NubraneProgramInput, TapsOnTheBarWalkNoHeroADoubleTapIsTwoAndTheFocusComesBackMoving) {
  if (!fs::exists(fs::path(VT_BIN_DIR) / "Nubrane")) GTEST_SKIP() << "the program is not built";
  const fs::path dir = fs::temp_directory_path() / ("vt-nubrane-input-" + std::to_string(getpid()));
  fs::remove_all(dir);
  ASSERT_TRUE(RunAll(dir));
  CheckRuns(dir.string());
  if (!::testing::Test::HasFailure()) fs::remove_all(dir);
}

}  // namespace
}  // namespace program_input
