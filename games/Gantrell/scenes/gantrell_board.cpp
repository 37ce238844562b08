/*
 * Builds the brick field on the window and applies the rules of a hit. CreateWorld clears the
 * shared block, so it comes first; LoadBoardImages then needs the world element it made. LoadLevel
 * fetches the current player's record and rebuilds the hit counts, and DrawBoard turns both into
 * tile images. In play, TestBrick and ShotHitsBrick judge a cell and hand a real hit to HitBrick,
 * which lowers the counts and ends the board at zero. The record is read by level column, the
 * counts and board tile by visible column; field.o is the difference.
 */
#include "gantrell_board.h"

#include <gamekit/game_def.h>
#include <gamekit/game_scene.h>
#include <gamekit/game_sound.h>
#include <gamekit/group_images.h>
#include <gamekit/level_code.h>
#include <gamekit/make_element.h>
#include <gamekit/script_records.h>
#include <gamekit/tile_grid.h>
#include <quarrin/dib_obj.h>
#include <telbor/element.h>
#include <telbor/sprite.h>
#include <telbor/timer.h>
#include <telbor/title.h>

#include <cstring>

#include "gantrell_game.h"
#include "ball.h"
#include "paddle.h"
#include "power_up.h"
#include "gantrell_player.h"
#include "gantrell_scene.h"

GANTRELLBLOCK gGantrell;

namespace {

namespace gl = gantrell_level;

CScene* Scene() { return gGantrell.scene; }

// The cast goes through CDibObj first because the scene hands out an untyped pointer: only a cast
// between the two classes can adjust the address if the base does not lie at the start.
CDibData* LoadDib(UINT id) {
  CScene* scene = Scene();
  if (!scene || id == 0) return nullptr;
  return static_cast<CDibData*>(static_cast<CDibObj*>(scene->LoadResourcePtr(id)));
}

CGantrellPlayer* Player() { return gGantrell.player; }

namespace sr = script_records;

// What a break sprite plays: the brick bursting at the cell's centre, or the
// crack at the point of the hit; then it hides.
CScriptRecords<2> gBurst{sr::Frames(kBreakFirst, kBreakFirst + 2, 83), sr::Visible(0)};
CScriptRecords<2> gCrack{sr::Frames(kCrackFirst, kCrackFirst + 2, 41), sr::Visible(0)};

// The next break sprite of the pool, in turn.
CESprite* NextBreakSprite() {
  // The pool wraps without asking whether a sprite is still playing: with 10 sprites, the eleventh
  // hit takes the first one again.
  CESprite* sprite = gGantrell.breakSprites[gGantrell.nextBreak];
  gGantrell.nextBreak = (gGantrell.nextBreak + 1) % kBreakSprites;
  return sprite;
}

// Both scripts end by hiding the sprite, so it has to be shown again before each start.
void PlayAt(CESprite* sprite, int x, int y, CScriptRecords<2>& script) {
  if (!sprite) return;
  sprite->CDrawObj::SetPosition(x, y, 0);
  sprite->Show(TRUE);
  sprite->CAnimObj::Start(script.Script(), script.Count());
}

// The left wall shows a join where level column 0 holds one of these codes,
// the right wall where column 17 does.
bool LeftJoin(int b) { return b == 0 || b == 2 || b == 3 || b == 5 || b == 6 || b == 9 || b == 10 || b == 14; }
bool RightJoin(int b) { return b == 0 || b == 2 || b == 3 || b == 4 || b == 5 || b == 7 || b == 8 || b == 12; }

// Codes up to kBell index the fixed images directly. A brick shows the image for the hits it has
// left: 2 left gives entry 1 of its code, 1 left gives entry 0. Empty cells and broken bricks get
// null.
const CDibData* CellImage(int b, int hits) {
  if (b <= gl::kBell) return gGantrell.fixedImages[b];
  if (gl::IsBrick(uint8_t(b)) && hits > 0 && hits <= 3) return gGantrell.brickImages[b - gl::kFirstBrick][hits - 1];
  return nullptr;
}

}  // namespace

