// The settings a program reads from its environment: a bad VANTOREL_DISPLAY
// or an unwritable VANTOREL_TRACE ends it at once with a message naming the
// setting and the status 2, as a bad VANTOREL_BACKEND does; a good one runs.
// Each case runs in a fresh process that has the value from its start.
#include <gtest/gtest.h>

#include <vt/testing.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

// The value set for the death test's process, the one before it put back.
class Setting {
 public:
  Setting(const char* name, const std::string& value) : name_(name) {
    if (const char* old = std::getenv(name)) {
      had_ = true;
      old_ = old;
    }
    setenv(name, value.c_str(), 1);
  }
  ~Setting() {
    if (had_)
      setenv(name_, old_.c_str(), 1);
    else
      unsetenv(name_);
  }

 private:
  const char* name_;
  bool had_ = false;
  std::string old_;
};

int ScreenOf(int w, int h, int bits) {
  const vt::Screen& s = vt::GetScreen();
  return s.width == w && s.height == h && s.bpp == bits && s.stride == w * bits / 8 && s.bits ? 0 : 1;
}

TEST(Settings, ABadValueEndsTheProgramNamingTheSettingAndAGoodOneRuns) {
  ::testing::GTEST_FLAG(death_test_style) = "threadsafe";
  const fs::path dir = fs::temp_directory_path() / ("vt-settings-" + std::to_string(getpid()));
  fs::create_directories(dir);
  struct Case {
    const char* setting;
    std::string value;
    bool good;
    int w = 0, h = 0, bits = 0;  // the screen a good VANTOREL_DISPLAY gives
  };
  const Case cases[] = {
      {"VANTOREL_DISPLAY", "240x320x16junk", false},
      {"VANTOREL_DISPLAY", "4294967536x320x16", false},  // 240 once it wraps
      {"VANTOREL_DISPLAY", "99999999999999999999x320x16", false},
      {"VANTOREL_DISPLAY", "240x320", false},
      {"VANTOREL_DISPLAY", "240x320x24", false},
      {"VANTOREL_DISPLAY", "240x320x", false},
      {"VANTOREL_DISPLAY", "x320x16", false},
      {"VANTOREL_DISPLAY", "15x320x16", false},
      {"VANTOREL_DISPLAY", "240x4097x16", false},
      {"VANTOREL_DISPLAY", "-240x320x16", false},
      {"VANTOREL_DISPLAY", "+240x320x16", false},
      {"VANTOREL_DISPLAY", " 240x320x16", false},
      {"VANTOREL_DISPLAY", "240 x 320 x 16", false},
      {"VANTOREL_DISPLAY", "240X320X16", false},
      {"VANTOREL_DISPLAY", "240x320x16x8", false},
      {"VANTOREL_DISPLAY", "large", false},
      {"VANTOREL_TRACE", (dir / "no-such-folder" / "trace.txt").string(), false},
      {"VANTOREL_TRACE", dir.string(), false},  // a folder
      {"VANTOREL_DISPLAY", "240x320x16", true, 240, 320, 16},
      {"VANTOREL_DISPLAY", "16x16x8", true, 16, 16, 8},
      {"VANTOREL_DISPLAY", "4096x4096x16", true, 4096, 4096, 16},
      {"VANTOREL_DISPLAY", "0064x048x8", true, 64, 48, 8},
      {"VANTOREL_DISPLAY", "", true, 240, 320, 16},  // empty: the default
      {"VANTOREL_TRACE", (dir / "trace.txt").string(), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.setting) + "=\"" + c.value + "\"");
    Setting setting(c.setting, c.value);
    const bool display = std::string(c.setting) == "VANTOREL_DISPLAY";
    if (!c.good) {
      EXPECT_EXIT(
          {
            if (display) vt::GetScreen();
            else vt::Trace("a line");
            std::exit(0);
          },
          ::testing::ExitedWithCode(2), std::string("^vantorel: ") + c.setting + "=\"");
    } else if (display) {
      EXPECT_EXIT(std::exit(ScreenOf(c.w, c.h, c.bits)), ::testing::ExitedWithCode(0), "");
    } else {
      EXPECT_EXIT(
          {
            vt::Trace("a line");
            std::exit(fs::file_size(c.value) > 0 ? 0 : 1);
          },
          ::testing::ExitedWithCode(0), "");
    }
  }
  fs::remove_all(dir);
}

}  // namespace
