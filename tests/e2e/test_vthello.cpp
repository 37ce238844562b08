// Runs the vthello test program on the headless backend with a script and
// checks its exit status, its trace and its screenshots.
#include <gtest/gtest.h>
#include <png.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "program_run.h"

namespace {

struct Outcome {
  int status = -1;                  // exit status, -1 when it did not exit normally
  std::vector<std::string> trace;   // lines without their tick
  std::vector<unsigned> ticks;
};

using vttest::BinFolder;

class VtHello : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/vthelloXXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
  }
  void TearDown() override {
    std::string cmd = "rm -rf '" + dir_ + "'";
    if (std::system(cmd.c_str()) != 0) ADD_FAILURE() << "cannot remove " << dir_;
  }

  // Settings of the run beyond the script and the trace: a NULL value unsets.
  using Settings = std::vector<std::pair<std::string, const char*>>;

  Outcome Start(const std::string& script, const char* display = nullptr, const Settings& settings = {}) {
    Outcome run;
    std::string scriptPath = dir_ + "/script.txt", tracePath = dir_ + "/trace.txt";
    std::ofstream(scriptPath) << script;
    vttest::ProgramStart start;
    start.program = BinFolder() + "/vthello";
    start.settings = {{"VANTOREL_SCRIPT", scriptPath}, {"VANTOREL_TRACE", tracePath},
                      {"VANTOREL_REGISTRY", dir_ + "/registry.reg"}};
    if (display) start.settings.push_back({"VANTOREL_DISPLAY", display});
    for (const auto& [name, value] : settings) {
      if (value) start.settings.push_back({name, value});
      else start.unset.push_back(name);
    }
    start.errors = dir_ + "/stderr.txt";
    // A program that never ends is stopped after a minute rather than hanging the suite.
    run.status = vttest::RunToEnd(start, 60);
    std::ifstream trace(tracePath);
    for (std::string line; std::getline(trace, line);) {
      size_t space = line.find(' ');
      run.ticks.push_back(static_cast<unsigned>(std::strtoul(line.c_str(), nullptr, 10)));
      run.trace.push_back(space == std::string::npos ? "" : line.substr(space + 1));
    }
    return run;
  }

  // The pixels of an RGB PNG as 0xRRGGBB, with its size.
  static bool ReadPng(const std::string& path, int* w, int* h, std::vector<unsigned>* px) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
      png_destroy_read_struct(&png, &info, nullptr);
      std::fclose(f);
      return false;
    }
    png_init_io(png, f);
    png_read_info(png, info);
    *w = static_cast<int>(png_get_image_width(png, info));
    *h = static_cast<int>(png_get_image_height(png, info));
    bool rgb = png_get_color_type(png, info) == PNG_COLOR_TYPE_RGB && png_get_bit_depth(png, info) == 8;
    std::vector<png_byte> row(static_cast<size_t>(*w) * 3);
    px->assign(static_cast<size_t>(*w) * *h, 0);
    for (int y = 0; rgb && y < *h; ++y) {
      png_read_row(png, row.data(), nullptr);
      for (int x = 0; x < *w; ++x)
        (*px)[static_cast<size_t>(y) * *w + x] = (row[3 * x] << 16) | (row[3 * x + 1] << 8) | row[3 * x + 2];
    }
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(f);
    return rgb;
  }

  // What the run wrote to standard error, a line each.
  std::vector<std::string> Errors() const {
    std::vector<std::string> lines;
    std::ifstream in(dir_ + "/stderr.txt");
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }

  static bool Has(const Outcome& r, const std::string& line) {
    return std::find(r.trace.begin(), r.trace.end(), line) != r.trace.end();
  }

  std::string dir_;
};

// Navy (0, 0, 128) reads back as 0x000084 from a 5-6-5 screen and exactly
// from an 8-bit one (a static palette colour).
constexpr unsigned kNavy565 = 0x000084, kNavy = 0x000080, kYellow = 0xFFFF00, kRed = 0xFF0000;

