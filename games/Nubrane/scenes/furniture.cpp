/*
 * Runs the fires of desks, file cabinets and waste baskets. A piece is lit by an event or placed
 * burning; its timer turns the small fire into a big one, and later ticks release roaming flames,
 * until the water jet puts it out. CFurniture holds the burn state, timer, flame sprite and
 * highlight, and calls the virtual hooks through which each piece supplies its pictures, scripts
 * and score. OnInit has to create the children before PlaceOnCell can work. The number of burning
 * pieces is shared through gNubrane.burning.
 */
#include "furniture.h"

#include <gamekit/game_def.h>
#include <gamekit/game_sound.h>
#include <gamekit/make_element.h>
#include <gamekit/object_pool.h>
#include <gamekit/property.h>
#include <gamekit/script_records.h>
#include <gamekit/tile_actor.h>
#include <quarrin/anim_script.h>
#include <telbor/timer.h>

#include "desk_worker.h"
#include "flame.h"
#include "nubrane_controller.h"
#include "nubrane_game.h"
#include "nubrane_player.h"
#include "spray.h"

namespace {

// ---- script building ----

using script_records::EndLoop;
using script_records::Frames;
using script_records::Loop;
using script_records::Mirror;
using script_records::Visible;

// The burning sound, looped at the piece.
QUEUEMSG Notify(UINT sound) { return script_records::Notify(GC_LOOP_SOUND_AT, sound, 1); }

constexpr UINT kFireFrameMs = 250;
// The put-out ranges are five frames long, so putting out takes about 5 x 83 = 415 ms.
constexpr UINT kPutOutFrameMs = 83;

// One flame script: at most 6 records.
using OneScript = CScriptRecords<6>;

// The four scripts of each orientation of one kind.
struct KindScripts {
  OneScript small[4], big[4], smallOut[4], bigOut[4];

  // desk: its big fire plays start frames once before its loop; the
  // cabinets' and baskets' small fire in orientation 3 sounds big.
  KindScripts(FLAMEFRAMES (*frames)(int), BOOL desk) {
    for (int o = 0; o < 4; o++) {
      const FLAMEFRAMES f = frames(o);
      BOOL h = FALSE, v = FALSE;
      CFurniture::FlameFlip(o, &h, &v);

      OneScript& s = small[o];
      s.Add(Notify(!desk && o == 3 ? kBigFireSound : kSmallFireSound));
      s.Add(Mirror(h, v));
      s.Add(Loop(0));
      s.Add(Frames(f.smallFirst, f.smallLast, kFireFrameMs));
      s.Add(EndLoop());

      OneScript& b = big[o];
      b.Add(Notify(kBigFireSound));
      b.Add(Mirror(h, v));
      // With this record a desk's big fire has 6 records, the full capacity of OneScript.
      if (desk) b.Add(Frames(f.bigStartFirst, f.bigStartLast, kFireFrameMs));
      b.Add(Loop(0));
      b.Add(Frames(f.bigFirst, f.bigLast, kFireFrameMs));
      b.Add(EndLoop());

      OneScript& so = smallOut[o];
      so.Add(Notify(kPutOutSound));
      so.Add(Mirror(h, v));
      so.Add(Frames(f.smallOutFirst, f.smallOutLast, kPutOutFrameMs));
      // Hides the flame sprite after the last frame. CFurniture::OnAdvise relies on this, since it
      // does not call UpdateLook when a fire goes out.
      so.Add(Visible(0));

      OneScript& bo = bigOut[o];
      bo.Add(Notify(kPutOutSound));
      bo.Add(Mirror(h, v));
      bo.Add(Frames(f.bigOutFirst, f.bigOutLast, kPutOutFrameMs));
      bo.Add(Visible(0));
    }
  }

