// The test title in process on the headless backend: start-up, the loop,
// the command line, errors, help, the opening hooks, pause, transfer, the tap
// end to end, element commands, cursors, browsing and carrying.
#include <gtest/gtest.h>

#include <telbor/carry.h>
#include <telbor/cursor.h>
#include <telbor/handlers.h>
#include <telbor/message_queue.h>
#include <vt/headless.h>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstring>
#include <thread>

#include "child_process.h"
#include "test_title.h"
#include "title_runs.h"

namespace {

using namespace ttitle;

// Returns the text of each message box in the trace, in order. The prefix "msgbox TelborTest: " is
// 19 characters long, which is where substr cuts.
std::vector<std::string> Boxes() {
  std::vector<std::string> out;
  for (const std::string& line : vt::headless::Trace())
    if (line.rfind("msgbox TelborTest: ", 0) == 0) out.push_back(line.substr(19));
  return out;
}

bool Traced(const std::string& line) {
  for (const std::string& t : vt::headless::Trace())
    if (t == line) return true;
  return false;
}

std::u16string W(const char* s) {
  std::u16string r;
  for (; *s; ++s) r.push_back(static_cast<char16_t>(static_cast<unsigned char>(*s)));
  return r;
}

// Drives the static title from inside the test process. SetUp empties the trace and the log but
// does not rebuild the title, so its definition, exit status and running state are whatever
// earlier calls in the process left.
class TitleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    vt::headless::SetAutoClose(false);
    vt::headless::ClearTrace();
    Log().clear();
  }

  // A failed ASSERT here leaves only Start, not the calling test. The Pump lets the work queued by
  // the opening finish, so tests see a scene already drawn.
  void Start() {
    ASSERT_TRUE(Title().InitTitle(GetModuleHandleW(NULL), TRUE));
    ASSERT_NE(pScene, nullptr);
    Pump();
  }

  // Dispatches what is queued and services the scene until nothing is left.
  void Pump(int rounds = 100) {
    // A round first empties the message queue, then services the scene once. The loop stops when a
    // round found no message and Service reported nothing left; the round limit keeps work that
    // does not drain from hanging the test.
    for (int i = 0; i < rounds; ++i) {
      MSG m;
      bool any = false;
      while (PeekMessageW(&m, NULL, 0, 0, PM_REMOVE)) {
        any = true;
        if (m.message == WM_QUIT) {
          // The quit message is noted and not dispatched; the loop goes on so that messages behind
          // it are handled too.
          quit_ = true;
          continue;
        }
        TranslateMessage(&m);
        DispatchMessageW(&m);
      }
      // pScene is read again each round, because a dispatched message may have replaced or deleted
      // the scene.
      const UINT left = pScene ? pScene->Service() : 0;
      if (!any && !left) break;
    }
  }

  // Scene coordinates have their origin at the screen centre: on a 240 x 320 screen, box A at
  // (-60, -80) is at pixel (60, 80).
  static POINT ScreenOf(POINT scene) {
    return POINT{scene.x + static_cast<LONG>(CTitle::GetScreenWidth() / 2),
                 scene.y + static_cast<LONG>(CTitle::GetScreenHeight() / 2)};
  }
  void Down(POINT p) { Do([&] { vt::headless::PointerDown(ScreenOf(p).x, ScreenOf(p).y); }); }
  void Move(POINT p) { Do([&] { vt::headless::PointerMove(ScreenOf(p).x, ScreenOf(p).y); }); }
  void Up(POINT p) { Do([&] { vt::headless::PointerUp(ScreenOf(p).x, ScreenOf(p).y); }); }
  void Tap(POINT p) {
    Down(p);
    Up(p);
  }
  // Pumps after the action, so its effects are complete when the call returns; a test that needs
  // the state in between calls the headless functions itself.
  template <typename F>
  void Do(F f) {
    f();
    Pump();
  }
  DWORD ScreenPixel(POINT scene) { return vt::headless::Pixel(ScreenOf(scene).x, ScreenOf(scene).y); }

  // The cast holds as long as the open scene came from CreateScene, which makes nothing but
  // CTestScene; the result is null when no scene is open.
  CTestScene* Scene() { return static_cast<CTestScene*>(pScene); }

  bool quit_ = false;
};

// ---- start-up ----

TEST_F(TitleTest, StartsOneFrameWindowAtTheScreenSizeAndOpensTheFirstSceneThroughItsHooksInOrder) {
  Start();
  HWND frame = Title().GetWindow();
  ASSERT_NE(frame, nullptr);
  RECT client;
  GetClientRect(frame, &client);
  EXPECT_EQ(client.right, static_cast<LONG>(CTitle::GetScreenWidth()));
  EXPECT_EQ(client.bottom, static_cast<LONG>(CTitle::GetScreenHeight()));
  EXPECT_TRUE(IsWindowVisible(frame));
  EXPECT_EQ(FindWindowW(u"Telbor - TelborTest", NULL), frame);
  EXPECT_EQ(std::u16string(Title().GetDefaultSearchPath()), u"[TITLEPATH];[SCENEPATH]");
  EXPECT_EQ(std::u16string(Title().GetDataStoreName()), u"Software\\Quenlow\\Vantorel");
  EXPECT_EQ(std::u16string(pScene->GetDataStoreName()), u"Software\\Quenlow\\Vantorel\\Alpha");
  EXPECT_EQ(Title().GetJoystickHandler(2), nullptr);
  EXPECT_NE(Title().GetJoystickHandler(1), nullptr);
  EXPECT_EQ(TelborGetTitle(), &Title());
  EXPECT_EQ(TelborGetScene(), pScene);

  const std::vector<std::string> hooks = {"create Alpha",  "OnSetupResKeys", "OnCreateScene",
                                          "OnLoadResources", "OnInitScene",  "OnStartScene Alpha"};
  // The log is filtered to the hook lines, but order and repeats are kept, so a hook that runs
  // twice or too early fails the comparison.
  std::vector<std::string> seen;
  for (const std::string& l : Log())
    if (std::find(hooks.begin(), hooks.end(), l) != hooks.end()) seen.push_back(l);
  EXPECT_EQ(seen, hooks);
  EXPECT_EQ(CScene::GetResourceBitDepth(), 16u);
  // The wait cursor while the scene loaded, the arrow again once it stands.
  EXPECT_EQ(pScene->GetCursorHandler()->GetCursor(), CCursor::Standard(CURSOR_STD_ARROW));

  // The origin of scene coordinates is the centre of the window.
  POINT centre = {client.right / 2, client.bottom / 2};
  pScene->MapWindowToScenePoints(&centre, 1);
  EXPECT_EQ(centre.x, 0);
  EXPECT_EQ(centre.y, 0);
  POINT back = {0, 0};
  pScene->MapSceneToWindowPoints(&back, 1);
  EXPECT_EQ(back.x, client.right / 2);

  // The picture: the background's two halves and the boxes at their scene points.
  EXPECT_EQ(vt::headless::Pixel(5, 5), Rgb(kAlphaLeft));
  EXPECT_EQ(vt::headless::Pixel(235, 315), Rgb(kAlphaRight));
  EXPECT_EQ(ScreenPixel(kBoxAAt), Rgb(kBoxColour));
  // 25 pixels right of the centre is past the box's half width of 20, and screen x 85 is still in
  // the left half.
  EXPECT_EQ(ScreenPixel(POINT{kBoxAAt.x + 25, kBoxAAt.y}), Rgb(kAlphaLeft));
}

