// CDecoration: a still object of a Nubrane level (plants, cupboards, a
// copier ...) that only blocks its cell. Its cell behaviour is the tile's
// default: nothing enters, nothing acts on it. Kinds 7 and 8 make a sound
// when tapped.
#pragma once

#include <gamekit/tile_map.h>
#include <telbor/sprite.h>
#include <windows.h>

class CDecoration : public CEDrawSprite, public CTile {
 public:
  static constexpr UINT kSpriteSet = 0x008B0184;
  static constexpr int kLevel = 700;
  static constexpr int kKinds = 9;
  static constexpr UINT kFlags = EF_SCROLLABLE | EF_PICKBOUNDS | EF_PICKABLE | EF_HIDDEN;

  // Hidden until placed; parent is the scene's root element.
  explicit CDecoration(CElement* parent);
  ~CDecoration() override;

  // Moves to the cell's centre, keeps the four values, sets the mirror and
  // shows the picture of (kind, orientation); a pair without a picture
  // shows nothing.
  void Place(int col, int row, int orientation, int kind);
  // Kind 7 and 8 play their sounds; others nothing.
  void OnClick() override;

  // The picture and mirror of (kind, orientation); FALSE when the pair has
  // none.
  static BOOL Look(int kind, int orientation, UINT* picture, BOOL* flipH, BOOL* flipV);

  int GetOrientation() const { return orientation; }
  int GetKind() const { return kind; }
  int GetCol() const { return col; }
  int GetRow() const { return row; }

  using CEDrawSprite::operator new;
  using CEDrawSprite::operator delete;

 private:
  int orientation;
  int kind;
  int row;
  int col;
};
