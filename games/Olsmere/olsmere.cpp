// Olsmere: the program. Its one title, built before main from the game's
// title definition; main is gamekit's. Until the game's scene is written the
// title opens an empty scene.
#include <gamekit/game_title.h>
#include <telbor/scene.h>

namespace {

class CEmptyScene : public CScene {
 public:
  CEmptyScene() : CScene(u"Quillisk") {}
  BOOL OnSetupResKeys() override { return TRUE; }
};

}  // namespace

extern "C" __attribute__((visibility("default"))) CScene* CreateScene(LPARAM) { return new CEmptyScene; }

CGameTitle gTitle(GameTitleDef(u"Olsmere", CreateScene));
