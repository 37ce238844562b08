// The program itself with its end-to-end script, twice, each on a fresh
// registry file with the script's fixed "Random" seed: both runs take the
// same screenshots byte for byte, show no message box, and leave the same registry file: the
// typed name in the high-score table, the settings, one game played.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::string ReadFile(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

// The bytes of a hex value of the registry file ("name"=hex:..,..\ lines).
std::vector<unsigned> HexValue(const std::string& reg, const std::string& name) {
  std::vector<unsigned> out;
  const std::string key = "\"" + name + "\"=hex:";
  size_t at = reg.find(key);
  if (at == std::string::npos) return out;
  at += key.size();
  std::string digits;
  bool continued = false;  // a backslash ends the line: the value goes on
  for (; at < reg.size(); at++) {
    const char c = reg[at];
    if (c == '\\') continued = true;
    if (c == '\n') {
      if (!continued) break;
      continued = false;
    }
    if (std::isxdigit(static_cast<unsigned char>(c))) digits += c;
    if (c == ',' || c == '\n') {
      if (!digits.empty()) out.push_back(unsigned(std::stoul(digits, nullptr, 16)));
      digits.clear();
    }
  }
  if (!digits.empty()) out.push_back(unsigned(std::stoul(digits, nullptr, 16)));
  return out;
}

struct ProgramRun {
  fs::path dir;
  std::vector<std::string> trace;
};

bool RunProgram(const fs::path& dir, ProgramRun* run) {
  const fs::path program = fs::path(VT_BIN_DIR) / "Nubrane";
  const fs::path script = fs::path(__FILE__).parent_path() / "../../games/Nubrane/e2e/script.txt";
  fs::remove_all(dir);
  fs::create_directories(dir);
  // The run's first registry file, with its fixed "Random" seed.
  const fs::path seed = script.parent_path() / "registry.reg";
  if (fs::exists(seed)) fs::copy_file(seed, dir / "registry.reg");
  const std::string cmd = "cd '" + dir.string() + "' && env -u VANTOREL_INSTANCE_DIR -u VANTOREL_DISPLAY" +
                          " VANTOREL_BACKEND=headless VANTOREL_SCRIPT='" + fs::absolute(script).string() +
                          "' VANTOREL_TRACE=trace.txt VANTOREL_REGISTRY=registry.reg '" + program.string() +
                          "' > out.txt 2>&1";
  if (std::system(cmd.c_str()) != 0) return false;
  run->dir = dir;
  std::istringstream lines(ReadFile(dir / "trace.txt"));
  for (std::string line; std::getline(lines, line);) {
    const size_t blank = line.find(' ');
    run->trace.push_back(blank == std::string::npos ? line : line.substr(blank + 1));
  }
  return true;
}

TEST(NubraneProgramTest, TheScriptRunsTheSameTwiceAndLeavesTheTable) {
  if (!fs::exists(fs::path(VT_BIN_DIR) / "Nubrane")) GTEST_SKIP() << "the program is not built";
  const fs::path base = fs::temp_directory_path() / ("vt-nubrane-e2e-" + std::to_string(getpid()));
  ProgramRun a, b;
  ASSERT_TRUE(RunProgram(base / "a", &a)) << ReadFile(base / "a" / "out.txt");
  ASSERT_TRUE(RunProgram(base / "b", &b)) << ReadFile(base / "b" / "out.txt");

  std::vector<std::string> shots;
  for (const std::string& line : a.trace) {
    EXPECT_NE(line.rfind("msgbox", 0), 0u) << line;
    if (line.rfind("shot ", 0) == 0) shots.push_back(line.substr(5));
  }
  ASSERT_GE(shots.size(), 12u);
  for (const std::string& shot : shots) {
    const std::string one = ReadFile(a.dir / shot), two = ReadFile(b.dir / shot);
    EXPECT_FALSE(one.empty()) << shot;
    EXPECT_TRUE(one == two) << shot << " differs between the runs";
  }
  EXPECT_EQ(a.trace.back().rfind("shell fullscreen", 0) == 0 ? a.trace[a.trace.size() - 2] : a.trace.back(), "quit");

  const std::string reg = ReadFile(a.dir / "registry.reg");
  EXPECT_EQ(reg, ReadFile(b.dir / "registry.reg"));
  const std::vector<unsigned> table = HexValue(reg, "HighScore");
  ASSERT_EQ(table.size(), 5u * 52u);
  // The first entry: the typed name (20 UTF-16 units), the score, the
  // level reached and the difficulty.
  auto word = [&](size_t at) { return table[at] | table[at + 1] << 8 | table[at + 2] << 16 | table[at + 3] << 24; };
  EXPECT_EQ(table[0], unsigned('A'));
  EXPECT_EQ(table[2], unsigned('d'));
  EXPECT_EQ(table[4], unsigned('a'));
  EXPECT_EQ(table[6], 0u);
  EXPECT_EQ(word(40), 1450u);
  EXPECT_EQ(word(44), 2u);
  EXPECT_EQ(word(48), 1u);
  EXPECT_EQ(word(52 + 40), 0u) << "one entry only";
  const std::vector<unsigned> settings = HexValue(reg, "Settings");
  ASSERT_EQ(settings.size(), 36u);
  EXPECT_EQ(settings[0] | settings[1] << 8 | settings[2] << 16 | settings[3] << 24, 1u) << "one game played";
  fs::remove_all(base);
}

}  // namespace
