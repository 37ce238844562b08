// The options dialog: the new-game and pause menus.
#include <gamekit/options_dialog.h>

#include <gamekit/confirm_dialog.h>
#include <gamekit/game_def.h>
#include <gamekit/game_scene_ex.h>
#include <gamekit/game_sound.h>
#include <gamekit/game_title.h>
#include <gamekit/high_score_dialog.h>
#include <gamekit/make_element.h>
#include <gamekit/player.h>
#include <gamekit/property.h>
#include <gamekit/script_records.h>
#include <gamekit/sound_dialog.h>

#include <telbor/button.h>
#include <telbor/cursor.h>
#include <telbor/scene.h>
#include <telbor/sprite.h>

#include <windows.h>

namespace {

// The areas take the controls' flags plus the hidden bit, so 0x78 becomes 0x79.
constexpr UINT kControlFlags = EF_NOTIFYPARENT | EF_PICKABLE | EF_PICKBOUNDS | EF_PICKHIDDEN;  // 0x78
constexpr UINT kAreaFlags = kControlFlags | EF_HIDDEN;                                          // 0x79

// A missing sprite, or one without a draw object, counts as not visible. OnEndDialog relies on
// this when it reads the number of players from a mark.
BOOL Visible(CEDrawSprite* sprite) {
  return sprite && sprite->GetDrawObj() && static_cast<CDrawDib*>(sprite)->IsVisible();
}

}  // namespace

// Nothing is built here: the element pointers stay null until OnInitDialog fills them, which is
// why the other methods test them before use. The three code digits start at 0.
COptionsDialog::COptionsDialog(CElement* parent, UINT dialogType, UINT param)
    : CEDialog(parent, kImage, 0, 0, DIALOG_LEVEL, int(dialogType), DF_KEEPMUSIC, param, CCursor::Standard(3)),
      type(int(dialogType)),
      difficulty(0),
      playerCount(0),
      digits{0, 0, 0},
      group(nullptr),
      highScoresButton(nullptr),
      soundButton(nullptr),
      endGameButton(nullptr),
      resumeButton(nullptr),
      difficultyButtons{nullptr, nullptr, nullptr},
      onePlayerMark(nullptr),
      twoPlayerMark(nullptr),
      wheels{nullptr, nullptr, nullptr},
      wheelFrames{nullptr, nullptr, nullptr},
      onePlayerArea(nullptr),
      twoPlayerArea(nullptr),
      codeCheckButtons{nullptr, nullptr},
      acceptImage(nullptr),
      wheelRecords{},
      wheelScripts{} {}

COptionsDialog::~COptionsDialog() = default;

// Null when there is no scene or it is of another class, so callers test the answer.
CGameSceneEx* COptionsDialog::Scene() { return dynamic_cast<CGameSceneEx*>(CGameScene::GetGameScene()); }

void COptionsDialog::Click() {
  PlayGameSound(kClickSound);
}

CEButton* COptionsDialog::AddButton(UINT set, int id, UINT flags, UINT style) {
  return MakeElement(new CEButton(group, set, 0, 0, DIALOG_LEVEL, id, flags, style));
}

