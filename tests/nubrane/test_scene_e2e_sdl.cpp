// Nubrane's whole end-to-end script on the SDL2 backend under a virtual X
// server, beside the same script headless (window_e2e.h): every shot the
// same byte for byte, the same registry file, the same trace but for the
// presented rectangles (the shots at the same virtual times, the sounds, the
// help page, the close). Skipped without Xvfb, as the SDL tests are.
#include "window_e2e.h"

namespace {

class NubraneSdlTest : public vttest::GameWindowRun {};

TEST_F(NubraneSdlTest, TheWholeScriptShowsTheHeadlessPicturesInTheWindow) {
  RunBothAndCompare("Nubrane", VT_NUBRANE_E2E_DIR, 12);
}

}  // namespace
