#include "laser_shot.h"

void CLaserShot::Shoot(int) {}
