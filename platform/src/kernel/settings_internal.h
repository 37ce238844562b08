// The program's settings from its environment (the VANTOREL_* variables the
// README's table lists): a value that is not what its setting takes ends the
// program before it runs, with a message naming the setting.
#pragma once

#include <string>

namespace vt {

// "vantorel: <message>" on standard error, then the program ends with the
// status 2: the run it would make is not the one that was asked for.
[[noreturn]] void RefuseSetting(const std::string& message);

// A screen as "WIDTHxHEIGHTxBITS": decimal digits only, width and height 16
// to 4096, BITS 8 or 16, nothing before, between or after. FALSE for
// anything else (the outputs are then left alone).
bool ParseDisplaySize(const char* text, int* width, int* height, int* bits);

}  // namespace vt
