// Dialogs: opening and ending, nesting and its counters, the refusal of
// OnInitDialog, Enter and Escape, accelerators, cursors and the keyboard
// capture, and dialogs that end themselves from inside their own handlers.
#include "widgets_fixture.h"

#include <telbor/audio_handler.h>
#include <telbor/input_control.h>

#include <functional>

namespace widgets_d {
namespace {

// Lives outside the dialogs because their destructors write to it and it is read after they are
// gone.
std::vector<std::string>& Log() {
  static std::vector<std::string> log;
  return log;
}
// Counted apart from the log, since tests clear the log halfway and still need the number of
// dialogs deleted so far.
int g_dialogsDeleted = 0;

// Logs its hooks in the order they run and takes its behaviour from onInit, onCommand and endKey,
// so a test can end the dialog from inside a handler.
class TestDialog : public CEDialog {
 public:
  TestDialog(CElement* parent, UINT resid, UINT flags, std::string dialogName, int id = 100)
      : CEDialog(parent, resid, 0, 0, DIALOG_LEVEL, id, flags, 0, reinterpret_cast<CCursor*>(CURSOR_STD_ARROW)),
        name(std::move(dialogName)) {}
  ~TestDialog() override {
    Log().push_back("delete " + name);
    ++g_dialogsDeleted;
  }
  BOOL OnInitDialog() override {
    Log().push_back("init " + name);
    return onInit ? onInit(this) : TRUE;
  }
  void OnEndDialog(int result) override { Log().push_back("end " + name + " " + std::to_string(result)); }
  // The entry is logged before onCommand runs, because that callback may end and delete the
  // dialog; after it nothing of the object is read.
  UINT OnCommand(UINT id, LPARAM lParam) override {
    Log().push_back("command " + name + " " + std::to_string(id));
    if (onCommand) onCommand(this, id, lParam);
    return 0;
  }
  int OnKeyboard(UINT msg, WPARAM wParam, LPARAM lParam) override {
    if (msg == WM_KEYDOWN && endKey && wParam == endKey) {
      EndDialog(5, FALSE);
      return 1;  // the dialog is gone: nothing of it is touched
    }
    return CEDialog::OnKeyboard(msg, wParam, lParam);
  }
  std::string name;
  std::function<BOOL(TestDialog*)> onInit;
  std::function<void(TestDialog*, UINT, LPARAM)> onCommand;
  UINT endKey = 0;
};

// Sets up state outside the dialogs: a button holding the capture and F3 bound to command 300.
// Tests open a dialog, end it and use ExpectSceneAsBefore to see that this state came back.
class DialogTest : public WidgetTest {
 protected:
  void SetUp() override {
    WidgetTest::SetUp();
    Log().clear();
    g_dialogsDeleted = 0;
    other = static_cast<CEButton*>(CElement::Create(new CEButton(Root(), art.groups[3], -80, 100, 50, 1, 0, 0)));
    ASSERT_NE(other, nullptr);
    scene->SetAccelCommand(VK_F3, 300, 0, 0);
    keyboard()->SetCapture(other);
  }

  CKeyboardHandler* keyboard() const { return scene->GetKeyboardHandler(); }
  CCursorHandler* cursors() const { return scene->GetCursorHandler(); }

  TestDialog* Open(CElement* parent, UINT flags, const std::string& name,
                   std::function<BOOL(TestDialog*)> onInit = nullptr) {
    // onInit has to be set between construction and Create, because OnInitDialog runs within
    // Create. For a refused dialog Create returns null, and d is then already deleted.
    TestDialog* d = new TestDialog(parent ? parent : Root(), art.dialog, flags, name);
    d->onInit = std::move(onInit);
    return static_cast<TestDialog*>(CElement::Create(d));
  }

