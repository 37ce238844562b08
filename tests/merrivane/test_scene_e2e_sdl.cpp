// Merrivane's whole end-to-end script on the SDL2 backend under a virtual X
// server, beside the same script headless (window_e2e.h): every shot the
// same byte for byte (map 1 won with the keys in the window among them), the
// same registry file, the same trace but for the presented rectangles.
// Skipped without Xvfb, as the SDL tests are.
#include "window_e2e.h"

namespace {

class MerrivaneSdlTest : public vttest::GameWindowRun {};

TEST_F(MerrivaneSdlTest, TheWholeScriptShowsTheHeadlessPicturesInTheWindow) {
  RunBothAndCompare("Merrivane", VT_MERRIVANE_E2E_DIR, 20);
}

}  // namespace
