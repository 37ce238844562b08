#include "gantrell_scene.h"

#include <gamekit/builders.h>
#include <gamekit/director.h>
#include <gamekit/make_element.h>
#include <gamekit/script_records.h>
#include <gamekit/game_title.h>
#include <gamekit/level_code.h>
#include <gamekit/player.h>
#include <telbor/cursor.h>
#include <telbor/handlers.h>
#include <telbor/input_control.h>
#include <telbor/sprite.h>
#include <quarrin/res_file.h>
#include <telbor/timer.h>

#include "gantrell_board.h"
#include "gantrell_game.h"
#include "gantrell_player.h"

namespace {

const int kHighScores = 5;

constexpr int kGantrellIntroTrack = 8192;
constexpr int kGantrellIntroLevel = 10001;

// The intro picture, still, until the first turn's intro plays.
CScriptRecords<1> gIntroStill{script_records::MergeIds(583, {~0u, 0x0082008D, ~0u})};

}  // namespace

const GAMEDEF gGantrellDef = {
    FALSE,        // in turns
    2,            // players
    0,            // global properties
    7,            // user value
    2,            // the stylus
    4,            // positions
    nullptr,      // the window is the playfield
    TRUE,         // transitions
    kNoResource,  // background
    kMusic,       // music
    0x0A8800BA,   // pause image
    kSoundGroup,  // sound group
    kMusic,       // music group
    kPreload,     // preload
    BuildIntroSequence<kIntroImageGantrell>, nullptr, nullptr, BuildTurnIntroSequence, nullptr,
    BuildGameOverSequence<1>,
    nullptr,
    kNoResource, nullptr, kNoResource, nullptr, kNoResource, nullptr,  // no score panels
    0x0A8B0051, 0x0A8B0001, 0x0A8B00CE, 0x0A8B00CF,                   // level tally
    0x0A8B0051, 0x0A8B0003, 0x0A8B0005,                               // bonus tally
    &kHighScores,
    {kNoResource, kNoResource, kNoResource, kNoResource, 0},
    0x0A820036,  // background tile
    CreatePlayerOf<CGantrellPlayer>, &gGantrellPlayerDef,
};

CGantrellScene::CGantrellScene() : CStandardScene(u"Gantrell", &gGantrellDef) {}

BOOL CGantrellScene::OnSetupResKeys() {
  if (!SetResKey(SCENEKEY_GAME, u"Gantrell.kvd", nullptr)) return FALSE;
  if (!SetResKey(SCENEKEY_GAMEFX, u"GantrFX.kvd", nullptr)) return FALSE;
  CGameTitle* title = GetGameTitle();
  const BOOL pack = title ? title->SetLevelPackResKey(SCENEKEY_LEVELPACK, u"Gantrell.Lvl")
                          : SetResKey(SCENEKEY_LEVELPACK, u"Gantrell.Lvl", nullptr);
  if (!pack || !SetResKey(SCENEKEY_SHARED, kSharedResFile, nullptr)) return FALSE;
  return SetResKey(SCENEKEY_SHAREDFX, kSharedFxResFile, nullptr);
}

BOOL CGantrellScene::OnCreateScene() {
  if (!CreateWorld(this) || !CStandardScene::OnCreateScene()) return FALSE;
  gGantrell.introSprite = MakeElement(new CESprite(GetRoot(), kIntroSet, 0, 0, kGantrellIntroLevel, 0, 0));
  if (CDirector* director = GetDirector(); director && gGantrell.introSprite)
    director->SetTrack(kGantrellIntroTrack, kIntroSet, gIntroStill.Script(), gIntroStill.Count(), 0, 0, kGantrellIntroLevel,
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

BOOL CGantrellScene::CheckLevel(UINT, UINT resId) {
  const BYTE* data = static_cast<const BYTE*>(FindResourceW(resId));
  BOOL loaded = FALSE;
  if (!data) {
    data = static_cast<const BYTE*>(LoadResourcePtr(resId));
    loaded = data != nullptr;
  }
  const gantrell_level::CHECK check =
      gantrell_level::CheckRecord(data, GetTargetType(resId) == kvd::RESTYPE_DATA ? GetResourceSize(resId) : 0);
  if (loaded) FreeResource(resId);
  return check.why == gantrell_level::Refusal::kNone;
}

UINT CGantrellScene::OnCommand(UINT id, LPARAM lParam) {
  if (id == CMD_LEVEL_CLEARED) EndPlay(TRUE);
  return CStandardScene::OnCommand(id, lParam);
}

void CGantrellScene::OnSetUpTurn() {
  if (gGantrell.firstSetUp) {
    gGantrell.firstSetUp = FALSE;
    CreateBackdrop(this);
  }
  LoadLevel();
  DrawBoard();
  if (gGantrell.inputControl)
    gGantrell.inputControl->EnableInputAction(INPUTMETHOD_KEYBOARD, INPUTACTION_BUTTONS);
}

void CGantrellScene::OnPlayStarted() {
  if (gGantrell.introSprite) {
    if (CDirector* director = GetDirector()) director->ClearTracks();
    if (IsElement(gGantrell.introSprite)) delete gGantrell.introSprite;
    gGantrell.introSprite = nullptr;
  }
}

void CGantrellScene::OnPlayStopped() {
  if (gGantrell.clearedTimer) gGantrell.clearedTimer->Kill();
  StopPlayObjects();
}

void CGantrellScene::OnNewGame() {
  if (gGantrell.clearedTimer) gGantrell.clearedTimer->Kill();
  ApplyLevelCode();
  for (int i = 0; i < int(GetPlayerCount()); i++)
    if (CGantrellPlayer* player = static_cast<CGantrellPlayer*>(GetPlayer(i))) player->RequestBoardReload();
}

void CGantrellScene::OnSceneStart() {
  if (CCursorHandler* cursor = GetCursorHandler()) cursor->SetCursor(kLibraryCursor);
  gGantrell.levelCount = UseLevelPack(kLevelGroup, gGantrellLevelCodes) ? int(GetLevelPackCount()) : 0;
  gGantrell.player = static_cast<CGantrellPlayer*>(GetCurrentPlayer());
}

void CGantrellScene::ReleaseBoard() {
  FreeBoardResources();
  CStandardScene::OnCloseScene();
}

extern "C" __attribute__((visibility("default"))) CScene* CreateScene(LPARAM) { return new CGantrellScene; }