TEST_F(TitleTest, TheTitleRecordIsCopiedUpToItsValidSize) {
  // Saved because the two titles built below may change the global pTitle, which must point to the
  // static title again afterwards.
  CTitle* keep = pTitle;
  CTitle::TITLEDEF big = {};
  // Larger than the record: the constructor cuts the size to TITLEDEF_SIZE and writes it back into
  // the caller's record.
  big.cbSize = 2000;
  big.szTitle[0] = u'B';
  {
    CTitle t(big);
    EXPECT_EQ(big.cbSize, CTitle::TITLEDEF_SIZE);
    EXPECT_EQ(t.GetTitleDef().cbSize, CTitle::TITLEDEF_SIZE);
    EXPECT_EQ(t.GetTitleName()[0], u'B');
  }
  CTitle::TITLEDEF part = {};
  // The size ends just before szDataStore, so that member and the others checked below must read
  // as zero although they are filled in.
  part.cbSize = offsetof(CTitle::TITLEDEF, szDataStore);
  std::memcpy(part.szDataStore, u"Store", 12);
  std::memcpy(part.szSearchPath, u"Path", 10);
  part.nIcon = 5;
  part.nMaxWidth = 100;
  {
    CTitle t(part);
    EXPECT_EQ(t.GetDataStoreName()[0], 0);
    EXPECT_EQ(t.GetDefaultSearchPath()[0], 0);
    EXPECT_EQ(t.GetTitleDef().nIcon, 0);
    EXPECT_EQ(t.GetTitleDef().nMaxWidth, 0u);
  }
  pTitle = keep;
}

// ---- the command line ----

struct LineCase {
  const char16_t* line;
  std::vector<std::pair<char16_t, std::u16string>> params;
};

TEST_F(TitleTest, TheCommandLineSplitsIntoFlagsAndValuesAndNeverRunsPastItsEnd) {
  // A space as the flag marks a bare word or quoted text. In the first line, -x123 gives x with
  // 123, the quotes hold the blank in My Scene, and /q gives an empty value; a lone - or / at the
  // end gives nothing.
  const LineCase cases[] = {
      {u"-x123 \"My Scene\" bare /q", {{u'x', u"123"}, {u' ', u"My Scene"}, {u' ', u"bare"}, {u'q', u""}}},
      {u"   lead   trail   ", {{u' ', u"lead"}, {u' ', u"trail"}}},
      {u"\"never closed", {{u' ', u"never closed"}}},
      {u"\"\"", {{u' ', u""}}},
      {u"word -", {{u' ', u"word"}}},
      {u"/", {}},
      {u"-ab", {{u'a', u"b"}}},
      {u"", {}},
  };
  for (const LineCase& c : cases) {
    Title().params.clear();
    std::u16string line = c.line;
    // The line is split in place: a copy with room behind its end shows no write past it.
    line.push_back(0);
    line.push_back(u'#');
    Title().ParseCommandLine(line.data());
    EXPECT_EQ(line.back(), u'#') << Narrow(c.line);
    EXPECT_EQ(Title().params, c.params) << Narrow(c.line);
  }
  Title().params.clear();
  Title().ParseCommandLine(NULL);
  EXPECT_TRUE(Title().params.empty());
}

TEST_F(TitleTest, ABareNameReplacesTheCompiledInSceneButAnOverLongOneIsIgnored) {
  std::u16string longName(300, u'n');
  Title().ParseCommandLine(longName.data());
  EXPECT_NE(Title().GetTitleDef().pfnCreateScene, nullptr);
  EXPECT_EQ(Title().GetTitleDef().szSceneModule[0], 0);
  std::u16string line = u"Other.DLL";
  // The name of a scene module and the creation function exclude each other: taking the name
  // clears the pointer, whereas the 300-character name before left both as they were.
  Title().ParseCommandLine(line.data());
  EXPECT_EQ(Title().GetTitleDef().pfnCreateScene, nullptr);
  EXPECT_EQ(std::u16string(Title().GetTitleDef().szSceneModule), u"Other.DLL");
}

// ---- errors ----

struct ErrorCase {
  UINT id;
  UINT n;
  const char* text;
  BOOL retry;
  int answer;           // the box's answer; 0: no box expected
  const char* box;      // the text shown (\n as written by the trace)
  int result;
  bool runningAfter;
};

void PrintTo(const ErrorCase& c, std::ostream* os) {
  *os << c.id << (c.retry ? " with retry" : "") << " answered " << c.answer;
}

class ErrorTable : public TitleTest, public ::testing::WithParamInterface<ErrorCase> {};

TEST_P(ErrorTable, ReportsTheTextWithItsArgumentsAndEndsTheTitleUnlessRetried) {
  const ErrorCase& c = GetParam();
  // OnError shows the box and takes its answer inside the call, so the answer has to be there
  // first.
  if (c.answer) vt::headless::AnswerMessageBox(c.answer);
  std::u16string text = W(c.text);
  // The text is passed as a pointer in an LPARAM, so it must stay alive and unchanged through the
  // call.
  const int result = Title().OnError(c.id, c.n, reinterpret_cast<LPARAM>(text.c_str()), c.retry);
  EXPECT_EQ(result, c.result);
  const std::vector<std::string> boxes = Boxes();
  if (c.box) {
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], c.box);
  } else {
    EXPECT_TRUE(boxes.empty());
  }
  EXPECT_EQ(CTitle::IsRunning() != 0, c.runningAfter);
  // An error that ends the title is the program's failure; "no scene" is
  // how a title ends when its first scene is left.
  EXPECT_EQ(Title().GetExitStatus(), !c.runningAfter && c.id != IDS_NOSCENE ? 1 : 0);
  if (!c.runningAfter) {
    // Once the title ends no box is shown any more, and nothing is retried.
    vt::headless::ClearTrace();
    EXPECT_EQ(Title().OnError(IDS_FINDSCENE, 0, 0, TRUE), 0);
    EXPECT_TRUE(Boxes().empty());
  }
}