// Builds the controls first, then sets them from the scene's current state. Only a missing group
// makes it fail; the marks, wheels and buttons may each be missing and the dialog still opens.
BOOL COptionsDialog::OnInitDialog() {
  CGameSceneEx* scene = Scene();
  if (scene) scene->ShowBackgroundTile(TRUE);

  // The picking areas are given in units of a design 400 wide. A design image 800 wide gives s =
  // 2; without a scene or a width the scale stays 1.
  double s = 1.0;
  if (pScene) {
    SIZE design = {0, 0};
    pScene->GetDibSize(kDesignImage, design);
    if (design.cx > 0) s = double(design.cx) / 400.0;
  }

  group = MakeElement(new CElement(this, 0, EF_NOTIFYPARENT));
  if (!group) return FALSE;

  onePlayerMark = MakeElement(new CEDrawSprite(group, kOnePlayerMark, 0, 0, DIALOG_LEVEL, ID_ONE_PLAYER, kControlFlags, 0));
  twoPlayerMark = MakeElement(new CEDrawSprite(group, kTwoPlayerMark, 0, 0, DIALOG_LEVEL, ID_TWO_PLAYERS, kControlFlags, 0));
  acceptImage = MakeElement(new CEDrawSprite(group, kAcceptImage, 0, 0, DIALOG_LEVEL, ID_ACCEPT, kControlFlags));
  if (acceptImage) acceptImage->AnimateList(1, kAcceptImage);
  // At s = 2 this area runs from -322 to -200 across and from -304 to -96 down. The second area
  // begins at -105, so the two overlap by five design units.
  RECT one = {int(-161 * s), int(-152 * s), int(-100 * s), int(-48 * s)};
  onePlayerArea = MakeElement(new CESpriteRect(group, 0, 0, DIALOG_LEVEL, ID_ONE_PLAYER, kAreaFlags, &one, FALSE));
  RECT two = {int(-105 * s), int(-152 * s), int(-20 * s), int(-48 * s)};
  twoPlayerArea = MakeElement(new CESpriteRect(group, 0, 0, DIALOG_LEVEL, ID_TWO_PLAYERS, kAreaFlags, &two, FALSE));

  SIZE frame = {0, 0};
  if (pScene) pScene->GetDibSize(kWheelFrame, frame);
  const int w = int(frame.cx);
  // The wheels stand one frame width apart around the centre: a frame 40 wide gives -40, 0 and 40.
  const int xs[3] = {-w, 0, w};
  for (int i = 0; i < 3; ++i) {
    wheelFrames[i] = MakeElement(new CEDrawSprite(group, kWheelSet, xs[i], 0, DIALOG_LEVEL, ID_WHEEL_1 + i, kControlFlags));
    if (wheelFrames[i]) wheelFrames[i]->AnimateList(1, kWheelFrame);
  }
  // Each wheel shares its id with its frame, so a command from either one turns the same wheel.
  for (int i = 0; i < 3; ++i) {
    wheels[i] = MakeElement(new CESprite(group, kWheelSet, xs[i], 0, DIALOG_LEVEL, ID_WHEEL_1 + i, kControlFlags, kWheelFirstCell));
  }

  highScoresButton = AddButton(kHighScoresSet, ID_HIGH_SCORES, EF_NOTIFYPARENT, BUTTONSTYLE_PUSH);
  soundButton = AddButton(kSoundSet, ID_SOUND, EF_NOTIFYPARENT, BUTTONSTYLE_PUSH);
  endGameButton = AddButton(kEndGameSet, ID_END_GAME, EF_NOTIFYPARENT, BUTTONSTYLE_PUSH);
  for (int i = 0; i < 3; ++i) {
    const UINT flags = i == 0 ? (EF_GROUP | EF_NOTIFYPARENT) : EF_NOTIFYPARENT;
    difficultyButtons[i] = AddButton(kDifficultySets[i], ID_DIFFICULTY_0 + i, flags, BUTTONSTYLE_AUTORADIO);
  }
  // Outside the pause menu there is no resume button and the pointer stays null.
  if (type == DLG_OPTIONS_PAUSE) resumeButton = AddButton(kResumeSet, ID_RESUME, EF_NOTIFYPARENT, BUTTONSTYLE_DEFPUSH);
  // Both buttons send the same id, so either one runs CheckCode.
  for (int i = 0; i < 2; ++i) codeCheckButtons[i] = AddButton(kCodeCheckSets[i], ID_CODE_CHECK, EF_NOTIFYPARENT, BUTTONSTYLE_PUSH);

  difficulty = 0;
  if (scene) {
    if (CGamePlayer* first = dynamic_cast<CGamePlayer*>(scene->GetPlayer(0))) {
      difficulty = first->GetPropertyValue(first->PLAYERPROP_DIFFICULTY);
    }
  }
  // Also keeps the value a valid index for the three radio buttons, exactly one of which is
  // checked below.
  if (difficulty < 0 || difficulty > 2) difficulty = 0;
  for (int i = 0; i < 3; ++i) {
    if (difficultyButtons[i]) difficultyButtons[i]->SetCheck(i == difficulty);
  }

  // Any count other than 2 shows the one-player mark. From here on the marks hold the choice:
  // OnEndDialog looks at their visibility, not at playerCount.
  playerCount = scene && scene->GetPlayerCount() == 2 ? 2 : 1;
  if (onePlayerMark) onePlayerMark->Show(playerCount == 1);
  if (twoPlayerMark) twoPlayerMark->Show(playerCount == 2);

  // The title's level code is cleared on opening and set again only when the menu is accepted, so
  // resuming leaves it at 0.
  if (CGameTitle* title = GetGameTitle()) title->SetLevelCode(0);
  return TRUE;
}

// Steps one digit, with 9 going back to 0, and plays a two-part script: the rolling frames, then
// the still image of the new digit. The digit changes at once, so a code check during the roll
// already uses it. The records are members, not locals, and so outlive this call.
void COptionsDialog::TurnWheel(int wheel) {
  digits[wheel] = digits[wheel] == 9 ? 0 : digits[wheel] + 1;
  QUEUEMSG* records = wheelRecords[wheel];
  records[0] = script_records::Frames(kWheelRollFirst, kWheelRollLast, kWheelFrameMs);
  records[1] = script_records::Frame(WheelDigitImage(digits[wheel]), kWheelFrameMs);
  wheelScripts[wheel][0] = &records[0];
  wheelScripts[wheel][1] = &records[1];
  if (wheels[wheel]) wheels[wheel]->Transfer(kWheelSet, wheelScripts[wheel], 2, FALSE);
}

