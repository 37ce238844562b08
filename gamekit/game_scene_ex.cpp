// The extended game flow: level, high scores, menus, command bar, background
// tile, score panels and the tallies between levels; and the standard scene.
#include <gamekit/game_scene_ex.h>

#include <gamekit/action.h>
#include <gamekit/builders.h>
#include <gamekit/director.h>
#include <gamekit/game_title.h>
#include <gamekit/high_score.h>
#include <gamekit/make_element.h>
#include <gamekit/number_display.h>
#include <gamekit/player.h>
#include <gamekit/property.h>
#include <gamekit/property_array.h>
#include <gamekit/sequence.h>
#include <gamekit/tile_grid.h>

#include <telbor/accelerators.h>
#include <telbor/element.h>
#include <telbor/sprite.h>
#include <telbor/title.h>

#include <quarrin/anim_script.h>
#include <quarrin/dib_obj.h>
#include <quarrin/dib_tile.h>
#include <quarrin/draw_dib.h>
#include <quarrin/res_file.h>

#include <algorithm>
#include <memory>
#include <new>

namespace {

// Virtual-key codes, passed as they are to SetAccelCommand and DeleteAccelCommand.
constexpr UINT kEscape = 27;
constexpr UINT kF1 = 112;
constexpr UINT kF2 = 113;
constexpr int kTileLevel = 9960;
constexpr int kPanelLevel = 9995;
constexpr int kTallyLevel = 9970;
// Both the step given to the bonus display and the points TallyStep moves on each callback. The
// two must stay equal, or the number on screen and the score would run apart.
constexpr int kBonusStep = 125;
constexpr int kBonusPeriod = 150;
// Milliseconds a tally stays up, whether or not the bonus has finished counting; StopTally pays
// whatever is still left by then.
constexpr UINT kTallyWait = 3000;
// The labels and pictures of the tallies show the first image of their set:
// a sprite made without a cell shows nothing, and the tally's wait script
// gives it no frame.
constexpr UINT kFirstCell = 0;

// The static callbacks have no scene of their own and come here for it. The result is null when
// there is no current scene or it is of another type, so each caller tests it.
CGameSceneEx* Ex() { return dynamic_cast<CGameSceneEx*>(CGameScene::GetGameScene()); }

// The widest and tallest image of a digit set.
void WidestTallest(CScene* scene, UINT group, int* w, int* h) {
  *w = *h = 0;
  // Width and height are taken separately and may come from two different images. A set with no
  // members leaves both at 0.
  const UINT n = scene->GetNumGroupResources(group);
  for (UINT i = 0; i < n; ++i) {
    SIZE s = {};
    scene->GetDibSize(scene->GetIndexedResourceID(group, WORD(i)), s);
    *w = std::max(*w, int(s.cx));
    *h = std::max(*h, int(s.cy));
  }
}

SIZE DibSize(CScene* scene, UINT id) {
  SIZE s = {};
  scene->GetDibSize(id, s);
  return s;
}

// The pixels of an image around the point it is shown at; empty when the id
// names no image.
RECT ImageBounds(CScene* scene, UINT id) {
  RECT r = {};
  if (id == kNoResource) return r;
  const UINT type = scene->GetResourceType(id);
  // The loaded pointer is untyped, so the cast below is only valid for these image types; any
  // other resource measures as empty.
  if (type != RESTYPE_DIB && type != RESTYPE_DIBREF && type != RESTYPE_DIBLIST && type != RESTYPE_DIBTILE) return r;
  if (const CDibObj* dib = static_cast<const CDibObj*>(scene->LoadResourcePtr(id))) {
    // The bounds are copied out before the image is given back, as the pointer must not be used
    // after FreeResource.
    r = dib->bounds;
    scene->FreeResource(id);
  }
  return r;
}

// What a tally sprite shows: the first image of its set. The resource map
// measures images only, so a set is measured on that member; an image named
// directly measures itself.
RECT ShownBounds(CScene* scene, UINT id) {
  const UINT type = scene->GetResourceType(id);
  if (type == RESTYPE_GROUPEX || type == RESTYPE_GROUP) id = scene->GetIndexedResourceID(id, WORD(kFirstCell));
  return ImageBounds(scene, id);
}

int Width(const RECT& r) { return int(r.right - r.left); }
int Height(const RECT& r) { return int(r.bottom - r.top); }

// Grows the area to take in r. An empty r is ignored, so a picture that could not be measured does
// not stretch the area towards the centre.
void Join(RECT* area, const RECT& r) {
  if (r.right <= r.left || r.bottom <= r.top) return;
  // An area that is still empty takes r whole; a union with its zero corners would wrongly include
  // the point (0, 0).
  if (area->right <= area->left || area->bottom <= area->top) {
    *area = r;
    return;
  }
  area->left = std::min(area->left, r.left);
  area->top = std::min(area->top, r.top);
  area->right = std::max(area->right, r.right);
  area->bottom = std::max(area->bottom, r.bottom);
}

// An image's pixels shown at (x, y).
RECT At(const RECT& bounds, int x, int y) {
  RECT r = bounds;
  r.left += x;
  r.right += x;
  r.top += y;
  r.bottom += y;
  return r;
}

// Where a tally puts its parts (view coordinates around the screen's
// centre): the label, the second picture (the player label or the bonus
// picture) and the first digit cell. The images are measured as the resource
// map holds them, the members the sprites show.
struct TallyLayout {
  UINT labelId = kNoResource;
  UINT extraId = kNoResource;  // none: no second picture
  UINT digitsId = kNoResource;
  POINT label = {}, extra = {}, digits = {};
  // One cell size serves all digits, taken from the widest and the tallest image, so the digits
  // keep their places as the number changes.
  int cellW = 0, cellH = 0, cells = 0;
  RECT area = {};  // everything the parts can cover
};

// Works out a tally without creating anything, so StartTally and GetTallyArea share the same
// numbers. It returns FALSE for a missing id or a code that is neither tally, and writes to out
// only on success.
BOOL LayTally(CScene* scene, const GAMEDEF& d, UINT code, int players, int current, TallyLayout* out) {
  TallyLayout t;
  RECT label = {}, extra = {};
  if (code == GC_TALLY_LEVEL) {
    // All four ids are required, even in a one-player game that shows no player label.
    if (d.tallyLevelDigits == kNoResource || d.tallyLevelLabel == kNoResource ||
        d.tallyPlayer1Label == kNoResource || d.tallyPlayer2Label == kNoResource)
      return FALSE;
    t.labelId = d.tallyLevelLabel;
    t.digitsId = d.tallyLevelDigits;
    WidestTallest(scene, t.digitsId, &t.cellW, &t.cellH);
    label = ShownBounds(scene, t.labelId);
    // One player: "LEVEL n" across the centre. Two: the player's label sits
    // on the centre line and "LEVEL n" hangs from it (halves rounded so that
    // neither row reaches into the other).
    int y = 0;
    if (players >= 2) {
      t.extraId = current == 1 ? d.tallyPlayer2Label : d.tallyPlayer1Label;
      extra = ShownBounds(scene, t.extraId);
      // Puts the bottom edge of the player's label on y = 0. The row below is lowered until both
      // its label and its digits start at or under that line: with a label top of -8 and cells 15
      // high, y = max(8, 15 - 7) = 8.
      t.extra = {0, -int(extra.bottom)};
      y = std::max(-int(label.top), t.cellH - t.cellH / 2);
    }
    t.label = {-t.cellW, y};
    // Leaves half a cell between label and number. With a centred label 100 wide and cells 20
    // wide, the label covers -70 to 30 and the three cells, centred on 50, 70 and 90, cover 40 to
    // 100.
    t.digits = {Width(label) / 2, y};
    t.cells = 3;
  } else if (code == GC_TALLY_BONUS) {
    if (d.tallyBonusDigits == kNoResource || d.tallyBonusLabel == kNoResource || d.tallyBonusImage == kNoResource)
      return FALSE;
    t.labelId = d.tallyBonusLabel;
    t.extraId = d.tallyBonusImage;
    t.digitsId = d.tallyBonusDigits;
    WidestTallest(scene, t.digitsId, &t.cellW, &t.cellH);
    label = ShownBounds(scene, t.labelId);
    extra = ShownBounds(scene, t.extraId);
    // The picture above the centre, "BONUS nnnn" below it.
    t.label = {-2 * t.cellW, Height(label)};
    t.extra = {0, -Height(extra)};
    // The same half-cell gap with four digits: a centred label 100 wide at -40 ends at 10, and the
    // first 20-wide cell, centred on 30, starts at 20.
    t.digits = {Width(label) / 2 - t.cellW, Height(label)};
    t.cells = 4;
  } else {
    return FALSE;
  }
  Join(&t.area, At(label, t.label.x, t.label.y));
  if (t.extraId != kNoResource) Join(&t.area, At(extra, t.extra.x, t.extra.y));
  // The digit cells, each as wide as its cell and as tall as the tallest
  // digit, centred on its point.
  RECT cell = {-t.cellW / 2, -(t.cellH - t.cellH / 2), t.cellW - t.cellW / 2, t.cellH / 2};
  for (int i = 0; i < t.cells; ++i) Join(&t.area, At(cell, t.digits.x + i * t.cellW, t.digits.y));
  *out = t;
  return TRUE;
}

}  // namespace