// The rows cover an unknown id, the silent end without a box, retry and cancel of the same error,
// and texts that take both a string and a number: in the colour depth row, text gives the file
// name and n the 16 of "16-bit".
INSTANTIATE_TEST_SUITE_P(
    Ids, ErrorTable,
    ::testing::Values(
        ErrorCase{99999, 0, "x", FALSE, IDOK, "An unknown error occurred.", 0, false},
        ErrorCase{IDS_NOSCENE, 0, "", FALSE, 0, nullptr, 0, false},
        ErrorCase{IDS_FINDSCENE, 0, "\\Games\\X.DLL", TRUE, IDRETRY,
                  "Unable to find scene \\Games\\X.DLL.\\nPlease re-install the product and try again.", IDRETRY, true},
        ErrorCase{IDS_FINDSCENE, 0, "\\Games\\X.DLL", TRUE, IDCANCEL,
                  "Unable to find scene \\Games\\X.DLL.\\nPlease re-install the product and try again.", 0, false},
        ErrorCase{IDS_OUTOFMEMORY, 0, "", TRUE, IDRETRY,
                  "Out of memory.\\nPlease free up memory by closing other applications.\\nTry again?", IDRETRY, true},
        ErrorCase{IDS_COLORDEPTH, 16, "\\a\\b.kvd", FALSE, IDOK,
                  "Color depth of resource file \\a\\b.kvd\\nis 16-bit, which is incompatible with the current "
                  "color depth setting.\\nPlease re-install the product and try again.",
                  0, false},
        ErrorCase{IDS_DISPLAYMODE, 8, "240 x 320", FALSE, IDOK,
                  "Unable to change display to required mode.\\nThis title will only run if you set your display to "
                  "240 x 320 resolution 8-bit color or higher.\\nPlease use the Control Panel to change your display "
                  "mode.",
                  0, false},
        ErrorCase{IDS_INITSCENE, 0, "S", TRUE, IDRETRY,
                  "An error occurred while initializing scene S.\\nPlease re-install the product and try again.",
                  IDRETRY, true}));

TEST_F(TitleTest, TheProgramsOwnStringTableIsReadApartFromTheLibrarys) {
  Title().InitTitle(GetModuleHandleW(NULL), TRUE);
  WCHAR text[64];
  EXPECT_EQ(Title().LoadStringW(21248, text, 64), 10u);
  EXPECT_EQ(std::u16string(text), u"Player One");
  EXPECT_EQ(Title().LoadStringW(IDS_UNKNOWNERROR, text, 64), 0u);  // the library's own is not the program's
  EXPECT_GT(Title().GetErrorText(IDS_UNKNOWNERROR, text, 64), 0u);
  EXPECT_EQ(std::u16string(text), u"An unknown error occurred.");
  Title().GetErrorText(IDS_INSERTCD, text, 64);
  EXPECT_EQ(std::u16string(text), u"Insert the %s disc.");  // a program may say a text otherwise
  EXPECT_EQ(Title().LoadStringW(21248, text, 0), 0u);
  // The library's table holds all twelve texts, and its own cursor.
  for (UINT id = IDS_UNKNOWNERROR; id <= IDS_COLORDEPTH; ++id)
    EXPECT_GT(::LoadStringW(TelborGetInstance(), id, text, 64), 0) << id;
  EXPECT_NE(LoadCursorW(TelborGetInstance(), MAKEINTRESOURCEW(IDC_TELBOR)), nullptr);
  EXPECT_EQ(CCursor::Standard(CURSOR_STD_TELBOR)->GetSystemCursor(),
            LoadCursorW(TelborGetInstance(), MAKEINTRESOURCEW(IDC_TELBOR)));
  EXPECT_EQ(CCursor::Standard(CURSOR_STD_NONE)->GetSystemCursor(), nullptr);
}

TEST_F(TitleTest, AnOverLongErrorArgumentIsCutNotWrittenPastTheText) {
  std::u16string path(2000, u'p');
  vt::headless::AnswerMessageBox(IDOK);
  Title().OnError(IDS_OPENSCENE, 0, reinterpret_cast<LPARAM>(path.c_str()), FALSE);
  const std::vector<std::string> boxes = Boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].rfind("An error occurred while opening scene ppp", 0), 0u);
  EXPECT_LT(boxes[0].size(), 600u);
}

TEST_F(TitleTest, ASecondResourceFileOfAnotherDepthReportsTheMismatchAndEndsTheTitle) {
  Start();
  vt::headless::ClearTrace();
  vt::headless::AnswerMessageBox(IDOK);
  // Start left the depth in use at 16 from the first file, so an 8-bit file under key 1 is
  // refused.
  EXPECT_FALSE(pScene->SetResKey(1, kResFile8, NULL));
  const std::vector<std::string> boxes = Boxes();
  ASSERT_EQ(boxes.size(), 1u);
  const std::string tail =
      "TelborTest8.kvd\\nis 8-bit, which is incompatible with the current color depth setting.\\nPlease re-install "
      "the product and try again.";
  EXPECT_EQ(boxes[0].rfind("Color depth of resource file ", 0), 0u) << boxes[0];
  // Only the start and the end are compared, because the folder in front of the file name depends
  // on where the test runs.
  EXPECT_EQ(boxes[0].substr(boxes[0].size() - tail.size()), tail) << boxes[0];
  EXPECT_FALSE(CTitle::IsRunning());
}

TEST_F(TitleTest, WhenTheFirstFileHasNotTheDevicesDepthALaterFileOfItBlamesTheFirst) {
  Start();
  // Forgetting the depth makes the next file count as the first, so the 8-bit file is accepted and
  // sets it.
  CScene::ResetResourceBitDepth();
  vt::headless::ClearTrace();
  ASSERT_TRUE(pScene->SetResKey(1, kResFile8, NULL));  // sets the depth in use: 8
  EXPECT_EQ(CScene::GetResourceBitDepth(), 8u);
  vt::headless::AnswerMessageBox(IDOK);
  EXPECT_FALSE(pScene->SetResKey(2, kResFile, NULL));
  const std::vector<std::string> boxes = Boxes();
  ASSERT_EQ(boxes.size(), 1u);
  const std::string tail =
      "TelborTest8.kvd\\nis 8-bit, which is incompatible with the current color depth setting.\\nPlease re-install "
      "the product and try again.";
  ASSERT_GE(boxes[0].size(), tail.size());
  // The call that failed was for the 16-bit file, yet the box names the 8-bit one: its depth is
  // the one that differs from the device's.
  EXPECT_EQ(boxes[0].substr(boxes[0].size() - tail.size()), tail) << boxes[0];
  EXPECT_EQ(Title().GetExitStatus(), 1);
}

// A file whose header claims a depth no bitmap has is damaged: it is the file
// named, with that depth, whether it comes first or after another file.
class DamagedDepth : public TitleTest, public ::testing::WithParamInterface<bool> {};

TEST_P(DamagedDepth, NamesTheDamagedFileAndItsDepthAndEndsTheTitle) {
  Start();
  const bool first = GetParam();
  // With the depth cleared the damaged file is judged as the first one; otherwise it is judged
  // against the 16 set by Start.
  if (first) CScene::ResetResourceBitDepth();
  vt::headless::ClearTrace();
  vt::headless::AnswerMessageBox(IDOK);
  EXPECT_FALSE(pScene->SetResKey(2, kResFileDamaged, NULL));
  const std::vector<std::string> boxes = Boxes();
  ASSERT_EQ(boxes.size(), 1u);
  const std::string tail =
      "TelborTestDamaged.kvd\\nis 65535-bit, which is incompatible with the current color depth setting.\\nPlease "
      "re-install the product and try again.";
  EXPECT_EQ(boxes[0].rfind("Color depth of resource file ", 0), 0u) << boxes[0];
  ASSERT_GE(boxes[0].size(), tail.size());
  EXPECT_EQ(boxes[0].substr(boxes[0].size() - tail.size()), tail) << boxes[0];
  // A refused file leaves no entry under its key in the map.
  EXPECT_EQ(pScene->GetResKeyMap()->GetKey(2), nullptr);
  // The depth in use stays what the good file set (none when it came first).
  EXPECT_EQ(CScene::GetResourceBitDepth(), first ? 0u : 16u);
  EXPECT_FALSE(CTitle::IsRunning());
  EXPECT_EQ(Title().GetExitStatus(), 1);
}

