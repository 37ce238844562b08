// The rules the game framework gives every game, one table over the five
// games: each game's test program links this file and runs its own row (the
// one GameUnderTest names), on the game's scene and its shipped files, as a
// player starts it.
// - the files: the game's two files, its level pack and the two shared files
//   are bound at the scene's start, in the game's order, and a pack named in
//   the registry that is not there stops the binding there;
// - F3: one more life and its sound, up to ten lives, in the games that
//   have it: in play always, or only with "FKeys" set in the title's store
//   (then in the intro too);
// - the level codes: the game names its table of gamekit, and the code set
//   on the menu's wheels starts the new game at the coded level.
#include <gtest/gtest.h>

#include <gamekit/level_code.h>
#include <gamekit/options_dialog.h>
#include <gamekit/player.h>
#include <gamekit/game_scene_ex.h>
#include <telbor/data_store.h>
#include <telbor/res_key.h>
#include <vt/headless.h>
#include <windows.h>

#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

#include "game_scene_test.h"
#include "game_under_test.h"
#include "scene_tree.h"

namespace {

enum class F3 {
  kNone,       // no life by F3
  kWithFKeys,  // a life only with "FKeys" non-zero, to the scene's current player (in the intro too)
  kInAGame,    // always, to the player of the game in play (none in the intro)
};

struct GAMEROW {
  const char* name;           // the game, the title's caption
  int width, height;          // its screen
  const char16_t* sceneKey;   // the scene's registry key ("LevelPack" under it)
  std::vector<BYTE> beforePack;  // of its own files (keys 0 and 1), those bound before the pack (key 4)
  F3 f3;
  const UINT* codes;          // its level codes
};

const GAMEROW kGames[] = {
    {"Nubrane", 800, 600, u"Nubrane", {0, 1}, F3::kInAGame, gNubraneLevelCodes},
    {"Dravolet", 800, 600, u"Dravolet", {0, 1}, F3::kInAGame, gDravoletLevelCodes},
    {"Merrivane", 800, 600, u"Tobrith", {0, 1}, F3::kWithFKeys, gMerrivaneLevelCodes},
    {"Olsmere", 800, 600, u"Quillisk", {0}, F3::kWithFKeys, gOlsmereLevelCodes},
    {"Gantrell", 240, 320, u"Gantrell", {0, 1}, F3::kNone, gGantrellLevelCodes},
};

// The row of the game this program tests.
std::vector<GAMEROW> ThisGame() {
  std::vector<GAMEROW> out;
  for (const GAMEROW& g : kGames)
    if (std::string(g.name) == vttest::GameUnderTest().name) out.push_back(g);
  return out;
}

std::u16string Wide(const char* s) { return std::u16string(s, s + std::char_traits<char>::length(s)); }

template <class TParam>
class GameRulesTest : public vttest::TGameSceneTest<CStandardScene, CStandardPlayer>,
                      public ::testing::WithParamInterface<TParam> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(sandbox.Open("vt-game-rules"));
    vttest::StartSceneRun();
    if (vttest::GameUnderTest().reset) vttest::GameUnderTest().reset();
  }
  bool Open(const GAMEROW& g) {
    const std::u16string caption = Wide(g.name);
    return OpenTitle(caption.c_str(), vttest::GameUnderTest().create, VT_BIN_DIR, g.width, g.height);
  }
  // The extra-life sounds since the last call.
  size_t TakeExtraLifeSounds() {
    std::vector<UINT>& sounds = vttest::GameUnderTest().sounds(Scene());
    const size_t n = size_t(std::count(sounds.begin(), sounds.end(), CStandardPlayer::kExtraLifeSound));
    sounds.clear();
    return n;
  }
  int Level() const { return Current() ? Current()->GetPropertyValue(Current()->PLAYERPROP_LEVEL) : -1; }
  // A tap on the middle of an element's box.
  void TapOn(CElement* e) {
    ASSERT_NE(e, nullptr);
    ASSERT_NE(e->GetDrawObj(), nullptr);
    const RECT* b = e->GetDrawObj()->GetBounds();
    POINT p = {(b->left + b->right) / 2, (b->top + b->bottom) / 2};
    Scene()->MapSceneToWindowPoints(&p, 1);
    vt::headless::Tap(int(p.x), int(p.y));
    Run(30);
  }
};

std::string RowName(const ::testing::TestParamInfo<GAMEROW>& i) { return i.param.name; }

// ---- the files ----

class GameFilesTable : public GameRulesTest<GAMEROW> {};

TEST_P(GameFilesTable, AreBoundInTheGamesOrderAndAMissingPackStopsTheBindingThere) {
  const GAMEROW& g = GetParam();
  ASSERT_TRUE(Open(g));
  CResKeyMap* keys = Scene()->GetResKeyMap();
  ASSERT_NE(keys, nullptr);
  for (BYTE k : {0, 1, 4, 10, 11}) EXPECT_NE(keys->GetKey(k), nullptr) << int(k);
  // The pack (key 4) names a file that is not there: the game's files bound
  // before it are bound again, those after it and the shared ones are not.
  const std::u16string key = u"Software\\Quenlow\\Vantorel\\" + std::u16string(g.sceneKey);
  CDataStore* store = new CDataStore(key.c_str(), CDataStore::KEY_MACHINE);
  store->SetDataString(u"LevelPack", u"Missing.LVL");
  store->Release();
  for (BYTE k : {0, 1, 10}) Scene()->SetResKey(k, nullptr, nullptr);
  EXPECT_FALSE(Scene()->OnSetupResKeys());
  for (BYTE k : {0, 1}) {
    const bool before = std::count(g.beforePack.begin(), g.beforePack.end(), k) != 0;
    EXPECT_EQ(keys->GetKey(k) != nullptr, before) << "key " << int(k) << (before ? " before" : " after") << " the pack";
  }
  EXPECT_EQ(keys->GetKey(10), nullptr);
  TakeMessages();
}

