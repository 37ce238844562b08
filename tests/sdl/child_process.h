// Child processes of the SDL backend tests: test programs started from the
// bin folder, waited for with a bound, never outliving the test program.
#pragma once

#include <sys/types.h>

#include <functional>
#include <string>

namespace vttest {

// Waits up to seconds for cond, looking every 20 ms.
bool WaitFor(double seconds, const std::function<bool()>& cond);
// Waits for a child; -1 when it did not exit normally within seconds (it is
// killed then).
int WaitChild(pid_t pid, double seconds);
// The folder of the test programs (VANTOREL_BIN, else this program's own).
std::string BinFolder();
// In a child: dies with the test program, writes its output to log.
void DetachChild(const char* log);
// Writes the leak suppressions for the host's desktop and audio libraries
// into dir and points LSAN_OPTIONS at them (call in a child before exec).
void SuppressHostLeaks(const std::string& dir);

}  // namespace vttest
