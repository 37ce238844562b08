// Code page conversion: Windows-1252 (the ANSI code page) and UTF-8.
#include "text/runtime_internal.h"
#include "text/unicode.h"

#include <string>

namespace {

// 0x80-0x9F of Windows-1252. The five bytes the code page leaves undefined
// (0x81, 0x8D, 0x8F, 0x90, 0x9D) stand for the control characters of the same
// value, so that every byte converts both ways.
constexpr WCHAR kHigh[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// The byte for a character, or -1 when the code page has none.
int WideToAnsi(WCHAR c) {
  if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return c;
  for (int i = 0; i < 32; ++i)
    if (kHigh[i] == c) return 0x80 + i;
  return -1;
}

enum class Page { Ansi, Utf8, Bad };

Page PageOf(UINT codePage) {
  switch (codePage) {
    case CP_ACP:
    case CP_OEMCP:
    case CP_1252: return Page::Ansi;
    case CP_UTF8: return Page::Utf8;
    default: return Page::Bad;
  }
}

// Stores a converted unit when there is room; counts it either way.
template <class T>
struct Output {
  T* dst;
  int cap;  // 0: only count
  int count = 0;
  bool overflow = false;

  void Put(T c) {
    if (cap) {
      if (count >= cap) {
        overflow = true;
        return;
      }
      dst[count] = c;
    }
    ++count;
  }
};

}  // namespace

namespace vt {
WCHAR AnsiToWide(BYTE b) { return b < 0x80 || b >= 0xA0 ? static_cast<WCHAR>(b) : kHigh[b - 0x80]; }
}  // namespace vt

int MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR src, int srcLen, LPWSTR dst, int dstLen) {
  Page page = PageOf(codePage);
  if (page == Page::Bad || !src || srcLen == 0 || srcLen < -1 || dstLen < 0 || (dstLen > 0 && !dst)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  size_t n = srcLen < 0 ? std::char_traits<char>::length(src) + 1 : static_cast<size_t>(srcLen);
  const unsigned char* s = reinterpret_cast<const unsigned char*>(src);
  Output<WCHAR> out{dst, dstLen};
  if (page == Page::Ansi) {
    for (size_t i = 0; i < n && !out.overflow; ++i) out.Put(vt::AnsiToWide(s[i]));
  } else {
    size_t i = 0;
    while (i < n && !out.overflow) {
      long c = vt::DecodeUtf8(s, n, i);
      if (c < 0) {
        if (flags & MB_ERR_INVALID_CHARS) {
          SetLastError(ERROR_NO_UNICODE_TRANSLATION);
          return 0;
        }
        c = 0xFFFD;
      }
      std::u16string units;
      vt::AppendUtf16(&units, static_cast<char32_t>(c));
      for (char16_t u : units) out.Put(u);
    }
  }
  if (out.overflow) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  return out.count;
}

int WideCharToMultiByte(UINT codePage, DWORD flags, LPCWSTR src, int srcLen, LPSTR dst, int dstLen,
                        LPCSTR defaultChar, LPBOOL usedDefault) {
  (void)flags;
  Page page = PageOf(codePage);
  if (page == Page::Bad || !src || srcLen == 0 || srcLen < -1 || dstLen < 0 || (dstLen > 0 && !dst) ||
      (page == Page::Utf8 && (defaultChar || usedDefault))) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  size_t n = srcLen < 0 ? std::char_traits<char16_t>::length(src) + 1 : static_cast<size_t>(srcLen);
  if (usedDefault) *usedDefault = FALSE;
  Output<char> out{dst, dstLen};
  for (size_t i = 0; i < n && !out.overflow; ++i) {
    uint32_t c = src[i];
    bool pair = c >= 0xD800 && c <= 0xDBFF && i + 1 < n && src[i + 1] >= 0xDC00 && src[i + 1] <= 0xDFFF;
    if (page == Page::Ansi) {
      int b = pair ? -1 : WideToAnsi(static_cast<WCHAR>(c));
      if (pair) ++i;  // one replacement for the whole pair
      if (b < 0) {
        b = static_cast<unsigned char>(defaultChar ? *defaultChar : '?');
        if (usedDefault) *usedDefault = TRUE;
      }
      out.Put(static_cast<char>(b));
      continue;
    }
    if (pair) {
      c = 0x10000 + ((c - 0xD800) << 10) + (src[++i] - 0xDC00);
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      c = 0xFFFD;
    }
    char bytes[4];
    int len = vt::EncodeUtf8(c, bytes);
    // A character's bytes go out whole or not at all.
    if (out.cap && out.count + len > out.cap) {
      out.overflow = true;
      break;
    }
    for (int k = 0; k < len; ++k) out.Put(bytes[k]);
  }
  if (out.overflow) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  return out.count;
}
