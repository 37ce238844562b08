/*
 * Turns registry sections into REGEDIT4 text and reads such text back, dropping what does not read
 * instead of stopping there. Writing goes from FormatRegistry to FormatValue, which picks the
 * quoted, dword or hex form and leaves wrapping to AppendHex. Reading first splits the text into
 * lines inside a Parser, whose read position and failure reason the line parsers share;
 * ParseHexList moves that position itself when it takes continuation lines. ParseRegistry hands
 * values to the latest section and collects failures as BadLines, which DescribeBadLines
 * condenses. Both directions must agree on escapes and byte order, or values stop reading back
 * unchanged.
 */
#include "kernel/registry_format.h"

#include "text/unicode.h"

#include <algorithm>
#include <cstdio>

namespace vt::reg {

namespace {

constexpr size_t kHexLineWidth = 76;  // wrap hex lists as the export format does

const char kHexDigits[] = "0123456789abcdef";

// Working byte by byte is enough for UTF-8, because the bytes of a multi-byte character are all
// 0x80 or above and cannot match a quote or backslash. ParseQuoted undoes exactly these two
// escapes.
std::string QuoteName(const std::string& utf8) {
  std::string out = "\"";
  for (char c : utf8) {
    if (c == '\\' || c == '"') out += '\\';
    out += c;
  }
  out += '"';
  return out;
}

// A REG_SZ that can be written as a quoted string and read back to the same
// bytes: printable ASCII characters followed by exactly one terminator.
bool IsPlainString(const std::vector<BYTE>& data) {
  if (data.size() < 2 || data.size() % 2 != 0) return false;
  size_t n = data.size() / 2;
  for (size_t i = 0; i < n; ++i) {
    unsigned ch = data[2 * i] | (data[2 * i + 1] << 8);
    // The last unit must be the terminator. An earlier zero fails the range test below, so 41 00
    // 00 00 passes, while 41 00 00 00 00 00 goes out as hex and keeps its second terminator.
    if (i + 1 == n) return ch == 0;
    if (ch < 0x20 || ch > 0x7E) return false;
  }
  return false;
}

// Finished lines go to *out and the unfinished one stays in *line, which the caller must append
// afterwards. *line arrives holding the name and prefix, so these count towards the width of the
// first line.
void AppendHex(std::string* line, const std::vector<BYTE>& data, std::string* out) {
  for (size_t i = 0; i < data.size(); ++i) {
    line->push_back(kHexDigits[data[i] >> 4]);
    line->push_back(kHexDigits[data[i] & 15]);
    if (i + 1 < data.size()) {
      line->push_back(',');
      // The test comes after a comma, so a break can't follow the last byte and a continuation
      // line has at least one byte. A full continuation line holds 25 bytes: 2 blanks and 25 times
      // 3 characters make 77, the first length to reach 76, and the backslash comes on top.
      if (line->size() >= kHexLineWidth) {
        *out += *line;
        *out += "\\\n";
        line->assign("  ");
      }
    }
  }
}

std::string FormatValue(const Value& v) {
  std::string name;
  if (v.name.empty()) {
    name = "@";
  } else {
    std::string utf8;
    ToUtf8Strict(v.name, &utf8);  // names are checked when they are set
    name = QuoteName(utf8);
  }
  std::string out;
  std::string line = name + "=";
  if (v.type == REG_SZ && IsPlainString(v.data)) {
    std::string text;
    // Takes the low byte of each UTF-16 unit and stops before the terminator: for 41 00 00 00, i =
    // 0 adds "A" and i = 2 ends the loop. IsPlainString has made sure the high bytes are zero.
    for (size_t i = 0; i + 2 < v.data.size(); i += 2) text += static_cast<char>(v.data[i]);
    line += QuoteName(text);
  } else if (v.type == REG_DWORD && v.data.size() == 4) {
    char buf[16];
    // Little-endian, so 05 00 00 00 becomes dword:00000005. The top byte is made unsigned before
    // the shift because a value of 0x80 or more would run into the sign bit of an int.
    unsigned d = v.data[0] | (v.data[1] << 8) | (v.data[2] << 16) | (static_cast<unsigned>(v.data[3]) << 24);
    std::snprintf(buf, sizeof buf, "dword:%08x", d);
    line += buf;
  } else {
    if (v.type == REG_BINARY) {
      line += "hex:";
    } else {
      char buf[24];
      std::snprintf(buf, sizeof buf, "hex(%x):", static_cast<unsigned>(v.type));
      line += buf;
    }
    AppendHex(&line, v.data, &out);
  }
  out += line;
  out += '\n';
  return out;
}

// ---- parsing ----

struct Parser {
  std::vector<std::string> lines;  // without line ends
  size_t next = 0;                 // index of the next line to read
  size_t lineNo = 0;               // 1-based number of the line being parsed
  std::string why;                 // what the last line that failed did wrong

