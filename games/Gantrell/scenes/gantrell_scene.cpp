/*
 * Connects Gantrell's rules to the framework's standard scene: a definition table names the files,
 * builders and factories, and the overrides add what this game does at each stage of the flow. The
 * hooks load and draw a board, run the title and turn intro, serve a ball and stop play. Timer
 * commands, ball messages and input are routed to the balls, the paddle or the end of play. The
 * pieces are reached through the shared gGantrell, and two program-wide switches make the first
 * turn and the first set-up differ from later ones.
 */
#include "gantrell_scene.h"

#include <gamekit/builders.h>
#include <gamekit/director.h>
#include <gamekit/make_element.h>
#include <gamekit/script_records.h>
#include <gamekit/game_title.h>
#include <gamekit/key_steering.h>
#include <gamekit/level_code.h>
#include <gamekit/player.h>
#include <telbor/cursor.h>
#include <telbor/handlers.h>
#include <telbor/input_control.h>
#include <telbor/sprite.h>
#include <quarrin/res_file.h>
#include <telbor/timer.h>

#include "ball.h"
#include "gantrell_board.h"
#include "gantrell_game.h"
#include "gantrell_player.h"
#include "gantrell_sequences.h"
#include "paddle.h"

namespace {

// The program's first-time switches.
BOOL gFirstTurn = TRUE;
// Both switches live outside the scene object, so they stay cleared when another scene is made,
// until ResetFirstTimes sets them again.
BOOL gFirstSetUp = TRUE;

// The type a timer's end passes to the balls' and the paddle's modes.
constexpr UINT kEffectEnded = 256;

}  // namespace

// createPlayer has to make CGantrellPlayer objects, because the scene casts its players to that
// type with static_cast.
const GAMEDEF gGantrellDef = StandardGameDef({
    .defaultInputMethod = 2,  // the stylus
    .inputMode = 4,           // positions
    .soundGroup = kSoundGroup,
    .preload = kPreload,
    .introBuilder = BuildIntroSequence<kIntroImageGantrell>,
    .gameOverBuilder = BuildGantrellGameOverSequence,
    .createPlayer = CreatePlayerOf<CGantrellPlayer>,
    .playerDef = &gGantrellPlayerDef,
    .gameFile = u"Gantrell.kvd",
    .gameFxFile = u"GantrFX.kvd",
    .levelPackFile = u"Gantrell.Lvl",
    .levelGroup = kLevelGroup,
    .levelCodes = gGantrellLevelCodes,
    .levelPackCheck = PackCheck::kOnSceneStart,
    .createObjects = [](CStandardScene* scene) { return CreateWorld(scene); },
    .objectsOrder = ObjectsOrder::kBeforeFlow,
});

CGantrellScene::CGantrellScene() : CStandardScene(u"Gantrell", &gGantrellDef) {}

// Only a failing base stops the creation. Without a director or a picture the scene still opens,
// just without the still script on the track.
BOOL CGantrellScene::OnCreateScene() {
  if (!CStandardScene::OnCreateScene()) return FALSE;
  gGantrell.introSprite = MakeElement(new CESprite(GetRoot(), kIntroSet, 0, 0, kGantrellTitleLevel, 0, 0));
  const SCRIPTREF still = GantrellIntroStillScript();
  if (CDirector* director = GetDirector(); director && gGantrell.introSprite)
    director->SetTrack(kGantrellIntroTrack, kIntroSet, still.script, still.count, 0, 0, kGantrellTitleLevel,
                       gGantrell.introSprite, FALSE, TRUE);
  return TRUE;
}

BOOL CGantrellScene::OnLoadResources() {
  if (!LoadBoardImages() || !CStandardScene::OnLoadResources()) return FALSE;
  ExpandImages(kExpandedImages, 5);
  return TRUE;
}

BOOL CGantrellScene::OnInitScene() {
  SetPalette(kPalette);
  return CStandardScene::OnInitScene();
}

// The resource type is tested before anything is loaded, and a member that was loaded is freed
// whether or not it passes.
BOOL CGantrellScene::CheckLevel(UINT, UINT resId) {
  if (GetTargetType(resId) != kvd::RESTYPE_DATA) return FALSE;
  const BYTE* data = static_cast<const BYTE*>(LoadResourcePtr(resId));
  if (!data) return FALSE;
  // CheckRecord reads through data, so the verdict is taken before the resource is freed.
  const BOOL ok = gantrell_level::CheckRecord(data, GetResourceSize(resId)).why == gantrell_level::Refusal::kNone;
  FreeResource(resId);
  return ok;
}

UINT CGantrellScene::OnCommand(UINT id, LPARAM lParam) {
  switch (id) {
    case CMD_EFFECT_END:
      if (PlayOnUnclearedBoard()) ApplyBallEffect(kEffectEnded);
      break;
    case CMD_PADDLE_MODE_END:
      // 256 is also PADDLE_MODE_END, so the paddle goes back to the mode and size of the current
      // difficulty.
      if (PlayOnUnclearedBoard() && gGantrell.paddle) gGantrell.paddle->SetMode(int(kEffectEnded));
      break;
    case CMD_LEVEL_CLEARED:
      if (PlayOnClearedBoard()) EndPlay(TRUE);
      break;
    default:
      break;
  }
  return CStandardScene::OnCommand(id, lParam);
}

