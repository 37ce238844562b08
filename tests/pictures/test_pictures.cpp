// The README's pictures against what the build draws: each picture of
// docs/pictures/pictures.txt is, pixel for pixel, the shot its game's
// end-to-end run takes now, the README shows it, and no picture lies in the
// folder that the list does not name. A picture that no longer matches is
// made again by scripts/make-pictures.sh.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "shot_compare.h"

namespace fs = std::filesystem;

namespace {

const std::string kSource = VT_SOURCE_DIR;
const std::string kGames = VT_GAMES_BINARY_DIR;
const std::string kPictures = kSource + "/docs/pictures";

struct Picture {
  int line;
  std::string picture, game, shot;
};

// The list's rows; a line that is no row of three words is a failure.
std::vector<Picture> ReadList() {
  std::vector<Picture> rows;
  std::istringstream in(vttest::ReadFile(kPictures + "/pictures.txt"));
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    std::istringstream words(line);
    Picture row{number, "", "", ""};
    std::string more;
    if (!(words >> row.picture) || row.picture[0] == '#') continue;
    if (!(words >> row.game >> row.shot) || (words >> more)) {
      ADD_FAILURE() << "pictures.txt:" << number << ": \"" << line << "\" is no row of picture, game, shot";
      continue;
    }
    rows.push_back(row);
  }
  return rows;
}

TEST(Pictures, EachIsTheShotItsGamesRunTakesNow) {
  const std::vector<Picture> rows = ReadList();
  ASSERT_FALSE(rows.empty()) << kPictures << "/pictures.txt names no picture";
  for (const Picture& row : rows) {
    SCOPED_TRACE("pictures.txt:" + std::to_string(row.line) + ": " + row.picture);
    const std::string shot = kGames + "/" + row.game + "/" + row.game + "_e2e/" + row.shot;
    EXPECT_EQ(vttest::ShotDifference(kPictures + "/" + row.picture, shot), "")
        << row.game << "'s end-to-end run draws " << row.shot << " otherwise now; scripts/make-pictures.sh "
        << "makes the picture again";
  }
}

TEST(Pictures, TheReadmeShowsEveryPictureAndTheFolderHoldsNoOther) {
  const std::string readme = vttest::ReadFile(kSource + "/README.md");
  ASSERT_FALSE(readme.empty());
  std::set<std::string> listed;
  for (const Picture& row : ReadList()) {
    EXPECT_TRUE(listed.insert(row.picture).second) << row.picture << " is listed twice";
    EXPECT_NE(readme.find("(docs/pictures/" + row.picture + ")"), std::string::npos)
        << "the README does not show docs/pictures/" << row.picture;
  }
  for (const fs::directory_entry& entry : fs::directory_iterator(kPictures)) {
    const std::string name = entry.path().filename().string();
    if (name == "pictures.txt") continue;
    EXPECT_TRUE(listed.count(name)) << "docs/pictures/" << name << " is in no row of pictures.txt";
  }
}

}  // namespace
