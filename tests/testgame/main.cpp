// The test game's program: its one title, made before main runs (main is
// gamekit's).
#include "test_game.h"

testgame::CTestGameTitle gTitle(GameTitleDef(u"TestGame", testgame::CreateTestGameScene));