// The sprites, display and script of one running tally.
struct CGameSceneEx::Tally {
  // Kept so that StopTally can tell which kind of tally it is ending.
  int code = 0;
  CCallbackAction* action = nullptr;
  CESprite* label = nullptr;
  CESprite* extra = nullptr;  // the player label or the bonus picture
  CNumberDisplay* display = nullptr;
  // The script array points at these two records, so they live in the Tally and not on
  // StartTally's stack. StopTally deletes the label that runs them before it deletes the Tally.
  QUEUEMSG wait{};
  QUEUEMSG done{};
  QUEUEMSG* script[2] = {};
};

// Static, so it outlasts a single scene: only the first prompt of the program's run skips the
// options dialog.
BOOL CGameSceneEx::firstPromptDone = FALSE;

CGameSceneEx::CGameSceneEx(LPCWSTR name, const GAMEDEF* def)
    : CGameScene(name, def),
      fullDef(def ? *def : GAMEDEF{}),
      flowInterrupted(FALSE),
      endedByUser(FALSE),
      panels{},
      highScores(nullptr),
      levelIndex(int(fullDef.globalPropertyCount)),
      pendingRank(0),
      level(nullptr),
      tileImage(nullptr),
      tile(nullptr),
      tileSprite(nullptr),
      tileId(kNoResource),
      bonusPool(0),
      bonusRunning(FALSE) {
  // The level takes the slot just after the game's own globals. With four of them, at 0 to 3, the
  // level is at index 4 and the count becomes 5.
  globalCount = fullDef.globalPropertyCount + 1;
}

