// The wsprintf family on UTF-16 text.
#include "text/runtime_internal.h"

#include <cstring>

namespace {

// Collects the output into a buffer of cap characters (terminator included),
// remembering whether anything had to be dropped.
class Sink {
 public:
  Sink(WCHAR* buf, size_t cap) : buf_(buf), cap_(cap) {}

  void Put(WCHAR c) {
    // One place is kept for the terminator: with cap_ 4, three characters are stored and the
    // fourth sets cut_. So len_ stays below cap_ and Finish can write at len_.
    if (len_ + 1 < cap_)
      buf_[len_++] = c;
    else
      cut_ = true;
  }
  void Repeat(WCHAR c, int n) {
    for (int i = 0; i < n; ++i) Put(c);
  }
  // Terminates the text; the number of characters written before the terminator.
  size_t Finish() {
    if (cap_) buf_[len_] = 0;
    return len_;
  }
  bool cut() const { return cut_; }

 private:
  WCHAR* buf_;
  size_t cap_;
  size_t len_ = 0;
  bool cut_ = false;
};

enum class Size { Default, Short, Long, LongLong, Pointer };

// One conversion as parsed from the format. precision -1 means none was given, which differs from
// 0: a number 0 prints "0" with the first and nothing with the second.
struct Field {
  bool left = false, zero = false, alt = false, plus = false, space = false;
  int width = 0;
  int precision = -1;
  Size size = Size::Default;
};

// Pads a piece of text of len characters to the width, on the side the flags say.
template <class Emit>
void Padded(Sink& out, const Field& field, int len, Emit emit) {
  // The width is a minimum; a longer piece is printed whole.
  int pad = field.width > len ? field.width - len : 0;
  if (!field.left) out.Repeat(u' ', pad);
  emit();
  if (field.left) out.Repeat(u' ', pad);
}

// Works out the digits, the prefix and the leading zeros first, because Padded needs the full
// length before anything is written.
void Integer(Sink& out, const Field& field, unsigned long long magnitude, bool negative, int base, bool upper,
             bool isSigned) {
  // The longest case is a 64-bit value in octal, 22 digits; zeros asked for by the precision are
  // counted apart and never stored here.
  WCHAR digits[24];
  int n = 0;
  const char* set = upper ? "0123456789ABCDEF" : "0123456789abcdef";
  // Digits come lowest first and are written out backwards below. A value of 0 yields none, which
  // the next line makes up for.
  for (unsigned long long v = magnitude; v; v /= static_cast<unsigned>(base)) digits[n++] = set[v % static_cast<unsigned>(base)];
  if (field.precision < 0 && n == 0) digits[n++] = u'0';  // an explicit precision of 0 prints no digit for 0
  int zeros = field.precision > n ? field.precision - n : 0;
  WCHAR prefix[2];
  int prefixLen = 0;
  if (isSigned) {
    if (negative)
      prefix[prefixLen++] = u'-';
    else if (field.plus)
      prefix[prefixLen++] = u'+';
    else if (field.space)
      prefix[prefixLen++] = u' ';
  }
  // The 0x belongs to the prefix, so zero padding goes after it: "%#06x" with 255 gives 0x00ff. A
  // value of 0 gets no 0x.
  if (field.alt && base == 16 && magnitude) prefix[prefixLen++] = u'0', prefix[prefixLen++] = upper ? u'X' : u'x';
  // '#' makes an octal number start with 0: 8 gives 010, while a 0 already printed as a digit gets
  // no second one.
  if (field.alt && base == 8 && zeros == 0 && (n == 0 || digits[n - 1] != u'0')) zeros = 1;
  int len = prefixLen + zeros + n;
  // The 0 flag pads with zeros after the sign, unless '-' or a precision is given.
  if (field.zero && !field.left && field.precision < 0 && field.width > len) {
    // "%05d" with -42 has len 3, so two zeros are added and the result is -0042. len then equals
    // the width, and Padded adds no spaces.
    zeros += field.width - len;
    len = field.width;
  }
  Padded(out, field, len, [&] {
    for (int i = 0; i < prefixLen; ++i) out.Put(prefix[i]);
    out.Repeat(u'0', zeros);
    while (n) out.Put(digits[--n]);
  });
}

template <class Char, class Convert>
void Text(Sink& out, const Field& field, const Char* s, Convert convert) {
  // Stands in for a null pointer and obeys width and precision like other text: "%.3s" gives
  // "(nu".
  static const Char null[] = {'(', 'n', 'u', 'l', 'l', ')', 0};
  if (!s) s = null;
  int len = 0;
  while (s[len] && (field.precision < 0 || len < field.precision)) ++len;
  Padded(out, field, len, [&] {
    for (int i = 0; i < len; ++i) out.Put(convert(s[i]));
  });
}

// Goes through Windows-1252, so the byte 0x80 becomes 0x20AC. One byte gives one character, which
// lets Text use the source length for the padding.
WCHAR Narrow(char c) { return vt::AnsiToWide(static_cast<BYTE>(c)); }
WCHAR Wide(WCHAR c) { return c; }

// Formats into out; what does not fit is dropped and marks the text as cut.
void Format(Sink& out, const WCHAR* format, va_list args) {
  if (!format) return;
  for (const WCHAR* p = format; *p; ++p) {
    if (*p != u'%') {
      out.Put(*p);
      continue;
    }
    const WCHAR* start = p++;
    Field field;
    // Flags may come in any order and repeat. A leading 0 is taken here, so the width read next
    // starts with another digit.
    for (;; ++p) {
      if (*p == u'-') field.left = true;
      else if (*p == u'0') field.zero = true;
      else if (*p == u'#') field.alt = true;
      else if (*p == u'+') field.plus = true;
      else if (*p == u' ') field.space = true;
      else break;
    }
    if (*p == u'*') {
      field.width = va_arg(args, int);
      // A negative width argument means left-aligned: -8 acts like the '-' flag with width 8.
      if (field.width < 0) field.left = true, field.width = -field.width;
      ++p;
    } else {
      while (*p >= u'0' && *p <= u'9') field.width = field.width * 10 + (*p++ - u'0');
    }
    if (*p == u'.') {
      ++p;
      // A '.' with no digits after it is a precision of 0.
      field.precision = 0;
      if (*p == u'*') {
        field.precision = va_arg(args, int);
        // A negative precision argument counts as no precision at all.
        if (field.precision < 0) field.precision = -1;
        ++p;
      } else {
        while (*p >= u'0' && *p <= u'9') field.precision = field.precision * 10 + (*p++ - u'0');
      }
    }
    // Bounds the padding one field can ask for.
    if (field.width > 4096) field.width = 4096;
    bool wideFlag = false;
    if (*p == u'h') {
      field.size = Size::Short, ++p;
    } else if (*p == u'l' && p[1] == u'l') {
      field.size = Size::LongLong, p += 2;
    } else if (*p == u'l' || *p == u'w') {
      // wideFlag makes "%lS" and "%lC" take wide arguments, which S and C alone do not.
      field.size = Size::Long, wideFlag = true, ++p;
    } else if (*p == u'I' && p[1] == u'6' && p[2] == u'4') {
      // Tested before the bare I, which would take only the letter: "%I64d" would then print 64d
      // and leave its argument unread.
      field.size = Size::LongLong, p += 3;
    } else if (*p == u'I' && p[1] == u'3' && p[2] == u'2') {
      field.size = Size::Long, p += 3;
    } else if (*p == u'I') {
      field.size = Size::Pointer, ++p;
    }
    WCHAR type = *p;
    switch (type) {
      case u'd':
      case u'i': {
        // Each argument must be read with the type it was passed as, or the ones after it go
        // wrong. A short arrives as an int and is cut back here: "%hd" with 65535 prints -1.
        long long v;
        // 'l' is the handheld's 32-bit long.
        if (field.size == Size::LongLong) v = va_arg(args, long long);
        else if (field.size == Size::Pointer) v = va_arg(args, intptr_t);
        else if (field.size == Size::Short) v = static_cast<short>(va_arg(args, int));
        else v = va_arg(args, int);
        // Negated as unsigned, because the lowest long long has no positive counterpart in its own
        // type.
        unsigned long long m = v < 0 ? 0ull - static_cast<unsigned long long>(v) : static_cast<unsigned long long>(v);
        Integer(out, field, m, v < 0, 10, false, true);
        break;
      }
      case u'u':
      case u'x':
      case u'X':
      case u'o': {
        unsigned long long v;
        if (field.size == Size::LongLong) v = va_arg(args, unsigned long long);
        else if (field.size == Size::Pointer) v = va_arg(args, uintptr_t);
        else if (field.size == Size::Short) v = static_cast<unsigned short>(va_arg(args, unsigned));
        else v = va_arg(args, unsigned);
        int base = type == u'u' ? 10 : type == u'o' ? 8 : 16;
        Integer(out, field, v, false, base, type == u'X', false);
        break;
      }
      case u'p': {
        Field ptr = field;
        // Prints all the digits of a pointer, 16 where it has 8 bytes, in capitals and without 0x.
        // Having a precision also switches off the 0 flag in Integer.
        ptr.precision = static_cast<int>(sizeof(void*) * 2);
        ptr.alt = false;
        Integer(out, ptr, reinterpret_cast<uintptr_t>(va_arg(args, void*)), false, 16, true, false);
        break;
      }
      case u'c':
      case u'C': {
        // %c is a wide character, %C a narrow one; h and l choose explicitly.
        bool narrow = field.size == Size::Short || (type == u'C' && !wideFlag);
        int v = va_arg(args, int);
        WCHAR c = narrow ? Narrow(static_cast<char>(v)) : static_cast<WCHAR>(v);
        Padded(out, field, 1, [&] { out.Put(c); });
        break;
      }
      case u's':
      case u'S': {
        bool narrow = field.size == Size::Short || (type == u'S' && !wideFlag);
        // The caller's pointer must match this choice: "%s" reads UTF-16, "%hs" and "%S" read
        // bytes.
        if (narrow)
          Text(out, field, va_arg(args, const char*), Narrow);
        else
          Text(out, field, va_arg(args, const WCHAR*), Wide);
        break;
      }
      case u'%':
        out.Put(u'%');
        break;
      case 0:
        // A lone '%' at the end: copied as it stands.
        for (const WCHAR* q = start; q < p; ++q) out.Put(*q);
        // p is on the terminator, and another turn of the loop would step past it.
        return;
      default:
        // An unknown type is copied as it stands.
        out.Put(type);
        break;
    }
  }
}

// wvsprintfW is given no buffer size, so it writes at most 1023 characters and the terminator.
constexpr size_t kUnboundedLimit = 1024;

// Text that does not fit gives -1, yet the buffer holds its beginning, terminated: "hello" with n
// 4 leaves "hel". With no buffer or n 0 nothing is written.
int Bounded(WCHAR* buf, size_t n, const WCHAR* format, va_list args) {
  if (!buf || n == 0) return -1;
  Sink out(buf, n);
  Format(out, format, args);
  size_t len = out.Finish();
  return out.cut() ? -1 : static_cast<int>(len);
}

}  // namespace

