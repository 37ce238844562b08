// The headless backend's script: one timed action a line.
#include "script.h"

#include <gx.h>
#include <vt/headless.h>

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <sstream>

namespace vt {

namespace {

// Used in both directions: AnswerName goes from id to name, ParseLine from name to id.
struct Answer {
  const char* name;
  int id;
};
const Answer kAnswers[] = {{"ok", IDOK},         {"cancel", IDCANCEL}, {"abort", IDABORT}, {"retry", IDRETRY},
                           {"ignore", IDIGNORE}, {"yes", IDYES},       {"no", IDNO}};

struct KeyName {
  const char* name;
  UINT vk;
};
// Names must be in upper case, because KeyFromName raises its input before comparing. A, B and C
// are the device buttons here; the letter keys are written KEY_A to KEY_Z.
const KeyName kKeyNames[] = {
    {"LEFT", VK_LEFT},       {"RIGHT", VK_RIGHT},     {"UP", VK_UP},         {"DOWN", VK_DOWN},
    {"RETURN", VK_RETURN},   {"ENTER", VK_RETURN},    {"ESCAPE", VK_ESCAPE}, {"ESC", VK_ESCAPE},
    {"SPACE", VK_SPACE},     {"BACK", VK_BACK},       {"TAB", VK_TAB},       {"DELETE", VK_DELETE},
    {"INSERT", VK_INSERT},   {"HOME", VK_HOME},       {"END", VK_END},       {"PRIOR", VK_PRIOR},
    {"NEXT", VK_NEXT},       {"PAUSE", VK_PAUSE},     {"SHIFT", VK_SHIFT},   {"CONTROL", VK_CONTROL},
    {"CTRL", VK_CONTROL},    {"ALT", VK_MENU},        {"MENU", VK_MENU},     {"MULTIPLY", VK_MULTIPLY},
    {"ADD", VK_ADD},         {"SUBTRACT", VK_SUBTRACT}, {"A", VK_GX_A},      {"B", VK_GX_B},
    {"C", VK_GX_C},          {"START", VK_GX_START},
};

// Accepts a number only if it fills the whole string, so "12ms" fails. Base 0 follows the C
// prefixes: 0x10 is 16 and 010 is 8. *v is left alone on failure.
bool ParseInt(const std::string& s, long long* v) {
  if (s.empty()) return false;
  char* end = nullptr;
  // strtoll sets errno on overflow but does not clear it, so an older ERANGE would reject a good
  // number.
  errno = 0;
  long long n = std::strtoll(s.c_str(), &end, 0);
  if (!end || *end || errno == ERANGE) return false;
  *v = n;
  return true;
}

}  // namespace

const char* AnswerName(int id) {
  for (const Answer& a : kAnswers)
    if (a.id == id) return a.name;
  return "?";
}

namespace {

// Returns an empty string on success, else the reason. It reads w[0] unchecked, so the line must
// have at least one word. On failure e may be partly filled, and ParseScript drops it.
std::string ParseLine(const std::vector<std::string>& w, ScriptEvent* e) {
  long long t;
  if (!ParseInt(w[0], &t) || t < 0) return "the line does not begin with a time in milliseconds";
  // Checked before the cast to DWORD, which would otherwise wrap 4294967296 to 0.
  if (t > 0xFFFFFFFFll) return "the time " + w[0] + " is beyond the clock's 4294967295 ms";
  e->time = static_cast<DWORD>(t);
  if (w.size() < 2) return "no action";
  const std::string& verb = w[1];
  // Shared by the four pointer verbs. Negative coordinates are allowed; the range test comes
  // before the casts to int, which could change a larger value.
  auto point = [&](Verb v) -> std::string {
    long long x, y;
    if (w.size() != 4 || !ParseInt(w[2], &x) || !ParseInt(w[3], &y)) return verb + " needs X and Y";
    if (x < INT_MIN || x > INT_MAX || y < INT_MIN || y > INT_MAX) return verb + " has a point beyond 32 bits";
    e->verb = v;
    e->x = static_cast<int>(x);
    e->y = static_cast<int>(y);
    return "";
  };
  if (verb == "tap") return point(Verb::Tap);
  if (verb == "down") return point(Verb::Down);
  if (verb == "move") return point(Verb::Move);
  if (verb == "up") return point(Verb::Up);
  if (verb == "key") {
    if (w.size() != 4) return "key needs down, up or press and a key name";
    if (w[2] == "down") e->verb = Verb::KeyDown;
    else if (w[2] == "up") e->verb = Verb::KeyUp;
    else if (w[2] == "press") e->verb = Verb::KeyPress;
    else return "key needs down, up or press";
    e->vk = headless::KeyFromName(w[3].c_str());
    // 0 can stand for unknown because KeyFromName has no key with that code.
    if (!e->vk) return "unknown key name " + w[3];
    return "";
  }
  if (verb == "text") {
    if (w.size() < 3) return "text needs the characters to type";
    // Only the presence of a word is checked here. Splitting has lost the blanks, so ParseScript
    // takes the text from the line itself.
    e->verb = Verb::Text;
    return "";
  }
  if (verb == "shot") {
    if (w.size() != 3) return "shot needs a file name";
    e->verb = Verb::Shot;
    // A single word, so a file name cannot contain blanks.
    e->file = w[2];
    return "";
  }
  if (verb == "msgbox") {
    if (w.size() != 3) return "msgbox needs an answer";
    for (const Answer& a : kAnswers) {
      if (w[2] == a.name) {
        e->verb = Verb::MsgBox;
        e->answer = a.id;
        return "";
      }
    }
    return "unknown message box answer " + w[2];
  }
  // The comma sets the verb and then yields the empty string that means success. With a further
  // word, as in "quit now", the size test fails and the line ends as an unknown action.
  if (w.size() == 2 && verb == "activate") return e->verb = Verb::Activate, "";
  if (w.size() == 2 && verb == "deactivate") return e->verb = Verb::Deactivate, "";
  if (w.size() == 2 && verb == "help") return e->verb = Verb::Help, "";
  if (w.size() == 2 && verb == "quit") return e->verb = Verb::Quit, "";
  return "unknown action " + verb;
}

// The text of a "text" line: everything after the verb and one blank, so that
// inner and trailing blanks are typed too.
std::string TextOf(const std::string& line) {
  // The first match is the verb itself: only the time stands before it, and no number ParseInt
  // accepts contains "text".
  size_t at = line.find("text");
  if (at == std::string::npos) return "";
  at += 4;
  // "100 text  hi" has two blanks after the verb; one is skipped and " hi" is typed.
  if (at < line.size() && (line[at] == ' ' || line[at] == '\t')) ++at;
  std::string t = line.substr(at);
  // getline removes only the line feed, so a line ending in CR LF still carries its CR.
  if (!t.empty() && t.back() == '\r') t.pop_back();
  return t;
}

}  // namespace

// Appends to events in line order without clearing or sorting them. A bad line is reported and
// skipped while the rest are still parsed, so events may have grown even when the result is false.
bool ParseScript(const std::string& text, std::vector<ScriptEvent>* events, std::string* error) {
  std::istringstream in(text);
  std::string line;
  int number = 0;
  bool ok = true;
  if (error) error->clear();
  while (std::getline(in, line)) {
    ++number;
    // Cut before the line is split or its text taken, so a # can be neither typed by a text line
    // nor used in a file name.
    if (auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
    std::istringstream words(line);
    std::vector<std::string> w;
    for (std::string s; words >> s;) w.push_back(s);
    if (w.empty()) continue;
    ScriptEvent e;
    std::string why = ParseLine(w, &e);
    if (why.empty() && e.verb == Verb::Text) e.file = TextOf(line);
    if (!why.empty()) {
      if (error) {
        // ok is still true at the first bad line, so line breaks come only between messages.
        if (!ok) *error += "\n";
        *error += "line " + std::to_string(number) + ": " + why;
      }
      ok = false;
      continue;
    }
    events->push_back(e);
  }
  return ok;
}

}  // namespace vt

namespace vt::headless {

UINT KeyFromName(const char* name) {
  if (!name || !*name) return 0;
  std::string n;
  // toupper is undefined for negative values, which a plain char above 127 can be, hence the cast.
  for (const char* p = name; *p; ++p) n.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(*p))));
  for (const KeyName& k : kKeyNames)
    if (n == k.name) return k.vk;
  // The virtual keys of the digits equal their character codes, as do those of the letters on the
  // next line.
  if (n.size() == 1 && n[0] >= '0' && n[0] <= '9') return static_cast<UINT>(n[0]);
  if (n.size() == 5 && n.compare(0, 4, "KEY_") == 0 && n[4] >= 'A' && n[4] <= 'Z') return static_cast<UINT>(n[4]);
  if (n.size() >= 2 && n.size() <= 3 && n[0] == 'F') {
    long long f;
    // F5 gives VK_F1 + 4.
    if (ParseInt(n.substr(1), &f) && f >= 1 && f <= 12) return static_cast<UINT>(VK_F1 + f - 1);
  }
  long long v;
  // Any other key can be given by its hexadecimal code from 0x01 to 0xFF: "0x70" gives 112.
  if (n.size() > 2 && n[0] == '0' && n[1] == 'X' && ParseInt(name, &v) && v > 0 && v < 256) return static_cast<UINT>(v);
  return 0;
}

}  // namespace vt::headless
