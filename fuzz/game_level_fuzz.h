// What the games' level targets share: a plain game definition, the game's
// files beside the programs, the host made ready (a folder of its own with a
// fresh registry, the headless backend, Quarrin) and the title opened on the
// target's scene, and the game's levels written out as seeds.
#pragma once

#include <windows.h>

#include <gamekit/game_def.h>
#include <gamekit/game_scene.h>
#include <gamekit/game_title.h>
#include <quarrin/quarrin.h>
#include <telbor/element.h>
#include <telbor/scene.h>
#include <telbor/title.h>
#include <vt/ext.h>
#include <vt/headless.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace level_fuzz {

// A plain game: no background, pause image, sounds, music, preload, panel
// digits or tally pieces.
inline GAMEDEF PlainDef(int maxPlayers) {
  GAMEDEF d = {};
  d.maxPlayers = maxPlayers;
  d.defaultInputMethod = 2;
  d.inputMode = 4;
  d.background = d.pauseImage = d.soundGroup = d.musicGroup = d.preload = kNoResource;
  d.bestPanelDigits = d.player1PanelDigits = d.player2PanelDigits = kNoResource;
  d.tallyLevelDigits = d.tallyLevelLabel = d.tallyPlayer1Label = d.tallyPlayer2Label = kNoResource;
  d.tallyBonusDigits = d.tallyBonusLabel = d.tallyBonusImage = kNoResource;
  d.backgroundTile = kNoResource;
  return d;
}

// Binds resource key to one of the game's files beside the programs.
inline BOOL Bind(CScene* scene, BYTE key, const char* file) {
  WCHAR path[MAX_PATH];
  if (!VtHandheldPath((std::string(VT_BIN_DIR) + "/" + file).c_str(), path, MAX_PATH)) return FALSE;
  return scene->SetResKey(key, path, NULL);
}

// The target's scene: the game's name and definition, the game's main,
// sounds and level files on keys 0, 1 and 4 and the pack's two shared files
// on 10 and 11, players from makePlayer, no intro.
class GameFuzzScene : public CGameScene {
 public:
  using PlayerMaker = CPlayer* (*)(int index, CGameScene* scene);
  GameFuzzScene(LPCWSTR name, const GAMEDEF* def, const char* mainFile, const char* soundFile,
                const char* levelFile, PlayerMaker makePlayer)
      : CGameScene(name, def),
        mainFile(mainFile),
        soundFile(soundFile),
        levelFile(levelFile),
        makePlayer(makePlayer) {}
  CPlayer* CreatePlayer(int index) override { return makePlayer(index, this); }
  BOOL OnSetupResKeys() override {
    return Bind(this, 0, mainFile) && Bind(this, 1, soundFile) && Bind(this, 4, levelFile) &&
           Bind(this, 10, "Zumbrell.kvd") && Bind(this, 11, "ZumbrellFX.kvd");
  }
  void RunIntroSequence() override {}

 private:
  const char* mainFile;
  const char* soundFile;
  const char* levelFile;
  PlayerMaker makePlayer;
};

// The number of e's children (0 for null).
inline int ChildCount(CElement* e) {
  int n = 0;
  for (CTreeNode* c = e ? e->GetFirstChild() : nullptr; c; c = c->GetNext()) n++;
  return n;
}

// A folder /tmp/<stem>-XXXXXX with a fresh registry, the headless backend
// without a script and without closing by itself, Quarrin loaded.
inline bool PrepareHost(const char* stem) {
  std::string tmpl = std::string("/tmp/") + stem + "-XXXXXX";
  if (!mkdtemp(tmpl.data())) return false;
  setenv("VANTOREL_REGISTRY", (tmpl + "/registry.reg").c_str(), 1);
  VtRegistryReload();
  vt::headless::SetAutoClose(false);
  vt::headless::ClearScript();
  QuarrinInitLibrary();
  return true;
}

// The title's definition (kept for the program's life): this name on this
// scene, the pack's data store, a 240 x 320 display.
inline CTitle::TITLEDEF& TitleDef(const char16_t* name, CScene* (*createScene)(LPARAM)) {
  static CTitle::TITLEDEF def = {};
  def.cbSize = CTitle::TITLEDEF_SIZE;
  size_t i = 0;
  for (; name[i] && i + 1 < 128; ++i) def.szTitle[i] = name[i];
  def.szTitle[i] = 0;
  def.pfnCreateScene = createScene;
  const char16_t store[] = u"Software\\Quenlow\\Vantorel";
  for (i = 0; i < sizeof(store) / sizeof(store[0]); ++i) def.szDataStore[i] = store[i];
  def.nIcon = 1;
  def.nDisplayWidth = 240;
  def.nDisplayHeight = 320;
  return def;
}

// The title on def, opened; null when it or its game scene did not open.
inline CGameTitle* OpenTitle(CTitle::TITLEDEF& def) {
  CGameTitle* title = new CGameTitle(def);
  if (!title->InitTitle(NULL, FALSE) || !CGameScene::GetGameScene()) return nullptr;
  return title;
}

// One of the game's levels as seed number n in dir: the difficulty byte 2,
// then the record.
inline void WriteSeed(const char* dir, UINT n, const void* rec, size_t size) {
  const std::string path = std::string(dir) + "/level" + std::to_string(n);
  if (FILE* f = std::fopen(path.c_str(), "wb")) {
    std::fputc(2, f);
    std::fwrite(rec, 1, size, f);
    std::fclose(f);
  }
}

}  // namespace level_fuzz
