#include <gamekit/give_up_flag.h>

#include <gamekit/make_element.h>
#include <gamekit/number_display.h>
#include <telbor/scene.h>
#include <telbor/sprite.h>
#include <telbor/title.h>

#include <algorithm>

namespace {

// The clock's first cell centre, for the flag's centre at x.
int ClockX(int x, int tileWidth) { return x + (2 * tileWidth) / 3; }

}  // namespace

RECT CGiveUpFlag::BoxAt(POINT at, SIZE flag, SIZE cell, int digits, int tileWidth) {
  const int fw = int(flag.cx), fh = int(flag.cy), g = int(cell.cx), D = int(cell.cy);
  const int cx = ClockX(int(at.x), tileWidth);
  const RECT f = {at.x - fw / 2, at.y - fh / 2, at.x - fw / 2 + fw, at.y - fh / 2 + fh};
  const RECT c = {cx - g / 2, at.y - D / 2, cx - g / 2 + std::max(digits, 0) * g, at.y - D / 2 + D};
  return RECT{std::min(f.left, c.left), std::min(f.top, c.top), std::max(f.right, c.right),
              std::max(f.bottom, c.bottom)};
}

POINT CGiveUpFlag::Place(const CCommandBar::Layout& bar, SIZE flag, SIZE cell, int digits, int tileWidth,
                         BOOL* onBar) {
  // The pair's box for a flag at (0, 0): its width and how far it reaches
  // left and up of the flag's centre.
  const RECT rel = BoxAt(POINT{0, 0}, flag, cell, digits, tileWidth);
  const int width = int(rel.right - rel.left);
  const RECT span = bar.FreeSpan();
  const int free = int(span.right - span.left);
  const int barTop = bar.y - bar.stripHeight / 2;
  const BOOL fits = free >= width + 2 * kMargin && int(rel.bottom - rel.top) <= bar.stripHeight;
  if (onBar) *onBar = fits;
  if (fits) {
    const int left = int(span.left) + (free - width) / 2;
    return POINT{left - int(rel.left), bar.y};
  }
  // Below the bar: the pair's top on the bar's bottom edge.
  return POINT{2 * tileWidth - bar.width / 2, barTop + bar.stripHeight - int(rel.top)};
}

BOOL CGiveUpFlag::Build(CElement* parent, const GIVEUPFLAGDEF& def, int W, int H) {
  if (!pScene || !parent) return FALSE;
  CCommandBar::Layout bar;
  if (!CCommandBar::GetLayout(W, H, &bar)) return FALSE;
  SIZE flagSize = {0, 0};
  pScene->GetDibSize(pScene->GetIndexedResourceID(def.flagImages, WORD(def.flagCell)), flagSize);
  const SIZE cell = DigitCellOf(def.digitGroup);
  at = Place(bar, flagSize, cell, def.digits, def.tileWidth, &onBar);
  box = BoxAt(at, flagSize, cell, def.digits, def.tileWidth);

  if (!flag)
    flag = MakeElement(new CEDrawSprite(parent, def.flagImages, at.x, at.y, def.level, def.command, EF_PICKABLE,
                                        def.flagCell));
  if (!clock)
    clock = MakeElement(new CNumberDisplay(parent, def.digitGroup, int(cell.cx), int(cell.cy),
                                           ClockX(int(at.x), def.tileWidth), at.y, def.level, def.command,
                                           EF_PICKABLE, NUMBER_COUNTUP | NUMBER_VASIS, def.digits, -1, def.tickMs));
  // The picture as drawn, should its origin not be its centre.
  if (flag) {
    const RECT* drawn = flag->GetBounds();
    if (drawn->right > drawn->left && drawn->bottom > drawn->top)
      box = RECT{std::min(box.left, drawn->left), std::min(box.top, drawn->top), std::max(box.right, drawn->right),
                 std::max(box.bottom, drawn->bottom)};
  }
  // Hidden, picked on its whole box whether shown or not.
  RECT area = box;
  if (!tapBox)
    tapBox = MakeElement(new CEDrawSpriteRect(parent, 0, 0, def.level, def.command,
                                              EF_HIDDEN | EF_PICKABLE | EF_PICKBOUNDS | EF_PICKHIDDEN, &area, FALSE));
  return flag && clock && tapBox;
}
