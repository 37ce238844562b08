/*
 * Builds and runs the bar along the window's top edge: a strip of image cells with three buttons,
 * the lives and the score, and on request a second strip along the bottom. Build must come first:
 * it loads the images, takes the cell size and count from GetLayout, then makes the strip, buttons
 * and displays. Coordinates have their origin at the window's centre. Score changes go straight to
 * their display, while changes of lives come through OnAdvise and button presses through
 * OnCommand. The destructor gives back the strips and images.
 */
#include <gamekit/command_bar.h>

#include <gamekit/game_def.h>
#include <gamekit/game_scene.h>
#include <gamekit/game_title.h>
#include <gamekit/make_element.h>
#include <gamekit/number_display.h>
#include <gamekit/player.h>
#include <gamekit/property.h>
#include <gamekit/tile_grid.h>
#include <quarrin/dib_obj.h>
#include <quarrin/dib_tile.h>
#include <telbor/button.h>
#include <telbor/res_key.h>
#include <telbor/scene.h>
#include <telbor/sprite.h>
#include <telbor/title.h>

#include <algorithm>

namespace {

CGamePlayer* GamePlayer(CGameScene* scene, int index) {
  return scene ? dynamic_cast<CGamePlayer*>(scene->GetPlayer(index)) : nullptr;
}

CGamePlayer* CurrentGamePlayer() {
  CGameScene* scene = CGameScene::GetGameScene();
  return scene ? dynamic_cast<CGamePlayer*>(scene->GetCurrentPlayer()) : nullptr;
}

}  // namespace

CCommandBar::CCommandBar()
    : CElement(pScene ? pScene->GetRoot() : nullptr, 0, 0),
      topId(RESID_NONE),
      topSprite(nullptr),
      bottomId(RESID_NONE),
      bottomSprite(nullptr),
      images{},
      scoreDisplay(nullptr),
      livesDisplay(nullptr),
      tileCount(0),
      tileWidth(0),
      stripHeight(0) {}

CCommandBar::~CCommandBar() {
  if (CGameTitle* title = GetGameTitle()) title->OnCommandBarDestroyed(this);
  // The sprites go first: the strips' cells borrow the images' pixels, and a
  // sprite erased on its way out redraws what lies under it.
  DeleteChildren();
  // The children are gone now, so the pointers to them are cleared; ShowLives does nothing once
  // livesDisplay is null.
  topSprite = bottomSprite = nullptr;
  scoreDisplay = livesDisplay = nullptr;
  if (pScene) {
    if (topId != RESID_NONE) pScene->FreeResource(topId);
    if (bottomId != RESID_NONE) pScene->FreeResource(bottomId);
    const UINT ids[3] = {kLeftEnd, kMiddle, kRightEnd};
    for (int i = 0; i < 3; ++i) {
      if (images[i]) pScene->FreeResource(ids[i]);
    }
  }
}

void CCommandBar::WindowSize(int* w, int* h) {
  RECT rc = {0, 0, 0, 0};
  if (pScene && pScene->GetWindow()) GetClientRect(pScene->GetWindow(), &rc);
  *w = int(rc.right - rc.left);
  *h = int(rc.bottom - rc.top);
  // Without a window, or with an empty client area, the screen's size is used instead.
  if (*w <= 0 || *h <= 0) {
    *w = int(CTitle::GetScreenWidth());
    *h = int(CTitle::GetScreenHeight());
  }
}

BOOL CCommandBar::LoadImages() {
  const UINT ids[3] = {kLeftEnd, kMiddle, kRightEnd};
  for (int i = 0; i < 3; ++i) {
    if (!pScene->LoadResource(ids[i])) return FALSE;
  }
  for (int i = 0; i < 3; ++i) {
    if (!images[i]) images[i] = static_cast<CDibData*>(pScene->LoadResourcePtr(ids[i]));
    if (!images[i]) return FALSE;
  }
  return TRUE;
}

