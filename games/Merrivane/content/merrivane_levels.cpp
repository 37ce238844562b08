#include "merrivane_levels.h"

#include <vtcontent/game_generator.h>
#include <vtcontent/level_text.h>

#include <deque>
#include <map>
#include <sstream>

namespace merrivane_content {

namespace {

namespace ml = merrivane_level;
using ml::kCols;
using ml::kRows;

// The movement flags of a type as the board gives them (hidden types as
// empty unless revealed).
uint32_t FlagsOf(int type, bool revealed) {
  const ml::TILETYPEINFO& t = ml::kTileTypes[type];
  return t.hidden && !revealed ? ml::kTileTypes[ml::TILE_EMPTY].flags : t.flags;
}

bool Ladder(int t) { return t == ml::TILE_LADDER || t == ml::TILE_LADDER_UPDOWN; }
// A cell a figure stands in (empty or a start) with a floor below it.
bool Open(int t) { return t == ml::TILE_EMPTY || (t >= ml::TILE_DECORATION && t <= ml::TILE_HIDE_REFUSING); }
bool Floor(int t) {
  return t == ml::TILE_BLOCK || t == ml::TILE_BRICK || t == ml::TILE_SOLID_HIDDEN || Ladder(t);
}

std::string Where(const Level& l, int cell) {
  const int row = cell / kCols, col = cell % kCols;
  const int line = row < int(l.lines.size()) ? l.lines[size_t(row)] : row + 1;
  return l.name + ":" + std::to_string(line) + ":" + std::to_string(col + 1);
}

// The cells the runner reaches from its start: steps the cells' flags
// allow, falls through cells that give no support, and digs through a brick
// beside and below it. With revealed, the hidden exit tiles count as shown.
std::vector<bool> Reach(const std::vector<uint8_t>& cells, int start, bool revealed) {
  std::vector<bool> seen(cells.size(), false);
  std::vector<bool> dug(cells.size(), false);  // a brick reached by digging: open
  std::deque<int> todo = {start};
  seen[size_t(start)] = true;
  static const uint32_t kLeave[4] = {0x1, 0x2, 0x4, 0x8}, kEnter[4] = {0x40, 0x80, 0x10, 0x20};
  // A dug brick is an open hole while the runner is in it; to the cells
  // around it, it stays a brick (the hole refills).
  auto own = [&](int c) { return dug[size_t(c)] ? 0xEFEu : FlagsOf(cells[size_t(c)], revealed); };
  auto flags = [&](int c) { return FlagsOf(cells[size_t(c)], revealed); };
  auto neighbour = [](int c, int d) {
    const int col = c % kCols, row = c / kCols;
    switch (d) {
      case 0: return row > 0 ? c - kCols : -1;
      case 1: return col < kCols - 1 ? c + 1 : -1;
      case 2: return row < kRows - 1 ? c + kCols : -1;
      default: return col > 0 ? c - 1 : -1;
    }
  };
  auto visit = [&](int c) {
    if (c >= 0 && !seen[size_t(c)]) {
      seen[size_t(c)] = true;
      todo.push_back(c);
    }
  };
  while (!todo.empty()) {
    const int c = todo.front();
    todo.pop_front();
    const uint32_t f = own(c);
    const int below = neighbour(c, 2);
    if (below >= 0 && (f & 0x400) && (flags(below) & 0x200)) {
      visit(below);  // it falls: nothing else
      continue;
    }
    for (int d = 0; d < 4; d++) {
      const int n = neighbour(c, d);
      if (n >= 0 && (f & kLeave[d]) && (flags(n) & kEnter[d])) visit(n);
    }
    for (int d : {1, 3}) {  // a dig beside: the brick below the side cell opens
      const int side = neighbour(c, d);
      const int b = side >= 0 ? neighbour(side, 2) : -1;
      if (b < 0 || !Open(cells[size_t(side)]) || cells[size_t(side)] == ml::TILE_DECORATION) continue;
      if (cells[size_t(b)] != ml::TILE_BRICK || dug[size_t(b)]) continue;
      dug[size_t(b)] = true;
      visit(b);
    }
  }
  return seen;
}

}  // namespace

bool ParseLevel(const std::string& name, const std::string& text, Level* out, std::string* error) {
  Level l;
  l.name = name;
  bool haveTime = false;
  for (const vtcontent::LevelTextLine& at : vtcontent::LevelTextLines(text)) {
    const std::string& line = at.text;
    const int lineNo = at.number;
    if (vtcontent::IsBlankOrComment(line, ';')) continue;
    if (line.rfind("time ", 0) == 0) {
      try {
        size_t used = 0;
        const long long v = std::stoll(line.substr(5), &used);
        if (used != line.size() - 5 || v < 0 || v > 0xFFFFFFFFll) throw 0;
        l.timeLimit = uint32_t(v);
        haveTime = true;
      } catch (...) {
        *error = name + ":" + std::to_string(lineNo) + ": the time is not \"time <seconds>\"";
        return false;
      }
      continue;
    }
    const size_t end = line.find_first_of(" \t");
    const std::string row = line.substr(0, end);
    if (int(row.size()) != kCols) {
      *error = name + ":" + std::to_string(lineNo) + ": the row has " + std::to_string(row.size()) + " cells, not " +
               std::to_string(kCols);
      return false;
    }
    if (int(l.lines.size()) == kRows) {
      *error = name + ":" + std::to_string(lineNo) + ": more than " + std::to_string(kRows) + " rows";
      return false;
    }
    for (size_t c = 0; c < row.size(); c++) {
      const int t = ml::TileTypeOfChar(row[c]);
      if (t < 0) {
        *error = name + ":" + std::to_string(lineNo) + ":" + std::to_string(c + 1) + ": unknown cell '" +
                 std::string(1, row[c]) + "'";
        return false;
      }
      l.cells.push_back(uint8_t(t));
    }
    l.lines.push_back(lineNo);
  }
  if (int(l.lines.size()) != kRows) {
    *error = name + ": " + std::to_string(l.lines.size()) + " rows, not " + std::to_string(kRows);
    return false;
  }
  if (!haveTime) {
    *error = name + ": no time limit (\"time <seconds>\")";
    return false;
  }
  l.spots = DeriveSpots(l.cells);
  *out = l;
  return true;
}

std::vector<ml::MERRIVANESPOT> DeriveSpots(const std::vector<uint8_t>& cells) {
  std::map<int, ml::MERRIVANESPOT> at;  // by cell: rows top down, left to right
  auto spot = [&](int cell) -> ml::MERRIVANESPOT& {
    auto it = at.find(cell);
    if (it == at.end()) it = at.emplace(cell, ml::MERRIVANESPOT{cell, -1, -1, -1, -1}).first;
    return it->second;
  };
  auto type = [&](int c) { return int(cells[size_t(c)]); };
  // Walkways: open cells on a floor (or the bottom row), and ladder cells
  // that may be left sideways; ropes: rope cells.
  auto walk = [&](int c) {
    const int r = c / kCols, t = type(c);
    if (t == ml::TILE_LADDER) return true;
    return Open(t) && (r == kRows - 1 || Floor(type(c + kCols)));
  };
  auto rope = [&](int c) { return type(c) == ml::TILE_ROPE; };
  auto rows = [&](auto member) {
    for (int r = 0; r < kRows; r++)
      for (int c = 0; c < kCols;) {
        const int first = r * kCols + c;
        if (!member(first)) {
          c++;
          continue;
        }
        int last = first;
        while (last % kCols < kCols - 1 && member(last + 1)) last++;
        if (last > first) {
          spot(first).runEndH = last;
          spot(last).runEndH = first;
        }
        c = last % kCols + 1;
      }
  };
  rows(walk);
  rows(rope);
  // Ladders: from the cell above the ladder's top (where a figure stands
  // on it) down to its bottom cell.
  for (int col = 0; col < kCols; col++)
    for (int r = 0; r < kRows;) {
      const int first = r * kCols + col;
      if (!Ladder(type(first))) {
        r++;
        continue;
      }
      int last = first;
      while (last / kCols < kRows - 1 && Ladder(type(last + kCols))) last += kCols;
      const int top = first >= kCols && Open(type(first - kCols)) ? first - kCols : first;
      if (last > top) {
        spot(top).runEndV = last;
        spot(last).runEndV = top;
      }
      r = last / kCols + 1;
    }
  std::vector<ml::MERRIVANESPOT> out;
  for (const auto& [cell, s] : at) out.push_back(s);
  return out;
}

bool CheckLevel(const Level& l, std::string* error) {
  const std::vector<uint8_t> map = MapRecord(l), list = SpotRecord(l);
  ml::REFUSAL why;
  if (!ml::ReadLevel(0, map.data(), map.size(), list.data(), list.size(), nullptr, nullptr, nullptr, &why)) {
    *error = (why.at >= 0 && why.field && std::string(why.field) == "cell byte" ? Where(l, why.at) : l.name) + ": " +
             ml::DescribeRefusal(why);
    return false;
  }
  if (l.timeLimit == 0) {
    *error = l.name + ": a time limit of 0 (the level would never time out)";
    return false;
  }
  int counts[ml::kTypeCount] = {}, runner = -1;
  for (int c = 0; c < ml::kCells; c++) {
    counts[l.cells[size_t(c)]]++;
    if (l.cells[size_t(c)] == ml::TILE_RUNNER && runner < 0) runner = c;
  }
  struct Limit {
    int count;
    int most;
    const char* what;
  } limits[] = {
      {counts[ml::TILE_RUNNER], 1, "runner starts"},
      {counts[ml::TILE_ITEM], 20, "items"},
      {counts[ml::TILE_ENEMY], 8, "enemy starts"},
      {counts[ml::TILE_HIDE_SPOT] + counts[ml::TILE_HIDE_REFUSING], 6, "hide spots"},
      {int(l.spots.size()), ml::kMaxSpots, "spots"},
  };
  for (const Limit& k : limits)
    if (k.count > k.most) {
      *error = l.name + ": " + std::to_string(k.count) + " " + k.what + ", at most " + std::to_string(k.most);
      return false;
    }
  // A rope's picture lies in the layer's cell below it: nothing drawn may
  // take that cell.
  for (int c = 0; c + kCols < ml::kCells; c++) {
    const int t = l.cells[size_t(c)], below = l.cells[size_t(c + kCols)];
    if (ml::kTileTypes[t].rowLower && ml::kTileTypes[below].drawn) {
      *error = Where(l, c) + ": a rope above a drawn cell (its picture goes where the cell's does)";
      return false;
    }
  }
  if (counts[ml::TILE_ITEM] == 0) {
    *error = l.name + ": no item (the exit would never show)";
    return false;
  }
  const std::vector<bool> before = Reach(l.cells, runner, false);
  for (int c = 0; c < ml::kCells; c++)
    if (l.cells[size_t(c)] == ml::TILE_ITEM && !before[size_t(c)]) {
      *error = Where(l, c) + ": the item is out of the runner's reach";
      return false;
    }
  auto reachesExit = [&l](const std::vector<bool>& reach) {
    for (int c = 0; c < kCols; c++) {
      const int t = l.cells[size_t(c)];
      if ((t == ml::TILE_EXIT_LADDER || t == ml::TILE_EXIT_ROPE) && reach[size_t(c)]) return true;
    }
    return false;
  };
  if (!reachesExit(Reach(l.cells, runner, true))) {
    *error = l.name + ": no exit (a hidden ladder or rope in the top row) within the runner's reach";
    return false;
  }
  // An item in a pocket the runner cannot leave (dug into, walled in) ends
  // the game there: from every item the way to the exit stays open.
  for (int c = 0; c < ml::kCells; c++)
    if (l.cells[size_t(c)] == ml::TILE_ITEM && !reachesExit(Reach(l.cells, c, true))) {
      *error = Where(l, c) + ": the runner cannot get away from the item to the exit";
      return false;
    }
  return true;
}

std::vector<uint8_t> MapRecord(const Level& l) { return ml::WriteMap(l.timeLimit, l.cells); }

std::vector<uint8_t> SpotRecord(const Level& l) { return ml::WriteSpots(l.spots); }

bool LoadLevels(const std::string& contentFolder, std::vector<Level>* out, std::string* error) {
  return vtcontent::LoadLevelFiles(contentFolder, ParseLevel, CheckLevel, out, error);
}

}  // namespace merrivane_content
