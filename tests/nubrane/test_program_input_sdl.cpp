// The scripts of program_input.h run by Nubrane in the SDL2 window under a
// virtual X server: the window backend sends the script's taps, presses and
// focus lines to the window as the host's own events (so the double click is
// the host's double click, the focus the window manager's), and each shot,
// read back from the window, is the headless run's shot byte for byte. The
// window's shots show what the headless ones do: taps on the command bar walk
// no hero, the second press of a double tap reaches the hero, and the game
// moves on by itself once the focus is back. Skipped without Xvfb.
#include "program_input.h"

#include "sdl_fixture.h"

#include <cstdlib>

namespace program_input {
namespace {

class NubraneInputSdl : public vttest::SdlWindow {
 protected:
  // A fresh folder for a run, with the end-to-end run's registry file and the
  // script.
  std::string Folder(const std::string& side, const ScriptRun& run) {
    const std::string folder = dir_ + "/" + side + "/" + run.name;
    const std::string cmd = "mkdir -p '" + folder + "' && cp '" + std::string(VT_NUBRANE_E2E_DIR) +
                            "/registry.reg' '" + folder + "/registry.reg'";
    EXPECT_EQ(std::system(cmd.c_str()), 0);
    std::ofstream(folder + "/script.txt") << run.script;
    return folder;
  }
  static std::vector<std::pair<std::string, std::string>> Env(const std::string& folder) {
    return {{"VANTOREL_SCRIPT", folder + "/script.txt"},
            {"VANTOREL_TRACE", folder + "/trace.txt"},
            {"VANTOREL_REGISTRY", folder + "/registry.reg"}};
  }
};

TEST_F(NubraneInputSdl, TheWindowRunsTakeTheHeadlessShotsAndShowTheSame) {
  for (const ScriptRun& run : Runs()) {
    const std::string headless = Folder("headless", run), sdl = Folder("sdl", run);
    auto env = Env(headless);
    env.push_back({"VANTOREL_INSTANCE_DIR", dir_});
    ASSERT_EQ(vttest::RunHeadless("Nubrane", headless, env, 60), 0) << run.name;
    StartProgram("Nubrane", {}, Env(sdl), sdl);
    ASSERT_EQ(vttest::WaitChild(program_, 120), 0) << run.name << ": the window run did not end by itself with 0";
    program_ = -1;
    for (const std::string& shot : Shots(run.script))
      EXPECT_TRUE(Shot(dir_ + "/sdl", run.name, shot) == Shot(dir_ + "/headless", run.name, shot))
          << run.name << " " << shot << ": the window showed another picture";
  }
  CheckRuns(dir_ + "/sdl");
}

}  // namespace
}  // namespace program_input
