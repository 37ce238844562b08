/*
 * Turns a level's text grid into the byte record the game reads and refuses levels that could not
 * be played out. ParseLevel checks the form of the text and fills the record; CheckLevel then
 * judges the finished record, ending with a flood fill from below that looks for walled-in bricks.
 * LoadLevels hands both to the shared loader as callbacks. Errors go out as text with the file's
 * name and, where one is known, the line and column.
 */
#include "gantrell_levels.h"

#include <vtcontent/game_generator.h>
#include <vtcontent/level_text.h>

#include <sstream>

namespace gantrell_content {

namespace {

namespace gl = gantrell_level;

bool Fail(std::string* error, const std::string& what) {
  if (error) *error = what;
  return false;
}

// Turns a cell index into file:line:column, counted from 1. With 18 columns, cell 59 is row 3,
// column 5 and is reported as column 6. The line comes from level.lines, since comments and blank
// lines shift the rows; a row without an entry there falls back to its own number.
std::string Where(const Level& l, int cell) {
  const int row = cell / gl::kCols, col = cell % gl::kCols;
  const int line = row < int(l.lines.size()) ? l.lines[size_t(row)] : row + 1;
  return l.name + ":" + std::to_string(line) + ":" + std::to_string(col + 1);
}

}  // namespace

// Digits and 'a' to 'e' give the fixed codes 0-14, and 'A' to 'L' the twelve bricks in order, so
// 'C' is kFirstBrick + 2. Case matters: 'c' is fixed block 12.
int BrickCodeOf(char c) {
  if (c == '.') return gl::kEmpty;
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'e') return 10 + (c - 'a');
  if (c == '*') return gl::kBell;
  if (c >= 'A' && c <= 'L') return gl::kFirstBrick + (c - 'A');
  return -1;
}

int ItemCodeOf(char c) {
  if (c == '.') return gl::kNoItem;
  if (c >= '0' && c <= '9') return c - '0';
  return -1;
}

// A level file: '#' lines are comments; a line "bricks" starts the ten rows
// of brick characters, a line "items" the ten rows of item characters (the
// items may be left out: none).
bool ParseLevel(const std::string& name, const std::string& text, Level* out, std::string* error) {
  // Built apart from out, which a refused file therefore leaves untouched.
  Level level;
  level.name = name;
  // Item bytes keep this 0xFF when the file has no "items" section.
  level.record.assign(gl::kRecordSize, 0xFF);
  int section = 0, rows[2] = {0, 0};
  for (const vtcontent::LevelTextLine& at : vtcontent::LevelTextLines(text)) {
    const std::string& line = at.text;
    const int lineNo = at.number;
    if (vtcontent::IsBlankOrComment(line, '#')) continue;
    if (line == "bricks" || line == "items") {
      const int next = line == "bricks" ? 1 : 2;
      // A heading is refused once its section has a row, so the two sections may come in either
      // order.
      if (rows[next - 1] != 0) return Fail(error, name + ":" + std::to_string(lineNo) + ": a second \"" + line + "\"");
      section = next;
      continue;
    }
    if (section == 0) return Fail(error, name + ":" + std::to_string(lineNo) + ": a grid row before \"bricks\"");
    int& row = rows[section - 1];
    if (row >= gl::kRows)
      return Fail(error, name + ":" + std::to_string(lineNo) + ": more than " + std::to_string(gl::kRows) + " rows");
    if (int(line.size()) != gl::kCols)
      return Fail(error, name + ":" + std::to_string(lineNo) + ": a row of " + std::to_string(line.size()) +
                             " characters, not " + std::to_string(gl::kCols));
    for (int col = 0; col < gl::kCols; col++) {
      const int code = section == 1 ? BrickCodeOf(line[size_t(col)]) : ItemCodeOf(line[size_t(col)]);
      if (code < 0)
        return Fail(error, name + ":" + std::to_string(lineNo) + ":" + std::to_string(col + 1) + ": '" +
                               std::string(1, line[size_t(col)]) + "' is no " + (section == 1 ? "brick" : "item"));
      // Both grids share one layout, the items starting at kItemOffset: with 18 columns, row 3,
      // column 5 is byte 59 of its grid.
      level.record[size_t((section == 1 ? 0 : gl::kItemOffset) + row * gl::kCols + col)] = uint8_t(code);
    }
    if (section == 1) level.lines.push_back(lineNo);
    row++;
  }
  // Too many rows were refused above, so this catches grids that are too short.
  if (rows[0] != gl::kRows)
    return Fail(error, name + ": " + std::to_string(rows[0]) + " brick rows, not " + std::to_string(gl::kRows));
  if (rows[1] != 0 && rows[1] != gl::kRows)
    return Fail(error, name + ": " + std::to_string(rows[1]) + " item rows, not " + std::to_string(gl::kRows));
  *out = std::move(level);
  return true;
}