  // Returns false so that a parser can record the reason and leave in one statement.
  bool Fail(const char* what) {
    why = what;
    return false;
  }
};

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

void SkipBlanks(const std::string& s, size_t* pos) {
  while (*pos < s.size() && (s[*pos] == ' ' || s[*pos] == '\t')) ++*pos;
}

// A quoted string at s[*pos] == '"'; \\ and \" are the only escapes.
bool ParseQuoted(Parser& p, const std::string& s, size_t* pos, std::string* out) {
  size_t i = *pos + 1;
  out->clear();
  while (true) {
    if (i >= s.size()) return p.Fail("unterminated string");
    char c = s[i];
    if (c == '"') break;
    if (c == '\\') {
      if (i + 1 >= s.size() || (s[i + 1] != '\\' && s[i + 1] != '"')) return p.Fail("bad escape in string");
      out->push_back(s[i + 1]);
      i += 2;
      continue;
    }
    out->push_back(c);
    ++i;
  }
  *pos = i + 1;
  return true;
}

// The comma-separated hex bytes after "hex:" or "hex(N):", following
// continuation lines (a line that ends in a backslash goes on in the next).
bool ParseHexList(Parser& p, std::string rest, std::vector<BYTE>* out) {
  while (true) {
    while (!rest.empty() && (rest.back() == ' ' || rest.back() == '\t')) rest.pop_back();
    // The backslash is taken off before the bytes are read, so the loop below sees nothing but hex
    // pairs, commas and blanks.
    bool more = !rest.empty() && rest.back() == '\\';
    if (more) rest.pop_back();
    size_t pos = 0;
    while (true) {
      SkipBlanks(rest, &pos);
      if (pos >= rest.size()) break;
      if (pos + 1 >= rest.size()) return p.Fail("bad hex byte");
      int hi = HexValue(rest[pos]), lo = HexValue(rest[pos + 1]);
      if (hi < 0 || lo < 0) return p.Fail("bad hex byte");
      out->push_back(static_cast<BYTE>(hi * 16 + lo));
      pos += 2;
      SkipBlanks(rest, &pos);
      if (pos >= rest.size()) break;
      if (rest[pos] != ',') return p.Fail("expected a comma between hex bytes");
      ++pos;
      SkipBlanks(rest, &pos);
      // A trailing comma is fine when another line follows: "05,00,\" yields two bytes and the
      // next line supplies the rest. An empty list such as "hex:" also reads and gives a value
      // without data.
      if (pos >= rest.size() && !more) return p.Fail("hex list ends with a comma");
    }
    if (!more) return true;
    if (p.next >= p.lines.size()) return p.Fail("continuation line missing at the end of the file");
    // Advancing the shared position here keeps ParseRegistry from reading the continuation again
    // as a line of its own.
    rest = p.lines[p.next++];
    p.lineNo = p.next;
  }
}

bool ParseValueLine(Parser& p, const std::string& line, Section* section) {
  // Built locally and added to the section at the very end, so a line that fails halfway leaves no
  // partial value behind.
  Value v;
  size_t pos = 0;
  if (line[0] == '@') {
    pos = 1;
  } else {
    std::string name;
    if (!ParseQuoted(p, line, &pos, &name)) return false;
    if (!FromUtf8Strict(name, &v.name)) return p.Fail("value name is not UTF-8");
    if (v.name.empty()) return p.Fail("empty value name (the default value is @)");
    if (!ValidName(v.name, kMaxValueName)) return p.Fail("value name too long or with control characters");
  }
  SkipBlanks(line, &pos);
  if (pos >= line.size() || line[pos] != '=') return p.Fail("expected '=' after the value name");
  ++pos;
  SkipBlanks(line, &pos);
  std::string rest = line.substr(pos);
  if (!rest.empty() && rest[0] == '"') {
    std::string text;
    size_t at = 0;
    if (!ParseQuoted(p, rest, &at, &text)) return false;
    SkipBlanks(rest, &at);
    if (at != rest.size()) return p.Fail("text after the string");
    std::u16string wide;
    if (!FromUtf8Strict(text, &wide)) return p.Fail("string is not UTF-8");
    v.type = REG_SZ;
    // Stores UTF-16 little-endian plus one terminator, so "A" becomes 41 00 00 00. Text outside
    // ASCII is accepted here as well, although FormatValue writes such strings as hex.
    for (char16_t ch : wide) {
      v.data.push_back(static_cast<BYTE>(ch & 0xFF));
      v.data.push_back(static_cast<BYTE>(ch >> 8));
    }
    v.data.push_back(0);
    v.data.push_back(0);
  } else if (rest.compare(0, 6, "dword:") == 0) {
    std::string digits = rest.substr(6);
    while (!digits.empty() && (digits.back() == ' ' || digits.back() == '\t')) digits.pop_back();
    if (digits.size() != 8) return p.Fail("bad dword (not eight hex digits)");
    unsigned d = 0;
    for (char c : digits) {
      int h = HexValue(c);
      if (h < 0) return p.Fail("bad dword");
      d = d * 16 + static_cast<unsigned>(h);
    }
    v.type = REG_DWORD;
    // Lowest byte first, the reverse of the assembly in FormatValue.
    for (int i = 0; i < 4; ++i) v.data.push_back(static_cast<BYTE>(d >> (8 * i)));
  } else if (rest.compare(0, 4, "hex:") == 0) {
    v.type = REG_BINARY;
    if (!ParseHexList(p, rest.substr(4), &v.data)) return false;
  } else if (rest.compare(0, 4, "hex(") == 0) {
    size_t close = rest.find("):");
    // The digits start at index 4, so a closing position of 4 means none and 12 means eight, the
    // most that fit the 32-bit type. For "hex(7):" it is 5, and the list starts two characters
    // later.
    if (close == std::string::npos || close == 4 || close > 12) return p.Fail("bad hex(type)");
    unsigned type = 0;
    for (size_t i = 4; i < close; ++i) {
      int h = HexValue(rest[i]);
      if (h < 0) return p.Fail("bad hex(type)");
      type = type * 16 + static_cast<unsigned>(h);
    }
    v.type = type;
    if (!ParseHexList(p, rest.substr(close + 2), &v.data)) return false;
  } else {
    return p.Fail("unknown value data");
  }
  section->values.push_back(std::move(v));
  return true;
}

bool ParseSectionLine(Parser& p, std::string line, Section* section) {
  while (!line.empty() && (line.back() == ' ' || line.back() == '\t')) line.pop_back();
  if (line.size() < 2 || line.back() != ']') return p.Fail("section line does not end with ']'");
  // The last bracket on the line closes the path, so a key name may itself contain ']'.
  std::string path = line.substr(1, line.size() - 2);
  if (!path.empty() && path[0] == '-') return p.Fail("key deletions are not registry contents");
  size_t slash = path.find('\\');
  section->root = path.substr(0, slash);
  if (section->root != "HKEY_CLASSES_ROOT" && section->root != "HKEY_CURRENT_USER" &&
      section->root != "HKEY_LOCAL_MACHINE" && section->root != "HKEY_USERS")
    return p.Fail("unknown root key");
  // Each pass takes the name between two backslashes: HKEY_USERS\A\B gives "A", then "B", and then
  // no further backslash ends the loop. A trailing or doubled backslash shows up as an empty name
  // and fails. A bare root skips the loop and leaves the path empty.
  while (slash != std::string::npos) {
    size_t start = slash + 1;
    slash = path.find('\\', start);
    std::string name = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    if (name.empty()) return p.Fail("empty key name in the path");
    std::u16string wide;
    if (!FromUtf8Strict(name, &wide)) return p.Fail("key name is not UTF-8");
    if (wide.size() > kMaxKeyName) return p.Fail("key name longer than 255 characters");
    if (!ValidName(wide, kMaxKeyName)) return p.Fail("key name with control characters");
    // Tested before the push, so 512 names are accepted and the 513th fails.
    if (section->path.size() == kMaxKeyDepth) return p.Fail("key deeper than 512 levels");
    section->path.push_back(std::move(wide));
  }
  return true;
}

}  // namespace

// An empty list yields just the header line, which ParseRegistry accepts as a whole file without
// keys.
std::string FormatRegistry(const std::vector<Section>& sections) {
  std::string out = "REGEDIT4\n";
  for (const Section& s : sections) {
    out += "\n[";
    out += s.root;
    for (const std::u16string& name : s.path) {
      std::string utf8;
      ToUtf8Strict(name, &utf8);  // names are checked when keys are made
      out += '\\';
      out += utf8;
    }
    out += "]\n";
    for (const Value& v : s.values) out += FormatValue(v);
  }
  return out;
}

bool ParseRegistry(const std::string& text, std::vector<Section>* sections, std::vector<BadLines>* bad) {
  Parser p;
  size_t start = 0;
  if (text.compare(0, 3, "\xEF\xBB\xBF") == 0) start = 3;  // a byte-order mark
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    p.lines.push_back(std::move(line));
    start = end + 1;
  }
  sections->clear();
  bad->clear();
  // Lines first to last do not read; a second reason for the same line
  // joins the first.
  auto drop = [&](size_t first, size_t last, const std::string& why) {
    if (!bad->empty() && bad->back().first == first) {
      bad->back().last = std::max(bad->back().last, last);
      bad->back().why += "; " + why;
      return;
    }
    bad->push_back({first, last, why});
  };
  bool header = false, any = false;
  bool keyDropped = false;  // the values that follow belong to a key line that did not read
  size_t droppedKeyLine = 0;
  while (p.next < p.lines.size()) {
    std::string line = p.lines[p.next++];
    // The position was just moved past the line, so as a 0-based index of the next line it equals
    // the 1-based number of this one.
    p.lineNo = p.next;
    const size_t first = p.lineNo;
    size_t pos = 0;
    SkipBlanks(line, &pos);
    if (pos == line.size() || line[pos] == ';') continue;  // blank line or comment
    line.erase(0, pos);
    any = true;
    if (!header) {
      // The header is looked for on the first line that is not blank; a
      // file without it is damaged, but its lines are read all the same.
      header = true;
      std::string word = line;
      while (!word.empty() && (word.back() == ' ' || word.back() == '\t')) word.pop_back();
      if (word == "REGEDIT4") continue;
      drop(first, first, "the file does not start with REGEDIT4");
    }
    if (line[0] == '[') {
      Section section;
      if (ParseSectionLine(p, line, &section)) {
        sections->push_back(std::move(section));
        keyDropped = false;
      } else {
        drop(first, first, p.why);
        keyDropped = true;
        droppedKeyLine = first;
      }
    } else if (line[0] == '"' || line[0] == '@') {
      bool ok = false;
      // Without this test the values would land in sections->back(), the last key that did read,
      // and so change an unrelated key.
      if (keyDropped) {
        p.why = "a value of the key on line " + std::to_string(droppedKeyLine) + ", which does not read";
      } else if (sections->empty()) {
        p.why = "value outside of any key";
      } else {
        ok = ParseValueLine(p, line, &sections->back());
      }
      if (!ok) {
        // A hex list that does not read takes its continuation lines with it.
        if (line.find("=hex") != std::string::npos) {
          auto continues = [&](size_t index) {
            std::string l = p.lines[index];
            while (!l.empty() && (l.back() == ' ' || l.back() == '\t' || l.back() == '\r')) l.pop_back();
            return !l.empty() && l.back() == '\\';
          };
          while (p.next < p.lines.size() && continues(p.next - 1)) ++p.next;
        }
        drop(first, std::max(first, p.next), p.why);
      }
    } else {
      drop(first, first, "unexpected text");
    }
  }
  if (!any) drop(1, 1, "the file is empty");
  return bad->empty();
}

