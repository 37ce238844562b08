#include "crossing_walker.h"

#include <telbor/scene.h>
#include <telbor/title.h>

CCrossingWalker::CCrossingWalker(UINT set)
    : CTileActor(pScene ? pScene->GetRoot() : nullptr, set, kLevel, 0, EF_HIDDEN, TRUE, 1) {}

CCrossingWalker::~CCrossingWalker() = default;

BOOL CCrossingWalker::OnPlaced(int, int, int) { return TRUE; }

BOOL CCrossingWalker::IsKind(int kind) { return kind == ACTOR_KIND_ENEMY; }
