// The game title: the factory's types, the key lists, the level pack chosen
// through "LevelPack" and the one bar per scene.
#include "test_game_scene_fixture.h"

#include <gamekit/command_bar.h>

#include <telbor/res_key.h>

#include <fstream>

using namespace gflow;

namespace {

// Each test calls Start() itself, after SetUp has set useGameTitle, and uses gameTitle and pScene
// only from then on. The helpers turn host paths into handheld paths, copy a real level file, and
// read back which path a resource key is bound to.
class GameTitleTest : public GameFlowTest {
 protected:
  void SetUp() override {
    GameFlowTest::SetUp();
    useGameTitle = true;
  }
  std::u16string Handheld(const std::string& host) {
    WCHAR path[MAX_PATH];
    EXPECT_TRUE(VtHandheldPath(host.c_str(), path, MAX_PATH)) << host;
    return path;
  }
  // An empty string stands both for a missing key and for a key without a path, so a comparison
  // with a real path fails instead of reading through null.
  std::u16string BoundPath(BYTE key) {
    CResKey* k = pScene->GetResKeyMap()->GetKey(key);
    return k && k->GetPath() ? std::u16string(k->GetPath()) : std::u16string();
  }
  void CopyLevelFile(const std::string& to) {
    std::ifstream in(std::string(VT_BIN_DIR) + "/Zumbrell.kvd", std::ios::binary);
    std::ofstream out(to, std::ios::binary);
    out << in.rdbuf();
  }
};

TEST_F(GameTitleTest, FactoryHandsTheMakerTheRootAndHasNoRowForTheOtherTypes) {
  Start();
  CElement* seen = nullptr;
  // The maker lambda captures nothing, so it reaches the local variable through this static
  // pointer, which is set again on each run.
  static CElement** where;
  where = &seen;
  CGameTitle::SetDialogMaker([](CElement* parent, UINT type, int) -> CElement* {
    *where = parent;
    (void)type;
    return nullptr;
  });
  // The parent passed is null, yet the maker must receive the scene's root. The maker's own null
  // comes back unchanged.
  EXPECT_EQ(gameTitle->CreateDialog(nullptr, DLG_OPTIONS_NEWGAME, 0), nullptr);
  EXPECT_EQ(seen, pScene->GetRoot());
  // The maker is set on the class, not on one title, and would outlive this test with a pointer to
  // its local variable.
  CGameTitle::SetDialogMaker(nullptr);
  for (UINT type : {1u, 11u, 15u, 99u}) EXPECT_EQ(gameTitle->CreateDialog(nullptr, type, 0), nullptr);
  EXPECT_EQ(GetGameTitle(), gameTitle);
}

TEST_F(GameTitleTest, KeyListsTakeButtonsAAndBOnly) {
  Start();
  EXPECT_FALSE(gameTitle->ApplyKeyLists(nullptr));
  const uint16_t keys[] = {'Z', 'X', 0};
  // 64 is neither of the two buttons that have a list, so the call must leave both lists empty.
  gameTitle->SetKeyList(64, keys);
  EXPECT_EQ(gameTitle->GetKeyList(16)[0], 0);
  EXPECT_EQ(gameTitle->GetKeyList(32)[0], 0);
  gameTitle->SetKeyList(16, keys);
  EXPECT_EQ(gameTitle->GetKeyList(16)[0], 'Z');
  EXPECT_EQ(gameTitle->GetKeyList(16)[1], 'X');
  EXPECT_EQ(gameTitle->GetKeyList(16)[2], 0);
  // The lists are separate: filling the one for 16 leaves the one for 32 with just its terminator.
  EXPECT_EQ(gameTitle->GetKeyList(32)[0], 0);
}

TEST_F(GameTitleTest, LevelPackMissingEmptyOrOneLetter) {
  Start();
  const std::string def = dir + "/DEFAULT.LVL";
  const std::string pack = dir + "/P";
  CopyLevelFile(def);
  CopyLevelFile(pack);
  const std::u16string defPath = Handheld(def);
  CDataStore* store = pScene->GetSystemDataStore();
  ASSERT_NE(store, nullptr);
  // Missing: the default.
  EXPECT_TRUE(gameTitle->SetLevelPackResKey(4, defPath.c_str()));
  // Both files have the same content, so success alone would not tell which was loaded. The bound
  // path does.
  EXPECT_EQ(BoundPath(4), defPath);
  // Empty: the default.
  store->SetDataString(u"LevelPack", u"");
  EXPECT_TRUE(gameTitle->SetLevelPackResKey(4, defPath.c_str()));
  EXPECT_EQ(BoundPath(4), defPath);
  // A named pack is taken.
  const std::u16string packPath = Handheld(pack);
  store->SetDataString(u"LevelPack", packPath.c_str());
  EXPECT_TRUE(gameTitle->SetLevelPackResKey(4, defPath.c_str()));
  EXPECT_EQ(BoundPath(4), packPath);
  // One letter is a file name of its own, not the default: here no such file.
  store->SetDataString(u"LevelPack", u"Q");
  EXPECT_FALSE(gameTitle->SetLevelPackResKey(4, defPath.c_str()));
}

TEST_F(GameTitleTest, OneBarPerSceneAndADestroyedBarIsForgotten) {
  Start();
  CCommandBar* bar = gameTitle->GetCommandBar();
  // The scene may already have its bar after Start(), so one is created only if there is none.
  if (!bar) {
    gameTitle->CreateCommandBar();
    bar = gameTitle->GetCommandBar();
  }
  ASSERT_NE(bar, nullptr);
  gameTitle->CreateCommandBar();
  EXPECT_EQ(gameTitle->GetCommandBar(), bar) << "no second bar";
  delete bar;
  // The bar was deleted directly, so the title must have dropped its pointer or it would hand out
  // a dead one.
  EXPECT_EQ(gameTitle->GetCommandBar(), nullptr);
}

}  // namespace