BOOL CreateWorld(CScene* scene) {
  std::memset(&gGantrell, 0, sizeof(gGantrell));
  gGantrell.scene = scene;
  // After the clearing, the tile ids need their own "none" value, as FreeBoardResources frees
  // every id that differs from kNoResource.
  gGantrell.boardTile = kNoResource;
  gGantrell.wallTiles[0] = gGantrell.wallTiles[1] = kNoResource;
  gGantrell.backdropTile = kNoResource;
  CElement* root = scene ? scene->GetRoot() : nullptr;
  if (!root) return FALSE;
  gGantrell.world = MakeElement(new CElement(root, 0, 0));
  if (!gGantrell.world) return FALSE;
  gGantrell.clearedTimer = MakeElement(new CETimer(gGantrell.world, CMD_LEVEL_CLEARED, 0, 0, ~0u));
  // The chain stops at the first failure. The field comes before the pieces, and the power-ups are
  // left to LoadBoardImages.
  return gGantrell.clearedTimer && BuildBoard() && CreatePaddleAndShots() && CreateBalls();
}

BOOL BuildBoard() {
  CScene* scene = Scene();
  if (!scene) return FALSE;
  POINT window = {0, 0};
  if (pTitle) pTitle->GetSize(window);
  SIZE cell = {0, 0};
  scene->GetDibSize(kCellImage, cell);
  GANTRELLFIELD& f = gGantrell.field;
  // The fallback sizes also keep the divisions below from dividing by zero when the cell image has
  // no size.
  f.cw = cell.cx > 0 ? int(cell.cx) : 16;
  f.ch = cell.cy > 0 ? int(cell.cy) : 8;
  const int w = int(window.x), h = int(window.y);
  f.n = w / f.cw < gl::kCols ? w / f.cw : gl::kCols;
  // Centres the visible part of the level. A window 240 wide with cells of 16 gives n = 15 and o =
  // 1, so level columns 1 to 15 show.
  f.o = (gl::kCols - f.n) / 2;
  f.d = (h - 2 * f.ch) / f.ch;
  // The cell is halved before multiplying, so the edges agree with n whole cells only when cw is
  // even: 18 columns of 16 run from -144 to 144.
  f.left = -(f.cw / 2) * f.n;
  f.right = (f.cw / 2) * f.n;
  // One cell row stays free above the field. With h = 200 and ch = 8, d is 23, top is -92 and the
  // paddle line is 92.
  f.top = f.ch - h / 2;
  f.paddleLine = f.top + f.d * f.ch;
  f.dropLine = f.paddleLine + f.ch / 2;
  f.brickBottom = f.top + gl::kRows * f.ch;
  f.walls = f.n * f.cw < w;
  if (f.n <= 0 || f.d < gl::kRows) return FALSE;

  std::unique_ptr<CDibTile> board = NewTileGrid(f.n, gl::kRows, f.cw, f.ch, 0, f.top + gl::kRows * (f.ch / 2));
  if (!board) return FALSE;
  gGantrell.boardTile = scene->AddResource(board.get());
  if (gGantrell.boardTile == kNoResource) return FALSE;
  // The scene owns the tile once it has an id, so the pointer lets go only here; on the failed
  // return above it still deletes the tile.
  board.release();
  gGantrell.board = MakeElement(new CEDrawSprite(gGantrell.world, kNoResource, 0, 0, 0, 0, 0, gGantrell.boardTile));
  if (!gGantrell.board) return FALSE;
  if (!f.walls) return TRUE;
  // The middle of a wall of d + 1 cells that starts at top: with d = 23, ch = 8 and top = -92 it
  // is 4, and the wall runs from -92 to 100.
  const int y = f.top + (f.ch / 2) * (f.d + 1);
  const int xs[2] = {f.left - f.cw / 2, f.right + f.cw / 2};
  for (int i = 0; i < 2; i++) {
    std::unique_ptr<CDibTile> wall = NewTileGrid(1, f.d + 1, f.cw, f.ch, 0, 0);
    if (!wall) return FALSE;
    gGantrell.wallTiles[i] = scene->AddResource(wall.get());
    if (gGantrell.wallTiles[i] == kNoResource) return FALSE;
    wall.release();
    gGantrell.walls[i] =
        MakeElement(new CEDrawSprite(gGantrell.world, kNoResource, xs[i], y, 0, 0, 0, gGantrell.wallTiles[i]));
    if (!gGantrell.walls[i]) return FALSE;
  }
  return TRUE;
}