BOOL CCommandBar::MakeStrip(int y, UINT* id, CEDrawSprite** sprite) {
  if (tileCount == 0 || tileWidth <= 0 || stripHeight <= 0) return FALSE;
  CDibTile* tile = NewTileGrid(int(tileCount), 1, tileWidth, stripHeight, 0, y).release();
  if (!tile) return FALSE;
  BOOL ok = tile->SetDib(images[0], 0);
  // With six cells the middle image fills 1 to 4. With one cell the loop does not run and the
  // right end is set last, on cell 0.
  for (UINT c = 1; ok && c + 1 < tileCount; ++c) ok = tile->SetDib(images[1], c);
  if (ok) ok = tile->SetDib(images[2], tileCount - 1);
  if (!ok) {
    delete tile;
    return FALSE;
  }
  const UINT made = pScene->AddResource(tile);
  // Until AddResource accepts the tile it is deleted here; from then on it is given back by id.
  if (made == RESID_NONE) {
    delete tile;
    return FALSE;
  }
  CEDrawSprite* shown = MakeElement(new CEDrawSprite(this, RESID_NONE, 0, 0, kLevel, 0, 0));
  if (!shown || !shown->Animate(made, nullptr)) {
    delete shown;
    pScene->FreeResource(made);  // the registration's reference: the tile goes
    return FALSE;
  }
  *id = made;
  *sprite = shown;
  return TRUE;
}

RECT CCommandBar::Layout::FreeSpan() const {
  RECT span = {std::max(buttonBox[2].right, livesBox.right), y - stripHeight / 2,
               std::min({scoreBox.left, buttonBox[1].left, buttonBox[0].left}), y - stripHeight / 2 + stripHeight};
  // In a narrow window the two sides can overlap; the span then becomes empty instead of negative.
  if (span.right < span.left) span.right = span.left;
  return span;
}

// Writes to out only on success. A 240 x 320 window and a 40 x 24 end cell give 6 cells, y = 12 -
// 160 = -148, buttons at x = 100, 60 and -100, and the first lives digit at 26 - 120 = -94. A
// window narrower than one cell is refused.
BOOL CCommandBar::GetLayout(int W, int H, Layout* out) {
  if (!pScene || !out) return FALSE;
  SIZE end = {0, 0};
  pScene->GetDibSize(kLeftEnd, end);
  if (end.cx <= 0 || end.cy <= 0 || end.cx > 0xFFFF || end.cy > 0xFFFF) return FALSE;
  const int w = int(end.cx);
  const int h = int(end.cy);
  if (W / w <= 0) return FALSE;
  Layout l;
  l.width = W;
  l.height = H;
  l.tileWidth = w;
  l.stripHeight = h;
  l.tileCount = UINT(W / w);
  l.digitCell = DigitCellOf(kDigitSet);
  const int g = int(l.digitCell.cx), D = int(l.digitCell.cy);
  l.y = h / 2 - H / 2;
  const int top = l.y - h / 2;
  // Buttons 1 and 2 over the last two cells of the window's width, 3 over
  // the left end.
  const int xs[3] = {W / 2 - w / 2, W / 2 - w / 2 - w, w / 2 - W / 2};
  for (int i = 0; i < 3; ++i) {
    l.buttonAt[i] = POINT{xs[i], l.y};
    l.buttonBox[i] = RECT{xs[i] - w / 2, top, xs[i] - w / 2 + w, top + h};
  }
  // The lives from a third of the end cell on, the score centred; a cell's
  // digit is centred on its x.
  const int livesX = 2 * w / 3 - W / 2;
  l.livesBox = RECT{livesX - g / 2, l.y - D / 2, livesX - g / 2 + kLivesDigits * g, l.y - D / 2 + D};
  // The first digit's centre: five digits 10 wide would start at -20, and their box would run from
  // -25 to 25.
  const int scoreX = -(g * (kScoreDigits - 1)) / 2;
  l.scoreBox = RECT{scoreX - g / 2, l.y - D / 2, scoreX - g / 2 + kScoreDigits * g, l.y - D / 2 + D};
  *out = l;
  return TRUE;
}