std::string DescribeBadLines(const std::vector<BadLines>& bad) {
  constexpr size_t kShown = 8;
  std::string out;
  for (size_t i = 0; i < bad.size() && i < kShown; ++i) {
    if (i) out += "; ";
    out += bad[i].first == bad[i].last ? "line " + std::to_string(bad[i].first)
                                       : "lines " + std::to_string(bad[i].first) + "-" + std::to_string(bad[i].last);
    out += ": " + bad[i].why;
  }
  // With ten entries, eight are spelled out and "; and 2 more" follows.
  if (bad.size() > kShown) out += "; and " + std::to_string(bad.size() - kShown) + " more";
  return out;
}

// Length is counted in UTF-16 units, so a character outside the basic plane uses two. An empty
// name passes; both line parsers refuse it themselves.
bool ValidName(const std::u16string& s, size_t maxLen) {
  if (s.size() > maxLen) return false;
  for (size_t i = 0; i < s.size(); ++i) {
    char16_t c = s[i];
    if (c < 0x20) return false;
    if (c >= 0xD800 && c <= 0xDBFF) {
      if (i + 1 >= s.size() || s[i + 1] < 0xDC00 || s[i + 1] > 0xDFFF) return false;
      // Steps over the low half just checked, which would otherwise be taken for an unpaired
      // surrogate on the next pass.
      ++i;
    } else if (c >= 0xDC00 && c <= 0xDFFF) {
      return false;
    }
  }
  return true;
}

}  // namespace vt::reg
