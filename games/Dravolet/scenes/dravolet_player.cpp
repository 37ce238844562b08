/*
 * Sets up a player's delivery counter and stylus control, and points the game's block at the
 * player who becomes active. OnCreate leaves the position control disabled; EnableInput later
 * switches it together with the base's input.
 */
#include "dravolet_player.h"

#include <gamekit/game_scene.h>
#include <gamekit/game_title.h>
#include <gamekit/property.h>
#include <telbor/input_control.h>

#include <new>

#include "dravolet_game.h"

const PLAYERDEF gDravoletPlayerDef = {1, 5, 10, 25000};

BOOL CDravoletPlayer::OnCreate() {
  CIntProperty* delivered = new (std::nothrow) CIntProperty(0, kTravellers, 0, 0);
  if (!delivered) return FALSE;
  SetProperty(PLAYERPROP_DELIVERED, delivered);
  // Reading the property back shows whether the player took it; if not, it still belongs to this
  // method and is deleted here.
  if (GetProperty(PLAYERPROP_DELIVERED) != delivered) {
    delete delivered;
    return FALSE;
  }
  CGameTitle* title = GetGameTitle();
  // With a title, its key lists must apply; without one, an existing keyboard method is enough.
  if (title ? !title->ApplyKeyLists(GetKeyboardMethod()) : GetKeyboardMethod() == nullptr) return FALSE;

  if (!scene) return FALSE;
  positionControl = scene->CScene::CreateInputControl(INPUTMODE_POSITION, reinterpret_cast<void*>(INT_PTR(kPositionMethod)));
  if (!positionControl) return FALSE;
  positionControl->Enable(FALSE);
  RECT box = {0, 0, 0, 0};
  if (RECT* playfield = scene->GetPlayfieldRect(&box)) box = *playfield;
  positionControl->SetBox(box);
  CInputMethodMouse* mouse = new CInputMethodMouse(positionControl, &box);  // answers null when out of memory
  if (!mouse) return FALSE;
  positionControl->SelectInputMethod(INPUTMETHOD_MOUSE, INPUTACTION_ALL);
  return TRUE;
}

void CDravoletPlayer::OnActivate(BOOL active) {
  if (!active) return;
  // Saved before the next line overwrites it.
  gDravolet.previousPlayer = gDravolet.player;
  gDravolet.player = this;
  gDravolet.inputControl = GetInputControl();
  CStandardPlayer::OnActivate(active);
}

void CDravoletPlayer::EnableInput(BOOL enable) {
  if (positionControl) positionControl->Enable(enable);
  CStandardPlayer::EnableInput(enable);
}
