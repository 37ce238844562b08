// Fixed-point trigonometry: the table values, both angle conventions and the
// arc points.
#include <gtest/gtest.h>

#include <cmath>

#include <quarrin/trig.h>

namespace {

// Rounds halves away from zero by negating first, so -2.5 gives -3 just as 2.5 gives 3. That
// symmetry lets a test compare against the negated value instead of recomputing it.
int Nearest(double v) { return int(v < 0 ? -std::floor(-v + 0.5) : std::floor(v + 0.5)); }

struct Case {
  const char* what;
  int got;
  int want;
};

}  // namespace

TEST(Trig, ListedValues) {
  tagRECT box = {-10, -10, 10, 10};
  tagPOINT p = {};
  // Must run before the table is built, because its initialisers read p.x and p.y immediately.
  GetArcPoint(box, p, 900);
  const Case cases[] = {
      {"Sine(900)", Sine(900), 10000},
      {"Sine(1800)", Sine(1800), 0},
      {"Sine(2700)", Sine(2700), -10000},
      {"Sine(-900)", Sine(-900), -10000},
      {"Sine(3605)", Sine(3605), 87},
      {"Sine(5)", Sine(5), 87},
      {"Cosine(0)", Cosine(0), 10000},
      {"Cosine(1800)", Cosine(1800), -10000},
      {"Tangent(450)", Tangent(450), 10000},
      {"Tangent(1800)", Tangent(1800), 0},
      {"Tangent(1900)", Tangent(1900), 1763},
      {"Tangent(100)", Tangent(100), 1763},
      {"Tangent(900)", Tangent(900), 0},
      {"Tangent(898)", Tangent(898), 2864778},
      {"Tangent(899)", Tangent(899), 5729573},
      {"Tangent(901)", Tangent(901), -5729571},
      {"Tangent(905)", Tangent(905), -1145886},
      {"GetXCoord(600, 10)", GetXCoord(600, 10), 5},
      {"GetYCoord(2700, 3)", GetYCoord(2700, 3), -3},
      {"GetXCoord(0, -7)", GetXCoord(0, -7), -7},
      {"GetAngle(0, 1)", GetAngle(0, 1), 0},
      {"GetAngle(1, 0)", GetAngle(1, 0), 900},
      {"GetAngle(0, -1)", GetAngle(0, -1), 1800},
      {"GetAngle(-1, 0)", GetAngle(-1, 0), 2700},
      {"GetAngle(1, 1)", GetAngle(1, 1), 450},
      {"GetDistance(0, 0, 3, 4)", GetDistance(0, 0, 3, 4), 5},
      {"GetDistance(1, 1, 2, 2)", GetDistance(1, 1, 2, 2), 1},
      {"GetArcPoint x", int(p.x), 10},
      {"GetArcPoint y", int(p.y), 0},
      {"NormalizeAngle(-1)", NormalizeAngle(-1), 3599},
      {"NormalizeAngle(7200)", NormalizeAngle(7200), 0},
      {"GetQuadrant(899)", GetQuadrant(899), 0},
      {"GetQuadrant(2700)", GetQuadrant(2700), 3},
      {"GetQuadrant(-5)", GetQuadrant(-5), 0},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.want) << c.what;
}

TEST(Trig, TablesFollowTheirFormulas) {
  // Sine with pi taken as 3.1415, over the whole turn and its mirror images.
  for (int a = 0; a <= 900; ++a) {
    // Only the first quarter is computed. The formula at 1800 would give 0.93, which rounds to 1,
    // yet Sine(1800) is 0, so the other quarters are checked as reflections.
    int want = Nearest(std::sin(a * 3.1415 / 1800) * 10000);
    ASSERT_EQ(Sine(a), want) << a;
    ASSERT_EQ(Sine(1800 - a), want) << a;
    ASSERT_EQ(Sine(1800 + a), -want) << a;
    ASSERT_EQ(Sine(a - 3600), Sine(a)) << a;
    ASSERT_EQ(Cosine(a), -Sine(a - 900)) << a;
  }
  // Tangent with the exact pi, one period repeated, except the fixed entries.
  for (int a = 0; a < 1800; ++a) {
    // These entries are compared with literals in ListedValues. At 900 the formula's result is
    // also far too large for the int cast in Nearest.
    if (a == 898 || a == 899 || a == 900 || a == 901 || a == 905) continue;
    int want = Nearest(std::tan(a * M_PI / 1800) * 10000);
    ASSERT_EQ(Tangent(a), want) << a;
    ASSERT_EQ(Tangent(a + 1800), want) << a;
  }
}

TEST(Trig, ArcPointsRunCounterClockwiseFromTheBottom) {
  tagRECT box = {0, 0, 40, 20};  // centre (20, 10), half axes 20 and 10
  struct {
    int angle, x, y;
  } cases[] = {{0, 20, 20}, {900, 40, 10}, {1800, 20, 0}, {2700, 0, 10}, {-900, 0, 10}, {3600, 20, 20}};
  for (auto& c : cases) {
    tagPOINT p = {};
    // Sine moves x and cosine moves y, which grows downwards: 900 gives x = 20 + 20 and y = 10 +
    // 0.
    GetArcPoint(box, p, c.angle);
    EXPECT_EQ(p.x, c.x) << c.angle;
    EXPECT_EQ(p.y, c.y) << c.angle;
  }
  // GetAngle measures on the same scale: the arc point at angle a lies at
  // angle a from the centre (within the table's rounding).
  tagRECT round = {-1000, -1000, 1000, 1000};
  for (int a = 0; a < 3600; a += 75) {
    tagPOINT p = {};
    GetArcPoint(round, p, a);
    // The box is centred on the origin, so the point is already the offset GetAngle takes.
    int back = GetAngle(p.x, p.y);
    int diff = std::abs(back - a);
    // Angles wrap at 3600, so a result of 3599 for angle 0 counts as 1 apart, not 3599.
    EXPECT_LE(std::min(diff, 3600 - diff), 2) << a;
  }
}

TEST(Trig, ExtremeInputsStayDefined) {
  // The remainder keeps the dividend's sign: -848, plus one turn, is 2752.
  EXPECT_EQ(NormalizeAngle(INT_MIN), INT_MIN % 3600 + 3600);
  // Normalising first keeps the subtraction of 900 from overflowing int.
  EXPECT_EQ(Cosine(INT_MIN), -Sine(NormalizeAngle(INT_MIN) - 900));
  // Lengths beyond 32-bit products keep their exact value.
  EXPECT_EQ(GetXCoord(0, 1000000), 1000000);
  EXPECT_EQ(GetYCoord(2700, 1000000), -1000000);
  // The squared distance, 6400000000, does not fit in 32 bits.
  EXPECT_EQ(GetDistance(-40000, 0, 40000, 0), 80000);
  tagRECT huge = {-2000000000, -2000000000, 2000000000, 2000000000};
  tagPOINT p = {};
  // The box is 4000000000 wide, more than a signed 32-bit value holds, though both corners and the
  // resulting point fit.
  GetArcPoint(huge, p, 900);
  EXPECT_EQ(p.x, 2000000000);
  EXPECT_EQ(p.y, 0);
}