// param carries the player's index as a pointer-sized integer, not a pointer. That player's key
// steering sees the command before the paddle does.
void CGantrellScene::OnInput(UINT command, int x, int y, void* param) {
  if (CGantrellPlayer* player = static_cast<CGantrellPlayer*>(GetPlayer(int(reinterpret_cast<INT_PTR>(param)))))
    if (player->keySteering) player->keySteering->OnControlInput(command, x);
  if (gGantrell.paddle) gGantrell.paddle->OnInput(command, x, y);
}

LRESULT CGantrellScene::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    // The sender puts the ball's own pointer in lParam.
    case MSG_BALL_LOST:
      OnBallLost(reinterpret_cast<CBall*>(lParam));
      return 0;
    case MSG_STOP_BALLS:
      StopBalls();
      return 0;
    default:
      return CStandardScene::OnMessage(msg, wParam, lParam);
  }
}

void CGantrellScene::RunTitleSequence() {
  // If the sequence cannot be run, the next step is taken at once, so the flow does not stop at
  // the title.
  if (!RunFlowSequence(BuildGantrellTitleSequence, GC_FLOW_TITLE_DONE)) PromptNewGame();
}

void CGantrellScene::RunTurnIntroSequence() {
  SEQUENCEBUILDER builder = BuildTurnIntroSequence;
  if (gFirstTurn) {
    gFirstTurn = FALSE;
    // The picture drops from level 10001 to 9969 here, and the track is given the same level
    // below.
    if (gGantrell.introSprite && IsElement(gGantrell.introSprite)) gGantrell.introSprite->SetLevel(kGantrellTurnIntroLevel);
    const SCRIPTREF hidden = GantrellIntroHiddenScript();
    // The track's own script becomes the hidden one before the intro plays, so the still picture
    // does not come back when the intro script is over.
    if (CDirector* director = GetDirector())
      director->SetTrack(kGantrellIntroTrack, kIntroSet, hidden.script, hidden.count, 0, 0, kGantrellTurnIntroLevel,
                         gGantrell.introSprite, FALSE, TRUE);
    builder = BuildGantrellFirstTurnIntroSequence;
  }
  if (!RunFlowSequence(builder, GC_FLOW_TURN_INTRO_DONE)) StartPlay();
}

void CGantrellScene::OnSetUpTurn() {
  if (gFirstSetUp) {
    gFirstSetUp = FALSE;
    CreateBackdrop(this);
  }
  // The level is loaded first, since the drawing shows the current player's board.
  LoadLevel();
  DrawBoard();
  if (gGantrell.inputControl)
    gGantrell.inputControl->EnableInputAction(INPUTMETHOD_KEYBOARD, INPUTACTION_BUTTONS);
}

void CGantrellScene::OnPlayStarted() {
  if (gGantrell.introSprite) {
    // The tracks go before the sprite, because the intro track was set up with that sprite.
    // Clearing the pointer afterwards makes later turns skip this block.
    if (CDirector* director = GetDirector()) director->ClearTracks();
    if (IsElement(gGantrell.introSprite)) delete gGantrell.introSprite;
    gGantrell.introSprite = nullptr;
  }
  ServeBall();
}

void CGantrellScene::OnPlayStopped() {
  if (gGantrell.clearedTimer) gGantrell.clearedTimer->Kill();
  StopPlayObjects();
}

void CGantrellScene::OnNewGame() {
  if (gGantrell.clearedTimer) gGantrell.clearedTimer->Kill();
  // Hit counts outlive a turn, so without this request a new game could start on a board left half
  // cleared by the last one.
  for (int i = 0; i < int(GetPlayerCount()); i++)
    if (CGantrellPlayer* player = static_cast<CGantrellPlayer*>(GetPlayer(i))) player->RequestBoardReload();
}

void CGantrellScene::OnSceneStart() {
  if (CCursorHandler* cursor = GetCursorHandler()) cursor->SetCursor(kLibraryCursor);
  // The count is read here because the definition has the pack checked at scene start.
  gGantrell.levelCount = GetPlayableLevelCount();
  gGantrell.player = static_cast<CGantrellPlayer*>(GetCurrentPlayer());
}

void CGantrellScene::ReleaseBoard() {
  FreeBoardResources();
  CStandardScene::OnCloseScene();
}

BOOL CGantrellScene::ForwardSoundNotify(UINT, UINT, UINT code, UINT sound) {
  if (code == GC_PLAY_SOUND_AT && pScene) pScene->OnAnimNotify(LPARAM(0), GC_PLAY_SOUND_AT, sound, 0);
  return TRUE;
}

void CGantrellScene::ResetFirstTimes() {
  gFirstTurn = TRUE;
  gFirstSetUp = TRUE;
}

extern "C" __attribute__((visibility("default"))) CScene* CreateScene(LPARAM) { return new CGantrellScene; }