  // The state is the one the fire has, or had just before it was put out. BURN_NONE gives a null
  // script, which StartFlame ignores.
  SCRIPTREF Get(int orientation, int state, BOOL putOut) {
    const int o = orientation & 3;
    if (state == BURN_SMALL) return putOut ? smallOut[o].Ref() : small[o].Ref();
    if (state == BURN_BIG) return putOut ? bigOut[o].Ref() : big[o].Ref();
    return SCRIPTREF{nullptr, 0};
  }
};

// Cabinets and baskets share their flames.
FLAMEFRAMES SmallPieceFrames(int orientation) {
  // The two zeros are not played: these pieces are built with desk FALSE, so their big fire has no
  // start frames.
  if (orientation & 1)
    return FLAMEFRAMES{0x008700B4, 0x008700B8, 0x008700B9, 0x008700BD, 0, 0,
                       0x008200BE, 0x008200C2, 0x008200C3, 0x008200C7};
  return FLAMEFRAMES{0x008700A0, 0x008700A4, 0x008700A5, 0x008700A9, 0, 0,
                     0x008200AA, 0x008200AE, 0x008200AF, 0x008200B3};
}

// Built on first use and shared by every desk; the flame sprites play the same records, so a
// script must not be changed for one piece.
KindScripts& DeskScripts() {
  static KindScripts s(&CDesk::Frames, TRUE);
  return s;
}

KindScripts& SmallPieceScripts() {
  static KindScripts s(&SmallPieceFrames, FALSE);
  return s;
}

}  // namespace

// ---- CFurnitureFlame ----

CFurnitureFlame::CFurnitureFlame(CFurniture* o, UINT spriteSet)
    : CESprite(o, spriteSet, 0, 0, kLevel, 0, kFlags), owner(o) {}

CFurnitureFlame::~CFurnitureFlame() = default;

// The flame is a separate sprite over the piece, so the pointer on it is passed on and the
// highlight reacts as if the piece itself were touched.
void CFurnitureFlame::OnBrowse(BOOL over) {
  if (owner) owner->OnBrowse(over);
}

// ---- CFurniture ----

CFurniture::CFurniture(CElement* parent, UINT spriteSet, UINT flames, UINT highlights)
    : CEDrawSprite(parent, spriteSet, 0, 0, kLevel, 0, kFlags),
      burnState(BURN_NONE),
      orientation(0),
      row(0),
      col(0),
      flameSet(flames),
      highlightSet(highlights),
      burnTimer(nullptr),
      flame(nullptr),
      highlight(nullptr) {}

// The timer and the sprites go with the children.
CFurniture::~CFurniture() = default;

// Returns TRUE even if a child could not be made; PlaceOnCell tests all three and refuses to place
// the piece then. The timer gets its real period in SetBurnState.
BOOL CFurniture::OnInit() {
  if (!CEDrawSprite::OnInit()) return FALSE;
  burnTimer = MakeElement(new CETimer(this, CMD_BURN_TICK, 0, EF_NOTIFYPARENT, 0));
  flame = MakeElement(new CFurnitureFlame(this, flameSet));
  highlight = MakeElement(new CEDrawSprite(this, highlightSet, 0, 0, kHighlightLevel, 0, EF_SCROLLABLE | EF_HIDDEN));
  return TRUE;
}

UINT CFurniture::OnCommand(UINT id, LPARAM) {
  if (id != CMD_BURN_TICK) return 0;
  // The tick comes through the scene's queue: it may arrive after the piece
  // was put out or silenced.
  if (burnState == BURN_NONE || !burnTimer || !burnTimer->IsRunning()) return 0;
  // The first tick only makes the fire grow. SetBurnState also sets the timer anew, so a full
  // period passes before the first flame is released.
  if (burnState == BURN_SMALL) {
    SetBurnState(BURN_BIG);
    return 0;
  }
  CFlame* f = gNubrane.flames ? gNubrane.flames->Take() : nullptr;
  // With no flame left in the pool this tick is lost, but the timer runs on and the next tick
  // tries again.
  if (!f) return 0;
  PlayGameSound(kFlameReleaseSound);
  f->PlaceAt(col, row, DIR_SAME);
  return 0;
}

