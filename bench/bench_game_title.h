// A game's title in the benchmark's own process, as the games' benchmarks
// open it: the record the title is made from, searching a folder of the
// benchmark's files first and the build's bin folder after it.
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
