/*
 * Runs a one-tap game on top of the standard scene: a single piece is created hidden, placed from
 * the level's record when a turn is set up, and shown only during play. Tapping it sends
 * CMD_PIECE, which scores, plays the sound and ends play as won. The piece pointer links these
 * steps and may be null before creation and after closing, so the handlers that use it test it
 * first.
 */
#include "pattern_scene.h"

#include <gamekit/level_code.h>
#include <gamekit/make_element.h>
#include <telbor/element.h>
#include <telbor/sprite.h>

#include "level_format.h"
#include "pattern_ids.h"

using namespace pattern_ids;

const PLAYERDEF gPatternPlayerDef = {0, 3, 5, 0};

// The cast in createObjects holds because CPatternScene passes this definition to its own base.
const GAMEDEF gPatternDef = StandardGameDef({
    .defaultInputMethod = 2,  // the stylus
    .inputMode = 4,           // positions
    .soundGroup = kSoundGroup,
    .createPlayer = CreatePlayerOf<CStandardPlayer>,
    .playerDef = &gPatternPlayerDef,
    .gameFile = u"GamePattern.kvd",
    .gameFxFile = u"GamePatternFX.kvd",
    .levelPackFile = u"GamePattern.LVL",
    .levelGroup = kLevelGroup,
    .createObjects = [](CStandardScene* scene) { return static_cast<CPatternScene*>(scene)->CreatePiece(); },
});

CPatternScene::CPatternScene() : CStandardScene(u"Pattern", &gPatternDef) {}

BOOL CPatternScene::CreatePiece() {
  piece = MakeElement(new CESprite(GetRoot(), kPieceImage, 0, 0, kPieceLevel, int(CMD_PIECE),
                                   EF_HIDDEN | EF_PICKABLE, kPieceImage));
  return piece != nullptr;
}

BOOL CPatternScene::CheckLevel(UINT, UINT resId) {
  const BYTE* data = static_cast<const BYTE*>(LoadResourcePtr(resId));
  if (!data) return FALSE;
  // Passing nullptr asks for the verdict alone. The record must be read before FreeResource
  // releases it.
  const BOOL ok = pattern_level::ReadRecord(data, GetResourceSize(resId), nullptr) == pattern_level::Refusal::kNone;
  FreeResource(resId);
  return ok;
}

UINT CPatternScene::OnCommand(UINT id, LPARAM lParam) {
  // Outside play a tap scores nothing and ends nothing, though the base class still gets the
  // command.
  if (id == CMD_PIECE && IsPlaying()) {
    if (CGamePlayer* player = static_cast<CGamePlayer*>(GetCurrentPlayer()))
      player->AddPropertyValue(player->PLAYERPROP_SCORE, kPiecePoints);
    PlaySound(kSoundWon, FALSE, 0, 100, FALSE, FALSE, nullptr);
    EndPlay(TRUE);
  }
  return CStandardScene::OnCommand(id, lParam);
}

void CPatternScene::OnSceneStart() { SetPalette(kPalette); }

void CPatternScene::OnSetUpTurn() {
  CGamePlayer* player = static_cast<CGamePlayer*>(GetCurrentPlayer());
  if (!player || !piece) return;
  const int index = LevelPackIndex(player->GetPropertyValue(player->PLAYERPROP_LEVEL), GetLevelPackCount());
  // A negative index means there is no level to load, so the piece is left as it was.
  if (index < 0) return;
  const UINT resId = GetIndexedResourceID(kLevelGroup, WORD(index));
  const BYTE* data = static_cast<const BYTE*>(LoadResourcePtr(resId));
  pattern_level::LEVEL level = {};
  const BOOL ok =
      data && pattern_level::ReadRecord(data, GetResourceSize(resId), &level) == pattern_level::Refusal::kNone;
  // The level already holds copies of the column and row, so the record can go before they are
  // used.
  if (data) FreeResource(resId);
  if (!ok) {
    // The index counts from 0 and the report from 1.
    ReportBadLevel(kLevelGroup, UINT(index) + 1);
    return;
  }
  piece->Show(FALSE);
  // Column 6, row 3 gives x = 6 * 20 + 10 - 120 = 10 and y = 3 * 20 + 10 - 160 = -90. The
  // qualified call runs CDrawObj's own version, whatever a derived class declares.
  piece->CDrawObj::SetPosition(pattern_level::CentreX(level), pattern_level::CentreY(level), 0);
}

void CPatternScene::OnCloseScene() {
  // Cleared before the base class closes, so a play handler called during closing finds null.
  piece = nullptr;
  CStandardScene::OnCloseScene();
}

void CPatternScene::OnPlayStarted() {
  if (piece) piece->Show(TRUE);
}

void CPatternScene::OnPlayStopped() {
  if (piece) piece->Show(FALSE);
}

extern "C" __attribute__((visibility("default"))) CScene* CreateScene(LPARAM) { return new CPatternScene; }
