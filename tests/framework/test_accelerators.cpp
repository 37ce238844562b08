// Accelerator tables: exact modifiers, key repeat, overwriting, the stack with
// and without pass-on, and the pause key.

#include "machinery_fixture.h"

namespace machinery {
namespace {

// Short forms of the table's own modifier bits. Tests combine them with |, and Press turns the
// same bits into held keys.
constexpr UINT C = CAccelerators::MOD_CTRL;
constexpr UINT S = CAccelerators::MOD_SHIFT;
constexpr UINT A = CAccelerators::MOD_ALT;

class Accelerators : public TitleTest {
 protected:
  // Presses key with the modifier keys held; answers the commands that
  // reached the scene (their WPARAMs).
  std::vector<UINT> Press(UINT key, UINT modifiers, UINT msg = WM_KEYDOWN) {
    // The modifiers go through the backend and are pumped, because the platform tracks held keys
    // from the messages retrieved. The tested key skips that path and is handed straight to the
    // keyboard handler.
    std::vector<UINT> held;
    if (modifiers & C) held.push_back(VK_CONTROL);
    if (modifiers & S) held.push_back(VK_SHIFT);
    if (modifiers & A) held.push_back(VK_MENU);
    for (UINT vk : held) vt::headless::KeyDown(vk);
    Pump();
    // Cleared only after the modifiers are down, so that nothing they caused counts as an answer
    // to the tested key.
    scene->commands.clear();
    scene->GetKeyboardHandler()->OnMessage(msg, key, 0);
    // Commands are posted rather than called, so they reach OnCommand only when the scene is
    // served.
    scene->Service();
    for (UINT vk : held) vt::headless::KeyUp(vk);
    Pump();
    // A second service before reading, so that a command posted while the modifiers are released
    // would show up in the answer too.
    scene->Service();
    std::vector<UINT> out;
    for (const Entry& e : scene->commands) out.push_back((UINT)e.wParam);
    return out;
  }
};

TEST_F(Accelerators, ModifiersMustMatchExactly) {
  // The arguments are key, command, modifiers and lParam. F3 has two entries that differ only in
  // their modifiers, and both stay in force.
  scene->SetAccelCommand(VK_F3, 10, 0, 0);
  scene->SetAccelCommand(VK_F3, 20, S, 0);
  scene->SetAccelCommand('Q', 30, C | A, 0);
  struct Case {
    UINT key;
    UINT modifiers;
    std::vector<UINT> commands;
  };
  // A modifier too many fails just like one too few: Ctrl+Shift+F3 finds nothing although Shift+F3
  // is mapped, and Q needs exactly Ctrl+Alt.
  const Case cases[] = {
      {VK_F3, 0, {10}}, {VK_F3, S, {20}}, {VK_F3, C, {}}, {VK_F3, C | S, {}},
      {'Q', C | A, {30}}, {'Q', C, {}}, {'Q', C | A | S, {}}, {VK_F4, 0, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(Press(c.key, c.modifiers), c.commands) << c.key << "/" << c.modifiers;
}

TEST_F(Accelerators, KeyRepeatPostsAgainAndReleasesPostNothing) {
  scene->SetAccelCommand(VK_LEFT, 5, 0, 77);
  scene->commands.clear();
  CKeyboardHandler* keyboard = scene->GetKeyboardHandler();
  keyboard->OnMessage(WM_KEYDOWN, VK_LEFT, 0);
  // Bit 30 of a key message's lParam says that the key was down already, which marks an automatic
  // repeat.
  keyboard->OnMessage(WM_KEYDOWN, VK_LEFT, 0x40000000);  // the repeat
  keyboard->OnMessage(WM_KEYUP, VK_LEFT, 0);
  keyboard->OnMessage(WM_SYSKEYDOWN, VK_LEFT, 0);
  scene->Service();
  // Four messages give three commands: the press, the repeat and the system key press count, the
  // release does not. The 77 set with the entry comes back as the lParam.
  EXPECT_EQ(scene->commands, (std::vector<Entry>{{WM_COMMAND, 5, 77}, {WM_COMMAND, 5, 77}, {WM_COMMAND, 5, 77}}));
}

TEST_F(Accelerators, SettingAKeyAgainOverwritesAndDeletingIt) {
  CAccelerators* table = scene->GetAccelerators();
  EXPECT_FALSE(table->IsListening()) << "an empty table does not listen";
  scene->SetAccelCommand('K', 1, 0, 0);
  EXPECT_TRUE(table->IsListening());
  scene->SetAccelCommand('K', 2, 0, 0);
  EXPECT_EQ(table->GetCount(), 1u);
  EXPECT_EQ(Press('K', 0), (std::vector<UINT>{2}));
  // Ten more keys, A to J, join K and make 11 entries. Each command is 100 plus the key code, so D
  // answers 168.
  for (UINT k = 'A'; k < 'K'; k++) scene->SetAccelCommand(k, 100 + k, 0, 0);
  EXPECT_EQ(table->GetCount(), 11u);
  // C is taken from among other entries; D must still be found afterwards.
  scene->DeleteAccelCommand('C', 0);
  EXPECT_EQ(table->GetCount(), 10u);
  EXPECT_EQ(Press('D', 0), (std::vector<UINT>{100 + 'D'}));
  EXPECT_EQ(Press('C', 0), (std::vector<UINT>{}));
  // C is gone already, so this loop also deletes an entry that is not there.
  for (UINT k = 'A'; k <= 'K'; k++) scene->DeleteAccelCommand(k, 0);
  EXPECT_EQ(table->GetCount(), 0u);
  EXPECT_FALSE(table->IsListening());
}

// A table pushed without pass-on hides the keys below; with pass-on it hands
// on the keys it lacks, also while it is still empty; popping brings the one
// below back.
TEST_F(Accelerators, StackedTablesHideOrPassOn) {
  scene->SetAccelCommand('B', 1, 0, 0);
  scene->SetAccelCommand('X', 2, 0, 0);
  struct Case {
    BOOL passOn;
    bool fillTop;
    std::vector<UINT> forB, forX;
  };
  // B is mapped only in the bottom table, X also in the filled top one. Without pass-on even an
  // empty top table silences both; with it, B gives 1 and X gives 9 or 2, depending on whether the
  // top maps it.
  const Case cases[] = {
      {FALSE, false, {}, {}},
      {FALSE, true, {}, {9}},
      {TRUE, false, {1}, {2}},
      {TRUE, true, {1}, {9}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "passOn " << c.passOn << " fillTop " << c.fillTop);
    CAccelerators* bottom = scene->GetAccelerators();
    scene->PushAccelerators(c.passOn);
    ASSERT_NE(scene->GetAccelerators(), bottom);
    if (c.fillTop) scene->SetAccelCommand('X', 9, 0, 0);
    EXPECT_EQ(Press('B', 0), c.forB);
    EXPECT_EQ(Press('X', 0), c.forX);
    scene->PopAccelerators();
    EXPECT_EQ(scene->GetAccelerators(), bottom);
    EXPECT_TRUE(bottom->IsListening());
    // X answers 2 again because its entry 9 went with the popped table.
    EXPECT_EQ(Press('X', 0), (std::vector<UINT>{2}));
  }
  scene->PopAccelerators();  // the bottom table stays
  EXPECT_EQ(Press('B', 0), (std::vector<UINT>{1}));
}

TEST_F(Accelerators, AMappedPauseKeyIsACommandUntilTheMappingGoes) {
  CKeyboardHandler* keyboard = scene->GetKeyboardHandler();
  // One full press and release. While the key is unmapped each call toggles the pause, so calls
  // must pair up to leave the game running.
  auto pauseKey = [&] {
    keyboard->OnMessage(WM_KEYDOWN, VK_PAUSE, 0);
    keyboard->OnMessage(WM_KEYUP, VK_PAUSE, 0);
  };
  scene->SetAccelCommand(VK_PAUSE, 50, 0, 0);
  scene->commands.clear();
  pauseKey();
  EXPECT_FALSE(CPauseHandler::IsPaused());
  scene->Service();
  // The press posts one command and the release none.
  EXPECT_EQ(scene->commands.size(), 1u);
  scene->DeleteAccelCommand(VK_PAUSE, 0);
  pauseKey();
  EXPECT_TRUE(CPauseHandler::IsPaused());
  pauseKey();
  EXPECT_FALSE(CPauseHandler::IsPaused());

  // A table pushed over the mapping hides it, so the key pauses again; a
  // pushed table that maps the key hands it back when it is popped.
  scene->SetAccelCommand(VK_PAUSE, 50, 0, 0);
  scene->PushAccelerators(FALSE);
  pauseKey();
  EXPECT_TRUE(CPauseHandler::IsPaused());
  pauseKey();
  scene->PopAccelerators();
  pauseKey();
  EXPECT_FALSE(CPauseHandler::IsPaused()) << "the bottom table's mapping is in force again";
  // The bottom mapping has to go first, or the next part could not tell it from the pushed table's
  // mapping.
  scene->DeleteAccelCommand(VK_PAUSE, 0);

  scene->PushAccelerators(TRUE);
  scene->SetAccelCommand(VK_PAUSE, 60, 0, 0);
  pauseKey();
  EXPECT_FALSE(CPauseHandler::IsPaused());
  scene->PopAccelerators();
  pauseKey();
  EXPECT_TRUE(CPauseHandler::IsPaused()) << "popping the table gave the key back";
  pauseKey();
  // With modifiers the pause key stays the pause handler's.
  scene->SetAccelCommand(VK_PAUSE, 70, S, 0);
  // This press comes without Shift, so the Shift entry does not match and the pause handler takes
  // it.
  pauseKey();
  EXPECT_TRUE(CPauseHandler::IsPaused());
  pauseKey();
}

BOOL CollectCommand(CAccelerators::ACCELERATOR& entry, UINT stopAt, LPARAM b) {
  // The command is stored before the test for stopAt, so the entry that stops the walk is still in
  // the list: stopping at 3 yields 1, 2, 3.
  reinterpret_cast<std::vector<UINT>*>(b)->push_back((UINT)entry.command);
  return entry.command != stopAt;
}

TEST_F(Accelerators, EnumVisitsTheEntriesInOrder) {
  CAccelerators* table = scene->GetAccelerators();
  std::vector<UINT> got;
  EXPECT_TRUE(table->Enum(CollectCommand, 0, (LPARAM)&got));
  for (UINT i = 1; i <= 6; i++) scene->SetAccelCommand('0' + i, i, 0, 0);
  // No entry has command 99, so the walk runs to its end and answers TRUE. The list was not
  // cleared since the walk over the empty table, which shows that one called nothing.
  EXPECT_TRUE(table->Enum(CollectCommand, 99, (LPARAM)&got));
  EXPECT_EQ(got, (std::vector<UINT>{1, 2, 3, 4, 5, 6}));
  got.clear();
  EXPECT_FALSE(table->Enum(CollectCommand, 3, (LPARAM)&got));
  EXPECT_EQ(got, (std::vector<UINT>{1, 2, 3}));
}

}  // namespace
}  // namespace machinery
