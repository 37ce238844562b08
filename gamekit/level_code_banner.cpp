// The parts of the level codes that reach the game title and the scene: the
// check of the entered code and the banner.
#include <gamekit/level_code.h>

#include <gamekit/action.h>
#include <gamekit/game_scene_ex.h>
#include <gamekit/game_title.h>
#include <gamekit/make_element.h>
#include <gamekit/player.h>
#include <quarrin/dib_obj.h>
#include <telbor/element.h>
#include <telbor/scene.h>
#include <telbor/sprite.h>
#include <telbor/title.h>

namespace {

// Space between the bonus count and the banner's frames.
constexpr int kBannerGap = 6;

}  // namespace

UINT ApplyLevelCode() {
  const UINT count = GetLevelCount();
  if (count == 0) return 0;
  CGameTitle* title = GetGameTitle();
  CGameSceneEx* scene = dynamic_cast<CGameSceneEx*>(CGameScene::GetGameScene());
  if (title && scene) {
    const int code = title->GetLevelCode();
    const UINT level = code < 0 ? 0 : FindLevelForCode(UINT(code));
    if (level) scene->SetLevel(int(level));
  }
  return count;
}

CElement* BuildLevelCodeBanner(UINT code) {
  if (!pScene || !pScene->GetRoot()) return nullptr;
  // The frame's width spaces the three places.
  const CDibObj* frame = static_cast<const CDibObj*>(pScene->LoadResourcePtr(kLevelCodeFrame));
  if (!frame) return nullptr;
  const int w = int(frame->bounds.right - frame->bounds.left);
  const int frameTop = int(frame->bounds.top);
  pScene->FreeResource(kLevelCodeFrame);
  // The banner shows while the bonus is counted: it goes under the bonus
  // count, clear of its label and digits, and not across the middle of the
  // screen where they are.
  int y = 0;
  if (CGameSceneEx* ex = dynamic_cast<CGameSceneEx*>(CGameScene::GetGameScene())) {
    const RECT bonus = ex->GetTallyArea(GC_TALLY_BONUS);
    if (bonus.bottom > bonus.top) y = int(bonus.bottom) + kBannerGap - frameTop;
  }

  CElement* banner = MakeElement(new CElement(pScene->GetRoot(), 0, 0));
  if (!banner) return nullptr;
  const int xs[3] = {w, 0, -w};  // right, middle, left
  for (int i = 0; i < 3; ++i) {
    MakeElement(new CEDrawSprite(banner, kLevelCodeSpriteSet, xs[i], y, kLevelCodeBannerLevel, 0, 0, kLevelCodeFrame));
  }
  UINT c = code;
  for (int i = 0; i < 3; ++i) {
    CESprite* digit = MakeElement(new CESprite(banner, kLevelCodeSpriteSet, xs[i], y, kLevelCodeBannerLevel, 0, 0));
    const UINT d = c % 10;
    c /= 10;
    if (digit) digit->Animate(d == 0 ? kLevelCodeDigitZero : kLevelCodeDigitOne + (d - 1), nullptr);
  }
  return banner;
}

void* LevelCodeActionCallback(CCallbackAction* action, int code, int value, int phase, void* data) {
  (void)code;
  (void)value;
  if (phase != 1) {
    // With its children; a banner that went with the scene's tree is not touched.
    CElement* banner = static_cast<CElement*>(data);
    if (banner && pScene && pScene->IsElement(banner)) delete banner;
    return nullptr;
  }
  CElement* banner = nullptr;
  CGameScene* scene = CGameScene::GetGameScene();
  CGamePlayer* player = scene ? dynamic_cast<CGamePlayer*>(scene->GetCurrentPlayer()) : nullptr;
  const UINT count = GetLevelCount();
  if (player && count) {
    const int level = player->GetPropertyValue(player->PLAYERPROP_LEVEL);
    if (level >= 2 && UINT(level) <= count) banner = BuildLevelCodeBanner(GetLevelCode(UINT(level)));
  }
  if (action && action->GetParent()) action->GetParent()->OnItemDone();
  return banner;
}
