// Wide-string functions on UTF-16 text.
#include <windows.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

// ---- case mapping ----
// ASCII, Latin-1, Latin Extended-A, basic Greek and Cyrillic.

WCHAR towupper16(WCHAR c) {
  // In this block a small letter and its capital lie 0x20 apart, so the map is a subtraction. The
  // later ranges each have their own distance or parity rule, and characters outside the ranges
  // come back unchanged.
  if (c < 0x80) return (c >= u'a' && c <= u'z') ? static_cast<WCHAR>(c - 0x20) : c;
  if (c < 0x100) {
    // 0xF7 is the division sign in the middle of the letters; without the exception it would turn
    // into 0xD7, the multiplication sign.
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return static_cast<WCHAR>(c - 0x20);
    // The capital of 0xFF lies outside Latin-1, so it needs a case of its own. towlower16 holds
    // the way back.
    if (c == 0xFF) return 0x178;
    return c;
  }
  if (c < 0x180) {
    // Pairs here start on an even code, the capital: 0x101 has bit 0 cleared and becomes 0x100,
    // while 0x100 stays.
    if ((c >= 0x100 && c <= 0x137) || (c >= 0x14A && c <= 0x177)) return static_cast<WCHAR>(c & ~1);
    // The parity is the other way round in these runs. The capital is odd, so 0x13A becomes 0x139
    // and an odd code is left alone.
    if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E)) return (c & 1) ? c : static_cast<WCHAR>(c - 1);
    return c;
  }
  // 0x3C2, the final sigma, has no capital at 0x3A2, which is an unassigned code, so it is left as
  // it is.
  if (c >= 0x3B1 && c <= 0x3C9 && c != 0x3C2) return static_cast<WCHAR>(c - 0x20);
  if (c >= 0x430 && c <= 0x44F) return static_cast<WCHAR>(c - 0x20);
  // These letters pair with 0x400 to 0x40F, a distance of 0x50: 0x451 becomes 0x401.
  if (c >= 0x450 && c <= 0x45F) return static_cast<WCHAR>(c - 0x50);
  return c;
}

WCHAR towlower16(WCHAR c) {
  if (c < 0x80) return (c >= u'A' && c <= u'Z') ? static_cast<WCHAR>(c + 0x20) : c;
  if (c < 0x100) return (c >= 0xC0 && c <= 0xDE && c != 0xD7) ? static_cast<WCHAR>(c + 0x20) : c;
  if (c < 0x180) {
    if ((c >= 0x100 && c <= 0x137) || (c >= 0x14A && c <= 0x177)) return static_cast<WCHAR>(c | 1);
    if (c == 0x178) return 0xFF;
    if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E)) return (c & 1) ? static_cast<WCHAR>(c + 1) : c;
    return c;
  }
  if (c >= 0x391 && c <= 0x3A9 && c != 0x3A2) return static_cast<WCHAR>(c + 0x20);
  if (c >= 0x410 && c <= 0x42F) return static_cast<WCHAR>(c + 0x20);
  if (c >= 0x400 && c <= 0x40F) return static_cast<WCHAR>(c + 0x50);
  return c;
}

