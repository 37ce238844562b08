// Strings, formatting, code pages, random numbers and synchronisation of the
// platform layer.
#include <windows.h>
#include <vt/ext.h>

#include <gtest/gtest.h>
#include <dlfcn.h>
#include <algorithm>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace {

// Formats through wvsprintfW and returns exactly the n characters it reports. The EXPECT_EQ ties
// that count to the terminator's position, so each conversion test also checks the returned
// length. The 1100-character buffer leaves room above the 1024-character limit tested further
// down.
std::u16string Fmt(const char16_t* format, ...) {
  WCHAR buf[1100];
  va_list args;
  va_start(args, format);
  int n = wvsprintfW(buf, format, args);
  va_end(args);
  EXPECT_EQ(n, lstrlenW(buf));
  return std::u16string(buf, n);
}

TEST(Format, Conversions) {
  EXPECT_EQ(Fmt(u"%d|%i|%u", -5, 17, 0xFFFFFFFFu), u"-5|17|4294967295");
  // A sign counts towards the field width: -42 under %05d gives -0042, five characters in all.
  EXPECT_EQ(Fmt(u"%5d|%-5d|%05d|%+d|% d", 42, 42, -42, 7, 7), u"   42|42   |-0042|+7| 7");
  EXPECT_EQ(Fmt(u"%x|%X|%#x|%#X|%08X", 255, 255, 255, 255, 0xBEEF), u"ff|FF|0xff|0XFF|0000BEEF");
  // A * takes the width from the arguments ahead of the value, so 4, 7 pads to "   7" and 3, 7
  // with the minus flag gives "7  ".
  EXPECT_EQ(Fmt(u"%.3d|%*d|%-*d|", 7, 4, 7, 3, 7), u"007|   7|7  |");
  // The casts give %ld, %lu and %lx the platform types LONG and DWORD rather than the host's long.
  EXPECT_EQ(Fmt(u"%ld|%lu|%lx", (LONG)-3, (DWORD)3000000000u, (DWORD)0xCAFE), u"-3|3000000000|cafe");
  EXPECT_EQ(Fmt(u"%I64d|%lld|%I64X", -123456789012LL, 9876543210LL, 0x1234567890ABull),
            u"-123456789012|9876543210|1234567890AB");
  // The h prefix keeps the low 16 bits: 65535 is 0xFFFF, which is -1 when signed, and 65537 is
  // 0x10001, which leaves 1.
  EXPECT_EQ(Fmt(u"%hd|%hu", 65535, 65537), u"-1|1");
  EXPECT_EQ(Fmt(u"%p", reinterpret_cast<void*>(0xDEADBEEF)), u"00000000DEADBEEF");
  // In a wide format string %s and %ls take wide text, while %S and %hs take narrow text.
  EXPECT_EQ(Fmt(u"%s|%ls|%S|%hs", u"wide", u"also", "narrow", "nar"), u"wide|also|narrow|nar");
  EXPECT_EQ(Fmt(u"%6s|%-6s|%.2s|%.*s", u"ab", u"ab", u"abcdef", 3, u"abcdef"), u"    ab|ab    |ab|abc");
  EXPECT_EQ(Fmt(u"%c%C%lc%hc", u'W', 'n', u'\u20ac', 'h'), u"Wn\u20ach");
  EXPECT_EQ(Fmt(u"%S", "\x80\xE9"), u"\u20ac\u00e9") << "narrow text is in the ANSI code page";
  EXPECT_EQ(Fmt(u"%s", static_cast<const WCHAR*>(nullptr)), u"(null)");
  // %% gives one percent sign, and a lone % at the end of the format is kept as text.
  EXPECT_EQ(Fmt(u"100%%|%"), u"100%|%");
}

