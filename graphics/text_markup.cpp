// The text markup parser and its item list.
#include <quarrin/text_markup.h>

#include <cstdint>
#include <cstring>

#include <quarrin/mem.h>

namespace {

// FACENAME has number false although it takes an argument: its quoted name is read by a branch of
// its own in MarkupParse.
struct KEYWORD {
  const char* name;
  WORD code;
  INT value;       // the fixed value of keywords without an argument
  bool number;     // a colon and a number follow
};

// In matching order: a word selects the first keyword that begins with it.
const KEYWORD kKeywords[] = {
    {"FACENAME", MARKUP_FACENAME, 0, false}, {"HEIGHT", MARKUP_HEIGHT, 0, true},
    {"COLOR", MARKUP_COLOR, 0, true},        {"BOLD", MARKUP_BOLD, 700, false},
    {"NORMAL", MARKUP_NORMAL, 400, false},   {"ITALIC", MARKUP_ITALIC, 0, true},
    {"UNDERLINE", MARKUP_UNDERLINE, 0, true}, {"TABS", MARKUP_TABS, 0, true},
    {"LEFT", MARKUP_LEFT, 0, false},         {"CENTER", MARKUP_CENTER, 1, false},
    {"RIGHT", MARKUP_RIGHT, 2, false},
};

constexpr WCHAR kCtrlZ = 0x1A;

// The size of an item with its text, rounded up to a multiple of 4 so that the next header stays
// aligned: 14 bytes become 16. MarkupNext steps by the same formula, so both must change together.
UINT ItemSize(UINT length) { return (UINT(sizeof(MARKUPITEM)) + length * UINT(sizeof(WCHAR)) + 3) & ~3u; }

// Adds one item at the end of the buffer. The length is stored as a WORD and MarkupNext steps by
// that stored value, so callers must keep it within 16 bits.
BOOL Append(MARKUPBUFFER& out, WORD kind, INT value, const WCHAR* text, UINT length) {
  const UINT size = ItemSize(length);
  // Summed in 64 bits, so that a huge buffer cannot wrap the total; past 32 bits nothing is
  // appended and the call fails.
  const uint64_t room = uint64_t(out.bytes.Size()) + size + 100;
  BYTE* at = room <= 0xFFFFFFFFu ? out.bytes.AppendZeroed(size, UINT(room)) : nullptr;
  if (!at) return FALSE;
  MARKUPITEM* item = reinterpret_cast<MARKUPITEM*>(at);
  item->kind = kind;
  item->length = WORD(length);
  item->value = value;
  // The text follows its header directly and no terminator is written, so readers go by length.
  // Items without text pass null, which memcpy must not be given.
  if (length) std::memcpy(item + 1, text, length * sizeof(WCHAR));
  return TRUE;
}

bool IsWordChar(WCHAR c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); }

int HexDigit(WCHAR c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Reads a number at text[i]; false when it is malformed. The magnitude is
// checked digit by digit, so that no length of digits can overflow it.
bool ReadNumber(const WCHAR* text, size_t& i, INT& value) {
  uint32_t magnitude = 0;
  bool negative = false;
  size_t digits = 0;
  if (text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
    i += 2;
    for (int d; (d = HexDigit(text[i])) >= 0; ++i, ++digits) {
      // Tests that magnitude * 16 + d stays within 0x7FFFFFFF before computing it: 0x7FFFFFF
      // followed by F passes, 0x8000000 followed by any digit fails.
      if (magnitude > (0x7FFFFFFFu - uint32_t(d)) / 16) return false;
      magnitude = magnitude * 16 + uint32_t(d);
    }
  } else {
    // Only decimal numbers take a sign. For "-0x10" the loop reads the 0 and stops at the x, so
    // the value is 0 and "x10" is left to the caller.
    if (text[i] == '+' || text[i] == '-') negative = text[i++] == '-';
    for (; text[i] >= '0' && text[i] <= '9'; ++i, ++digits) {
      const uint32_t d = uint32_t(text[i] - '0');
      // The limit is the same for both signs: 2147483647 passes, 2147483648 fails, and so does
      // -2147483648.
      if (magnitude > (0x7FFFFFFFu - d) / 10) return false;
      magnitude = magnitude * 10 + d;
    }
  }
  // A lone sign or a bare "0x" ends up here.
  if (!digits) return false;
  value = negative ? -INT(magnitude) : INT(magnitude);
  return true;
}

}  // namespace

