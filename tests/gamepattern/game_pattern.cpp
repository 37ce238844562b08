// GamePattern: the program. Its one title, built before main from the game's
// title definition; the scene comes from CreateScene (scenes/), which the
// program also exports, and main is gamekit's.
#include <gamekit/game_title.h>

#include "scenes/pattern_scene.h"

CGameTitle gTitle(GameTitleDef(u"GamePattern", CreateScene));