BOOL LoadBoardImages() {
  CScene* scene = Scene();
  if (!scene) return FALSE;
  // Every fixed image, and for each brick an image for each hit it takes.
  LoadGroupImages(scene, kFixedImages, kFixedCount, gGantrell.fixedImages, kFixedCount);
  for (const CDibData* image : gGantrell.fixedImages)
    if (!image) return FALSE;
  for (int code = 0; code < kBrickCodes; code++) {
    const int images = gl::HitsOf(uint8_t(gl::kFirstBrick + code));
    LoadGroupImages(scene, kBrickGroups[code], images, gGantrell.brickImages[code], 3);
    // Only as many images as the brick takes hits are required; the other entries stay null, and
    // CellImage does not reach them because the counts start at HitsOf.
    for (int h = 0; h < images; h++)
      if (!gGantrell.brickImages[code][h]) return FALSE;
  }
  for (CESprite*& sprite : gGantrell.breakSprites) {
    // Level 1100 puts the bursts above the paddle (1000) and the balls (950).
    sprite = MakeElement(new CESprite(gGantrell.world, kNoResource, 0, 0, 1100, 0, 0));
    if (!sprite) return FALSE;
    sprite->Show(FALSE);
  }
  return CreatePowerUps();
}

void ExpandImages(const UINT* ids, int count) {
  for (int i = 0; i < count; i++)
    if (CDibData* dib = LoadDib(ids[i])) (void)dib->Expand();
}

void LoadLevel() {
  CScene* scene = Scene();
  CGantrellPlayer* player = Player();
  if (!scene || !player || gGantrell.levelCount <= 0) return;
  const int level = player->GetPropertyValue(player->PLAYERPROP_LEVEL);
  const int i = LevelPackIndex(level, UINT(gGantrell.levelCount));
  if (i != player->loadedIndex) {
    // A refused record was freed at once and left null, so this test keeps it from being freed
    // twice.
    if (player->record) scene->FreeResource(player->recordId);
    player->record = nullptr;
    player->recordId = scene->GetIndexedResourceID(kLevelGroup, WORD(i));
    const BYTE* data = static_cast<const BYTE*>(scene->LoadResourcePtr(player->recordId));
    if (data && gl::CheckRecord(data, scene->GetResourceSize(player->recordId)).why == gl::Refusal::kNone)
      player->record = data;
    else if (data)
      scene->FreeResource(player->recordId);
    // The index is kept even when the record was refused, so the same bad level is not loaded
    // again on every call.
    player->loadedIndex = i;
    player->boardReload = TRUE;
  }
  if (!player->boardReload) return;
  player->hitsLeft = 0;
  std::memset(player->hits, 0, sizeof(player->hits));
  const int o = gGantrell.field.o;
  for (int row = 0; row < gl::kRows && player->record; row++)
    for (int k = 0; k < gGantrell.field.n; k++) {
      // Only visible columns are counted. Bricks cut off by a narrow window could not be hit, and
      // counting them would keep the level from ever being cleared.
      const int hits = gl::HitsOf(player->record[row * gl::kCols + o + k]);
      player->hits[row][k] = hits;
      player->hitsLeft += hits;
    }
  player->boardReload = FALSE;
}

