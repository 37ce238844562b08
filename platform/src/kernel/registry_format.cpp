#include "kernel/registry_format.h"

#include "text/unicode.h"

#include <cstdio>

namespace vt::reg {

namespace {

constexpr size_t kHexLineWidth = 76;  // wrap hex lists as the export format does

const char kHexDigits[] = "0123456789abcdef";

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
    if (i + 1 == n) return ch == 0;
    if (ch < 0x20 || ch > 0x7E) return false;
  }
  return false;
}

void AppendHex(std::string* line, const std::vector<BYTE>& data, std::string* out) {
  for (size_t i = 0; i < data.size(); ++i) {
    line->push_back(kHexDigits[data[i] >> 4]);
    line->push_back(kHexDigits[data[i] & 15]);
    if (i + 1 < data.size()) {
      line->push_back(',');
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
    for (size_t i = 0; i + 2 < v.data.size(); i += 2) text += static_cast<char>(v.data[i]);
    line += QuoteName(text);
  } else if (v.type == REG_DWORD && v.data.size() == 4) {
    char buf[16];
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
  std::string* error;

  bool Fail(const char* what) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "line %zu: ", lineNo);
    *error = buf;
    *error += what;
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
      if (pos >= rest.size() && !more) return p.Fail("hex list ends with a comma");
    }
    if (!more) return true;
    if (p.next >= p.lines.size()) return p.Fail("continuation line missing at the end of the file");
    rest = p.lines[p.next++];
    p.lineNo = p.next;
  }
}

bool ParseValueLine(Parser& p, const std::string& line, Section* section) {
  Value v;
  size_t pos = 0;
  if (line[0] == '@') {
    pos = 1;
  } else {
    std::string name;
    if (!ParseQuoted(p, line, &pos, &name)) return false;
    if (!FromUtf8Strict(name, &v.name)) return p.Fail("value name is not UTF-8");
    if (v.name.empty()) return p.Fail("empty value name (the default value is @)");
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
    for (int i = 0; i < 4; ++i) v.data.push_back(static_cast<BYTE>(d >> (8 * i)));
  } else if (rest.compare(0, 4, "hex:") == 0) {
    v.type = REG_BINARY;
    if (!ParseHexList(p, rest.substr(4), &v.data)) return false;
  } else if (rest.compare(0, 4, "hex(") == 0) {
    size_t close = rest.find("):");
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
  std::string path = line.substr(1, line.size() - 2);
  if (!path.empty() && path[0] == '-') return p.Fail("key deletions are not registry contents");
  size_t slash = path.find('\\');
  section->root = path.substr(0, slash);
  if (section->root != "HKEY_CLASSES_ROOT" && section->root != "HKEY_CURRENT_USER" &&
      section->root != "HKEY_LOCAL_MACHINE" && section->root != "HKEY_USERS")
    return p.Fail("unknown root key");
  while (slash != std::string::npos) {
    size_t start = slash + 1;
    slash = path.find('\\', start);
    std::string name = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    if (name.empty()) return p.Fail("empty key name in the path");
    std::u16string wide;
    if (!FromUtf8Strict(name, &wide)) return p.Fail("key name is not UTF-8");
    if (wide.size() > kMaxKeyName) return p.Fail("key name longer than 255 characters");
    if (section->path.size() == kMaxKeyDepth) return p.Fail("key deeper than 512 levels");
    section->path.push_back(std::move(wide));
  }
  return true;
}

}  // namespace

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

bool ParseRegistry(const std::string& text, std::vector<Section>* sections, std::string* error) {
  Parser p;
  p.error = error;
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
  bool header = false;
  while (p.next < p.lines.size()) {
    std::string line = p.lines[p.next++];
    p.lineNo = p.next;
    size_t pos = 0;
    SkipBlanks(line, &pos);
    if (pos == line.size() || line[pos] == ';') continue;  // blank line or comment
    line.erase(0, pos);
    if (!header) {
      while (!line.empty() && (line.back() == ' ' || line.back() == '\t')) line.pop_back();
      if (line != "REGEDIT4") return p.Fail("the file does not start with REGEDIT4");
      header = true;
      continue;
    }
    if (line[0] == '[') {
      sections->emplace_back();
      if (!ParseSectionLine(p, line, &sections->back())) return false;
    } else if (line[0] == '"' || line[0] == '@') {
      if (sections->empty()) return p.Fail("value outside of any key");
      if (!ParseValueLine(p, line, &sections->back())) return false;
    } else {
      return p.Fail("unexpected text");
    }
  }
  if (!header) {
    *error = "the file is empty";
    return false;
  }
  return true;
}

}  // namespace vt::reg
