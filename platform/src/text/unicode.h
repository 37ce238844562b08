// UTF-16 <-> UTF-8 for the host's interfaces (file names, fontconfig, SDL, the
// registry file, the trace) and the case folding by which names are compared
// without regard to case. Every part of the layer converts and folds here.
#pragma once

#include <windows.h>

#include <cstddef>
#include <string>
#include <string_view>

namespace vt {

// UTF-16 to UTF-8; an unpaired surrogate becomes U+FFFD.
std::string ToUtf8(std::u16string_view s);
// The same for a terminated string; NULL gives "".
std::string ToUtf8(const WCHAR* s);
// UTF-16 to UTF-8 that refuses unpaired surrogates (FALSE; *out is then undefined).
bool ToUtf8Strict(std::u16string_view s, std::string* out);

// Decodes the UTF-8 sequence at s[i] (of n bytes) and steps i past it; -1 for
// a malformed sequence (overlong, a surrogate, beyond U+10FFFF, cut short), of
// which just the first byte is stepped over.
long DecodeUtf8(const unsigned char* s, size_t n, size_t& i);
// The UTF-8 form of the code point c into out; answers its length (1 to 4).
int EncodeUtf8(char32_t c, char out[4]);
// Appends the code point c (at most U+10FFFF) as one or two UTF-16 units.
void AppendUtf16(std::u16string* out, char32_t c);

// UTF-8 to UTF-16; a malformed sequence becomes U+FFFD.
std::u16string FromUtf8(std::string_view s);
// UTF-8 to UTF-16 that refuses malformed sequences (FALSE).
bool FromUtf8Strict(std::string_view s, std::u16string* out);

// The case-folded form by which names are compared and ordered (upper case:
// ASCII, Latin-1, Latin Extended-A, basic Greek and Cyrillic).
WCHAR FoldCase(WCHAR c);
std::u16string FoldCase(std::u16string_view s);
bool SameFolded(std::u16string_view a, std::u16string_view b);
// Lower case of the same ranges, for names that become host file names.
std::u16string LowerCase(std::u16string_view s);

}  // namespace vt
