// The moving figures of "Nubrane.kvd": the flames, the water jet, the fire
// fighter and the desk workers.
#pragma once

#include "nubrane_paint.h"

namespace nubrane_content {

enum class JetDir { kLeft, kUp, kDown, kUpLeft, kDownLeft };

// A jet picture and its anchor.
struct JetPicture {
  Canvas canvas{1, 1};
  int ax = 0, ay = 0;
};

enum class View { kDown, kUp, kLeft, kUpLeft, kDownLeft };
enum class Pose { kStand, kWalk, kSpray, kDie };
enum class Part { kBody, kArms, kLean, kRise, kStand, kCup, kPhone, kNod, kRead, kReach, kPanic };

Canvas RoamingFlame(int phase);
Canvas FlameDeath(int step);
Canvas FlameRing();
JetPicture Jet(JetDir dir, int f);
Canvas Hero(View v, Pose pose, int phase);
Canvas HeroHit(View v, int phase);
Canvas Worker(int kind, Part part, int step);

}  // namespace nubrane_content