void DrawBoard() {
  for (CESprite* sprite : gGantrell.breakSprites)
    if (sprite) sprite->Show(FALSE);
  HidePowerUps();
  CScene* scene = Scene();
  CGantrellPlayer* player = Player();
  if (!scene || !player || !player->record) return;
  const BYTE* record = player->record;
  const GANTRELLFIELD& f = gGantrell.field;
  if (f.walls) {
    CDibTile* left = static_cast<CDibTile*>(scene->FindResourceW(gGantrell.wallTiles[0]));
    CDibTile* right = static_cast<CDibTile*>(scene->FindResourceW(gGantrell.wallTiles[1]));
    // The walls have d + 1 cells but the record only kRows rows; brickRow is tested first so that
    // nothing is read past them.
    for (int k = 0; left && right && k <= f.d; k++) {
      const bool brickRow = k < gl::kRows;
      left->SetDib(gGantrell.fixedImages[brickRow && LeftJoin(record[k * gl::kCols]) ? 4 : 1], UINT(k));
      right->SetDib(gGantrell.fixedImages[brickRow && RightJoin(record[k * gl::kCols + gl::kCols - 1]) ? 6 : 1],
                    UINT(k));
    }
    for (CEDrawSprite* sprite : gGantrell.walls)
      if (sprite) sprite->Show(TRUE);
  }
  CDibTile* board = static_cast<CDibTile*>(scene->FindResourceW(gGantrell.boardTile));
  for (int row = 0; board && row < gl::kRows; row++)
    for (int k = 0; k < f.n; k++)
      board->SetDib(CellImage(record[row * gl::kCols + f.o + k], player->hits[row][k]), UINT(row * f.n + k));
  if (gGantrell.board) gGantrell.board->Show(TRUE);
}

// Takes one hit off the cell and off the board's total. Points are given per hit, not per brick,
// so a brick of three hits brings 60.
void HitBrick(int b, int row, int col, int x, int y) {
  CGantrellPlayer* player = Player();
  if (!player || !player->record || row < 0 || row >= gl::kRows || col < 0 || col >= gGantrell.field.n) return;
  int& hits = player->hits[row][col];
  if (hits <= 0) return;
  const GANTRELLFIELD& f = gGantrell.field;
  // Taken after the checks, so a hit that does not count leaves the pool where it is.
  CESprite* sprite = NextBreakSprite();
  hits--;
  if (hits == 0) {
    const int cx = f.left + col * f.cw + f.cw / 2, cy = f.top + row * f.ch + f.ch / 2;
    PlayAt(sprite, cx, cy, gBurst);
    const uint8_t item = player->record[gl::kItemOffset + row * gl::kCols + gGantrell.field.o + col];
    if (item != gl::kNoItem) DropPowerUp(item, cx, cy);
    PlayGameSound(kSoundBreak);
  } else {
    PlayGameSound(kSoundCrack);
    PlayAt(sprite, x, y, gCrack);
  }
  player->AddPropertyValue(player->PLAYERPROP_SCORE, kBrickPoints);
  // The changed cell is redrawn at once, not at the next frame.
  if (CDibTile* board = Scene() ? static_cast<CDibTile*>(Scene()->FindResourceW(gGantrell.boardTile)) : nullptr) {
    // The count is already lowered, so this picks the next image, or null for a broken brick. The
    // tile index uses visible columns: row 2, column 3 with n = 15 is 33.
    board->SetDib(CellImage(b, hits), UINT(row * f.n + col));
    const LONG x0 = f.left + col * f.cw, y0 = f.top + row * f.ch;
    Scene()->Display(tagRECT{x0, y0, x0 + f.cw, y0 + f.ch});
  }
  // hitsLeft counts hits, not bricks. On the last one StopPlayObjects also hides an item this very
  // brick has just dropped.
  if (--player->hitsLeft == 0) {
    StopPlayObjects();
    if (gGantrell.clearedTimer) gGantrell.clearedTimer->Set(kClearedDelay, 1);
  }
}

