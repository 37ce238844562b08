// The contract between the window manager and a backend (headless or a host
// window). The window manager calls the backend to wait for events, to move
// host input into the queues, to show the screen, for message boxes and for
// the pointer's look; the backend gives input back through the Input*
// functions below. A backend runs on the thread that asks for messages.
#pragma once

#include <windows.h>

#include "audio/wave.h"

#include <string>

namespace vt {

class Backend {
 public:
  virtual ~Backend() = default;
  virtual const char* Name() const = 0;

  // A top-level window was created (a host window may be opened on the first).
  virtual void WindowCreated(HWND hwnd) = 0;
  // Moves the host input that is due into the queues. Called at every look
  // at the queue.
  virtual void Pump() = 0;
  // The program polled an empty queue (PeekMessageW answered nothing).
  virtual void Idle() = 0;
  // The program would block in GetMessageW: wait up to timeout milliseconds
  // (INFINITE: no limit) for host input or Wake(). FALSE when the backend has
  // nothing that could ever arrive: the caller then waits for posts from the
  // program's other threads itself.
  virtual bool Wait(DWORD timeout) = 0;
  // Ends a Wait from another thread (a post to a waiting queue).
  virtual void Wake() = 0;
  // Shows a changed rectangle of the screen memory (GetScreen()).
  virtual void Present(const RECT& rc) = 0;
  // A modal message box; text and caption in UTF-8. Answers IDOK, IDCANCEL, ...
  virtual int MessageBox(HWND owner, const std::string& text, const std::string& caption, UINT type) = 0;
  // The pointer's look: a cursor of cursor.h, or NULL (hidden).
  virtual void SetCursor(HCURSOR cursor) = 0;
  // SetCursorPos moved the pointer to (x, y) on the screen.
  virtual void MoveCursor(int x, int y) = 0;
  // Brings the host's picture of the top-level window hwnd to the front
  // (another instance of the program asked for it).
  virtual void RaiseWindow(HWND hwnd) = 0;
  // The input panel was asked up (on) or down: a host with a keyboard starts
  // or stops sending typed text (InputText).
  virtual void SetTextInput(bool on) { (void)on; }
};

// Where sndPlaySoundW's sounds go: the trace or the host's audio device. It
// works without the backend's window (a program may play before it has one).
class AudioOutput {
 public:
  virtual ~AudioOutput() = default;
  // Plays the checked samples in place of whatever plays; returns at once.
  virtual void Play(const WaveSamples& wave, bool loop) = 0;
  // NULL was passed: stops what plays.
  virtual void Stop() = 0;
  // An image that cannot be played: why. What played is stopped.
  virtual void Refuse(const char* why) = 0;
};

// ---- the choice of backend (select.cpp) ----
// VANTOREL_BACKEND=headless or sdl; without it the host backend when a display
// (DISPLAY, WAYLAND_DISPLAY) is present, else headless. Another value ends the
// program with a message. Decided on first use, safe before main.
enum class BackendKind { Headless, Host };
BackendKind SelectedBackend();

// The backend of this run, made on first use (safe before main). A host
// backend that was asked for by name and cannot start (no display, no video)
// ends the program with a message; chosen by default, it gives way to the
// headless backend.
Backend& GetBackend();
// The sound output of this run (made without the backend's window).
AudioOutput& GetAudio();
// FALSE for runs that share nothing with the user's desktop (the headless
// backend and scripted runs: tests, CI): they look for no other instance of a
// program and start no desktop program (help requests go into the trace).
bool SharesDesktop();

// The backends, defined by their sources. The host backend and its audio live
// in a module of their own beside this library (the only part that links
// SDL2), loaded on first use when the host backend was chosen: a headless run
// never loads the window library. The module exports the two entry points
// below; the backend's answers NULL with *why set when it cannot start.
#define VT_HOST_MODULE "libvtplatform_sdl.so"
extern "C" {
typedef Backend* (*VTCREATEHOSTBACKEND)(std::string* why);
typedef AudioOutput* (*VTCREATEHOSTAUDIO)();
}
Backend* CreateHeadlessBackend();
AudioOutput* CreateHeadlessAudio();
// The trace's sound lines in front of the host's output (taken over): a
// scripted run in a window traces its sounds as a headless run does.
AudioOutput* CreateTracedAudio(AudioOutput* host);

// ---- input from a backend ----
// Stylus (mouse button 1) and pointer moves, in screen pixels.
enum class Pointer { Down, Move, Up };
void InputPointer(Pointer what, int x, int y);
// A key went down (repeat: held down, auto-repeat) or up; vk is the virtual
// key (gx.h names the device buttons).
void InputKey(UINT vk, bool down, bool repeat = false);
// Typed text (the host's keyboard layout applied): one WM_CHAR per UTF-16
// unit to the focus window.
void InputText(const std::u16string& text);
// While the host sends typed text, TranslateMessage leaves the printable
// characters to it and makes only the control characters (Backspace, Enter,
// Escape, Tab, Ctrl+letter).
void SetHostTypesText(bool on);
// The host gave the program the input focus or took it away: activation,
// WM_ACTIVATEAPP and focus follow.
void InputActive(bool active);
// The window the program is asked to close through (its frame window): the
// active top-level window, else the first top-level window; NULL when none.
HWND FrameWindow();
// Help is asked for, as the handheld's shell asks from its Start menu:
// WM_HELP to the frame window.
void InputHelp();

}  // namespace vt
