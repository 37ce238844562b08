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

// Parses text into sections in file order (a key or a value name may appear
// more than once; the later one wins).
// FALSE with a reason ("line 12: bad hex byte") when the text is not a
// well-formed registry file.
bool ParseRegistry(const std::string& text, std::vector<Section>* sections, std::string* error);

}  // namespace vt::reg