int wvsprintfW(LPWSTR buf, LPCWSTR format, va_list args) {
  if (!buf) return 0;
  Sink out(buf, kUnboundedLimit);
  Format(out, format, args);
  // Unlike Bounded, this returns the count of characters written even when the text was cut.
  return static_cast<int>(out.Finish());
}

int wsprintfW(LPWSTR buf, LPCWSTR format, ...) {
  va_list args;
  va_start(args, format);
  int n = wvsprintfW(buf, format, args);
  va_end(args);
  return n;
}

int wvnsprintfW(LPWSTR buf, int n, LPCWSTR format, va_list args) {
  // n is tested before the cast, since a negative value would become a huge size.
  return n > 0 ? Bounded(buf, static_cast<size_t>(n), format, args) : -1;
}

int wnsprintfW(LPWSTR buf, int n, LPCWSTR format, ...) {
  va_list args;
  va_start(args, format);
  int r = wvnsprintfW(buf, n, format, args);
  va_end(args);
  return r;
}

int _snwprintf(WCHAR* buf, size_t n, const WCHAR* format, ...) {
  va_list args;
  va_start(args, format);
  int r = Bounded(buf, n, format, args);
  va_end(args);
  return r;
}

int swprintf(WCHAR* buf, size_t n, const WCHAR* format, ...) {
  va_list args;
  va_start(args, format);
  int r = Bounded(buf, n, format, args);
  va_end(args);
  return r;
}