  // F3 through the keyboard: whether the scene's accelerator answered.
  bool AcceleratorAnswers() {
    // Old commands are dropped first so that an earlier 300 cannot count as an answer. Callers
    // lose what they had in scene->commands.
    scene->commands.clear();
    vt::headless::KeyPress(VK_F3);
    Run();
    for (const Command& c : scene->commands)
      if (c.id == 300) return true;
    return false;
  }

  // Needs other to be alive and the arrow to be the cursor that was current before the dialog
  // opened; a test that sets another cursor has to put the arrow back first.
  void ExpectSceneAsBefore() {
    EXPECT_EQ(other->GetPauseCount(), 0);
    EXPECT_EQ(other->GetDisableCount(), 0);
    EXPECT_EQ(Root()->GetPauseCount(), 0);
    EXPECT_EQ(keyboard()->GetCapture(), other);
    EXPECT_EQ(cursors()->GetCursor(), CCursor::Standard(CURSOR_STD_ARROW));
    EXPECT_TRUE(AcceleratorAnswers());
  }

  CEButton* other = NULL;  // an element outside the dialogs, holding the keyboard capture
};

TEST_F(DialogTest, OpeningMakesTheDialogTheOnlyLivePartAndEndingUndoesIt) {
  CEButton* ok = NULL;
  CCursorLoad* custom = new CCursorLoad(FALSE, NULL, 32514, FALSE);
  cursors()->SetCursor(custom);
  TestDialog* d = Open(NULL, 0, "d", [&](TestDialog* self) {
    ok = static_cast<CEButton*>(
        CElement::Create(new CEButton(self, art.groups[3], 0, 10, DIALOG_LEVEL + 1, 55, 0, BUTTONSTYLE_DEFPUSH)));
    return ok != NULL;
  });
  ASSERT_NE(d, nullptr);
  EXPECT_TRUE(d->IsInitialised());
  // The dialog pauses and disables what is outside it once, while its own part, including the
  // button made during OnInitDialog, stays at 0.
  EXPECT_EQ(other->GetPauseCount(), 1);
  EXPECT_EQ(other->GetDisableCount(), 1);
  EXPECT_EQ(d->GetPauseCount(), 0);
  EXPECT_EQ(d->GetDisableCount(), 0);
  EXPECT_EQ(ok->GetDisableCount(), 0);
  EXPECT_NE(ok->GetFlags() & EF_NOTIFYPARENT, 0u);
  EXPECT_EQ(d->GetDefaultElement(), ok);
  EXPECT_EQ(keyboard()->GetCapture(), d);
  EXPECT_EQ(cursors()->GetCursor(), CCursor::Standard(CURSOR_STD_ARROW));
  EXPECT_PRED2(Near, ScenePixel(-25, -15), Art::Rgb(0x801F));  // the dialog's picture
  EXPECT_FALSE(AcceleratorAnswers());                   // the scene's keys are silent

  // A tap on the button reaches the dialog, which ends itself there.
  d->onCommand = [](TestDialog* self, UINT id, LPARAM) { self->EndDialog(static_cast<int>(id), FALSE); };
  Tap(0, 10);
  EXPECT_EQ(Log(), (std::vector<std::string>{"init d", "command d 55", "end d 55", "delete d"}));
  EXPECT_TRUE(scene->commands.empty() || scene->commands[0].id != 55);
  EXPECT_EQ(cursors()->GetCursor(), custom);
  cursors()->SetCursor(CURSOR_STD_ARROW);
  ExpectSceneAsBefore();
}

class SoundListener : public CAudioNotify {
 public:
  void OnAudioStart(UINT) override { started++; }
  void OnAudioEnd(UINT) override { ended++; }
  int started = 0, ended = 0;
};

TEST_F(DialogTest, OpeningSilencesSoundsUnlessTheDialogKeepsThem) {
  SoundListener listener;
  ASSERT_TRUE(scene->PlayAudio(art.sound, FALSE, &listener));
  Run();
  ASSERT_EQ(listener.started, 1);
  TestDialog* keeps = Open(NULL, DF_KEEPWAVES, "keeps");
  Run();
  EXPECT_EQ(listener.ended, 0);
  // The first dialog is gone before the second opens, so the end counted below comes from opening
  // the second one.
  keeps->EndDialog(0, FALSE);
  TestDialog* d = Open(NULL, 0, "silences");
  Run();
  EXPECT_EQ(listener.ended, 1);
  d->EndDialog(0, FALSE);
  Run();
  EXPECT_EQ(listener.started, 1);  // not started again
}

// Opening disables the control and ending enables it again; with DF_KEEPINPUT it stays enabled
// throughout.
TEST_F(DialogTest, TheScenesInputControlsRestWhileADialogIsOpen) {
  CInputControl* control = scene->CreateInputControl(INPUTMODE_8WAY, NULL);
  ASSERT_NE(control, nullptr);
  TestDialog* d = Open(NULL, 0, "d");
  EXPECT_FALSE(control->IsEnabled());
  d->EndDialog(0, FALSE);
  EXPECT_TRUE(control->IsEnabled());
  d = Open(NULL, DF_KEEPINPUT, "keeps");
  EXPECT_TRUE(control->IsEnabled());
  d->EndDialog(0, FALSE);
  EXPECT_TRUE(control->IsEnabled());
}

TEST_F(DialogTest, ADefaultButtonOutsideADialogRegistersNothing) {
  CEButton* b =
      static_cast<CEButton*>(CElement::Create(new CEButton(Root(), art.groups[0], 0, 0, 10, 9, 0, BUTTONSTYLE_DEFPUSH)));
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->GetFlags() & EF_NOTIFYPARENT, 0u);
  EXPECT_EQ(CEDialog::FindEnclosing(b), nullptr);
  delete b;
}

TEST_F(DialogTest, NestedDialogsCountAndEndOneOrAll) {
  CEButton* outerChild = NULL;
  TestDialog* outer = Open(NULL, 0, "outer", [&](TestDialog* self) {
    outerChild = static_cast<CEButton*>(CElement::Create(new CEButton(self, art.groups[3], 0, 0, DIALOG_LEVEL + 1, 2, 0, 0)));
    return TRUE;
  });
  ASSERT_NE(outer, nullptr);
  TestDialog* inner = Open(outer, DF_HIDEPARENTDIALOG, "inner");
  ASSERT_NE(inner, nullptr);
  EXPECT_EQ(inner->GetEnclosingDialog(), outer);
  // The counters of other stay at 1 with two dialogs open. The inner dialog adds only to the outer
  // one and its child, so ending it takes those back to 0 and leaves other at 1.
  EXPECT_EQ(other->GetPauseCount(), 1);
  EXPECT_EQ(other->GetDisableCount(), 1);
  EXPECT_EQ(outer->GetPauseCount(), 1);
  EXPECT_EQ(outer->GetDisableCount(), 1);
  EXPECT_EQ(outerChild->GetPauseCount(), 1);
  EXPECT_EQ(outerChild->GetDisableCount(), 1);
  EXPECT_EQ(inner->GetPauseCount(), 0);
  EXPECT_EQ(inner->GetDisableCount(), 0);
  EXPECT_NE(outer->GetFlags() & EF_HIDDEN, 0u);  // hidden while the inner one is open
  EXPECT_EQ(inner->GetFlags() & EF_HIDDEN, 0u);
  EXPECT_EQ(keyboard()->GetCapture(), inner);

  inner->EndDialog(1, FALSE);
  EXPECT_EQ(outer->GetPauseCount(), 0);
  EXPECT_EQ(outer->GetDisableCount(), 0);
  EXPECT_EQ(outerChild->GetPauseCount(), 0);
  EXPECT_EQ(outer->GetFlags() & EF_HIDDEN, 0u);
  EXPECT_EQ(keyboard()->GetCapture(), outer);
  EXPECT_EQ(other->GetPauseCount(), 1);

  // All: both go, only the inner one hears of its end.
  inner = Open(outer, 0, "inner2");
  ASSERT_NE(inner, nullptr);
  Log().clear();
  inner->EndDialog(4, TRUE);
  // The log is read without Run in between, so both dialogs are deleted before EndDialog returns,
  // and outer and inner must not be used after it.
  EXPECT_EQ(Log(), (std::vector<std::string>{"end inner2 4", "delete inner2", "delete outer"}));
  ExpectSceneAsBefore();
}

TEST_F(DialogTest, EndingADialogWithAnotherOpenInsideItEndsBoth) {
  TestDialog* outer = Open(NULL, 0, "outer");
  ASSERT_NE(outer, nullptr);
  ASSERT_NE(Open(outer, 0, "inner"), nullptr);
  Log().clear();
  outer->EndDialog(2, FALSE);
  // Only the dialog that was asked to end gets OnEndDialog. The outer one is deleted first here,
  // the reverse of ending all from the inner one.
  EXPECT_EQ(Log(), (std::vector<std::string>{"end outer 2", "delete outer", "delete inner"}));
  ExpectSceneAsBefore();
}

TEST_F(DialogTest, ARefusedDialogLeavesTheSceneAsItWas) {
  EXPECT_EQ(Open(NULL, 0, "refused", [](TestDialog*) { return FALSE; }), nullptr);
  EXPECT_EQ(g_dialogsDeleted, 1);
  ExpectSceneAsBefore();

  // A dialog that ends itself while it is being built is refused once.
  Log().clear();
  // TRUE from onInit does not save a dialog that has already ended: Create still returns null, and
  // the single delete entry shows that the refusal does not delete it a second time.
  EXPECT_EQ(Open(NULL, 0, "quick",
                 [](TestDialog* self) {
                   self->EndDialog(9, FALSE);
                   return TRUE;
                 }),
            nullptr);
  EXPECT_EQ(Log(), (std::vector<std::string>{"init quick", "end quick 9", "delete quick"}));
  ExpectSceneAsBefore();
}

TEST_F(DialogTest, EndingAllFromInsideOnInitDialogEndsTheEnclosingOnesToo) {
  TestDialog* outer = Open(NULL, 0, "outer");
  ASSERT_NE(outer, nullptr);
  Log().clear();
  EXPECT_EQ(Open(outer, 0, "inner",
                 [](TestDialog* self) {
                   self->EndDialog(3, TRUE);
                   return TRUE;
                 }),
            nullptr);
  EXPECT_EQ(Log(), (std::vector<std::string>{"init inner", "end inner 3", "delete inner"}));
  // The enclosing dialog is still there when the failed Open returns, and is deleted only once the
  // messages run.
  Run();
  EXPECT_EQ(Log().back(), "delete outer");
  EXPECT_EQ(g_dialogsDeleted, 2);
  ExpectSceneAsBefore();
}

TEST_F(DialogTest, EnterAndEscape) {
  CEButton* def = NULL;
  TestDialog* d = Open(NULL, 0, "d");
  ASSERT_NE(d, nullptr);
  // No default element: handled, nothing happens.
  EXPECT_EQ(d->OnKeyboard(WM_KEYDOWN, VK_RETURN, 0), 1);
  // A result of 1 means the key was handled, 0 that it was not. Return is taken on key down even
  // with no default element; its release and the X are left to others.
  EXPECT_EQ(d->OnKeyboard(WM_KEYUP, VK_RETURN, 0), 0);
  EXPECT_EQ(d->OnKeyboard(WM_KEYDOWN, 'X', 0), 0);
  def = static_cast<CEButton*>(CElement::Create(new CEButton(d, art.groups[3], 0, 0, DIALOG_LEVEL + 1, 66, 0, BUTTONSTYLE_DEFPUSH)));
  ASSERT_EQ(d->GetDefaultElement(), def);
  vt::headless::KeyPress(VK_RETURN);
  Run();
  EXPECT_EQ(Log().back(), "command d 66");
  // Disabled: nothing.
  Log().clear();
  // A disabled default element still lets the dialog swallow Return, so the key does not go on to
  // the scene's clients.
  def->Enable(FALSE);
  EXPECT_EQ(d->OnKeyboard(WM_KEYDOWN, VK_RETURN, 0), 1);
  Run();
  EXPECT_TRUE(Log().empty());
  // Deleted: nothing, and it is forgotten.
  delete def;
  EXPECT_EQ(d->OnKeyboard(WM_KEYDOWN, VK_RETURN, 0), 1);
  EXPECT_EQ(d->GetDefaultElement(), nullptr);
  Run();
  EXPECT_TRUE(Log().empty());
  // Escape ends the dialog one message later, with result 0.
  vt::headless::KeyPress(VK_ESCAPE);
  // This takes the key but not the end message that it causes; the Run below handles that one.
  Pump();
  EXPECT_TRUE(Log().empty());
  Run();
  EXPECT_EQ(Log(), (std::vector<std::string>{"end d 0", "delete d"}));
  EXPECT_EQ(scene->endDialogMessages, 1);
  ExpectSceneAsBefore();

  // Without Escape: not handled, so the key goes on to the scene's clients.
  d = Open(NULL, DF_NOESCAPE, "stays");
  EXPECT_EQ(d->OnKeyboard(WM_KEYDOWN, VK_ESCAPE, 0), 0);
  vt::headless::KeyPress(VK_ESCAPE);
  Run();
  // The 1 is the first dialog; the second is still open and is ended by hand below.
  EXPECT_EQ(g_dialogsDeleted, 1);
  d->EndDialog(0, FALSE);
}

// A key still held from before the dialog opened (and repeating) does not
// act in it, until it is pressed again; a key pressed in the dialog repeats
// as ever.
TEST_F(DialogTest, AKeyHeldFromBeforeTheDialogOpenedDoesNotActInIt) {
  // Both keys go down before the dialog exists and are not released until after the loop, so the
  // KeyDown calls in the loop count as repeats.
  vt::headless::KeyDown(VK_ESCAPE);
  vt::headless::KeyDown(VK_RETURN);
  Run();
  TestDialog* d = Open(NULL, 0, "d");
  ASSERT_NE(d, nullptr);
  ASSERT_NE(CElement::Create(new CEButton(d, art.groups[3], 0, 0, DIALOG_LEVEL + 1, 66, 0, BUTTONSTYLE_DEFPUSH)),
            nullptr);
  Log().clear();
  for (int i = 0; i < 3; ++i) {  // the held keys' repeats
    vt::headless::KeyDown(VK_ESCAPE);
    vt::headless::KeyDown(VK_RETURN);
    Run();
  }
  vt::headless::KeyUp(VK_RETURN);
  vt::headless::KeyUp(VK_ESCAPE);
  Run();
  EXPECT_TRUE(Log().empty());
  EXPECT_EQ(scene->endDialogMessages, 0);
  // Pressed in the dialog: Return and its repeat click the default button,
  // then Escape ends the dialog.
  vt::headless::KeyDown(VK_RETURN);
  vt::headless::KeyDown(VK_RETURN);
  vt::headless::KeyUp(VK_RETURN);
  Run();
  EXPECT_EQ(Log(), (std::vector<std::string>{"command d 66", "command d 66"}));
  vt::headless::KeyPress(VK_ESCAPE);
  Run();
  EXPECT_EQ(Log().back(), "delete d");
  EXPECT_EQ(scene->endDialogMessages, 1);
}

TEST_F(DialogTest, ADialogEndsItselfInsideItsOwnKeyHandler) {
  TestDialog* d = Open(NULL, 0, "keys");
  ASSERT_NE(d, nullptr);
  // The dialog is deleted within OnKeyboard while it holds the keyboard capture, so the caller
  // must not use it afterwards.
  d->endKey = 'Q';
  vt::headless::KeyPress('Q');
  Run();
  EXPECT_EQ(Log(), (std::vector<std::string>{"init keys", "end keys 5", "delete keys"}));
  ExpectSceneAsBefore();
}

// The script callback is a plain function and cannot capture the test's dialog, so it reaches it
// through this global.
TestDialog* g_scriptDialog = NULL;
void EndFromScript(CAnimObj*, UINT a, UINT) {
  if (g_scriptDialog) g_scriptDialog->EndDialog(static_cast<int>(a), FALSE);
  // Cleared so that the dialog is ended once, and so that the loop in the test sees that the
  // callback has run.
  g_scriptDialog = NULL;
}

TEST_F(DialogTest, ADialogEndsItselfInsideAChildsScriptCallback) {
  // The callback comes after a wait of 100 and passes 8 on as the result. The second wait is still
  // ahead when the dialog ends, so the sprite is deleted in the middle of its own script.
  QUEUEMSG wait{}, call{}, after{};
  wait.wait = {QM_WAIT, 100};
  call.callback = {QM_CALLBACK, &EndFromScript, 8, 0};
  after.wait = {QM_WAIT, 100};
  QUEUEMSG* script[] = {&wait, &call, &after};
  TestDialog* d = Open(NULL, 0, "scripted", [&](TestDialog* self) {
    return CElement::Create(new CESprite(self, art.groups[3], 0, 0, DIALOG_LEVEL + 1, 3, 0, script, 3)) != NULL;
  });
  ASSERT_NE(d, nullptr);
  g_scriptDialog = d;
  // Time goes on in steps of 10, up to 300 in all, so a callback that never comes ends in the
  // failed check below and not in an endless loop.
  for (int i = 0; i < 30 && g_scriptDialog; i++) {
    vt::headless::Advance(10);
    Run();
  }
  EXPECT_EQ(g_scriptDialog, nullptr);
  EXPECT_EQ(Log(), (std::vector<std::string>{"init scripted", "end scripted 8", "delete scripted"}));
  vt::headless::Advance(200);
  Run();
  ExpectSceneAsBefore();
}

TEST_F(DialogTest, CursorsAndCapturesAreRestoredOnlyWhileTheyExist) {
  // A dialog that keeps the cursor does not leave the empty one behind.
  CCursorLoad* custom = new CCursorLoad(FALSE, NULL, 32514, FALSE);
  cursors()->SetCursor(custom);
  // With DF_KEEPCURSOR the dialog sets no cursor of its own, so custom has to stay current through
  // opening and ending.
  TestDialog* d = Open(NULL, DF_KEEPCURSOR, "keep");
  EXPECT_EQ(cursors()->GetCursor(), custom);
  d->EndDialog(0, FALSE);
  EXPECT_EQ(cursors()->GetCursor(), custom);

  // The previous cursor and the keyboard capture are deleted while the
  // dialog is open: ending gives back neither.
  d = Open(NULL, 0, "gone");
  EXPECT_EQ(cursors()->GetCursor(), CCursor::Standard(CURSOR_STD_ARROW));
  // Both objects were current when the dialog opened, so ending it must notice that they are gone
  // and not restore a dead pointer.
  delete custom;
  delete other;
  other = NULL;
  d->EndDialog(0, FALSE);
  EXPECT_EQ(cursors()->GetCursor(), CCursor::Standard(CURSOR_STD_ARROW));
  EXPECT_EQ(keyboard()->GetCapture(), nullptr);
  // ExpectSceneAsBefore cannot be used here because it reads other; the accelerators come back
  // regardless.
  EXPECT_TRUE(AcceleratorAnswers());
}

}  // namespace
}  // namespace widgets_d