TEST(Format, BoundedFormsCutAndNeverOverrun) {
  WCHAR buf[16];
  // The unary plus turns each lambda into a plain function pointer. Without it the three would
  // have different types and could not share one initializer list.
  for (auto* fn : {+[](WCHAR* b, int n) { return wnsprintfW(b, n, u"%s", u"abcdefgh"); },
                   +[](WCHAR* b, int n) { return _snwprintf(b, static_cast<size_t>(n), u"%s", u"abcdefgh"); },
                   +[](WCHAR* b, int n) { return swprintf(b, static_cast<size_t>(n), u"%s", u"abcdefgh"); }}) {
    // n counts the terminator. With 9 the eight letters fit and 8 is returned; with 8 only seven
    // letters fit and the result is -1; with 1 there is room for the terminator alone.
    struct Case {
      int n;
      int result;
      const char16_t* text;
    } cases[] = {{9, 8, u"abcdefgh"}, {8, -1, u"abcdefg"}, {6, -1, u"abcde"}, {1, -1, u""}};
    for (const Case& c : cases) {
      // Refilled for each case, because the n = 9 call leaves its terminator in buf[8], where the
      // n = 8 case expects an untouched '#'.
      std::fill(std::begin(buf), std::end(buf), u'#');
      EXPECT_EQ(fn(buf, c.n), c.result) << c.n;
      EXPECT_EQ(std::u16string(buf), c.text);
      for (int i = c.n; i < 16; ++i) ASSERT_EQ(buf[i], u'#') << "written past " << c.n;
    }
  }
  // The unbounded forms stop at 1024 characters, terminator included.
  std::u16string longText(2000, u'x');
  // Larger than the limit, so a write past it would land inside the vector and show up at index
  // 1024.
  std::vector<WCHAR> big(1100, u'#');
  EXPECT_EQ(wsprintfW(big.data(), u"%s", longText.c_str()), 1023);
  EXPECT_EQ(big[1023], 0);
  EXPECT_EQ(big[1024], u'#');
}

TEST(CodePage, Ansi1252BothWays) {
  // Every byte converts to a character and back.
  char bytes[256];
  for (int i = 0; i < 256; ++i) bytes[i] = static_cast<char>(i == 0 ? 1 : i);
  WCHAR wide[256];
  // The length is passed as 256 because the array has no terminator; none is added or counted in
  // the result.
  ASSERT_EQ(MultiByteToWideChar(CP_ACP, 0, bytes, 256, wide, 256), 256);
  EXPECT_EQ(wide[0x80], 0x20AC);
  EXPECT_EQ(wide[0x8A], 0x0160);
  EXPECT_EQ(wide[0x9F], 0x0178);
  EXPECT_EQ(wide[0xE9], 0x00E9);
  char back[256];
  // Starts as TRUE so that the check below proves the call cleared it.
  BOOL usedDefault = TRUE;
  ASSERT_EQ(WideCharToMultiByte(1252, 0, wide, 256, back, 256, nullptr, &usedDefault), 256);
  EXPECT_FALSE(usedDefault);
  EXPECT_EQ(std::string(back, 256), std::string(bytes, 256));

  // A character outside the code page becomes the default character.
  char out[8] = {};
  // A length of -1 includes the terminator: three characters and the zero make 4.
  EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, u"a\u0100\u20ac", -1, out, 8, nullptr, &usedDefault), 4);
  EXPECT_STREQ(out, "a?\x80");
  EXPECT_TRUE(usedDefault);
  // The caller's "#" replaces the usual '?', and the explicit length of 1 leaves out the
  // terminator.
  EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, u"\u4e00", 1, out, 8, "#", nullptr), 1);
  EXPECT_EQ(out[0], '#');

  // Size queries, -1 lengths and short buffers.
  EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "abc", -1, nullptr, 0), 4);
  EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "abc", 3, nullptr, 0), 3);
  EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, u"abc", -1, nullptr, 0, nullptr, nullptr), 4);
  // With the terminator "abc" needs 4 places. Given 3, the call returns 0 and sets the error
  // instead of reporting a shortened result.
  EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "abc", -1, wide, 3), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
  EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, u"abc", -1, out, 3, nullptr, nullptr), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
  EXPECT_EQ(MultiByteToWideChar(12345, 0, "a", 1, wide, 4), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

TEST(CodePage, Utf8) {
  // Characters of two, three and four bytes, 9 in all. In UTF-16 the last one needs a surrogate
  // pair, so the wide count is 1 + 1 + 2 plus the terminator, 5; the way back gives 9 + 1 = 10.
  const char* text = "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80";
  WCHAR wide[8];
  ASSERT_EQ(MultiByteToWideChar(CP_UTF8, 0, text, -1, wide, 8), 5);
  EXPECT_EQ(std::u16string(wide), u"\u00e9\u20ac\U0001F600");
  char back[16];
  ASSERT_EQ(WideCharToMultiByte(CP_UTF8, 0, wide, -1, back, 16, nullptr, nullptr), 10);
  EXPECT_STREQ(back, text);
  EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, wide, -1, back, 4, nullptr, nullptr), 0) << "no room for the euro";
  // 0xC3 starts a two-byte sequence that never finishes. The flag makes that an error; without it,
  // as below, the stray byte becomes U+FFFD.
  EXPECT_EQ(MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, "a\xC3", 2, wide, 8), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_UNICODE_TRANSLATION));
  EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "a\xC3", 2, wide, 8), 2);
  EXPECT_EQ(wide[1], 0xFFFD);
}

