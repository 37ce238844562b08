// Loading libraries by their handheld names, their exports, the resources of
// the program and of a library, and the built-in shell library.

#include <gtest/gtest.h>
#include <windows.h>
#include <vt/ext.h>
#include <aygshell.h>

#include <vt/testing.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The program's own resources.
const VTSTRINGRESOURCE kProgramStrings[] = {
    {1, u"Program one"},
    {2, u"A longer program string"},
    {3, u""},
};
// A single pixel fills the 1 x 1 icon that the next table describes.
const DWORD kProgramIcon[1] = {0xFF123456u};
const VTICONRESOURCE kProgramIcons[] = {{1, 1, 1, kProgramIcon}};
// The counts are written by hand and must follow the tables: three strings, no cursors, one icon.
// With no cursor table, asking the program for cursor 127 finds nothing, though the library has
// one.
const VTMODULERESOURCES kProgramResources = {kProgramStrings, 3, nullptr, 0, kProgramIcons, 1};
VT_MODULE_RESOURCES(kProgramResources);

typedef int (*AddProc)(int, int);

// readlink writes no terminator, so one byte of the buffer is held back and the zero goes at the
// returned length. A failed call returns -1, which ends in an empty string.
std::string ProgramFolder() {
  char buf[4096];
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  buf[n > 0 ? n : 0] = 0;
  return fs::path(buf).parent_path().string();
}

std::u16string Handheld(const std::string& host) {
  WCHAR buf[MAX_PATH];
  EXPECT_TRUE(VtHandheldPath(host.c_str(), buf, MAX_PATH));
  return buf;
}

std::string Utf8(const char16_t* s) { return VtToUtf8(s); }

// Five spellings of one library: the bare name in either case, the name without its extension, the
// host's own file name and a full handheld path.
TEST(Modules, HandheldLibraryNamesFindTheHostLibrary) {
  std::u16string full = Handheld(ProgramFolder()) + u"\\VTTESTMOD.DLL";
  const char16_t* names[] = {u"VTTESTMOD.DLL", u"vttestmod.dll", u"VtTestMod", u"libvttestmod.so", full.c_str()};
  HMODULE first = nullptr;
  for (const char16_t* name : names) {
    SCOPED_TRACE(Utf8(name));
    HMODULE h = LoadLibraryW(name);
    ASSERT_NE(h, nullptr);
    if (!first) first = h;
    EXPECT_EQ(h, first) << "one library, however it is named";
    AddProc add = reinterpret_cast<AddProc>(GetProcAddressW(h, u"VtTestModAdd"));
    ASSERT_NE(add, nullptr);
    EXPECT_EQ(add(2, 3), 5);
    WCHAR path[MAX_PATH];
    ASSERT_GT(GetModuleFileNameW(h, path, MAX_PATH), 0u);
    // The module's path comes back in handheld form, so it is turned into a host path before the
    // comparison.
    EXPECT_EQ(VtHostPath(path), ProgramFolder() + "/libvttestmod.so");
  }
  // Each load in the loop took one reference, and the handles are all equal, so five frees through
  // the first one succeed and the sixth finds no module.
  for (size_t i = 0; i < std::size(names); ++i) EXPECT_TRUE(FreeLibrary(first));
  EXPECT_FALSE(FreeLibrary(first)) << "freed as often as loaded";
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
}

TEST(Modules, MissingLibrariesAndExportsFailCleanly) {
  // Cleared first, so that the code read afterwards must come from the load itself.
  SetLastError(0);
  EXPECT_EQ(LoadLibraryW(u"NoSuchModule.dll"), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));
  // The same file name loads from the program's folder, but a path with a folder in it does not
  // fall back to that search.
  EXPECT_EQ(LoadLibraryW(u"\\no\\such\\folder\\VTTESTMOD.DLL"), nullptr);

  HMODULE h = LoadLibraryW(u"VTTESTMOD.DLL");
  ASSERT_NE(h, nullptr);
  struct Case {
    const char16_t* name;
    DWORD error;
  } cases[] = {
      {u"NoSuchExport", ERROR_PROC_NOT_FOUND},
      {u"VtRegisterModuleResources", ERROR_PROC_NOT_FOUND},  // the platform's, not the library's own
      {MAKEINTRESOURCEW(1), ERROR_PROC_NOT_FOUND},           // host libraries keep no ordinals
      {u"vttestmodadd", ERROR_PROC_NOT_FOUND},               // export names keep their case
  };
  for (const Case& c : cases) {
    SetLastError(0);
    EXPECT_EQ(GetProcAddressW(h, c.name), nullptr);
    EXPECT_EQ(GetLastError(), c.error);
  }
  // The address of a local variable is not null yet names no module, so both calls have to check
  // the handle itself.
  int notAModule = 0;
  EXPECT_EQ(GetProcAddressW(reinterpret_cast<HMODULE>(&notAModule), u"VtTestModAdd"), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  EXPECT_FALSE(FreeLibrary(reinterpret_cast<HMODULE>(&notAModule)));
  EXPECT_TRUE(FreeLibrary(h));
}

