/*
 * Turns framework callbacks into calls on the objects kept in the global gNubrane block, and
 * supplies the definition table that creates and destroys those objects. The hooks keep no state
 * in the scene itself: each pointer is fetched from the block and tested before use, so an event
 * that finds no controller, hero or player is dropped. OnSceneStart stores the level count and the
 * current player there, and later commands and input rely on that player. The controller does the
 * level work when the turn and play hooks call it.
 */
#include "nubrane_scene.h"

#include <gamekit/builders.h>
#include <gamekit/command_bar.h>
#include <gamekit/game_title.h>
#include <gamekit/level_code.h>
#include <gamekit/object_pool.h>
#include <gamekit/path_finder.h>
#include <telbor/cursor.h>
#include <telbor/handlers.h>
#include <telbor/timer.h>

#include "hero.h"
#include "level_format.h"
#include "nubrane_controller.h"
#include "nubrane_game.h"
#include "nubrane_level.h"
#include "nubrane_player.h"

const PLAYERDEF gNubranePlayerDef = {2, 3, 10, 25000};

namespace {

// The cheat keys beside F3 (the definition's): F4 to F6, without modifiers.
constexpr UINT kCheatKeys[3] = {VK_F4, VK_F5, VK_F6};
// Paired with kCheatKeys by index: F4 refills water, F5 refills health, F6 starts automatic
// spraying. Reordering one array alone would swap the cheats.
constexpr UINT kCheatCommands[3] = {CMD_REFILL_WATER, CMD_REFILL_HEALTH, CMD_AUTOSHOOT};

}  // namespace

// deleteObjects compares the scene with the one recorded in gNubrane, so deleting a different
// scene leaves the current objects alone.
const GAMEDEF gNubraneDef = StandardGameDef({
    .defaultInputMethod = 2,  // the mouse
    .inputMode = 4,           // position input
    .soundGroup = 0x0186000A,
    .introBuilder = BuildIntroSequence<kIntroImageNubrane>,
    .createPlayer = CreatePlayerOf<CNubranePlayer>,
    .playerDef = &gNubranePlayerDef,
    .gameFile = u"Nubrane.kvd",
    .gameFxFile = u"NubraneFX.kvd",
    .levelPackFile = u"Nubrane.LVL",
    .levelGroup = kLevelGroup,
    .levelCodes = gNubraneLevelCodes,
    .extraLifeKey = ExtraLifeKey::kAlways,
    .extraLifeCommand = CMD_EXTRA_LIFE,
    .createObjects = [](CStandardScene* scene) { return CreateNubraneObjects(static_cast<CNubraneScene*>(scene)); },
    .deleteObjects = [](CStandardScene* scene) { if (gNubrane.scene == scene) DestroyNubraneObjects(); },
});

CNubraneScene::CNubraneScene() : CStandardScene(u"Nubrane", &gNubraneDef) {}

BOOL CNubraneScene::OnCreateScene() {
  const BOOL ok = CStandardScene::OnCreateScene();
  // The keys are bound even when the base fails; only the base's result is returned.
  for (int k = 0; k < 3; k++) SetAccelCommand(kCheatKeys[k], kCheatCommands[k], 0, 0);
  return ok;
}

BOOL CNubraneScene::CheckLevel(UINT index, UINT resId) {
  (void)index;
  namespace nl = nubrane_level;
  if (GetTargetType(resId) != RESTYPE_DATA) return FALSE;
  const BYTE* rec = static_cast<const BYTE*>(LoadResourcePtr(resId));
  if (!rec) return FALSE;
  const size_t size = GetResourceSize(resId);
  int w = 0, h = 0;
  // The order of the tests matters: the dimensions are read, then range-checked, and only then
  // used to work out how many bytes the record needs. Extra bytes at the end are accepted.
  const BOOL ok = nl::ReadSize(rec, size, &w, &h) && nl::IsValidSize(w, h) && size >= nl::RecordSize(w, h);
  FreeResource(resId);
  return ok;
}