TEST(Strings, CaseAndComparison) {
  EXPECT_EQ(lstrcmpiW(u"\u00c9COLE", u"\u00e9cole"), 0);
  EXPECT_LT(lstrcmpiW(u"abc", u"ABD"), 0);
  EXPECT_GT(lstrcmpW(u"b", u"a"), 0);
  // Only the first seven characters are compared, "GAME.kv" with "game.KV"; the eighth ones
  // differ.
  EXPECT_EQ(_wcsnicmp(u"GAME.kvd", u"game.KVX", 7), 0);
  // A writable array, since CharUpperW and CharLowerW change the text in place. The sharp s has no
  // single-character capital here and stays, while U+00FF maps to U+0178, outside Latin-1.
  WCHAR s[] = u"Gr\u00fc\u00dfe \u00ff";
  EXPECT_EQ(std::u16string(CharUpperW(s)), u"GR\u00dc\u00dfE \u0178");
  EXPECT_EQ(std::u16string(CharLowerW(s)), u"gr\u00fc\u00dfe \u00ff");
  // CharUpperW also accepts a single character in place of the pointer and returns the converted
  // one in the same way.
  EXPECT_EQ(reinterpret_cast<uintptr_t>(CharUpperW(reinterpret_cast<LPWSTR>(static_cast<uintptr_t>(u'q')))),
            static_cast<uintptr_t>(u'Q'));

  WCHAR buf[8] = u"zzzzzzz";
  // The count includes the terminator, so 4 copies three letters. A count of 0 has no room even
  // for that and yields null.
  EXPECT_EQ(lstrcpynW(buf, u"abcdef", 4), buf);
  EXPECT_EQ(std::u16string(buf), u"abc");
  EXPECT_EQ(lstrcpynW(buf, u"abc", 0), nullptr);
  EXPECT_EQ(wcsrchr(u"a\\b\\c", u'\\') - static_cast<const WCHAR*>(u"a\\b\\c"), 3);
  EXPECT_EQ(wcsstr(u"level07.lvl", u"07") - static_cast<const WCHAR*>(u"level07.lvl"), 5);
  WCHAR* dup = _wcsdup(u"copy");
  EXPECT_EQ(std::u16string(dup), u"copy");
  free(dup);
}

TEST(Strings, NumberParsing) {
  // consumed is how far end moves from the start of the text. "  -42xyz" uses two spaces, the sign
  // and two digits, 5. Base 0 picks the base from the prefix, so 017 is octal 15. With no digits
  // end stays at the start; on overflow the value is held at LONG_MAX but all 18 digits are
  // consumed.
  struct Case {
    const char16_t* text;
    int base;
    long value;
    int consumed;
  } cases[] = {
      {u"  -42xyz", 10, -42, 5}, {u"0x1F", 16, 31, 4}, {u"0x1F", 0, 31, 4}, {u"017", 0, 15, 3},
      {u"+9", 10, 9, 2},         {u"zz", 10, 0, 0},    {u"7fffffffffffffffff", 16, LONG_MAX, 18},
  };
  for (const Case& c : cases) {
    WCHAR* end = nullptr;
    EXPECT_EQ(wcstol(c.text, &end, c.base), c.value) << VtToUtf8(c.text);
    EXPECT_EQ(end - c.text, c.consumed) << VtToUtf8(c.text);
  }
  EXPECT_EQ(_wtoi(u"123abc"), 123);
  EXPECT_EQ(wcstoul(u"4294967295", nullptr, 10), 4294967295ul);
}

