// What the tests of a game title share: its definition (a plain game with no
// images and no music, a title on the test's own scene), the game's files
// found in VT_BIN_DIR, a level pack written into the sandbox and named in the
// registry as a player would, and the virtual clock run on with the messages
// pumped and the scene serviced. Everything is inline; a test program that
// uses it links gamekit, Telbor and kvdwriter.
#pragma once

#include <gtest/gtest.h>

#include <gamekit/game_def.h>
#include <gamekit/game_scene_ex.h>
#include <gamekit/game_title.h>
#include <telbor/data_store.h>
#include <telbor/res_key.h>
#include <telbor/scene.h>
#include <telbor/title.h>
#include <vt/ext.h>
#include <vt/headless.h>
#include <windows.h>

#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <system_error>
#include <vector>

#include "handheld_path.h"
#include "kvd_writer.h"
#include "program_run.h"

namespace vttest {

// Copies from into a fixed field of room characters, cut short and ended.
inline void CopyText(WCHAR* to, size_t room, const std::u16string& from) {
  size_t i = 0;
  for (; i < from.size() && i + 1 < room; i++) to[i] = from[i];
  to[i] = 0;
}

// A plain game: no background, pause image, sounds, music, preload, panel
// digits or tally pieces.
inline GAMEDEF PlainGameDef(int maxPlayers) {
  GAMEDEF d = {};
  d.maxPlayers = maxPlayers;
  d.defaultInputMethod = 2;
  d.inputMode = 4;
  d.background = kNoResource;
  d.pauseImage = kNoResource;
  d.soundGroup = kNoResource;
  d.musicGroup = kNoResource;
  d.preload = kNoResource;
  d.bestPanelDigits = d.player1PanelDigits = d.player2PanelDigits = kNoResource;
  d.tallyLevelDigits = d.tallyLevelLabel = d.tallyPlayer1Label = d.tallyPlayer2Label = kNoResource;
  d.tallyBonusDigits = d.tallyBonusLabel = d.tallyBonusImage = kNoResource;
  d.backgroundTile = kNoResource;
  return d;
}

// A title of this name on this scene, the pack's data store, a display of
// width x height; searchPath, when given, is where it looks for files.
inline CTitle::TITLEDEF TestTitleDef(const std::u16string& name, CScene* (*createScene)(LPARAM), int width,
                                     int height, const std::u16string& searchPath = u"") {
  CTitle::TITLEDEF d = {};
  d.cbSize = CTitle::TITLEDEF_SIZE;
  CopyText(d.szTitle, 128, name);
  d.pfnCreateScene = createScene;
  CopyText(d.szDataStore, 255, u"Software\\Quenlow\\Vantorel");
  if (!searchPath.empty()) CopyText(d.szSearchPath, 261, searchPath);
  d.nIcon = 1;
  d.nDisplayWidth = width;
  d.nDisplayHeight = height;
  return d;
}

#ifdef VT_BIN_DIR
// Binds resource key to one of the game's files beside the programs.
inline BOOL BindBinFile(CScene* scene, BYTE key, const char* file) {
  WCHAR path[MAX_PATH];
  if (!VtHandheldPath((std::string(VT_BIN_DIR) + "/" + file).c_str(), path, MAX_PATH)) return FALSE;
  return scene->SetResKey(key, path, NULL);
}
#endif

// Writes a level pack of these records (the group levelGroup, record 2 of
// key 4, in play order) into dir as Test.LVL and names it in the game's
// registry key ("LevelPack").
inline void WriteLevelPack(const std::string& dir, const std::vector<std::vector<uint8_t>>& records,
                           UINT levelGroup, const std::u16string& gameKey) {
  kvd::Writer w(16);
  // The level group is record 2 of key 4; its members follow it.
  w.AddData(std::vector<uint8_t>{0});
  w.AddData(std::vector<uint8_t>{0});
  std::vector<uint32_t> ids;
  for (size_t i = 0; i < records.size(); i++) ids.push_back(MakeResId(4, RESTYPE_DATA, UINT(3 + i)));
  ASSERT_EQ(MakeResId(4, RESTYPE_GROUP, w.AddGroup(ids)), levelGroup);
  for (const std::vector<uint8_t>& r : records) w.AddData(r);
  std::string error;
  ASSERT_TRUE(w.WriteFile(dir + "/Test.LVL", &error)) << error;
  CDataStore* store = new CDataStore((u"Software\\Quenlow\\Vantorel\\" + gameKey).c_str(), CDataStore::KEY_MACHINE);
  store->SetDataString(u"LevelPack", u"Test.LVL");
  store->Release();
}

// Writes these records as the file path (a resource file of data records in
// key's ids) and binds key of scene to it; answers the records' ids.
inline std::vector<UINT> WriteRecordFile(CScene* scene, BYTE key, const std::string& path,
                                         const std::vector<std::vector<uint8_t>>& records) {
  kvd::Writer w(16);
  std::vector<UINT> ids;
  for (const std::vector<uint8_t>& r : records) ids.push_back(MakeResId(key, RESTYPE_DATA, w.AddData(r)));
  std::string error;
  EXPECT_TRUE(w.WriteFile(path, &error)) << error;
  WCHAR hpath[MAX_PATH];
  EXPECT_TRUE(VtHandheldPath(path.c_str(), hpath, MAX_PATH));
  EXPECT_TRUE(scene->SetResKey(key, hpath, NULL));
  return ids;
}

// Dispatches the waiting messages (up to a quit); answers how many.
inline int PumpMessages() {
  int n = 0;
  MSG msg;
  for (int guard = 0; guard < 10000 && PeekMessageW(&msg, NULL, 0, 0, PM_REMOVE); guard++) {
    if (msg.message == WM_QUIT) break;
    n++;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  return n;
}

// A run of the real scene starts alike: the same random numbers, the first
// prompt still to come, an empty trace.
inline void StartSceneRun() {
  std::srand(1);
  CGameSceneEx::ResetFirstPrompt();
  vt::headless::ClearTrace();
}

// Opens a game title on def (kept by the caller for the title's life) into
// *title; FALSE when it or its scene did not open.
inline bool OpenGameTitle(CTitle::TITLEDEF& def, CGameTitle** title) {
  *title = new CGameTitle(def);
  if (!(*title)->InitTitle(NULL, FALSE) || !pScene) return false;
  PumpMessages();
  return true;
}

// Ends and deletes *title, if any.
inline void CloseGameTitle(CGameTitle** title) {
  if (!*title) return;
  (*title)->ExitTitle();
  PumpMessages();
  delete *title;
  *title = nullptr;
}

// Moves the virtual clock on by ms in steps, pumping and servicing the
// current scene after each. By the clock itself: waiting for messages moves
// it on too.
inline void RunClock(DWORD ms, DWORD step) {
  const DWORD end = vt::headless::Now() + ms;
  for (DWORD now = vt::headless::Now(); int(end - now) > 0; now = vt::headless::Now()) {
    const DWORD left = end - now;
    vt::headless::Advance(step < left ? step : left);
    PumpMessages();
    if (pScene) pScene->Service();
  }
  PumpMessages();
}

// Runs the clock until done() or maxMs; answers done().
inline bool RunClockUntil(const std::function<bool()>& done, DWORD maxMs, DWORD step) {
  const DWORD end = vt::headless::Now() + maxMs;
  while (!done() && int(end - vt::headless::Now()) > 0) RunClock(step, step);
  return done();
}

// While it lives, GetTickCount answers the virtual clock less start: a run in
// this process started at start sees the clock that a program's run sees
// from its 0, whatever the process ran before (a game that seeds its
// generator from the clock plays the same game).
class ClockFrom {
 public:
  explicit ClockFrom(DWORD start) : previous_(VtSetTickSource(&Ticks)) { Start() = start; }
  ~ClockFrom() { VtSetTickSource(previous_); }
  ClockFrom(const ClockFrom&) = delete;
  ClockFrom& operator=(const ClockFrom&) = delete;

 private:
  static DWORD& Start() {
    static DWORD start = 0;
    return start;
  }
  static DWORD Ticks() { return vt::headless::Now() - Start(); }
  VTTICKSOURCE previous_;
};

// Readies a script's run on a game's title in this process as the program
// runs it: the registry from a copy of seed (the run's first registry file)
// in dir (a sandbox's folder), the generator seeded with 0, the first prompt
// still to come (it starts a game at once), no single-instance folder, the
// script loaded with its shots taken into dir, the title closed when it ends
// and the trace cleared. The script's times count from the clock's present
// time (in *start, when given, for RunGameTitleFrom), so that the run is the
// program's whatever the process ran before. FALSE (with what failed) when
// the seed cannot be copied or the script does not load.
inline bool LoadScriptInProcess(const std::filesystem::path& scriptFile, const std::filesystem::path& seed,
                                const std::string& dir, std::string* error, DWORD* start = nullptr) {
  namespace fs = std::filesystem;
  std::error_code failed;
  if (!fs::copy_file(seed, fs::path(dir) / "registry.reg", fs::copy_options::overwrite_existing, failed)) {
    *error = "cannot copy " + seed.string() + ": " + failed.message();
    return false;
  }
  VtRegistryReload();
  std::srand(0);
  CGameSceneEx::ResetFirstPrompt();
  unsetenv("VANTOREL_INSTANCE_DIR");
  const DWORD now = vt::headless::Now();
  if (start) *start = now;
  std::string script;
  for (std::string line : Lines(ReadFile(scriptFile))) {
    if (const size_t shot = line.find(" shot "); shot != std::string::npos && line[0] != '#')
      line.insert(shot + 6, dir + "/");
    if (!line.empty() && std::isdigit(static_cast<unsigned char>(line[0]))) {
      size_t digits = 0;
      const unsigned long at = std::stoul(line, &digits);
      line = std::to_string(at + now) + line.substr(digits);
    }
    script += line + "\n";
  }
  if (!vt::headless::LoadScript(script.c_str(), error)) return false;
  vt::headless::SetAutoClose(true);
  vt::headless::ClearTrace();
  return true;
}

// Runs a game title on def (WinMain on its loop, as the program runs it)
// with GetTickCount counting from start (LoadScriptInProcess's), so that the
// game and the test's own samples see the script's times; *current is the
// title while it runs, when given. Answers the title's exit status.
inline int RunGameTitleFrom(CTitle::TITLEDEF& def, DWORD start, CGameTitle** current = nullptr) {
  ClockFrom clock(start);
  CGameTitle title(def);
  if (current) *current = &title;
  const int status = title.WinMain(NULL, NULL, const_cast<LPWSTR>(u""), SW_SHOW);
  if (current) *current = nullptr;
  return status;
}

// The texts of the message boxes shown since the last call (their answers
// left out); clears the trace.
inline std::vector<std::string> TakeTraceMessages() {
  std::vector<std::string> out;
  for (const std::string& line : vt::headless::Trace()) {
    const std::string mark = "msgbox ";
    if (line.rfind(mark, 0) == 0 && line.rfind("msgbox answer", 0) != 0) {
      const size_t colon = line.find(": ");
      out.push_back(colon == std::string::npos ? line.substr(mark.size()) : line.substr(colon + 2));
    }
  }
  vt::headless::ClearTrace();
  return out;
}

}  // namespace vttest
