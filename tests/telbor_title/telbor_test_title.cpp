// The test title as a program: its title object is the static one of
// test_title.cpp; main hands it the command line made from argv.
#include <windows.h>

#include <string>

#include "test_title.h"

int main(int argc, char** argv) {
  std::u16string line;
  for (int i = 1; i < argc; ++i) {
    std::u16string arg = VtFromUtf8(argv[i]);
    if (!line.empty()) line += u' ';
    if (arg.find(u' ') != std::u16string::npos)
      line += u'"' + arg + u'"';
    else
      line += arg;
  }
  return ttitle::Title().WinMain(GetModuleHandleW(NULL), NULL, line.data(), SW_SHOW);
}
