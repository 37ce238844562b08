// The demonstration title on the headless backend: a script taps through
// both scenes and the dialog, types a name, and the log, the trace and the
// screenshots at chosen virtual times show what happened.
#include <gtest/gtest.h>

#include <algorithm>

#include "demo_runs.h"

namespace demo {
namespace {

bool Close(unsigned a, unsigned b) { return Near(a, b); }

unsigned At(const std::vector<unsigned>& shot, Spot s) { return shot[static_cast<size_t>(s.y + 160) * 240 + s.x + 120]; }

class DemoRun : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = TempDir("tdemo");
    ASSERT_FALSE(dir_.empty());
  }
  void TearDown() override { RemoveDir(dir_); }
  std::vector<unsigned> Shot(const char* name) {
    int w = 0, h = 0;
    std::vector<unsigned> px;
    EXPECT_TRUE(ReadPng(dir_ + "/" + name, &w, &h, &px)) << name;
    EXPECT_EQ(w, 240);
    EXPECT_EQ(h, 320);
    if (px.size() != 240u * 320u) px.assign(240u * 320u, 0);
    return px;
  }
  std::string dir_;
};

// The dark pixels of a label within a box around a control: the middle of
// their extent, or false when none are there.
bool InkMiddle(const std::vector<unsigned>& shot, Spot from, Spot to, unsigned ink, int* x, int* y) {
  int x0 = 1000, x1 = -1000, y0 = 1000, y1 = -1000;
  for (int sy = from.y; sy < to.y; sy++)
    for (int sx = from.x; sx < to.x; sx++)
      if (Near(At(shot, {sx, sy}), ink, 40)) {
        x0 = std::min(x0, sx), x1 = std::max(x1, sx);
        y0 = std::min(y0, sy), y1 = std::max(y1, sy);
      }
  if (x1 < x0) return false;
  *x = (x0 + x1) / 2;
  *y = (y0 + y1) / 2;
  return true;
}

TEST_F(DemoRun, LabelsAreCentredOnTheirButtonsAndBesideTheirBoxes) {
  ProgramRun run = RunHeadless(dir_, Script(Tour(), dir_));
  ASSERT_EQ(run.status, 0);
  const std::vector<unsigned> first = Shot("first.png"), dialog = Shot("dialog.png");
  // Buttons (72 x 24, centred on their spot): the caption's middle on the
  // button's, across and down.
  const struct {
    const char* what;
    const std::vector<unsigned>* shot;
    Spot at;
  } buttons[] = {{"Options", &first, kOptionsAt}, {"Next", &first, kNextAt}, {"OK", &dialog, kOkAt},
                 {"Cancel", &dialog, kCancelAt}};
  for (const auto& b : buttons) {
    SCOPED_TRACE(b.what);
    int x = 0, y = 0;
    ASSERT_TRUE(InkMiddle(*b.shot, {b.at.x - 33, b.at.y - 10}, {b.at.x + 33, b.at.y + 10}, 0x141428, &x, &y));
    EXPECT_NEAR(x, b.at.x, 2);
    EXPECT_NEAR(y, b.at.y, 2);
  }
  // Check boxes (16 x 16): the caption to the right, on the box's middle line.
  const struct {
    const char* what;
    Spot at;
  } boxes[] = {{"Sound", kSoundAt}, {"Easy", kEasyAt}, {"Normal", kNormalAt}, {"Hard", kHardAt}};
  for (const auto& b : boxes) {
    SCOPED_TRACE(b.what);
    int x = 0, y = 0;
    ASSERT_TRUE(InkMiddle(dialog, {b.at.x + 12, b.at.y - 12}, {b.at.x + 80, b.at.y + 12}, 0x141414, &x, &y));
    EXPECT_NEAR(y, b.at.y, 2);
  }
}

TEST_F(DemoRun, ATourThroughBothScenesAndTheDialog) {
  ProgramRun run = RunHeadless(dir_, Script(Tour(), dir_));
  ASSERT_EQ(run.status, 0);
  // The commands, in order, and what the dialog took.
  std::vector<std::string> commands;
  for (const std::string& l : run.log)
    if (l.rfind("command", 0) == 0 || l.rfind("dialog", 0) == 0 || l.rfind("scene", 0) == 0)
      commands.push_back(l.substr(0, l.find(" at ")));
  const std::vector<std::string> want = {"scene First",         "command 101",        "dialog command 201",
                                         "dialog command 213",  "dialog command 221",
                                         "dialog end 1 name=Ada sound=0 level=213", "command 102", "scene Second"};
  EXPECT_EQ(commands, want);
  // The input panel came up for the name and went down with the dialog.
  auto up = std::find(run.trace.begin(), run.trace.end(), "shell sip up");
  ASSERT_NE(up, run.trace.end());
  EXPECT_NE(std::find(up, run.trace.end(), "shell sip down"), run.trace.end());

  // The first scene: its background, its buttons, and sprites that moved
  // between two moments.
  std::vector<unsigned> first = Shot("first.png"), later = Shot("later.png");
  EXPECT_PRED2(Close, first[5 * 240 + 5], kSky1);
  EXPECT_PRED2(Close, At(first, {kOptionsAt.x - 30, kOptionsAt.y + 8}), kButtonFace);
  int moved = 0;
  for (size_t i = 0; i < first.size(); i++) moved += first[i] != later[i];
  EXPECT_GT(moved, 50);
  // The dialog: its panel, the cleared check box, the chosen radio button,
  // and the typed name drawn in its field.
  std::vector<unsigned> dialog = Shot("dialog.png");
  EXPECT_PRED2(Close, At(dialog, {80, -80}), kPanel);
  EXPECT_FALSE(Close(At(dialog, kSoundAt), kCheckMark));
  EXPECT_PRED2(Close, At(dialog, kHardAt), kCheckMark);
  EXPECT_FALSE(Close(At(dialog, kNormalAt), kCheckMark));
  int ink = 0;
  for (int y = kNameAt.y - 8; y < kNameAt.y + 8; y++)
    for (int x = kNameAt.x - 52; x < kNameAt.x - 20; x++)
      if (Near(At(dialog, {x, y}), 0x000000, 60)) ink++;
  EXPECT_GT(ink, 10);
  EXPECT_PRED2(Close, At(dialog, {kNameAt.x + 45, kNameAt.y}), kNameField);  // the field above the scene
  // The dialog has gone; the second scene shows its own background.
  std::vector<unsigned> named = Shot("named.png");
  EXPECT_PRED2(Close, At(named, {80, -80}), At(first, {80, -80}));
  std::vector<unsigned> second = Shot("second.png");
  EXPECT_PRED2(Close, second[5 * 240 + 5], kGround2);
}

}  // namespace
}  // namespace demo
