// The standard scene's set-up from the game's definition: the game's objects
// made before or after the flow's own and deleted with the scene, and the
// entered level code applied after the game's own new-game hook.
#include "test_game_scene_fixture.h"

#include <gamekit/level_code.h>

using namespace gflow;

namespace {

// What the definition's maker and deleter saw, in order.
inline Log gMade;
inline BOOL gMakeResult = TRUE;

BOOL MakeObjects(CStandardScene* scene) {
  gMade.push_back(scene->GetLevelProperty() ? "make after the flow's" : "make before the flow's");
  return gMakeResult;
}

void DeleteObjects(CStandardScene*) { gMade.push_back("delete"); }

class SetupScene : public Recording<CStandardScene> {
 public:
  SetupScene() : Recording<CStandardScene>(u"FlowGame", &gDef) {}
  void OnNewGame() override {
    CGamePlayer* p = dynamic_cast<CGamePlayer*>(GetPlayer(0));
    Note("OnNewGame at level " + std::to_string(p ? p->GetPropertyValue(p->PLAYERPROP_LEVEL) : -1));
  }
  // The game's close, around the standard scene's.
  void OnCloseScene() override {
    gMade.push_back("close");
    Recording<CStandardScene>::OnCloseScene();
  }
};

CScene* CreateSetupScene(LPARAM) { return new SetupScene; }

struct ObjectsCase {
  const char* name;
  ObjectsOrder order;
  BOOL makes;
  Log made;  // up to the title's exit
};

class StandardSetupTest : public GameFlowTest {
 protected:
  void SetUp() override {
    GameFlowTest::SetUp();
    useGameTitle = true;
    gMade.clear();
    gMakeResult = TRUE;
    gDef.createObjects = MakeObjects;
    gDef.deleteObjects = DeleteObjects;
  }
  // Opens the title on the set-up scene; whether the scene opened.
  bool Open() {
    QuarrinInitLibrary();
    started = true;
    gDialogs = &dialogs;
    CGameTitle::SetDialogMaker(RecordDialog);
    gameTitle = new TestGameTitle(MakeTitleDef(CreateSetupScene));
    title = gameTitle;
    const BOOL opened = title->InitTitle(NULL, FALSE);
    Pump();
    return opened && pScene;
  }
  SetupScene* Setup() const { return static_cast<SetupScene*>(static_cast<CScene*>(pScene)); }
};

class StandardObjects : public StandardSetupTest, public ::testing::WithParamInterface<ObjectsCase> {};

TEST_P(StandardObjects, AreMadeInTheDefinitionsOrderAndDeletedWithTheScene) {
  const ObjectsCase& c = GetParam();
  gDef.objectsOrder = c.order;
  gMakeResult = c.makes;
  EXPECT_EQ(Open(), bool(c.makes));
  if (title) {
    title->ExitTitle();
    Pump();
  }
  // The deleter runs again as the scene goes; the game's deleter takes
  // that (the games' free nothing twice).
  ASSERT_GE(gMade.size(), c.made.size());
  EXPECT_EQ(Log(gMade.begin(), gMade.begin() + long(c.made.size())), c.made);
}

INSTANTIATE_TEST_SUITE_P(
    Orders, StandardObjects,
    ::testing::Values(
        ObjectsCase{"AfterTheFlows", ObjectsOrder::kAfterFlow, TRUE, {"make after the flow's", "close", "delete"}},
        ObjectsCase{"BeforeTheFlows", ObjectsOrder::kBeforeFlow, TRUE, {"make before the flow's", "close", "delete"}},
        // Objects that cannot all be made are deleted at once, and the
        // flow's own are not made after them.
        ObjectsCase{"FailedBeforeTheFlows", ObjectsOrder::kBeforeFlow, FALSE, {"make before the flow's", "delete"}},
        ObjectsCase{"FailedAfterTheFlows", ObjectsOrder::kAfterFlow, FALSE, {"make after the flow's", "delete"}}),
    [](const ::testing::TestParamInfo<ObjectsCase>& info) { return std::string(info.param.name); });

const UINT kCodes[kLevelCodeCount] = {111, 222, 333, 444, 555};

TEST_F(StandardSetupTest, TheEnteredCodeStartsTheGameAfterTheGamesOwnNewGameHook) {
  gDef.levelCodes = kCodes;
  ASSERT_TRUE(Open());
  SetLevelCodes(kCodes, 5);
  gameTitle->SetLevelCode(333);  // entry 2: level 4
  log.clear();
  Setup()->NewGame(TRUE);
  EXPECT_TRUE(Logged("OnNewGame at level 1"));
  CGamePlayer* p = dynamic_cast<CGamePlayer*>(Setup()->GetPlayer(0));
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->GetPropertyValue(p->PLAYERPROP_LEVEL), 4);
  SetLevelCodes(nullptr, 0);
}

TEST_F(StandardSetupTest, ADefinitionWithoutCodesLeavesTheEnteredCodeAlone) {
  ASSERT_TRUE(Open());
  SetLevelCodes(kCodes, 5);
  gameTitle->SetLevelCode(333);
  Setup()->NewGame(TRUE);
  CGamePlayer* p = dynamic_cast<CGamePlayer*>(Setup()->GetPlayer(0));
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->GetPropertyValue(p->PLAYERPROP_LEVEL), 1);
  SetLevelCodes(nullptr, 0);
}

}  // namespace
