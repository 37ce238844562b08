// Child processes of the SDL backend tests: test programs started from the
// bin folder (through the shared runner of program_run.h), waited for with a
// bound, never outliving the test program.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "program_run.h"

namespace vttest {

// Runs the test program name (from the bin folder) on the headless backend in
// folder, with env's NAME=VALUE settings (no VANTOREL_ setting of the test's
// own environment reaches it). Its exit status; -1 when it did not end within
// seconds.
int RunHeadless(const std::string& name, const std::string& folder,
                const std::vector<std::pair<std::string, std::string>>& env, double seconds);
// Writes the leak suppressions for the host's desktop and audio libraries
// into dir; answers the setting that points the leak check at them, with the
// thread storage of libraries loaded at run time left out of it.
std::pair<std::string, std::string> HostLeakSetting(const std::string& dir);

}  // namespace vttest
