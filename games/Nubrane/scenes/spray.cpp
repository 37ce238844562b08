// The water jet.
#include "spray.h"

#include <telbor/scene.h>
#include <telbor/title.h>

CSpray::CSpray()
    : CESprite(pScene ? pScene->GetRoot() : nullptr, kSpriteSet, 0, 0, kLevel, 0, EF_SCROLLABLE | EF_HIDDEN),
      target(nullptr) {}

CSpray::~CSpray() = default;

BOOL CSpray::Start(int) { return FALSE; }

QUEUEMSG** SprayScript(int, UINT* count) {
  if (count) *count = 0;
  return nullptr;
}
