// Processes: the help viewer is the desktop's opener showing the help file.

#include <windows.h>
#include <vt/ext.h>

#include "kernel/handles.h"
#include "backend.h"
#include <vt/testing.h>
#include "text/unicode.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

extern char** environ;

namespace {

// Whether the started process has ended; a helper thread reaps it.
struct Exit {
  std::mutex lock;
  std::condition_variable ended;
  bool done = false;
};

// The process handle and the thread handle wait on the same end.
class ProcessObject : public vt::HandleObject {
 public:
  explicit ProcessObject(std::shared_ptr<Exit> exit) : exit_(std::move(exit)) {}
  DWORD Wait(DWORD milliseconds) override {
    std::unique_lock<std::mutex> guard(exit_->lock);
    if (milliseconds == INFINITE) {
      exit_->ended.wait(guard, [this] { return exit_->done; });
      return WAIT_OBJECT_0;
    }
    return exit_->ended.wait_for(guard, std::chrono::milliseconds(milliseconds), [this] { return exit_->done; })
               ? WAIT_OBJECT_0
               : WAIT_TIMEOUT;
  }

 private:
  std::shared_ptr<Exit> exit_;
};

bool IsBlank(WCHAR c) { return c == u' ' || c == u'\t'; }

// Splits off the first token of a command line (quoted or up to a blank).
std::u16string FirstToken(const std::u16string& line, std::u16string* rest) {
  size_t i = 0;
  while (i < line.size() && IsBlank(line[i])) ++i;
  std::u16string token;
  if (i < line.size() && line[i] == u'"') {
    size_t close = line.find(u'"', i + 1);
    token = line.substr(i + 1, close == std::u16string::npos ? std::u16string::npos : close - i - 1);
    i = close == std::u16string::npos ? line.size() : close + 1;
  } else {
    size_t end = i;
    while (end < line.size() && !IsBlank(line[end])) ++end;
    token = line.substr(i, end - i);
    i = end;
  }
  *rest = line.substr(i);
  return token;
}

// The help file: the whole argument text without surrounding blanks or quotes.
std::u16string HelpFile(std::u16string args) {
  while (!args.empty() && IsBlank(args.front())) args.erase(args.begin());
  while (!args.empty() && IsBlank(args.back())) args.pop_back();
  if (args.size() >= 2 && args.front() == u'"' && args.back() == u'"') args = args.substr(1, args.size() - 2);
  return args;
}

bool IsHelpViewer(const std::u16string& program) {
  size_t cut = program.find_last_of(u"\\/");
  std::u16string base = program.substr(cut == std::u16string::npos ? 0 : cut + 1);
  return lstrcmpiW(base.c_str(), u"peghelp.exe") == 0 || lstrcmpiW(base.c_str(), u"peghelp") == 0;
}

// The help page on the host, as an absolute path: a name without a folder
// lies beside the program (the handheld's viewer finds a bare name in its
// own folder; here the pages are the programs' own files).
std::string HelpPage(const std::u16string& file) {
  std::string host = VtHostPath(file.c_str());
  if (file.find_first_of(u"\\/") == std::u16string::npos) {
    WCHAR program[MAX_PATH];
    DWORD n = GetModuleFileNameW(nullptr, program, MAX_PATH);
    if (n > 0 && n < MAX_PATH) {
      std::string self = VtHostPath(program);
      size_t slash = self.rfind('/');
      if (slash != std::string::npos) {
        std::string beside = VtHostPath(vt::FromUtf8(self.substr(0, slash + 1)).append(file).c_str());
        if (access(beside.c_str(), F_OK) == 0 || access(host.c_str(), F_OK) != 0) host = beside;
      }
    }
  }
  if (!host.empty() && host[0] != '/') {
    char cwd[4096];
    if (getcwd(cwd, sizeof cwd)) host = std::string(cwd) + "/" + host;
  }
  return host;
}

// Where no desktop program shows the page, the user is told where it is.
void SayWhereThePageIs(const std::string& page, const std::string& why) {
  std::fprintf(stderr,
               "vantorel: no desktop program showed the help page (%s; xdg-open comes with xdg-utils); "
               "the page is %s\n",
               why.c_str(), page.c_str());
}

// Starts the desktop's opener on the file, directly (no shell sees the name).
bool StartOpener(const std::string& page, pid_t* pid) {
  // A name that starts with '-' would be read as an option.
  std::string arg = page.empty() || page[0] == '/' ? page : "./" + page;
  char program[] = "xdg-open";
  char* argv[] = {program, arg.data(), nullptr};
  int err = posix_spawnp(pid, program, nullptr, nullptr, argv, environ);
  if (err != 0) {
    SayWhereThePageIs(page, std::string("cannot start xdg-open: ") + std::strerror(err));
    return false;
  }
  return true;
}

}  // namespace

BOOL CreateProcessW(LPCWSTR applicationName, LPWSTR commandLine, LPSECURITY_ATTRIBUTES, LPSECURITY_ATTRIBUTES, BOOL,
                    DWORD, LPVOID, LPCWSTR, LPSTARTUPINFOW, LPPROCESS_INFORMATION info) {
  if (info) *info = PROCESS_INFORMATION{};
  std::u16string line = commandLine ? std::u16string(commandLine) : std::u16string();
  std::u16string program, args;
  if (applicationName) {
    program = applicationName;
    args = line;
  } else {
    program = FirstToken(line, &args);
  }
  if (program.empty()) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (!IsHelpViewer(program)) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return FALSE;
  }
  std::u16string file = HelpFile(args);
  if (file.empty()) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }

  auto ended = std::make_shared<Exit>();
  pid_t pid = 0;
  if (!vt::SharesDesktop()) {
    vt::Trace("help %s", vt::ToUtf8(file).c_str());
    ended->done = true;
  } else {
    const std::string page = HelpPage(file);
    if (!StartOpener(page, &pid)) {
      SetLastError(ERROR_FILE_NOT_FOUND);
      return FALSE;
    }
    std::thread([ended, pid, page] {
      int status = 0;
      while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
      }
      // xdg-open ends with a non-zero status when it found nothing to show
      // the page with (or no page).
      if (WIFEXITED(status) && WEXITSTATUS(status) != 0)
        SayWhereThePageIs(page, "xdg-open ended with status " + std::to_string(WEXITSTATUS(status)));
      std::lock_guard<std::mutex> guard(ended->lock);
      ended->done = true;
      ended->ended.notify_all();
    }).detach();
  }
  if (info) {
    info->hProcess = vt::AddHandle(std::make_shared<ProcessObject>(ended));
    info->hThread = vt::AddHandle(std::make_shared<ProcessObject>(ended));
    info->dwProcessId = static_cast<DWORD>(pid);
    info->dwThreadId = static_cast<DWORD>(pid);
  }
  return TRUE;
}
