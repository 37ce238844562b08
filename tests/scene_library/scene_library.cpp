// The test scene library: a scene that counts its instances, made by the
// exported CreateScene.

#include <telbor/scene.h>

namespace {

int g_liveScenes = 0;

class LibraryScene : public CScene {
 public:
  explicit LibraryScene(LPARAM p) : CScene(u"LibraryScene"), param(p) { g_liveScenes++; }
  ~LibraryScene() override { g_liveScenes--; }
  BOOL OnSetupResKeys() override { return TRUE; }
  // The param of the transfer, for the test to read.
  UINT OnCommand(UINT id, LPARAM) override { return id == 1 ? (UINT)param : 0; }

 private:
  LPARAM param;
};

}  // namespace

extern "C" __attribute__((visibility("default"))) CScene* CreateScene(LPARAM param) {
  return new LibraryScene(param);
}

// NULL: a creation function that fails.
extern "C" __attribute__((visibility("default"))) CScene* FailingScene(LPARAM) { return NULL; }

extern "C" __attribute__((visibility("default"))) int SceneLibraryLiveScenes() { return g_liveScenes; }
