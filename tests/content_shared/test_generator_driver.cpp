// The pieces a game's content generator is made of: the level files of its
// content folder, the driver that writes its four files, the text writer,
// and the outline drawn around a picture's shapes.
#include <vtcontent/game_generator.h>
#include <vtcontent/pixel_art.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Gives each test a fresh folder in the temp directory: in/levels holds what a generator reads,
// out holds what it writes.
class ContentFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    // The test's own name is part of the path, so two tests of this fixture running at once do not
    // share a folder.
    dir = fs::temp_directory_path() /
          ("vt_generator_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    // A run killed before TearDown leaves its files behind. A stale level would join the walk, and
    // a stale output would break the checks that out is empty.
    fs::remove_all(dir);
    fs::create_directories(dir / "in" / "levels");
    fs::create_directories(dir / "out");
  }
  void TearDown() override { fs::remove_all(dir); }
  void Put(const std::string& name, const std::string& text) {
    // Binary mode keeps "\r\n" as given. The temporary stream closes at the end of the statement,
    // so the file is complete before anything reads it.
    std::ofstream(dir / "in" / "levels" / name, std::ios::binary) << text;
  }
  // Walks the levels with a visitor that accepts every file. The pairs come back in the order of
  // the visits, and ok receives the walk's own result.
  std::vector<std::pair<std::string, std::string>> Taken(std::string* error, bool* ok) {
    std::vector<std::pair<std::string, std::string>> taken;
    *ok = vtcontent::ForEachLevelFile(
        (dir / "in").string(),
        [&](const std::string& name, const std::string& text, std::string*) {
          taken.emplace_back(name, text);
          return true;
        },
        error);
    return taken;
  }
  fs::path dir;
};

TEST_F(ContentFolder, LevelFilesComeInNameOrderAndOnlyTheGrids) {
  Put("b.txt", "second\n");
  // Written after b.txt, so creation order differs from name order. Its "\r\n" must reach the
  // visitor unchanged.
  Put("a.txt", "first\r\n");
  Put("notes.md", "not a level");
  // A directory with a matching name: the extension alone does not make a level.
  fs::create_directories(dir / "in" / "levels" / "folder.txt");
  std::string error;
  bool ok = false;
  const auto taken = Taken(&error, &ok);
  EXPECT_TRUE(ok) << error;
  const std::vector<std::pair<std::string, std::string>> want = {{"a.txt", "first\r\n"}, {"b.txt", "second\n"}};
  EXPECT_EQ(taken, want);
}

TEST_F(ContentFolder, AFolderWithoutLevelsIsRefused) {
  Put("readme.md", "no grid here");
  std::string error;
  bool ok = true;
  EXPECT_TRUE(Taken(&error, &ok).empty());
  EXPECT_FALSE(ok);
  EXPECT_NE(error.find("no level (*.txt)"), std::string::npos) << error;

  fs::remove_all(dir / "in" / "levels");
  // Cleared so that the message of the first failure cannot satisfy the check below.
  error.clear();
  Taken(&error, &ok);
  EXPECT_FALSE(ok);
  EXPECT_NE(error.find("levels"), std::string::npos) << error;
}

TEST_F(ContentFolder, TheFirstRefusedLevelStopsTheWalk) {
  Put("1.txt", "good");
  Put("2.txt", "bad");
  Put("3.txt", "never read");
  std::vector<std::string> seen;
  std::string error;
  const bool ok = vtcontent::ForEachLevelFile(
      (dir / "in").string(),
      [&](const std::string& name, const std::string& text, std::string* why) {
        seen.push_back(name);
        // The visitor's reason must come out as the walk's error word for word.
        if (text == "bad") *why = name + ": refused";
        return text != "bad";
      },
      &error);
  EXPECT_FALSE(ok);
  EXPECT_EQ(seen, (std::vector<std::string>{"1.txt", "2.txt"}));
  EXPECT_EQ(error, "2.txt: refused");
}

TEST_F(ContentFolder, TextIsWrittenWholeOrNotAtAll) {
  std::string error;
  const fs::path page = dir / "out" / "Game.HTM";
  ASSERT_TRUE(vtcontent::WriteTextFile(page.string(), "<html></html>", &error)) << error;
  std::ifstream in(page, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "<html></html>");
  EXPECT_FALSE(fs::exists(page.string() + ".tmp"));

  // The parent folder does not exist, and the writer is expected to fail rather than create it.
  EXPECT_FALSE(vtcontent::WriteTextFile((dir / "missing" / "Game.HTM").string(), "x", &error));
  EXPECT_NE(error.find("cannot write"), std::string::npos) << error;
}