TEST(Modules, TheWorkingFolderIsSearchedAfterTheProgramsFolder) {
  // mkdtemp replaces the X's in place, which is why this is a writable array and not a pointer to
  // a literal.
  char tmpl[] = "/tmp/vt-modules-XXXXXX";
  ASSERT_NE(mkdtemp(tmpl), nullptr);
  fs::path dir = tmpl;
  // The copy gets a name that the program's folder does not hold, so a load can succeed only
  // through the working folder. The case differs from the name asked for below.
  fs::copy_file(fs::path(ProgramFolder()) / "libvttestmod.so", dir / "libCopiedMod.so");
  fs::path old = fs::current_path();
  fs::current_path(dir);
  HMODULE h = LoadLibraryW(u"COPIEDMOD.DLL");
  // The old folder comes back before the assertion, because a failed ASSERT leaves the test at
  // once and later tests would run in the temporary folder.
  fs::current_path(old);
  ASSERT_NE(h, nullptr);
  EXPECT_NE(GetProcAddressW(h, u"VtTestModAdd"), nullptr);
  WCHAR buf[32];
  EXPECT_EQ(LoadStringW(h, 1, buf, 32), 10) << "the copy registered its own table";
  EXPECT_TRUE(FreeLibrary(h));
  fs::remove_all(dir);
}

TEST(Modules, StringTablesBelongToTheirModule) {
  HMODULE mod = LoadLibraryW(u"VTTESTMOD.DLL");
  ASSERT_NE(mod, nullptr);
  HINSTANCE program = GetModuleHandleW(nullptr);
  HINSTANCE insideMod = reinterpret_cast<HINSTANCE>(GetProcAddressW(mod, u"VtTestModAdd"));
  struct Case {
    HINSTANCE instance;
    UINT id;
    int size;
    std::u16string text;
  } cases[] = {
      {nullptr, 1, 64, u"Program one"},
      {program, 1, 64, u"Program one"},
      {mod, 1, 64, u"Module one"},
      {insideMod, 1, 64, u"Module one"},  // an address inside the module names it too
      {mod, 21248, 64, u"Module player"},
      {program, 2, 5, u"A lo"},           // cut to size - 1 characters, terminated
      {program, 2, 24, u"A longer program string"},
      {program, 2, 1, u""},
      {program, 3, 64, u""},              // an empty string counts as missing
      {program, 999, 64, u""},
      {mod, 2, 64, u""},                  // the program's string is not the library's
  };
  // The result counts characters without the terminator: size 5 gives the 4 of "A lo", size 24
  // just holds the 23 of the whole string, and size 1 has room for the terminator alone and gives
  // 0.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    WCHAR buf[64];
    // Filled with a visible character, so a missing string passes only if the call wrote a
    // terminator at the start.
    std::fill(std::begin(buf), std::end(buf), u'#');
    EXPECT_EQ(LoadStringW(c.instance, c.id, buf, c.size), static_cast<int>(c.text.size()));
    EXPECT_EQ(std::u16string(buf), c.text);
  }
  EXPECT_EQ(LoadStringW(program, 1, nullptr, 10), 0);

  EXPECT_TRUE(FreeLibrary(mod));
  // The library is gone, and its table with it.
  EXPECT_EQ(GetModuleHandleW(u"VTTESTMOD.DLL"), nullptr);
  // The stale handle is used on purpose: after the last free it must find no strings.
  WCHAR buf[16];
  EXPECT_EQ(LoadStringW(mod, 1, buf, 16), 0);
}

