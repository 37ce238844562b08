// The content generator's checks on one grid at a time: what it takes, and
// each refusal with its message (naming the file) and nothing written.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "content_files.h"

namespace {

// Builds the text of a level: a '#' line, the word "bricks" and one line per row, then the same
// for items. It checks neither the number of rows nor their length, so a case can hand over nine
// rows or a row of 4 characters unchanged.
std::string LevelText(const std::vector<std::string>& bricks, const std::vector<std::string>& items = {}) {
  std::string t = "# a test level\nbricks\n";
  for (const std::string& r : bricks) t += r + "\n";
  // With no item rows the "items" line is left out too, so the plain level also covers a text
  // without that section.
  if (!items.empty()) {
    t += "items\n";
    for (const std::string& r : items) t += r + "\n";
  }
  return t;
}

// Ten rows: two empty ones (under the command bar), these ("" an empty
// row), then empty ones.
std::vector<std::string> Rows(std::vector<std::string> rows) {
  // The given rows start at row 2: Rows({"", ".AAA"}) leaves rows 0 to 2 empty and puts ".AAA" in
  // row 3.
  rows.insert(rows.begin(), 2, "");
  // Pads with empty strings up to ten rows; more than eight given rows would be cut off here
  // without notice.
  rows.resize(10);
  for (std::string& r : rows)
    if (r.empty()) r = "..................";
  return rows;
}

TEST(GantrellGenerator, RefusesWhatTheGameCannotPlayOrWinAndWritesNothing) {
  const std::string dir = vttest::MakeGeneratorDir("gantrell-gen");
  // An empty dir must stop the test here, since the loop below would then delete and create "/out"
  // at the root of the file system.
  ASSERT_FALSE(dir.empty());
  // Bricks in columns 1 to 15 of row 3, a level that is taken. Cases built on it change one thing,
  // so a refusal can only come from that change.
  const std::vector<std::string> plain = Rows({"", ".AAAAAAAAAAAAAAA.."});
  struct Case {
    const char* what;
    std::string text;
    const char* message;  // empty: taken
  } cases[] = {
      {"a plain level", LevelText(plain), ""},
      {"every kind of cell", LevelText(Rows({"0123456789abcde*..", ".ABCDEFGHIJKL....."}), Rows({"", ".0123456789......."})),
       ""},
      {"fixed blocks in the side columns", LevelText(Rows({"1..............A.1"})), ""},
      {"a short row", LevelText(Rows({"", ".AAA"})), "a row of 4 characters, not 18"},
      {"an unknown brick", LevelText(Rows({"", ".AAAAAAA?AAAAAAA.."})), "'?' is no brick"},
      {"an unknown item", LevelText(plain, Rows({"", "....x............."})), "'x' is no item"},
      {"nine rows", LevelText(std::vector<std::string>(plain.begin(), plain.end() - 1)), "9 brick rows, not 10"},
      {"five item rows", LevelText(plain, {"..................", "..................", "..................",
                                            "..................", ".................."}),
       "5 item rows, not 10"},
      {"no brick at all", LevelText(Rows({"", ".111111..........."})), "no brick in level columns 1-15"},
      {"a brick in column 0", LevelText(Rows({"", "AAAAAAAAAAAAAAAA.."})), "a brick outside level columns 1-15"},
      {"a brick in column 17", LevelText(Rows({"", ".AAAAAAAAAAAAAAA.A"})), "a brick outside level columns 1-15"},
      {"a brick walled in", LevelText(Rows({".....111..........", ".....1A1..........", ".....111.........."})),
       "a brick no ball reaches from below past the fixed blocks"},
      {"a brick behind a full row of metal", LevelText(Rows({".AAAAAAAAAAAAAAA..", "111111111111111111"})),
       "a brick no ball reaches"},
      {"a brick under the command bar", LevelText({"..................", ".AAAAAAAAAAAAAAA..", "..................",
                                                   "..................", "..................", "..................",
                                                   "..................", "..................", "..................",
                                                   ".................."}),
       "something in rows 0-1, under the command bar"},
      {"a block under the command bar", LevelText([&] {
         // Edits a copy by hand because Rows() leaves rows 0 and 1 empty.
         std::vector<std::string> r = plain;
         r[0] = "....1.............";
         return r;
       }()),
       "something in rows 0-1, under the command bar"},
      {"a brick reached round a wall", LevelText(Rows({".....A............", ".....1............"})), ""},
  };
  for (const Case& c : cases) {
    // Starts each case with an empty output directory, so files left by a level that was taken
    // can't pass for output of a refused one.
    std::filesystem::remove_all(dir + "/out");
    std::filesystem::create_directories(dir + "/out");
    std::string output;
    const int status = vttest::RunGenerator("Gantrell_content_generator", dir, c.text, &output);
    // Names the case in any failure reported by the shared check below.
    SCOPED_TRACE(c.what);
    vttest::ExpectGeneratorVerdict(dir, status, output, c.message,
                                   {"Gantrell.kvd", "GantrFX.kvd", "Gantrell.Lvl", "Gantrell.HTM"});
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
