/*
 * Turns level text files into checked level records. ParseLevel reads each grid row and its
 * optional traffic words into a Level, and CheckLevel then proves that the level is playable: the
 * record must pass the level reader, and each house door must be reachable from the start cell.
 * LoadLevels hands both to the shared file loader. Errors come back as text naming the level and,
 * where a cell or row is to blame, its place in the file.
 */
#include "dravolet_levels.h"

#include <vtcontent/game_generator.h>
#include <vtcontent/level_text.h>

#include <algorithm>
#include <climits>
#include <deque>
#include <sstream>

namespace dravolet_content {

namespace {

namespace dl = dravolet_level;

// The tile code of a cell character; -1 for none.
int CodeOf(char c) {
  // A character's position gives its code: '-' is 8 and '3' is 18. Reordering either string
  // changes the tiles of existing levels.
  static const char kFootpaths[] = "-|+8624179" "3";  // codes 8 to 18
  static const char kCrossings[] = "_!#^}v{LFQJ";    // codes 19 to 29
  switch (c) {
    case '.': return 0;
    case '=': return 1;
    case 'r': return 2;
    case 's': return 3;
    case 't': return 4;
    case 'T': return 5;
    case 'W': return 6;
    case 'X': return 7;
    default: break;
  }
  for (int i = 0; kFootpaths[i]; i++)
    if (kFootpaths[i] == c) return 8 + i;
  for (int i = 0; kCrossings[i]; i++)
    if (kCrossings[i] == c) return 19 + i;
  // Doors and walls alternate, two codes to a house: 'C' gives kFirstHouseCode + 4 and 'c' gives
  // kFirstHouseCode + 5.
  if (c >= 'A' && c <= 'E') return dl::kFirstHouseCode + 2 * (c - 'A');      // a house's door
  if (c >= 'a' && c <= 'e') return dl::kFirstHouseCode + 1 + 2 * (c - 'a');  // its walls
  return -1;
}

// Cells the traveller may walk on (its own open destination aside).
bool Walkable(int code) { return (code >= 0 && code <= 4) || (code >= 8 && code <= 29); }

// file:line:column of a cell.
std::string Where(const Level& l, int row, int col) {
  // Grid rows and file lines differ because blank and comment lines are skipped, so the line
  // number kept while parsing is used. Without one, the row number stands in.
  const int line = row >= 0 && row < int(l.lines.size()) ? l.lines[size_t(row)] : row + 1;
  return l.name + ":" + std::to_string(line) + ":" + std::to_string(col + 1);
}

// Accepts a number only if it fills the whole word: for "12x" stol stops after 2 of 3 characters,
// so it is refused. On failure out keeps its value.
bool ParseInt(const std::string& s, long lo, long hi, long* out) {
  if (s.empty()) return false;
  size_t used = 0;
  try {
    const long v = std::stol(s, &used);
    if (used != s.size() || v < lo || v > hi) return false;
    *out = v;
    return true;
  } catch (...) {
    // stol throws both for text that is no number and for a value too large for a long.
    return false;
  }
}

}  // namespace

bool ParseLevel(const std::string& name, const std::string& text, Level* out, std::string* error) {
  // Filled locally and copied out at the end, so a refused level leaves the caller's untouched.
  Level l;
  l.name = name;
  std::vector<std::string> grid;
  std::vector<std::vector<std::string>> specs;
  for (const vtcontent::LevelTextLine& at : vtcontent::LevelTextLines(text)) {
    const std::string& line = at.text;
    std::istringstream words(line);
    std::vector<std::string> w;
    for (std::string word; words >> word;) w.push_back(word);
    // A semicolon marks a comment only in the first column; after a space it would be read as a
    // grid row.
    if (w.empty() || line[0] == ';') continue;
    // grid, specs and l.lines grow together, so one row index serves all three.
    grid.push_back(w[0]);
    specs.emplace_back(w.begin() + 1, w.end());
    l.lines.push_back(at.number);
  }
  if (grid.empty()) {
    *error = name + ": no grid";
    return false;
  }
  l.cols = int(grid[0].size());
  l.rows = int(grid.size());
  for (int r = 0; r < l.rows; r++) {
    const std::string& row = grid[size_t(r)];
    if (int(row.size()) != l.cols) {
      *error = Where(l, r, 0) + ": the row has " + std::to_string(row.size()) + " cells, the first " +
               std::to_string(l.cols);
      return false;
    }
    for (int c = 0; c < l.cols; c++) {
      const int code = CodeOf(row[size_t(c)]);
      if (code < 0) {
        *error = Where(l, r, c) + ": unknown cell '" + std::string(1, row[size_t(c)]) + "'";
        return false;
      }
      l.tiles.push_back(uint8_t(code));
    }
    // The row's traffic: direction (< right to left, > left to right), speed
    // step, spacing pattern, phase (* at random); a lane row must give it.
    const std::vector<std::string>& w = specs[size_t(r)];
    dl::DRAVOLETROW info = {0, 0, 0, 0};
    if (w.empty()) {
      // The row's first cell alone decides whether it counts as a lane row. Other rows may omit
      // the traffic and keep the zeros.
      if (dl::IsLaneCode(l.tiles[size_t(r * l.cols)])) {
        *error = Where(l, r, 0) + ": a lane row needs its traffic (direction speed pattern phase)";
        return false;
      }
    } else {
      long speed = 0, pattern = 0, phase = 0;
      // The size test must come first, since the rest index w[0] to w[3]. For example, "> 4 17 *"
      // gives direction 0, speed 4, pattern 17 and kRandomPhase.
      const bool ok = w.size() == 4 && (w[0] == "<" || w[0] == ">") && ParseInt(w[1], 0, 15, &speed) &&
                      ParseInt(w[2], 0, 255, &pattern) &&
                      (w[3] == "*" || ParseInt(w[3], INT32_MIN, INT32_MAX, &phase));
      if (!ok) {
        *error = Where(l, r, l.cols) +
                 ": the row's traffic is not \"<direction < or >> <speed 0-15> <pattern 0-255> <phase or *>\"";
        return false;
      }
      info.direction = w[0] == "<" ? 1 : 0;
      info.speed = int(speed);
      info.pattern = int(pattern);
      info.phase = w[3] == "*" ? dl::kRandomPhase : int32_t(phase);
    }
    l.rowInfo.push_back(info);
  }
  *out = l;
  return true;
}

bool CheckLevel(const Level& l, std::string* error) {
  // What the level map's reader refuses.
  const std::vector<uint8_t> record = LevelRecord(l);
  int at = -1;
  // Reads back the very bytes LevelRecord produces; only the verdict and the position are used
  // here.
  const dl::Refusal why = dl::ReadLevel(record.data(), record.size(), nullptr, &at);
  if (why != dl::Refusal::kNone) {
    std::string where = l.name;
    // For these two refusals the position is a cell index: with 10 columns, 23 means row 2, column
    // 3, counted from 0. For the others it is a row, or negative when there is none.
    if (why == dl::Refusal::kCodeAbove39 || why == dl::Refusal::kSecondHouse)
      where = Where(l, at / l.cols, at % l.cols);
    else if (at >= 0)
      where = Where(l, at, 0);
    *error = where + ": " + dl::RefusalReason(why);
    return false;
  }
  // Every house, and a route from the start cell to its door over the cells
  // the traveller may walk.
  const int cells = l.cols * l.rows;
  const int start = dl::StartRow(l.rows) * l.cols + dl::StartCol(l.cols);
  std::vector<bool> reached(size_t(cells), false);
  std::deque<int> todo;
  // If the start cell cannot be walked on, the queue stays empty and the first house that has a
  // door is reported as having no route.
  if (Walkable(l.tiles[size_t(start)])) {
    reached[size_t(start)] = true;
    todo.push_back(start);
  }
  while (!todo.empty()) {
    const int at2 = todo.front();
    todo.pop_front();
    const int c = at2 % l.cols, r = at2 / l.cols;
    const int nc[4] = {c, c + 1, c, c - 1}, nr[4] = {r - 1, r, r + 1, r};
    for (int d = 0; d < 4; d++) {
      // Columns are checked before the index is formed; otherwise the right neighbour of a row's
      // last cell would be the first cell of the next row.
      if (nc[d] < 0 || nr[d] < 0 || nc[d] >= l.cols || nr[d] >= l.rows) continue;
      const int n = nr[d] * l.cols + nc[d];
      if (reached[size_t(n)]) continue;
      const int code = l.tiles[size_t(n)];
      if (!Walkable(code) && dl::HouseOf(code) < 0) continue;
      // Marked on discovery, so a cell is queued at most once and the search ends.
      reached[size_t(n)] = true;
      if (Walkable(code)) todo.push_back(n);  // a door is reached, not walked through
    }
  }
  for (int house = 0; house < dl::kHouses; house++) {
    const int door = dl::kFirstHouseCode + 2 * house;
    const auto it = std::find(l.tiles.begin(), l.tiles.end(), uint8_t(door));
    const char letter = char('A' + house);
    if (it == l.tiles.end()) {
      *error = l.name + ": house " + std::string(1, letter) + " has no door (every level has the five houses)";
      return false;
    }
    const int cell = int(it - l.tiles.begin());
    if (!reached[size_t(cell)]) {
      *error = Where(l, cell / l.cols, cell % l.cols) + ": no route joins house " + std::string(1, letter) +
               " to the start cell (" + std::to_string(dl::StartCol(l.cols) + 1) + ", row " +
               std::to_string(dl::StartRow(l.rows) + 1) + ")";
      return false;
    }
  }
  return true;
}

// CheckLevel and the generator's packing step share this function, so the form that is checked is
// the form that is packed.
std::vector<uint8_t> LevelRecord(const Level& l) { return dl::WriteLevel(l.cols, l.rows, l.tiles, l.rowInfo); }

bool LoadLevels(const std::string& contentFolder, std::vector<Level>* out, std::string* error) {
  return vtcontent::LoadLevelFiles(contentFolder, ParseLevel, CheckLevel, out, error);
}

}  // namespace dravolet_content