CGameSceneEx::~CGameSceneEx() {
  // OnCloseScene deletes the table too and clears the pointer, so running both does no harm.
  // CheckHighScores may also have made a new table since.
  delete highScores;
  highScores = nullptr;
}

BOOL CGameSceneEx::OnCreateScene() {
  if (!CGameScene::OnCreateScene()) return FALSE;
  SetGlobalProperty(levelIndex, new CIntProperty(1, 999, 1, 1));
  // A borrowed pointer: the property belongs to the base's globals, which is why OnCloseScene only
  // clears it.
  level = GetGlobalProperty(levelIndex);
  // A game without a background tile passes here, but a tile that is named and cannot be built
  // fails the whole scene.
  if (fullDef.backgroundTile != kNoResource && !BuildBackgroundTile()) return FALSE;
  SetAccelCommand(kEscape, GC_PAUSE_MENU, 0, 0);
  return TRUE;
}

BOOL CGameSceneEx::BuildBackgroundTile() {
  SIZE size = DibSize(this, fullDef.backgroundTile);
  const int w = int(CTitle::GetScreenWidth());
  const int h = int(CTitle::GetScreenHeight());
  // A missing or empty tile image divides nothing.
  if (size.cx <= 0 || size.cy <= 0) return FALSE;
  // Held until OnCloseScene, because every cell of the grid refers to this one image.
  tileImage = LoadResourcePtr(fullDef.backgroundTile);
  if (!tileImage) return FALSE;
  // The grid is centred on the screen. A screen that is no whole number of
  // tiles (240 pixels of 32-pixel tiles) gets one more tile at each edge,
  // so that nothing behind shows in a strip there and the pattern stays
  // where the whole tiles put it.
  const auto Count = [](int screen, int t) { return std::max(1, screen / t + (screen % t ? 2 : 0)); };
  // For 240 pixels and 32-pixel tiles, 7 fit with 16 left over, so Count gives 9. Those span 288
  // and overhang the screen by 24 on each side. An exact fit, such as 640 by 32, stays at 20.
  const int cols = Count(w, int(size.cx));
  const int rows = Count(h, int(size.cy));
  std::unique_ptr<CDibTile> t = NewTileGrid(cols, rows, int(size.cx), int(size.cy));
  if (!t) return FALSE;
  for (UINT c = 0; c < UINT(cols * rows); ++c)
    if (!t->SetDib(static_cast<CDibData*>(tileImage), c)) return FALSE;
  // Ownership passes only after an id has come back; until then the unique_ptr deletes the grid on
  // every early return.
  tileId = AddResource(t.get());
  if (tileId == kNoResource) return FALSE;
  tile = t.release();  // the scene's resources own it now
  // Created without a resource, so it shows nothing until ShowBackgroundTile hands it tileId.
  tileSprite =
      static_cast<CEDrawSprite*>(CElement::Create(new CEDrawSprite(GetRoot(), kNoResource, 0, 0, kTileLevel, 0, 0)));
  return tileSprite != nullptr;
}

