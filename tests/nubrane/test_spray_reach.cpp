// What the hero's jet reaches: a burning piece or a flame at every place
// around the hero from which it may spray (one and two cells away on the
// four diagonals, two cells away on the four straight lines), in every
// orientation of the pieces, aimed by a tap and by CanSprayAt. A spray the
// hero fires must put out what it is aimed at, with one unit of water.
#include "test_hero_fixture.h"

#include <sstream>

namespace nubrane_test {
namespace {

// The hero's cell in the middle of a 9 x 9 room.
constexpr int kHeroCol = 4, kHeroRow = 4;

struct Place {
  int dc, dr;
};

const Place kPlaces[] = {
    {2, -2}, {2, 2}, {-2, 2}, {-2, -2},  // two cells away on the diagonals
    {1, -1}, {1, 1}, {-1, 1}, {-1, -1},  // next to it on the diagonals
    {0, -2}, {2, 0}, {0, 2}, {-2, 0},    // two cells away in a straight line
};

struct Kind {
  char grid;
  CObjectPool* (*pool)();
  const char* name;
};

const Kind kKinds[] = {
    {'B', []() -> CObjectPool* { return gNubrane.baskets; }, "waste basket"},
    {'F', []() -> CObjectPool* { return gNubrane.cabinets; }, "file cabinet"},
    {'D', []() -> CObjectPool* { return gNubrane.desks; }, "desk"},
};

class SprayReachTest : public HeroTest {
 protected:
  // A walled room with the hero in its middle and `piece` (a grid character,
  // or '.' for none) at (kHeroCol + dc, kHeroRow + dr) in orientation o;
  // nothing burns. The hero stands facing down, the view on it.
  void Room(char piece, int dc, int dr, int o) {
    std::vector<std::string> rows(9, std::string(9, '.')), params(9, std::string(9, '0'));
    for (int i = 0; i < 9; i++) rows[0][i] = rows[8][i] = rows[i][0] = rows[i][8] = 'X';
    rows[kHeroRow][kHeroCol] = 'H';
    if (piece != '.') {
      rows[kHeroRow + dr][kHeroCol + dc] = piece;
      params[kHeroRow + dr][kHeroCol + dc] = char('0' + o);
    }
    ResetLevel();
    ASSERT_TRUE(Load(Grid(rows, params)));
    Extinguish();
    StartLevel();
    ASSERT_EQ(hero->GetCellIndex(), Index(kHeroCol, kHeroRow));
    Run(20);
  }

  // The hero walks and sprays until it stands.
  void Settle() {
    for (int i = 0; i < 3; i++) {
      RunUntilStill();
      Run(800);
    }
  }

  static std::string Where(const Place& p) {
    std::ostringstream s;
    s << "at (" << p.dc << ", " << p.dr << ") from the hero";
    return s.str();
  }
};

TEST_F(SprayReachTest, EveryBurningPieceWithinReachIsPutOutByTheOneSprayAimedAtIt) {
  for (const bool byTap : {true, false}) {
    for (const Kind& kind : kKinds) {
      for (int o = 0; o < 4; o++) {
        for (const Place& place : kPlaces) {
          SCOPED_TRACE(std::string(byTap ? "a tap on a " : "CanSprayAt on a ") + kind.name + " in orientation " +
                       std::to_string(o) + " " + Where(place));
          Room(kind.grid, place.dc, place.dr, o);
          if (HasFatalFailure()) return;
          const int c = kHeroCol + place.dc, r = kHeroRow + place.dr;
          CFurniture* piece = PieceAt(kind.pool(), c, r);
          ASSERT_NE(piece, nullptr);
          Light(piece);
          const int score = Score();
          if (byTap) {
            Tap(CellView(c, r));
          } else {
            ASSERT_TRUE(hero->CanSprayAt(piece->GetPieceDrawObj())) << "within reach and in line";
            EXPECT_EQ(HeroCell(), Index(kHeroCol, kHeroRow));
          }
          EXPECT_EQ(Water(), 29) << "sprayed from where the hero stands";
          Settle();
          EXPECT_FALSE(piece->IsBurning());
          EXPECT_EQ(Water(), 29) << "one spray, and it hit";
          EXPECT_EQ(Score(), score + kFurniturePoints);
          EXPECT_EQ(gNubrane.burning, 0);
        }
      }
    }
  }
}

TEST_F(SprayReachTest, EveryFlameWithinReachIsPutOutByTheOneSprayAimedAtIt) {
  for (const bool byTap : {true, false}) {
    for (const Place& place : kPlaces) {
      SCOPED_TRACE(std::string(byTap ? "a tap " : "CanSprayAt ") + Where(place));
      Room('.', 0, 0, 0);
      if (HasFatalFailure()) return;
      CFlame* flame = PutFlame(kHeroCol + place.dc, kHeroRow + place.dr);
      ASSERT_NE(flame, nullptr);
      const int score = Score();
      if (byTap)
        Tap(CellView(kHeroCol + place.dc, kHeroRow + place.dr));
      else
        ASSERT_TRUE(hero->CanSprayAt(Draw(flame)));
      Settle();
      EXPECT_FALSE(flame->IsAlive());
      EXPECT_EQ(Water(), 29) << "one spray, and it hit";
      EXPECT_EQ(Score(), score + kFlamePoints);
      EXPECT_EQ(HeroCell(), Index(kHeroCol, kHeroRow));
    }
  }
}

// With the automatic spray, a flame sprayed on the way to a burning piece:
// that jet stays aimed at the piece the hero approaches, and the hero then
// sprays the piece.
TEST_F(SprayReachTest, AFlameSprayedOnTheWayLeavesTheJetAimedAtTheApproachedPiece) {
  Room('B', 3, 3, 0);
  CFurniture* piece = PieceAt(gNubrane.baskets, kHeroCol + 3, kHeroRow + 3);
  ASSERT_NE(piece, nullptr);
  Light(piece);
  // Two cells down-left of the first cell on the way, (5, 5).
  CFlame* flame = PutFlame(3, 7);
  ASSERT_NE(flame, nullptr);
  Listener listener;
  spray->SetAdvise(&listener);
  hero->SetAutoShoot(TRUE);
  Tap(CellView(kHeroCol + 3, kHeroRow + 3));
  EXPECT_EQ(Water(), 30) << "out of reach: it walks";
  RunUntilStill();
  EXPECT_EQ(HeroCell(), Index(5, 5));
  Settle();
  EXPECT_FALSE(flame->IsAlive());
  EXPECT_FALSE(piece->IsBurning());
  EXPECT_EQ(Water(), 28) << "two sprays, both hit";
  ASSERT_GT(listener.Count(MSG_SPRAY_CONTACT), 0);
  for (const Listener::Call& c : listener.calls)
    EXPECT_EQ(reinterpret_cast<CDrawObj*>(c.lParam), piece->GetPieceDrawObj());
  spray->Unadvise(&listener);
}

}  // namespace
}  // namespace nubrane_test