// A code that matches none of kLifeCodes does nothing, not even a sound. The life goes to the
// scene's current player, and the property's own limit caps it.
void COptionsDialog::CheckCode() {
  const int code = GetCode();
  BOOL match = FALSE;
  for (int c : kLifeCodes) match = match || c == code;
  if (!match) return;
  CGameScene* scene = CGameScene::GetGameScene();
  if (!scene) return;
  scene->PlaySound(kCodeLifeSound, FALSE, 0, 100, FALSE, FALSE, nullptr);
  if (CGamePlayer* player = dynamic_cast<CGamePlayer*>(scene->GetCurrentPlayer())) {
    player->AddPropertyValue(player->PLAYERPROP_LIVES, 1);
  }
}

UINT COptionsDialog::OnCommand(UINT id, LPARAM lParam) {
  (void)lParam;
  // Ids above the last known one stop here; otherwise the default case would take them for a
  // choice of players and close the dialog.
  if (id > ID_ACCEPT) return 0;
  switch (int(id)) {
    case ID_DIFFICULTY_0:
    case ID_DIFFICULTY_1:
    case ID_DIFFICULTY_2:
      Click();
      // Only remembered here. The players get it in OnEndDialog if the menu is accepted; resuming
      // drops it.
      difficulty = int(id) - ID_DIFFICULTY_0;
      return 0;
    case ID_HIGH_SCORES:
      MakeElement(new CHighScoreDialog(this, 0));
      return 0;
    case ID_SOUND:
      MakeElement(new CSoundDialog(this, 0));
      return 0;
    case ID_END_GAME:
      Click();
      MakeElement(new CEndGameDialog(this, 0));
      return 0;
    case ID_RESUME:
      Click();
      EndDialog(1, TRUE);
      return 0;
    case ID_WHEEL_1:
    case ID_WHEEL_2:
    case ID_WHEEL_3:
      Click();
      TurnWheel(int(id) - ID_WHEEL_1);
      return 0;
    case ID_CODE_CHECK:
      CheckCode();
      return 0;
    case ID_ACCEPT:
      Click();
      EndDialog(3, TRUE);
      return 0;
    default:
      // The player areas: choosing the number of players starts the game.
      Click();
      // The marks must be set before EndDialog, because OnEndDialog counts the players from them.
      if (onePlayerMark) onePlayerMark->Show(id != ID_TWO_PLAYERS);
      if (twoPlayerMark) twoPlayerMark->Show(id == ID_TWO_PLAYERS);
      EndDialog(3, TRUE);
      return 0;
  }
}

// Return does what the menu is for: result 3 starts a game from the new-game menu, result 1
// resumes from the pause menu. Other keys go to the base class.
int COptionsDialog::OnKeyboard(UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_KEYDOWN && wParam == VK_RETURN) {
    // EndDialog deletes this dialog: nothing touches it afterwards.
    EndDialog(type == DLG_OPTIONS_NEWGAME ? 3 : 1, TRUE);
    return 1;
  }
  return CEDialog::OnKeyboard(msg, wParam, lParam);
}

void COptionsDialog::OnEndDialog(int result) {
  CGameSceneEx* scene = Scene();
  // Result 0 depends on the menu: it starts a game from the new-game menu but resumes from the
  // pause menu.
  const BOOL accepted = result == 3 || (result == 0 && type == DLG_OPTIONS_NEWGAME);
  if (accepted) {
    UINT count = Visible(onePlayerMark) ? 1 : 2;
    // Never more players than the game makes: the flow would reach a
    // player that does not exist.
    if (scene && count > scene->GetDef().maxPlayers) count = scene->GetDef().maxPlayers;
    // At least one player remains even if the game's maximum is 0.
    if (count < 1) count = 1;
    if (scene) scene->SetPlayerCount(count);
    if (CGameTitle* title = GetGameTitle()) title->SetLevelCode(GetCode());
    if (scene) {
      for (UINT i = 0; i < count; ++i) {
        if (CGamePlayer* player = dynamic_cast<CGamePlayer*>(scene->GetPlayer(int(i)))) player->SetDifficulty(difficulty);
      }
      // Posted last, so that the player count, level code and difficulties are in place before the
      // new game begins.
      scene->Post(WM_COMMAND, WPARAM(GC_NEW_GAME), 0);
    }
  } else if (scene) {
    scene->Post(WM_COMMAND, WPARAM(GC_RESUME_MENU), 0);
  }
  // Undoes the call made in OnInitDialog, whichever way the dialog ended.
  if (scene) scene->ShowBackgroundTile(FALSE);
}
