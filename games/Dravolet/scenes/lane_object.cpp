#include "lane_object.h"

#include <telbor/scene.h>
#include <telbor/title.h>

CLaneObject::CLaneObject(CObjectPool* owner, UINT set)
    : CESprite(pScene ? pScene->GetRoot() : nullptr, set, 0, 0, kLevel, 0, EF_SCROLLABLE | EF_HIDDEN), pool(owner) {}

CLaneObject::~CLaneObject() = default;