BOOL CGameSceneEx::OnLoadResources() {
  CGameScene::OnLoadResources();
  // The definition holds a pointer to the count. A null pointer gives 0, and a negative count is
  // raised to 0 before the conversion to UINT, which would turn it into a huge number.
  const int count = fullDef.highScoreCount ? *fullDef.highScoreCount : 0;
  highScores = new (std::nothrow) CHighScoreTable(GetSystemDataStore(), UINT(std::max(count, 0)));
  if (!highScores) return FALSE;
  const UINT digits[3] = {fullDef.bestPanelDigits, fullDef.player1PanelDigits, fullDef.player2PanelDigits};
  const SCOREPANELLAYOUT* layouts[3] = {fullDef.bestPanelLayout, fullDef.player1PanelLayout,
                                        fullDef.player2PanelLayout};
  const int ww = int(CTitle::GetScreenWidth());
  const int wh = int(CTitle::GetScreenHeight());
  // Slot 0 is the best score, slots 1 and 2 the first two players. A panel without digits stays
  // null, so users of panels test each entry.
  for (int k = 0; k < 3; ++k) {
    if (digits[k] == kNoResource) continue;
    CNumberDisplay* d = nullptr;
    if (const SCOREPANELLAYOUT* l = layouts[k]) {
      // Only a best-score panel that has a layout is a count-up display; without a layout all
      // three are plain number displays.
      if (k == 0)
        d = new CCountUpDisplay(GetRoot(), digits[k], l->cellWidth, l->cellHeight, l->x, l->y, l->level, l->id,
                                l->spriteFlags, l->displayFlags, l->digits, l->step, l->stepPeriod);
      else
        d = new CNumberDisplay(GetRoot(), digits[k], l->cellWidth, l->cellHeight, l->x, l->y, l->level, l->id,
                               l->spriteFlags, l->displayFlags, l->digits, l->step, l->stepPeriod);
    } else {
      int w = 0, h = 0;
      WidestTallest(this, digits[k], &w, &h);
      // The default place, measured from the screen's centre. With digits 12 by 20 on a 640 by 480
      // screen, a cell is 16 wide, y is 10 - 240 = -230, and x is 0, -304 or 320 for the three
      // panels.
      const int cell = w + w / 3;
      const int y = h / 2 - wh / 2;
      const int x = k == 0 ? 0 : k == 1 ? cell - ww / 2 : ww / 2;
      const UINT flags = k == 0 ? 0x8020 : k == 1 ? 0x8000 : 0x8010;
      d = new CNumberDisplay(GetRoot(), digits[k], cell, h, x, y, kPanelLevel, 0, 0, flags, 9);
    }
    d = MakeElement(d);
    if (!d) return FALSE;
    panels[k] = d;
  }
  if (panels[0]) panels[0]->Show(GetBestScore(), 0);
  return TRUE;
}

BOOL CGameSceneEx::OnInitScene() {
  const BOOL ok = CGameScene::OnInitScene();
  // Hands every player's score the best-score panel, and the first two players' scores their own
  // panel, which sits one slot further on in the array.
  for (UINT i = 0; i < GetPlayerObjectCount(); ++i) {
    CGamePlayer* p = dynamic_cast<CGamePlayer*>(GetPlayer(int(i)));
    if (!p) continue;
    CProperty* score = p->GetProperty(p->PLAYERPROP_SCORE);
    if (!score) continue;
    if (panels[0]) score->SetAdvise(panels[0]);
    if (i < 2 && panels[i + 1]) score->SetAdvise(panels[i + 1]);
  }
  return ok;
}

void CGameSceneEx::OnCloseScene() {
  delete highScores;
  highScores = nullptr;
  for (auto& panel : panels) {
    // An element may already have been deleted elsewhere, so IsElement is asked before each
    // delete.
    if (panel && IsElement(panel)) delete panel;
    panel = nullptr;
  }
  // Taken down from the user to the used: first the sprite that shows the grid, then the grid,
  // then the image its cells refer to.
  if (tileSprite && IsElement(tileSprite)) delete tileSprite;
  tileSprite = nullptr;
  if (tileId != kNoResource) FreeResource(tileId);
  tileId = kNoResource;
  tile = nullptr;
  if (tileImage) FreeResource(fullDef.backgroundTile);
  tileImage = nullptr;
  level = nullptr;
  // The base's director, globals and cover go too.
  CGameScene::OnCloseScene();
}

UINT CGameSceneEx::GetSettingsSize() { return 20 + 8 * GetDef().maxPlayers; }

