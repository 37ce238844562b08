/*
 * Lets the player switch the game's sound on or off. OnInitDialog builds a group with an on image,
 * an off image and two buttons, and shows the image that matches the scene's settings. The choice
 * is kept nowhere but in which image is visible: OnCommand swaps them, and OnEndDialog reads the
 * off image and passes the result to the scene. Closing with any result but 1 leaves the scene's
 * setting alone.
 */
#include <gamekit/sound_dialog.h>

#include <gamekit/game_def.h>
#include <gamekit/game_scene.h>
#include <gamekit/game_sound.h>
#include <gamekit/make_element.h>
#include <telbor/button.h>
#include <telbor/cursor.h>

namespace {

constexpr UINT kClickSound = 0x0B850009;

void Click() {
  PlayGameSound(kClickSound);
}

}  // namespace

CSoundDialog::CSoundDialog(CElement* parent, UINT param)
    : CEDialog(parent, kImage, 0, 0, DIALOG_LEVEL, DLG_SOUND, DF_KEEPMUSIC, param, CCursor::Standard(3)),
      group(nullptr),
      okButton(nullptr),
      cancelButton(nullptr),
      onImage(nullptr),
      offImage(nullptr) {}

CSoundDialog::~CSoundDialog() = default;

BOOL CSoundDialog::OnInitDialog() {
  CGameScene* scene = CGameScene::GetGameScene();
  group = MakeElement(new CElement(this, 0, EF_NOTIFYPARENT));
  if (!group) return FALSE;
  const UINT pick = EF_NOTIFYPARENT | EF_PICKABLE | EF_PICKBOUNDS | EF_PICKHIDDEN;
  onImage = MakeElement(new CEDrawSprite(group, kOnImage, 0, 0, DIALOG_LEVEL, ID_ON, pick, 0));
  offImage = MakeElement(new CEDrawSprite(group, kOffImage, 0, 0, DIALOG_LEVEL, ID_OFF, pick, 0));
  okButton = MakeElement(new CEButton(group, kOkSet, 0, 0, DIALOG_LEVEL, ID_OK, EF_NOTIFYPARENT, 1));
  cancelButton = MakeElement(new CEButton(group, kCancelSet, 0, 0, DIALOG_LEVEL, ID_CANCEL, EF_NOTIFYPARENT, 0));
  // One missing part fails the whole dialog, so OnCommand can use the images without testing them.
  if (!onImage || !offImage || !okButton || !cancelButton) return FALSE;
  // With no game scene the sound counts as on.
  const BOOL effectsOff = scene && scene->GetSettings().effectsOff;
  if (effectsOff) {
    onImage->Show(FALSE);
  } else {
    offImage->Show(FALSE);
  }
  return TRUE;
}

UINT CSoundDialog::OnCommand(UINT id, LPARAM lParam) {
  switch (id) {
    case ID_ON:
      Click();
      onImage->Show(TRUE);
      offImage->Show(FALSE);
      return 1;
    case ID_OFF:
      Click();
      offImage->Show(TRUE);
      onImage->Show(FALSE);
      return 1;
    case ID_OK:
      Click();
      EndDialog(1, FALSE);
      return 1;
    case ID_CANCEL:
      Click();
      EndDialog(2, FALSE);
      return 1;
    default:
      return CEDialog::OnCommand(id, lParam);
  }
}

void CSoundDialog::OnEndDialog(int result) {
  if (result == 1) {
    if (CGameScene* scene = CGameScene::GetGameScene()) scene->SetAudioOff(offImage && offImage->IsVisible(), FALSE);
  }
  if (group) {
    // The group is null if its creation failed in OnInitDialog, hence the test.
    group->Enable(FALSE);
    group->Show(FALSE);
  }
}