TEST(Random, HandheldGeneratorSequences) {
  // The well-known first values after srand(1).
  srand(1);
  const int first[] = {41, 18467, 6334, 26500, 19169, 15724, 11478, 29358};
  for (int v : first) EXPECT_EQ(rand(), v);
  for (unsigned seed : {1u, 42u}) {
    srand(seed);
    uint32_t state = seed;
    for (int i = 0; i < 100; ++i) {
      // The expected sequence worked out independently; the unsigned 32-bit wrap is part of it.
      // From seed 1 the state becomes 2745024, and its upper bits masked to 15 give 41, the first
      // value listed above.
      state = state * 214013u + 2531011u;
      ASSERT_EQ(rand(), static_cast<int>((state >> 16) & 0x7FFF)) << seed << " #" << i;
    }
  }
}

// A host library (SDL, fontconfig, FreeType) that calls rand gets the host C
// library's generator, and the system's sequence goes on as if it had not.
TEST(Random, HostLibrariesKeepTheirOwnGenerator) {
  EXPECT_EQ(RAND_MAX, 32767);
  using HostRand = int (*)();
  using HostSrand = void (*)(unsigned);
  // The names as a host library's call finds them.
  auto hostRand = reinterpret_cast<HostRand>(dlsym(RTLD_DEFAULT, "rand"));
  auto hostSrand = reinterpret_cast<HostSrand>(dlsym(RTLD_DEFAULT, "srand"));
  ASSERT_NE(hostRand, nullptr);
  ASSERT_NE(hostSrand, nullptr);
  // The first pass records the sequence undisturbed. The second uses the same seed but reseeds and
  // draws from the host's generator between calls, so any shared state would make the two lists
  // differ.
  srand(7);
  std::vector<int> alone;
  for (int i = 0; i < 20; ++i) alone.push_back(rand());
  srand(7);
  std::vector<int> mixed;
  int hostMax = 0;
  for (int i = 0; i < 20; ++i) {
    mixed.push_back(rand());
    hostSrand(static_cast<unsigned>(i));
    for (int k = 0; k < 50; ++k) hostMax = std::max(hostMax, hostRand());
  }
  EXPECT_EQ(mixed, alone);
  EXPECT_GT(hostMax, 32767) << "the host's generator answers beyond the handheld's range";
}

// Runs body on another thread and waits for it.
template <class F>
void OnThread(F body) {
  // Joining before the return lets body capture the caller's locals by reference and puts its
  // checks before the caller's next step.
  std::thread t(body);
  t.join();
}

TEST(Sync, MutexIsRecursiveAndOwned) {
  // TRUE makes the creating thread the owner at once. The wait below raises its hold to two, so
  // two releases succeed and a third fails.
  HANDLE m = CreateMutexW(nullptr, TRUE, nullptr);
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(WaitForSingleObject(m, 0), WAIT_OBJECT_0) << "the owner takes it again";
  OnThread([&] {
    EXPECT_EQ(WaitForSingleObject(m, 0), WAIT_TIMEOUT);
    EXPECT_FALSE(ReleaseMutex(m));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_OWNER));
  });
  EXPECT_TRUE(ReleaseMutex(m));
  OnThread([&] { EXPECT_EQ(WaitForSingleObject(m, 0), WAIT_TIMEOUT) << "still held once"; });
  EXPECT_TRUE(ReleaseMutex(m));
  EXPECT_FALSE(ReleaseMutex(m)) << "released as often as taken";

  // Another thread now takes it, and blocks the first until it lets go.
  HANDLE taken = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  HANDLE letGo = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  std::thread t([&] {
    EXPECT_EQ(WaitForSingleObject(m, INFINITE), WAIT_OBJECT_0);
    SetEvent(taken);
    WaitForSingleObject(letGo, INFINITE);
    EXPECT_TRUE(ReleaseMutex(m));
  });
  // Waits until the thread really holds the mutex; otherwise the zero-timeout wait below could
  // take it first.
  EXPECT_EQ(WaitForSingleObject(taken, INFINITE), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(m, 0), WAIT_TIMEOUT);
  SetEvent(letGo);
  EXPECT_EQ(WaitForSingleObject(m, INFINITE), WAIT_OBJECT_0);
  t.join();
  EXPECT_TRUE(ReleaseMutex(m));
  for (HANDLE h : {m, taken, letGo}) EXPECT_TRUE(CloseHandle(h));
  EXPECT_EQ(WaitForSingleObject(m, 0), WAIT_FAILED);
}