void CFurniture::OnBrowse(BOOL over) {
  CEDrawSprite::OnBrowse(over);
  // The highlight marks burning pieces only; for an unburnt piece, or when the pointer leaves, it
  // is hidden.
  if (over && burnState != BURN_NONE) {
    if (highlight) ShowBrowseLook(highlight);
  } else if (highlight) {
    highlight->Show(FALSE);
  }
}

// Defaults for pieces that need no reaction. OnPlaced must return TRUE here, or PlaceOnCell would
// stop before setting the burn state.
void CFurniture::OnPutOut(int, CESprite*) {}
void CFurniture::ShowBrowseLook(CEDrawSprite*) {}
BOOL CFurniture::OnPlaced(int, int, int) { return TRUE; }
void CFurniture::UpdateLook(int, CESprite*) {}

BOOL CFurniture::OnEvent(int event) {
  if (event == TILE_EV_REMOVE) {
    // A tick already queued can still arrive after Kill; OnCommand drops it because the timer no
    // longer runs.
    if (burnTimer) burnTimer->Kill();
    if (flame) flame->Show(FALSE);
    if (highlight) highlight->Show(FALSE);
    LeaveJet();
    return TRUE;
  }
  if (event == TILE_EV_IGNITE) {
    // Refusing a piece that already burns keeps it from being counted twice in gNubrane.burning.
    // At the limit an arriving flame simply leaves the piece unlit.
    if (burnState != BURN_NONE || gNubrane.burning >= kMaxBurning) return FALSE;
    gNubrane.burning++;
    SetBurnState(BURN_SMALL);
    return TRUE;
  }
  return FALSE;
}

BOOL CFurniture::CanEnter(CTileActor* actor, int query, int cell, int, int) {
  switch (query) {
    case TILE_QUERY_WALK: {
      if (!actor || !pTileMap || !pTileMap->cells) return FALSE;
      // Actors other than the hero, such as the flames, may enter whether the piece burns or not,
      // as long as nobody occupies the cell.
      if (!actor->IsKind(ACTOR_KIND_HERO)) {
        MAPCELL* c = GetMapCellAt(cell);
        return c && !c->occupant;
      }
      CDrawObj* target = actor->GetTargetObject();
      if (!target) return FALSE;
      // A hero aiming at this piece gets in only while it burns. If the target is something else,
      // the piece lets the hero through only when the target's position lies in the asked cell:
      // with a map 10 wide, column 3 and row 2 give cell 23.
      if (target == GetPieceDrawObj()) return burnState != BURN_NONE;
      int c = 0, r = 0;
      ViewToCell(*target->GetPosition(), &c, &r);
      return r * pTileMap->width + c == cell;
    }
    case TILE_QUERY_APPROACH:
      return TRUE;
    // TRUE means something left to burn: CFlame::LookAlong takes this answer as a target to head
    // for.
    case TILE_QUERY_KIND:
      return burnState == BURN_NONE;
    case TILE_QUERY_BURNING:
      return burnState != BURN_NONE;
    default:
      return FALSE;
  }
}

void CFurniture::OnEnter(CTileActor*) {}

void CFurniture::OnAdvise(CServerConnector*, int msg, WPARAM wParam, LPARAM lParam) {
  if (msg != int(MSG_SPRAY_CONTACT)) return;
  CDrawObj* jet = reinterpret_cast<CDrawObj*>(wParam);
  CDrawObj* target = reinterpret_cast<CDrawObj*>(lParam);
  // A jet aimed elsewhere never puts furniture out.
  if (burnState == BURN_NONE || !jet || target != GetPieceDrawObj()) return;
  // Touching either the piece or its flame sprite is enough, so a jet that meets just the flames
  // also counts.
  if (!jet->IsContacting(GetPieceDrawObj()) && !(flame && jet->IsContacting(flame->GetDrawObj()))) return;
  // Kept because OnPutOut needs the former state to choose between the small and the big put-out
  // script. SetBurnState(BURN_NONE) is not used below, as its UpdateLook would hide the flame and
  // cut that script short.
  const int old = burnState;
  if (gNubrane.burning > 0) gNubrane.burning--;
  OnPutOut(old, flame);
  burnState = BURN_NONE;  // the put-out script hides the flames
  if (burnTimer) burnTimer->Kill();
  if (highlight) highlight->Show(FALSE);
  LeaveJet();
  // Comes last, when the count and this piece's state already show the fire as out.
  if (gNubrane.controller) gNubrane.controller->CheckLevelEnd();
}

