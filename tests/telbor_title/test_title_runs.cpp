// The test title as a program on the headless backend, driven by scripts:
// the tap and the transfer with screenshots of both scenes, and a scene
// library named on the command line that cannot be found, retried once.
#include <gtest/gtest.h>

#include <algorithm>

#include "test_title.h"
#include "title_runs.h"

namespace {

using namespace ttitle;

std::string At(POINT scene) {
  return std::to_string(scene.x + 120) + " " + std::to_string(scene.y + 160);
}

class TitleRuns : public ::testing::Test {
 protected:
  void SetUp() override { dir_ = TempDir("ttitle"); ASSERT_FALSE(dir_.empty()); }
  void TearDown() override { RemoveDir(dir_); }
  std::string dir_;
};

TEST_F(TitleRuns, AScriptedTapRaisesTheCommandAndTransfersAndBothScenesShow) {
  const std::string script = "100 shot " + dir_ + "/alpha.png\n200 tap " + At(kBoxAAt) + "\n300 tap " + At(kBoxBAt) +
                             "\n500 shot " + dir_ + "/beta.png\n";
  ProgramRun run = RunHeadless(dir_, script, {});
  EXPECT_EQ(run.status, 0);
  EXPECT_NE(std::find(run.log.begin(), run.log.end(), "command 101 at 200"), run.log.end());
  EXPECT_NE(std::find(run.log.begin(), run.log.end(), "OnStartScene Beta"), run.log.end());
  EXPECT_NE(std::find(run.log.begin(), run.log.end(), "delete Beta"), run.log.end());  // closed at the end

  int w = 0, h = 0;
  std::vector<unsigned> alpha, beta;
  ASSERT_TRUE(ReadPng(dir_ + "/alpha.png", &w, &h, &alpha));
  ASSERT_EQ(w, 240);
  ASSERT_EQ(h, 320);
  EXPECT_EQ(alpha[5 * 240 + 5], Rgb(kAlphaLeft));
  EXPECT_EQ(alpha[(160 - 80) * 240 + (120 - 60)], Rgb(kBoxColour));
  ASSERT_TRUE(ReadPng(dir_ + "/beta.png", &w, &h, &beta));
  EXPECT_EQ(beta[5 * 240 + 5], Rgb(kBetaColour));
  EXPECT_EQ(beta[160 * 240 + 120], Rgb(kBoxColour));
}

TEST_F(TitleRuns, ASceneLibraryNamedOnTheCommandLineThatIsMissingIsReportedWithRetry) {
  ProgramRun run = RunHeadless(dir_, "0 msgbox retry\n", {"-x1", "Missing Scene.DLL"});
  // Given up at start-up: the program says so in its status.
  EXPECT_EQ(run.status, 1);
  std::vector<std::string> boxes;
  for (const std::string& t : run.trace)
    if (t.rfind("msgbox TelborTest: ", 0) == 0) boxes.push_back(t.substr(19));
  ASSERT_EQ(boxes.size(), 2u);  // retried once, then cancelled (the default answer)
  for (const std::string& b : boxes) {
    EXPECT_EQ(b.rfind("Unable to find scene ", 0), 0u) << b;
    EXPECT_NE(b.find("Missing Scene.DLL.\\nPlease re-install the product and try again."), std::string::npos) << b;
  }
  EXPECT_EQ(std::find(run.log.begin(), run.log.end(), "create Alpha"), run.log.end());
}

}  // namespace