INSTANTIATE_TEST_SUITE_P(Order, DamagedDepth, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& i) { return i.param ? "First" : "AfterAGoodFile"; });

TEST_F(TitleTest, HelpStartsTheViewerWithTheProgramsHelpFile) {
  Start();
  vt::headless::ClearTrace();
  SendMessageW(Title().GetWindow(), WM_HELP, 0, 0);
  EXPECT_TRUE(Traced("help test_telbor_title.HTM"));
}

TEST_F(TitleTest, ASceneWhoseCreationHookFailsIsDeletedWithoutStartingAndTheTitleEnds) {
  Start();
  // The lines of the opening are dropped here, so the list below can be compared with the whole
  // log.
  Log().clear();
  vt::headless::ClearTrace();
  vt::headless::AnswerMessageBox(IDOK);
  EXPECT_EQ(Title().OpenScene(Title().CreateMoniker(&CreateScene), kFailing), nullptr);
  EXPECT_EQ(pScene, nullptr);
  // The old scene closes and is deleted before the new one is created. Its boxes go after "delete
  // Alpha", because the body of ~CTestScene logs before the base destructors run, and they go last
  // created first. No OnLoadResources, OnInitScene or OnStartScene follows the failed
  // OnCreateScene.
  const std::vector<std::string> want = {"close Alpha", "delete Alpha", "gone 104", "gone 103", "gone 102",
                                         "gone 101", "create Failing", "OnSetupResKeys", "OnCreateScene",
                                         "delete Failing"};
  EXPECT_EQ(Log(), want);
  const std::vector<std::string> boxes = Boxes();
  ASSERT_EQ(boxes.size(), 1u);
  // The scene comes from the program itself (no file): its own name is given.
  EXPECT_EQ(boxes[0], "An error occurred while opening scene Failing.\\nPlease re-install the product and try again.");
  EXPECT_FALSE(CTitle::IsRunning());
  EXPECT_EQ(Title().GetExitStatus(), 1);
  // WM_QUIT is still queued at this point; Pump takes it out and sets quit_.
  Pump();
  EXPECT_TRUE(quit_);  // the frame window closed and the loop was told to end
}

TEST_F(TitleTest, ASecondInstanceIsRefusedAndBringsTheFirstForward) {
  const std::string dir = TempDir("ttinst");
  ASSERT_FALSE(dir.empty());
  // Set before Start, so that this title and the child started below use the same folder for
  // telling instances apart.
  setenv("VANTOREL_INSTANCE_DIR", dir.c_str(), 1);
  Start();
  ProgramRun second = RunHeadless(dir, "", {}, {"VANTOREL_INSTANCE_DIR=" + dir});
  EXPECT_EQ(second.status, 0);
  EXPECT_EQ(std::find(second.log.begin(), second.log.end(), "create Alpha"), second.log.end());
  // The request to come forward reaches this process from outside, so messages are pumped on each
  // try until the trace shows it or the wait runs out.
  const bool raised = vttest::WaitFor(10, [&] {
    Pump();
    return Traced("raise Telbor - TelborTest");
  });
  EXPECT_TRUE(raised);
  EXPECT_EQ(GetForegroundWindow(), Title().GetWindow());
  RemoveDir(dir);
}

TEST_F(TitleTest, EachLivingSceneHoldsItsMonikerOnce) {
  Start();
  CMoniker* m = pScene->GetMoniker();
  ASSERT_NE(m, nullptr);
  // The list and the living scene hold it.
  EXPECT_EQ(m->AddRef(), 3);
  m->Release();
  Tap(kBoxBAt);
  EXPECT_EQ(pScene->GetMoniker(), m);
  // AddRef returns the new count, so 3 is this test's reference on top of two holders: Alpha's
  // hold went with it and Beta took one on the same moniker.
  EXPECT_EQ(m->AddRef(), 3);
  m->Release();
}

TEST_F(TitleTest, AScenesThatNeverOpenedAreDeletedSafely) {
  Start();
  // Made and never opened, its view never set up.
  CScene* bare = CreateScene(kBeta);
  ASSERT_NE(bare, nullptr);
  bare->Close(TRUE);
  // Made through its moniker (the view set up, the moniker held), never opened.
  CMoniker* m = Title().CreateMoniker(&CreateScene);
  // AddRef is used as a way to read the count: the value it returns less one is the number of
  // holders before the call, and the Release undoes it.
  const LONG before = m->AddRef() - 1;
  m->Release();
  CScene* made = CScene::Create(m, kBeta, NULL);
  ASSERT_NE(made, nullptr);
  made->Close(TRUE);
  // The scene took its own hold on the moniker when it was made, and closing it gives that back.
  EXPECT_EQ(m->AddRef() - 1, before);
  m->Release();
  EXPECT_EQ(std::u16string(pScene->GetName()), u"Alpha");
}

TEST_F(TitleTest, AMessageThatReplacesTheSceneDuringItsDispatchLeavesTheServiceWhole) {
  Start();
  // Post only queues. The switch runs later, when Pump services the scene, so Alpha is replaced
  // while its own queue is being worked off.
  pScene->Post(kSwitchNowMessage, 0, 0);
  pScene->Post(WM_COMMAND, 888, 0);  // for the old scene's queue: dropped with it
  Pump();
  ASSERT_NE(pScene, nullptr);
  EXPECT_EQ(std::u16string(pScene->GetName()), u"Beta");
  EXPECT_TRUE(Logged("switched"));
  EXPECT_TRUE(Logged("delete Alpha"));
  for (const std::string& l : Log()) EXPECT_NE(l.rfind("command 888", 0), 0u) << l;
}

// ---- pause ----

TEST_F(TitleTest, DeactivationPausesWithThePausePictureAndActivationResumes) {
  Start();
  CTestBox* box = Scene()->Box(kBoxA);
  ASSERT_NE(box, nullptr);
  vt::headless::ClearTrace();
  Do([] { vt::headless::SetHostActive(false); });
  EXPECT_TRUE(CPauseHandler::IsPaused());
  EXPECT_TRUE(pScene->IsPaused());
  EXPECT_EQ(box->pauses, 1);
  EXPECT_TRUE(box->IsPaused());
  // The middle of the screen, which the 120 x 40 pause picture covers. After the resume the same
  // pixel shows green, since the background's right half begins at x = 120.
  EXPECT_EQ(vt::headless::Pixel(120, 160), Rgb(kPauseColour));
  EXPECT_TRUE(Traced("shell fullscreen 0x19"));

  // While paused nothing is serviced: a posted command waits.
  pScene->Post(WM_COMMAND, 555, 0);
  EXPECT_EQ(pScene->Service(), 0u);
  Pump();
  EXPECT_FALSE(Logged("command 555 at " + std::to_string(vt::headless::Now())));
  int before = 0;
  // Command lines end in the virtual time, so they are counted by their start.
  for (const std::string& l : Log()) before += l.rfind("command 555", 0) == 0;
  EXPECT_EQ(before, 0);

  Do([] { vt::headless::SetHostActive(true); });
  EXPECT_FALSE(CPauseHandler::IsPaused());
  EXPECT_EQ(box->resumes, 1);
  EXPECT_FALSE(box->IsPaused());
  EXPECT_TRUE(Traced("shell fullscreen 0x2A"));
  Pump();
  int after = 0;
  for (const std::string& l : Log()) after += l.rfind("command 555", 0) == 0;
  EXPECT_EQ(after, 1);
  EXPECT_EQ(vt::headless::Pixel(120, 160), Rgb(kAlphaRight));
}

