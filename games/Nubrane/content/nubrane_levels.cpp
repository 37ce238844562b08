#include "nubrane_levels.h"

#include <vtcontent/game_generator.h>
#include <vtcontent/level_text.h>

#include "../scenes/level_format.h"

#include <algorithm>
#include <deque>
#include <sstream>

namespace nubrane_content {

namespace {

using nubrane_level::MakeTileCode;

// Tile types of the record.
enum : int {
  kFloor = 0,
  kCooler = 128,
  kExtinguisher = 129,
  kMedikit = 130,
  kAutoShoot = 131,
  kDeskFirst = 132,
  kCabinetFirst = 138,
  kBasketFirst = 140,
  kDecorationFirst = 142,
  kHero = 152,
  kSolid = 255,
};

// Pool sizes of the game: a level may not ask for more.
struct PoolLimit {
  int LevelCounts::*field;
  int limit;
  const char* what;
};
const PoolLimit kPools[] = {
    {&LevelCounts::desks, 50, "desks"},
    {&LevelCounts::cabinets, 40, "file cabinets"},
    {&LevelCounts::baskets, 40, "waste baskets"},
    {&LevelCounts::decorations, 75, "decorative objects"},
    {&LevelCounts::extinguishers, 20, "extinguishers"},
    {&LevelCounts::medikits, 15, "medikits"},
    {&LevelCounts::coolers, 10, "water coolers"},
    {&LevelCounts::autoShoots, 10, "automatic sprays"},
};

// Floor styles: the character and the first of its two floor images.
struct FloorStyle {
  char c;
  int image;
};
const FloorStyle kFloors[] = {{'.', 0}, {',', 2}, {':', 4}, {'_', 6}};

int FloorImage(char c) {
  for (const FloorStyle& f : kFloors)
    if (f.c == c) return f.image;
  return -1;
}

// Wall styles by the second character of a wall cell.
int WallStyle(char c) {
  switch (c) {
    case '#': return 0;  // office wall
    case 'g': return 1;  // glass partition
    case 'b': return 2;  // brick
    case 'c': return 3;  // concrete
    case 'w': return 4;  // wood panelling
    default: return -1;
  }
}

int Orientation(char c) {
  switch (c) {
    case 'u': return 0;
    case 'r': return 1;
    case 'd': return 2;
    case 'l': return 3;
    default: return -1;
  }
}

// Decorative kinds 0 to 8 by their letter.
int DecorationKind(char c) {
  static const char kinds[] = "skxptlvhm";
  for (int i = 0; kinds[i]; ++i)
    if (kinds[i] == c) return i;
  return -1;
}

bool IsWallType(int type) { return (type >= 1 && type <= 90) || type == kSolid; }
bool IsFurniture(int type) { return type >= kDeskFirst && type < kDecorationFirst; }
bool IsFloorType(int type) { return type == kFloor || type == 151 || type == kHero; }
bool IsPickup(int type) { return type >= kCooler && type <= kAutoShoot; }

// file:line:column of a cell (its first character).
std::string Where(const Level& l, int row, int col) {
  const int line = row < int(l.lines.size()) ? l.lines[size_t(row)] : row + 1;
  return l.name + ":" + std::to_string(line) + ":" + std::to_string(2 * col + 1);
}

// The cell whose chair-side mark a desk at (c, r) keeps (the one before it
// in index order): left of it for orientation 0 or 2, above it for 1 or 3;
// -1 at the map's edge.
int ChairSideOf(const Level& l, int c, int r) {
  const uint16_t code = l.codes[size_t(r * l.width + c)];
  const int type = nubrane_level::TileType(code), param = nubrane_level::TileParam(code);
  if (type < kDeskFirst || type >= kCabinetFirst) return -1;
  if ((param == 0 || param == 2) && c > 0) return r * l.width + c - 1;
  if ((param == 1 || param == 3) && r > 0) return (r - 1) * l.width + c;
  return -1;
}

// The chair sides of the map: as in the game, only a floor cell becomes one.
std::vector<bool> DeskSides(const Level& l) {
  std::vector<bool> side(l.codes.size(), false);
  for (int r = 0; r < l.height; ++r)
    for (int c = 0; c < l.width; ++c) {
      const int at = ChairSideOf(l, c, r);
      if (at >= 0 && IsFloorType(nubrane_level::TileType(l.codes[size_t(at)]))) side[size_t(at)] = true;
    }
  return side;
}

const int kDx[8] = {0, 1, 0, -1, 1, 1, -1, -1};
const int kDy[8] = {-1, 0, 1, 0, -1, 1, 1, -1};

}  // namespace

bool ParseLevel(const std::string& name, const std::string& text, Level* out, std::string* error) {
  std::vector<std::string> rows;
  std::vector<int> lines;  // the file's line of each row, for the messages
  for (const vtcontent::LevelTextLine& at : vtcontent::LevelTextLines(text)) {
    std::string line = at.text;
    while (!line.empty() && line.back() == ' ') line.pop_back();
    if (vtcontent::IsBlankOrComment(line, ';')) continue;
    rows.push_back(line);
    lines.push_back(at.number);
  }
  if (rows.empty()) {
    *error = name + ": no grid";
    return false;
  }
  Level l;
  l.name = name;
  l.lines = lines;
  if (rows[0].size() % 2) {
    *error = Where(l, 0, 0) + ": a row must hold two characters per cell";
    return false;
  }
  l.width = int(rows[0].size() / 2);
  l.height = int(rows.size());
  if (!nubrane_level::IsValidSize(l.width, l.height)) {
    *error = name + ": " + std::to_string(l.width) + " x " + std::to_string(l.height) +
             " cells is beyond a map's size (at most 1600 cells)";
    return false;
  }
  l.codes.assign(size_t(l.width * l.height), 0);
  // The floor image of each cell; -1 until known (walls and oriented pieces
  // take a neighbour's, below).
  std::vector<int> floorOf(size_t(l.width * l.height), -1);
  for (int r = 0; r < l.height; ++r) {
    const std::string& row = rows[size_t(r)];
    if (int(row.size()) != 2 * l.width) {
      *error = Where(l, r, 0) + ": the row has " + std::to_string(row.size()) + " characters, the first " +
               std::to_string(2 * l.width);
      return false;
    }
    int floor = -1;  // the floor a cell gives itself
    for (int c = 0; c < l.width; ++c) {
      const char k = row[size_t(2 * c)], p = row[size_t(2 * c + 1)];
      const std::string at = Where(l, r, c);
      int type = -1, param = 0;
      auto floorUnder = [&](char f) {
        const int image = FloorImage(f);
        if (image < 0) return false;
        floor = image;
        return true;
      };
      auto oriented = [&](int t) {
        type = t;
        param = Orientation(p);
        return param >= 0;
      };
      bool ok = true;
      if (FloorImage(k) >= 0) {
        type = kFloor;
        ok = p == k && floorUnder(k);
      } else if (k == '#') {
        ok = WallStyle(p) >= 0;
        type = 1 + WallStyle(p);  // the image is chosen from the neighbours below
      } else if (k == 'X') {
        type = kSolid;
        ok = p == 'X';
      } else if (k == '@') {
        type = kHero;
        ok = floorUnder(p);
        ++l.counts.heroes;
      } else if (k == 'E' || k == 'M' || k == 'A' || k == 'W') {
        type = k == 'E' ? kExtinguisher : k == 'M' ? kMedikit : k == 'A' ? kAutoShoot : kCooler;
        ok = floorUnder(p);
        int LevelCounts::*field = k == 'E'   ? &LevelCounts::extinguishers
                                  : k == 'M' ? &LevelCounts::medikits
                                  : k == 'A' ? &LevelCounts::autoShoots
                                             : &LevelCounts::coolers;
        ++(l.counts.*field);
      } else if (k >= '0' && k <= '5') {
        ok = oriented(kDeskFirst + (k - '0'));
        ++l.counts.desks;
      } else if (k == 'C' || k == 'K') {
        ok = oriented(kCabinetFirst + (k == 'K'));
        ++l.counts.cabinets;
      } else if (k == 'B') {
        ok = oriented(kBasketFirst);
        ++l.counts.baskets;
      } else if (DecorationKind(k) >= 0) {
        ok = oriented(kDecorationFirst + DecorationKind(k));
        ++l.counts.decorations;
      } else {
        *error = at + ": unknown cell \"" + std::string(1, k) + std::string(1, p) + "\"";
        return false;
      }
      if (!ok) {
        *error = at + ": cell \"" + std::string(1, k) + std::string(1, p) + "\" has a wrong second character";
        return false;
      }
      l.codes[size_t(r * l.width + c)] = MakeTileCode(type, param);
      floorOf[size_t(r * l.width + c)] = floor;
      floor = -1;
    }
  }
  // Walls: the image follows the style and which neighbours are walls too,
  // so that walls look joined (bit 0 up, 1 right, 2 down, 3 left).
  std::vector<uint16_t> codes = l.codes;
  auto wallAt = [&](int c, int r) {
    if (c < 0 || r < 0 || c >= l.width || r >= l.height) return false;
    return IsWallType(nubrane_level::TileType(l.codes[size_t(r * l.width + c)]));
  };
  for (int r = 0; r < l.height; ++r)
    for (int c = 0; c < l.width; ++c) {
      const int type = nubrane_level::TileType(l.codes[size_t(r * l.width + c)]);
      if (type < 1 || type > kWallStyles) continue;
      const int style = type - 1;
      const int mask = (wallAt(c, r - 1) ? 1 : 0) | (wallAt(c + 1, r) ? 2 : 0) | (wallAt(c, r + 1) ? 4 : 0) |
                       (wallAt(c - 1, r) ? 8 : 0);
      int image = style * 16 + mask;
      // Straight office walls get a picture, a window or a board now and then.
      const int spot = (c * 7 + r * 13) % 9;
      if (style == 0 && mask == 10 && spot < 5 && (c + r) % 3 == 0) image = 80 + spot;
      if (style == 0 && mask == 5 && spot < 5 && (c + r) % 3 == 0) image = 85 + spot;
      codes[size_t(r * l.width + c)] = MakeTileCode(1 + image);
    }
  l.codes = codes;
  // Under oriented pieces lies the floor of a neighbour that is no wall
  // (left, above, right, below, in that order of preference), spreading until
  // every piece has one; walls then take any neighbour's (it does not show).
  auto isWall = [&](int c, int r) { return IsWallType(nubrane_level::TileType(l.codes[size_t(r * l.width + c)])); };
  for (int phase = 0; phase < 2; ++phase)
    for (bool changed = true; changed;) {
      changed = false;
      for (int r = 0; r < l.height; ++r)
        for (int c = 0; c < l.width; ++c) {
          int& f = floorOf[size_t(r * l.width + c)];
          if (f >= 0 || (phase == 0 && isWall(c, r))) continue;
          const int nc[4] = {c - 1, c, c + 1, c}, nr[4] = {r, r - 1, r, r + 1};
          for (int k = 0; k < 4 && f < 0; ++k) {
            if (nc[k] < 0 || nr[k] < 0 || nc[k] >= l.width || nr[k] >= l.height) continue;
            if (phase == 0 && isWall(nc[k], nr[k])) continue;
            f = floorOf[size_t(nr[k] * l.width + nc[k])];
          }
          changed |= f >= 0;
        }
    }
  for (int& f : floorOf)
    if (f < 0) f = 0;
  // Floor: two images per style, alternating over the sub-tiles.
  l.floor.assign(size_t(4 * l.width * l.height), 0);
  for (int y = 0; y < 2 * l.height; ++y)
    for (int x = 0; x < 2 * l.width; ++x) {
      const int base = floorOf[size_t((y / 2) * l.width + x / 2)];
      const int alt = base == 4 ? (y & 1) : ((x + y) & 1);
      l.floor[size_t(y * 2 * l.width + x)] = uint8_t(base + alt);
    }
  *out = l;
  return true;
}

bool CheckLevel(const Level& l, std::string* error) {
  const LevelCounts& n = l.counts;
  if (n.heroes != 1) {
    *error = l.name + (n.heroes ? ": more than one hero start" : ": no hero start (@)");
    return false;
  }
  if (n.Pieces() == 0) {
    *error = l.name + ": no furniture (a level needs a desk, a file cabinet or a waste basket)";
    return false;
  }
  for (const PoolLimit& p : kPools)
    if (n.*p.field > p.limit) {
      *error = l.name + ": " + std::to_string(n.*p.field) + " " + p.what + ", the game has " +
               std::to_string(p.limit);
      return false;
    }

  // A desk's chair side is floor, or wall for a desk that stands against one
  // (it then has none): the game makes only a floor cell a chair side, so a
  // piece or pickup there would leave the desk without one unseen.
  for (int r = 0; r < l.height; ++r)
    for (int c = 0; c < l.width; ++c) {
      const int at = ChairSideOf(l, c, r);
      if (at < 0) continue;
      const int t = nubrane_level::TileType(l.codes[size_t(at)]);
      if (IsFloorType(t) || IsWallType(t)) continue;
      const bool left = at == r * l.width + c - 1;
      *error = Where(l, r, c) + ": the desk's chair side (the cell " + (left ? "left of" : "above") +
               " it) must be floor or wall, not a piece";
      return false;
    }

  // Where the hero can walk: from its start over floor and pickup cells, in
  // eight directions, a diagonal step only past two free cells; a desk's
  // kept chair side is not walked.
  const std::vector<bool> side = DeskSides(l);
  auto type = [&](int c, int r) { return nubrane_level::TileType(l.codes[size_t(r * l.width + c)]); };
  auto inside = [&](int c, int r) { return c >= 0 && r >= 0 && c < l.width && r < l.height; };
  auto walkable = [&](int c, int r) {
    if (!inside(c, r) || side[size_t(r * l.width + c)]) return false;
    const int t = type(c, r);
    return IsFloorType(t) || IsPickup(t);
  };
  std::vector<bool> reached(l.codes.size(), false);
  std::deque<int> todo;
  for (size_t i = 0; i < l.codes.size(); ++i)
    if (nubrane_level::TileType(l.codes[i]) == kHero) {
      reached[i] = true;
      todo.push_back(int(i));
    }
  while (!todo.empty()) {
    const int at = todo.front();
    todo.pop_front();
    const int c = at % l.width, r = at / l.width;
    for (int d = 0; d < 8; ++d) {
      const int nc = c + kDx[d], nr = r + kDy[d];
      if (!walkable(nc, nr) || reached[size_t(nr * l.width + nc)]) continue;
      if (d >= 4 && !(walkable(c + kDx[d], r) && walkable(c, r + kDy[d]))) continue;
      reached[size_t(nr * l.width + nc)] = true;
      todo.push_back(nr * l.width + nc);
    }
  }

  // A piece is sprayable from a reached cell on its row, column or exact
  // diagonal at most two cells away (reach 80 px, cells of 32), when the cell
  // next to the hero toward it lets the jet pass (floor or furniture).
  auto passes = [&](int c, int r) {
    if (!inside(c, r)) return false;
    const int t = type(c, r);
    return IsFloorType(t) || IsFurniture(t);
  };
  for (int r = 0; r < l.height; ++r)
    for (int c = 0; c < l.width; ++c) {
      if (!IsFurniture(type(c, r))) continue;
      bool sprayable = false;
      for (int d = 0; d < 8 && !sprayable; ++d)
        for (int k = 1; k <= 2 && !sprayable; ++k) {
          const int hc = c - kDx[d] * k, hr = r - kDy[d] * k;  // the hero's cell, k steps back
          if (!inside(hc, hr) || !reached[size_t(hr * l.width + hc)]) continue;
          sprayable = passes(hc + kDx[d], hr + kDy[d]);
        }
      if (!sprayable) {
        *error = Where(l, r, c) + ": no cell the hero reaches can spray this piece";
        return false;
      }
    }

  // Water: the first fill and one per extinguisher the hero can reach.
  int fills = 1;
  for (size_t i = 0; i < l.codes.size(); ++i)
    if (reached[i] && nubrane_level::TileType(l.codes[i]) == kExtinguisher) ++fills;
  const int water = fills * kWaterPerFill, needed = kWaterPerPiece * n.Pieces();
  if (water < needed) {
    *error = l.name + ": short of water: " + std::to_string(n.Pieces()) + " pieces need " + std::to_string(needed) +
             " units, the hero has " + std::to_string(water) + " (30 and 30 per reachable extinguisher)";
    return false;
  }
  return true;
}

std::vector<uint8_t> LevelRecord(const Level& l) {
  return nubrane_level::WriteRecord(l.width, l.height, l.codes, l.floor);
}

bool LoadLevels(const std::string& contentFolder, std::vector<Level>* out, std::string* error) {
  return vtcontent::LoadLevelFiles(contentFolder, ParseLevel, CheckLevel, out, error);
}

}  // namespace nubrane_content