// Compares without regard to case and accepts abbreviations: "b" finds BOLD, "c" finds COLOR
// because it stands before CENTER, and "ce" finds CENTER. A word longer than the name, such as
// "BOLDX", stops at the name's end and does not match. 0 means not found.
WORD MarkupFindKeyword(const WCHAR* word, UINT length) {
  if (!word || !length) return 0;
  for (const KEYWORD& k : kKeywords) {
    UINT n = 0;
    while (n < length && k.name[n]) {
      WCHAR c = word[n];
      if (c >= 'a' && c <= 'z') c = WCHAR(c - 'a' + 'A');
      if (c != WCHAR(k.name[n])) break;
      ++n;
    }
    if (n == length) return k.code;
  }
  return 0;
}

// Appends items to out in text order and closes them with a MARKUP_END item. When it fails, the
// items appended so far stay in out without that end item.
BOOL MarkupParse(const WCHAR* text, MARKUPBUFFER& out) {
  if (!text) return FALSE;
  size_t i = 0;
  for (;;) {
    WCHAR c = text[i];
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
      ++i;
      continue;
    }
    if (c == 0 || c == kCtrlZ) return Append(out, MARKUP_END, 0, nullptr, 0);

    if (c == '"') {
      WCHAR run[kMarkupMaxRun];
      UINT n = 0;
      ++i;
      while (n < kMarkupMaxRun) {
        WCHAR r = text[i];
        // The terminator is not consumed, so the outer loop meets it next and appends the end
        // item.
        if (r == 0) break;
        if (r == '"' || r == '\n' || r == '\r' || r == kCtrlZ) {
          ++i;
          break;
        }
        if (r == '\\') {
          const WCHAR e = text[i + 1];
          ++i;  // the backslash
          if (e == 0 || e == '\n' || e == '\r' || e == kCtrlZ) break;  // e is read as markup
          ++i;
          // Characters without a meaning of their own stand for themselves, which is how a quote
          // or a backslash gets into a run.
          r = e == 't' ? WCHAR('\t') : e == 'r' ? WCHAR('\r') : e == 'n' ? WCHAR('\n') : e == 'c' ? WCHAR(0xA9) : e;
        } else {
          ++i;
        }
        run[n++] = r;
      }
      if (!Append(out, MARKUP_RUN, 0, run, n)) return FALSE;
      continue;
    }

    if (c == '/') {
      const size_t start = ++i;
      while (IsWordChar(text[i])) ++i;
      // A slash with no word after it gives length 0, hence code 0, and fails the parse like an
      // unknown word.
      const WORD code = MarkupFindKeyword(text + start, UINT(i - start));
      if (!code) return FALSE;
      // The search returned only the code, so its row is looked up again. The loop needs no bound
      // because the code came from this table.
      const KEYWORD* k = kKeywords;
      while (k->code != code) ++k;
      if (code == MARKUP_FACENAME) {
        if (text[i] != ':' || text[i + 1] != '"') return FALSE;
        i += 2;  // reading goes on here unless a whole name follows
        size_t end = i;
        while (text[end] && text[end] != '"') ++end;
        if (text[end] == '"' && end > i) {
          UINT n = UINT(end - i);
          // A long name is cut in the item only; i still moves past the whole name and its closing
          // quote.
          if (n > kMarkupMaxFace) n = kMarkupMaxFace;
          if (!Append(out, code, 0, text + i, n)) return FALSE;
          i = end + 1;
        }
        continue;
      }
      // Keywords without a number keep the table's value, so /BOLD stores 700; for the others
      // ReadNumber replaces it.
      INT value = k->value;
      if (k->number) {
        if (text[i] != ':') return FALSE;
        ++i;
        if (!ReadNumber(text, i, value)) return FALSE;
      }
      if (!Append(out, code, value, nullptr, 0)) return FALSE;
      continue;
    }

    ++i;  // anything else is ignored
  }
}

void MarkupFree(MARKUPBUFFER& buffer) {
  buffer.bytes.Clear();
}

MARKUPITEM* MarkupFirst(const MARKUPBUFFER& buffer) {
  if (buffer.bytes.Size() < sizeof(MARKUPITEM)) return nullptr;
  return reinterpret_cast<MARKUPITEM*>(buffer.bytes.Data());
}

// The item must lie in this same buffer, since its offset is measured from the buffer's start.
// Null after the end item, or when no further header fits.
MARKUPITEM* MarkupNext(const MARKUPBUFFER& buffer, const MARKUPITEM* item) {
  if (!item || item->kind == MARKUP_END) return nullptr;
  const size_t at = size_t(reinterpret_cast<const BYTE*>(item) - buffer.bytes.Data()) + ItemSize(item->length);
  if (at + sizeof(MARKUPITEM) > buffer.bytes.Size()) return nullptr;
  return reinterpret_cast<MARKUPITEM*>(buffer.bytes.Data() + at);
}
