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
#include <quarrin/res_file.h>
#include <quarrin/res_mgr.h>
#include <telbor/element.h>
#include <telbor/scene.h>
#include <telbor/title.h>
#include <vt/ext.h>
#include <vt/headless.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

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

// The levels of a game whose level is two records, member i of group first
// and member i of group second of the file beside the programs, written to
// dir as seeds: the two bytes of the first record's size (little-endian),
// the first record, the second. The answer is the target's exit status: 1
// when the file cannot be read or holds no level.
inline int WritePairSeeds(const char* dir, const char* target, const char* file, UINT first, UINT second) {
  WCHAR path[MAX_PATH];
  const std::string name = std::string(VT_BIN_DIR) + "/" + file;
  QuarrinInitLibrary();
  CResMgr levels(NULL);
  CResfile sizes;
  if (!VtHandheldPath(name.c_str(), path, MAX_PATH) || !levels.Open(path) || !sizes.OpenFile(path, 0)) {
    std::fprintf(stderr, "%s: %s cannot be read\n", target, name.c_str());
    return 1;
  }
  UINT a = 0, b = 0, n = 0;
  for (; levels.GetIndexedResId(&a, first, n) && levels.GetIndexedResId(&b, second, n); ++n) {
    const uint8_t* ra = static_cast<const uint8_t*>(levels.Load(a, NULL));
    const uint8_t* rb = static_cast<const uint8_t*>(levels.Load(b, NULL));
    if (!ra || !rb) return 1;
    const size_t sizeA = sizes.GetRecSize(a), sizeB = sizes.GetRecSize(b);
    std::vector<uint8_t> seed = {uint8_t(sizeA & 0xFF), uint8_t(sizeA >> 8)};
    seed.insert(seed.end(), ra, ra + sizeA);
    seed.insert(seed.end(), rb, rb + sizeB);
    WriteSeed(dir, n + 1, seed.data(), seed.size());
    levels.Free(a, NULL);
    levels.Free(b, NULL);
  }
  std::printf("%u level seeds in %s\n", n, dir);
  return n ? 0 : 1;
}

}  // namespace level_fuzz
