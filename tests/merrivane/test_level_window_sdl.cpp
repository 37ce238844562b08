// Merrivane's level 2 won by the keys of level_with_enemies.txt on the SDL2
// backend under a virtual X server, on its virtual clock, beside the same
// script headless (window_e2e.h): every shot the same byte for byte (the
// guard in its dug holes, the exit ladder, the runner in the top row, the
// time bonus), the same registry file, the same trace but for the presented
// rectangles. Skipped without Xvfb, as the SDL tests are.
#include "window_e2e.h"

namespace {

class MerrivaneLevelWindowTest : public vttest::GameWindowRun {};

TEST_F(MerrivaneLevelWindowTest, TheLevelWonByKeysShowsTheHeadlessPicturesInTheWindow) {
  RunBothAndCompare("Merrivane", VT_MERRIVANE_LEVEL_SCRIPT, VT_MERRIVANE_E2E_DIR "/registry.reg", 9);
}

}  // namespace
