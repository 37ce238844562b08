// The level map: records refused before anything is placed, the cells a
// record gives, the shared cell behaviours and the map's limits.
#include "nubrane_fixture.h"

#include "nubrane_level.h"

using namespace nubrane_test;

namespace {

class LevelTest : public NubraneTest {};

TEST_F(LevelTest, ASmallOfficeLoads) {
  ASSERT_TRUE(Load(Grid({"#####",  //
                         "#H.E#",  //
                         "#####"})));
  EXPECT_EQ(gNubrane.map.width, 5);
  EXPECT_EQ(gNubrane.map.height, 3);
  EXPECT_EQ(InPlay(gNubrane.extinguishers), 1u);
  EXPECT_TRUE(TakeMessages().empty());
}

}  // namespace
