// A game's files as a user's folder may hold them: each file the game opens
// (its resource files, the shared ones, its level pack, and the pack that
// "LevelPack" names) missing, or a FIFO in its place. Either way the program
// answers at once, with the same message, and ends with a non-zero status:
// a FIFO is no file, and opening it must not wait for a writer.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "program_run.h"

namespace fs = std::filesystem;

namespace {

using vttest::BinFolder;

struct Outcome {
  int status = -1;      // -1: killed (it waited) or did not exit normally
  std::string message;  // the first message box, as traced
  double seconds = 0;
};

// One game's program and the files it opens from its own folder.
struct Game {
  const char* program;
  std::vector<const char*> files;
  const char* store;  // the scene's store in the registry file
};

const Game kGames[] = {
    {"Nubrane", {"Nubrane.kvd", "NubraneFX.kvd", "Nubrane.LVL", "Zumbrell.kvd", "ZumbrellFX.kvd"},
     "Software\\Quenlow\\Vantorel\\Nubrane"},
};

class FilesInPlace : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/vtfilesinplaceXXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    root_ = tmpl;
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(root_, ec);
  }

  // A folder with a copy of the program and its files (the program finds
  // them beside itself); the libraries stay where the build put them.
  std::string Folder(const Game& g, const std::string& name) {
    const std::string dir = root_ + "/" + name;
    fs::create_directory(dir);
    fs::copy_file(BinFolder() + "/" + g.program, dir + "/" + g.program);
    for (const char* f : g.files) fs::copy_file(BinFolder() + "/" + f, dir + "/" + f);
    return dir;
  }

  // The program in dir, headless, its script asking it to close; killed
  // after 20 s (it waited for something).
  Outcome Start(const Game& g, const std::string& dir, const std::string& registry = "") {
    Outcome run;
    const std::string script = dir + "/script.txt", trace = dir + "/trace.txt", reg = dir + "/registry.reg";
    std::ofstream(script) << "20000 quit\n";
    std::ofstream(reg) << "REGEDIT4\n" << registry;
    const auto start = std::chrono::steady_clock::now();
    vttest::ProgramStart call;
    call.program = dir + "/" + g.program;
    call.settings = {{"VANTOREL_SCRIPT", script}, {"VANTOREL_TRACE", trace}, {"VANTOREL_REGISTRY", reg}};
    call.folder = dir;
    call.errors = dir + "/stderr.txt";
    run.status = vttest::RunToEnd(call, 20);
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::ifstream in(trace);
    for (std::string line; std::getline(in, line);) {
      const size_t at = line.find(" msgbox ");
      if (at != std::string::npos && line.find(" msgbox answer ") == std::string::npos) {
        run.message = line.substr(at + 8);
        break;
      }
    }
    return run;
  }

  std::string root_;
};

// "LevelPack" in the game's store, naming a pack beside the program.
std::string PackSetting(const Game& g, const char* pack) {
  return std::string("\n[HKEY_LOCAL_MACHINE\\") + g.store + "]\n\"LevelPack\"=\"" + pack + "\"\n";
}

TEST_F(FilesInPlace, AMissingFileOrAFifoInItsPlaceEndsTheGameAtOnceWithTheSameMessage) {
  for (const Game& g : kGames) {
    struct Case {
      std::string what;
      std::string file;  // replaced in the folder; empty: the pack "LevelPack" names
    };
    std::vector<Case> cases;
    for (const char* f : g.files) cases.push_back({f, f});
    cases.push_back({"the pack LevelPack names", ""});
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(g.program) + ": " + c.what);
      // Both runs in one folder: the message names the file's path.
      std::string results[2];
      const std::string dir = Folder(g, c.file.empty() ? std::string("pack") : c.file);
      const std::string path = dir + "/" + (c.file.empty() ? std::string("Other.LVL") : c.file);
      fs::remove(path);
      for (int fifo = 0; fifo < 2; ++fifo) {
        if (fifo) {
          ASSERT_EQ(mkfifo(path.c_str(), 0666), 0);
        }
        const Outcome run = Start(g, dir, c.file.empty() ? PackSetting(g, "Other.LVL") : "");
        const char* how = fifo ? "with a FIFO" : "with the file missing";
        ASSERT_NE(run.seconds, 0) << how << " the program waited";
        EXPECT_NE(run.status, 0) << how;
        EXPECT_NE(run.message.find(c.file.empty() ? "Other.LVL" : c.file), std::string::npos)
            << how << ", the message names the file: " << run.message;
        results[fifo] = run.message;
      }
      EXPECT_EQ(results[1], results[0]) << "a FIFO is refused as a missing file is";
    }
  }
}

}  // namespace
