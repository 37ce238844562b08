/*
 * Converts text between UTF-16 and UTF-8 one code point at a time, and maps case one unit at a
 * time. Encoding reads with NextUnit and writes with EncodeUtf8; decoding reads with DecodeUtf8
 * and writes with AppendUtf16. The lenient and strict forms share these steps and differ in what
 * they do with bad input: one puts U+FFFD in its place, the other stops. Nothing is kept between
 * calls, and the case functions rest on the runtime's towupper16 and towlower16.
 */
#include "text/unicode.h"

namespace vt {

namespace {

// The code point at s[*i] and steps past it: a surrogate pair as one, an
// unpaired surrogate as itself (the callers decide what it becomes).
char32_t NextUnit(std::u16string_view s, size_t* i) {
  char32_t c = s[*i];
  ++*i;
  if (c >= 0xD800 && c <= 0xDBFF && *i < s.size() && s[*i] >= 0xDC00 && s[*i] <= 0xDFFF) {
    // Each half carries ten bits. D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
    c = 0x10000 + ((c - 0xD800) << 10) + (s[*i] - 0xDC00);
    ++*i;
  }
  return c;
}

bool IsSurrogate(char32_t c) { return c >= 0xD800 && c <= 0xDFFF; }

}  // namespace

// Expects c to be at most U+10FFFF, which callers see to, and writes no terminator. Surrogates are
// not refused here either, so both encoders test for them first.
int EncodeUtf8(char32_t c, char out[4]) {
  if (c < 0x80) {
    out[0] = static_cast<char>(c);
    return 1;
  }
  if (c < 0x800) {
    // The top bits go into the lead byte and six into each trail byte: 0xE9 becomes C3 A9.
    out[0] = static_cast<char>(0xC0 | (c >> 6));
    out[1] = static_cast<char>(0x80 | (c & 0x3F));
    return 2;
  }
  if (c < 0x10000) {
    out[0] = static_cast<char>(0xE0 | (c >> 12));
    out[1] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out[2] = static_cast<char>(0x80 | (c & 0x3F));
    return 3;
  }
  out[0] = static_cast<char>(0xF0 | (c >> 18));
  out[1] = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
  out[2] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
  out[3] = static_cast<char>(0x80 | (c & 0x3F));
  return 4;
}

std::string ToUtf8(std::u16string_view s) {
  std::string out;
  out.reserve(s.size());
  char bytes[4];
  for (size_t i = 0; i < s.size();) {
    char32_t c = NextUnit(s, &i);
    if (IsSurrogate(c)) c = 0xFFFD;
    out.append(bytes, EncodeUtf8(c, bytes));
  }
  return out;
}

std::string ToUtf8(const WCHAR* s) { return s ? ToUtf8(std::u16string_view(s)) : std::string(); }

bool ToUtf8Strict(std::u16string_view s, std::string* out) {
  out->clear();
  char bytes[4];
  for (size_t i = 0; i < s.size();) {
    char32_t c = NextUnit(s, &i);
    if (IsSurrogate(c)) return false;
    out->append(bytes, EncodeUtf8(c, bytes));
  }
  return true;
}

long DecodeUtf8(const unsigned char* s, size_t n, size_t& i) {
  unsigned char b = s[i];
  if (b < 0x80) {
    ++i;
    return b;
  }
  int extra;
  char32_t c;
  // The smallest code point that needs this length. C0 80 would decode to 0, below 0x80, and is
  // refused as overlong.
  char32_t least;
  if ((b & 0xE0) == 0xC0) {
    extra = 1, c = b & 0x1F, least = 0x80;
  } else if ((b & 0xF0) == 0xE0) {
    extra = 2, c = b & 0x0F, least = 0x800;
  } else if ((b & 0xF8) == 0xF0) {
    extra = 3, c = b & 0x07, least = 0x10000;
  } else {
    ++i;
    return -1;
  }
  // i + extra is the index of the last trail byte, so it must lie below n before the loop reads
  // that far.
  if (i + extra >= n) {
    ++i;
    return -1;
  }
  for (int k = 1; k <= extra; ++k) {
    if ((s[i + k] & 0xC0) != 0x80) {
      // Stepping over one byte lets decoding resume at the offending byte, which may itself start
      // a valid sequence.
      ++i;
      return -1;
    }
    // E2 82 AC builds up as 0x2, 0x82, 0x20AC.
    c = (c << 6) | (s[i + k] & 0x3F);
  }
  if (c < least || c > 0x10FFFF || IsSurrogate(c)) {
    ++i;
    return -1;
  }
  i += extra + 1;
  return static_cast<long>(c);
}

void AppendUtf16(std::u16string* out, char32_t c) {
  if (c >= 0x10000) {
    c -= 0x10000;
    out->push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
    out->push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
  } else {
    out->push_back(static_cast<char16_t>(c));
  }
}

std::u16string FromUtf8(std::string_view s) {
  std::u16string out;
  // Enough for the whole result, since no sequence gives more units than it has bytes: four bytes
  // make two units, and one bad byte makes one.
  out.reserve(s.size());
  const unsigned char* u = reinterpret_cast<const unsigned char*>(s.data());
  size_t i = 0;
  while (i < s.size()) {
    long c = DecodeUtf8(u, s.size(), i);
    AppendUtf16(&out, c < 0 ? 0xFFFD : static_cast<char32_t>(c));
  }
  return out;
}

bool FromUtf8Strict(std::string_view s, std::u16string* out) {
  out->clear();
  const unsigned char* u = reinterpret_cast<const unsigned char*>(s.data());
  size_t i = 0;
  while (i < s.size()) {
    long c = DecodeUtf8(u, s.size(), i);
    if (c < 0) return false;
    AppendUtf16(out, static_cast<char32_t>(c));
  }
  return true;
}

WCHAR FoldCase(WCHAR c) { return towupper16(c); }

std::u16string FoldCase(std::u16string_view s) {
  std::u16string out(s);
  for (char16_t& c : out) c = towupper16(c);
  return out;
}

bool SameFolded(std::u16string_view a, std::u16string_view b) {
  // Folding maps one unit to one unit, so strings of different length cannot match.
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i] != b[i] && towupper16(a[i]) != towupper16(b[i])) return false;
  return true;
}

std::u16string LowerCase(std::u16string_view s) {
  std::u16string out(s);
  for (char16_t& c : out) c = towlower16(c);
  return out;
}

}  // namespace vt
