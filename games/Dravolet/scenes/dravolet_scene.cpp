/*
 * Connects the framework's standard scene to the game's block: commands, messages and input go on
 * to the current player, traveller and controller, and the flow's hooks hand the turn to the
 * controller. The definition makes and deletes the game's objects along with the scene. Pointers
 * from the block are tested before use, so a handler skips an object that is absent.
 */
#include "dravolet_scene.h"

#include <gamekit/builders.h>
#include <gamekit/game_title.h>
#include <gamekit/level_code.h>
#include <gamekit/player.h>
#include <telbor/cursor.h>
#include <telbor/handlers.h>

#include "dravolet_controller.h"
#include "dravolet_game.h"
#include "dravolet_objects.h"
#include "dravolet_player.h"
#include "traveller.h"

// deleteObjects acts only if the block names this very scene, so closing one scene does not free
// objects made for another. CreateDravoletObjects stores that name before it makes the first
// object, so a creation that stops halfway can still be taken down.
const GAMEDEF gDravoletDef = StandardGameDef({
    .defaultInputMethod = 1,  // the keyboard
    .inputMode = 2,           // four-way input
    .soundGroup = 0x01860001,
    .introBuilder = BuildIntroSequence<kIntroImageDravolet>,
    .createPlayer = CreatePlayerOf<CDravoletPlayer>,
    .playerDef = &gDravoletPlayerDef,
    .gameFile = u"Dravolet.kvd",
    .gameFxFile = u"DravoletFX.kvd",
    .levelPackFile = u"Dravolet.LVL",
    .levelGroup = kLevelGroup,
    .levelCodes = gDravoletLevelCodes,
    .extraLifeKey = ExtraLifeKey::kAlways,
    .extraLifeCommand = CMD_EXTRA_LIFE,
    .createObjects = [](CStandardScene* scene) { return CreateDravoletObjects(scene); },
    .deleteObjects = [](CStandardScene* scene) { if (gDravolet.scene == scene) DeleteDravoletObjects(); },
});

CDravoletScene::CDravoletScene() : CStandardScene(u"Dravolet", &gDravoletDef) {}

// No place for the record is passed: only the reader's verdict counts, and any refusal fails the
// level.
BOOL CDravoletScene::CheckLevel(UINT, UINT resId) {
  return ReadDravoletLevel(this, resId, nullptr) == dravolet_level::Refusal::kNone;
}

// ---- commands, input and messages ----

UINT CDravoletScene::OnCommand(UINT id, LPARAM lParam) {
  CDravoletPlayer* player = gDravolet.player;
  CDravoletController* controller = gDravolet.controller;
  switch (id) {
    case CMD_EXTRA_LIFE:
      // Without a current player there is nobody to give the life to.
      if (player) player->GiveExtraLife();
      break;
    case CMD_LEVEL_TIMEOUT:
      PlaySound(kTimeOutSound, FALSE, 0, 100, FALSE, FALSE, nullptr);
      if (controller) controller->PostLifeLost();
      break;
    case CMD_INTRO_SCROLL:
      if (controller) controller->IntroScrollStep();
      break;
    case CMD_AMBIENT_SOUND:
      if (controller) controller->PlayAmbientSound();
      break;
    case CMD_GAME_MENU:
      if (CGameTitle* title = GetGameTitle()) title->CreateDialog(GetRoot(), DLG_CONFIRM_GAME, 0);
      break;
    case GC_GAME_CONFIRMED:
      // A confirmed give-up makes the same call as a level timeout, without the sound.
      if (controller) controller->PostLifeLost();
      break;
    default:
      break;
  }
  // The base gets every command, the ones handled above too, and its result is what the caller
  // sees. F3 is bound last, after everything that could change the table on top.
  const UINT result = CStandardScene::OnCommand(id, lParam);
  BindExtraLife();
  return result;
}

void CDravoletScene::BindExtraLife() {
  // A dialog's key table passes nothing on: F3 is bound again in whatever
  // table is on top now (the scene's own, or that of a dialog or menu a
  // command has just opened), so that it gives a life in every state.
  if (pScene == this) SetAccelCommand(VK_F3, CMD_EXTRA_LIFE, 0, 0);
}

void CDravoletScene::PromptNewGame() {
  CStandardScene::PromptNewGame();
  BindExtraLife();
}

void CDravoletScene::OnInput(UINT command, int x, int y, void* param) {
  // param is the input control's own parameter, so stylus reports arrive here as method 3
  // (CDravoletPlayer::kPositionMethod).
  if (gDravolet.player && gDravolet.traveller)
    gDravolet.traveller->HandleInput(command, x, y, int(reinterpret_cast<INT_PTR>(param)));
  // Restarted even when there was no traveller to take the input.
  if (CIdleHandler* idle = GetIdleHandler()) idle->ResetIdleTime();
}

LRESULT CDravoletScene::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case MSG_TRAVELLER_HIT:
      if (gDravolet.traveller) gDravolet.traveller->StartDeath();
      return TRUE;
    case MSG_LIFE_LOST:
      // A message that arrives while play is not on costs no life and ends nothing. Without a
      // current player, play still ends.
      if (IsPlaying()) {
        if (CDravoletPlayer* player = gDravolet.player) player->AddPropertyValue(player->PLAYERPROP_LIVES, -1);
        EndPlay(FALSE);
      }
      return TRUE;
    default:
      return CScene::OnMessage(msg, wParam, lParam);
  }
}

// ---- the flow ----

void CDravoletScene::OnSetUpTurn() {
  // The two SetRedraw calls must stay paired: an early return between them would leave redrawing
  // off.
  SetRedraw(FALSE, TRUE);
  if (gDravolet.controller) gDravolet.controller->StartLevel();
  SetRedraw(TRUE, TRUE);
}

void CDravoletScene::OnPlayStarted() {
  if (gDravolet.controller) gDravolet.controller->OnPlayStarted();
}

void CDravoletScene::OnPlayStopped() {
  if (gDravolet.controller) gDravolet.controller->StopLevel();
}

void CDravoletScene::OnNewGame() {
  if (gDravolet.controller) gDravolet.controller->StopLevel();
}

void CDravoletScene::OnSceneStart() {
  LoadResourcePtr(kSharedSoundList);
  SetPalette(kPalette);
  gDravolet.levelCount = GetPlayableLevelCount();
  if (gDravolet.controller) gDravolet.controller->CreateHud(GetRoot());
  // The unchecked cast relies on gDravoletDef, whose createPlayer makes CDravoletPlayer objects.
  gDravolet.player = static_cast<CDravoletPlayer*>(GetCurrentPlayer());
  if (CCursorHandler* cursor = GetCursorHandler()) cursor->SetCursor(kArrowCursor);
}

int CDravoletScene::GetBonus() { return gDravolet.controller ? gDravolet.controller->GetBonus() : kLevelBonus; }

extern "C" __attribute__((visibility("default"))) CScene* CreateScene(LPARAM) { return new CDravoletScene; }