TEST(Modules, IconsAndCursorsOfModules) {
  HMODULE mod = LoadLibraryW(u"VTTESTMOD.DLL");
  ASSERT_NE(mod, nullptr);
  HICON icon = LoadIconW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(1));
  ASSERT_NE(icon, nullptr);
  EXPECT_EQ(LoadIconW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(1)), icon) << "loaded icons are shared";
  HICON modIcon = LoadIconW(mod, MAKEINTRESOURCEW(1));
  ASSERT_NE(modIcon, nullptr);
  // Both modules use the id 1, so the icon has to be looked up by module as well as by id.
  EXPECT_NE(modIcon, icon);
  EXPECT_EQ(LoadIconW(mod, MAKEINTRESOURCEW(2)), nullptr);
  // For icons a null instance does not stand for the program, unlike in LoadStringW; for cursors
  // it names the system's own, as with IDC_ARROW below.
  EXPECT_EQ(LoadIconW(nullptr, MAKEINTRESOURCEW(1)), nullptr);

  HCURSOR cursor = LoadCursorW(mod, MAKEINTRESOURCEW(127));
  ASSERT_NE(cursor, nullptr);
  EXPECT_EQ(LoadCursorW(mod, MAKEINTRESOURCEW(127)), cursor);
  const vt::CursorData* data = vt::GetCursorData(cursor);
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(data->width, 16);
  EXPECT_EQ(data->hotX, 3);
  EXPECT_EQ(data->hotY, 4);
  // A mask row is two bytes, so row 6 starts at byte 12 of the XOR mask: 0x0F, 0xF0 sets columns 4
  // to 11, and column 6 is white. Pixel 0 has both mask bits clear, which gives opaque black.
  EXPECT_EQ(data->pixels[6 * 16 + 6], 0xFFFFFFFFu);  // the white centre
  EXPECT_EQ(data->pixels[0], 0xFF000000u);
  EXPECT_EQ(LoadCursorW(mod, MAKEINTRESOURCEW(128)), nullptr);
  EXPECT_EQ(LoadCursorW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(127)), nullptr);
  EXPECT_NE(LoadCursorW(nullptr, IDC_ARROW), nullptr);
  EXPECT_TRUE(FreeLibrary(mod));
}

TEST(Modules, TheShellLibraryIsBuiltIn) {
  HMODULE shell = LoadLibraryW(u"aygshell.dll");
  ASSERT_NE(shell, nullptr);
  EXPECT_EQ(LoadLibraryW(u"AYGSHELL.DLL"), shell);
  EXPECT_EQ(LoadLibraryW(u"\\Windows\\aygshell.dll"), shell);
  typedef BOOL (*FullScreenProc)(HWND, DWORD);
  typedef BOOL (*SipProc)(HWND, SIPSTATE);
  auto fullScreen = reinterpret_cast<FullScreenProc>(GetProcAddressW(shell, u"SHFullScreen"));
  auto sip = reinterpret_cast<SipProc>(GetProcAddressW(shell, u"SHSipPreference"));
  ASSERT_NE(fullScreen, nullptr);
  ASSERT_NE(sip, nullptr);
  EXPECT_EQ(GetProcAddressW(shell, u"SHDoneButton"), nullptr);

  // Emptied here so that the comparison below sees just the lines of these calls.
  vt::TraceClear();
  EXPECT_TRUE(fullScreen(nullptr, SHFS_HIDETASKBAR | SHFS_HIDESIPBUTTON | SHFS_HIDESTARTICON));
  EXPECT_TRUE(fullScreen(nullptr, SHFS_SHOWTASKBAR | SHFS_HIDESIPBUTTON | SHFS_SHOWSTARTICON));
  EXPECT_TRUE(sip(nullptr, SIP_UP));
  EXPECT_TRUE(sip(nullptr, SIP_DOWN));
  EXPECT_FALSE(sip(nullptr, static_cast<SIPSTATE>(77)));
  // Hiding all three gives 0x02 + 0x08 + 0x20 = 0x2A, and the second call 0x01 + 0x08 + 0x10 =
  // 0x19. The refused state 77 leaves no line.
  EXPECT_EQ(vt::TraceLines(), (std::vector<std::string>{"shell fullscreen 0x2A", "shell fullscreen 0x19",
                                                        "shell sip up", "shell sip down"}));
  EXPECT_TRUE(FreeLibrary(shell));
}

}  // namespace
