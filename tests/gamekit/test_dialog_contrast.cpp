// The framework's dialogs as the screen shows them over the shared pictures:
// every text they place (the high-score rows, the name entry's score, in
// black as the framework draws them) stands on a light sheet, each dialog's
// title is in its bar, and the question's YES and NO are buttons.
#include "dialog_fixture.h"
#include "text_contrast.h"

#include <gamekit/confirm_dialog.h>
#include <gamekit/high_score_dialog.h>
#include <gamekit/name_entry_dialog.h>
#include <telbor/sprite.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace dlgtest;

namespace {

using vttest::Luminance;
using vttest::Rgb;

Rgb Split(DWORD p) { return vttest::Split(unsigned(p)); }

// The text's own colour as the framework gives it: black. A pixel that
// close to black is one of its glyphs.
bool IsInk(Rgb c) { return std::max({c.r, c.g, c.b}) < 32; }

class DialogContrast : public DialogTest {
 protected:
  // A scene rectangle on the screen, clipped to it.
  RECT OnScreen(const RECT& scene) {
    POINT p[2] = {{scene.left, scene.top}, {scene.right, scene.bottom}};
    pScene->MapSceneToWindowPoints(p, 2);
    RECT r = {std::max(0, int(p[0].x)), std::max(0, int(p[0].y)), std::min(240, int(p[1].x)),
              std::min(320, int(p[1].y))};
    return r;
  }

  // Every text sprite under e.
  static void Texts(CElement* e, std::vector<CEDrawSpriteText*>* out) {
    for (CTreeNode* c = e->GetFirstChild(); c; c = c->GetNext()) {
      auto* child = static_cast<CElement*>(c);
      if (auto* t = dynamic_cast<CEDrawSpriteText*>(child)) out->push_back(t);
      Texts(child, out);
    }
  }

  // Under each text: its glyphs drawn, and every other pixel of its box with
  // at least the contrast 7:1 to black (what small text needs to read).
  void ExpectReadable(CEDialog* d, const char* what, size_t texts) {
    Run(50);
    std::vector<CEDrawSpriteText*> list;
    Texts(d, &list);
    ASSERT_EQ(list.size(), texts) << what;
    for (size_t i = 0; i < list.size(); ++i) {
      const std::u16string text = TextOf(list[i]);
      SCOPED_TRACE(std::string(what) + " text " + std::to_string(i) + " \"" + VtToUtf8(text.c_str()) + "\"");
      if (text.empty()) continue;  // an empty name has no box
      const RECT box = OnScreen(*list[i]->GetBounds());
      ASSERT_LT(box.left, box.right);
      ASSERT_LT(box.top, box.bottom);
      std::vector<unsigned> pixels;
      for (int y = box.top; y < box.bottom; ++y)
        for (int x = box.left; x < box.right; ++x) pixels.push_back(unsigned(vt::headless::Pixel(x, y)));
      const vttest::TextBoxLook look =
          vttest::LookAtTextBox(pixels, [](unsigned p) { return IsInk(vttest::Split(p)); }, {0, 0, 0});
      EXPECT_GT(look.text, 4) << "the text is drawn";
      EXPECT_GT(look.other, look.text) << "the text stands on the sheet";
      EXPECT_GE(look.worst, vttest::kReadableContrast) << "a pixel under the text is too dark to read black on";
    }
  }

  // The dialog's title bar: white letters on a dark bar across the top of
  // its picture.
  void ExpectTitleBar(CEDialog* d, const char* what) {
    const RECT* b = d->GetBounds();
    const RECT bar = OnScreen({b->left + 8, b->top + 6, b->right - 12, b->top + 26});
    int white = 0, dark = 0, all = 0;
    for (int y = bar.top; y < bar.bottom; ++y)
      for (int x = bar.left; x < bar.right; ++x) {
        const Rgb c = Split(vt::headless::Pixel(x, y));
        ++all;
        white += std::min({c.r, c.g, c.b}) > 220;
        dark += Luminance(c) < 0.1;
      }
    EXPECT_GT(white, 60) << what << ": no title in the bar";
    EXPECT_GT(dark, all / 2) << what << ": no dark bar";
  }
};

TEST_F(DialogContrast, TheHighScoreRowsReadOnTheSheetUnderTheTitle) {
  StartDialogs();
  const char* names[] = {"Ada", "WWWWWWWWWWWWWWWWWWW", "Mg", "", "Zoe"};
  for (int r = 0; r < 5; ++r) {
    HIGHSCOREENTRY e = {};
    for (int i = 0; names[r][i]; ++i) e.name[i] = WCHAR(names[r][i]);
    e.score = 98765 - r * 11111;
    Table()->Insert(&e, r + 1);
  }
  auto* d = static_cast<CHighScoreDialog*>(CElement::Create(new CHighScoreDialog(Root(), 0)));
  ASSERT_NE(d, nullptr);
  ExpectReadable(d, "high scores", 15);
  ExpectTitleBar(d, "high scores");
}

TEST_F(DialogContrast, TheNameEntrysScoreReadsOnTheSheetUnderTheTitle) {
  StartDialogs();
  SetScore(0, 1234567);
  auto* d = static_cast<CNameEntryDialog*>(CElement::Create(new CNameEntryDialog(Root(), DLG_NAME_ENTRY_1, 1)));
  ASSERT_NE(d, nullptr);
  ExpectReadable(d, "name entry", 1);
  ExpectTitleBar(d, "name entry");
}

TEST_F(DialogContrast, TheQuestionsYesAndNoAreButtons) {
  StartDialogs();
  auto* d = static_cast<CConfirmDialog*>(CElement::Create(new CEndGameDialog(Root(), 0)));
  ASSERT_NE(d, nullptr);
  Run(50);
  ExpectTitleBar(d, "question");
  // Each half holds a coloured face (no grey), a dark frame around it and a
  // white label on it.
  const RECT* b = d->GetBounds();
  const int mid = b->left + (b->right - b->left) / 2;
  struct Half {
    const char* name;
    RECT scene;
    bool green;
  } halves[] = {{"YES", {b->left, b->top + 30, mid, b->bottom}, true},
                {"NO", {mid, b->top + 30, b->right, b->bottom}, false}};
  for (const Half& h : halves) {
    SCOPED_TRACE(h.name);
    const RECT r = OnScreen(h.scene);
    int face = 0, frame = 0, label = 0;
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x) {
        const Rgb c = Split(vt::headless::Pixel(x, y));
        const bool coloured = h.green ? c.g > c.r + 50 && c.g > c.b + 50 : c.r > c.g + 80 && c.r > c.b + 80;
        face += coloured;
        frame += IsInk(c);
        label += std::min({c.r, c.g, c.b}) > 220;
      }
    EXPECT_GT(face, 1500) << "the button's face";
    EXPECT_GT(frame, 150) << "the button's frame";
    EXPECT_GT(label, 60) << "the button's label";
  }
}

}  // namespace