INSTANTIATE_TEST_SUITE_P(Games, GameFilesTable, ::testing::ValuesIn(ThisGame()), RowName);

// ---- F3 ----

// The game's row and "FKeys" (-1: absent).
class GameF3Table : public GameRulesTest<std::tuple<GAMEROW, int>> {};

TEST_P(GameF3Table, GivesALifeAndItsSoundByTheGamesRuleUpToTen) {
  const auto& [g, fkeys] = GetParam();
  const int given = g.f3 == F3::kInAGame || (g.f3 == F3::kWithFKeys && fkeys > 0) ? 1 : 0;
  const int givenInTheIntro = g.f3 == F3::kWithFKeys && fkeys > 0 ? 1 : 0;
  SetFKeys(fkeys);
  ASSERT_TRUE(Open(g));
  // In the intro.
  ASSERT_FALSE(Scene()->IsPlaying());
  int lives = Lives();
  TakeExtraLifeSounds();
  Key(VK_F3);
  EXPECT_EQ(Lives(), lives + givenInTheIntro) << "in the intro";
  EXPECT_EQ(TakeExtraLifeSounds(), size_t(givenInTheIntro)) << "in the intro";
  // In play.
  ASSERT_TRUE(RunToPlay());
  lives = Lives();
  TakeExtraLifeSounds();
  Key(VK_F3);
  EXPECT_EQ(Lives(), lives + given) << "in play";
  EXPECT_EQ(TakeExtraLifeSounds(), size_t(given)) << "in play";
  // At ten lives the sound alone.
  Current()->SetPropertyValue(Current()->PLAYERPROP_LIVES, 10);
  Key(VK_F3);
  EXPECT_EQ(Lives(), 10);
  EXPECT_EQ(TakeExtraLifeSounds(), size_t(given)) << "at ten lives";
}

INSTANTIATE_TEST_SUITE_P(Games, GameF3Table, ::testing::Combine(::testing::ValuesIn(ThisGame()), ::testing::Values(-1, 0, 1)),
                         [](const ::testing::TestParamInfo<std::tuple<GAMEROW, int>>& i) {
                           const int fkeys = std::get<1>(i.param);
                           return std::string(std::get<0>(i.param).name) +
                                  (fkeys < 0 ? "WithoutFKeys" : "WithFKeys" + std::to_string(fkeys));
                         });

// ---- the level codes ----

class GameCodeTable : public GameRulesTest<GAMEROW> {};

// In play Escape opens the menu; its wheels turned to the code of a level
// and its play button start the new game at that level.
TEST_P(GameCodeTable, TheCodeSetOnTheMenusWheelsStartsTheNewGameAtItsLevel) {
  const GAMEROW& g = GetParam();
  ASSERT_TRUE(Open(g));
  ASSERT_TRUE(RunToPlay());
  EXPECT_EQ(GetLevelCodeTable(), g.codes);
  const UINT count = GetLevelCount();
  EXPECT_EQ(count, Scene()->GetLevelPackCount()) << "the game names the levels of its pack";
  ASSERT_GE(count, 2u) << "a pack of one level has no code";
  const int level = int(std::min(count, 5u));
  const int code = int(g.codes[level - 2]);
  EXPECT_EQ(GetLevelCode(UINT(level)), UINT(code));
  ASSERT_NE(Level(), level);

  Key(VK_ESCAPE);
  ASSERT_TRUE(RunUntil([] { return vttest::FirstInTree<COptionsDialog>(pScene ? pScene->GetRoot() : nullptr) != nullptr; },
                       5000));
  COptionsDialog* menu = vttest::FirstInTree<COptionsDialog>(pScene->GetRoot());
  const int want[3] = {code / 100, code / 10 % 10, code % 10};
  for (int i = 0; i < 3; ++i)
    for (int guard = 0; guard < 10 && menu->GetDigit(i) != want[i]; ++guard) ASSERT_NO_FATAL_FAILURE(TapOn(menu->GetWheel(i)));
  ASSERT_EQ(menu->GetCode(), code);
  Run(200);
  ASSERT_NO_FATAL_FAILURE(TapOn(menu->GetAcceptImage()));
  ASSERT_TRUE(RunUntil([] { return vttest::FirstInTree<COptionsDialog>(pScene ? pScene->GetRoot() : nullptr) == nullptr; },
                       5000));
  Pump();
  ASSERT_TRUE(RunToPlay());
  EXPECT_EQ(Level(), level);
}

INSTANTIATE_TEST_SUITE_P(Games, GameCodeTable, ::testing::ValuesIn(ThisGame()), RowName);

}  // namespace