// The first row the command bar leaves in sight.
constexpr int kFirstOpenRow = 2;

// The order matters: bricks outside the safe columns are refused before the flood fill, which does
// not visit those columns and would report such bricks as unreachable.
bool CheckLevel(const Level& level, std::string* error) {
  const uint8_t* r = level.record.data();
  const gl::CHECK check = gl::CheckRecord(r, level.record.size());
  if (check.why != gl::Refusal::kNone)
    return Fail(error, (check.cell >= 0 ? Where(level, check.cell) : level.name) + ": " + gl::RefusalText(check.why));
  for (int cell = 0; cell < gl::kCells; cell++) {
    const int col = cell % gl::kCols;
    if (gl::IsBrick(r[cell]) && (col < gl::kFirstSafeColumn || col > gl::kLastSafeColumn))
      return Fail(error, Where(level, cell) + ": a brick outside level columns 1-15 (not on every display)");
  }
  // The command bar lies over the field's first two rows on every display:
  // a brick there could not be seen.
  for (int cell = 0; cell < kFirstOpenRow * gl::kCols; cell++)
    if (r[cell] != gl::kEmpty)
      return Fail(error, Where(level, cell) + ": something in rows 0-1, under the command bar");
  // A ball comes from below: every cell of columns 1-15 that is no fixed
  // block and joins the open space below the bricks, side by side or up and
  // down, is reached (a brick in the way breaks).
  bool reached[gl::kCells] = {};
  std::vector<int> todo;
  for (int col = gl::kFirstSafeColumn; col <= gl::kLastSafeColumn; col++) {
    const int cell = (gl::kRows - 1) * gl::kCols + col;
    // The fill starts from the open cells of the bottom row; a fixed block there is no way in.
    if (!gl::IsFixed(r[cell])) {
      reached[cell] = true;
      todo.push_back(cell);
    }
  }
  while (!todo.empty()) {
    const int cell = todo.back();
    todo.pop_back();
    const int row = cell / gl::kCols, col = cell % gl::kCols;
    const int next[4][2] = {{row - 1, col}, {row + 1, col}, {row, col - 1}, {row, col + 1}};
    for (const auto& n : next) {
      if (n[0] < 0 || n[0] >= gl::kRows || n[1] < gl::kFirstSafeColumn || n[1] > gl::kLastSafeColumn) continue;
      const int c = n[0] * gl::kCols + n[1];
      if (reached[c] || gl::IsFixed(r[c])) continue;
      // Marked when pushed, not when popped, so a cell enters the list once and the loop ends.
      reached[c] = true;
      todo.push_back(c);
    }
  }
  for (int cell = 0; cell < gl::kCells; cell++)
    if (gl::IsBrick(r[cell]) && !reached[cell])
      return Fail(error, Where(level, cell) + ": a brick no ball reaches from below past the fixed blocks");
  return true;
}

std::vector<uint8_t> LevelRecord(const Level& level) { return level.record; }

// ParseLevel runs before CheckLevel can make sense: the latter needs a full record and the line
// numbers.
bool LoadLevels(const std::string& contentFolder, std::vector<Level>* out, std::string* error) {
  return vtcontent::LoadLevelFiles<Level>(contentFolder, ParseLevel, CheckLevel, out, error);
}

}  // namespace gantrell_content
