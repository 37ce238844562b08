// Nubrane's program run headless with the scripts of program_input.h, each in
// a folder of its own on a copy of the end-to-end run's registry file: taps
// on the command bar walk no hero, the second press of a double tap reaches
// the hero, and the game goes on by itself once the focus is back.
#include "program_input.h"

#include <unistd.h>

#include <filesystem>

#include "child_process.h"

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
    const int status = vttest::RunHeadless("Nubrane", folder.string(),
                                           {{"VANTOREL_SCRIPT", (folder / "script.txt").string()},
                                            {"VANTOREL_TRACE", (folder / "trace.txt").string()},
                                            {"VANTOREL_REGISTRY", (folder / "registry.reg").string()}},
                                           60);
    EXPECT_EQ(status, 0) << run.name;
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
