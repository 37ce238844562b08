// Child processes of the SDL backend tests: test programs started from the
// bin folder, waited for with a bound, never outliving the test program.
#pragma once

#include <sys/types.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace vttest {

// Waits up to seconds for cond, looking every 20 ms.
bool WaitFor(double seconds, const std::function<bool()>& cond);
// Waits for a child; -1 when it did not exit normally within seconds (it is
// killed then).
int WaitChild(pid_t pid, double seconds);
// The folder of the test programs (VANTOREL_BIN, else this program's own).
std::string BinFolder();
// Runs the test program name (from the bin folder) on the headless backend in
// folder, with env's NAME=VALUE settings (the instance folder and the screen
// setting are unset unless env gives them). Its exit status; -1 when it did
// not end within seconds.
int RunHeadless(const std::string& name, const std::string& folder,
                const std::vector<std::pair<std::string, std::string>>& env, double seconds);
// In a child: dies with the test program, writes its output to log.
void DetachChild(const char* log);
// Writes the leak suppressions for the host's desktop and audio libraries
// into dir and points LSAN_OPTIONS at them, with the thread storage of
// libraries loaded at run time left out of the leak check (call in a child
// before exec).
void SuppressHostLeaks(const std::string& dir);

}  // namespace vttest