TEST_F(TitleTest, AStylusReleaseWhilePausedResumesAndReachesNoElement) {
  Start();
  Title().GetPauseHandler()->Pause(TRUE);
  Pump();
  ASSERT_TRUE(CPauseHandler::IsPaused());
  // The whole press and release is spent on resuming; the same tap afterwards raises the one
  // command counted below.
  Tap(kBoxAAt);
  EXPECT_FALSE(CPauseHandler::IsPaused());
  Pump();
  for (const std::string& l : Log()) EXPECT_NE(l.rfind("command 101", 0), 0u) << l;
  Tap(kBoxAAt);
  int n = 0;
  for (const std::string& l : Log()) n += l.rfind("command 101", 0) == 0;
  EXPECT_EQ(n, 1);
}

// ---- transfer ----

TEST_F(TitleTest, ACommandTransfersToTheOtherSceneAfterTheOldOneClosed) {
  Start();
  CMoniker* alphaMoniker = pScene->GetMoniker();
  Log().clear();
  Tap(kBoxBAt);
  ASSERT_NE(pScene, nullptr);
  EXPECT_EQ(std::u16string(pScene->GetName()), u"Beta");
  // Position of the first such line in the log. A line that is missing gives the log's size and so
  // counts as later than every line found.
  auto at = [](const std::string& l) {
    return std::find(Log().begin(), Log().end(), l) - Log().begin();
  };
  EXPECT_LT(at("delete Alpha"), at("create Beta"));
  EXPECT_LT(at("close Alpha"), at("delete Alpha"));
  EXPECT_TRUE(Logged("OnStartScene Beta"));
  // The same moniker made both: the new scene keeps the old scene's previous one.
  EXPECT_EQ(pScene->GetMoniker(), alphaMoniker);
  EXPECT_EQ(pScene->GetPrevMoniker(), nullptr);
  EXPECT_EQ(vt::headless::Pixel(5, 5), Rgb(kBetaColour));
  Tap(kBetaBoxAt);
  ASSERT_NE(pScene, nullptr);
  EXPECT_EQ(std::u16string(pScene->GetName()), u"Alpha");
}

TEST_F(TitleTest, AnotherMonikersSceneTakesTheOldOneAsItsPrevious) {
  Start();
  CMoniker* alpha = pScene->GetMoniker();
  CMoniker* other = Title().CreateMoniker(&CreateOtherScene);
  ASSERT_NE(other, alpha);
  EXPECT_EQ(Title().CreateMoniker(&CreateOtherScene), other);
  ASSERT_NE(Title().OpenScene(other, kBeta), nullptr);
  EXPECT_EQ(pScene->GetMoniker(), other);
  EXPECT_EQ(pScene->GetPrevMoniker(), alpha);
}

TEST_F(TitleTest, TheGamesMessagesFromTheSceneRangeOnReachTheScene) {
  Start();
  HWND frame = Title().GetWindow();
  // 41 comes back as 42 from the scene's kEchoMessage branch; the message one below the range gets
  // 0 because it does not get that far.
  EXPECT_EQ(SendMessageW(frame, kEchoMessage, 41, 0), 42);
  EXPECT_EQ(SendMessageW(frame, LWM_SCENE_FIRST - 1, 41, 0), 0);
}

// ---- the tap, end to end ----

TEST_F(TitleTest, PressDragOffAndBackAndReleaseRaisesExactlyOneCommand) {
  Start();
  CTestBox* box = Scene()->Box(kBoxA);
  ASSERT_NE(box, nullptr);
  Down(kBoxAAt);
  EXPECT_TRUE(box->IsCaptured());
  EXPECT_TRUE(box->IsPushed());
  EXPECT_EQ(ScreenPixel(kBoxAAt), Rgb(kPushedColour));
  // Leaving the box releases the push but keeps the capture, so coming back can push it again and
  // the release still reaches the box.
  Move(POINT{0, 0});
  EXPECT_TRUE(box->IsCaptured());
  EXPECT_FALSE(box->IsPushed());
  EXPECT_EQ(ScreenPixel(kBoxAAt), Rgb(kBoxColour));
  Move(POINT{kBoxAAt.x + 5, kBoxAAt.y + 5});
  EXPECT_TRUE(box->IsPushed());
  Up(POINT{kBoxAAt.x + 5, kBoxAAt.y + 5});
  EXPECT_FALSE(box->IsCaptured());
  EXPECT_FALSE(box->IsPushed());
  int n = 0;
  for (const std::string& l : Log()) n += l.rfind("command 101", 0) == 0;
  EXPECT_EQ(n, 1);

  // Released off the box: no command.
  Down(kBoxAAt);
  Move(POINT{0, 0});
  Up(POINT{0, 0});
  n = 0;
  for (const std::string& l : Log()) n += l.rfind("command 101", 0) == 0;
  // Still the one command of the first tap: this release came while the box was captured but not
  // pushed.
  EXPECT_EQ(n, 1);
}

// Records what the mouse handler hands its clients.
struct Listener : CClientConnector {
  std::vector<int> msgs;
  void OnAdvise(CServerConnector*, int msg, WPARAM, LPARAM) override { msgs.push_back(msg); }
};

TEST_F(TitleTest, ADoubleTapReachesTheMouseHandlersClientsAsADoubleClick) {
  Start();
  Listener listener;
  // The listener is a local object, so it has to be taken off again before the test returns; the
  // handler would otherwise keep a pointer to it.
  pScene->GetMouseHandler()->SetAdvise(&listener);
  // Two taps of a script, 100 ms apart: the second press is the double click.
  const POINT p = ScreenOf(POINT{0, 100});
  // Script times are absolute on the virtual clock, hence Now() in each. The taps at 50 and 150 ms
  // from here both fall within the Advance of 200.
  const std::string script = std::to_string(vt::headless::Now() + 50) + " tap " + std::to_string(p.x) + " " +
                             std::to_string(p.y) + "\n" + std::to_string(vt::headless::Now() + 150) + " tap " +
                             std::to_string(p.x) + " " + std::to_string(p.y) + "\n";
  ASSERT_TRUE(vt::headless::LoadScript(script.c_str()));
  vt::headless::Advance(200);
  Pump();
  const int dbl = static_cast<int>(std::count(listener.msgs.begin(), listener.msgs.end(), WM_LBUTTONDBLCLK));
  const int down = static_cast<int>(std::count(listener.msgs.begin(), listener.msgs.end(), WM_LBUTTONDOWN));
  EXPECT_EQ(dbl, 1);
  // The second press arrives as WM_LBUTTONDBLCLK in place of WM_LBUTTONDOWN, so just one plain
  // press is left.
  EXPECT_EQ(down, 1);
  pScene->GetMouseHandler()->Unadvise(&listener);
}

