// Furniture in the real scene: the jet's put-out of the last burning piece
// ends the level through the controller.
#include <quarrin/draw_dib.h>

#include "flame.h"
#include "furniture.h"
#include "spray.h"
#include "test_scene_fixture.h"

namespace nubrane_scene_test {
namespace {

class FurnitureLevelTest : public SceneTest {
 protected:
  void SetUp() override {
    SceneTest::SetUp();
    if (HasFatalFailure()) return;
    // Difficulty 1 lights up to seven pieces: both of these burn.
    UseLevelPack({Grid({"#.......#", "#.H.D.B.#", "#.......#", "#########"})});
    ASSERT_TRUE(Open());
    ASSERT_TRUE(RunToPlay());
    ASSERT_EQ(InPlay(gNubrane.desks), 1u);
    ASSERT_EQ(InPlay(gNubrane.baskets), 1u);
    desk = static_cast<CDesk*>(gNubrane.desks->GetUsed(0));
    basket = static_cast<CWasteBasket*>(gNubrane.baskets->GetUsed(0));
    ASSERT_TRUE(desk->IsBurning());
    ASSERT_TRUE(basket->IsBurning());
    ASSERT_EQ(gNubrane.burning, 2);
  }

  // The real jet over the piece, showing the piece's own picture, then its
  // broadcast aimed at the piece.
  void Spray(CFurniture* f) {
    CSpray* jet = gNubrane.spray;
    ASSERT_NE(jet, nullptr);
    UINT ids[8] = {};
    ASSERT_GT(f->GetIds(ids), 0u);
    jet->CDrawDib::Animate(ids[0], nullptr);
    const POINT* p = f->GetPosition();
    jet->CDrawObj::SetPosition(p->x, p->y, 0);
    jet->Show(TRUE);
    jet->Advise(MSG_SPRAY_CONTACT, reinterpret_cast<WPARAM>(static_cast<CDrawObj*>(jet)),
                reinterpret_cast<LPARAM>(f->GetPieceDrawObj()));
    jet->Show(FALSE);
  }

  CDesk* desk = nullptr;
  CWasteBasket* basket = nullptr;
};

TEST_F(FurnitureLevelTest, TheLastPieceOutEndsTheLevel) {
  CNubranePlayer* p = Current();
  const int score = p->GetPropertyValue(p->PLAYERPROP_SCORE);
  Spray(desk);
  EXPECT_FALSE(desk->IsBurning());
  EXPECT_EQ(gNubrane.burning, 1);
  EXPECT_FALSE(Controller()->IsLevelOver()) << "the basket still burns";
  EXPECT_EQ(Controller()->GetEndTimer(), nullptr);

  Spray(basket);
  EXPECT_FALSE(basket->IsBurning());
  EXPECT_EQ(gNubrane.burning, 0);
  EXPECT_EQ(p->GetPropertyValue(p->PLAYERPROP_SCORE), score + 2 * kFurniturePoints);
  EXPECT_TRUE(Controller()->IsLevelOver());
  ASSERT_NE(Controller()->GetEndTimer(), nullptr);
  ASSERT_TRUE(RunUntil([this] { return !Scene()->IsPlaying(); }, 2000));
  EXPECT_EQ(p->GetPropertyValue(p->PLAYERPROP_LEVEL), 2);
}

TEST_F(FurnitureLevelTest, AFlameInPlayKeepsTheLevelGoing) {
  CFlame* flame = PlaceFlame(1, 2);
  ASSERT_NE(flame, nullptr);
  Spray(desk);
  Spray(basket);
  EXPECT_EQ(gNubrane.burning, 0);
  EXPECT_FALSE(Controller()->IsLevelOver());
  EXPECT_EQ(Controller()->GetEndTimer(), nullptr);
}

}  // namespace
}  // namespace nubrane_scene_test
