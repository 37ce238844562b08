// The headless backend's test interface: inject input, move the virtual
// clock, read the screen and the trace, answer message boxes. In-process
// tests use it; a program run headless reads the same actions from the
// script that VANTOREL_SCRIPT names.
//
// Script lines: "<ms> <action> ...", at that time of the virtual clock, in
// any order ('#' starts a comment):
//   tap X Y              stylus down and up at screen point (X, Y)
//   down X Y / move X Y / up X Y
//   key down NAME / key up NAME / key press NAME   (names: KeyFromName)
//   text CHARS           types the UTF-8 characters after "text " (blanks
//                        included; '#' still starts a comment) into the
//                        focus window, one WM_CHAR per UTF-16 unit
//   shot FILE            the screen as a PNG file (RGB)
//   msgbox ANSWER        answers the next message box: ok, cancel, yes, no,
//                        retry, abort or ignore (the clock moves on to the
//                        line's time if the box comes earlier)
//   activate / deactivate   the host gives or takes the input focus
//   help                 help is asked for (WM_HELP to the program's frame window)
//   quit                 asks the program to close (WM_CLOSE to its frame window)
#pragma once

#include "vt/types.h"

#include <string>
#include <vector>

namespace vt::headless {

// TRUE when this run uses the headless backend.
VT_API bool Active();

VT_API void Tap(int x, int y);
VT_API void PointerDown(int x, int y);
VT_API void PointerMove(int x, int y);
VT_API void PointerUp(int x, int y);
VT_API void KeyDown(UINT vk);
VT_API void KeyUp(UINT vk);
VT_API void KeyPress(UINT vk);
// Types UTF-8 text into the focus window (WM_CHAR per UTF-16 unit), as a
// host keyboard's text input does.
VT_API void Text(const char* utf8);
// The host gives the program the input focus (TRUE) or takes it away.
VT_API void SetHostActive(bool active);

// The virtual clock (what GetTickCount answers).
VT_API DWORD Now();
// Moves the clock on by ms and carries out the script lines that fall due.
VT_API void Advance(DWORD ms);

// Adds script lines (the format above). FALSE when a line is wrong, with
// every wrong line in *error ("line 3: unknown action jump", one a line);
// the good lines are kept.
VT_API bool LoadScript(const char* text, std::string* error = nullptr);
// Forgets the script lines not yet carried out and the queued answers.
VT_API void ClearScript();
// Whether a program that would block after the script is used up is asked to
// close (the default). In-process tests usually turn it off.
VT_API void SetAutoClose(bool on);

// A screen pixel as 0xRRGGBB (8-bit screens through their palette); 0
// outside the screen.
VT_API DWORD Pixel(int x, int y);
// Writes the screen as an RGB PNG file.
VT_API bool SaveShot(const char* path);

// The trace lines so far (without the tick prefix), and forgetting them.
VT_API std::vector<std::string> Trace();
VT_API void ClearTrace();

// Queues the answer (IDOK, IDRETRY, ...) of the next message box.
VT_API void AnswerMessageBox(int answer);

// The virtual key of a script key name: LEFT, RIGHT, UP, DOWN, RETURN (ENTER),
// ESCAPE (ESC), SPACE, BACK, TAB, DELETE, INSERT, HOME, END, PRIOR, NEXT,
// PAUSE, SHIFT, CONTROL (CTRL), ALT (MENU), MULTIPLY, ADD, SUBTRACT, F1-F12,
// 0-9, KEY_A-KEY_Z (letters), the device buttons A, B, C and START, or a
// number such as 0x41. 0 for an unknown name.
VT_API UINT KeyFromName(const char* name);

}  // namespace vt::headless