// The orientation is stored before the hooks run, because UpdateLook picks the flame script by it.
// Flame and highlight are moved one by one, each to the same point as the piece.
BOOL CFurniture::PlaceOnCell(int c, int r, int o, int state) {
  if (!burnTimer || !flame || !highlight) return FALSE;
  POINT p;
  CellToView(c, r, &p);
  CDrawObj::SetPosition(p.x, p.y, 0);
  flame->CDrawObj::SetPosition(p.x, p.y, 0);
  highlight->CDrawObj::SetPosition(p.x, p.y, 0);
  row = r;
  col = c;
  orientation = o;
  // OnPlaced has to come before SetBurnState: it sets a desk's worker idling, and a burning state
  // then turns that into panic.
  if (!OnPlaced(c, r, o)) return FALSE;
  SetBurnState(state);
  return TRUE;
}

// Does not touch gNubrane.burning; the ignite event raises the count itself before calling.
void CFurniture::SetBurnState(int state) {
  burnState = state;
  UpdateLook(state, flame);
  if (state == BURN_NONE) {
    if (burnTimer) burnTimer->Kill();
    LeaveJet();
    return;
  }
  // Only a burning piece listens to the jet; it leaves again when the fire ends or the piece is
  // removed.
  if (gNubrane.spray) gNubrane.spray->SetAdvise(this);
  // The period is worked out from the difficulty at each change of state. The timer is endless
  // because the same ticks first enlarge the fire and then keep releasing flames.
  if (burnTimer) burnTimer->Set(UINT(NubraneBurnPeriod(NubraneDifficulty())), TIMER_ENDLESS);
}

// Cells are numbered row by row. Without a map the result is 0, which is also the number of the
// first cell.
int CFurniture::GetCell() const { return pTileMap ? row * pTileMap->width + col : 0; }

void CFurniture::FlameFlip(int o, BOOL* horizontal, BOOL* vertical) {
  o &= 3;
  *horizontal = o == 1;
  *vertical = o == 0;
}

void CFurniture::ApplyLook(const FURNITURELOOK& look) {
  CDrawObj::SetFlip(look.flipH ? FLIP_ON : FLIP_OFF, look.flipV ? FLIP_ON : FLIP_OFF);
  // The highlight takes the piece's mirror now, although its picture is chosen later in
  // ShowBrowseLook, which does not set a mirror.
  if (highlight) highlight->CDrawObj::SetFlip(look.flipH ? FLIP_ON : FLIP_OFF, look.flipV ? FLIP_ON : FLIP_OFF);
  CDrawDib::Animate(look.picture, nullptr);
  // Shown without Show(TRUE), which would show the children (the flames, the
  // highlight, a desk's worker) too: they keep their own state.
  flags &= ~EF_HIDDEN;
  CDrawObj::Show();
}

void CFurniture::LeaveJet() { UnadviseAll(); }

void CFurniture::StartFlame(const SCRIPTREF& script) {
  if (!flame || !script.script) return;
  // The sprite may be hidden by an earlier put-out script or by UpdateLook, so it is shown before
  // the new script starts.
  flame->Show(TRUE);
  flame->Start(script.script, script.count);
}

void CFurniture::AddScore(int points) {
  CNubranePlayer* player = gNubrane.player;
  if (!player) return;
  if (CProperty* score = player->GetProperty(player->PLAYERPROP_SCORE)) score->AddValue(points);
}

