/*
 * Puts one piece of decoration on a level cell and answers a click on it. Place stores the cell,
 * orientation and kind, then asks Look for the table's picture and mirroring, and hides the sprite
 * when there is none. OnClick goes by the stored kind, which is 0 and silent until Place has run.
 */
#include "decoration.h"

#include <gamekit/game_sound.h>

namespace {

// Compared for equality, not as bits: an entry of 3 would flip neither way.
enum : BYTE { kNone = 0, kV = 1, kH = 2 };

struct Look {
  UINT picture;
  BYTE mirror;
};

// By kind (0 to 8) and orientation (0 to 3).
constexpr Look kLooks[CDecoration::kKinds][4] = {
    {{0x0087019F, kV}, {0x00820195, kNone}, {0x00820185, kNone}, {0x008701A9, kH}},
    {{0x008701A0, kV}, {0x00820196, kNone}, {0x00820186, kNone}, {0x008701AA, kH}},
    {{0x008701A1, kV}, {0x00820197, kNone}, {0x00820187, kNone}, {0x008701AB, kH}},
    {{0x00820188, kNone}, {0x00820188, kNone}, {0x00820188, kNone}, {0x00820188, kNone}},
    {{0x00820189, kNone}, {0x00820189, kNone}, {0x00820189, kNone}, {0x00820189, kNone}},
    {{0x0082018A, kNone}, {0x0082018A, kNone}, {0x0082018A, kNone}, {0x0082018A, kNone}},
    {{0x008701A2, kV}, {0x00820198, kH}, {0x0082018B, kNone}, {0x008701AC, kNone}},
    {{0x008701A3, kV}, {0x008701AD, kH}, {0x0082018C, kNone}, {0x00820199, kNone}},
    {{0x0082018D, kNone}, {0x008701AE, kH}, {0x008701A4, kV}, {0x0082019A, kNone}},
};

// Kinds 3 to 5 have one picture whatever the orientation.
bool AnyOrientation(int kind) { return kind >= 3 && kind <= 5; }

}  // namespace

CDecoration::CDecoration(CElement* parent)
    : CEDrawSprite(parent, kSpriteSet, 0, 0, kLevel, 0, kFlags), orientation(0), kind(0), row(0), col(0) {}

CDecoration::~CDecoration() = default;

// On FALSE the three outputs are left untouched, so the caller sets them beforehand.
BOOL CDecoration::Look(int k, int o, UINT* picture, BOOL* flipH, BOOL* flipV) {
  if (k < 0 || k >= kKinds) return FALSE;
  if (o < 0 || o > 3) {
    // Kind 4 with orientation 7 falls back to column 0, while kind 2 with orientation 4 is
    // refused.
    if (!AnyOrientation(k)) return FALSE;
    o = 0;
  }
  // The leading colons are needed, as the method of the same name hides the struct here.
  const ::Look& l = kLooks[k][o];
  *picture = l.picture;
  *flipH = l.mirror == kH;
  *flipV = l.mirror == kV;
  return TRUE;
}

void CDecoration::Place(int c, int r, int o, int k) {
  POINT p;
  CellToView(c, r, &p);
  CDrawObj::SetPosition(p.x, p.y, 0);
  col = c;
  row = r;
  orientation = o;
  kind = k;
  UINT picture = 0;
  BOOL h = FALSE, v = FALSE;
  if (!Look(k, o, &picture, &h, &v)) {
    Show(FALSE);
    return;
  }
  CDrawObj::SetFlip(h ? FLIP_ON : FLIP_OFF, v ? FLIP_ON : FLIP_OFF);
  CDrawDib::Animate(picture, nullptr);
  Show(TRUE);
}

void CDecoration::OnClick() {
  // 0 means no sound; just the telephone (7) and the coffee machine (8) have one.
  UINT sound = 0;
  if (kind == 7) sound = 0x01850006;
  if (kind == 8) sound = 0x01850005;
  if (sound) PlayGameSound(sound);
}