TEST_F(TitleTest, ADestroyedElementsQueuedCommandIsCancelled) {
  Start();
  CTestBox* box = Scene()->Box(kBoxA);
  ASSERT_NE(box, nullptr);
  // The pointer calls are made directly, not through Tap, because Pump would service the scene and
  // run the command before the box can be deleted.
  vt::headless::PointerDown(ScreenOf(kBoxAAt).x, ScreenOf(kBoxAAt).y);
  vt::headless::PointerUp(ScreenOf(kBoxAAt).x, ScreenOf(kBoxAAt).y);
  MSG m;
  while (PeekMessageW(&m, NULL, 0, 0, PM_REMOVE)) DispatchMessageW(&m);  // no service yet
  ASSERT_EQ(pScene->GetQueueA()->GetCount(), 1u);
  delete box;
  Pump();
  EXPECT_TRUE(Logged("gone 101"));
  for (const std::string& l : Log()) EXPECT_NE(l.rfind("command 101", 0), 0u) << l;
}

// ---- resources of the scene ----

TEST_F(TitleTest, PicturesSoundsAndPalettesAreCheckedForTheirKindBeforeUse) {
  Start();
  CResKeyMap* map = pScene->GetResKeyMap();
  EXPECT_FALSE(pScene->PlayAudio(IdOf(kBoxNormal), FALSE, NULL));
  EXPECT_FALSE(pScene->SetBackground(IdOf(kSound)));
  EXPECT_FALSE(pScene->SetBackground(IdOf(kBoxList)));  // a list is no single bitmap
  EXPECT_EQ(pScene->GetBackgroundId(), IdOf(kBackAlpha));
  EXPECT_FALSE(pScene->SetPause(IdOf(kSound)));
  EXPECT_FALSE(pScene->SetPalette(IdOf(kBoxNormal)));
  // A pause picture may be a list or a positioned bitmap, while the background above turned the
  // list down.
  EXPECT_TRUE(pScene->SetPause(IdOf(kBoxList)));
  EXPECT_TRUE(pScene->SetPause(IdOf(kBoxRef)));
  EXPECT_TRUE(pScene->SetPalette(IdOf(kPalette)));
  EXPECT_EQ(map->GetUseCount(IdOf(kPalette)), 1u);

  // A new background is held before the old one is let go; the same id changes nothing.
  EXPECT_EQ(map->GetUseCount(IdOf(kBackAlpha)), 1u);
  EXPECT_TRUE(pScene->SetBackground(IdOf(kBackBeta)));
  EXPECT_EQ(map->GetUseCount(IdOf(kBackAlpha)), 0u);
  EXPECT_EQ(map->GetUseCount(IdOf(kBackBeta)), 1u);
  EXPECT_TRUE(pScene->SetBackground(IdOf(kBackBeta)));
  EXPECT_EQ(map->GetUseCount(IdOf(kBackBeta)), 1u);
  Pump();
  EXPECT_EQ(vt::headless::Pixel(5, 5), Rgb(kBetaColour));
  EXPECT_TRUE(pScene->SetBackground(IdOf(kBoxRef)));

  WCHAR text[64];
  EXPECT_GE(pScene->LoadResourceText(IdOf(kText), text, 64), 25u);
  EXPECT_EQ(std::u16string(text), u"Hello from the test title");
  EXPECT_TRUE(pScene->LoadResource(IdOf(kBoxNormal)));
  EXPECT_FALSE(pScene->LoadResource(RESID_NONE));
  SIZE size;
  pScene->GetDibSize(IdOf(kPausePicture), size);
  EXPECT_EQ(size.cx, 120);
  EXPECT_EQ(size.cy, 40);
}

TEST_F(TitleTest, ASoundHoldsItsResourceUntilItStopsAndAHandedReferenceGoesWithIt) {
  Start();
  CResKeyMap* map = pScene->GetResKeyMap();
  const UINT sound = IdOf(kSound);
  // With FALSE the sound takes its own reference, so the count is 1 while it plays.
  ASSERT_TRUE(pScene->PlayAudio(sound, FALSE, NULL));
  EXPECT_EQ(map->GetUseCount(sound), 1u);
  pScene->StopAudio(sound);
  Pump();
  EXPECT_EQ(map->GetUseCount(sound), 0u);

  ASSERT_NE(pScene->LoadResourcePtr(sound), nullptr);  // preloaded, then handed to the scene
  ASSERT_TRUE(pScene->PlayAudio(sound, TRUE, NULL));
  // TRUE hands over the reference from LoadResourcePtr. It and the sound's own make 2, and both go
  // when the sound stops; without the hand-over the preloaded one would remain.
  EXPECT_EQ(map->GetUseCount(sound), 2u);
  pScene->StopAudio(RESID_NONE);
  Pump();
  EXPECT_EQ(map->GetUseCount(sound), 0u);
}

TEST_F(TitleTest, TheDisplayModeTakesTheScreenSizeAndRefusesADepthTheScreenLacks) {
  EXPECT_TRUE(Title().SetDisplayMode(0, 0, 0));
  EXPECT_EQ(Title().GetTitleDef().nDisplayWidth, 800u);
  // The call succeeds although the screen has another size: the definition then holds the screen's
  // size, and the 8 is kept as the depth.
  EXPECT_TRUE(Title().SetDisplayMode(800, 600, 8));
  EXPECT_EQ(Title().GetTitleDef().nDisplayWidth, CTitle::GetScreenWidth());
  EXPECT_EQ(Title().GetTitleDef().nDisplayHeight, CTitle::GetScreenHeight());
  EXPECT_EQ(Title().GetBitDepth(), 8u);
  vt::headless::AnswerMessageBox(IDOK);
  EXPECT_FALSE(Title().SetDisplayMode(800, 600, 16));
  const std::vector<std::string> boxes = Boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].find("set your display to 240 x 320 resolution 16-bit color or higher"), std::string::npos)
      << boxes[0];
}

// ---- cursors and browsing ----