TEST(Sync, EventsAndNames) {
  HANDLE autoEvent = CreateEventW(nullptr, FALSE, TRUE, nullptr);
  EXPECT_EQ(WaitForSingleObject(autoEvent, 0), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(autoEvent, 0), WAIT_TIMEOUT) << "an auto-reset event lets one through";
  HANDLE manual = CreateEventW(nullptr, TRUE, FALSE, u"vt-test-event");
  // Must be read right after CreateEventW: on success the error code tells a new name, 0, from one
  // that exists already.
  EXPECT_EQ(GetLastError(), 0u);
  // The same name gives a second handle to the same event, so setting it through one handle is
  // seen through the other. Each handle still needs its own CloseHandle.
  HANDLE same = CreateEventW(nullptr, TRUE, FALSE, u"vt-test-event");
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
  EXPECT_TRUE(SetEvent(same));
  EXPECT_EQ(WaitForSingleObject(manual, 0), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(manual, 0), WAIT_OBJECT_0) << "a manual event stays set";
  EXPECT_TRUE(ResetEvent(manual));
  EXPECT_EQ(WaitForSingleObject(same, 0), WAIT_TIMEOUT);
  for (HANDLE h : {autoEvent, manual, same}) EXPECT_TRUE(CloseHandle(h));
}

TEST(Sync, InterlockedCriticalSectionAndLastError) {
  LONG volatile counter = 0;
  CRITICAL_SECTION cs;
  InitializeCriticalSection(&cs);
  // Not atomic, guarded by the critical section alone; a failure to exclude other threads could
  // lose increments and leave it below 4 * 5000.
  long plain = 0;
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&] {
      for (int i = 0; i < 5000; ++i) {
        InterlockedIncrement(&counter);
        EnterCriticalSection(&cs);
        // Entered twice to check that the owner may re-enter; each entry needs its own leave
        // before another thread can get in.
        EnterCriticalSection(&cs);
        ++plain;
        LeaveCriticalSection(&cs);
        LeaveCriticalSection(&cs);
      }
    });
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(counter, 20000);
  EXPECT_EQ(plain, 20000);
  DeleteCriticalSection(&cs);
  // Returns the value found and stores 5 only because that value equals 20000. The next call finds
  // 5, so it stores nothing, and the add then returns 5 and leaves 8.
  EXPECT_EQ(InterlockedCompareExchange(&counter, 5, 20000), 20000);
  EXPECT_EQ(InterlockedCompareExchange(&counter, 9, 20000), 5);
  EXPECT_EQ(InterlockedExchangeAdd(&counter, 3), 5);
  EXPECT_EQ(counter, 8);

  SetLastError(77);
  // The new thread starts at 0, and the 5 it sets must not replace the 77 of this one.
  OnThread([] {
    EXPECT_EQ(GetLastError(), 0u);
    SetLastError(5);
  });
  EXPECT_EQ(GetLastError(), 77u) << "each thread has its own";
}

DWORD fakeTicks = 0;
DWORD FakeClock() { return fakeTicks; }
DWORD slept = 0;
void FakeSleep(DWORD ms) { slept += ms; }

TEST(Time, TickSourceAndSleepHook) {
  // Kept so that the real clock can be put back below; that second call returns FakeClock, the
  // source it replaces.
  VTTICKSOURCE previous = VtSetTickSource(&FakeClock);
  ASSERT_NE(previous, nullptr);
  fakeTicks = 123456;
  EXPECT_EQ(GetTickCount(), 123456u);
  // The hook receives the milliseconds of each Sleep, and FakeSleep adds them up: 250 + 50 = 300.
  VtSetSleepHook(&FakeSleep);
  Sleep(250);
  Sleep(50);
  EXPECT_EQ(slept, 300u);
  VtSetSleepHook(nullptr);
  EXPECT_EQ(VtSetTickSource(previous), &FakeClock);
  DWORD a = GetTickCount();
  EXPECT_GE(GetTickCount(), a) << "the real clock is back and never runs backwards";

  SYSTEMTIME st;
  GetSystemTime(&st);
  // The test does not fix the date, so it checks loose bounds only.
  EXPECT_GE(st.wYear, 2024);
  EXPECT_LE(st.wMonth, 12);
}

}  // namespace