BOOL TestBrick(int row, int col, int x, int y, BOOL through, CBall* ball) {
  CGantrellPlayer* player = Player();
  if (!player || !player->record || row < 0 || row >= gl::kRows || col < 0 || col >= gGantrell.field.n) return FALSE;
  const int b = player->record[row * gl::kCols + gGantrell.field.o + col];
  if (b == gl::kBell) PlayGameSound(kSoundBell);
  if (b > gl::kBell) {
    // A broken brick keeps its code in the record; only its count of 0 lets the ball pass.
    if (b == gl::kEmpty || player->hits[row][col] <= 0) return FALSE;
    HitBrick(b, row, col, x, y);
    if (through) return FALSE;
  }
  // Reached by fixed blocks, the bell and bricks hit without through mode, so even a through ball
  // bounces off fixed blocks.
  if (ball) ball->BounceOffBrick(row, col);
  return TRUE;
}

BOOL ShotHitsBrick(int row, int col, int x, int y) {
  CGantrellPlayer* player = Player();
  if (!player || !player->record || row < 0 || row >= gl::kRows || col < 0 || col >= gGantrell.field.n) return FALSE;
  const int b = player->record[row * gl::kCols + gGantrell.field.o + col];
  if (b <= gl::kBell || b == gl::kEmpty || player->hits[row][col] <= 0) return FALSE;
  HitBrick(b, row, col, x, y);
  return TRUE;
}

// The cast gives null for a host scene that is not a CGameScene, and the answer is then FALSE.
// PlayOnClearedBoard is not the plain opposite: without play both are FALSE.
BOOL PlayOnUnclearedBoard() {
  CGameScene* scene = dynamic_cast<CGameScene*>(Scene());
  return scene && scene->IsPlaying() && Player() && Player()->hitsLeft > 0;
}

BOOL PlayOnClearedBoard() {
  CGameScene* scene = dynamic_cast<CGameScene*>(Scene());
  return scene && scene->IsPlaying() && Player() && Player()->hitsLeft <= 0;
}

void HidePowerUps() {
  for (CPowerUp* p : gGantrell.powerUps)
    if (p) p->Hide();
}

// Runs from HitBrick in the middle of a ball's or shot's test, so callers must expect the balls to
// be stopped when that returns.
void StopPlayObjects() {
  StopBalls();
  if (gGantrell.paddle) gGantrell.paddle->Reset();
  HidePowerUps();
}

void FreeBoardResources() {
  CScene* scene = Scene();
  if (!scene) return;
  if (gGantrell.boardTile != kNoResource) scene->FreeResource(gGantrell.boardTile);
  // Forgetting the id makes a second call harmless.
  gGantrell.boardTile = kNoResource;
  for (UINT& wall : gGantrell.wallTiles) {
    if (wall != kNoResource) scene->FreeResource(wall);
    wall = kNoResource;
  }
}

// LoadDib reads the scene from the game block, not from the argument, so CreateWorld must have run
// with this scene before.
BOOL CreateBackdrop(CScene* scene) {
  CElement* root = scene ? scene->GetRoot() : nullptr;
  CDibData* image = LoadDib(kBackdropImage);
  if (!root || !image || !image->Expand()) return FALSE;
  SIZE size = {0, 0};
  scene->GetDibSize(kBackdropImage, size);
  POINT window = {0, 0};
  if (pTitle) pTitle->GetSize(window);
  const int w = int(size.cx), h = int(size.cy);
  if (w <= 0 || h <= 0) return FALSE;
  // Rounded up so that the last column and row cover the rest: a window 320 wide with an image of
  // 100 needs 4 columns.
  const int cols = (int(window.x) + w - 1) / w, rows = (int(window.y) + h - 1) / h;
  std::unique_ptr<CDibTile> tile = NewTileGrid(cols, rows, w, h, 0, 0);
  if (!tile) return FALSE;
  for (int i = 0; i < cols * rows; i++)
    if (!tile->SetDib(image, UINT(i))) return FALSE;
  const UINT id = scene->AddResource(tile.get());
  if (id == kNoResource) return FALSE;
  tile.release();
  gGantrell.backdropTile = id;
  gGantrell.backdrop = MakeElement(new CEDrawSprite(root, kNoResource, 0, 0, kBackdropLevel, 0, 0, id));
  return gGantrell.backdrop != nullptr;
}