// A stand-in game: one picture, one sound, a level per file whose record is
// the file's text (none for an empty file).
vtcontent::GameGenerator StandIn() {
  return {"StandIn", vtcontent::FrameworkGame::kNubrane,
          [](const std::string& folder, std::vector<vtcontent::PackedLevel>* out, std::string* error) {
            return vtcontent::ForEachLevelFile(
                folder,
                [out](const std::string& name, const std::string& text, std::string*) {
                  // An empty file gives an empty record and is still accepted here, so refusing it
                  // is left to the driver.
                  out->push_back({name, std::vector<uint8_t>(text.begin(), text.end())});
                  return true;
                },
                error);
          },
          [](vtcontent::SlotFile& pictures) {
            pictures.PutPicture(0x100, vtcontent::Canvas(4, 4, vtcontent::kInk));
            return pictures.Ok();
          },
          [](vtcontent::SlotFile&) { return std::vector<uint32_t>{}; }, [] { return std::string("rules"); }};
}

int RunDriver(const fs::path& dir, std::string* messages, int argc = 3) {
  // Named locals, because argv points into these strings for the whole call.
  const std::string program = "gen", out = (dir / "out").string(), in = (dir / "in").string();
  char* argv[] = {const_cast<char*>(program.c_str()), const_cast<char*>(out.c_str()), const_cast<char*>(in.c_str()),
                  nullptr};
  ::testing::internal::CaptureStderr();
  const int status = vtcontent::RunGameGenerator(argc, argv, StandIn());
  *messages = ::testing::internal::GetCapturedStderr();
  return status;
}

TEST_F(ContentFolder, TheDriverWritesTheGamesFourFiles) {
  Put("a.txt", "level one");
  std::string messages;
  EXPECT_EQ(RunDriver(dir, &messages), 0) << messages;
  for (const char* file : {"StandIn.kvd", "StandInFX.kvd", "StandIn.LVL", "StandIn.HTM"})
    EXPECT_TRUE(fs::is_regular_file(dir / "out" / file)) << file;
  // Too few arguments give status 2, distinct from the 1 of a content failure. The usage line
  // takes "gen" from argv[0].
  EXPECT_EQ(RunDriver(dir, &messages, 2), 2);
  EXPECT_NE(messages.find("usage: gen <bin folder> <content folder>"), std::string::npos) << messages;
}

TEST_F(ContentFolder, ALevelWithoutARecordWritesNothing) {
  Put("a.txt", "level one");
  Put("b.txt", "");
  std::string messages;
  EXPECT_EQ(RunDriver(dir, &messages), 1);
  // The good a.txt comes first, yet one bad level keeps all output back. The whole message is
  // compared, so it must name the game and the file.
  EXPECT_EQ(messages, "StandIn content: b.txt: no record could be made (nothing written)\n");
  EXPECT_TRUE(fs::is_empty(dir / "out"));

  // The walk itself now fails, and this too must leave out empty.
  fs::remove_all(dir / "in" / "levels");
  EXPECT_EQ(RunDriver(dir, &messages), 1);
  EXPECT_NE(messages.find("(nothing written)"), std::string::npos) << messages;
  EXPECT_TRUE(fs::is_empty(dir / "out"));
}

TEST(CanvasOutline, EveryTransparentPixelBesideAShapeAndNoOther) {
  vtcontent::Canvas c(5, 4);
  const uint32_t solid = vtcontent::Rgb(200, 0, 0), line = vtcontent::kInk;
  // Only the four side neighbours are outlined: (2,0), (1,1), (3,1) and (2,2). Pixel (1,2) touches
  // both shapes only diagonally and has outline pixels beside it, yet stays transparent, so the
  // outline must not grow from itself.
  c.Set(2, 1, solid);
  c.Set(0, 3, solid);  // at the corner: the outline stops at the edges
  c.Outline(line);
  const char* want[] = {
      "..o..",
      ".oSo.",
      "o.o..",
      "So...",
  };
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 5; ++x) {
      const uint32_t p = c.At(x, y);
      // A colour that is neither shape, outline nor transparent becomes '?', which matches nothing
      // in want.
      const char got = p == solid ? 'S' : p == line ? 'o' : p == 0 ? '.' : '?';
      EXPECT_EQ(got, want[y][x]) << x << "," << y;
    }
}

}  // namespace
