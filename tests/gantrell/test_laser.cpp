// Laser shots on the real scene, on each display: a shot hits the nearest
// brick of its column in every row, passing fixed blocks, and a shot past
// the visible columns hits nothing.
#include <gtest/gtest.h>

#include <cstring>

#include "laser_shot.h"
#include "play_fixture.h"

namespace gantrell_test {
namespace {

using LaserTest = PlayTest;

bool Gone(const CLaserShot* s) { return !s->IsVisible() && !s->InQueue(); }

TEST_F(LaserTest, AShotHitsTheNearestBrickOfItsColumnInEveryRowPassingFixedBlocks) {
  // Level column 2 + r holds a brick in row r with a fixed block under it;
  // column 13 two bricks, in rows 2 and 7; column 15 a brick no shot meets.
  std::vector<std::string> rows = EmptyRows();
  for (int r = 0; r < 10; r++) {
    rows[size_t(r)][size_t(2 + r)] = 'A';
    if (r < 9) rows[size_t(r + 1)][size_t(2 + r)] = '1';
  }
  rows[2][13] = 'A';
  rows[7][13] = 'A';
  rows[0][15] = 'A';
  ASSERT_TRUE(Start({Level(rows)}, 2));
  ClearBalls();
  const int o = Field().o;
  CGantrellPlayer* p = Current();
  auto Fire = [&](int levelCol) {
    CLaserShot* shot = NextShot();
    shot->Shoot(CellX(levelCol - o));
    EXPECT_EQ(shot->GetColumn(), levelCol - o);
    EXPECT_TRUE(RunUntil([shot] { return Gone(shot); }, 3000));
    return shot;
  };
  for (int r = 0; r < 10; r++) {
    SCOPED_TRACE(testing::Message() << "row " << r);
    const int score = Score();
    ASSERT_EQ(p->hits[r][2 + r - o], 1);
    // Its steps are longer than a row is high: a row it steps over is
    // tested all the same.
    CLaserShot* shot = Fire(2 + r);
    EXPECT_EQ(p->hits[r][2 + r - o], 0);
    EXPECT_EQ(Score(), score + 20);
    EXPECT_GT(At(shot).y, Field().top + (r - 2) * Field().ch);
  }
  // The lower of two bricks first, then the upper; then the shot rises to
  // the top.
  Fire(13);
  EXPECT_EQ(p->hits[7][13 - o], 0);
  EXPECT_EQ(p->hits[2][13 - o], 1);
  Fire(13);
  EXPECT_EQ(p->hits[2][13 - o], 0);
  CLaserShot* last = Fire(13);
  EXPECT_EQ(At(last).y, Field().top);
  EXPECT_EQ(p->hits[0][15 - o], 1);
  EXPECT_EQ(p->hitsLeft, 1);
}

TEST_F(LaserTest, AShotPastTheVisibleColumnsHitsNothingAndWritesNothing) {
  // Bricks down level column 0 (the first visible one where 18 columns
  // show): the next row's first cell lies where a column past the last would
  // be. One more brick keeps the board uncleared where column 0 is hidden.
  std::vector<std::string> rows = EmptyRows();
  for (int r = 0; r < 10; r++) rows[size_t(r)][0] = 'A';
  rows[0][8] = 'A';
  ASSERT_TRUE(Start({Level(rows)}, 2));
  CPaddle* paddle = Paddle();
  PointTo(Field().right - 1, 100);
  ASSERT_EQ(PaddleX(), paddle->GetMaxX());
  paddle->SetMode(PADDLE_MODE_LASER);
  ClearBalls();
  CGantrellPlayer* p = Current();
  ASSERT_NE(p, nullptr);
  int before[10][18];
  std::memcpy(before, p->hits, sizeof(before));
  const int left = p->hitsLeft, score = Score();
  const UINT b = KeyOf(INPUT_B);
  ASSERT_NE(b, 0u);
  vt::headless::KeyPress(b);
  Run(20);
  // The right one of the two shots left past the last visible column.
  CLaserShot* right = nullptr;
  for (CLaserShot* s : gGantrell.shots)
    if (s->IsVisible() && At(s).x > PaddleX()) right = s;
  ASSERT_NE(right, nullptr);
  EXPECT_EQ(At(right).x, Field().right);
  EXPECT_EQ(right->GetColumn(), CLaserShot::kNoColumn);
  EXPECT_TRUE(RunUntil([] {
    for (CLaserShot* s : gGantrell.shots)
      if (!Gone(s)) return false;
    return true;
  }));
  EXPECT_EQ(At(right).y, Field().top);
  EXPECT_EQ(std::memcmp(before, p->hits, sizeof(before)), 0);
  EXPECT_EQ(p->hitsLeft, left);
  EXPECT_EQ(Score(), score);
}

}  // namespace
}  // namespace gantrell_test
