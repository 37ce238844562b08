// A game's title in the benchmark's own process, as the games' benchmarks
// open it: the record the title is made from, searching a folder of the
// benchmark's files first and the build's bin folder after it, and the game
// every game's benchmark derives its own from (CBenchGame).
#pragma once

#include <telbor/title.h>
#include <vt/ext.h>
#include <windows.h>

#include <string>

// The handheld path of a host path; empty when there is none.
inline std::u16string Handheld(const std::string& host) {
  WCHAR path[MAX_PATH];
  if (!VtHandheldPath(host.c_str(), path, MAX_PATH)) return u"";
  return path;
}

// Copies from into to, cut to room units with its end.
inline void Copy(WCHAR* to, size_t room, const std::u16string& from) {
  size_t i = 0;
  for (; i < from.size() && i + 1 < room; i++) to[i] = from[i];
  to[i] = 0;
}

#ifdef VT_BIN_DIR
// The record of the game name with the scene of create, its files looked
// for in dir and then in the bin folder, on an 800 x 600 display.
inline void FillGameTitleDef(CTitle::TITLEDEF* def, const std::u16string& name, SCENEPROC create,
                             const std::string& dir) {
  def->cbSize = CTitle::TITLEDEF_SIZE;
  Copy(def->szTitle, 128, name);
  def->pfnCreateScene = create;
  Copy(def->szDataStore, 255, u"Software\\Quenlow\\Vantorel");
  Copy(def->szSearchPath, 261, Handheld(dir) + u";" + Handheld(VT_BIN_DIR));
  def->nIcon = 1;
  def->nDisplayWidth = 800;
  def->nDisplayHeight = 600;
}
#endif

#ifdef VT_BIN_DIR
#include <gamekit/game_scene_ex.h>
#include <gamekit/game_title.h>
#include <quarrin/quarrin.h>
#include <telbor/data_store.h>
#include <vt/headless.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "kvd_writer.h"

// A game's title opened in the benchmark's process on the headless backend,
// in a folder of the benchmark's own: its registry file there, the library
// up while it lives. A game's benchmark derives its game from it; the folder,
// the title and the library go with it.
class CBenchGame {
 public:
  explicit CBenchGame(const std::string& tag) {
    std::string tmpl = "/tmp/vt-bench-" + tag + "-XXXXXX";
    if (!mkdtemp(tmpl.data())) return;
    dir = tmpl;
    setenv("VANTOREL_REGISTRY", (dir + "/registry.reg").c_str(), 1);
    VtRegistryReload();
    vt::headless::SetAutoClose(false);
    vt::headless::ClearScript();
    QuarrinInitLibrary();
  }
  virtual ~CBenchGame() {
    if (title) {
      title->ExitTitle();
      Pump();
      delete title;
    }
    QuarrinFreeLibrary();
    VtRegistryReload();
    if (!dir.empty()) std::filesystem::remove_all(dir);
  }
  CBenchGame(const CBenchGame&) = delete;
  CBenchGame& operator=(const CBenchGame&) = delete;

  // A level pack of its own in the folder, chosen in the game's settings
  // (its registry key under the pack's): records 0 and 1 unused, then a
  // group per record, each holding its record (a map and its mask, say).
  bool UsePack(const std::u16string& key, const std::string& file, const std::vector<std::vector<uint8_t>>& records) {
    if (dir.empty()) return false;
    const UINT n = UINT(records.size());
    kvd::Writer w(16);
    w.AddData(kvd::Bytes{0});
    w.AddData(kvd::Bytes{0});
    for (UINT k = 0; k < n; k++) w.AddGroup({MakeResId(4, RESTYPE_DATA, 2 + n + k)});
    for (const std::vector<uint8_t>& record : records) w.AddData(record);
    std::string error;
    if (!w.WriteFile(dir + "/" + file, &error)) return false;
    const std::u16string path = u"Software\\Quenlow\\Vantorel\\" + key;
    CDataStore* store = new CDataStore(path.c_str(), CDataStore::KEY_MACHINE);
    store->SetDataString(u"LevelPack", std::u16string(file.begin(), file.end()).c_str());
    store->Release();
    return true;
  }

  // The game's title on its scene, the display w x h when given; false when
  // it does not open.
  bool Open(const std::u16string& name, SCENEPROC create, int w = 0, int h = 0) {
    if (dir.empty()) return false;
    CGameSceneEx::ResetFirstPrompt();
    FillGameTitleDef(&def, name, create, dir);
    if (w > 0 && h > 0) {
      def.nDisplayWidth = w;
      def.nDisplayHeight = h;
    }
    title = new CGameTitle(def);
    return title->InitTitle(NULL, FALSE) && pScene;
  }

  // The program's message queue, as its loop would empty it.
  static void Pump() {
    MSG msg;
    for (int guard = 0; guard < 10000 && PeekMessageW(&msg, NULL, 0, 0, PM_REMOVE); guard++) {
      if (msg.message == WM_QUIT) break;
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
  }

  std::string dir;
  CTitle::TITLEDEF def = {};
  CGameTitle* title = nullptr;
};
#endif