// Entry 0 is the top of the table. Without a table or an entry the best score is 0.
int CGameSceneEx::GetBestScore() {
  HIGHSCOREENTRY e = {};
  return highScores && highScores->GetEntry(0, &e) ? e.score : 0;
}

int CGameSceneEx::SetLevel(int value) {
  if (!level) return 0;
  level->SetValue(value);
  // Read back from the property, so the players and the caller get the value it really holds and
  // not the one asked for.
  const int stored = level->GetValue();
  for (UINT i = 0; i < GetPlayerCount(); ++i) {
    if (CGamePlayer* p = dynamic_cast<CGamePlayer*>(GetPlayer(int(i)))) p->SetPropertyValue(p->PLAYERPROP_LEVEL, stored);
  }
  return stored;
}

int CGameSceneEx::AddLevel(int delta) {
  if (!level) return 0;
  level->AddValue(delta);
  const int stored = level->GetValue();
  for (UINT i = 0; i < GetPlayerCount(); ++i) {
    CGamePlayer* p = dynamic_cast<CGamePlayer*>(GetPlayer(int(i)));
    // Unlike SetLevel, this passes the new level only to players still able to play; the others
    // keep the level they reached.
    if (p && p->CanPlay()) p->SetPropertyValue(p->PLAYERPROP_LEVEL, stored);
  }
  return stored;
}

// Does nothing in a game without a tile. Turn starts, new games and the end of play show the tile;
// StartPlay hides it.
void CGameSceneEx::ShowBackgroundTile(BOOL show) {
  if (!tileSprite) return;
  if (show) tileSprite->Animate(tileId, nullptr);
  else tileSprite->Show(FALSE);
}

void CGameSceneEx::StartTurn(int index) {
  ShowBackgroundTile(TRUE);
  CGameScene::StartTurn(index);
}

void CGameSceneEx::EndPlay(BOOL completed) {
  ShowBackgroundTile(TRUE);
  CGameScene::EndPlay(completed);
}

void CGameSceneEx::StartPlay() {
  ShowBackgroundTile(FALSE);
  CGameScene::StartPlay();
}

void CGameSceneEx::NewGame(BOOL reset) {
  ShowBackgroundTile(TRUE);
  if (GetPlayerCount() < 2 && panels[2]) panels[2]->Show(FALSE);
  CGameScene::NewGame(reset);
}

void CGameSceneEx::OnLevelCompleted() {
  // Players in a simultaneous game share one level. When they take turns, only the current
  // player's own level rises and the shared one is left alone.
  if (GetDef().simultaneous) {
    AddLevel(1);
  } else if (CGamePlayer* p = dynamic_cast<CGamePlayer*>(GetCurrentPlayer())) {
    p->AddPropertyValue(p->PLAYERPROP_LEVEL, 1);
  }
}

// The result can be ignored: when the user did not end the game, CheckHighScores opens the next
// window or continues the flow itself.
void CGameSceneEx::OnGameOver() { CheckHighScores(); }

// TRUE only if the window was really created. Callers use FALSE to take the next step themselves,
// so the flow does not wait for a window that is not there.
BOOL CGameSceneEx::OpenDialog(UINT type, int param) {
  CGameTitle* title = GetGameTitle();
  return title && title->CreateDialog(nullptr, type, param) != nullptr;
}

static int ScoreOf(CPlayer* player) {
  CGamePlayer* p = dynamic_cast<CGamePlayer*>(player);
  return p ? p->GetPropertyValue(p->PLAYERPROP_SCORE) : 0;
}

BOOL CGameSceneEx::OpenNameEntry(int playerIndex, int rank) {
  return OpenDialog(playerIndex == 1 ? DLG_NAME_ENTRY_2 : DLG_NAME_ENTRY_1, rank);
}

