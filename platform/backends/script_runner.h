// A run's script on its virtual clock, for every backend: the timed lines
// (script.h), the clock that GetTickCount and Sleep follow while a script can
// run, the rule that steps it (1 ms per poll of an empty queue, a jump to the
// next line when the program would block, a close when the script is used
// up) and the verbs that are no input (help, quit, message box answers). The
// verbs that are input go to the backend's ScriptHost, which sends them in as
// its own host input would come.
#pragma once

#include "backend.h"
#include "script.h"

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace vt {

// How a backend gives the script's input to the program and takes its shots.
class ScriptHost {
 public:
  virtual ~ScriptHost() = default;
  virtual void ScriptPointer(Pointer what, int x, int y) = 0;
  virtual void ScriptKey(UINT vk, bool down) = 0;
  virtual void ScriptText(const std::string& utf8) = 0;
  virtual void ScriptActive(bool active) = 0;
  // Help is asked for, as the host asks for it.
  virtual void ScriptHelp() = 0;
  // The screen as the backend shows it, as a PNG file (WriteShot).
  virtual void ScriptShot(const std::string& file) = 0;
};

class ScriptRunner {
 public:
  // Switches GetTickCount and Sleep to the virtual clock, at 0.
  ScriptRunner();

  // The backend that carries out the input lines (NULL: none yet; due lines
  // wait for it).
  void SetHost(ScriptHost* host) { host_ = host; }

  // Adds script lines; FALSE with every wrong line in *error (the good ones
  // are kept).
  bool Load(const std::string& text, std::string* error);
  // Reads the script file VANTOREL_SCRIPT names, if any. A file that cannot
  // be read ends the program (a run without its script is another run); bad
  // lines are reported on standard error.
  void LoadNamed();
  void Clear();
  void QueueAnswer(int id);
  void SetAutoClose(bool on) { autoClose_ = on; }

  // The virtual clock.
  DWORD Now() const { return clock_.load(); }
  void Advance(DWORD ms) { clock_ += ms; }

  // Carries out the lines that are due (not the message box answers).
  void Pump();
  // The program polled an empty queue: 1 ms passes.
  void Idle();
  // The program would block: the clock jumps to the next line, or, with the
  // script used up, the program is asked to close and then to quit. FALSE
  // when nothing is left to do.
  bool Wait();
  // A message box: traced, and answered from the queued answers, the next
  // "msgbox" line or the box's safe default.
  int MessageBox(const std::string& text, const std::string& caption, UINT type);

 private:
  static int DefaultAnswer(UINT type);
  void Run(const ScriptEvent& e);

  std::atomic<DWORD>& clock_;
  ScriptHost* host_ = nullptr;
  std::mutex lock_;
  // The lines by time, taken off the front as they come due, and apart from
  // them the message box answers, which wait for their box.
  std::deque<ScriptEvent> lines_;
  std::deque<ScriptEvent> boxes_;
  // The time of the first line, or kNothingDue: polls before it need not look
  // at the lines (kept with lock_).
  static constexpr uint64_t kNothingDue = ~uint64_t(0);
  std::atomic<uint64_t> due_{kNothingDue};
  void NoteDue();
  std::deque<int> answers_;
  bool pumping_ = false;
  std::atomic<bool> autoClose_{true};
  bool closeAsked_ = false;
  bool quitPosted_ = false;
};

// TRUE when VANTOREL_SCRIPT names a script: the run is scripted on whichever
// backend it uses.
bool ScriptNamed();
// The run's script and virtual clock, made on first use (safe before main);
// the script VANTOREL_SCRIPT names is loaded then.
ScriptRunner& GetScript();

// Writes a picture of width x height pixels as an RGB PNG file and traces
// "shot FILE"; row(y, rgb) puts row y into rgb, an R, G, B byte triple per
// pixel. FALSE when the file cannot be written.
bool WriteShot(const char* path, int width, int height, const std::function<void(int y, BYTE* rgb)>& row);

}  // namespace vt
