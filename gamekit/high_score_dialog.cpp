/*
 * Shows the high-score table as rows of rank, name and score, with buttons to close it and to
 * reset it. OnInitDialog fetches the table from the scene and makes the texts once; FillRows then
 * only changes their strings, so it can run again whenever ID_REFILL arrives. Reset opens a
 * question inside this dialog instead of clearing anything here.
 */
#include <gamekit/high_score_dialog.h>

#include <gamekit/confirm_dialog.h>
#include <gamekit/game_def.h>
#include <gamekit/game_scene_ex.h>
#include <gamekit/game_sound.h>
#include <gamekit/high_score.h>
#include <gamekit/make_element.h>
#include <telbor/button.h>
#include <telbor/cursor.h>
#include <telbor/title.h>

#include <cstdio>

namespace {

constexpr UINT kClickSound = 0x0B850009;

void Click() {
  PlayGameSound(kClickSound);
}

// Widens byte by byte and cuts at 31 characters; the zeroed buffer supplies the terminator.
void SetNarrow(CEDrawSpriteText* text, const char* narrow) {
  if (!text) return;
  WCHAR wide[32] = {};
  for (UINT i = 0; narrow[i] && i + 1 < 32; ++i) wide[i] = WCHAR(static_cast<unsigned char>(narrow[i]));
  text->SetString(wide, 0);
  text->Update();
}

}  // namespace

CHighScoreDialog::CHighScoreDialog(CElement* parent, UINT param)
    : CEDialog(parent, kImage, 0, 0, DIALOG_LEVEL, DLG_HIGH_SCORES, DF_KEEPMUSIC, param, CCursor::Standard(3)),
      table(nullptr),
      rankText{},
      nameText{},
      scoreText{} {}

CHighScoreDialog::~CHighScoreDialog() = default;

BOOL CHighScoreDialog::OnInitDialog() {
  CGameSceneEx* scene = dynamic_cast<CGameSceneEx*>(CGameScene::GetGameScene());
  // Stays null when the scene is not a CGameSceneEx. The dialog still opens, with empty names and
  // scores of $0.
  table = scene ? scene->GetHighScoreTable() : nullptr;
  SIZE design = {};
  if (pScene) pScene->GetDibSize(kDesignImage, design);
  // Positions are written for a picture 333 wide and scaled to the design image's real width. At a
  // width of 666, s is 2: the text height 22 becomes 44, and row 1 lies at (37 - 163) * 2 = -252.
  const double s = double(design.cx) / 333.0;
  auto at = [s](double v) { return int(v * s); };

  if (!MakeElement(new CEButton(this, kOkSet, 0, 0, DIALOG_LEVEL, ID_OK, EF_NOTIFYPARENT, 1))) return FALSE;
  if (!MakeElement(new CEButton(this, kResetSet, 0, 0, DIALOG_LEVEL, ID_RESET, EF_NOTIFYPARENT, 0))) return FALSE;
  const UINT height = UINT(at(22));
  for (int r = 0; r < kRows; ++r) {
    const int y = at(37 * r - 163);
    rankText[r] = MakeElement(new CEDrawSpriteText(this, at(-120), y, DIALOG_LEVEL, 0, TEXT_BOLD, nullptr, nullptr, height, 0));
    nameText[r] = MakeElement(
        new CEDrawSpriteText(this, at(-110), y, DIALOG_LEVEL, 0, TEXT_BOLD | TEXT_LEFT, nullptr, nullptr, height, 0));
    scoreText[r] = MakeElement(
        new CEDrawSpriteText(this, at(120), y, DIALOG_LEVEL, 0, TEXT_BOLD | TEXT_RIGHT, nullptr, nullptr, height, 0));
    if (!rankText[r] || !nameText[r] || !scoreText[r]) return FALSE;
    // Names run right from -110 and are cut at 30, so a long one does not run into the score,
    // which is right-aligned at 120.
    nameText[r]->SetClipBox(at(-120), y - 20, at(30), y + 20);
  }
  FillRows();
  return TRUE;
}

void CHighScoreDialog::FillRows() {
  // Declared outside the loop and zeroed, so that rows have defined values even without a table.
  HIGHSCOREENTRY entry = {};
  for (int r = 0; r < kRows; ++r) {
    // A row past the table's count keeps the values of the row before.
    if (table) table->GetEntry(UINT(r), &entry);
    char narrow[32] = {};
    std::snprintf(narrow, sizeof(narrow), "%d.", r + 1);
    SetNarrow(rankText[r], narrow);
    if (nameText[r]) {
      // One more than the 20 characters copied, so the name is terminated even when all 20 are
      // used.
      WCHAR name[21] = {};
      for (int i = 0; i < 20 && entry.name[i]; ++i) name[i] = entry.name[i];
      nameText[r]->SetString(name, 0);
      nameText[r]->Update();
    }
    std::snprintf(narrow, sizeof(narrow), "$%d", entry.score);
    SetNarrow(scoreText[r], narrow);
    if (scoreText[r]) {
      scoreText[r]->SetTextAlign(2);
      scoreText[r]->Update();
    }
  }
}

UINT CHighScoreDialog::OnCommand(UINT id, LPARAM lParam) {
  switch (id) {
    case ID_OK:
      Click();
      EndDialog(1, FALSE);
      return 1;
    case ID_RESET:
      Click();
      // Made as a child of this dialog, which stays open beneath the question.
      MakeElement(new CResetScoresDialog(this, 0));
      return 1;
    case ID_REFILL:
      FillRows();
      return 1;
    default:
      return CEDialog::OnCommand(id, lParam);
  }
}

void CHighScoreDialog::OnEndDialog(int) {
  // Only a dialog that is not inside another one tells the scene that the scores were closed.
  // Opened from within another dialog, it ends without the message.
  if (!GetEnclosingDialog()) {
    if (CGameScene* scene = CGameScene::GetGameScene()) scene->Post(WM_COMMAND, WPARAM(GC_SCORES_CLOSED), 0);
  }
}