TEST_F(VtHello, TapsKeysAndAMessageBoxFromTheScript) {
  std::string shot1 = dir_ + "/tap.png", shot2 = dir_ + "/keys.png";
  Outcome r = Start("# a tap moves the box, keys move and colour it\n"
                "100 tap 60 80\n"
                "200 shot " + shot1 + "\n"
                "300 key press RIGHT\n"
                "500 key press C\n"
                "650 msgbox retry\n"
                "700 shot " + shot2 + "\n"
                "800 key press ESCAPE\n");
  EXPECT_EQ(r.status, 0);
  EXPECT_TRUE(Has(r, "present 0 0 240 320"));
  EXPECT_TRUE(Has(r, "msgbox vthello: Change the colour?"));
  EXPECT_TRUE(Has(r, "msgbox answer retry"));
  EXPECT_TRUE(Has(r, "shot " + shot1));
  EXPECT_FALSE(Has(r, "close"));  // Escape closed it before the script ran out
  auto box = std::find(r.trace.begin(), r.trace.end(), "msgbox answer retry") - r.trace.begin();
  ASSERT_LT(static_cast<size_t>(box), r.ticks.size());
  EXPECT_EQ(r.ticks[box], 650u);  // the box stood until the scripted answer

  int w, h;
  std::vector<unsigned> px;
  ASSERT_TRUE(ReadPng(shot1, &w, &h, &px));
  ASSERT_EQ(w, 240);
  ASSERT_EQ(h, 320);
  EXPECT_EQ(px[80 * w + 60], kYellow);
  EXPECT_EQ(px[5 * w + 5], kNavy565);
  EXPECT_EQ(px[160 * w + 120], kNavy565);  // the box left the middle
  ASSERT_TRUE(ReadPng(shot2, &w, &h, &px));
  EXPECT_EQ(px[80 * w + 85], kRed);   // moved right by 10 to 50..90, red after Retry
  EXPECT_EQ(px[80 * w + 45], kNavy565);
}

TEST_F(VtHello, AUsedUpScriptClosesTheProgram) {
  Outcome r = Start("100 tap 10 10\n");
  EXPECT_EQ(r.status, 0);
  ASSERT_FALSE(r.trace.empty());
  EXPECT_EQ(r.trace.back(), "close");
  EXPECT_GE(r.ticks.back(), 100u);
}

TEST_F(VtHello, AnEightBitScreenIsShotThroughItsPalette) {
  std::string shot = dir_ + "/8bit.png";
  Outcome r = Start("100 shot " + shot + "\n", "240x320x8");
  EXPECT_EQ(r.status, 0);
  int w, h;
  std::vector<unsigned> px;
  ASSERT_TRUE(ReadPng(shot, &w, &h, &px));
  EXPECT_EQ(px[160 * w + 120], kYellow);
  EXPECT_EQ(px[10 * w + 10], kNavy);
}

// What a new user meets when a setting is wrong: a clear line and a failed
// run at once, never a run that is not the one asked for.
TEST_F(VtHello, AnUnknownBackendEndsTheRunWithItsName) {
  Outcome r = Start("5000 quit\n", nullptr, {{"VANTOREL_BACKEND", "sld"}});
  EXPECT_EQ(r.status, 2);
  EXPECT_TRUE(r.trace.empty());
  std::vector<std::string> errors = Errors();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("VANTOREL_BACKEND=\"sld\""), std::string::npos) << errors[0];
}

TEST_F(VtHello, TheWindowBackendWithoutADisplayEndsTheRunAtOnce) {
  auto start = std::chrono::steady_clock::now();
  Outcome r = Start("5000 quit\n", nullptr,
                    {{"VANTOREL_BACKEND", "sdl"}, {"DISPLAY", nullptr}, {"WAYLAND_DISPLAY", nullptr},
                     {"SDL_VIDEODRIVER", nullptr}});
  EXPECT_EQ(r.status, 2);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
  std::vector<std::string> errors = Errors();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("DISPLAY"), std::string::npos) << errors[0];
}

TEST_F(VtHello, EveryBadScriptLineIsReportedWithItsNumber) {
  Outcome r = Start("100 tap 1\n# a comment\n200 jump\n300 key press NOSUCHKEY\n5000 quit\n");
  EXPECT_EQ(r.status, 0);  // the good lines still run
  std::vector<std::string> errors = Errors();
  ASSERT_EQ(errors.size(), 3u);
  EXPECT_NE(errors[0].find("line 1: tap needs X and Y"), std::string::npos) << errors[0];
  EXPECT_NE(errors[1].find("line 3: unknown action jump"), std::string::npos) << errors[1];
  EXPECT_NE(errors[2].find("line 4: unknown key name NOSUCHKEY"), std::string::npos) << errors[2];
}

TEST_F(VtHello, AMissingOrUnreadableScriptEndsTheRun) {
  std::string missing = dir_ + "/no-such-script.txt";
  for (const std::string& path : {missing, dir_}) {  // a file that is not there, a folder
    Outcome r = Start("", nullptr, {{"VANTOREL_SCRIPT", path.c_str()}});
    EXPECT_EQ(r.status, 2) << path;
    EXPECT_TRUE(r.trace.empty()) << path;
    std::vector<std::string> errors = Errors();
    ASSERT_EQ(errors.size(), 1u) << path;
    EXPECT_NE(errors[0].find("cannot read the script " + path), std::string::npos) << errors[0];
  }
}

}  // namespace