TEST_F(TitleTest, CursorStatesBrowsingAndTheHotPair) {
  Start();
  CCursorHandler* cursor = pScene->GetCursorHandler();
  CTestBox* a = Scene()->Box(kBoxA);
  ASSERT_NE(a, nullptr);
  CCursor* arrow = CCursor::Standard(CURSOR_STD_ARROW);
  EXPECT_EQ(cursor->SetCursor(CURSOR_STD_ARROW), arrow);
  EXPECT_EQ(cursor->SetCursor(CURSOR_STD_ARROW), arrow);
  EXPECT_EQ(cursor->GetCursor(), arrow);
  EXPECT_EQ(GetCursor(), LoadCursorW(NULL, IDC_ARROW));
  EXPECT_EQ(cursor->GetState() & 0x37u, 0x37u);

  Move(kBoxAAt);
  EXPECT_EQ(cursor->GetBrowse(), a);
  EXPECT_TRUE(a->IsBrowsed());
  Move(POINT{0, 0});
  EXPECT_EQ(cursor->GetBrowse(), nullptr);
  EXPECT_FALSE(a->IsBrowsed());

  // The wait cursor points nowhere: hovering stops, the element stays browsed.
  Move(kBoxAAt);
  EXPECT_EQ(cursor->SetCursor(CURSOR_STD_WAIT), arrow);
  EXPECT_EQ(GetCursor(), LoadCursorW(NULL, IDC_WAIT));
  Move(POINT{0, 0});
  EXPECT_EQ(cursor->GetBrowse(), a);
  cursor->SetCursor(CURSOR_STD_ARROW);
  // With the arrow back, a move at the same point finds nothing there and clears the stale browse.
  Move(POINT{0, 0});
  EXPECT_EQ(cursor->GetBrowse(), nullptr);

  // Hides and shows nest.
  cursor->ShowCursor(FALSE);
  cursor->ShowCursor(FALSE);
  cursor->ShowCursor(TRUE);
  EXPECT_EQ(cursor->GetState() & CURSOR_SHOWN, 0u);
  cursor->ShowCursor(TRUE);
  EXPECT_EQ(cursor->GetState() & CURSOR_SHOWN, CURSOR_SHOWN);

  // A disabled element is never browsed.
  a->Enable(FALSE);
  EXPECT_EQ(a->disables, 1);
  Move(kBoxAAt);
  EXPECT_EQ(cursor->GetBrowse(), nullptr);
  EXPECT_EQ(CCursorHandler::GetPicked(kBoxAAt.x, kBoxAAt.y), nullptr);
  a->Enable(TRUE);
  Move(POINT{0, 0});

  // A hot pair over an element that asks for it shows its hot cursor.
  CCursorHot* pair =
      new CCursorHot(new CCursorLoad(FALSE, NULL, 32512, TRUE), new CCursorLoad(FALSE, NULL, 32649, TRUE));
  // The pair's first cursor is the normal one and the second the hot one: the hand shows over the
  // box, the arrow away from it.
  cursor->SetCursor(pair);
  // The flag is added to the ones the box has; replacing them would drop EF_PICKBOUNDS, with which
  // it was created.
  a->SetFlags(a->GetFlags() | EF_HOTCURSOR);
  Move(kBoxAAt);
  EXPECT_TRUE(cursor->IsHot());
  EXPECT_EQ(GetCursor(), LoadCursorW(NULL, IDC_HAND));
  // The system asks for the cursor again with WM_SETCURSOR; the answer must keep the hand and not
  // fall back to the arrow.
  SendMessageW(Title().GetWindow(), WM_SETCURSOR, reinterpret_cast<WPARAM>(Title().GetWindow()), HTCLIENT);
  EXPECT_EQ(GetCursor(), LoadCursorW(NULL, IDC_HAND));
  Move(POINT{0, 0});
  EXPECT_FALSE(cursor->IsHot());
  EXPECT_EQ(GetCursor(), LoadCursorW(NULL, IDC_ARROW));

  // While paused the frame shows the arrow whatever the cursor.
  cursor->SetCursor(CURSOR_STD_WAIT);
  Title().GetPauseHandler()->Pause(TRUE);
  SendMessageW(Title().GetWindow(), WM_SETCURSOR, reinterpret_cast<WPARAM>(Title().GetWindow()), HTCLIENT);
  EXPECT_EQ(GetCursor(), LoadCursorW(NULL, IDC_ARROW));
  Title().GetPauseHandler()->Pause(FALSE);
}

TEST_F(TitleTest, OnlyElementsAreTakenFromPickedDrawObjects) {
  Start();
  CDrawDib* stray = new CDrawDib(pScene, 50);
  ASSERT_TRUE(stray->Init());
  stray->SetResId(IdOf(kBoxNormal));
  // The id belongs to no element, so a pick that treated each draw object as an element would go
  // wrong here.
  stray->SetId(0xDEADBEEF);
  stray->SetPickMode(PICK_BOUNDS);
  stray->SetPosition(kBoxAAt.x, kBoxAAt.y, 0);
  ASSERT_TRUE(stray->Animate(IdOf(kBoxNormal), NULL));
  stray->Show();
  // The stray bitmap lies over box A and takes the pick, but yields no element; the box beneath is
  // not returned in its place.
  EXPECT_EQ(CCursorHandler::GetPicked(kBoxAAt.x, kBoxAAt.y), nullptr);
  Move(kBoxAAt);
  EXPECT_EQ(pScene->GetCursorHandler()->GetBrowse(), nullptr);
  delete stray;
  EXPECT_EQ(CCursorHandler::GetPicked(kBoxAAt.x, kBoxAAt.y), Scene()->Box(kBoxA));
}

TEST_F(TitleTest, ADrawnCursorPlacesItsImageByItsHotSpot) {
  Start();
  CCursorDraw* drawn = new CCursorDraw(IdOf(kBoxNormal), TRUE, 5, 7);
  pScene->GetCursorHandler()->SetCursor(drawn);
  Move(POINT{100, 50});
  POINT last;
  CMouseHandler::GetPos(last);
  // The image is placed up and left by the hot spot (5, 7), so that the hot spot falls on the
  // pointer.
  EXPECT_EQ(drawn->GetPosition()->x, last.x - 5);
  EXPECT_EQ(drawn->GetPosition()->y, last.y - 7);
  EXPECT_TRUE(drawn->IsVisible());
  EXPECT_EQ(GetCursor(), nullptr);  // the system cursor is hidden while a drawn one shows
  pScene->GetCursorHandler()->SetCursor(CURSOR_STD_ARROW);
  EXPECT_FALSE(drawn->IsVisible());
}

TEST_F(TitleTest, AnAnimatedCursorRunsItsScriptWhileItIsOn) {
  Start();
  // Static, because the cursor stays with its handler after this function returns and may still
  // point to the script and its message.
  static QUEUEMSG wait;
  // Long enough that the script is still waiting, and so still queued, when the checks run.
  wait.wait = {QM_WAIT, 100000};
  static QUEUEMSG* script[1] = {&wait};
  CCursorAnim* animated = new CCursorAnim(IdOf(kBoxNormal), script, 1, TRUE, 5, 7);
  CCursorHandler* cursor = pScene->GetCursorHandler();
  cursor->SetCursor(animated);
  EXPECT_TRUE(animated->InQueue());
  EXPECT_TRUE(animated->IsVisible());
  Move(POINT{100, 50});
  EXPECT_EQ(animated->GetPosition()->x, 95);
  EXPECT_EQ(animated->GetPosition()->y, 43);
  cursor->SetCursor(CURSOR_STD_ARROW);
  EXPECT_FALSE(animated->InQueue());
  EXPECT_FALSE(animated->IsVisible());
  EXPECT_EQ(cursor->GetCursors().GetCount(), 1u);  // the handler owns it until the scene goes
}

