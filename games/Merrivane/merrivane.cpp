// Merrivane: the program, for now a stand-in until the game's own scene and
// flow come: its scene opens an empty window and plays nothing; the window's
// close (or the script's quit) ends it. The title is built before main from
// the game's title definition, main is gamekit's, and CreateScene is
// exported from the program itself.
#include <gamekit/game_title.h>
#include <telbor/scene.h>

namespace {

class CMerrivaneStandInScene : public CScene {
 public:
  CMerrivaneStandInScene() : CScene(u"Merrivane") {}
  // Binds no file: the game's files come with the game's scene.
  BOOL OnSetupResKeys() override { return TRUE; }
};

}  // namespace

extern "C" __attribute__((visibility("default"))) CScene* CreateScene(LPARAM) { return new CMerrivaneStandInScene; }

CGameTitle gTitle(GameTitleDef(u"Merrivane", CreateScene));
