// Olsmere's end-to-end script on the SDL2 backend under a virtual X server,
// beside the same script headless (window_e2e.h): every shot the same byte
// for byte (the door, the blocker, the dig, the elevator, the tool bar with
// its counts, the tally, the game over and the table among them), the same
// registry file, the same trace but for the presented rectangles. Skipped without
// Xvfb, as the SDL tests are.
#include "window_e2e.h"

namespace {

class OlsmereSdlTest : public vttest::GameWindowRun {};

TEST_F(OlsmereSdlTest, TheWholeScriptShowsTheHeadlessPicturesInTheWindow) {
  RunBothAndCompare("Olsmere", VT_OLSMERE_E2E_DIR, 24);
}

}  // namespace
