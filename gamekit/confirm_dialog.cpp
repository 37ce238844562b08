/*
 * Asks a yes-or-no question and acts on the answer once the chosen sprite has shown it. Either
 * answer arrives as a command, which plays a sound and hands that answer's sprite a two-step
 * script: a frame, then a callback. The callback finds the dialog again through the sprite's
 * parent and either runs OnConfirm or ends the dialog. The derived dialogs differ in their
 * OnConfirm: two post a command to the game scene, one clears the high score table.
 */
#include <gamekit/confirm_dialog.h>

#include <gamekit/game_def.h>
#include <gamekit/game_scene_ex.h>
#include <gamekit/game_sound.h>
#include <gamekit/high_score.h>
#include <gamekit/high_score_dialog.h>
#include <gamekit/make_element.h>
#include <gamekit/script_records.h>
#include <telbor/cursor.h>

namespace {

// The question an answer sprite belongs to (its parent), NULL once it is gone.
CConfirmDialog* DialogOf(CAnimObj* obj) {
  // A parent of another type also gives NULL through dynamic_cast, and the callbacks then do
  // nothing.
  CViewElement* element = ViewElementFromAnimObj(obj);
  return element ? dynamic_cast<CConfirmDialog*>(element->GetParentElement()) : nullptr;
}

}  // namespace

CConfirmDialog::CConfirmDialog(CElement* parent, int id, UINT param)
    : CEDialog(parent, kImage, 0, 0, DIALOG_LEVEL, id, DF_KEEPMUSIC, param, CCursor::Standard(3)),
      yesSprite(nullptr),
      noSprite(nullptr),
      yesArea(nullptr),
      noArea(nullptr),
      answer{},
      script{} {}

CConfirmDialog::~CConfirmDialog() = default;

BOOL CConfirmDialog::OnInitDialog() {
  const RECT b = *GetBounds();
  const UINT pick = EF_NOTIFYPARENT | EF_PICKABLE | EF_PICKBOUNDS | EF_PICKHIDDEN;
  yesSprite = MakeElement(new CESprite(this, kYesSet, 0, 0, DIALOG_LEVEL, ID_YES, pick | EF_HIDDEN));
  noSprite = MakeElement(new CESprite(this, kNoSet, 0, 0, DIALOG_LEVEL, ID_NO, pick | EF_HIDDEN));
  if (!yesSprite || !noSprite) return FALSE;
  // The halves share the middle edge, so no column is left out: bounds from 0 to 301 split at 150.
  const int mid = b.left + (b.right - b.left) / 2;
  RECT left = {b.left, b.top, mid, b.bottom};
  RECT right = {mid, b.top, b.right, b.bottom};
  yesArea = MakeElement(new CESpriteRect(this, 0, 0, DIALOG_LEVEL, ID_YES, pick | EF_HIDDEN, &left, FALSE));
  noArea = MakeElement(new CESpriteRect(this, 0, 0, DIALOG_LEVEL, ID_NO, pick | EF_HIDDEN, &right, FALSE));
  return yesArea && noArea;
}

UINT CConfirmDialog::OnCommand(UINT id, LPARAM lParam) {
  // Sprite and area of an answer share one id, so both kinds of pick arrive here alike.
  if (id != ID_YES && id != ID_NO) return CEDialog::OnCommand(id, lParam);
  PlayGameSound(kAnswerSound);
  const BOOL yes = id == ID_YES;
  CESprite* sprite = yes ? yesSprite : noSprite;
  // The steps are kept in members because the script holds pointers to them, which must stay valid
  // after this method returns.
  answer[0] = script_records::Frame(yes ? kYesImage : kNoImage, kAnswerMs);
  answer[1] = script_records::Callback(yes ? ConfirmYesDone : ConfirmNoDone);
  script[0] = &answer[0];
  script[1] = &answer[1];
  if (sprite) sprite->Transfer(sprite->GetResourceID(), script, 2, FALSE);
  return 1;
}

void CConfirmDialog::OnEndDialog(int) {}

void ConfirmYesDone(CAnimObj* obj, UINT, UINT) {
  if (CConfirmDialog* dialog = DialogOf(obj)) dialog->OnConfirm();
}

void ConfirmNoDone(CAnimObj* obj, UINT, UINT) {
  if (CConfirmDialog* dialog = DialogOf(obj)) dialog->EndDialog(0, FALSE);
}

CEndGameDialog::CEndGameDialog(CElement* parent, UINT param)
    : CConfirmDialog(parent, DLG_CONFIRM_END_GAME, param) {}

void CEndGameDialog::OnConfirm() {
  if (CGameScene* scene = CGameScene::GetGameScene()) scene->Post(WM_COMMAND, WPARAM(GC_END_GAME), 0);
  EndDialog(0, TRUE);
}

CGameConfirmDialog::CGameConfirmDialog(CElement* parent, UINT param)
    : CConfirmDialog(parent, DLG_CONFIRM_GAME, param) {}

void CGameConfirmDialog::OnConfirm() {
  if (CGameScene* scene = CGameScene::GetGameScene()) scene->Post(WM_COMMAND, WPARAM(GC_GAME_CONFIRMED), 0);
  EndDialog(0, TRUE);
}

CResetScoresDialog::CResetScoresDialog(CElement* parent, UINT param)
    : CConfirmDialog(parent, DLG_RESET_SCORES, param) {}

void CResetScoresDialog::OnConfirm() {
  CHighScoreDialog* scores = dynamic_cast<CHighScoreDialog*>(GetEnclosingDialog());
  CGameSceneEx* scene = dynamic_cast<CGameSceneEx*>(CGameScene::GetGameScene());
  // The table of the enclosing score dialog comes first; the scene's table is used only when that
  // dialog is absent or has none.
  CHighScoreTable* table = scores && scores->GetTable() ? scores->GetTable() : scene ? scene->GetHighScoreTable() : nullptr;
  if (table) table->Clear();
  // The refill follows the clearing, so an enclosing score dialog is asked to refill from the
  // emptied table.
  if (scores) scores->OnCommand(CHighScoreDialog::ID_REFILL, 0);
  EndDialog(0, FALSE);
}
