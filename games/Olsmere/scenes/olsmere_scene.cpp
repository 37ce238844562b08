/*
 * Ties the standard scene's hooks to the controller, which runs the level, while the scene itself
 * handles the palette, the cursor and the giving and taking of lives. The world behind gOlsmere is
 * made through createObjects, and every hook reaches the controller through that block and tests
 * it for null first. A turn passes through StartLevel, RunLevel and StopLevel. A lost level
 * arrives as a command, costs a life and ends in LevelLost.
 */
#include "olsmere_scene.h"

#include <gamekit/builders.h>
#include <gamekit/game_title.h>
#include <gamekit/level_code.h>
#include <gamekit/player.h>
#include <telbor/cursor.h>
#include <telbor/element.h>
#include <telbor/handlers.h>

#include "level_format.h"
#include "olsmere_controller.h"
#include "olsmere_game.h"
#include "olsmere_level.h"
#include "olsmere_player.h"
#include "olsmere_world.h"

// deleteObjects leaves the world alone when the block names another scene, so closing a scene that
// does not own gOlsmere cannot delete the objects of the one that does.
const GAMEDEF gOlsmereDef = StandardGameDef({
    .userValue = 2,
    .defaultInputMethod = 2,  // the stylus
    .inputMode = 4,           // positions
    .soundGroup = kSoundGroup,
    .introBuilder = BuildIntroSequence<kIntroImageOlsmere>,
    .createPlayer = CreatePlayerOf<COlsmerePlayer>,
    .playerDef = &gOlsmerePlayerDef,
    .gameFile = u"Olsmere.kvd",
    .gameFxFile = u"OlsmeFX.kvd",
    .levelPackFile = u"Olsmere.lvl",
    .resKeyOrder = ResKeyOrder::kPackBeforeSounds,
    .levelGroup = kLevelGroup,
    .levelCodes = gOlsmereLevelCodes,
    .levelPackCheck = PackCheck::kOnSceneStart,
    .extraLifeKey = ExtraLifeKey::kWithFKeys,
    .extraLifeCommand = CMD_EXTRA_LIFE,
    .createObjects = [](CStandardScene* scene) { return CreateOlsmereWorld(scene); },
    .deleteObjects = [](CStandardScene* scene) { if (gOlsmere.scene == scene) DeleteOlsmereWorld(); },
    .objectsOrder = ObjectsOrder::kBeforeFlow,
});

COlsmereScene::COlsmereScene() : CStandardScene(u"Quillisk", &gOlsmereDef) {}

BOOL COlsmereScene::CheckLevel(UINT index, UINT resId) {
  // Map i plays with mask i: a pack with fewer masks than maps cannot play
  // its last maps.
  if (index >= GetNumGroupResources(kMaskGroup)) return FALSE;
  olsmere_level::REFUSAL why = {};
  // Null targets make this a test alone: both records are read and checked, nothing is kept and
  // the reason is dropped. The same index picks map, mask and pack member, so the three must keep
  // one order.
  return ReadOlsmereLevel(this, resId, GetIndexedResourceID(kMaskGroup, WORD(index)), int(index), nullptr, nullptr,
                          &why);
}

// ---- commands, input and notifications ----

UINT COlsmereScene::OnCommand(UINT id, LPARAM lParam) {
  COlsmereController* controller = gOlsmere.controller;
  switch (id) {
    case CMD_GAME_MENU:
      if (CGameTitle* title = GetGameTitle()) title->CreateDialog(GetRoot(), DLG_CONFIRM_GAME, 0);
      break;
    case CMD_TICK:
      if (controller) controller->Tick();
      break;
    // A time-out and a confirmed give-up share the path below and differ only in the sound.
    case CMD_LEVEL_TIMEOUT:
    case GC_GAME_CONFIRMED:
      // A level that has ended (won, or lost already) is not lost again: a
      // time-out or a give-up queued behind the end does nothing.
      if (controller && !controller->CanGiveUp()) break;
      if (id == CMD_LEVEL_TIMEOUT) PlaySound(kSoundTimeOut, FALSE, 0, 100, FALSE, FALSE, nullptr);
      // The life goes before LevelLost, so the controller runs with the reduced count: 3 lives are
      // already 2 at the first loss.
      if (CGamePlayer* player = static_cast<CGamePlayer*>(GetCurrentPlayer()))
        player->AddPropertyValue(player->PLAYERPROP_LIVES, -1);
      if (controller) controller->LevelLost();
      break;
    case CMD_EXTRA_LIFE:
      // Without a controller the command gives no life and makes no sound.
      if (controller) {
        // The player's own extra-life hook is silent: the scene sounds it.
        if (COlsmerePlayer* player = static_cast<COlsmerePlayer*>(GetCurrentPlayer())) player->GiveExtraLife();
        PlaySound(kSoundExtraLife, FALSE, 0, 100, FALSE, FALSE, nullptr);
      }
      break;
    default:
      if (controller) controller->OnToolbarCommand(id);
      break;
  }
  // Reached by every command, so the base also sees the ones the game has already acted on.
  return CStandardScene::OnCommand(id, lParam);
}

void COlsmereScene::OnInput(UINT command, int x, int y, void*) {
  if (gOlsmere.controller) {
    gOlsmere.controller->HandleInput(command, x, y);
  } else if (CIdleHandler* idle = GetIdleHandler()) {
    idle->ResetIdleTime();
  }
}

// ---- the flow ----

void COlsmereScene::OnSetUpTurn() {
  if (gOlsmere.controller) gOlsmere.controller->StartLevel();
}

void COlsmereScene::OnPlayStarted() {
  if (gOlsmere.controller) gOlsmere.controller->RunLevel();
}

void COlsmereScene::OnPlayStopped() {
  if (gOlsmere.controller) gOlsmere.controller->StopLevel();
}

void COlsmereScene::OnNewGame() {
  if (gOlsmere.controller) gOlsmere.controller->StopLevel();
}

void COlsmereScene::OnSceneStart() {
  SetPalette(kPalette);
  if (CCursorHandler* cursor = GetCursorHandler()) cursor->SetCursor(kArrowCursor);
  gOlsmere.levelCount = GetPlayableLevelCount();
  if (gOlsmere.controller) gOlsmere.controller->CreateToolbar(GetRoot());
  // COlsmerePlayer::OnActivate writes the same field; setting it here covers a current player
  // whose activation came before the block was cleared.
  gOlsmere.player = static_cast<COlsmerePlayer*>(GetCurrentPlayer());
}

// Without a controller the bonus is a flat 100.
int COlsmereScene::GetBonus() { return gOlsmere.controller ? gOlsmere.controller->GetBonus() : 100; }

extern "C" __attribute__((visibility("default"))) CScene* CreateScene(LPARAM) { return new COlsmereScene; }
