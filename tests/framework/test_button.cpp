// Buttons: draw states, state images and their fallbacks, check boxes, radio
// groups, default buttons, and a tap that posts the command through the queue.
#include "widgets_fixture.h"

namespace widgets_d {
namespace {

// A button whose view state and counters a test sets directly.
class ProbeButton : public CEButton {
 public:
  using CEButton::CEButton;
  void SetViewState(UINT vs) { viewState = vs; }
  UINT Shown() {
    UINT ids[8];
    return GetIds(ids) ? ids[0] : RESID_NONE;
  }
};

class ButtonTest : public WidgetTest {
 protected:
  ProbeButton* Make(UINT resgroup, UINT flags = 0, UINT style = BUTTONSTYLE_PUSH, int x = 0, int y = 0,
                    CElement* parent = NULL, int id = 7) {
    return static_cast<ProbeButton*>(
        CElement::Create(new ProbeButton(parent ? parent : Root(), resgroup, x, y, 100, id, flags, style)));
  }
};

TEST_F(ButtonTest, DrawStatesFollowTheElementState) {
  struct Case {
    bool disabled;
    UINT viewState;
    UINT flags;
    enumButtonDraw want;
  };
  const Case cases[] = {
      {false, 0, 0, BUTTONDRAW_NORMAL},
      {false, VS_PUSHED, 0, BUTTONDRAW_PUSHED},
      {true, 0, 0, BUTTONDRAW_DISABLED},
      {true, VS_PUSHED, 0, BUTTONDRAW_DISABLED},
      {false, VS_CHECKED, 0, BUTTONDRAW_CHECKED},
      {false, VS_CHECKED | VS_PUSHED, 0, BUTTONDRAW_CHECKED_PUSHED},
      {true, VS_CHECKED, 0, BUTTONDRAW_CHECKED_DISABLED},
      // Hover needs the flag and no capture.
      {false, VS_BROWSED, EF_DRAWHOVER, BUTTONDRAW_HOVER},
      {false, VS_BROWSED, 0, BUTTONDRAW_NORMAL},
      {false, VS_BROWSED | VS_CAPTURED | VS_PUSHED, EF_DRAWHOVER, BUTTONDRAW_PUSHED},
      {false, VS_BROWSED | VS_CHECKED, EF_DRAWHOVER, BUTTONDRAW_CHECKED_HOVER},
      {true, VS_BROWSED, EF_DRAWHOVER, BUTTONDRAW_DISABLED},
  };
  for (const Case& c : cases) {
    ProbeButton* b = Make(art.groups[3], c.flags);
    ASSERT_NE(b, nullptr);
    if (c.disabled) b->Enable(FALSE);
    b->SetViewState(c.viewState);
    EXPECT_EQ(b->CalcDraw(), c.want) << "state 0x" << std::hex << c.viewState << " flags 0x" << c.flags
                                     << " disabled " << c.disabled;
    b->OnDraw();
    EXPECT_EQ(b->Shown(), art.members[3][c.want]);
    delete b;
  }
  // A disabled checked button enabled again draws checked.
  ProbeButton* b = Make(art.groups[3]);
  b->SetCheck(TRUE);
  b->Enable(FALSE);
  EXPECT_EQ(b->CalcDraw(), BUTTONDRAW_CHECKED_DISABLED);
  b->Enable(TRUE);
  EXPECT_EQ(b->CalcDraw(), BUTTONDRAW_CHECKED);
  EXPECT_EQ(b->Shown(), art.members[3][BUTTONDRAW_CHECKED]);
  delete b;
}

TEST_F(ButtonTest, MissingStatesBorrowAnImageThatExists) {
  // For each group size, the member index every state shows.
  const UINT want[4][BUTTONDRAW_COUNT] = {
      {0, 0, 0, 0, 0, 0, 0, 0},
      {0, 1, 0, 0, 1, 0, 1, 1},
      {0, 1, 2, 0, 1, 0, 1, 1},
      {0, 1, 2, 3, 4, 5, 6, 7},
  };
  for (UINT g = 0; g < 4; g++) {
    ProbeButton* b = Make(art.groups[g]);
    ASSERT_NE(b, nullptr);
    for (UINT s = 0; s < BUTTONDRAW_COUNT; s++)
      EXPECT_EQ(b->GetImage(s), art.members[g][want[g][s]]) << "group of " << Art::kSizes[g] << ", state " << s;
    delete b;
  }
  // No member 0: a single bitmap shows itself in every state; an empty group
  // shows nothing, and never a record that is no picture.
  ProbeButton* b = Make(art.plain);
  ASSERT_NE(b, nullptr);
  for (UINT s = 0; s < BUTTONDRAW_COUNT; s++) EXPECT_EQ(b->GetImage(s), art.plain);
  EXPECT_EQ(b->Shown(), art.plain);
  EXPECT_PRED2(Near, ScenePixel(0, 0), Art::Rgb(0xFFE0));
  delete b;
  b = Make(art.empty);
  ASSERT_NE(b, nullptr);
  for (UINT s = 0; s < BUTTONDRAW_COUNT; s++) EXPECT_EQ(b->GetImage(s), RESID_NONE);
  EXPECT_EQ(b->Shown(), RESID_NONE);
  delete b;
}

TEST_F(ButtonTest, AButtonPointedAtAnotherGroupTakesItsImages) {
  ProbeButton* b = Make(art.groups[1]);
  ASSERT_NE(b, nullptr);
  EXPECT_PRED2(Near, ScenePixel(0, 0), Art::Colour(1, 0));
  ASSERT_TRUE(b->SetResourceID(art.groups[3], TRUE));
  EXPECT_EQ(b->GetImage(BUTTONDRAW_CHECKED), art.members[3][3]);
  EXPECT_PRED2(Near, ScenePixel(0, 0), Art::Colour(3, 0));
  // Through the element's own operation too: the next draw takes them.
  static_cast<CElement*>(b)->SetResourceID(art.groups[2], TRUE);
  b->SetCheck(TRUE);
  EXPECT_EQ(b->Shown(), art.members[2][0]);  // a group of 3: checked borrows normal
  b->SetPushed(TRUE);
  EXPECT_EQ(b->Shown(), art.members[2][1]);
  delete b;
}

TEST_F(ButtonTest, CheckBoxesToggleAndRadioGroupsKeepOneChecked) {
  ProbeButton* box = Make(art.groups[3], 0, BUTTONSTYLE_AUTOCHECK, 0, 0, NULL, 1);
  box->OnClick();
  EXPECT_TRUE(box->IsChecked());
  box->OnClick();
  EXPECT_FALSE(box->IsChecked());
  delete box;

  // A(group, auto radio), B (auto radio), C (push), D(group, auto radio).
  ProbeButton* a = Make(art.groups[3], EF_GROUP, BUTTONSTYLE_AUTORADIO, 0, 0, NULL, 11);
  ProbeButton* b = Make(art.groups[3], 0, BUTTONSTYLE_AUTORADIO, 20, 0, NULL, 12);
  ProbeButton* c = Make(art.groups[3], 0, BUTTONSTYLE_PUSH, 40, 0, NULL, 13);
  ProbeButton* d = Make(art.groups[3], EF_GROUP, BUTTONSTYLE_AUTORADIO, 60, 0, NULL, 14);
  b->SetCheck(TRUE);
  d->SetCheck(TRUE);
  c->SetViewState(VS_CHECKED);
  a->OnClick();
  EXPECT_TRUE(a->IsChecked());
  EXPECT_FALSE(b->IsChecked());
  EXPECT_TRUE(c->IsChecked());  // not a radio button: untouched
  EXPECT_TRUE(d->IsChecked());  // another group
  b->OnClick();
  EXPECT_FALSE(a->IsChecked());
  EXPECT_TRUE(b->IsChecked());
  // A plain radio button (style 4) changes nothing but still posts.
  ProbeButton* r = Make(art.groups[3], EF_GROUP, BUTTONSTYLE_RADIO, 80, 0, NULL, 15);
  r->OnClick();
  EXPECT_FALSE(r->IsChecked());
  EXPECT_EQ(r->GetDlgCode(), 0x41u);
  Run();
  const std::vector<Command> want = {{11, reinterpret_cast<LPARAM>(static_cast<CElement*>(a))},
                                     {12, reinterpret_cast<LPARAM>(static_cast<CElement*>(b))},
                                     {15, reinterpret_cast<LPARAM>(static_cast<CElement*>(r))}};
  EXPECT_EQ(scene->commands, want);
}

TEST_F(ButtonTest, DialogCodes) {
  const std::pair<UINT, UINT> codes[] = {{0, 0x44}, {1, 0x42}, {3, 0x40}, {4, 0x41}, {9, 0x41}, {11, 0x40}};
  for (auto [style, code] : codes) {
    ProbeButton* b = Make(art.groups[0], 0, style);
    EXPECT_EQ(b->GetDlgCode(), code) << "style " << style;
    delete b;
  }
}

TEST_F(ButtonTest, ATapPostsTheCommandThroughTheQueue) {
  ProbeButton* b = Make(art.groups[3], 0, BUTTONSTYLE_PUSH, 30, -20, NULL, 42);
  ASSERT_NE(b, nullptr);
  Run();
  POINT p = ScreenPoint(30, -20);
  vt::headless::PointerDown(p.x, p.y);
  Pump();
  EXPECT_TRUE(b->IsPushed());
  EXPECT_EQ(b->Shown(), art.members[3][BUTTONDRAW_PUSHED]);
  vt::headless::PointerUp(p.x, p.y);
  Pump();
  EXPECT_TRUE(scene->commands.empty());  // waiting in the queue
  EXPECT_NE(scene->GetPending() & SCENE_PENDING_QUEUEA, 0u);
  Run();
  ASSERT_EQ(scene->commands.size(), 1u);
  EXPECT_EQ(scene->commands[0].id, 42u);
  EXPECT_FALSE(b->IsPushed());
  EXPECT_EQ(b->Shown(), art.members[3][BUTTONDRAW_NORMAL]);
  delete b;
}

}  // namespace
}  // namespace widgets_d
