// The test game's program: its one title, made before main runs, and main
// handing the command line to it.
#include "test_game.h"

#include <string>

namespace {
CTitle::TITLEDEF gTitleDef = testgame::MakeTitleDef();
}  // namespace

testgame::CTestGameTitle gTitle(gTitleDef);

int main(int argc, char** argv) {
  std::u16string line;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) line += u' ';
    for (const char* p = argv[i]; *p; ++p) line += char16_t(static_cast<unsigned char>(*p));
  }
  return GameTitleMain(GetModuleHandleW(NULL), NULL, line.data(), SW_SHOW);
}
