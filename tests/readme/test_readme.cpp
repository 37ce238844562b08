// The README as a new user reads it, against the tree and the build: every
// program it says the build leaves in build/bin is there, every VANTOREL_*
// setting the code reads is in its table (and nothing else is), the
// Makefile's settings are named, the games it says play are the games the
// tree builds, and each game's help page covers what the game's section
// says.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Lower case, every run of blanks and line ends one blank.
std::string Lower(const std::string& s) {
  std::string out;
  for (char c : s) {
    if (std::isspace(static_cast<unsigned char>(c))) {
      if (!out.empty() && out.back() != ' ') out += ' ';
      continue;
    }
    out += char(std::tolower(static_cast<unsigned char>(c)));
  }
  return out;
}

const std::string kSource = VT_SOURCE_DIR;
const std::string kBin = VT_BIN_DIR;
const std::vector<std::string> kPack = {"Nubrane", "Dravolet", "Merrivane", "Olsmere", "Gantrell"};

class Readme : public ::testing::Test {
 protected:
  void SetUp() override {
    text_ = ReadFile(kSource + "/README.md");
    ASSERT_FALSE(text_.empty());
  }
  // The section that starts with the heading line (up to the next heading
  // of the same level or above).
  std::string Section(const std::string& heading) const {
    const size_t at = text_.find("\n" + heading + "\n");
    if (at == std::string::npos) return "";
    const size_t level = heading.find(' ');
    size_t end = at + 1;
    for (;;) {
      end = text_.find("\n#", end + 1);
      if (end == std::string::npos) return text_.substr(at + 1);
      const size_t hashes = text_.find_first_not_of('#', end + 1) - (end + 1);
      if (hashes <= level) return text_.substr(at + 1, end - at);
    }
  }
  // The first cell of each row of the tables in a text.
  static std::vector<std::string> FirstCells(const std::string& section) {
    std::vector<std::string> cells;
    std::istringstream in(section);
    for (std::string line; std::getline(in, line);) {
      if (line.rfind("| ", 0) != 0) continue;
      const size_t end = line.find(" |", 2);
      if (end != std::string::npos) cells.push_back(line.substr(2, end - 2));
    }
    return cells;
  }
  static std::vector<std::string> Quoted(const std::string& cell) {  // `...` runs
    std::vector<std::string> out;
    static const std::regex code("`([^`]+)`");
    for (std::sregex_iterator it(cell.begin(), cell.end(), code), end; it != end; ++it) out.push_back((*it)[1]);
    return out;
  }
  std::string text_;
};

bool Executable(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
}

TEST_F(Readme, TheProgramsItNamesAreInTheBinFolder) {
  const std::string demos = Section("## Running the demonstration programs");
  ASSERT_FALSE(demos.empty());
  EXPECT_NE(demos.find("`make test`"), std::string::npos) << "the programs are what make test leaves";
  std::vector<std::string> programs;
  for (const std::string& cell : FirstCells(demos))
    for (const std::string& q : Quoted(cell)) programs.push_back(q.substr(0, q.find(' ')));
  EXPECT_GE(programs.size(), 7u);
  for (const std::string& p : programs) EXPECT_TRUE(Executable(kBin + "/" + p)) << p << " is not in " << kBin;
}

TEST_F(Readme, TheGamesThatPlayAreTheOnesTheTreeBuilds) {
  for (const std::string& g : kPack) {
    SCOPED_TRACE(g);
    const bool built = fs::exists(kSource + "/games/" + g + "/CMakeLists.txt");
    const bool plays = text_.find("- **" + g + "** (plays)") != std::string::npos;
    const bool toCome = text_.find("- **" + g + "** (to come)") != std::string::npos;
    EXPECT_NE(plays, toCome) << "the README says whether it plays";
    // A game that plays is built; a game still to come may have a first
    // program in the tree already.
    if (!plays) continue;
    EXPECT_TRUE(built);
    EXPECT_TRUE(Executable(kBin + "/" + g));
    EXPECT_FALSE(Section("## " + g).empty()) << "a section of its own";
    // The key table has a column for it.
    const std::string keys = Section("## Keys");
    EXPECT_NE(keys.find("| Host key | Gives |"), std::string::npos);
    EXPECT_NE(keys.substr(0, keys.find('\n', keys.find("| Host key"))).find(" " + g + " |"), std::string::npos)
        << "the key table says which keys it uses";
  }
}

TEST_F(Readme, TheKeyTableSaysF1AsksForHelp) {
  const std::string keys = Section("## Keys");
  std::istringstream in(keys);
  bool found = false;
  for (std::string line; std::getline(in, line);)
    if (line.rfind("| F1 |", 0) == 0) found = Lower(line).find("help") != std::string::npos;
  EXPECT_TRUE(found) << keys;
}

