// The furniture of a Nubrane level: desks (most with somebody working at
// them), file cabinets and waste baskets. A piece stands in one cell and is
// that cell's behaviour; it catches light when a roaming flame arrives (or
// when the level begins), grows from a small to a big blaze on its burn
// timer and, while big, releases a new roaming flame at every further tick.
// The hero puts it out with the jet aimed at it.
//
// Every piece has three sprites: its own picture, the flame sprite above it
// (a child playing the burn and put-out scripts) and the highlight sprite
// under it, shown while the stylus is over a burning piece.
//
// The tile parameter of a level's code goes up to 15, but every table here
// has one entry per orientation 0 to 3: orientations 4 to 15 read them at
// o & 3.
#pragma once

#include <gamekit/script_records.h>
#include <gamekit/tile_map.h>
#include <telbor/connector.h>
#include <telbor/sprite.h>
#include <windows.h>

class CDeskWorker;
class CETimer;
class CFurniture;

// Burn states.
enum : int {
  BURN_NONE = 0,
  BURN_SMALL = 1,
  BURN_BIG = 2,
};

// Sounds of the furniture.
constexpr UINT kFlameReleaseSound = 0x01850002;
constexpr UINT kSmallFireSound = 0x01850007;
constexpr UINT kBigFireSound = 0x01850008;
constexpr UINT kPutOutSound = 0x01850009;

// The look of a piece in one orientation (and variant).
struct FURNITURELOOK {
  UINT picture;    // the piece's own picture
  UINT highlight;  // the highlight sprite's picture
  BOOL flipH;      // the mirror of the piece and its highlight
  BOOL flipV;
};

// The flame frames of a piece in one orientation: first and last ids of each
// run; bigStart is 0 for pieces that have none (cabinets and baskets).
struct FLAMEFRAMES {
  UINT smallFirst, smallLast;
  UINT smallOutFirst, smallOutLast;
  UINT bigStartFirst, bigStartLast;
  UINT bigFirst, bigLast;
  UINT bigOutFirst, bigOutLast;
};

// The flames over a piece: its OnBrowse counts as pointing at the piece.
class CFurnitureFlame : public CESprite {
 public:
  static constexpr UINT kFlags = EF_SCROLLABLE | EF_PICKBOUNDS | EF_PICKABLE | EF_HIDDEN;
  static constexpr int kLevel = 700;

  CFurnitureFlame(CFurniture* owner, UINT spriteSet);
  ~CFurnitureFlame() override;

  // Passes the call to the owner's OnBrowse.
  void OnBrowse(BOOL over) override;

  CFurniture* GetOwner() const { return owner; }

  using CESprite::operator new;
  using CESprite::operator delete;

 private:
  CFurniture* owner;
};

class CFurniture : public CEDrawSprite, public CTile, public CClientConnector {
 public:
  static constexpr UINT kFlags = EF_SCROLLABLE | EF_PICKBOUNDS | EF_PICKABLE | EF_HIDDEN;
  static constexpr int kLevel = 700;
  static constexpr int kHighlightLevel = 699;

  // Hidden until placed; the timer, the flame and the highlight sprite are
  // made by OnInit (CElement::Create).
  CFurniture(CElement* parent, UINT spriteSet, UINT flameSet, UINT highlightSet);
  ~CFurniture() override;

  // ---- the element's operations ----
  // The base, then the burn timer, the flame sprite and the highlight
  // sprite; a missing one leaves the piece unplaceable (PlaceOnCell FALSE)
  // rather than failing here.
  BOOL OnInit() override;
  // CMD_BURN_TICK: a small fire grows big; a big one releases a flame from
  // the flame pool (nothing when none is free). A tick that arrives while the
  // piece does not burn or its timer is stopped does nothing. Others ignored.
  UINT OnCommand(UINT id, LPARAM lParam) override;
  // Over and burning: ShowBrowseLook; otherwise the highlight is hidden.
  void OnBrowse(BOOL over) override;

  // ---- new operations, in slot order ----
  // The put-out show (points, script); nothing by default.
  virtual void OnPutOut(int oldState, CESprite* flame);
  // The highlight's picture while browsed and burning; nothing by default.
  virtual void ShowBrowseLook(CEDrawSprite* highlight);
  // Picture and mirror for the orientation; TRUE by default.
  virtual BOOL OnPlaced(int col, int row, int orientation);
  // The flames' look for a burn state; nothing by default.
  virtual void UpdateLook(int state, CESprite* flame);

  // ---- the tile's operations ----
  // TILE_EV_REMOVE: silenced (timer stopped, flames and highlight hidden,
  // off the jet), the state kept; TRUE. TILE_EV_IGNITE: lights an unburnt
  // piece while fewer than 15 things burn (TRUE), else FALSE. Others FALSE.
  BOOL OnEvent(int event) override;
  // TILE_QUERY_WALK, APPROACH, KIND and BURNING as the game's rules say.
  BOOL CanEnter(CTileActor* actor, int query, int cell, int fromCell, int reserved) override;
  // Nothing.
  void OnEnter(CTileActor* actor) override;

  // ---- the connector's operation ----
  // MSG_SPRAY_CONTACT (wParam the jet's drawing part, lParam its target):
  // aimed at this piece and touching it or its flames while it burns puts
  // it out.
  void OnAdvise(CServerConnector* from, int msg, WPARAM wParam, LPARAM lParam) override;