// ---- carrying ----

TEST_F(TitleTest, ACarryEntersLeavesAndDropsOnATarget) {
  Start();
  CCarryHandler* carry = pScene->GetCarryHandler();
  CTestBox* piece = Scene()->Box(kPiece);
  ASSERT_NE(piece, nullptr);
  // Taken before the carry, which raises the piece to CARRY_LEVEL; the drop must restore this
  // value.
  const int level = piece->GetLevel();
  Move(kPieceAt);
  Log().clear();
  carry->SetDragCarry(piece, 0, NULL);
  EXPECT_EQ(piece->GetLevel(), CARRY_LEVEL);
  EXPECT_EQ(pScene->GetCursorHandler()->GetState() & (BROWSE_ENABLED | CURSOR_ENABLED), 0u);
  Move(kTargetAt);
  // A move inside the target it is already over adds no line to the log.
  Move(POINT{kTargetAt.x + 3, kTargetAt.y});
  Move(POINT{0, 0});
  Move(kTargetAt);
  Up(kTargetAt);
  // The third number is wParam. The target's answer 7 follows the piece: it is told 7 on entering
  // and on leaving, and gets it as wParam of the drop, with 104 as the element dropped on.
  const std::vector<std::string> want = {"carry 103 0 0",       "carry 104 4 1 103", "carry 103 3 1 7",
                                         "carry 104 4 0 0",     "carry 103 3 0 7",   "carry 104 4 1 103",
                                         "carry 103 3 1 7",     "carry 103 1 7 104"};
  EXPECT_EQ(Log(), want);
  EXPECT_EQ(piece->GetLevel(), level);
  EXPECT_EQ(piece->GetPosition()->x, kTargetAt.x);
  EXPECT_EQ(pScene->GetCursorHandler()->GetState() & 0x37u, 0x37u);
  EXPECT_EQ(carry->GetCarried(), nullptr);

  // Cancelled; a second carry cancels the first before it starts; a drop
  // outside every element has no target.
  Log().clear();
  carry->SetDragCarry(piece, CARRY_KEEPLEVEL, NULL);
  EXPECT_EQ(piece->GetLevel(), level);
  // Starting with box A cancels the piece's carry first, hence "carry 103 2 0 0" ahead of "carry
  // 101 0 0"; ReleaseDragCarry(FALSE) then cancels box A's.
  carry->SetDragCarry(Scene()->Box(kBoxA), 0, NULL);
  carry->ReleaseDragCarry(FALSE);
  carry->SetDragCarry(piece, 0, NULL);
  Move(POINT{0, 100});
  Up(POINT{0, 100});
  const std::vector<std::string> next = {"carry 103 0 0", "carry 103 2 0 0", "carry 101 0 0", "carry 101 2 0 0",
                                         "carry 103 0 0", "carry 103 1 0 0"};
  EXPECT_EQ(Log(), next);
}

TEST_F(TitleTest, ATargetDestroyedOrDisabledDuringACarryIsDroppedWithoutACall) {
  Start();
  CCarryHandler* carry = pScene->GetCarryHandler();
  CTestBox* piece = Scene()->Box(kPiece);
  Move(kPieceAt);
  carry->SetDragCarry(piece, 0, NULL);
  Move(kTargetAt);
  ASSERT_EQ(carry->GetTarget(), Scene()->Box(kTarget));
  Log().clear();
  // Deleted while it is the target. The handler has to forget it at once, as the next move would
  // otherwise call into freed memory.
  delete Scene()->Box(kTarget);
  EXPECT_EQ(carry->GetTarget(), nullptr);
  Move(POINT{0, 0});
  Up(POINT{0, 0});
  // The piece is told it left with the 7 remembered from the arrival; no "carry 104" line appears,
  // as the target is gone.
  const std::vector<std::string> want = {"gone 104", "carry 103 3 0 7", "carry 103 1 0 0"};
  EXPECT_EQ(Log(), want);

  // Disabled: the same, and a disabled element is no target afterwards.
  carry->SetDragCarry(piece, 0, NULL);
  Move(kBoxAAt);
  ASSERT_EQ(carry->GetTarget(), Scene()->Box(kBoxA));
  Log().clear();
  // Box A answers 0, so the leave line ends in 0 here, and moving on over the disabled box brings
  // no new arrival.
  Scene()->Box(kBoxA)->Enable(FALSE);
  EXPECT_EQ(carry->GetTarget(), nullptr);
  Move(POINT{kBoxAAt.x + 2, kBoxAAt.y});
  Up(POINT{kBoxAAt.x + 2, kBoxAAt.y});
  const std::vector<std::string> next = {"carry 103 3 0 0", "carry 103 1 0 0"};
  EXPECT_EQ(Log(), next);
}

// ---- the loop ----

TEST_F(TitleTest, TheLoopBlocksWhileNothingIsPendingAndWakesOnAPost) {
  const POINT a = ScreenOf(kBoxAAt);
  const std::string script = "1000 tap " + std::to_string(a.x) + " " + std::to_string(a.y) + "\n";
  ASSERT_TRUE(vt::headless::LoadScript(script.c_str()));
  // Atomic because the posting thread writes it while the title runs on this one.
  std::atomic<int> nullsBefore{-1};
  std::thread poster;
  // The lambda captures locals by reference. It runs inside WinMain, and the join below ends the
  // thread before those locals go.
  g_onStart = [&] {
    poster = std::thread([&] {
      // Real time passes; a loop that polled would run the virtual clock on meanwhile.
      std::this_thread::sleep_for(std::chrono::milliseconds(400));
      // Read just before the posts, so the difference at the end counts the wakes the two posts
      // caused.
      nullsBefore = Title().wmNull;
      pScene->Post(kWakeMessage, 0, 0);
      pScene->Post(WM_COMMAND, 777, 0);
    });
  };
  std::u16string line;
  EXPECT_EQ(Title().WinMain(GetModuleHandleW(NULL), NULL, line.data(), SW_SHOW), 0);
  poster.join();
  int command = -1, wake = -1;
  for (const std::string& l : Log()) {
    // "command 101 at " is 15 characters and "wake at " is 8; what follows is the virtual time.
    if (l.rfind("command 101 at ", 0) == 0) command = std::stoi(l.substr(15));
    if (l.rfind("wake at ", 0) == 0) wake = std::stoi(l.substr(8));
  }
  // The tap is due at 1000 and the command must follow within 50. The wake gets the same margin
  // after the command, although the posting thread slept 400 ms of real time first.
  ASSERT_GE(command, 1000);
  EXPECT_LT(command, 1050);
  ASSERT_GE(wake, command);
  EXPECT_LT(wake, command + 50) << "the virtual clock ran on while nothing was pending";
  // Two posts into an empty queue woke the loop once.
  EXPECT_EQ(Title().wmNull - nullsBefore, 1);
  // The wake message ended the title, and the scene is gone by the time WinMain returns.
  EXPECT_EQ(pScene, nullptr);
}

}  // namespace