int iswspace16(WCHAR c) {
  return c == 0x20 || (c >= 0x09 && c <= 0x0D) || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

int iswdigit16(WCHAR c) { return c >= u'0' && c <= u'9'; }

int iswalpha16(WCHAR c) {
  if (c < 0x80) return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
  // The three single codes are letters that lie below the main block at 0xC0; the two exclusions
  // are the multiplication and division signs.
  if (c < 0x100) return c == 0xAA || c == 0xB5 || c == 0xBA || (c >= 0xC0 && c != 0xD7 && c != 0xF7);
  // Beyond Latin-1 a character counts as a letter if one of the two case maps changes it. The
  // answer therefore follows the ranges of those maps, and widening them widens this too.
  return towlower16(c) != c || towupper16(c) != c;
}

namespace {

int Compare(WCHAR a, WCHAR b) { return a < b ? -1 : a > b ? 1 : 0; }

// Compares by lower case, which also settles the order: '_' (0x5F) sorts before 'a' (0x61) and so
// before 'A'. At most n units are read, and SIZE_MAX leaves the terminator as the only stop.
int FoldedCompare(const WCHAR* a, const WCHAR* b, size_t n) {
  for (size_t i = 0; i < n; ++i) {
    WCHAR x = towlower16(a[i]), y = towlower16(b[i]);
    if (x != y) return Compare(x, y);
    // x equals y here, so one test finds the end of both strings.
    if (!x) return 0;
  }
  return 0;
}

// True for values up to 0xFFFF, null included. A null given to CharUpperW or CharLowerW is thus
// mapped as character 0 and comes back as null.
bool IsSingleChar(const void* p) { return (reinterpret_cast<uintptr_t>(p) >> 16) == 0; }

}  // namespace

// ---- the system's string functions ----

int lstrlenW(LPCWSTR s) { return s ? static_cast<int>(wcslen(s)) : 0; }

LPWSTR lstrcpyW(LPWSTR dst, LPCWSTR src) {
  if (!dst || !src) return nullptr;
  return wcscpy(dst, src);
}

LPWSTR lstrcpynW(LPWSTR dst, LPCWSTR src, int n) {
  // n counts the terminator, so there must be room for at least that. With n = 4, "abcdef" is cut
  // to "abc"; with n = 1 the result is "".
  if (!dst || !src || n < 1) return nullptr;
  int i = 0;
  for (; i < n - 1 && src[i]; ++i) dst[i] = src[i];
  dst[i] = 0;
  return dst;
}

LPWSTR lstrcatW(LPWSTR dst, LPCWSTR src) {
  if (!dst || !src) return nullptr;
  return wcscat(dst, src);
}

int lstrcmpW(LPCWSTR a, LPCWSTR b) {
  // A null sorts before a string, and two nulls are equal.
  if (!a || !b) return a ? 1 : b ? -1 : 0;
  return wcscmp(a, b);
}

int lstrcmpiW(LPCWSTR a, LPCWSTR b) {
  if (!a || !b) return a ? 1 : b ? -1 : 0;
  return FoldedCompare(a, b, SIZE_MAX);
}

// Steps by one UTF-16 unit, so a surrogate pair takes two steps. At the terminator it stays where
// it is.
LPWSTR CharNextW(LPCWSTR p) { return const_cast<LPWSTR>(p && *p ? p + 1 : p); }

LPWSTR CharPrevW(LPCWSTR start, LPCWSTR p) { return const_cast<LPWSTR>(p > start ? p - 1 : start); }

// A pointer whose high bits are clear is one character to convert, as the
// system accepts.
LPWSTR CharUpperW(LPWSTR s) {
  // The answer travels in the pointer value itself: 0x61 comes back as 0x41, and nothing is read
  // from memory.
  if (IsSingleChar(s)) return reinterpret_cast<LPWSTR>(static_cast<uintptr_t>(towupper16(static_cast<WCHAR>(reinterpret_cast<uintptr_t>(s)))));
  return _wcsupr(s);
}

LPWSTR CharLowerW(LPWSTR s) {
  if (IsSingleChar(s)) return reinterpret_cast<LPWSTR>(static_cast<uintptr_t>(towlower16(static_cast<WCHAR>(reinterpret_cast<uintptr_t>(s)))));
  return _wcslwr(s);
}

// ---- the C runtime's wide-string functions ----

size_t wcslen(const WCHAR* s) {
  size_t n = 0;
  while (s[n]) ++n;
  return n;
}

WCHAR* wcscpy(WCHAR* dst, const WCHAR* src) {
  size_t i = 0;
  do {
    // The copy comes before the test, so the terminator is copied too.
    dst[i] = src[i];
  } while (src[i++]);
  return dst;
}

WCHAR* wcsncpy(WCHAR* dst, const WCHAR* src, size_t n) {
  size_t i = 0;
  // If src has n units or more, the loop ends at n and dst gets no terminator: "abc" with n = 3
  // fills three units and no more.
  for (; i < n && src[i]; ++i) dst[i] = src[i];
  // A shorter source is padded with zeros up to n, so dst must have room for n units whatever the
  // length of src.
  for (; i < n; ++i) dst[i] = 0;
  return dst;
}

WCHAR* wcscat(WCHAR* dst, const WCHAR* src) {
  wcscpy(dst + wcslen(dst), src);
  return dst;
}

WCHAR* wcsncat(WCHAR* dst, const WCHAR* src, size_t n) {
  WCHAR* d = dst + wcslen(dst);
  size_t i = 0;
  for (; i < n && src[i]; ++i) d[i] = src[i];
  // The terminator comes on top of the n units, so dst needs room for its old length plus n + 1.
  d[i] = 0;
  return dst;
}

int wcscmp(const WCHAR* a, const WCHAR* b) {
  for (;; ++a, ++b) {
    // The order is that of the 16-bit units, not of code points: a surrogate such as 0xD83D sorts
    // before 0xFF01.
    if (*a != *b) return Compare(*a, *b);
    if (!*a) return 0;
  }
}

int wcsncmp(const WCHAR* a, const WCHAR* b, size_t n) {
  for (size_t i = 0; i < n; ++i) {
    if (a[i] != b[i]) return Compare(a[i], b[i]);
    if (!a[i]) return 0;
  }
  return 0;
}

int _wcsicmp(const WCHAR* a, const WCHAR* b) { return FoldedCompare(a, b, SIZE_MAX); }

int _wcsnicmp(const WCHAR* a, const WCHAR* b, size_t n) { return FoldedCompare(a, b, n); }

const WCHAR* wcschr(const WCHAR* s, WCHAR c) {
  for (;; ++s) {
    // Testing for c before the end lets a search for 0 find the terminator. wcsrchr keeps the same
    // order.
    if (*s == c) return s;
    if (!*s) return nullptr;
  }
}

WCHAR* wcschr(WCHAR* s, WCHAR c) { return const_cast<WCHAR*>(wcschr(static_cast<const WCHAR*>(s), c)); }

const WCHAR* wcsrchr(const WCHAR* s, WCHAR c) {
  const WCHAR* found = nullptr;
  for (;; ++s) {
    if (*s == c) found = s;
    if (!*s) return found;
  }
}

WCHAR* wcsrchr(WCHAR* s, WCHAR c) { return const_cast<WCHAR*>(wcsrchr(static_cast<const WCHAR*>(s), c)); }

const WCHAR* wcsstr(const WCHAR* s, const WCHAR* sub) {
  if (!*sub) return s;
  // The length leaves out the terminator, so wcsncmp tests for a prefix at each position.
  size_t n = wcslen(sub);
  for (; *s; ++s)
    if (*s == *sub && wcsncmp(s, sub, n) == 0) return s;
  return nullptr;
}

WCHAR* wcsstr(WCHAR* s, const WCHAR* sub) { return const_cast<WCHAR*>(wcsstr(static_cast<const WCHAR*>(s), sub)); }

namespace {

// strtoul's rules on UTF-16: leading space, a sign, "0x" for base 16 (or 0),
// "0" for base 0 octal. Answers the magnitude, clamped at limit (overflow set).
unsigned long long ParseInteger(const WCHAR* s, WCHAR** end, int base, unsigned long long limit, bool* negative,
                                bool* overflow) {
  const WCHAR* p = s;
  *negative = false;
  *overflow = false;
  if (base < 0 || base == 1 || base > 36) {
    if (end) *end = const_cast<WCHAR*>(s);
    errno = EINVAL;
    return 0;
  }
  while (iswspace16(*p)) ++p;
  // Steps past either sign, but only a minus sets the flag.
  if (*p == u'+' || *p == u'-') *negative = *p++ == u'-';
  auto digit = [](WCHAR c) -> int {
    if (c >= u'0' && c <= u'9') return c - u'0';
    if (c >= u'a' && c <= u'z') return c - u'a' + 10;
    if (c >= u'A' && c <= u'Z') return c - u'A' + 10;
    // Larger than the highest base, 36, so the terminator and other non-digits end the digit loop
    // in each base.
    return 99;
  };
  // The prefix counts only with a hex digit after it. "0xg" is read as the number 0, and the end
  // pointer is left at the 'x'.
  if ((base == 0 || base == 16) && p[0] == u'0' && (p[1] == u'x' || p[1] == u'X') && digit(p[2]) < 16) {
    p += 2;
    base = 16;
  } else if (base == 0) {
    // The leading 0 is not skipped: it is parsed as an octal digit, so "0" alone still counts as a
    // number.
    base = p[0] == u'0' ? 8 : 10;
  }
  const WCHAR* first = p;
  unsigned long long value = 0;
  for (; digit(*p) < base; ++p) {
    unsigned d = static_cast<unsigned>(digit(*p));
    // Tests before multiplying, so value cannot wrap. With limit 2147483648, base 10 and value
    // 214748364, a digit 8 gives (limit - 8) / 10 = 214748364 and is accepted; a digit 9 gives
    // 214748363 and overflows.
    if (value > (limit - d) / static_cast<unsigned>(base)) {
      *overflow = true;
      // At the limit each further digit overflows again, so value stays put while p still runs to
      // the end of the number.
      value = limit;
    } else if (!*overflow) {
      value = value * static_cast<unsigned>(base) + d;
    }
  }
  // With no digits the end pointer goes back to s itself, before skipped spaces and sign, which
  // tells the caller that nothing was converted.
  if (end) *end = const_cast<WCHAR*>(p == first ? s : p);
  return value;
}

}  // namespace

long wcstol(const WCHAR* s, WCHAR** end, int base) {
  bool negative, overflow;
  // The magnitude may reach LONG_MAX + 1 for a negative number.
  unsigned long long limit = static_cast<unsigned long long>(LONG_MAX) + 1;
  unsigned long long v = ParseInteger(s, end, base, limit, &negative, &overflow);
  // The shared limit lets LONG_MAX + 1 through for the negative case, so a positive number of that
  // size is caught here.
  if (!negative && v > static_cast<unsigned long long>(LONG_MAX)) overflow = true, v = LONG_MAX;
  if (overflow) {
    errno = ERANGE;
    return negative ? LONG_MIN : LONG_MAX;
  }
  // Negating while unsigned keeps LONG_MIN in range; its magnitude does not fit a positive long.
  return negative ? static_cast<long>(0 - v) : static_cast<long>(v);
}

unsigned long wcstoul(const WCHAR* s, WCHAR** end, int base) {
  bool negative, overflow;
  unsigned long long v = ParseInteger(s, end, base, ULONG_MAX, &negative, &overflow);
  if (overflow) {
    errno = ERANGE;
    return ULONG_MAX;
  }
  // A minus sign wraps instead of failing: "-1" gives ULONG_MAX with errno untouched.
  return negative ? static_cast<unsigned long>(0 - v) : static_cast<unsigned long>(v);
}

int _wtoi(const WCHAR* s) { return static_cast<int>(wcstol(s, nullptr, 10)); }

long _wtol(const WCHAR* s) { return wcstol(s, nullptr, 10); }

WCHAR* _wcsdup(const WCHAR* s) {
  if (!s) return nullptr;
  size_t n = wcslen(s) + 1;
  // The caller owns the copy and releases it with free. A failed allocation gives null.
  WCHAR* copy = static_cast<WCHAR*>(std::malloc(n * sizeof(WCHAR)));
  if (copy) std::memcpy(copy, s, n * sizeof(WCHAR));
  return copy;
}

WCHAR* _wcsupr(WCHAR* s) {
  if (!s) return s;
  for (WCHAR* p = s; *p; ++p) *p = towupper16(*p);
  return s;
}

WCHAR* _wcslwr(WCHAR* s) {
  if (!s) return s;
  for (WCHAR* p = s; *p; ++p) *p = towlower16(*p);
  return s;
}
