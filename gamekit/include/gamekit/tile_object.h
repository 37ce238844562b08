// CTileObject: a still picture placed in one cell of the tile map that is at
// the same time that cell's behaviour. It decides who may walk into the cell,
// is highlighted while the stylus is over it and, when tapped, sends the
// map's player actor walking to it.
//
// While present, the object blocks every actor except the player's character
// whose target is this very cell; once removed (TILE_EV_REMOVE) its cell is
// free to walk through and nothing acts on it.
//
// CPickup is a tile object that offers something to the actor entering its
// cell: OnEnter offers the actor one game event through its OnTileEvent, and
// when the actor takes it the pickup sends itself TILE_EV_REMOVE, which hides
// it, clears the present mark and gives it back to its pool. OnUnhighlight
// and OnHighlight show the normal and the highlighted picture. A game's
// pickup of class T derives from TPickup<T> and lives in a TObjectPool<T>.
#pragma once

#include <gamekit/object_pool.h>
#include <gamekit/tile_map.h>
#include <telbor/sprite.h>

class CTileObject : public CEDrawSprite, public CTile {
 public:
  // Hidden, pickable by pixel and bounds, scrollable; no command id.
  static constexpr UINT kFlags = EF_HIDDEN | EF_PICKABLE | EF_PICKBOUNDS | EF_SCROLLABLE;

  CTileObject(CElement* parent, UINT resId, int level);
  ~CTileObject() override;

  // ---- the sprite's operations ----
  // The highlight follows the stylus while the picture is visible.
  void OnBrowse(BOOL browsed) override;
  // Clicks, then sends the map's player actor (when there is one) to the cell.
  void OnClick() override;
  // New slots: the normal and the highlighted picture; the placing hook.
  virtual void OnUnhighlight();
  virtual void OnHighlight();
  virtual BOOL OnPlaced(int col, int row);

  // ---- the tile's operations ----
  // TILE_EV_REMOVE hides the object and clears the present mark (TRUE).
  BOOL OnEvent(int event) override;
  // Only TILE_QUERY_WALK can answer TRUE: while the object is not present, or
  // for the player's character heading for this cell.
  BOOL CanEnter(CTileActor* actor, int query, int cell, int fromCell, int reserved) override;

  // Puts the picture on the cell's centre, shows the normal picture and
  // marks the object present; answers OnPlaced. The caller makes the object
  // its cell's tile.
  BOOL PlaceAt(int col, int row);

  BOOL IsPresent() const { return present; }
  int GetCol() const { return col; }
  int GetRow() const { return row; }
  // row * width + col.
  int GetCell() const;

  using CEDrawSprite::operator new;
  using CEDrawSprite::operator delete;

 protected:
  BOOL present;
  int row;
  int col;
};

class CPickup : public CTileObject {
 public:
  CPickup(CElement* parent, UINT resId, int level) : CTileObject(parent, resId, level) {}

  // While present, offers GetEvent to actor; taken (TRUE), removes itself.
  void OnEnter(CTileActor* actor) override;
  // TILE_EV_REMOVE: hidden, not present, back in its pool (TRUE); other
  // events as the tile object.
  BOOL OnEvent(int event) override;
  // GetNormalPicture and GetHighlightPicture.
  void OnUnhighlight() override;
  void OnHighlight() override;

  // ---- new operations, in slot order ----
  // The game event offered to the actor.
  virtual int GetEvent() const = 0;
  virtual UINT GetNormalPicture() const = 0;
  virtual UINT GetHighlightPicture() const = 0;

 protected:
  // Gives the pickup back to its own pool.
  virtual void ReturnToPool() = 0;
};

// The pickup of class T (T derives from TPickup<T>), kept in a
// TObjectPool<T> that GetPool answers.
template <class T>
class TPickup : public CPickup {
 public:
  using CPickup::CPickup;
  // The pool of this kind; null when there is none.
  virtual TObjectPool<T>* GetPool() const = 0;

 protected:
  void ReturnToPool() override {
    if (TObjectPool<T>* pool = GetPool()) pool->Release(static_cast<T*>(this));
  }
};