// ---- CDesk ----

CDesk::CDesk(CElement* parent)
    : CFurniture(parent, kSpriteSet, kFlameSet, kHighlightSet),
      variant(0),
      workerKind(CDeskWorker::ChooseKind()),
      worker(nullptr) {}

CDesk::~CDesk() = default;

// A worker is made even for kind 0, so a null worker means that creation failed, and OnPlaced then
// reports FALSE.
BOOL CDesk::OnInit() {
  if (!CFurniture::OnInit()) return FALSE;
  worker = MakeElement(new CDeskWorker(this, workerKind));
  return TRUE;
}

// Pictures go in pairs, even orientations first, so a variant adds 2: orientation 1 with variant 1
// gives 0x0088004B + 2 = 0x0088004D. A variant out of range is moved to the nearest valid one.
FURNITURELOOK CDesk::Look(int orientation, int v) {
  const int o = orientation & 3;
  if (v < 0) v = 0;
  if (v > kVariants - 1) v = kVariants - 1;
  FURNITURELOOK look{};
  look.picture = ((o & 1) ? 0x0088004Bu : 0x0088004Au) + 2u * UINT(v);
  look.highlight = (o & 1) ? 0x00820045u : 0x0082003Au;
  look.flipH = o == 1;
  look.flipV = o == 0;
  return look;
}

FLAMEFRAMES CDesk::Frames(int orientation) {
  if (orientation & 1)
    return FLAMEFRAMES{0x00820086, 0x0082008A, 0x0082008B, 0x0082008F, 0x00820090,
                       0x00820094, 0x00820095, 0x00820099, 0x0082009A, 0x0082009E};
  return FLAMEFRAMES{0x0082006D, 0x00820071, 0x00820072, 0x00820076, 0x00820077,
                     0x0082007B, 0x0082007C, 0x00820080, 0x00820081, 0x00820085};
}

SCRIPTREF CDesk::FlameScript(int orientation, int state, BOOL putOut) {
  return DeskScripts().Get(orientation, state, putOut);
}

void CDesk::OnPutOut(int oldState, CESprite*) {
  AddScore(kFurniturePoints);
  StartFlame(FlameScript(orientation, oldState, TRUE));
  // Replaces the panic script, which would otherwise loop on after the fire.
  if (worker) worker->WorkerIdle();
}

void CDesk::ShowBrowseLook(CEDrawSprite* h) {
  h->CDrawDib::Animate(Look(orientation, variant).highlight, nullptr);
  h->Show(TRUE);
}

BOOL CDesk::OnPlaced(int c, int r, int o) {
  ApplyLook(Look(o, variant));
  if (!worker) return FALSE;
  POINT p;
  CellToView(c, r, &p);
  worker->CDrawObj::SetPosition(p.x, p.y, 0);
  worker->SetOrientation(o);
  return TRUE;
}

// The worker is not told about BURN_NONE here: OnPlaced and OnPutOut have their own calls that
// make it idle.
void CDesk::UpdateLook(int state, CESprite*) {
  if (state == BURN_NONE) {
    if (flame) flame->Show(FALSE);
    return;
  }
  StartFlame(FlameScript(orientation, state, FALSE));
  if (worker) worker->WorkerPanic();
}

BOOL CDesk::OnEvent(int event) {
  // The base hides the flame and the highlight but does not know the worker, so the desk hides it
  // first.
  if (event == TILE_EV_REMOVE && worker) worker->Show(FALSE);
  return CFurniture::OnEvent(event);
}

// ---- CFileCabinet ----

CFileCabinet::CFileCabinet(CElement* parent) : CFurniture(parent, kSpriteSet, kFlameSet, kHighlightSet), variant(0) {}

CFileCabinet::~CFileCabinet() = default;