  // ---- operations ----
  // Moves the piece and its sprites to the cell's centre, keeps the cell and
  // the orientation, OnPlaced, then SetBurnState(state); FALSE without the
  // timer, the flame or the highlight sprite, or when OnPlaced fails.
  BOOL PlaceOnCell(int col, int row, int orientation, int state);
  // Stores the state and shows it; 0 stops the timer and leaves the jet,
  // 1 and 2 listen to the jet and (re)start the timer with the period of
  // the current difficulty, endless.
  void SetBurnState(int state);

  int GetBurnState() const { return burnState; }
  BOOL IsBurning() const { return burnState != BURN_NONE; }
  int GetOrientation() const { return orientation; }
  int GetRow() const { return row; }
  int GetCol() const { return col; }
  // row * width + col.
  int GetCell() const;
  CETimer* GetBurnTimer() const { return burnTimer; }
  CESprite* GetFlameSprite() const { return flame; }
  CEDrawSprite* GetHighlightSprite() const { return highlight; }
  CDrawObj* GetPieceDrawObj() { return static_cast<CDrawDib*>(this); }

  // The flip of the flame scripts' QM_FLIP for an orientation (any, read at
  // o & 3): horizontal for 1, vertical for 0, none for 2 and 3.
  static void FlameFlip(int orientation, BOOL* horizontal, BOOL* vertical);

  using CEDrawSprite::operator new;
  using CEDrawSprite::operator delete;

 protected:
  // Shows the look (picture and mirror of piece and highlight).
  void ApplyLook(const FURNITURELOOK& look);
  // Unlinks from every server it listens to (only the jet).
  void LeaveJet();
  // Starts a script on the flame sprite, shown.
  void StartFlame(const SCRIPTREF& script);
  // Adds points to the current player's score.
  static void AddScore(int points);

  int burnState;
  int orientation;
  int row;
  int col;
  UINT flameSet;
  UINT highlightSet;
  CETimer* burnTimer;       // child
  CFurnitureFlame* flame;   // child
  CEDrawSprite* highlight;  // child
};

// A desk (tile types 132 to 137) and the worker at it.
class CDesk : public CFurniture {
 public:
  static constexpr UINT kSpriteSet = 0x008B0033;
  static constexpr UINT kFlameSet = 0x008B006C;
  static constexpr UINT kHighlightSet = 0x008B0033;
  static constexpr int kVariants = 6;  // a variant above 5 shows 5

  // Chooses the worker's kind (about one desk in six has nobody).
  explicit CDesk(CElement* parent);
  ~CDesk() override;

  // The base, then the worker sprite.
  BOOL OnInit() override;
  void OnPutOut(int oldState, CESprite* flame) override;
  void ShowBrowseLook(CEDrawSprite* highlight) override;
  // Also places the worker on the cell's centre and turns it to the
  // orientation; FALSE without a worker.
  BOOL OnPlaced(int col, int row, int orientation) override;
  // Also sets the worker panicking for a burning state.
  void UpdateLook(int state, CESprite* flame) override;
  // TILE_EV_REMOVE hides the worker first.
  BOOL OnEvent(int event) override;

  void SetVariant(int v) { variant = v; }
  int GetVariant() const { return variant; }
  int GetWorkerKind() const { return workerKind; }
  CDeskWorker* GetWorker() const { return worker; }

  static FURNITURELOOK Look(int orientation, int variant);
  static FLAMEFRAMES Frames(int orientation);
  // The flame script of a state (1 small, 2 big) or of its put-out (state
  // with putOut); orientation read at o & 3.
  static SCRIPTREF FlameScript(int orientation, int state, BOOL putOut);

 private:
  int variant;
  int workerKind;  // chosen at construction
  CDeskWorker* worker;  // child
};

// A file cabinet (tile types 138 and 139).
class CFileCabinet : public CFurniture {
 public:
  static constexpr UINT kSpriteSet = 0x008B0056;
  static constexpr UINT kFlameSet = 0x008B009F;
  static constexpr UINT kHighlightSet = 0x008B0056;

  explicit CFileCabinet(CElement* parent);
  ~CFileCabinet() override;

  void OnPutOut(int oldState, CESprite* flame) override;
  void ShowBrowseLook(CEDrawSprite* highlight) override;
  BOOL OnPlaced(int col, int row, int orientation) override;
  void UpdateLook(int state, CESprite* flame) override;

  void SetVariant(int v) { variant = v; }
  int GetVariant() const { return variant; }

  static FURNITURELOOK Look(int orientation, int variant);
  static FLAMEFRAMES Frames(int orientation);
  static SCRIPTREF FlameScript(int orientation, int state, BOOL putOut);

 private:
  int variant;
};

// A waste basket (tile types 140 and 141).
class CWasteBasket : public CFurniture {
 public:
  static constexpr UINT kSpriteSet = 0x008B0063;
  static constexpr UINT kFlameSet = 0x008B009F;
  static constexpr UINT kHighlightSet = 0x008B0063;

  explicit CWasteBasket(CElement* parent);
  ~CWasteBasket() override;

  void OnPutOut(int oldState, CESprite* flame) override;
  void ShowBrowseLook(CEDrawSprite* highlight) override;
  BOOL OnPlaced(int col, int row, int orientation) override;
  void UpdateLook(int state, CESprite* flame) override;

  int GetVariant() const { return variant; }

  static FURNITURELOOK Look(int orientation);
  static FLAMEFRAMES Frames(int orientation);
  static SCRIPTREF FlameScript(int orientation, int state, BOOL putOut);

 private:
  int variant;  // stays 0
};
