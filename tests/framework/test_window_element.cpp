// Window elements and the edit field: placement, exclusive mode, typing
// through keys and text, the limit and the selection, the input panel on
// focus changes, keys reaching accelerators first, enabling, pausing,
// colours, and destruction.
#include "widgets_fixture.h"

namespace widgets_d {
namespace {

class WindowElementTest : public WidgetTest {
 protected:
  CEWindowEdit* Edit(int x, int y, int cx = 100, int cy = 20, UINT flags = 0, int id = 30, LPCWSTR text = u"",
                     CElement* parent = NULL) {
    return static_cast<CEWindowEdit*>(CElement::Create(new CEWindowEdit(
        parent ? parent : Root(), WS_EX_STATICEDGE, text, WS_BORDER | WS_TABSTOP, x, y, cx, cy, id, NULL, flags)));
  }
  static RECT OnFrame(HWND child) {
    RECT rc;
    GetClientRect(child, &rc);
    POINT pts[2] = {{rc.left, rc.top}, {rc.right, rc.bottom}};
    MapWindowPoints(child, GetParent(child), pts, 2);
    return RECT{pts[0].x, pts[0].y, pts[1].x, pts[1].y};
  }
  static std::u16string Text(CEWindow* e) {
    WCHAR buf[64] = {};
    e->GetText(buf, 64);
    return buf;
  }
};

TEST_F(WindowElementTest, PlacedCentredOnItsPointAndMovedByItsCorner) {
  ASSERT_EQ(GetSystemMetrics(SM_CXSCREEN), 240);
  ASSERT_EQ(GetSystemMetrics(SM_CYSCREEN), 320);
  // Without a border the client area is the whole window.
  CEWindowEdit* e = static_cast<CEWindowEdit*>(CElement::Create(
      new CEWindowEdit(Root(), WS_EX_STATICEDGE, u"", WS_TABSTOP, 0, 0, 100, 20, 30, NULL, 0)));
  ASSERT_NE(e, nullptr);
  HWND w = e->GetWindow();
  ASSERT_TRUE(IsWindow(w));
  EXPECT_EQ(GetParent(w), title->GetWindow());
  RECT r = OnFrame(w);
  EXPECT_EQ(r.left, 70);
  EXPECT_EQ(r.top, 150);
  EXPECT_EQ(r.right, 170);
  EXPECT_EQ(r.bottom, 170);
  EXPECT_TRUE(IsWindowVisible(w));
  EXPECT_EQ(e->GetWidth(), 100u);
  EXPECT_EQ(e->GetHeight(), 20u);
  EXPECT_NE(e->GetFlags() & EF_TABSTOP, 0u);
  EXPECT_EQ(GetWindowLongW(w, GWL_EXSTYLE) & 0x20000, 0);
  tagRECT bounds;
  e->GetBounds(bounds);
  EXPECT_EQ(bounds.left, -50);
  EXPECT_EQ(bounds.top, -10);
  EXPECT_TRUE(e->PtIn(0, 0));
  EXPECT_FALSE(e->PtIn(50, 0));
  e->MoveWindow(0, 0, 100, 20);
  r = OnFrame(w);
  EXPECT_EQ(r.left, 120);
  EXPECT_EQ(r.top, 160);
  e->SizeWindow(60, 30);
  EXPECT_EQ(e->GetWidth(), 60u);
  EXPECT_EQ(e->GetHeight(), 30u);
  delete e;
  EXPECT_FALSE(IsWindow(w));
}

TEST_F(WindowElementTest, TheViewLeavesExclusiveModeWhileAnyWindowElementLives) {
  EXPECT_TRUE(scene->IsExclusive());
  CEWindowEdit* a = Edit(0, -50);
  CEWindowEdit* b = Edit(0, 50);
  EXPECT_EQ(CEWindow::GetCount(), 2);
  EXPECT_FALSE(scene->IsExclusive());
  delete a;
  EXPECT_FALSE(scene->IsExclusive());
  delete b;
  EXPECT_TRUE(scene->IsExclusive());
  EXPECT_EQ(CEWindow::GetCount(), 0);
  // A window that cannot be made: Create deletes the element, the count comes back.
  EXPECT_EQ(CElement::Create(new CEWindow(Root(), 0, u"NoSuchClass", u"", 0, 0, 0, 10, 10, 1, NULL, 0)), nullptr);
  EXPECT_EQ(CEWindow::GetCount(), 0);
  EXPECT_TRUE(scene->IsExclusive());
}

TEST_F(WindowElementTest, TypedThroughKeysAndTextWithinItsLimitAndSelection) {
  CEWindowEdit* e = Edit(0, 0, 100, 20, 0, 30, u"ab");
  ASSERT_NE(e, nullptr);
  e->SetTextLimit(6);
  Tap(30, 0);
  EXPECT_EQ(GetFocus(), e->GetWindow());
  EXPECT_TRUE(e->HasFocus());
  vt::headless::KeyPress('C');
  vt::headless::Text("dé");
  Run();
  EXPECT_EQ(Text(e), u"abcdé");
  vt::headless::Text("xyz");  // over the limit after the x
  Run();
  EXPECT_EQ(Text(e), u"abcdéx");
  vt::headless::KeyPress(VK_BACK);
  Run();
  EXPECT_EQ(Text(e), u"abcdé");
  e->SelectText(1, 3);
  DWORD a = 0, b = 0;
  e->SendWindow(EM_GETSEL, reinterpret_cast<WPARAM>(&a), reinterpret_cast<LPARAM>(&b));
  EXPECT_EQ(a, 1u);
  EXPECT_EQ(b, 3u);
  vt::headless::Text("Z");
  Run();
  EXPECT_EQ(Text(e), u"aZdé");
  e->SetText(u"Name");
  EXPECT_EQ(Text(e), u"Name");
  // A script types too, blanks included.
  std::string error;
  const DWORD now = vt::headless::Now();
  ASSERT_TRUE(vt::headless::LoadScript((std::to_string(now + 5) + " text  a b\n").c_str(), &error)) << error;
  vt::headless::Advance(10);
  Run();
  EXPECT_EQ(Text(e), u"Name a");  // the limit of 6 cuts " b"
  delete e;
}

TEST_F(WindowElementTest, TheInputPanelFollowsTheFocus) {
  CEWindowEdit* a = Edit(0, -50, 100, 20, 0, 31);
  CEWindowEdit* b = Edit(0, 50, 100, 20, 0, 32);
  Run();
  vt::headless::ClearTrace();
  a->SetFocus();
  EXPECT_EQ(TraceCount("shell sip up"), 1);
  a->SetFocus();  // no change
  EXPECT_EQ(TraceCount("shell sip up"), 1);
  vt::headless::ClearTrace();
  Tap(0, 50);  // the stylus moves the focus to the other field
  EXPECT_EQ(GetFocus(), b->GetWindow());
  EXPECT_EQ(TraceCount("shell sip down"), 1);
  EXPECT_EQ(TraceCount("shell sip up"), 1);
  vt::headless::ClearTrace();
  Tap(0, 120);  // on the scene: the frame takes the focus
  EXPECT_EQ(GetFocus(), title->GetWindow());
  EXPECT_EQ(TraceCount("shell sip down"), 1);
  // Destroyed with the focus: the panel goes down, the frame gets the focus back.
  b->SetFocus();
  vt::headless::ClearTrace();
  HWND w = b->GetWindow();
  delete b;
  EXPECT_FALSE(IsWindow(w));
  EXPECT_EQ(TraceCount("shell sip down"), 1);
  EXPECT_EQ(GetFocus(), title->GetWindow());
  delete a;
}

TEST_F(WindowElementTest, KeysReachTheAcceleratorsBeforeTheField) {
  scene->SetAccelCommand(VK_F3, 300, 0, 0);
  scene->SetAccelCommand('K', 301, 0, 0);
  CEWindowEdit* e = Edit(0, 0);
  e->SetFocus();
  vt::headless::KeyPress(VK_F3);
  vt::headless::KeyPress('K');
  Run();
  const std::vector<Command> want = {{300, 0}, {301, 0}};
  EXPECT_EQ(scene->commands, want);
  EXPECT_EQ(Text(e), u"k");  // the field still sees its keys
  delete e;
}

TEST_F(WindowElementTest, APressOnTheFieldDoesNotPressTheElementUnderIt) {
  CEButton* under = static_cast<CEButton*>(CElement::Create(new CEButton(Root(), art.groups[3], 0, 6, 10, 77, EF_PICKBOUNDS, 0)));
  ASSERT_NE(under, nullptr);
  CEWindowEdit* e = Edit(0, 0, 40, 20);
  Run();
  Tap(0, 4);
  EXPECT_TRUE(scene->commands.empty());
  EXPECT_FALSE(under->IsPushed());
  EXPECT_EQ(GetFocus(), e->GetWindow());
  EXPECT_EQ(scene->GetCursorHandler()->GetBrowse(), e);
  // A device that sends no WM_SETCURSOR before the stylus: the pointer was
  // last over the button (beside the field), then the field is pressed.
  POINT beside = ScreenPoint(0, 10);
  vt::headless::PointerMove(beside.x, beside.y);
  Run();
  ASSERT_EQ(scene->GetCursorHandler()->GetBrowse(), under);
  SendMessageW(e->GetWindow(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(20, 10));
  SendMessageW(e->GetWindow(), WM_LBUTTONUP, 0, MAKELPARAM(20, 10));
  Run();
  EXPECT_TRUE(scene->commands.empty());
  EXPECT_FALSE(under->IsPushed());
  EXPECT_EQ(scene->GetMouseHandler()->GetCapture(), nullptr);
  // Beside the field the button answers.
  delete e;
  Run();
  Tap(0, 4);
  ASSERT_EQ(scene->commands.size(), 1u);
  EXPECT_EQ(scene->commands[0].id, 77u);
  delete under;
}

TEST_F(WindowElementTest, EnablingFollowsRealChangesOnly) {
  CEWindowEdit* e = Edit(0, 0);
  HWND w = e->GetWindow();
  e->Enable(FALSE);
  EXPECT_EQ(e->GetDisableCount(), 1);
  EXPECT_FALSE(IsWindowEnabled(w));
  e->Enable(TRUE);
  EXPECT_EQ(e->GetDisableCount(), 0);
  EXPECT_TRUE(IsWindowEnabled(w));
  // The system disables the window: the element follows, once.
  EnableWindow(w, FALSE);
  EXPECT_EQ(e->GetDisableCount(), 1);
  EnableWindow(w, TRUE);
  EXPECT_EQ(e->GetDisableCount(), 0);
  // Made under a disabled parent: made disabled.
  Root()->Enable(FALSE);
  CEWindowEdit* f = Edit(0, 60);
  EXPECT_FALSE(IsWindowEnabled(f->GetWindow()));
  Root()->Enable(TRUE);
  EXPECT_TRUE(IsWindowEnabled(f->GetWindow()));
  EXPECT_TRUE(IsWindowEnabled(w));
  delete f;
  delete e;
}

TEST_F(WindowElementTest, HiddenWhilePausedOnlyWhenItWasShown) {
  CEWindowEdit* shown = Edit(0, -50, 100, 20, EF_HIDEWHENPAUSED);
  CEWindowEdit* hidden = Edit(0, 50, 100, 20, EF_HIDEWHENPAUSED);
  CEWindowEdit* plain = Edit(0, 100, 100, 20, 0);
  hidden->Show(FALSE);
  Root()->Pause(TRUE);
  EXPECT_FALSE(IsWindowVisible(shown->GetWindow()));
  EXPECT_TRUE(IsWindowVisible(plain->GetWindow()));
  Root()->Pause(FALSE);
  EXPECT_TRUE(IsWindowVisible(shown->GetWindow()));
  EXPECT_FALSE(IsWindowVisible(hidden->GetWindow()));
  delete shown;
  delete hidden;
  delete plain;
}

TEST_F(WindowElementTest, AFieldMadeOrShownWhilePausedShowsWhenThePauseEnds) {
  Root()->Pause(TRUE);
  CEWindowEdit* made = Edit(0, -50, 100, 20, EF_HIDEWHENPAUSED);
  CEWindowEdit* plain = Edit(0, 50, 100, 20, 0);
  ASSERT_TRUE(made && plain);
  EXPECT_FALSE(IsWindowVisible(made->GetWindow()));
  EXPECT_TRUE(IsWindowVisible(plain->GetWindow()));
  made->Show(TRUE);
  EXPECT_FALSE(IsWindowVisible(made->GetWindow()));
  Root()->Pause(FALSE);
  EXPECT_TRUE(IsWindowVisible(made->GetWindow()));
  // Hidden while paused, it stays hidden when the pause ends.
  Root()->Pause(TRUE);
  made->Show(FALSE);
  Root()->Pause(FALSE);
  EXPECT_FALSE(IsWindowVisible(made->GetWindow()));
  delete made;
  delete plain;
}

TEST_F(WindowElementTest, TheFieldIsDrawnInItsColoursAboveTheScene) {
  CEButton* under = static_cast<CEButton*>(CElement::Create(new CEButton(Root(), art.groups[3], 0, 0, 10, 77, 0, 0)));
  CEWindowEdit* e = Edit(0, 0, 40, 20);
  e->SetBackColor(RGB(0, 200, 0));
  e->SetTextColor(RGB(255, 255, 255), TRUE);
  e->SetFont(NULL, 14, TEXT_BOLD);
  EXPECT_NE(e->SendWindow(WM_GETFONT, 0, 0), 0);
  Run();
  EXPECT_PRED2(Near, ScenePixel(-18, -8), 0x00C800u);
  // A change of the scene below is presented with the field above it.
  under->SetPushed(TRUE);
  EXPECT_PRED2(Near, ScenePixel(-18, -8), 0x00C800u);
  delete e;
  EXPECT_PRED2(Near, ScenePixel(-3, -3), Art::Colour(3, 1));
  delete under;
}

}  // namespace
}  // namespace widgets_d