// Returns TRUE only while a name entry is open; the flow then goes on from the GC_NAME_ENTERED
// commands. After FALSE, GC_END_GAME has to start the leave sequence itself.
BOOL CGameSceneEx::CheckHighScores() {
  if (!highScores) highScores = new (std::nothrow) CHighScoreTable(GetSystemDataStore(), 0);
  if (!GetDef().simultaneous && !endedByUser) {
    // A rank of 0 means no place in the table. Only the current player is checked here, as only
    // one plays at a time.
    const int rank = highScores ? highScores->GetRank(ScoreOf(GetCurrentPlayer())) : 0;
    pendingRank = 0;
    if (rank && OpenNameEntry(GetCurrentPlayerIndex(), rank)) return TRUE;
    // No name entry opened: the table, and when that does not open either,
    // the flow goes on as after the table.
    if (!OpenDialog(DLG_HIGH_SCORES, 0)) ContinueAfterGameOver();
    return FALSE;
  }
  int ranks[2] = {0, 0};
  for (UINT i = 0; i < GetPlayerCount() && i < 2; ++i) {
    CPlayer* p = GetPlayer(int(i));
    if (!p || (endedByUser && !p->CanPlay())) continue;
    ranks[i] = highScores ? highScores->GetRank(ScoreOf(p)) : 0;
  }
  if (ranks[0]) {
    // Remembers that player 2 has a place too while player 1 types a name. Only whether it is zero
    // matters later, since the rank is worked out again.
    pendingRank = ranks[1];
    if (OpenNameEntry(0, ranks[0])) return TRUE;
    pendingRank = 0;
  } else if (ranks[1]) {
    pendingRank = 0;
    if (OpenNameEntry(1, ranks[1])) return TRUE;
  }
  if (!endedByUser && !OpenDialog(DLG_HIGH_SCORES, 0)) ContinueAfterGameOver();
  return FALSE;
}

void CGameSceneEx::AfterNameEntry1() {
  if (pendingRank) {
    // Player 2's place in the table that now holds player 1's entry.
    const int rank = highScores ? highScores->GetRank(ScoreOf(GetPlayer(1))) : 0;
    pendingRank = 0;
    if (rank && OpenNameEntry(1, rank)) return;
  }
  AfterNameEntry2();
}

void CGameSceneEx::AfterNameEntry2() {
  pendingRank = 0;
  // A game ended by the user leaves at once, without the table or the question about playing
  // again.
  if (endedByUser) {
    RunLeaveSequence();
    return;
  }
  if (!OpenDialog(DLG_HIGH_SCORES, 0)) OnAllPlayersOut();
}

void CGameSceneEx::OnAllPlayersOut() {
  if (!OpenDialog(DLG_PLAY_AGAIN, 0)) PlayAgain(TRUE);
}

void CGameSceneEx::PlayAgain(BOOL again) {
  if (again) {
    PromptNewGame();
    return;
  }
  // The keys go first, so that Escape cannot open the pause menu during the leave sequence.
  DeleteAccelCommand(kEscape, 0);
  DeleteAccelCommand(kF1, 0);
  DeleteAccelCommand(kF2, 0);
  RunLeaveSequence();
}

void CGameSceneEx::PromptNewGame() {
  if (CGameTitle* title = GetGameTitle()) title->CreateCommandBar();
  if (!firstPromptDone) {
    firstPromptDone = TRUE;
    NewGame(TRUE);
    return;
  }
  // With the dialog open no game is started here; NewGame below is only for when it cannot be
  // created.
  if (OpenDialog(DLG_OPTIONS_NEWGAME, 0)) {
    Transition(1, 0, 0);
    return;
  }
  NewGame(TRUE);
}

void CGameSceneEx::LoadGame(int slot) {
  CGameScene::LoadGame(slot);
  if (GetPlayerCount() < 2 && panels[2]) panels[2]->Show(ScoreOf(GetPlayer(1)), 0);
}

BOOL CGameSceneEx::ReadSavedGame(int slot, int values[8]) {
  CGamePlayer* list[2] = {dynamic_cast<CGamePlayer*>(GetPlayer(0)), dynamic_cast<CGamePlayer*>(GetPlayer(1))};
  // Capped at the size of the list, however many player objects there are.
  const UINT n = std::min(GetPlayerObjectCount(), 2u);
  return ReadSavedGameValues(GetSystemDataStore(), slot, values, list, n);
}

// Each command is handled here first and then passed on to the base, whose result is returned,
// including for the commands handled above.
UINT CGameSceneEx::OnCommand(UINT id, LPARAM lParam) {
  switch (id) {
    case GC_NEW_GAME:
      RestartGame();
      break;
    case GC_END_GAME:
      // Set before CheckHighScores, which picks its branch by it, and read again in
      // AfterNameEntry2 to leave once the names are in.
      endedByUser = TRUE;
      DeleteAccelCommand(kEscape, 0);
      DeleteAccelCommand(kF1, 0);
      DeleteAccelCommand(kF2, 0);
      if (IsPlaying()) StopPlayers();
      if (!CheckHighScores()) RunLeaveSequence();
      break;
    case GC_SCORES_CLOSED:
      ContinueAfterGameOver();
      break;
    case GC_NAME_ENTERED_1:
      AfterNameEntry1();
      break;
    case GC_NAME_ENTERED_2:
      AfterNameEntry2();
      break;
    case GC_PLAY_AGAIN:
      PlayAgain(BOOL(lParam));
      break;
    case GC_LOAD_GAME:
      LoadGame(int(lParam));
      break;
    case GC_RESUME_MENU:
      if (flowInterrupted) {
        flowInterrupted = FALSE;
        Resume();
      } else {
        // The menu keeps the music, but a sound played over it (its clicks)
        // takes its place: play resumes with the music.
        ResumeMusic();
      }
      break;
    case GC_PAUSE_MENU:
      // The intro cannot be cut short: a new game from the menu would start
      // inside it, and its end would start another.
      if (GetDirector() && GetDirector()->IsRunning() && GetDirector()->IsNoAbort()) break;
      // Records whether a running sequence was cut off, so that GC_RESUME_MENU knows whether to
      // call Resume or only bring back the music.
      flowInterrupted = GetDirector() ? GetDirector()->Abort(FALSE) : FALSE;
      OpenDialog(DLG_OPTIONS_PAUSE, 0);
      break;
    default:
      break;
  }
  return CGameScene::OnCommand(id, lParam);
}

