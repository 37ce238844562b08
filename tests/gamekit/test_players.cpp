// Players: the standard properties, extra lives, the best score, settings.
#include <gamekit/game_scene_ex.h>
#include <gamekit/player.h>

#include "scene_double.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>

namespace {

// A game's player definition (its GAMEDEF names it).
const PLAYERDEF gPlayerDef = {0, 3, 10, 25000};

// Ids looked up in the list of sounds the scene double records. That list covers the scene's whole
// life, so the counts add up over all players and steps of a test.
constexpr UINT kExtraLife = 0x0B850000;
constexpr UINT kNewHigh = 0x0B850002;

// A game's player with two properties of its own.
class TwoPropertyPlayer : public CStandardPlayer {
 public:
  TwoPropertyPlayer(int index, CGameScene* scene, const PLAYERDEF* def) : CStandardPlayer(index, scene, def) {}
  // Init calls this before it adds the standard properties, so the two take indices 0 and 1 and
  // push the standard four to 2 through 5.
  BOOL OnCreate() override {
    AddProperty(new CIntProperty(0, 5, 5, 5));
    AddProperty(new CIntProperty(0, 9, 9, 9));
    return TRUE;
  }
};

// The player gets the addresses of the scene and the definition. Callers declare the scene first,
// so it outlives the returned player. A failed Init is reported as a test failure, but the player
// is still handed back.
std::unique_ptr<CStandardPlayer> MakePlayer(SceneDouble& scene, const PLAYERDEF& def, int index = 0) {
  auto p = std::make_unique<CStandardPlayer>(index, &scene, &def);
  EXPECT_TRUE(p->Init());
  return p;
}

int Count(const std::vector<UINT>& v, UINT id) { return int(std::count(v.begin(), v.end(), id)); }

TEST(Player, InitMakesTheStandardPropertiesBehindTheGamesOwn) {
  SceneDouble scene;
  const PLAYERDEF def = {2, 5, 10, 25000};
  TwoPropertyPlayer player(1, &scene, &def);
  ASSERT_TRUE(player.Init());
  EXPECT_EQ(player.GetPropertyCount(), 6u);
  // Expected state of one standard property. The lives row takes its start of 5 and its cap of 10
  // from the definition above; the other rows do not depend on it.
  struct Row {
    int index, min, max, initial, value;
  } rows[] = {
      {player.PLAYERPROP_DIFFICULTY, 0, 2, 1, 1},
      {player.PLAYERPROP_LEVEL, 1, 999, 1, 1},
      {player.PLAYERPROP_LIVES, 0, 10, 5, 5},
      {player.PLAYERPROP_SCORE, 0, INT_MAX, 0, 0},
  };
  // The PLAYERPROP indices are read through the player because they depend on how many properties
  // come before them: with two of the game's own, difficulty lands on 2 and score on 5. A player
  // without its own properties has other numbers.
  EXPECT_EQ(rows[0].index, 2);
  EXPECT_EQ(rows[3].index, 5);
  for (const Row& r : rows) {
    SCOPED_TRACE(r.index);
    EXPECT_EQ(player.GetPropertyMin(r.index), r.min);
    EXPECT_EQ(player.GetPropertyMax(r.index), r.max);
    EXPECT_EQ(player.GetPropertyInitial(r.index), r.initial);
    EXPECT_EQ(player.GetPropertyValue(r.index), r.value);
  }
  EXPECT_EQ(player.GetPropertyValue(0), 5);  // the game's own stay first
  // The control: the definition's mode, the player's index, disabled, in the playfield.
  EXPECT_EQ(scene.lastMode, 4u);
  // The player index travels as a pointer-sized value, so the expected 1 is widened through
  // INT_PTR before the comparison.
  EXPECT_EQ(scene.lastParam, reinterpret_cast<void*>(INT_PTR(1)));
  // The count is -1 while the control is disabled. BeginPlay raises it to 0 and EndPlay takes it
  // back to -1, so the two calls have to stay paired.
  EXPECT_EQ(scene.enableCount, -1);
  EXPECT_EQ(scene.lastBox.left, -120);
  EXPECT_EQ(scene.lastBox.bottom, 160);
  EXPECT_EQ(scene.lastJoystick, 0x8001u);
  player.BeginPlay();
  EXPECT_EQ(scene.enableCount, 0);
  player.EndPlay();
  EXPECT_EQ(scene.enableCount, -1);
}

// Without a control the player cannot be used, so Init must report the failure to its caller.
TEST(Player, InitFailsWithoutAnInputControl) {
  SceneDouble scene;
  scene.failControl = true;
  CStandardPlayer player(0, &scene, &gPlayerDef);
  EXPECT_FALSE(player.Init());
}

// Score changes and what they give.
struct LifeStep {
  // kAdd adds points to the score; kReset ignores points and puts score and lives back, as a new
  // game does.
  enum Kind { kAdd, kReset } kind;
  int points;
};
// The expected values hold after the last step. The sounds are counted over all the steps, across
// a reset too.
struct LifeCase {
  const char* name;
  PLAYERDEF def;
  std::vector<LifeStep> steps;
  int lives;
  int nextExtraLife;
  int extraLifeSounds;
};

// One score change gives at most one extra life. With a step of 25000, adding 60000 passes 25000
// and 50000 but gives one life (3 to 4) and moves the threshold to 50000. Adding 10 more finds
// 60010 above 50000, gives the fifth life and moves the threshold to 75000. At INT_MAX the added 5
// cannot raise the score, yet the change still counts and brings the second life.
TEST(Player, ExtraLives) {
  const LifeCase cases[] = {
      {"one per threshold", {0, 3, 10, 25000}, {{LifeStep::kAdd, 24999}, {LifeStep::kAdd, 1}}, 4, 50000, 1},
      {"two thresholds jumped: one now, one at the next change",
       {0, 3, 10, 25000},
       {{LifeStep::kAdd, 60000}},
       4,
       50000,
       1},
      {"the second comes with the next change",
       {0, 3, 10, 25000},
       {{LifeStep::kAdd, 60000}, {LifeStep::kAdd, 10}},
       5,
       75000,
       2},
      {"the cap holds the lives, the sound still plays",
       {0, 3, 4, 25000},
       {{LifeStep::kAdd, 25000}, {LifeStep::kAdd, 25000}},
       4,
       75000,
       2},
      {"a second game starts again at the first step",
       {0, 3, 10, 25000},
       {{LifeStep::kAdd, 60000}, {LifeStep::kAdd, 10}, {LifeStep::kReset, 0}, {LifeStep::kAdd, 25000}},
       4,
       50000,
       3},
      {"no step, no extra lives", {0, 3, 10, 0}, {{LifeStep::kAdd, 100000}}, 3, 0, 0},
      {"a score at the top of the range", {0, 3, 10, 25000}, {{LifeStep::kAdd, INT_MAX}, {LifeStep::kAdd, 5}}, 5,
       75000, 2},
  };
  for (const LifeCase& c : cases) {
    SCOPED_TRACE(c.name);
    SceneDouble scene;
    auto p = MakePlayer(scene, c.def);
    for (const LifeStep& s : c.steps) {
      if (s.kind == LifeStep::kAdd) {
        p->AddPropertyValue(p->PLAYERPROP_SCORE, s.points);
      } else {
        // Resetting the score must also bring the threshold back to the first step. In the
        // second-game case it stood at 75000, and the 25000 points that follow would otherwise
        // give nothing; instead the lives go from 3 to 4 and the third sound plays.
        p->ResetProperty(p->PLAYERPROP_SCORE);
        p->ResetProperty(p->PLAYERPROP_LIVES);
      }
    }
    EXPECT_EQ(p->GetPropertyValue(p->PLAYERPROP_LIVES), c.lives);
    EXPECT_EQ(p->GetNextExtraLife(), c.nextExtraLife);
    EXPECT_EQ(Count(scene.sounds, kExtraLife), c.extraLifeSounds);
  }
}

// The threshold is the first multiple of the step strictly above the score, so a score that sits
// exactly on a multiple is not paid for it again.
TEST(Player, NextExtraLifeFromAScore) {
  SceneDouble scene;
  auto p = MakePlayer(scene, gPlayerDef);
  p->SetNextExtraLife(50000);  // an exact multiple gives the next one
  EXPECT_EQ(p->GetNextExtraLife(), 75000);
  p->SetNextExtraLife(49999);
  EXPECT_EQ(p->GetNextExtraLife(), 50000);
}

// Activation takes the best score to beat, and the sound plays at the first change that goes above
// it. Here 500 stays below 1000, 1100 passes it and plays the sound, and 1200 is silent because
// the best is already passed.
TEST(Player, TheBestScoreSoundComesOncePerActivation) {
  SceneDouble scene;
  scene.bestScore = 1000;
  auto p = MakePlayer(scene, gPlayerDef);
  scene.players = {p.get()};
  const int score = p->PLAYERPROP_SCORE;
  p->OnActivate(TRUE);
  EXPECT_EQ(p->GetBestToBeat(), 1000);
  p->AddPropertyValue(score, 500);
  EXPECT_EQ(Count(scene.sounds, kNewHigh), 0);
  p->AddPropertyValue(score, 600);
  EXPECT_EQ(Count(scene.sounds, kNewHigh), 1);
  p->AddPropertyValue(score, 100);
  p->OnActivate(TRUE);  // already above the best: nothing to beat again
  p->AddPropertyValue(score, 100);
  EXPECT_EQ(Count(scene.sounds, kNewHigh), 1);
  // A new game starts below the best again.
  p->ResetProperty(score);
  // With the score back at 0, this activation arms the sound again, so 1001 against 1000 gives the
  // second one.
  p->OnActivate(TRUE);
  p->AddPropertyValue(score, 1001);
  EXPECT_EQ(Count(scene.sounds, kNewHigh), 2);
}

// The double's best score is left at its default here. The best then counts as passed, which keeps
// the first points of a game from setting off the sound.
TEST(Player, AnEmptyTableGivesNoBestScoreSound) {
  SceneDouble scene;
  auto p = MakePlayer(scene, gPlayerDef);
  scene.players = {p.get()};
  p->OnActivate(TRUE);
  p->AddPropertyValue(p->PLAYERPROP_SCORE, 10);
  EXPECT_TRUE(p->IsBestPassed());
  EXPECT_EQ(Count(scene.sounds, kNewHigh), 0);
}

// The best to beat is the higher of the table's 1000 and the other player's 3000. Reaching 2000
// beats the table but not the other player, so it stays silent; 3001 beats both.
TEST(Player, TheOtherPlayersScoreRaisesTheBest) {
  SceneDouble scene;
  scene.bestScore = 1000;
  scene.playerCount = 2;
  auto p1 = MakePlayer(scene, gPlayerDef, 0);
  auto p2 = MakePlayer(scene, gPlayerDef, 1);
  scene.players = {p1.get(), p2.get()};
  // Set before p1 is activated, since activation reads the other score. The later count of 0 also
  // shows that this jump past 1000 plays nothing for p2, which was not activated.
  p2->SetPropertyValue(p2->PLAYERPROP_SCORE, 3000);
  p1->OnActivate(TRUE);
  EXPECT_EQ(p1->GetBestToBeat(), 3000);
  p1->AddPropertyValue(p1->PLAYERPROP_SCORE, 2000);
  EXPECT_EQ(Count(scene.sounds, kNewHigh), 0);
  p1->AddPropertyValue(p1->PLAYERPROP_SCORE, 1001);
  EXPECT_EQ(Count(scene.sounds, kNewHigh), 1);
}

TEST(Player, LivesDecideWhetherThePlayerPlays) {
  SceneDouble scene;
  CStandardPlayer p(0, &scene, &gPlayerDef);
  ASSERT_TRUE(p.Init());
  EXPECT_EQ(p.GetPropertyValue(p.PLAYERPROP_LIVES), 3);
  EXPECT_TRUE(p.CanPlay());
  EXPECT_FALSE(p.IsGameOver());
  p.SetPropertyValue(p.PLAYERPROP_LIVES, 0);
  EXPECT_FALSE(p.CanPlay());
  EXPECT_TRUE(p.IsGameOver());
  // Both the initial and the current value change, so a later reset keeps the chosen difficulty.
  p.SetDifficulty(2);
  EXPECT_EQ(p.GetPropertyInitial(p.PLAYERPROP_DIFFICULTY), 2);
  EXPECT_EQ(p.GetPropertyValue(p.PLAYERPROP_DIFFICULTY), 2);
}

// The bytes are two four-byte words, the input method and then the difficulty. The kept method and
// the selected one differ for method 0: the player keeps 0, while the control is given 2.
struct SettingsCase {
  const char* name;
  BYTE bytes[8];
  UINT method;       // kept by the player
  UINT selected;     // selected on the control
  int difficulty;
};

// Out-of-range input is made usable instead of being refused. A difficulty byte of 3 is held at
// the property's maximum of 2, and four 0xFF bytes form a method above 3, which becomes 0.
TEST(Player, SettingsLoad) {
  const SettingsCase cases[] = {
      {"keyboard, easy", {1, 0, 0, 0, 0, 0, 0, 0}, 1, 1, 0},
      {"default method", {0, 0, 0, 0, 1, 0, 0, 0}, 0, 2, 1},
      {"difficulty byte 3 stores 2", {3, 0, 0, 0, 3, 0, 0, 0}, 3, 3, 2},
      {"only the first byte of the difficulty", {2, 0, 0, 0, 1, 7, 7, 7}, 2, 2, 1},
      {"a method above 3 loads as the default", {4, 0, 0, 0, 2, 0, 0, 0}, 0, 2, 2},
      {"a huge method too", {0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0}, 0, 2, 0},
  };
  for (const SettingsCase& c : cases) {
    SCOPED_TRACE(c.name);
    SceneDouble scene;
    auto p = MakePlayer(scene, gPlayerDef);
    BYTE buffer[8];
    memcpy(buffer, c.bytes, 8);
    BYTE* cursor = buffer;
    p->SerializeSettings(FALSE, &cursor);
    // The cursor moves past both words even when a value was replaced, so whatever follows in the
    // same buffer is read from the right place.
    EXPECT_EQ(cursor, buffer + 8);
    EXPECT_EQ(p->GetInputMethod(), c.method);
    EXPECT_EQ(scene.selectedMethod, c.selected);
    EXPECT_EQ(scene.selectedActions, 3u);
    EXPECT_EQ(p->GetPropertyValue(p->PLAYERPROP_DIFFICULTY), c.difficulty);
  }
}

TEST(Player, SettingsSaveWritesLittleEndianWords) {
  SceneDouble scene;
  auto p = MakePlayer(scene, gPlayerDef);
  p->SelectInputMethod(3);
  p->SetDifficulty(2);
  // The 0xAA filling shows that all eight bytes are written, including the zero upper bytes of
  // both words.
  BYTE buffer[8] = {0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA};
  BYTE* cursor = buffer;
  p->SerializeSettings(TRUE, &cursor);
  const BYTE expect[8] = {3, 0, 0, 0, 2, 0, 0, 0};
  EXPECT_EQ(memcmp(buffer, expect, 8), 0);
  EXPECT_EQ(cursor, buffer + 8);
  EXPECT_EQ(scene.selectedMethod, 3u);
}

}  // namespace