FURNITURELOOK CFileCabinet::Look(int orientation, int v) {
  static const UINT pictures[4] = {0x0087005D, 0x00870060, 0x00820057, 0x0082005A};
  static const UINT highlights[4] = {0x0087005F, 0x00870062, 0x00820059, 0x0082005C};
  const int o = orientation & 3;
  FURNITURELOOK look{};
  // Any variant other than 0 takes the next picture: orientation 0 gives 0x0087005D or 0x0087005E.
  // Both share the highlight 0x0087005F.
  look.picture = pictures[o] + (v != 0 ? 1u : 0u);
  look.highlight = highlights[o];
  // The horizontal mirror is at orientation 3 here, but at 1 for desks, baskets and the flames, so
  // FlameFlip cannot stand in for this.
  look.flipH = o == 3;
  look.flipV = o == 0;
  return look;
}

FLAMEFRAMES CFileCabinet::Frames(int orientation) { return SmallPieceFrames(orientation); }

SCRIPTREF CFileCabinet::FlameScript(int orientation, int state, BOOL putOut) {
  // Cabinets and baskets play the same script objects, so a change to them shows on both.
  return SmallPieceScripts().Get(orientation, state, putOut);
}

void CFileCabinet::OnPutOut(int oldState, CESprite*) {
  AddScore(kFurniturePoints);
  StartFlame(FlameScript(orientation, oldState, TRUE));
}

void CFileCabinet::ShowBrowseLook(CEDrawSprite* h) {
  h->CDrawDib::Animate(Look(orientation, variant).highlight, nullptr);
  h->Show(TRUE);
}

BOOL CFileCabinet::OnPlaced(int, int, int o) {
  ApplyLook(Look(o, variant));
  return TRUE;
}

void CFileCabinet::UpdateLook(int state, CESprite*) {
  // Reached when a cabinet is placed unburnt; hiding the flame clears what an earlier fire on the
  // same object may have left.
  if (state == BURN_NONE) {
    if (flame) flame->Show(FALSE);
    return;
  }
  StartFlame(FlameScript(orientation, state, FALSE));
}

// ---- CWasteBasket ----

CWasteBasket::CWasteBasket(CElement* parent) : CFurniture(parent, kSpriteSet, kFlameSet, kHighlightSet), variant(0) {}

CWasteBasket::~CWasteBasket() = default;

// A basket's look depends on the orientation alone, and each highlight follows its picture by one:
// 0x00870068 goes with 0x00870069.
FURNITURELOOK CWasteBasket::Look(int orientation) {
  static const UINT pictures[4] = {0x00870068, 0x0087006A, 0x00820064, 0x00820066};
  static const UINT highlights[4] = {0x00870069, 0x0087006B, 0x00820065, 0x00820067};
  const int o = orientation & 3;
  FURNITURELOOK look{};
  look.picture = pictures[o];
  look.highlight = highlights[o];
  look.flipH = o == 1;
  look.flipV = o == 0;
  return look;
}

FLAMEFRAMES CWasteBasket::Frames(int orientation) { return SmallPieceFrames(orientation); }

SCRIPTREF CWasteBasket::FlameScript(int orientation, int state, BOOL putOut) {
  return SmallPieceScripts().Get(orientation, state, putOut);
}

void CWasteBasket::OnPutOut(int oldState, CESprite*) {
  AddScore(kFurniturePoints);
  // Uses the old state, since a script asked for with BURN_NONE would be null and the flames would
  // go on burning on screen.
  StartFlame(FlameScript(orientation, oldState, TRUE));
}

void CWasteBasket::ShowBrowseLook(CEDrawSprite* h) {
  h->CDrawDib::Animate(Look(orientation).highlight, nullptr);
  h->Show(TRUE);
}

BOOL CWasteBasket::OnPlaced(int, int, int o) {
  ApplyLook(Look(o));
  return TRUE;
}

void CWasteBasket::UpdateLook(int state, CESprite*) {
  if (state == BURN_NONE) {
    if (flame) flame->Show(FALSE);
    return;
  }
  StartFlame(FlameScript(orientation, state, FALSE));
}