// ---- commands and input ----

UINT CNubraneScene::OnCommand(UINT id, LPARAM lParam) {
  CNubranePlayer* player = gNubrane.player;
  CNubraneController* controller = gNubrane.controller;
  switch (id) {
    case CMD_EXTRA_LIFE:
      if (player) player->GiveExtraLife();
      break;
    case CMD_REFILL_WATER:
      if (player) player->ResetProperty(PLAYERPROP_WATER);
      break;
    case CMD_REFILL_HEALTH:
      if (player) player->ResetProperty(PLAYERPROP_HEALTH);
      break;
    case CMD_AUTOSHOOT:
      if (controller) controller->StartAutoShoot();
      break;
    case CMD_LEVEL_CLEARED:
      // Ends play as a win only while the end timer is set and play is still running; otherwise
      // the command changes nothing here.
      if (controller && controller->GetEndTimer() && IsPlaying()) EndPlay(TRUE);
      break;
    case CMD_ARROWS_TICK:
      if (controller) controller->RefreshArrows();
      break;
    default:
      break;
  }
  return CStandardScene::OnCommand(id, lParam);
}

void CNubraneScene::OnInput(UINT command, int x, int y, void* param) {
  (void)param;
  // Input needs both a player and a hero, but the idle time is reset even when the hero gets
  // nothing.
  if (gNubrane.player && gNubrane.hero) gNubrane.hero->OnInput(command, x, y);
  if (CIdleHandler* idle = GetIdleHandler()) idle->ResetIdleTime();
}

void CNubraneScene::OnAnimNotify(CElement* element, UINT code, INT_PTR a, INT_PTR b) {
  if (code == HUD_EV_AUTOSHOOT_END) {
    if (gNubrane.hero) gNubrane.hero->SetAutoShoot(FALSE);
    return;
  }
  CStandardScene::OnAnimNotify(element, code, a, b);
}

// ---- the flow ----

void CNubraneScene::OnSetUpTurn() {
  SetRedraw(FALSE, TRUE);
  if (gNubrane.controller) gNubrane.controller->StartLevel();
  SetRedraw(TRUE, TRUE);
}

void CNubraneScene::OnPlayStarted() {
  if (gNubrane.controller) gNubrane.controller->StartPlay();
}

void CNubraneScene::OnPlayStopped() {
  if (gNubrane.controller) gNubrane.controller->StopPlay();
}

void CNubraneScene::OnNewGame() {
  if (gNubrane.controller) {
    // Set before StopPlay, so that call already finds the level marked as over.
    gNubrane.controller->SetLevelOver(TRUE);
    gNubrane.controller->StopPlay();
  }
}

void CNubraneScene::OnSceneStart() {
  SetPalette(kPalette);
  if (CCursorHandler* cursor = GetCursorHandler()) cursor->SetCursor(kArrowCursor);
  // Stored before BuildHud, so the count is already in the block while the HUD is built.
  gNubrane.levelCount = GetPlayableLevelCount();
  if (gNubrane.controller) gNubrane.controller->BuildHud(GetRoot());
  // The unchecked cast relies on the definition's createPlayer, which makes CNubranePlayer
  // objects.
  gNubrane.player = static_cast<CNubranePlayer*>(GetCurrentPlayer());
}

void CNubraneScene::PromptNewGame() {
  CStandardScene::PromptNewGame();
  if (CGameTitle* title = GetGameTitle()) {
    if (CCommandBar* bar = title->GetCommandBar()) bar->AddBottomStrip();
  }
}

// Without a controller the bonus is the constant kLevelBonus.
int CNubraneScene::GetBonus() { return gNubrane.controller ? gNubrane.controller->GetBonus() : kLevelBonus; }

extern "C" __attribute__((visibility("default"))) CScene* CreateScene(LPARAM) { return new CNubraneScene; }
