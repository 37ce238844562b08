// Starting the help viewer: traced in headless runs, the desktop's opener
// otherwise; no other program starts.

#include <gtest/gtest.h>
#include <windows.h>
#include <vt/ext.h>

#include <vt/testing.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "program_run.h"

namespace fs = std::filesystem;

namespace {

TEST(Process, HelpRequestsAreTracedWithTheirFile) {
  struct Case {
    const char16_t* application;
    const char16_t* commandLine;
    const char* trace;
  } cases[] = {
      {u"PegHelp.exe", u"\\Games\\Nubrane.HTM", "help \\Games\\Nubrane.HTM"},
      {u"\\Windows\\PEGHELP.EXE", u"\\My Games\\Olsmere.HTM", "help \\My Games\\Olsmere.HTM"},
      {u"peghelp", u"\"\\a b\\Help.htm\"", "help \\a b\\Help.htm"},
      {nullptr, u"PegHelp.exe \\Games\\Gantrell.HTM", "help \\Games\\Gantrell.HTM"},
      {nullptr, u"\"\\Windows\\PegHelp.exe\"  \\x.htm ", "help \\x.htm"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.trace);
    vt::TraceClear();
    std::u16string line = c.commandLine;
    PROCESS_INFORMATION info;
    ASSERT_TRUE(CreateProcessW(c.application, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, nullptr,
                               &info));
    EXPECT_EQ(vt::TraceLines(), std::vector<std::string>{c.trace});
    EXPECT_EQ(WaitForSingleObject(info.hProcess, 0), WAIT_OBJECT_0) << "nothing was started";
    EXPECT_TRUE(CloseHandle(info.hProcess));
    EXPECT_TRUE(CloseHandle(info.hThread));
  }
  // The help viewer's result is often ignored: no process information at all.
  std::u16string line = u"\\Games\\Dravolet.HTM";
  EXPECT_TRUE(CreateProcessW(u"PegHelp.exe", line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, nullptr,
                             nullptr));
}

TEST(Process, OtherProgramsAreNotFound) {
  struct Case {
    const char16_t* application;
    const char16_t* commandLine;
    DWORD error;
  } cases[] = {
      {u"notepad.exe", u"x.txt", ERROR_FILE_NOT_FOUND},
      {nullptr, u"\\Windows\\calc.exe", ERROR_FILE_NOT_FOUND},
      {u"PegHelpX.exe", u"x.htm", ERROR_FILE_NOT_FOUND},
      {nullptr, u"", ERROR_INVALID_PARAMETER},
      {u"PegHelp.exe", u"   ", ERROR_INVALID_PARAMETER},  // no help file
  };
  vt::TraceClear();
  for (const Case& c : cases) {
    std::u16string line = c.commandLine;
    PROCESS_INFORMATION info;
    SetLastError(0);
    EXPECT_FALSE(CreateProcessW(c.application, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, nullptr,
                                &info));
    EXPECT_EQ(GetLastError(), c.error);
    EXPECT_EQ(info.hProcess, nullptr);
  }
  EXPECT_TRUE(vt::TraceLines().empty());
}

// Run in a child process of the next test (this program started again with
// VT_TEST_HELP_FILE set), with a desktop backend and a fake opener on the
// PATH: asks for help on the file the parent names and ends before any test
// runs, with 0 when the request went out and the opener ended.
int AskForHelp(const char* file) {
  WCHAR handheld[MAX_PATH];
  if (!VtHandheldPath(file, handheld, MAX_PATH)) return 10;
  PROCESS_INFORMATION info;
  if (!CreateProcessW(u"PegHelp.exe", handheld, nullptr, nullptr, FALSE, 0, nullptr, nullptr, nullptr, &info))
    return 11;
  int code = WaitForSingleObject(info.hProcess, INFINITE) == WAIT_OBJECT_0 ? 0 : 12;
  if (!CloseHandle(info.hProcess) || !CloseHandle(info.hThread)) code = 13;
  return code;
}

const bool g_helpChild = [] {
  const char* file = std::getenv("VT_TEST_HELP_FILE");
  if (!file) return false;
  int code = AskForHelp(file);
  std::fflush(nullptr);
  _exit(code);
}();

TEST(Process, TheDesktopOpenerGetsTheFileAsOneArgument) {
  char tmpl[] = "/tmp/vt-process-XXXXXX";
  ASSERT_NE(mkdtemp(tmpl), nullptr);
  fs::path dir = tmpl;
  fs::create_directory(dir / "bin");
  fs::path out = dir / "opened.txt";
  {
    std::ofstream script(dir / "bin" / "xdg-open");
    script << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > \"" << out.string() << "\"\n";
  }
  fs::permissions(dir / "bin" / "xdg-open", fs::perms::owner_all);
  // A name that a shell would act on.
  fs::path help = dir / "Help $(touch pwned); `touch pwned2` 'x'.htm";
  std::ofstream(help) << "<html></html>";

  vttest::ProgramStart start;
  start.program = vttest::SelfProgram();
  start.settings = {{"PATH", (dir / "bin").string() + ":/usr/bin:/bin"},
                    {"VANTOREL_BACKEND", "sdl"},
                    {"VT_TEST_HELP_FILE", help.string()}};
  EXPECT_EQ(vttest::RunToEnd(start, 60), 0);

  std::ifstream in(out);
  std::stringstream got;
  got << in.rdbuf();
  EXPECT_EQ(got.str(), "1\n" + help.string() + "\n");
  EXPECT_FALSE(fs::exists(dir / "pwned"));
  EXPECT_FALSE(fs::exists(fs::current_path() / "pwned"));
  EXPECT_FALSE(fs::exists(fs::current_path() / "pwned2"));
  fs::remove_all(dir);
}

}  // namespace
