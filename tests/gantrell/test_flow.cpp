// The scene's flow on the real title: the title's cut-scene, the first turn's
// intro and a later game's, a won level from its last brick to the next
// level's set-up, two players in turns, game over, the timers' commands that
// arrive late and the scene's own messages.
#include <gtest/gtest.h>

#include <gamekit/builders.h>
#include <gamekit/director.h>
#include <gamekit/level_code.h>
#include <telbor/cursor.h>
#include <telbor/handlers.h>
#include <telbor/input_control.h>
#include <telbor/sprite.h>
#include <vt/headless.h>

#include <cstdio>

#include "ball.h"
#include "gantrell_board.h"
#include "gantrell_sequences.h"
#include "paddle.h"
#include "scene_fixture.h"
#include "shot_pixels.h"

namespace gantrell_test {
namespace {

constexpr UINT kLevelTallyLabel = 0x0A8B0051;
constexpr UINT kGameOverSet = 0x0A8B0007;

// The first sprite of the scene's tree showing the set (depth first); NULL
// when none does.
CESprite* SpriteOf(UINT set, CTreeNode* node = nullptr) {
  if (!node) node = pScene ? pScene->GetRoot() : nullptr;
  for (CTreeNode* c = node ? node->GetFirstChild() : nullptr; c; c = c->GetNext()) {
    CESprite* s = dynamic_cast<CESprite*>(c);
    if (s && s->GetResourceID() == set) return s;
    if (CESprite* below = SpriteOf(set, c)) return below;
  }
  return nullptr;
}

// The ids of the banner's digits, as its code's digits give them.
std::vector<UINT> DigitIdsOf(UINT code) {
  std::vector<UINT> ids;
  for (int i = 0; i < 3; i++, code /= 10) ids.push_back(code % 10 == 0 ? kLevelCodeDigitZero : kLevelCodeDigitOne + code % 10 - 1);
  std::sort(ids.begin(), ids.end());
  return ids;
}

std::vector<UINT> ShownDigitIds(CTreeNode* node = nullptr) {
  std::vector<UINT> ids;
  if (!node) node = pScene ? pScene->GetRoot() : nullptr;
  for (CTreeNode* c = node ? node->GetFirstChild() : nullptr; c; c = c->GetNext()) {
    CESprite* s = dynamic_cast<CESprite*>(c);
    UINT shown[4] = {};
    if (s && s->GetResourceID() == kLevelCodeSpriteSet && s->GetIds(shown) == 1) ids.push_back(shown[0]);
    for (UINT id : ShownDigitIds(c)) ids.push_back(id);
  }
  std::sort(ids.begin(), ids.end());
  return ids;
}

std::string Hex(const char* what, UINT v) {
  char b[48];
  std::snprintf(b, sizeof b, "%s %x", what, v);
  return b;
}

size_t Count(const std::vector<UINT>& v, UINT id) { return size_t(std::count(v.begin(), v.end(), id)); }

bool Contains(const std::vector<std::string>& all, const std::vector<std::string>& block) {
  return std::search(all.begin(), all.end(), block.begin(), block.end()) != all.end();
}

std::string Joined(const std::vector<std::string>& v) {
  std::string s;
  for (const std::string& e : v) s += e + "\n";
  return s;
}

bool SameShots(const std::string& a, const std::string& b) {
  vttest::Shot x, y;
  return vttest::LoadShot(a, &x) && vttest::LoadShot(b, &y) && x.width == y.width && x.height == y.height && x.px == y.px;
}

class GantrellFlowTest : public GantrellSceneTest {
 protected:
  const std::vector<Bytes> kTwoLevels = {Level({"", ".A.............A.."}), Level({"", "", ".BBBBBBBBBBBBBBB.."})};

