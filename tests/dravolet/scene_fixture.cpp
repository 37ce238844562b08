/*
 * Builds small levels from text and drives the real scene through them with key presses. A test
 * writes its pack with UsePack before Open, waits for a traveller, and then walks it; the helpers
 * read the outcome back from gDravolet and the map cells. The walking helpers are bounded and
 * report nothing, so a caller checks where the traveller ended up.
 */
#include "scene_fixture.h"

#include <gamekit/tile_map.h>
#include <telbor/data_store.h>
#include <telbor/dialog.h>
#include <telbor/tree.h>
#include <vt/ext.h>

#include <cstdlib>

#include "destination_marker.h"
#include "title_run.h"

namespace dl = dravolet_level;

namespace dravolet_scene_test {

namespace {

CScene* CreateRecordingScene(LPARAM) { return new RecordingScene; }

}  // namespace

Bytes Level(const std::vector<std::string>& rows) {
  const int h = int(rows.size()), w = h ? int(rows[0].size()) : 0;
  std::vector<uint8_t> tiles;
  for (const std::string& row : rows) {
    for (char c : row) {
      uint8_t code = 0;
      switch (c) {
        case '=': code = 2; break;
        case '-': code = 8; break;
        case '#': code = 5; break;
        case 'h': code = 31; break;
        default:
          // Doors sit on the even codes: 'c' gives 30 + 2 * 2 = 34. Any other character stays
          // ground, without a failure.
          if (c >= 'a' && c <= 'e') code = uint8_t(30 + 2 * (c - 'a'));
          break;
      }
      tiles.push_back(code);
    }
  }
  // Lane rows still: speed 0, an empty pattern.
  std::vector<dl::DRAVOLETROW> info(size_t(h), dl::DRAVOLETROW{0, 0, 0, 25});
  return dl::WriteLevel(w, h, tiles, info);
}

// Needs at least one row and one column, and lane rows inside the grid.
Bytes Town(int cols, int rows, const std::vector<int>& laneRows) {
  std::vector<std::string> grid(size_t(rows), std::string(size_t(cols), '.'));
  for (int c = 0; c < cols; c++) grid[0][c] = 'h';
  // Doors go in the odd columns 1 to 9 as far as they fit: six columns hold only a, b and c, at 1,
  // 3 and 5.
  for (int k = 0; k < 5 && 1 + 2 * k < cols; k++) grid[0][1 + 2 * k] = char('a' + k);
  for (int r : laneRows) grid[size_t(r)] = std::string(size_t(cols), '=');
  // Written after the lanes, so the bottom row is a walkway even when laneRows names it.
  grid[size_t(rows - 1)] = std::string(size_t(cols), '-');
  // A blocked first cell keeps the ground and walkway rows free of row
  // walkers: the town is quiet but for the rows a test asks for.
  for (int r = 1; r < rows; r++)
    if (grid[size_t(r)][0] == '.' || grid[size_t(r)][0] == '-') grid[size_t(r)][0] = '#';
  return Level(grid);
}

void DravoletSceneTest::SetUp() {
  ASSERT_TRUE(sandbox.Open("vt-dravolet-scene"));
  vttest::StartSceneRun();
}

void DravoletSceneTest::UsePack(const std::vector<Bytes>& records) {
  vttest::WriteLevelPack(sandbox.dir, records, kLevelGroup, u"Dravolet");
}

bool DravoletSceneTest::Open() { return OpenTitle(u"Dravolet", CreateRecordingScene, VT_BIN_DIR); }

// The guard ends the loop after 40 presses when a blocked cell keeps the traveller below the row.
void DravoletSceneTest::WalkUpTo(int row) {
  for (int guard = 0; guard < 40 && Traveller() && Traveller()->IsAlive() && Traveller()->GetRow() > row; guard++)
    StepKey(VK_UP);
}

void DravoletSceneTest::WalkAcrossTo(int col) {
  for (int guard = 0; guard < 40 && Traveller() && Traveller()->IsAlive() && Traveller()->GetCol() != col; guard++)
    StepKey(Traveller()->GetCol() < col ? VK_RIGHT : VK_LEFT);
}

int DravoletSceneTest::Delivered() const { return Current() ? Current()->GetPropertyValue(PLAYERPROP_DELIVERED) : -1; }

int DravoletSceneTest::OpenDoorColumn() const {
  CTraveller* t = Traveller();
  if (!t || !pTileMap) return -1;
  for (int c = 0; c < pTileMap->width; c++) {
    MAPCELL* cell = GetMapCell(c, 0);
    // A door is open when its cell holds the very tile of this traveller's marker, so pointers are
    // compared, not codes.
    if (cell && cell->tile == gDravolet.markers[t->GetIndex()]->GetTile()) return c;
  }
  return -1;
}

std::vector<int> DravoletSceneTest::OpenMarkers() const {
  std::vector<int> out;
  for (int i = 0; i < kTravellers; i++)
    if (gDravolet.markers[i] && gDravolet.markers[i]->IsVisible()) out.push_back(i);
  return out;
}

// Row 1 lies just below the doors, so the traveller goes up to it, across to the door's column,
// and in with one last key.
bool DravoletSceneTest::Deliver() {
  const int door = OpenDoorColumn();
  if (door < 0) return false;
  WalkUpTo(1);
  WalkAcrossTo(door);
  // Read before the last key, because the wait below looks for a change from this count.
  const int before = Delivered();
  Key(VK_UP);
  return RunUntil([&] { return Delivered() != before || !Scene()->IsPlaying(); }, 5000, 1) &&
         !Traveller()->IsAlive();
}

// The properties are set between stop and start, so that the new level begins with them. Without a
// player only this function is left, and the caller carries on.
void DravoletSceneTest::Restart(int level, int delivered) {
  CDravoletPlayer* p = Current();
  ASSERT_NE(p, nullptr);
  Controller()->StopLevel();
  p->SetPropertyValue(p->PLAYERPROP_LEVEL, level);
  p->SetPropertyValue(PLAYERPROP_DELIVERED, delivered);
  Controller()->StartLevel();
}

}  // namespace dravolet_scene_test

// The game's scene for the table of the shared rules.
const vttest::GAMEUNDERTEST& vttest::GameUnderTest() {
  static const GAMEUNDERTEST game = GameOf<dravolet_scene_test::RecordingScene>("Dravolet");
  return game;
}
