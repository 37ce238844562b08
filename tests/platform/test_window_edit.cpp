// The built-in edit field: the selection is drawn highlighted, typed text
// arrives as characters (scripts included), a character outside the basic
// plane is erased whole, a disabled field takes no stylus.
#include "test_window_fixture.h"

#include <vt/headless.h>

#include <string>

namespace vttest {
namespace {

// The highlight colour (navy) as the screen's depth keeps it.
bool IsHighlight(DWORD c) { return (c >> 16) < 0x10 && ((c >> 8) & 0xFF) < 0x10 && (c & 0xFF) >= 0x70 && (c & 0xFF) <= 0x90; }

class EditTest : public WindowTest {
 protected:
  HWND Field(HWND parent, const WCHAR* text) {
    HWND e = CreateWindowExW(0, u"EDIT", text, WS_CHILD | WS_VISIBLE, 10, 10, 120, 20, parent,
                             reinterpret_cast<HMENU>(7), nullptr, nullptr);
    EXPECT_NE(e, nullptr);
    made_.push_back(e);
    Drain();
    return e;
  }
  static std::u16string Text(HWND e) {
    WCHAR buf[64] = {};
    GetWindowTextW(e, buf, 64);
    return buf;
  }
  static std::pair<DWORD, DWORD> Sel(HWND e) {
    DWORD a = 0, b = 0;
    SendMessageW(e, EM_GETSEL, reinterpret_cast<WPARAM>(&a), reinterpret_cast<LPARAM>(&b));
    return {a, b};
  }
};

TEST_F(EditTest, TheSelectionIsDrawnHighlighted) {
  HWND f = Frame();
  HWND e = Field(f, u"WWWWWWWW");
  SetFocus(e);
  SendMessageW(e, EM_SETSEL, 0, -1);
  Drain();
  // Somewhere over the selected text the highlight colour shows.
  bool highlight = false;
  for (int x = 12; x < 60 && !highlight; x++)
    if (IsHighlight(vt::headless::Pixel(x, 12))) highlight = true;
  EXPECT_TRUE(highlight);
  SendMessageW(e, EM_SETSEL, 2, 2);
  Drain();
  highlight = false;
  for (int x = 12; x < 60 && !highlight; x++)
    if (IsHighlight(vt::headless::Pixel(x, 12))) highlight = true;
  EXPECT_FALSE(highlight);
}

TEST_F(EditTest, TypedTextAndTheBackspace) {
  HWND f = Frame();
  HWND e = Field(f, u"");
  SetFocus(e);
  vt::headless::Text("a\xF0\x9F\x99\x82");  // a and U+1F642 (two UTF-16 units)
  Drain();
  EXPECT_EQ(Text(e), u"a\U0001F642");
  vt::headless::KeyPress(VK_BACK);
  Drain();
  EXPECT_EQ(Text(e), u"a");
  // Control characters typed as text change nothing.
  vt::headless::Text("\t");
  Drain();
  EXPECT_EQ(Text(e), u"a");
  std::string error;
  EXPECT_FALSE(vt::headless::LoadScript("10 text\n", &error));
  EXPECT_NE(error.find("text needs"), std::string::npos) << error;
}

TEST_F(EditTest, ADisabledFieldTakesNoStylus) {
  HWND f = Frame();
  HWND e = Field(f, u"ab");
  EnableWindow(e, FALSE);
  Drain();
  vt::headless::Tap(20, 15);
  Drain();
  EXPECT_NE(GetFocus(), e);
  EnableWindow(e, TRUE);
  vt::headless::Tap(20, 15);
  Drain();
  EXPECT_EQ(GetFocus(), e);
}

}  // namespace
}  // namespace vttest