  // The brick cells of the current player's board with hits left.
  std::vector<std::pair<int, int>> BricksLeft() const {
    std::vector<std::pair<int, int>> cells;
    CGantrellPlayer* p = Current();
    for (int row = 0; p && row < gantrell_level::kRows; row++)
      for (int col = 0; col < gGantrell.field.n; col++)
        if (p->hits[row][col] > 0) cells.push_back({row, col});
    return cells;
  }
  // Hits every brick left by hand, the last hit last.
  void ClearBoard() {
    for (auto [row, col] : BricksLeft())
      while (Current()->hits[row][col] > 0)
        HitBrick(Current()->record[row * gantrell_level::kCols + gGantrell.field.o + col], row, col, 0, 0);
  }
  bool RunToStop(DWORD maxMs = 30000) {
    return RunUntil([this] { return Scene() && !Scene()->IsPlaying(); }, maxMs);
  }
};

// ---- the title ----

TEST_F(GantrellFlowTest, TheTitleUncoversLoopsItsPictureTwiceCoversAndTheFirstGameStartsAtOnce) {
  UsePack(kTwoLevels);
  ASSERT_TRUE(Open());
  // The framework's intro first, with the game's caption.
  ASSERT_TRUE(RunUntil([] { return SpriteOf(kIntroSpriteSet) != nullptr; }, 2000));
  Run(100);
  UINT intro[4] = {};
  ASSERT_EQ(SpriteOf(kIntroSpriteSet)->GetIds(intro), 2u);
  EXPECT_EQ(intro[0], kIntroCaption);
  EXPECT_EQ(intro[1], kIntroImageGantrell);
  std::vector<std::string> events;
  size_t coverings = 0;
  UINT lastThird = 0;
  int shown82 = 0;
  DWORD titleEnd = 0;
  std::vector<std::string> shots;
  for (const DWORD end = vt::headless::Now() + 30000; !Scene()->IsPlaying() && vt::headless::Now() < end;) {
    Run(5);
    for (UINT id : TakeSounds()) events.push_back(Hex("sound", id));
    for (; coverings < Scene()->coverings.size(); coverings++) {
      events.push_back(Scene()->coverings[coverings] ? "cover" : "uncover");
      if (Scene()->coverings[coverings] && Scene()->GetResumeCode() == GC_FLOW_TITLE_DONE) titleEnd = vt::headless::Now();
    }
    if (Scene()->GetResumeCode() == GC_FLOW_TITLE_DONE && gGantrell.introSprite) {
      UINT ids[4] = {};
      if (gGantrell.introSprite->GetIds(ids) == 3 && ids[2] != lastThird) {
        lastThird = ids[2];
        events.push_back(Hex("image", ids[2]));
        // A shot of a few of the script's frames, and of the first one each
        // time the loop comes round.
        std::string shot;
        if (ids[2] == 0x00820082) shot = "title_82_" + std::to_string(++shown82) + ".png";
        if (ids[2] == 0x00820086 && shown82 == 1) shot = "title_86.png";
        if (!shot.empty()) {
          ASSERT_TRUE(vt::headless::SaveShot((sandbox.dir + "/" + shot).c_str()));
          shots.push_back(sandbox.dir + "/" + shot);
        }
      }
    }
    if (titleEnd && SpriteOf(kLevelTallyLabel) && events.back() != "level tally") events.push_back("level tally");
  }
  ASSERT_TRUE(Scene()->IsPlaying());

  std::vector<std::string> title = {"uncover"};
  for (int loop = 0; loop < 2; loop++) {
    for (const char* e : {"sound 1850002", "image ffffffff", "image 820082", "image 820083", "image 820084",
                          "sound 1850004", "image ffffffff", "image 820085", "image 820086", "image 820087",
                          "image 820088"})
      title.push_back(e);
  }
  // The last record hides the third image; the cover; the first game's
  // level tally follows with no prompt between.
  title.push_back("image ffffffff");
  title.push_back("cover");
  title.push_back("level tally");
  EXPECT_TRUE(Contains(events, title)) << Joined(events);
  EXPECT_EQ(Scene()->GetCurrentPlayerIndex(), 0);
  EXPECT_EQ(Current()->GetPropertyValue(Current()->PLAYERPROP_LEVEL), 1);

  // The loop shows the same picture each time round; its frames differ.
  ASSERT_EQ(shots.size(), 3u);
  EXPECT_TRUE(SameShots(shots[0], shots[2]));
  EXPECT_FALSE(SameShots(shots[0], shots[1]));
}

TEST_F(GantrellFlowTest, ADoubleTapCommandCutsTheTitleShortThroughTheBase) {
  UsePack(kTwoLevels);
  ASSERT_TRUE(Open());
  ASSERT_TRUE(RunUntil([this] { return Scene()->GetResumeCode() == GC_FLOW_TITLE_DONE; }));
  Run(200);
  ASSERT_TRUE(Scene()->GetDirector()->IsRunning());
  TakeSounds();
  // Any command but the game's three goes on to the framework's flow.
  Scene()->OnCommand(GC_SKIP_SEQUENCE, 0);
  Run(50);
  EXPECT_NE(Scene()->GetResumeCode(), GC_FLOW_TITLE_DONE);
  EXPECT_EQ(Count(TakeSounds(), kSoundTitleStep), 0u);
  EXPECT_TRUE(RunToPlay());
}

// ---- turn intros ----

TEST_F(GantrellFlowTest, TheFirstTurnPlaysTheTallyWithThePictureAndALaterGameTheTallyAlone) {
  UsePack(kTwoLevels);
  ASSERT_TRUE(Open());
  ASSERT_TRUE(RunUntil([this] { return Scene()->GetResumeCode() == GC_FLOW_TURN_INTRO_DONE; }));
  TakeSounds();
  CESprite* intro = gGantrell.introSprite;
  ASSERT_NE(intro, nullptr);
  EXPECT_EQ(intro->GetLevel(), kGantrellTurnIntroLevel);
  // What the picture shows, what sounds and whether the tally is there,
  // each time one of them changes.
  std::vector<std::string> events;
  std::string shown;
  for (const DWORD end = vt::headless::Now() + 30000; !Scene()->IsPlaying() && vt::headless::Now() < end;) {
    Run(5);
    for (UINT id : TakeSounds())
      if (id != kMusic) events.push_back(Hex("sound", id));
    std::string now = "gone";
    if (CESprite* s = gGantrell.introSprite) {
      UINT ids[4] = {};
      const UINT n = s->GetIds(ids);
      char b[80];
      std::snprintf(b, sizeof b, "%x %x %x", n > 0 ? ids[0] : 0, n > 1 ? ids[1] : 0, n > 2 ? ids[2] : 0);
      now = s->IsVisible() ? b : "hidden";
    }
    if (SpriteOf(kLevelTallyLabel)) now += " with the tally";
    if (now != shown) events.push_back(shown = now);
  }
  ASSERT_TRUE(Scene()->IsPlaying());
  const std::vector<std::string> script = {
      "ffffffff 82008d ffffffff with the tally", "sound 1850002",
      "ffffffff 82008d 820093 with the tally",   "sound 185000d",
      "ffffffff 82008e 820094 with the tally",   "ffffffff 82008f 820095 with the tally",
      "ffffffff 820090 820096 with the tally",   "ffffffff 820091 ffffffff with the tally",
      "820089 820092 ffffffff with the tally",   "82008a 820092 ffffffff with the tally",
      "82008b 820092 ffffffff with the tally",   "82008c 820092 ffffffff with the tally",
      "ffffffff 820092 ffffffff with the tally", "hidden with the tally"};
  EXPECT_TRUE(Contains(events, script)) << Joined(events);
  EXPECT_EQ(events.back(), "gone");
  // Play started: the picture is gone from the tree and the director's tracks.
  EXPECT_EQ(gGantrell.introSprite, nullptr);
  EXPECT_EQ(SpriteOf(kIntroSet), nullptr);
  EXPECT_EQ(Scene()->GetDirector()->FindTrack(kGantrellIntroTrack), nullptr);
  // One ball is served.
  EXPECT_EQ(BallsInPlay(), 1);

  // A second game: the tally alone.
  Scene()->OnCommand(GC_NEW_GAME, 0);
  ASSERT_TRUE(RunUntil([this] { return SpriteOf(kLevelTallyLabel) != nullptr; }));
  bool picture = false;
  for (const DWORD end = vt::headless::Now() + 30000; !Scene()->IsPlaying() && vt::headless::Now() < end;) {
    picture = picture || SpriteOf(kIntroSet) != nullptr;
    Run(5);
  }
  ASSERT_TRUE(Scene()->IsPlaying());
  EXPECT_FALSE(picture);
  const std::vector<UINT> second = TakeSounds();
  EXPECT_EQ(Count(second, kSoundTitle), 0u);
  EXPECT_EQ(Count(second, kSoundBreak), 0u);
}

// ---- a won level ----

TEST_F(GantrellFlowTest, TheLastBrickWinsTheLevelAndTheTallyCountsTheBonusUpToLevelTwo) {
  UsePack(kTwoLevels);
  ASSERT_TRUE(Open());
  ASSERT_TRUE(RunToPlay());
  CGantrellPlayer* p = Current();
  ASSERT_NE(p, nullptr);
  TakeSounds();
  Scene()->looped.clear();
  Scene()->stops.clear();
  ClearBoard();
  EXPECT_EQ(p->hitsLeft, 0);
  const int score = Score();
  Run(490);
  EXPECT_TRUE(Scene()->ends.empty());
  Run(20);
  ASSERT_EQ(Scene()->ends, std::vector<BOOL>{TRUE});
  EXPECT_FALSE(Scene()->IsPlaying());
  EXPECT_EQ(p->GetPropertyValue(p->PLAYERPROP_LEVEL), 2);

  // The bonus is counted with the tally's sound looping and level 2's code
  // beside it; the sound stops with the count.
  bool banner = false;
  ASSERT_TRUE(RunUntil([&] {
    banner = banner || ShownDigitIds() == DigitIdsOf(GetLevelCode(2));
    return Score() == score + 1000;
  }));
  EXPECT_TRUE(banner) << GetLevelCode(2);
  EXPECT_EQ(Scene()->looped, std::vector<UINT>{CStandardScene::kBonusSound});
  ASSERT_TRUE(RunUntil([this] { return Count(Scene()->stops, CStandardScene::kBonusSound) > 0; }, 10000));

  // Level 2 is set up next and played.
  ASSERT_TRUE(RunToPlay());
  EXPECT_EQ(p->loadedIndex, 1);
  EXPECT_EQ(p->hitsLeft, 15);
  EXPECT_EQ(Score(), score + 1000);
  EXPECT_EQ(Scene()->ends.size(), 1u);
}

// ---- two players ----

TEST_F(GantrellFlowTest, TwoPlayersTakeTurnsEachWithItsBoardAndItsKeysAndTheGameEndsOnTrackOne) {
  UsePack(kTwoLevels);
  ASSERT_TRUE(Open());
  ASSERT_TRUE(RunToPlay());
  Scene()->SetPlayerCount(2);
  Scene()->OnCommand(GC_NEW_GAME, 0);
  ASSERT_TRUE(RunUntil([this] { return !Scene()->IsPlaying(); }));
  ASSERT_TRUE(RunToPlay());
  CGantrellPlayer* one = Player(0);
  CGantrellPlayer* two = Player(1);
  ASSERT_EQ(gGantrell.player, one);
  EXPECT_EQ(gGantrell.inputControl, one->GetInputControl());
  auto keyboardButtons = [](CGantrellPlayer* p) {
    CInputControl* c = p->GetInputControl();
    CInputMethod* keys = c ? c->GetInputMethod(INPUTMETHOD_KEYBOARD) : nullptr;
    return keys && keys->DrivesButtons();
  };
  EXPECT_TRUE(keyboardButtons(one));

  // Player 1 clears level 1: player 2's turn, on a board of its own.
  ClearBoard();
  ASSERT_TRUE(RunToStop());
  ASSERT_TRUE(RunToPlay());
  EXPECT_EQ(gGantrell.player, two);
  EXPECT_EQ(gGantrell.previousPlayer, one);
  EXPECT_EQ(gGantrell.inputControl, two->GetInputControl());
  EXPECT_TRUE(keyboardButtons(two));
  EXPECT_EQ(two->loadedIndex, 0);
  EXPECT_EQ(two->hitsLeft, 2);
  EXPECT_EQ(one->hitsLeft, 0);
  EXPECT_EQ(one->GetPropertyValue(one->PLAYERPROP_LEVEL), 2);

  // Player 2 half clears it and has no life left when the level ends: its
  // game is over, on track 1.
  const auto left = BricksLeft();
  ASSERT_EQ(left.size(), 2u);
  HitBrick(16, left[0].first, left[0].second, 0, 0);
  EXPECT_EQ(two->hitsLeft, 1);
  EXPECT_EQ(two->hits[left[1].first][left[1].second], 1);
  two->SetPropertyValue(two->PLAYERPROP_LIVES, 0);
  const std::string before = sandbox.dir + "/field.png";
  ASSERT_TRUE(vt::headless::SaveShot(before.c_str()));
  ClearBoard();
  ASSERT_TRUE(RunUntil([this] { return Scene()->GetResumeCode() == GC_FLOW_GAME_OVER_DONE; }));
  ASSERT_TRUE(RunUntil([] { return SpriteOf(kGameOverSet) != nullptr; }, 5000));
  Run(500);
  CESprite* over = SpriteOf(kGameOverSet);
  const DIRECTORTRACK* track = Scene()->GetDirector()->FindTrack(kGantrellGameOverTrack);
  ASSERT_NE(track, nullptr);
  EXPECT_EQ(track->sprite, over);
  EXPECT_EQ(Scene()->GetDirector()->FindTrack(4), nullptr);
  // The shot shows the picture where the field was.
  const std::string shot = sandbox.dir + "/game_over.png";
  ASSERT_TRUE(vt::headless::SaveShot(shot.c_str()));
  vttest::Shot a, b;
  ASSERT_TRUE(vttest::LoadShot(before, &a));
  ASSERT_TRUE(vttest::LoadShot(shot, &b));
  const RECT* r = static_cast<CDrawObj*>(over)->GetBounds();
  ASSERT_NE(r, nullptr);
  const vttest::PixelBox box = {int(r->left) + a.width / 2, int(r->top) + a.height / 2, int(r->right) + a.width / 2,
                                int(r->bottom) + a.height / 2};
  EXPECT_GT(box.right - box.left, 0);
  EXPECT_NE(vttest::Pixels(a, box), vttest::Pixels(b, box));
}

// ---- late commands and the scene's messages ----

struct LateCase {
  const char* name;
  UINT command;
};

class GantrellLateCommand : public GantrellFlowTest, public ::testing::WithParamInterface<LateCase> {};

TEST_P(GantrellLateCommand, ATimersCommandAfterTheLastBrickChangesNothing) {
  UsePack(kTwoLevels);
  ASSERT_TRUE(Open());
  ASSERT_TRUE(RunToPlay());
  CBall* ball = gGantrell.balls[0];
  CPaddle* paddle = gGantrell.paddle;
  ASSERT_NE(ball, nullptr);
  ASSERT_NE(paddle, nullptr);
  // Fast balls in through mode when the last brick goes.
  SetThroughBalls();
  SetBallSpeed(2);
  const BALLSET balls = BallSet();
  ClearBoard();
  // The last brick stopped the balls and put the paddle away.
  EXPECT_FALSE(ball->IsMoving());
  EXPECT_FALSE(paddle->IsVisible());
  const UINT size = paddle->GetSize();
  Scene()->Post(WM_COMMAND, GetParam().command, 0);
  Run(20);
  EXPECT_FALSE(ball->IsMoving());
  EXPECT_FALSE(ball->IsVisible());
  EXPECT_FALSE(paddle->IsVisible());
  EXPECT_EQ(paddle->GetSize(), size);
  EXPECT_EQ(paddle->GetHeldBall(), nullptr);
  EXPECT_EQ(BallSet().through, balls.through);
  EXPECT_EQ(BallSet().speed, balls.speed);
  EXPECT_TRUE(Scene()->ends.empty());
  // The level still ends once, when its own timer runs out.
  Run(600);
  EXPECT_EQ(Scene()->ends, std::vector<BOOL>{TRUE});
}

INSTANTIATE_TEST_SUITE_P(Commands, GantrellLateCommand,
                         ::testing::Values(LateCase{"EffectEnd", CMD_EFFECT_END},
                                           LateCase{"PaddleModeEnd", CMD_PADDLE_MODE_END}),
                         [](const ::testing::TestParamInfo<LateCase>& i) { return std::string(i.param.name); });

TEST_F(GantrellFlowTest, ALevelClearedCommandActsOnlyOnAClearedBoardInPlay) {
  UsePack(kTwoLevels);
  ASSERT_TRUE(Open());
  ASSERT_TRUE(RunToPlay());
  CGantrellPlayer* p = Current();
  // Bricks left: not the end of the level.
  Scene()->Post(WM_COMMAND, CMD_LEVEL_CLEARED, 0);
  Run(20);
  EXPECT_TRUE(Scene()->ends.empty());
  EXPECT_TRUE(Scene()->IsPlaying());
  // Cleared: the level ends once, however many commands come.
  ClearBoard();
  Run(600);
  ASSERT_EQ(Scene()->ends, std::vector<BOOL>{TRUE});
  EXPECT_EQ(p->GetPropertyValue(p->PLAYERPROP_LEVEL), 2);
  Scene()->Post(WM_COMMAND, CMD_LEVEL_CLEARED, 0);
  Run(20);
  EXPECT_EQ(Scene()->ends.size(), 1u);
  EXPECT_EQ(p->GetPropertyValue(p->PLAYERPROP_LEVEL), 2);
  ASSERT_TRUE(RunToPlay());
  const int score = Score();

  // The game ended meanwhile (by the end-game question): a 103 that comes
  // after does not end another level, nor count another bonus.
  ClearBoard();
  Scene()->OnCommand(GC_END_GAME, 0);
  EXPECT_FALSE(Scene()->IsPlaying());
  Scene()->Post(WM_COMMAND, CMD_LEVEL_CLEARED, 0);
  Run(3000);
  EXPECT_EQ(Scene()->ends.size(), 1u);
  EXPECT_EQ(p->GetPropertyValue(p->PLAYERPROP_LEVEL), 2);
  EXPECT_EQ(Score(), score + 15 * kBrickPoints);
}

TEST_F(GantrellFlowTest, TheTimersCommandsEndTheirModesWhileBricksAreLeft) {
  UsePack(kTwoLevels);
  ASSERT_TRUE(Open());
  ASSERT_TRUE(RunToPlay());
  CPaddle* paddle = gGantrell.paddle;
  const UINT normal = paddle->GetSize();
  paddle->SetMode(PADDLE_MODE_SMALL);
  ASSERT_NE(paddle->GetSize(), normal);
  SetThroughBalls();
  ASSERT_TRUE(BallSet().through);
  Scene()->Post(WM_COMMAND, CMD_PADDLE_MODE_END, 0);
  Run(20);
  EXPECT_EQ(paddle->GetSize(), normal);
  EXPECT_TRUE(BallSet().through);
  Scene()->Post(WM_COMMAND, CMD_EFFECT_END, 0);
  Run(20);
  EXPECT_FALSE(BallSet().through);
  EXPECT_TRUE(Scene()->IsPlaying());
}

TEST_F(GantrellFlowTest, ThePlayersStylusSteersThePaddle) {
  UsePack(kTwoLevels);
  ASSERT_TRUE(Open());
  ASSERT_TRUE(RunToPlay());
  CPaddle* paddle = gGantrell.paddle;
  POINT size = {0, 0};
  pTitle->GetSize(size);
  const int y = int(size.y) - 20;
  // The stylus: the paddle follows it along the paddle line.
  vt::headless::PointerDown(int(size.x) / 2 + 40, y);
  Run(50);
  const int right = paddle->GetPosition()->x;
  vt::headless::PointerMove(int(size.x) / 2 - 40, y);
  Run(50);
  const int left = paddle->GetPosition()->x;
  vt::headless::PointerUp(int(size.x) / 2 - 40, y);
  Run(50);
  EXPECT_GT(right, left);
}

TEST_F(GantrellFlowTest, StopBallsStopsEveryBallAndTheTurnGoesOn) {
  UsePack(kTwoLevels);
  ASSERT_TRUE(Open());
  ASSERT_TRUE(RunToPlay());
  for (CBall* b : gGantrell.balls) b->Launch();
  Scene()->Post(MSG_STOP_BALLS, 0, 0);
  Run(20);
  for (CBall* b : gGantrell.balls) EXPECT_FALSE(b->IsMoving());
  EXPECT_EQ(BallsInPlay(), 0);
  EXPECT_TRUE(Scene()->IsPlaying());
  EXPECT_TRUE(Scene()->ends.empty());
}

TEST_F(GantrellFlowTest, ALostBallsMessageCarriesTheBallAndOnlyTheLastOneEndsTheTurn) {
  UsePack(kTwoLevels);
  ASSERT_TRUE(Open());
  ASSERT_TRUE(RunToPlay());
  CGantrellPlayer* p = Current();
  const int lives = p->GetPropertyValue(p->PLAYERPROP_LIVES);
  // The served ball leaves and splits in three.
  CBall* served = gGantrell.balls[0];
  served->Place(0, 0);
  served->SetAngle(900);
  served->Launch();
  SplitBalls();
  ASSERT_EQ(BallsInPlay(), 3);
  // Two of three fall out: the turn goes on.
  for (CBall* b : {gGantrell.balls[0], gGantrell.balls[1]}) {
    b->Stop(TRUE);
    Scene()->Post(MSG_BALL_LOST, 0, reinterpret_cast<LPARAM>(b));
    Run(20);
    EXPECT_FALSE(b->IsVisible());
  }
  EXPECT_EQ(BallsInPlay(), 1);
  EXPECT_TRUE(Scene()->IsPlaying());
  EXPECT_TRUE(Scene()->ends.empty());
  EXPECT_EQ(p->GetPropertyValue(p->PLAYERPROP_LIVES), lives);
  CBall* last = gGantrell.balls[2];
  // The last one: a life less and the turn ends.
  last->Stop(TRUE);
  Scene()->Post(MSG_BALL_LOST, 0, reinterpret_cast<LPARAM>(last));
  Run(20);
  EXPECT_EQ(Scene()->ends, std::vector<BOOL>{FALSE});
  EXPECT_EQ(p->GetPropertyValue(p->PLAYERPROP_LIVES), lives - 1);
}

// ---- sounds and the cursor ----

TEST_F(GantrellFlowTest, AForwardedSoundNotificationPlaysItsSoundUnlessEffectsAreOff) {
  UsePack(kTwoLevels);
  ASSERT_TRUE(Open());
  ASSERT_TRUE(RunToPlay());
  TakeSounds();
  EXPECT_TRUE(Scene()->ForwardSoundNotify(0, 0, GC_PLAY_SOUND_AT, kSoundBell));
  EXPECT_TRUE(Scene()->ForwardSoundNotify(0, 0, GC_PLAY_MUSIC, kSoundCrack));
  EXPECT_EQ(TakeSounds(), std::vector<UINT>{kSoundBell});
  Scene()->SetAudioOff(TRUE, FALSE);
  EXPECT_TRUE(Scene()->ForwardSoundNotify(0, 0, GC_PLAY_SOUND_AT, kSoundBell));
  EXPECT_TRUE(TakeSounds().empty());
}

TEST_F(GantrellFlowTest, TheLibrarysCursorShowsOnceTheSceneHasStarted) {
  UsePack(kTwoLevels);
  ASSERT_TRUE(Open());
  ASSERT_TRUE(RunUntil([this] { return Scene()->GetResumeCode() == GC_FLOW_TITLE_DONE; }));
  CCursorHandler* cursors = Scene()->GetCursorHandler();
  ASSERT_NE(cursors, nullptr);
  EXPECT_EQ(cursors->GetCursor(), CCursor::Standard(CGantrellScene::kLibraryCursor));
  ASSERT_TRUE(RunToPlay());
  EXPECT_EQ(cursors->GetCursor(), CCursor::Standard(CGantrellScene::kLibraryCursor));
}

}  // namespace
}  // namespace gantrell_test
