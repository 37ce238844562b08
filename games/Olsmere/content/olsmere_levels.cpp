/*
 * Turns text levels into checked Level values and packs them into the two binary records.
 * LoadLevels passes ParseLevel and CheckLevel to the framework's loader. ParseLevel settles the
 * syntax and fills codes row by row; CheckLevel then builds the records with MapRecord and
 * MaskRecord, runs the game's own reader over them and applies the rules on objects, elevators and
 * the plan. CheckLevel indexes codes by cell and skills by plan step, so it needs a Level that
 * ParseLevel completed. A failure comes back as false with one message, and the first fault ends
 * the work.
 */
#include "olsmere_levels.h"

#include <vtcontent/game_generator.h>
#include <vtcontent/level_text.h>

#include <sstream>

namespace olsmere_content {

namespace {

namespace ol = olsmere_level;
using ol::kCols;
using ol::kRows;

// The position here is the skill's index everywhere: in Level::skills, in a plan step and in the
// order of the six counts on a "skills" line. Reordering the names changes what existing level
// files mean.
const char* const kSkillNames[ol::kSkills] = {"build", "dig-down", "dig-across", "dismiss", "block", "float"};

// Cells count row by row: with 20 columns, cell 45 is row 2, column 5, and prints as the file's
// line of row 2, then column 6. A row without a recorded line falls back to its own number counted
// from 1.
std::string Where(const Level& l, int cell) {
  const int row = cell / kCols, col = cell % kCols;
  const int line = row < int(l.lines.size()) ? l.lines[size_t(row)] : row + 1;
  return l.name + ":" + std::to_string(line) + ":" + std::to_string(col + 1);
}

// The constant false lets a caller set the message and return in one statement; a null error drops
// the text.
bool Fail(std::string* error, const std::string& what) {
  if (error) *error = what;
  return false;
}

// The whole of a number word, or false.
bool Number(const std::string& word, int* out) {
  if (word.empty()) return false;
  size_t used = 0;
  try {
    const long v = std::stol(word, &used, 10);
    // stol stops at the first character it can't use, so "12x" gives 12 with used at 2 and is
    // refused by the length test. The range keeps the cast to int exact where long is wider. Words
    // without digits or too large for long throw and end in the catch.
    if (used != word.size() || v < -1000000 || v > 1000000) return false;
    *out = int(v);
  } catch (...) {
    return false;
  }
  return true;
}

}  // namespace

int SkillOfName(const std::string& name) {
  for (int i = 0; i < ol::kSkills; i++)
    if (name == kSkillNames[i]) return i;
  return -1;
}

// The "?" keeps a bad index from putting a null pointer into a message.
const char* SkillName(int skill) { return skill >= 0 && skill < ol::kSkills ? kSkillNames[skill] : "?"; }

// Works on a local Level and moves it to out at the very end, so a refused file leaves the
// caller's Level untouched.
bool ParseLevel(const std::string& name, const std::string& text, Level* out, std::string* error) {
  Level l;
  l.name = name;
  int lineNo = 0;
  bool inMap = false, seen[4] = {};
  // Captures lineNo by reference, so one lambda names whichever line the loop has reached.
  auto at = [&]() { return name + ":" + std::to_string(lineNo) + ": "; };
  for (const vtcontent::LevelTextLine& each : vtcontent::LevelTextLines(text)) {
    const std::string& line = each.text;
    lineNo = each.number;
    // After "map" the keywords and '#' comments no longer apply: each line is a row of tiles. A
    // blank line between rows therefore fails on its width, and only after the 15th row are blank
    // lines skipped. The map has to come last in the file.
    if (inMap) {
      if (int(l.lines.size()) == kRows) {
        if (line.empty()) continue;
        return Fail(error, at() + "more than 15 map rows");
      }
      if (int(line.size()) != kCols) return Fail(error, at() + "a map row of " + std::to_string(line.size()) + " characters, not 20");
      for (int c = 0; c < kCols; c++) {
        const int code = ol::CodeOfChar(line[size_t(c)]);
        if (code < 0)
          return Fail(error, at() + "column " + std::to_string(c + 1) + ": '" + line.substr(size_t(c), 1) +
                                 "' is no tile (levels/README.md)");
        l.codes.push_back(uint8_t(code));
      }
      // Recorded only once the whole row is accepted, so the size of lines is also the number of
      // finished rows.
      l.lines.push_back(lineNo);
      continue;
    }
    if (vtcontent::IsBlankOrComment(line, '#')) continue;
    std::istringstream words(line);
    std::string key;
    words >> key;
    std::vector<std::string> args;
    for (std::string w; words >> w;) args.push_back(w);
    // index is the slot in seen, in the order of kKeys below: 0 time, 1 interval, 2 workers, with
    // 3 left to skills. The two lists must stay in step, or the missing-line message names the
    // wrong key.
    auto one = [&](int* v, int index) {
      if (args.size() != 1 || !Number(args[0], v)) return Fail(error, at() + key + " takes one number");
      if (seen[index]) return Fail(error, at() + key + " given twice");
      seen[index] = true;
      return true;
    };
    if (key == "time") {
      if (!one(&l.time, 0)) return false;
    } else if (key == "interval") {
      if (!one(&l.interval, 1)) return false;
    } else if (key == "workers") {
      if (!one(&l.workers, 2)) return false;
    } else if (key == "skills") {
      if (args.size() != size_t(ol::kSkills)) return Fail(error, at() + "skills takes six counts");
      if (seen[3]) return Fail(error, at() + "skills given twice");
      seen[3] = true;
      for (int i = 0; i < ol::kSkills; i++)
        if (!Number(args[size_t(i)], &l.skills[i])) return Fail(error, at() + "skills takes six counts");
    } else if (key == "plan") {
      ol::PLANSTEP step{};
      // "plan block 145 39 after 4" has five arguments and gives skill 4, point (145, 39), saved
      // 4. With three arguments saved keeps its initial value. args[3] is read only once the size
      // is known to be 5.
      const bool after = args.size() == 5 && args[3] == "after";
      if ((args.size() != 3 && !after) || (step.skill = SkillOfName(args[0])) < 0 || !Number(args[1], &step.mx) ||
          !Number(args[2], &step.my) || (after && !Number(args[4], &step.saved)))
        return Fail(error, at() + "plan takes a skill, a mask point and maybe \"after\" saved workers "
                                  "(plan block 145 39 after 4)");
      l.plan.push_back(step);
    } else if (key == "map") {
      if (!args.empty()) return Fail(error, at() + "map takes nothing; its rows follow");
      inMap = true;
    } else {
      return Fail(error, at() + "unknown line '" + key + "'");
    }
  }
  static const char* const kKeys[4] = {"time", "interval", "workers", "skills"};
  for (int i = 0; i < 4; i++)
    if (!seen[i]) return Fail(error, name + ": no " + kKeys[i] + " line");
  // Also catches a file without a "map" line, which arrives here with 0 rows.
  if (int(l.lines.size()) != kRows)
    return Fail(error, name + ": " + std::to_string(l.lines.size()) + " map rows, not 15");
  *out = std::move(l);
  return true;
}

bool CheckLevel(const Level& l, std::string* error) {
  // What the game's reader refuses.
  const std::vector<uint8_t> map = MapRecord(l), mask = MaskRecord(l);
  ol::REFUSAL why;
  if (!ol::ReadLevel(0, map.data(), map.size(), mask.data(), mask.size(), nullptr, &why))
    return Fail(error, l.name + ": " + ol::DescribeRefusal(why));
  // Number accepts values up to a million either way, so the narrower range for counts has to be
  // enforced here.
  for (int i = 0; i < ol::kSkills; i++)
    if (l.skills[i] < 0 || l.skills[i] > 99)
      return Fail(error, l.name + ": a count of " + SkillName(i) + " outside 0 ... 99");
  // What the level places: four objects of a kind, elevators with a stop.
  int objects[ol::kCodeCount] = {}, elevators = 0;
  for (int cell = 0; cell < ol::kCells; cell++) {
    const int code = l.codes[size_t(cell)];
    const int kind = ol::kTileCodes[code].kind;
    // The increment comes last in the chain, so only object kinds reach it; kind 13 lies inside
    // the range but is exempt from the limit.
    if (kind >= ol::KIND_OBJECT_A && kind <= ol::KIND_OBJECT_C && kind != 13 &&
        ++objects[kind] > ol::kMaxObjectsPerKind)
      return Fail(error, Where(l, cell) + ": a fifth object '" + std::string(1, ol::CharOfCode(code)) + "'");
    if (kind == ol::KIND_LIFT_UP || kind == ol::KIND_LIFT_DOWN) {
      if (++elevators > ol::kMaxElevators) return Fail(error, Where(l, cell) + ": more than 20 elevators");
      // One row up or down in the same column: going up from cell 45 the search visits 25 and 5,
      // then leaves the map at -15 and ends.
      const int step = kind == ol::KIND_LIFT_UP ? -kCols : kCols;
      bool stop = false;
      for (int c = cell + step; c >= 0 && c < ol::kCells && !stop; c += step)
        stop = ol::kTileCodes[l.codes[size_t(c)]].kind == ol::KIND_LIFT_STOP;
      if (!stop)
        return Fail(error, Where(l, cell) + ": an elevator without a stop " +
                               (kind == ol::KIND_LIFT_UP ? "above it" : "below it") + " in its column");
    }
  }
  // The plan: points where a worker stands (clear, on solid ground), no more
  // of a skill than the level gives.
  int used[ol::kSkills] = {};
  if (l.plan.size() > size_t(ol::kMaxPlanSteps)) return Fail(error, l.name + ": more than 64 plan steps");
  for (const ol::PLANSTEP& s : l.plan) {
    if (s.mx < 0 || s.mx >= ol::kMaskWidth || s.my < 0 || s.my >= ol::kMaskHeight)
      return Fail(error, l.name + ": a plan point (" + std::to_string(s.mx) + ", " + std::to_string(s.my) +
                             ") outside the mask");
    if (!ol::MaskBit(mask, s.mx, s.my + 1) || ol::MaskBit(mask, s.mx, s.my))
      return Fail(error, l.name + ": no worker stands at the plan point (" + std::to_string(s.mx) + ", " +
                             std::to_string(s.my) + ")");
    // The step must be reachable before the last worker is saved: with 10 workers, "after 9" is
    // the highest accepted.
    if (s.saved < 0 || s.saved >= l.workers)
      return Fail(error, l.name + ": a plan step after " + std::to_string(s.saved) + " saved workers of " +
                             std::to_string(l.workers));
    if (++used[s.skill] > l.skills[s.skill])
      return Fail(error, l.name + ": the plan uses more " + SkillName(s.skill) + " than the level gives");
  }
  return true;
}

std::vector<uint8_t> MapRecord(const Level& l) {
  return ol::WriteMap(ol::MakeHeader(l.time, l.interval, l.workers, l.skills), l.codes, l.plan);
}

// The mask comes from the tile codes alone, so it can't disagree with the map record of the same
// Level.
std::vector<uint8_t> MaskRecord(const Level& l) { return ol::MaskFromCodes(l.codes); }

bool LoadLevels(const std::string& contentFolder, std::vector<Level>* out, std::string* error) {
  return vtcontent::LoadLevelFiles<Level>(contentFolder, ParseLevel, CheckLevel, out, error);
}

}  // namespace olsmere_content