// ---- tallies ----

void* CGameSceneEx::TallyActionCallback(CCallbackAction* action, int code, int value, int phase, void* data) {
  (void)value;
  CGameSceneEx* scene = Ex();
  if (!scene) return nullptr;
  // Phase 1 starts a tally and returns its Tally. The other phases end it, receiving that pointer
  // as data; phase 3 marks an abort.
  if (phase == 1) return scene->StartTally(action, code);
  if (UINT(code) == GC_TALLY_BACKGROUND) {
    scene->ShowBackgroundTile(FALSE);
    return nullptr;
  }
  scene->StopTally(data, phase == 3);
  return nullptr;
}

void* CGameSceneEx::StartTally(CCallbackAction* action, int code) {
  auto finish = [action] {
    if (action && action->GetParent()) action->GetParent()->OnItemDone();
  };
  if (UINT(code) == GC_TALLY_BACKGROUND) {
    ShowBackgroundTile(TRUE);
    // Showing the tile takes no time, so the action is reported done at once and the sequence
    // moves on.
    finish();
    return nullptr;
  }
  const BOOL isLevel = UINT(code) == GC_TALLY_LEVEL;
  TallyLayout lay;
  if (!LayTally(this, fullDef, UINT(code), int(GetPlayerCount()), GetCurrentPlayerIndex(), &lay)) return nullptr;
  Tally* t = new (std::nothrow) Tally;
  if (!t) return nullptr;
  t->code = code;
  t->action = action;
  t->label = static_cast<CESprite*>(CElement::Create(
      new CESprite(GetRoot(), lay.labelId, lay.label.x, lay.label.y, kTallyLevel, 0, 0, kFirstCell)));
  if (lay.extraId != kNoResource) {
    t->extra = static_cast<CESprite*>(CElement::Create(
        new CESprite(GetRoot(), lay.extraId, lay.extra.x, lay.extra.y, kTallyLevel, 0, 0, kFirstCell)));
  }
  if (isLevel) {
    t->display = MakeElement(new CNumberDisplay(GetRoot(), lay.digitsId, lay.cellW, lay.cellH, lay.digits.x, lay.digits.y,
                                         kTallyLevel, 0, 1, 0x180, lay.cells));
    CGamePlayer* p = dynamic_cast<CGamePlayer*>(GetCurrentPlayer());
    // The shared level in a simultaneous game, otherwise the current player's own; 1 when neither
    // can be read.
    const int shown = GetDef().simultaneous ? (level ? level->GetValue() : 1)
                                             : (p ? p->GetPropertyValue(p->PLAYERPROP_LEVEL) : 1);
    if (t->display) t->display->Show(shown, 0);
  } else {
    t->display = MakeElement(new CNumberDisplay(GetRoot(), lay.digitsId, lay.cellW, lay.cellH, lay.digits.x, lay.digits.y,
                                         kTallyLevel, 0, 1, 0x181, lay.cells, kBonusStep, kBonusPeriod));
    // The points still to be paid out. A negative bonus becomes 0, so a tally cannot take score
    // away.
    bonusPool = std::max(GetBonus(), 0);
    if (t->display) {
      t->display->SetStepCallback(TallyStep, 0, 0);
      t->display->SetEndCallback(TallyDone, 0, 0);
      t->display->CountTo(bonusPool, 0);
    }
    bonusRunning = TRUE;
    OnBonusTally(TRUE);
  }
  t->wait.wait.opcode = QM_WAIT;
  t->wait.wait.ms = kTallyWait;
  t->done.callback.opcode = QM_CALLBACK;
  t->done.callback.function = TallyScriptDone;
  // A queue callback carries two UINTs, so the action's pointer travels in two halves that
  // TallyScriptDone joins again.
  t->done.callback.a = ActionRecordLow(action);
  t->done.callback.b = ActionRecordHigh(action);
  t->script[0] = &t->wait;
  t->script[1] = &t->done;
  // Transfers the label to the resource it already shows: the picture stays and only the script is
  // new. The label thus times the whole tally.
  if (t->label) t->label->Transfer(t->label->GetResourceID(), t->script, 2, FALSE);
  return t;
}