TEST_F(Readme, EverySettingTheCodeReadsIsInTheTableAndNoOther) {
  std::set<std::string> table;
  for (const std::string& cell : FirstCells(Section("### Settings")))
    for (const std::string& q : Quoted(cell))
      if (q.rfind("VANTOREL_", 0) == 0) table.insert(q);
  ASSERT_FALSE(table.empty());
  std::set<std::string> read;
  static const std::regex getenvCall(R"(getenv\(\s*"(VANTOREL_[A-Z0-9_]+)\")");
  for (const char* dir : {"platform", "graphics", "framework", "gamekit", "games", "content", "tests", "bench", "fuzz"}) {
    if (!fs::exists(kSource + "/" + dir)) continue;
    for (const auto& e : fs::recursive_directory_iterator(kSource + "/" + dir)) {
      const std::string ext = e.path().extension().string();
      if (!e.is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
      const std::string code = ReadFile(e.path());
      for (std::sregex_iterator it(code.begin(), code.end(), getenvCall), end; it != end; ++it) read.insert((*it)[1]);
    }
  }
  ASSERT_FALSE(read.empty());
  for (const std::string& v : read) EXPECT_TRUE(table.count(v)) << v << " is read by the code but not in the table";
  for (const std::string& v : table) EXPECT_TRUE(read.count(v)) << v << " is in the table but no code reads it";
}

TEST_F(Readme, TheMakefilesSettingsAreNamed) {
  const std::string makefile = ReadFile(kSource + "/Makefile");
  static const std::regex setting(R"(^([A-Z_]+)\s*\?=)", std::regex::multiline);
  int n = 0;
  for (std::sregex_iterator it(makefile.begin(), makefile.end(), setting), end; it != end; ++it, ++n)
    EXPECT_NE(text_.find("`" + (*it)[1].str() + "`"), std::string::npos) << (*it)[1];
  EXPECT_GE(n, 3);
}

// The help page of each game that plays says what its README section says:
// every term the section sets in bold is on the page.
TEST_F(Readme, EachGamesHelpPageCoversItsSection) {
  for (const std::string& g : kPack) {
    if (text_.find("- **" + g + "** (plays)") == std::string::npos) continue;
    SCOPED_TRACE(g);
    std::string page = ReadFile(kBin + "/" + g + ".HTM");
    ASSERT_FALSE(page.empty());
    page = Lower(std::regex_replace(page, std::regex("<[^>]*>"), ""));
    const std::string section = Section("## " + g);
    static const std::regex bold(R"(\*\*([^*]+)\*\*)");
    int terms = 0;
    for (std::sregex_iterator it(section.begin(), section.end(), bold), end; it != end; ++it, ++terms)
      EXPECT_NE(page.find(Lower((*it)[1])), std::string::npos) << "\"" << (*it)[1] << "\" is not on the help page";
    EXPECT_GE(terms, 10);
  }
}

// A rules page that names a device button says which window keys give it,
// as the README's key table does.
TEST_F(Readme, EveryRulesPageThatNamesADeviceButtonSaysItsWindowKeys) {
  std::map<std::string, std::string> keysOf;  // "a" -> "keypad 1 or insert"
  std::istringstream table(Section("## Keys"));
  for (std::string line; std::getline(table, line);) {
    if (line.rfind("| ", 0) != 0) continue;
    const size_t first = line.find(" | ", 2);
    if (first == std::string::npos) continue;
    const size_t second = line.find(" |", first + 3);
    const std::string gives = Lower(line.substr(first + 3, second - first - 3));
    if (gives.rfind("device button ", 0) == 0) keysOf[gives.substr(14)] = Lower(line.substr(2, first - 2));
  }
  ASSERT_EQ(keysOf.size(), 4u) << "the key table's device buttons A, B, C and Start";
  int named = 0;
  for (const std::string& g : kPack) {
    SCOPED_TRACE(g);
    const std::string page = Lower(std::regex_replace(ReadFile(kBin + "/" + g + ".HTM"), std::regex("<[^>]*>"), ""));
    ASSERT_FALSE(page.empty());
    for (const auto& [button, keys] : keysOf) {
      if (!std::regex_search(page, std::regex("\\bbutton " + button + "\\b"))) continue;
      named++;
      EXPECT_NE(page.find(keys), std::string::npos) << "button " << button << " without \"" << keys << "\"";
    }
  }
  EXPECT_GE(named, 5) << "Merrivane's A and B, Gantrell's A, B and Start";
}

}  // namespace
