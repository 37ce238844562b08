// Gantrell's end-to-end script on the SDL2 backend under a virtual X server,
// beside the same script headless (window_e2e.h): every shot the same byte
// for byte, the same registry file, the same trace but for the presented
// rectangles. Skipped without Xvfb, as the SDL tests are.
#include "window_e2e.h"

namespace {

class GantrellSdlTest : public vttest::GameWindowRun {};

TEST_F(GantrellSdlTest, TheWholeScriptShowsTheHeadlessPicturesInTheWindow) {
  RunBothAndCompare("Gantrell", VT_GANTRELL_E2E_DIR, 23);
}

}  // namespace
