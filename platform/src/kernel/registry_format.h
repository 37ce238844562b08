// The registry file's text format, the registry-export format:
//
//   REGEDIT4
//
//   [HKEY_LOCAL_MACHINE\Software\Quenlow]
//   "Random"=hex:05,00,00,00
//   "Count"=dword:00000005
//   "Name"="some \"text\" with a \\ backslash"
//   @=hex(7):41,00,00,00,00,00
//
// One section per key, with its full path; "name"=data lines for its values
// (@ is the default value). REG_BINARY is hex:, a 4-byte REG_DWORD is dword:,
// a REG_SZ of printable ASCII with one terminator is a quoted string, and
// every other value (other types, other REG_SZ bytes) is hex(type): of its
// exact bytes, so that every value reads back byte for byte. Long hex lists
// go on continuation lines ending in a backslash. Names are UTF-8 with \\ and
// \" escapes.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace vt::reg {

// The handheld's keys lie a few levels deep with short names; a file or a
// call that goes beyond these limits is refused (a deeper tree would make
// every walk over it a risk to the stack and every save quadratic).
constexpr size_t kMaxKeyDepth = 512;  // levels below a root key
constexpr size_t kMaxKeyName = 255;   // characters of a key name
constexpr size_t kMaxValueName = 16383;

struct Value {
  std::u16string name;  // empty: the default value
  DWORD type = REG_NONE;
  std::vector<BYTE> data;
};

// One key: its root ("HKEY_LOCAL_MACHINE") and the names below it (empty for
// the root itself), with its values in order.
struct Section {
  std::string root;
  std::vector<std::u16string> path;
  std::vector<Value> values;
};

std::string FormatRegistry(const std::vector<Section>& sections);

// Lines of a text that do not read: first to last (1-based; more than one
// when a hex list goes on over continuation lines) and why.
struct BadLines {
  size_t first = 0;
  size_t last = 0;
  std::string why;
};

// Parses text into sections in file order (a key or a value name may appear
// more than once; the later one wins). Everything that reads is kept: a line
// that does not is dropped and listed in *bad, in file order; a key line that
// does not read drops the values under it too (they belong to no key that
// reads). TRUE when the text is a whole, well-formed registry file (nothing
// in *bad); an empty text is not one.
bool ParseRegistry(const std::string& text, std::vector<Section>* sections, std::vector<BadLines>* bad);

// "line 3: bad hex byte; lines 7-9: ..." for the first few, with a count of
// the rest.
std::string DescribeBadLines(const std::vector<BadLines>& bad);

// A key or value name the file can hold: at most maxLen characters, no
// control characters (they would break the file's lines) and no unpaired
// surrogates (they have no UTF-8 form).
bool ValidName(const std::u16string& s, size_t maxLen);

}  // namespace vt::reg