// ---- the standard scene makes the game's own player class ----

namespace {

// Values unlike those of gPlayerDef, so the checks below can tell which definition reached the
// player.
const PLAYERDEF kGamePlayers = {2, 5, 9, 1000};

// The definition keeps the address of the player definition, so that one must outlive it. Fields
// not set here are zero.
GAMEDEF DefWithPlayers(PLAYERFACTORY factory, const PLAYERDEF* players) {
  GAMEDEF def = {};
  def.maxPlayers = 2;
  def.createPlayer = factory;
  def.playerDef = players;
  return def;
}

}  // namespace

TEST(StandardScenePlayers, CreatePlayerMakesTheClassAndDefinitionTheGameNames) {
  const GAMEDEF def = DefWithPlayers(CreatePlayerOf<TwoPropertyPlayer>, &kGamePlayers);
  CStandardScene scene(u"Players", &def);
  // The caller owns the new player. The scene is declared earlier and so is destroyed after it.
  std::unique_ptr<CPlayer> made(scene.CreatePlayer(1));
  auto* player = dynamic_cast<TwoPropertyPlayer*>(made.get());
  ASSERT_NE(player, nullptr);
  EXPECT_EQ(player->GetIndex(), 1);
  EXPECT_EQ(player->GetScene(), &scene);
  // The game's definition: two properties of its own before the four, its lives.
  EXPECT_EQ(player->GetDef().startLives, 5);
  EXPECT_EQ(player->GetDef().extraLifeStep, 1000);
  // Indices 2 and 5 show that the player comes back with its properties already made.
  EXPECT_EQ(player->PLAYERPROP_DIFFICULTY, 2);
  EXPECT_EQ(player->PLAYERPROP_SCORE, 5);
}

// Either null pointer is enough to get a null player, so a caller has to check the result.
TEST(StandardScenePlayers, ADefinitionWithoutFactoryOrPlayerDefinitionMakesNoPlayer) {
  const GAMEDEF cases[] = {DefWithPlayers(nullptr, &kGamePlayers),
                           DefWithPlayers(CreatePlayerOf<CStandardPlayer>, nullptr)};
  for (const GAMEDEF& def : cases) {
    CStandardScene scene(u"Players", &def);
    EXPECT_EQ(scene.CreatePlayer(0), nullptr);
  }
}
