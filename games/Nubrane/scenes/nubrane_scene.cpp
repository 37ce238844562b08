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

const int kHighScores = 5;

// The cheat keys: F3 to F6, without modifiers.
constexpr UINT kCheatKeys[4] = {VK_F3, VK_F4, VK_F5, VK_F6};
constexpr UINT kCheatCommands[4] = {CMD_EXTRA_LIFE, CMD_REFILL_WATER, CMD_REFILL_HEALTH, CMD_AUTOSHOOT};

}  // namespace

const GAMEDEF gNubraneDef = {
    FALSE,              // in turns
    2,                  // players
    0,                  // global properties
    7,                  // user value
    2,                  // the mouse
    4,                  // position input
    nullptr,            // the window is the playfield
    TRUE,               // transitions
    kNoResource,        // background
    0x01850000,         // music
    0x0A8800BA,         // pause image
    0x0186000A,         // sound group
    0x01850000,         // music group
    0x00860004,         // preload
    BuildIntroSequence<kIntroImageNubrane>, nullptr, nullptr, BuildTurnIntroSequence, nullptr, BuildGameOverSequence,
    nullptr,
    kNoResource, nullptr, kNoResource, nullptr, kNoResource, nullptr,  // no score panels
    0x0A8B0051, 0x0A8B0001, 0x0A8B00CE, 0x0A8B00CF,                   // level tally
    0x0A8B0051, 0x0A8B0003, 0x0A8B0005,                               // bonus tally
    &kHighScores,
    {kNoResource, kNoResource, kNoResource, kNoResource, 0},
    0x0A820036,  // background tile
    CreatePlayerOf<CNubranePlayer>, &gNubranePlayerDef,
};

CNubraneScene::CNubraneScene() : CStandardScene(u"Nubrane", &gNubraneDef) {}

CNubraneScene::~CNubraneScene() {
  // A scene that failed to open never closed: what it made goes here.
  DestroyObjects();
}

// ---- opening and closing ----

BOOL CNubraneScene::OnSetupResKeys() { return SetGameResKeys(u"Nubrane.kvd", u"NubraneFX.kvd", u"Nubrane.LVL"); }

BOOL CNubraneScene::OnCreateScene() {
  BOOL ok = CStandardScene::OnCreateScene();
  if (ok) {
    ok = CreateObjects();
    if (!ok) DestroyObjects();
  }
  for (int k = 0; k < 4; k++) SetAccelCommand(kCheatKeys[k], kCheatCommands[k], 0, 0);
  // The level pack: a pack the game cannot play ends the title here.
  if (ok) {
    ok = UseLevelPack(kLevelGroup, gNubraneLevelCodes);
    gNubrane.levelCount = int(GetLevelPackCount());
  }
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
  const BOOL ok = nl::ReadSize(rec, size, &w, &h) && nl::IsValidSize(w, h) && size >= nl::RecordSize(w, h);
  FreeResource(resId);
  return ok;
}

BOOL CNubraneScene::CreateObjects() { return CreateNubraneObjects(this); }

void CNubraneScene::DestroyObjects() {
  if (gNubrane.scene == this) DestroyNubraneObjects();
}

void CNubraneScene::OnCloseScene() {
  DestroyObjects();
  CStandardScene::OnCloseScene();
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
    gNubrane.controller->SetLevelOver(TRUE);
    gNubrane.controller->StopPlay();
  }
  ApplyLevelCode();
}

void CNubraneScene::OnSceneStart() {
  SetPalette(kPalette);
  if (CCursorHandler* cursor = GetCursorHandler()) cursor->SetCursor(kArrowCursor);
  gNubrane.levelCount = int(GetLevelPackCount());
  if (gNubrane.controller) gNubrane.controller->BuildHud(GetRoot());
  gNubrane.player = static_cast<CNubranePlayer*>(GetCurrentPlayer());
}

void CNubraneScene::PromptNewGame() {
  CStandardScene::PromptNewGame();
  if (CGameTitle* title = GetGameTitle()) {
    if (CCommandBar* bar = title->GetCommandBar()) bar->AddBottomStrip();
  }
}

int CNubraneScene::GetBonus() { return gNubrane.controller ? gNubrane.controller->GetBonus() : kLevelBonus; }

extern "C" __attribute__((visibility("default"))) CScene* CreateScene(LPARAM) { return new CNubraneScene; }
