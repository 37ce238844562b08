/*
 * Plays a sound resource through the current game scene, silently doing nothing when there is no
 * scene.
 */
#include <gamekit/game_scene.h>
#include <gamekit/game_sound.h>

void PlayGameSound(UINT resid) {
  if (CGameScene* scene = CGameScene::GetGameScene()) scene->PlaySound(resid, FALSE, 0, 100, FALSE, FALSE, nullptr);
}
