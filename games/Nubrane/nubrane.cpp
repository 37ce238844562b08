// Nubrane: the program. Its one title, built before main from the game's
// title definition, and the entry that hands the command line to it. The
// scene comes from CreateScene (scenes/nubrane_scene.cpp), which the program
// also exports.
#include <gamekit/game_title.h>
#include <telbor/title.h>
#include <windows.h>

#include <string>

#include "scenes/nubrane_scene.h"

namespace {

void Copy(WCHAR* to, size_t room, const char16_t* from) {
  size_t i = 0;
  for (; from[i] && i + 1 < room; i++) to[i] = from[i];
  to[i] = 0;
}

CTitle::TITLEDEF MakeTitleDef() {
  CTitle::TITLEDEF d = {};
  d.cbSize = CTitle::TITLEDEF_SIZE;
  Copy(d.szTitle, 128, u"Nubrane");
  d.pfnCreateScene = CreateScene;
  Copy(d.szDataStore, 255, u"Software\\Quenlow\\Vantorel");
  d.nIcon = 1;
  d.nDisplayWidth = 800;
  d.nDisplayHeight = 600;
  return d;
}

CTitle::TITLEDEF gTitleDef = MakeTitleDef();

}  // namespace

CGameTitle gTitle(gTitleDef);

int main(int argc, char** argv) {
  std::u16string line;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) line += u' ';
    for (const char* p = argv[i]; *p; ++p) line += char16_t(static_cast<unsigned char>(*p));
  }
  return GameTitleMain(GetModuleHandleW(NULL), NULL, line.data(), SW_SHOW);
}
