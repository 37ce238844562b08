// The demonstration title of the library: a scene with a background and
// sprites that move on timers, a push button that opens a dialog (a check
// box, radio buttons, a name field, OK and Cancel) and a button that
// transfers to a second scene that greets the player by name. Not part of
// the pack: a new user's first look, and an end-to-end test.
#pragma once

#include <string>

namespace demo {

constexpr const char16_t* kResFile = u"TelborDemo.kvd";
constexpr const char* kResFileName = "TelborDemo.kvd";

// The records of the resource file, in the order the writer adds them.
enum Record : unsigned {
  kBackground1 = 0,  // 240 x 320, the first scene
  kBackground2,      // 240 x 320, the second scene
  kBallGroup,        // two 16 x 16 frames
  kBall0,
  kBall1,
  kBlockGroup,       // two 14 x 14 frames
  kBlock0,
  kBlock1,
  kButtonGroup,      // 72 x 24: normal, pushed, disabled
  kButton0,
  kButton1,
  kButton2,
  kCheckGroup,       // 16 x 16: normal, pushed, disabled, checked, checked-pushed
  kCheck0,
  kCheck1,
  kCheck2,
  kCheck3,
  kCheck4,
  kDialog,           // 200 x 220 panel
  kRecordCount,
};

// Colours of the pictures (0xRRGGBB as the screen shows them, 16 bits).
constexpr unsigned kSky1 = 0x2050A0;     // the first scene's background at its top
constexpr unsigned kGround2 = 0xA05020;  // the second scene's background at its top
constexpr unsigned kButtonFace = 0xC8C8C8;
constexpr unsigned kButtonPushed = 0x606060;
constexpr unsigned kPanel = 0xE8E0C8;
constexpr unsigned kBallColour = 0xF03020;
constexpr unsigned kCheckMark = 0x20A020;
constexpr unsigned kNameField = 0xFFFFF0;  // the name field's back colour

// Command ids.
enum Command : int {
  kOptions = 101,  // opens the dialog
  kNext = 102,     // to the second scene
  kBack = 103,     // back to the first
  kBallA = 111,    // the sprites' timers
  kBallB = 112,
  kBlock = 113,
  kSound = 201,    // the dialog's check box
  kEasy = 211,     // its radio buttons
  kNormal = 212,
  kHard = 213,
  kOk = 221,
  kCancel = 222,
  kName = 230,     // the name field
};

// Scene points of what a user taps (origin at the centre of 240 x 320).
struct Spot {
  int x, y;
};
constexpr Spot kOptionsAt = {-55, 120};
constexpr Spot kNextAt = {55, 120};
constexpr Spot kBackAt = {0, 120};
constexpr Spot kSoundAt = {-70, -55};
constexpr Spot kEasyAt = {-70, -25};
constexpr Spot kNormalAt = {-70, 0};
constexpr Spot kHardAt = {-70, 25};
constexpr Spot kNameAt = {25, 55};
constexpr Spot kOkAt = {-45, 88};
constexpr Spot kCancelAt = {45, 88};

// Writes the resource file into folder; FALSE with the reason.
bool WriteResourceFile(const std::string& folder, std::string* error);

}  // namespace demo