BOOL CCommandBar::Build() {
  if (!pScene || topId != RESID_NONE) return FALSE;
  if (!LoadImages()) return FALSE;
  int W = 0, H = 0;
  WindowSize(&W, &H);
  Layout l;
  if (!GetLayout(W, H, &l)) return FALSE;
  // MakeStrip reads these fields, so they are set before it is called.
  tileCount = l.tileCount;
  tileWidth = l.tileWidth;
  stripHeight = l.stripHeight;
  const int g = int(l.digitCell.cx), D = int(l.digitCell.cy);

  if (!MakeStrip(l.y, &topId, &topSprite)) return FALSE;

  for (int i = 0; i < 3; ++i) {
    // The button's id is i + 1, the number OnCommand switches on.
    MakeElement(new CEButton(this, kButtonSets[i], l.buttonAt[i].x, l.y, kLevel, i + 1, kButtonFlags, 0));
  }

  // The x must stay equal to livesX in GetLayout, or livesBox would no longer match the digits.
  livesDisplay = MakeElement(new CNumberDisplay(this, kDigitSet, g, D, 2 * l.tileWidth / 3 - W / 2, l.y, kLevel, 0, 0,
                                                NUMBER_VASIS, kLivesDigits));
  scoreDisplay = MakeElement(new CNumberDisplay(this, kDigitSet, g, D, 0, l.y, kLevel, 0, 0,
                                                NUMBER_ALL | NUMBER_CENTRE | NUMBER_VASIS, kScoreDigits));
  if (!livesDisplay || !scoreDisplay) return FALSE;

  CGameScene* scene = CGameScene::GetGameScene();
  const UINT players = scene ? scene->GetDef().maxPlayers : 0;
  for (UINT i = 0; i < players; ++i) {
    CGamePlayer* player = GamePlayer(scene, int(i));
    if (!player) continue;
    if (CProperty* score = player->GetProperty(player->PLAYERPROP_SCORE)) score->SetAdvise(scoreDisplay);
    if (CProperty* lives = player->GetProperty(player->PLAYERPROP_LIVES)) lives->SetAdvise(this);
  }
  ShowLives();
  return TRUE;
}

BOOL CCommandBar::AddBottomStrip() {
  if (!pScene || bottomId != RESID_NONE || !images[0] || !images[1] || !images[2]) return FALSE;
  int W = 0, H = 0;
  WindowSize(&W, &H);
  // At 320 high with a strip of 24 this is 160 - 12 = 148, the mirror of the top strip's -148.
  return MakeStrip(H / 2 - stripHeight / 2, &bottomId, &bottomSprite);
}

void CCommandBar::ShowLives() {
  if (!livesDisplay) return;
  CGamePlayer* player = CurrentGamePlayer();
  if (!player) return;
  const int lives = player->GetPropertyValue(player->PLAYERPROP_LIVES);
  // Shows one less than the property holds: 3 shows 2, while 1 and 0 both show 0. This is why
  // Build has the bar, not the display, advised of lives.
  livesDisplay->SetValue(lives > 1 ? lives - 1 : 0, 0);
}

void CCommandBar::OnAdvise(CServerConnector* from, int msg, WPARAM wParam, LPARAM lParam) {
  (void)wParam;
  (void)lParam;
  if (msg != -1) return;
  CGamePlayer* player = CurrentGamePlayer();
  // Build advises the bar of every player's lives, so changes for a player other than the current
  // one are dropped here.
  if (player && from == player->GetProperty(player->PLAYERPROP_LIVES)) ShowLives();
}

UINT CCommandBar::OnCommand(UINT id, LPARAM lParam) {
  (void)lParam;
  switch (id) {
    case 1:
      if (pTitle) pTitle->Activate(FALSE);
      break;
    case 2:
      if (pScene) pScene->Post(WM_COMMAND, WPARAM(GC_PAUSE_MENU), 0);
      break;
    case 3: {
      CGameTitle* title = GetGameTitle();
      // The title decides whether button 3 acts; while it is off the press does nothing.
      if (title && title->IsBarButton3On() && pScene) pScene->OnCommand(GC_BAR_BUTTON3, 0);
      break;
    }
    default:
      break;
  }
  return 0;
}

void CCommandBar::UpdateClip() {
  CGameScene* scene = CGameScene::GetGameScene();
  if (!scene || !scene->GetCover()) return;
  CDrawObj* cover = scene->GetCover()->GetDrawObj();
  if (!cover) return;
  int W = 0, H = 0;
  WindowSize(&W, &H);
  const int h = stripHeight;
  // Keeps the cover off the strips: at 320 high with strips of 24 it spans -136 to 160, or to 136
  // with a bottom strip. bottomId is read at the time of the call, so a strip added later counts
  // only from the next call.
  cover->SetClipBox(-W / 2, h - H / 2, W / 2, bottomId != RESID_NONE ? H / 2 - h : H / 2);
}
