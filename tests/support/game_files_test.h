// The frame of a game's tests on its files as the generator writes them
// into the programs' folder (VT_BIN_DIR of the game's test program), read
// back through Quarrin's resource manager: the game's pictures, its sounds,
// its level pack (with the records' sizes) and the shared files, each
// opened by the game's fixture in its SetUp, and what the games read from
// them alike: a group's members, one member, a picture's size, a level
// record's bytes. And the frame of the tests of a game's generator on one
// grid at a time, in a folder of their own.
#pragma once

#include <gtest/gtest.h>
#include <quarrin/audio_lib.h>
#include <quarrin/dib_obj.h>
#include <quarrin/res_file.h>
#include <quarrin/res_mgr.h>
#include <windows.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "content_files.h"
#include "handheld_path.h"

namespace vttest {

class GameFilesTest : public ::testing::Test {
 protected:
  // The programs' folder's file name, open in file.
  static bool OpenBin(CResMgr& file, const char* name) {
    return file.Open(HandheldPath(std::string(VT_BIN_DIR) + "/" + name).c_str()) != FALSE;
  }
  // The level pack of that name in levels, its records' sizes in levelSizes.
  bool OpenLevels(const char* name) {
    return OpenBin(levels, name) &&
           levelSizes.OpenFile(HandheldPath(std::string(VT_BIN_DIR) + "/" + name).c_str(), 0) != FALSE;
  }
  static UINT Members(CResMgr& file, UINT id) { return GroupMembers(file, id); }
  static UINT Member(CResMgr& file, UINT id, UINT i) {
    UINT m = 0;
    EXPECT_TRUE(file.GetIndexedResId(&m, id, i)) << std::hex << id << " member " << std::dec << i;
    return m;
  }
  // The size of the game's picture id; 0 x 0 when it does not load.
  SIZE Size(UINT id) {
    CDibObj* d = static_cast<CDibObj*>(pictures.Load(id, NULL));
    tagRECT b = {0, 0, 0, 0};
    if (d) d->GetBounds(b, 0);
    if (d) pictures.Free(id, NULL);
    return SIZE{b.right - b.left, b.bottom - b.top};
  }
  // The bytes of member i of the pack's group; empty when it does not load.
  std::vector<uint8_t> Record(UINT group, UINT i) {
    const UINT id = Member(levels, group, i);
    const uint8_t* p = static_cast<const uint8_t*>(levels.Load(id, NULL));
    std::vector<uint8_t> bytes;
    if (p) bytes.assign(p, p + levelSizes.GetRecSize(id));
    if (p) levels.Free(id, NULL);
    return bytes;
  }

  CAudioLib audio{NULL};
  CResMgr pictures{NULL};
  CResMgr sounds{&audio};
  CResMgr levels{NULL};
  CResfile levelSizes;
  CResMgr shared{NULL};
  CResMgr sharedFx{&audio};
};

// The game's generator program (in tools/ beside the programs' folder) run
// on one grid at a time, in a fresh folder named after stem.
class GeneratorTest : public ::testing::Test {
 protected:
  GeneratorTest(const char* program, const char* stem) : program(program), stem(stem) {}
  void SetUp() override {
    dir = MakeGeneratorDir(stem);
    ASSERT_FALSE(dir.empty());
  }
  void TearDown() override { std::filesystem::remove_all(dir); }

  // Runs the generator on one grid; answers its exit status, its messages in
  // *output.
  int Generate(const std::string& grid, std::string* output) { return RunGenerator(program, dir, grid, output); }
  // Whether it wrote anything.
  bool Written() { return !std::filesystem::is_empty(dir + "/out"); }

  const char* const program;
  const char* const stem;
  std::string dir;
};

}  // namespace vttest
