// The headless backend's script (VANTOREL_SCRIPT, or headless::LoadScript):
// one timed action a line, in the format vt/headless.h gives.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace vt {

enum class Verb { Tap, Down, Move, Up, KeyDown, KeyUp, KeyPress, Text, Shot, MsgBox, Activate, Deactivate, Help, Quit };

struct ScriptEvent {
  DWORD time = 0;
  Verb verb = Verb::Quit;
  int x = 0, y = 0;
  UINT vk = 0;
  int answer = 0;
  std::string file;  // shot: the file; text: the UTF-8 characters to type
};

// Parses script text; the good lines go to *events in their order. FALSE when
// a line is wrong, with every wrong line in *error ("line 3: ...", one a line).
// A time beyond the clock's 32 bits or a point beyond 32 bits is wrong.
bool ParseScript(const std::string& text, std::vector<ScriptEvent>* events, std::string* error);

// The script's name of a message box answer (IDOK: "ok"); "?" for others.
const char* AnswerName(int id);

}  // namespace vt
