// The office of "Nubrane.kvd": its furniture, pickups, water cooler and
// decorations, the HUD's icons, the walls and the floors.
#pragma once

#include "nubrane_paint.h"

namespace nubrane_content {

enum class Burn { kSmall, kSmallOut, kBigStart, kBig, kBigOut };

Canvas DeskBase();
Canvas DeskItems(int variant);
Canvas DeskFire(Burn b, int f);
Canvas PieceFire(bool out, int f);
Canvas Cabinet(int variant);
Canvas Basket();
Canvas Chair();
Canvas Extinguisher();
Canvas Medikit();
Canvas AutoSpray();
Canvas CoolerBody();
Canvas CoolerBottle(bool full);
Canvas Puddle(double size, int seed);
Canvas Stain();
Canvas Spill(int f);
Canvas Decoration(int kind);
Canvas WaterIcon();
Canvas HealthIcon();
Canvas AutoIcon();
Canvas Arrow(bool lit);
Canvas ArrowBase();
Canvas Wall(int style, int mask);
Canvas DecoratedWall(int what, bool vertical);
Canvas Floor(int image);

}  // namespace nubrane_content
