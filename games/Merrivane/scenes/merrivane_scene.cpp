/*
 * Describes the game to the standard scene through a definition table and turns the scene's hooks
 * into calls on the objects in gWorld. The controller starts a level when a turn is set up, runs
 * it when play starts and stops it when play stops or a new game begins. Commands reach the board,
 * the runner or the player, and input goes to the runner. The hooks test the gWorld pointers they
 * call through, so one that comes without a world leaves it alone.
 */
#include "merrivane_scene.h"

#include <gamekit/builders.h>
#include <gamekit/game_title.h>
#include <gamekit/level_code.h>
#include <gamekit/player.h>
#include <telbor/cursor.h>
#include <telbor/element.h>
#include <telbor/handlers.h>

#include "level_format.h"
#include "merrivane_controller.h"
#include "merrivane_game.h"
#include "merrivane_level.h"
#include "merrivane_player.h"
#include "merrivane_world.h"
#include "runner.h"

const GAMEDEF gMerrivaneDef = StandardGameDef({
    .defaultInputMethod = 1,  // the keyboard
    .inputMode = 3,           // eight-way input
    .soundGroup = kSoundGroup,
    .introBuilder = BuildIntroSequence<kIntroImageMerrivane>,
    .createPlayer = CreatePlayerOf<CMerrivanePlayer>,
    .playerDef = &gMerrivanePlayerDef,
    .gameFile = u"Merrivane.kvd",
    .gameFxFile = u"MerrivaneFX.kvd",
    .levelPackFile = u"Merrivane.LVL",
    .levelGroup = kLevelGroup,
    .levelCodes = gMerrivaneLevelCodes,
    .levelPackCheck = PackCheck::kOnSceneStart,
    .extraLifeKey = ExtraLifeKey::kWithFKeys,
    .extraLifeCommand = CMD_EXTRA_LIFE,
    .createObjects = [](CStandardScene* scene) { return CreateWorld(scene); },
    .deleteObjects = [](CStandardScene* scene) { if (gWorld.scene == scene) DeleteWorld(); },
    .objectsOrder = ObjectsOrder::kBeforeFlow,
});

// Difficulty 0 gives mode 1 and 2 gives mode 3; 1 and every other value give the middle mode 2.
int SpeedModeOf(int difficulty) { return difficulty == 0 ? 1 : difficulty == 2 ? 3 : 2; }

CMerrivaneScene::CMerrivaneScene() : CStandardScene(u"Tobrith", &gMerrivaneDef) {}

// With 10 spot lists, index 9 is the last that can pass; index 10 is refused before anything is
// read.
BOOL CMerrivaneScene::CheckLevel(UINT index, UINT resId) {
  // Map i plays with spot list i: a pack with fewer lists than maps cannot
  // play its last maps.
  if (index >= GetNumGroupResources(kSpotGroup)) return FALSE;
  // The level is read into locals and dropped: only the verdict counts, and the board in play
  // keeps its own data.
  merrivane_level::MERRIVANELEVEL level;
  merrivane_level::MERRIVANESPOT spots[merrivane_level::kMaxSpots];
  int count = 0;
  merrivane_level::REFUSAL why = {};
  return ReadMerrivaneLevel(this, resId, GetIndexedResourceID(kSpotGroup, WORD(index)), int(index), &level, spots,
                            &count, &why);
}

// ---- commands, input and notifications ----

UINT CMerrivaneScene::OnCommand(UINT id, LPARAM lParam) {
  switch (id) {
    case CMD_BLINK_TICK:
      if (gWorld.board) gWorld.board->OnBlinkTick();
      break;
    case CMD_GAME_MENU:
      if (CGameTitle* title = GetGameTitle()) title->CreateDialog(GetRoot(), DLG_CONFIRM_GAME, 0);
      break;
    case CMD_LEVEL_TIMEOUT:
      PlaySound(kSoundTimeOut, FALSE, 0, 100, FALSE, FALSE, nullptr);
      if (gWorld.runner) gWorld.runner->Die();
      break;
    case CMD_EXTRA_LIFE:
      if (gWorld.controller) {
        // The player's own extra-life hook is silent: the scene sounds it.
        if (CMerrivanePlayer* player = static_cast<CMerrivanePlayer*>(GetCurrentPlayer())) player->GiveExtraLife();
        PlaySound(kSoundExtraLife, FALSE, 0, 100, FALSE, FALSE, nullptr);
      }
      break;
    case GC_GAME_CONFIRMED:
      // Given up: only a level that runs is lost. Confirmed in the turn
      // intro the runner would die unseen and the level then run without it.
      if (gWorld.runner && gWorld.board && gWorld.board->IsRunning()) gWorld.runner->Die();
      break;
    default:
      break;
  }
  // The commands handled above go on to the base class too.
  return CStandardScene::OnCommand(id, lParam);
}

// Without a runner the input still counts as activity and restarts the idle time.
void CMerrivaneScene::OnInput(UINT command, int x, int y, void*) {
  if (gWorld.runner) {
    gWorld.runner->InputStep(int(command), x, y);
  } else if (CIdleHandler* idle = GetIdleHandler()) {
    idle->ResetIdleTime();
  }
}

// ---- the flow ----

void CMerrivaneScene::OnSetUpTurn() {
  if (gWorld.controller) gWorld.controller->StartLevel();
}

// Follows OnSetUpTurn, with the turn intro in between.
void CMerrivaneScene::OnPlayStarted() {
  if (gWorld.controller) gWorld.controller->RunLevel();
}

void CMerrivaneScene::OnPlayStopped() {
  if (gWorld.controller) gWorld.controller->StopLevel();
}

// Without a player difficulty 1 stands in, which gives speed mode 2.
void CMerrivaneScene::OnNewGame() {
  CGamePlayer* player = static_cast<CGamePlayer*>(GetCurrentPlayer());
  SetSpeedFactors(SpeedModeOf(player ? player->GetPropertyValue(player->PLAYERPROP_DIFFICULTY) : 1));
  if (gWorld.controller) gWorld.controller->StopLevel();
}

void CMerrivaneScene::OnSceneStart() {
  SetPalette(kPalette);
  if (CCursorHandler* cursor = GetCursorHandler()) cursor->SetCursor(kArrowCursor);
  gWorld.mapCount = GetPlayableLevelCount();
  if (gWorld.controller) gWorld.controller->BuildHud(GetRoot());
  // Unlike the player's OnActivate, this leaves previousPlayer and inputControl as they are.
  gWorld.player = static_cast<CMerrivanePlayer*>(GetCurrentPlayer());
}

int CMerrivaneScene::GetBonus() { return gWorld.controller ? gWorld.controller->GetTimeBonus() : 0; }

// C linkage and default visibility let the function be found by its plain name from outside the
// module.
extern "C" __attribute__((visibility("default"))) CScene* CreateScene(LPARAM) { return new CMerrivaneScene; }
