/*
 * Asks a player for a name and files it with the score in the high score table. OnInitDialog
 * builds the button, the score and a field already holding a name; the OK button saves and ends
 * the dialog with result 1. OnEndDialog saves for every other result, so closing the dialog
 * differently still files the entry, and then tells the scene which player's name is in.
 */
#include <gamekit/name_entry_dialog.h>

#include <gamekit/game_def.h>
#include <gamekit/game_scene_ex.h>
#include <gamekit/game_strings.h>
#include <gamekit/high_score.h>
#include <gamekit/make_element.h>
#include <gamekit/player.h>
#include <telbor/button.h>
#include <telbor/cursor.h>
#include <telbor/data_store.h>
#include <telbor/title.h>
#include <telbor/window_element.h>

#include <cstdio>

namespace {

constexpr UINT kNameBytes = 42;  // "DefaultName" is read into this many bytes

CGamePlayer* PlayerOf(UINT type) {
  CGameScene* scene = CGameScene::GetGameScene();
  return scene ? dynamic_cast<CGamePlayer*>(scene->GetPlayer(type == DLG_NAME_ENTRY_2 ? 1 : 0)) : nullptr;
}

CDataStore* TitleStore() { return pTitle ? pTitle->GetSystemDataStore() : nullptr; }

}  // namespace

CNameEntryDialog::CNameEntryDialog(CElement* parent, UINT dialogType, UINT param)
    : CEDialog(parent, kImage, 0, 0, DIALOG_LEVEL, int(dialogType), DF_KEEPMUSIC, param, CCursor::Standard(3)),
      type(dialogType),
      edit(nullptr),
      scoreText(nullptr),
      okButton(nullptr) {}

CNameEntryDialog::~CNameEntryDialog() = default;

BOOL CNameEntryDialog::OnInitDialog() {
  SIZE design = {};
  if (pScene) pScene->GetDibSize(kDesignImage, design);
  // Places are given for a picture 208 wide and scaled to the real one: at a width of 416, s is 2
  // and at(24) gives 48.
  const double s = double(design.cx) / 208.0;
  auto at = [s](int v) { return int(v * s); };

  okButton = MakeElement(new CEButton(this, kOkSet, 0, 0, DIALOG_LEVEL, ID_OK, EF_NOTIFYPARENT, 1));
  if (!okButton) return FALSE;

  CGamePlayer* player = PlayerOf(type);
  WCHAR score[16] = {};
  char narrow[16] = {};
  std::snprintf(narrow, sizeof(narrow), "%d", player ? player->GetPropertyValue(player->PLAYERPROP_SCORE) : 0);
  // Stops one place early, so the zero from the initialiser still ends the text.
  for (UINT i = 0; narrow[i] && i + 1 < 16; ++i) score[i] = WCHAR(narrow[i]);
  scoreText = MakeElement(new CEDrawSpriteText(this, at(86), at(-104), DIALOG_LEVEL, 0, TEXT_BOLD, score, nullptr,
                                        UINT(at(24)), 0));
  if (!scoreText) return FALSE;
  scoreText->SetTextAlign(2);

  WCHAR name[kNameBytes / sizeof(WCHAR)] = {};
  // The size goes in as bytes here, 42, but as characters to LoadStringW below, 21.
  if (CDataStore* store = TitleStore()) store->GetDataString(u"DefaultName", name, kNameBytes, u"");
  if (!name[0]) {
    // The program's own string table.
    if (pTitle) pTitle->LoadStringW(IDS_DEFAULT_NAME, name, kNameBytes / sizeof(WCHAR));
  }
  name[kNameChars] = 0;

  edit = MakeElement(new CEWindowEdit(this, 0, name, 0, at(40), at(-75), at(252), at(23), 0, nullptr, EF_HIDEWHENPAUSED));
  if (!edit) return FALSE;
  edit->SetFont(nullptr, UINT(at(24)), TEXT_BOLD);
  edit->SetTextLimit(kTextLimit);
  // With the whole name selected, typing replaces it.
  edit->SelectText(0, -1);
  edit->SetFocus();
  return TRUE;
}

UINT CNameEntryDialog::OnCommand(UINT id, LPARAM lParam) {
  if (id == ID_OK) {
    // Must be called here, because OnEndDialog does not save when the result is 1.
    SaveEntry();
    EndDialog(1, FALSE);
    return 1;
  }
  return CEDialog::OnCommand(id, lParam);
}

void CNameEntryDialog::SaveEntry() {
  CGameSceneEx* scene = dynamic_cast<CGameSceneEx*>(CGameScene::GetGameScene());
  if (scene) scene->PlaySound(kSavedSound, FALSE, 0, 100, FALSE, FALSE, nullptr);
  HIGHSCOREENTRY entry = {};
  // Without a player the entry keeps zero for score, level and difficulty.
  if (CGamePlayer* player = PlayerOf(type)) {
    entry.score = player->GetPropertyValue(player->PLAYERPROP_SCORE);
    entry.level = player->GetPropertyValue(player->PLAYERPROP_LEVEL);
    entry.difficulty = player->GetPropertyValue(player->PLAYERPROP_DIFFICULTY);
  }
  // The name field holds its terminator: 19 characters at most.
  if (edit) edit->GetText(entry.name, kNameChars + 1);
  entry.name[kNameChars] = 0;
  if (scene && scene->GetHighScoreTable()) scene->GetHighScoreTable()->Insert(&entry, int(GetParam()));
  // The name just entered becomes the one offered next time.
  if (CDataStore* store = TitleStore()) store->SetDataString(u"DefaultName", entry.name);
}

void CNameEntryDialog::OnEndDialog(int result) {
  if (result != 1) SaveEntry();
  if (CGameScene* scene = CGameScene::GetGameScene())
    scene->Post(WM_COMMAND, WPARAM(type == DLG_NAME_ENTRY_2 ? GC_NAME_ENTERED_2 : GC_NAME_ENTERED_1), 0);
}