// Uses the same player count and current player as StartTally would at this moment. It covers all
// digit cells, even those a short number leaves blank, and is empty when the tally cannot be laid
// out.
RECT CGameSceneEx::GetTallyArea(UINT code) {
  TallyLayout lay;
  if (!LayTally(this, fullDef, code, int(GetPlayerCount()), GetCurrentPlayerIndex(), &lay)) return RECT{};
  return lay.area;
}

void CGameSceneEx::StopTally(void* data, BOOL abort) {
  Tally* t = static_cast<Tally*>(data);
  if (!t) return;
  // Read now, because t is gone by the time the bonus is settled.
  const BOOL bonus = UINT(t->code) == GC_TALLY_BONUS;
  if (t->display && IsElement(t->display)) delete t->display;
  if (t->label && IsElement(t->label)) delete t->label;
  if (t->extra && IsElement(t->extra)) delete t->extra;
  delete t;
  if (bonus) {
    // Pays what the count has not reached. For a bonus of 1000 stopped after two steps, 250 is
    // already paid and 750 follows here; after a full count the pool is 0 and nothing happens.
    MoveBonus(bonusPool);
    // The looped bonus sound stops whenever its tally stops, mid-count too.
    if (bonusRunning) {
      bonusRunning = FALSE;
      OnBonusTally(FALSE);
    }
    (void)abort;
  }
}

void CGameSceneEx::MoveBonus(int points) {
  // The last step may be smaller: a bonus of 300 is paid as 125, 125 and 50, and further calls add
  // nothing.
  points = std::min(points, bonusPool);
  if (points <= 0) return;
  bonusPool -= points;
  for (UINT i = 0; i < GetPlayerCount(); ++i) {
    // In turns only the current player is paid; in a simultaneous game every player gets the full
    // points, not a share.
    if (!GetDef().simultaneous && int(i) != GetCurrentPlayerIndex()) continue;
    if (CGamePlayer* p = dynamic_cast<CGamePlayer*>(GetPlayer(int(i)))) p->AddPropertyValue(p->PLAYERPROP_SCORE, points);
  }
}

void CGameSceneEx::TallyStep(CAnimObj*, UINT, UINT) {
  if (CGameSceneEx* s = Ex()) s->MoveBonus(kBonusStep);
}

void CGameSceneEx::TallyDone(CAnimObj*, UINT, UINT) {
  CGameSceneEx* s = Ex();
  // Clearing the flag here keeps StopTally from reporting the end of the same count a second time.
  if (s && s->bonusRunning) {
    s->bonusRunning = FALSE;
    s->OnBonusTally(FALSE);
  }
}

void CGameSceneEx::TallyScriptDone(CAnimObj*, UINT a, UINT b) {
  CCallbackAction* action = static_cast<CCallbackAction*>(ActionRecordPointer(a, b));
  // Tells the sequence that holds the action that this item is over, so it can go on.
  if (action && action->GetParent()) action->GetParent()->OnItemDone();
}

// ---- the standard scene ----

CPlayer* CStandardScene::CreatePlayer(int index) {
  const GAMEDEF& def = GetFullDef();
  // Both the maker and the player definition are needed; without either there is no player.
  return def.createPlayer && def.playerDef ? def.createPlayer(index, this, def.playerDef) : nullptr;
}

void CStandardScene::RunTurnEndSequence(BOOL completed) {
  // An unfinished level has no closing sequence, and without a director none could run, so the
  // turn ends directly.
  if (!completed || !GetDirector()) {
    EndTurn();
    return;
  }
  if (CSequence* seq = BuildTurnEndSequence()) GetDirector()->Add(seq);
  // Runs even when no sequence was built; the turn's end then arrives through the callback with
  // GC_FLOW_TURN_END_DONE.
  GetDirector()->Run(0, DirectorDoneCallback, this, int(GC_FLOW_TURN_END_DONE));
}

void CStandardScene::OnBonusTally(BOOL running) {
  // Started with the count and stopped by whichever comes first, the end of the count or the end
  // of the tally.
  if (running) PlaySound(kBonusSound, TRUE, 0, 100, FALSE, FALSE, nullptr);
  else StopGameAudio(kBonusSound);
}
