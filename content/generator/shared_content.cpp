#include <vtcontent/shared_content.h>

#include <vtcontent/picture_builder.h>
#include <vtcontent/sound_effects.h>

#include <cmath>

namespace vtcontent {

namespace {

using kvd::RESTYPE_DIB;
using kvd::RESTYPE_DIBLIST;
using kvd::RESTYPE_DIBREF;
using kvd::RESTYPE_GROUP;
using kvd::RESTYPE_GROUPEX;
using kvd::RESTYPE_PALETTE;
using kvd::RESTYPE_SOUND;

// ---- the look ----
constexpr uint32_t kPanel = Rgb(30, 42, 92);
constexpr uint32_t kPanelDeep = Rgb(18, 26, 60);
constexpr uint32_t kGold = Rgb(236, 196, 84);
constexpr uint32_t kDim = Rgb(120, 132, 170);
constexpr uint32_t kButton = Rgb(64, 104, 196);
constexpr uint32_t kButtonPushed = Rgb(36, 60, 130);
constexpr uint32_t kButtonLine = Rgb(170, 200, 255);
constexpr uint32_t kGrey = Rgb(110, 110, 120);
constexpr uint32_t kGreyLine = Rgb(160, 160, 168);
constexpr uint32_t kChecked = Rgb(60, 160, 80);
constexpr uint32_t kCheckedLine = Rgb(200, 250, 190);
constexpr uint32_t kRed = Rgb(210, 60, 50);
constexpr uint32_t kShadow = Glaze(0, 0, 0);
// The dialogs: a light sheet under the texts the framework draws in black,
// the title in a dark bar across the top.
constexpr uint32_t kPaper = Rgb(246, 240, 222);
constexpr uint32_t kPaperRow = Rgb(228, 220, 196);
constexpr uint32_t kPaperLine = Rgb(196, 184, 150);
constexpr uint32_t kPaperInk = Rgb(72, 62, 48);  // the sheet's own labels
constexpr uint32_t kBarTop = Rgb(52, 76, 160);
constexpr uint32_t kBarBottom = Rgb(24, 34, 90);
constexpr uint32_t kYes = Rgb(40, 140, 64);
constexpr uint32_t kYesPushed = Rgb(24, 96, 40);
constexpr uint32_t kNo = Rgb(196, 52, 44);
constexpr uint32_t kNoPushed = Rgb(136, 32, 28);

// Auxiliary pictures (the members of lists and sets) live from here on, clear
// of every index the framework and the games name.
constexpr uint32_t kAuxBase = 0x100;

enum class State { kNormal, kPushed, kDisabled, kChecked };

Canvas Button(int w, int h, const std::string& label, State state) {
  Canvas c(w, h);
  uint32_t fill = kButton, line = kButtonLine, text = kWhite;
  switch (state) {
    case State::kNormal: break;
    case State::kPushed: fill = kButtonPushed; break;
    case State::kDisabled: fill = kGrey, line = kGreyLine, text = Rgb(190, 190, 196); break;
    case State::kChecked: fill = kChecked, line = kCheckedLine; break;
  }
  const int push = state == State::kPushed ? 1 : 0;
  c.Panel(0, 0, w, h, fill, line, 3);
  if (state == State::kNormal || state == State::kChecked) c.Fill(3, 2, w - 6, 1, Rgb(255, 255, 255) & 0x7FFF);
  const int scale = h >= 22 && Canvas::TextWidth(label, 2) <= w - 8 ? 2 : 1;
  c.TextCentred(w / 2 + push, (h - Canvas::TextHeight(scale)) / 2 + push, label, text, scale,
                state == State::kDisabled ? 0 : kShadow);
  if (state == State::kChecked) {
    c.Line(5, h / 2, 8, h / 2 + 3, kWhite, 2);
    c.Line(8, h / 2 + 3, 13, h / 2 - 3, kWhite, 2);
  }
  return c;
}

// A label: text in gold with a dark outline.
Canvas Label(const std::string& text, int scale, uint32_t colour = kGold) {
  const int w = Canvas::TextWidth(text, scale) + 4, h = Canvas::TextHeight(scale) + 4;
  Canvas c(w, h);
  for (int dy = 0; dy <= 4; dy += 2)
    for (int dx = 0; dx <= 4; dx += 2) c.Text(dx, dy, text, kInk, scale);
  c.Text(2, 2, text, colour, scale);
  return c;
}

// The shared files' builder, with the framework's button sets.
class Builder : public PictureBuilder {
 public:
  explicit Builder(SlotFile& file) : PictureBuilder(file, kAuxBase) {}

  // A two-image button set (normal, pushed), or four with the disabled and
  // checked states.
  uint32_t ButtonSet(uint32_t index, int w, int h, const std::string& label, int x, int y, bool checkable = false) {
    std::vector<uint32_t> ids = {Aux(Button(w, h, label, State::kNormal), x, y),
                                 Aux(Button(w, h, label, State::kPushed), x, y)};
    if (checkable) {
      ids.push_back(Aux(Button(w, h, label, State::kDisabled), x, y));
      ids.push_back(Aux(Button(w, h, label, State::kChecked), x, y));
    }
    return Set(index, ids);
  }
};

// ---- the pictures ----

// Height of a dialog's title bar, and where its sheet begins below it.
constexpr int kBarHeight = 22;
constexpr int kSheetTop = 5 + kBarHeight + 1;

// A dialog: a light sheet with a gold edge and a soft shadow to the lower
// right, the title in white on a dark bar across the top.
Canvas DialogPanel(int w, int h, const std::string& title) {
  Canvas c(w, h);
  c.Fill(4, 4, w - 4, h - 4, kShadow);
  c.Panel(0, 0, w - 4, h - 4, kPaper, kGold, 6);
  c.Gradient(5, 5, w - 14, kBarHeight, kBarTop, kBarBottom);
  c.Fill(5, 5 + kBarHeight, w - 14, 1, kGold);
  c.TextCentred((w - 4) / 2, 5 + (kBarHeight - Canvas::TextHeight(2)) / 2, title, kWhite, 2, kInk);
  return c;
}

// A push button drawn into a sheet: a raised face with a light top edge and
// a dark bottom edge, its label in white; pushed, the face is darker and
// the label one pixel down and right.
Canvas FaceButton(int w, int h, const std::string& label, uint32_t face, bool pushed) {
  Canvas c(w, h);
  c.Panel(0, 0, w, h, face, kInk, 4);
  const int p = pushed ? 1 : 0;
  if (!pushed) {
    c.Fill(4, 2, w - 8, 2, Rgb(255, 255, 255) & 0x7FFF);  // the light top edge
    c.Fill(4, h - 4, w - 8, 2, Glaze(0, 0, 0));          // the shade along the bottom
  }
  c.TextCentred(w / 2 + p, (h - Canvas::TextHeight(2)) / 2 + p, label, kWhite, 2, kInk);
  return c;
}

Canvas Digit(int w, int h, char d, uint32_t colour, int scale) {
  Canvas c(w, h);
  const std::string s(1, d);
  c.Text((w - Canvas::TextWidth(s, scale)) / 2 + 1, (h - Canvas::TextHeight(scale)) / 2 + 1, s, kInk, scale);
  c.Text((w - Canvas::TextWidth(s, scale)) / 2, (h - Canvas::TextHeight(scale)) / 2, s, colour, scale);
  return c;
}

Canvas WheelDigit(char d) {
  Canvas c(22, 30);
  c.Gradient(0, 0, 22, 30, Rgb(200, 200, 210), Rgb(250, 250, 250));
  c.Gradient(0, 20, 22, 10, Rgb(250, 250, 250), Rgb(170, 170, 184));
  const std::string s(1, d);
  c.Text((22 - Canvas::TextWidth(s, 3)) / 2, 5, s, kInk, 3);
  return c;
}

Canvas WheelRoll(int phase) {
  Canvas c(22, 30);
  c.Gradient(0, 0, 22, 30, Rgb(190, 190, 200), Rgb(240, 240, 240));
  for (int y = phase * 3; y < 30; y += 9) c.Fill(4, y, 14, 3, Rgb(90, 90, 110));
  return c;
}

Canvas WheelFrame() {
  Canvas c(28, 36);
  c.Frame(0, 0, 28, 36, kGold, 3);
  c.Frame(3, 3, 22, 30, kInk, 1);
  c.Fill(0, 16, 2, 4, kRed);
  c.Fill(26, 16, 2, 4, kRed);
  return c;
}

Canvas IntroPicture() {
  Canvas c(240, 320);
  c.Gradient(0, 0, 240, 200, Rgb(10, 16, 60), Rgb(90, 60, 150));
  c.Gradient(0, 200, 240, 120, Rgb(40, 100, 60), Rgb(10, 40, 20));
  for (int i = 0; i < 40; ++i) c.Set((i * 53) % 240, (i * 37) % 150, kWhite);  // stars
  c.Disc(180, 60, 22, Rgb(250, 230, 150));
  c.Disc(188, 54, 20, Rgb(64, 52, 130));  // a crescent moon
  // Five tokens, one per game.
  const uint32_t colours[5] = {kRed, Rgb(240, 180, 40), Rgb(90, 200, 90), Rgb(80, 160, 240), Rgb(210, 90, 210)};
  for (int i = 0; i < 5; ++i) {
    c.Disc(40 + i * 40, 250, 15, kInk);
    c.Disc(40 + i * 40, 248, 14, colours[i]);
    c.Text(37 + i * 40, 245, std::to_string(i + 1), kWhite, 1);
  }
  c.TextCentred(120, 110, "VANTOREL", kInk, 4);
  c.TextCentred(118, 108, "VANTOREL", kGold, 4);
  c.TextCentred(120, 150, "FIVE GAMES", kWhite, 2, kInk);
  c.TextCentred(120, 290, "QUENLOW", kDim, 1);
  return c;
}

Canvas Caption(const std::string& name) {
  Canvas c(240, 52);
  c.Fill(0, 0, 240, 52, Glaze(0, 0, 40));
  c.Fill(0, 0, 240, 2, kGold);
  c.Fill(0, 50, 240, 2, kGold);
  c.TextCentred(120, 8, name, kWhite, 3, kInk);
  c.TextCentred(120, 36, "A VANTOREL GAME", kGold, 1);
  return c;
}

Canvas BackgroundTile() {
  Canvas c(32, 32, Rgb(26, 34, 70));
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      const int d = std::abs(x - 16) + std::abs(y - 16);
      if (d == 12 || d == 13) c.Set(x, y, Rgb(40, 52, 100));
      if (d < 3) c.Set(x, y, Rgb(54, 70, 130));
    }
  return c;
}

Canvas Strip(int part) {  // 0 left end, 1 middle, 2 right end
  Canvas c(48, 24);
  c.Gradient(0, 0, 48, 24, Rgb(80, 96, 150), Rgb(28, 34, 70));
  c.Fill(0, 22, 48, 2, kGold);
  if (part == 0) c.Fill(0, 0, 2, 22, kGold);
  if (part == 2) c.Fill(46, 0, 2, 22, kGold);
  if (part == 1) {
    c.Fill(0, 3, 48, 1, Rgb(110, 126, 180));
  }
  return c;
}

Canvas BarButton(int kind, bool pushed) {  // 0 pause, 1 menu, 2 spare (a heart)
  Canvas c(26, 20);
  const uint32_t fill = pushed ? kButtonPushed : kButton;
  if (kind == 2) {
    Canvas h(14, 13);
    h.Disc(3, 4, 3, kRed);
    h.Disc(10, 4, 3, kRed);
    h.Triangle(0, 5, 13, 5, 6, 12, kRed);
    c.Paste(h, 6 + (pushed ? 1 : 0), 4 + (pushed ? 1 : 0));
    return c;
  }
  c.Panel(0, 0, 26, 20, fill, kButtonLine, 3);
  const int p = pushed ? 1 : 0;
  if (kind == 0) {
    c.Fill(8 + p, 5 + p, 3, 10, kWhite);
    c.Fill(15 + p, 5 + p, 3, 10, kWhite);
  } else {
    for (int i = 0; i < 3; ++i) c.Fill(7 + p, 5 + p + i * 4, 12, 2, kWhite);
  }
  return c;
}

Canvas PlayerMark(bool two) {
  Canvas c(two ? 46 : 34, 58);
  c.Frame(0, 0, c.Width(), c.Height(), kGold, 2);
  c.Frame(2, 2, c.Width() - 4, c.Height() - 4, Glaze(255, 230, 120), 2);
  c.Fill(c.Width() / 2 - 6, c.Height() - 8, 12, 4, kGold);
  return c;
}

Canvas Figure(int w, int h, int count) {
  Canvas c(w, h);
  for (int i = 0; i < count; ++i) {
    const int cx = count == 1 ? w / 2 : w / 2 - 9 + i * 18;
    const uint32_t colour = i == 0 ? Rgb(240, 200, 150) : Rgb(200, 160, 120);
    c.Disc(cx, 14, 6, colour);
    c.Panel(cx - 7, 22, 14, 20, i == 0 ? kRed : Rgb(60, 160, 220), kInk, 3);
    c.Fill(cx - 6, 42, 4, 10, Rgb(60, 60, 90));
    c.Fill(cx + 2, 42, 4, 10, Rgb(60, 60, 90));
  }
  return c;
}

// The menu fits between the command bar's strips (the top one and the
// bottom one a game may ask for, 24 rows each) on a 240 x 320 screen:
// centred on the dialog, the panel's frame and shadow span y -134 to 134.
constexpr int kMenuW = 224, kMenuH = 268;
constexpr int kMenuY0 = kMenuH / 2 + 4;  // the panel's y of the dialog's y 4

Canvas OptionsPanel() {
  Canvas c = DialogPanel(kMenuW, kMenuH, "MENU");
  // Player figures under the one- and two-player marks (areas at -72 and -34, -55).
  c.Paste(Figure(30, 54, 1), 110 - 72 - 15, kMenuY0 - 55 - 27);
  c.Paste(Figure(42, 54, 2), 110 - 34 - 21, kMenuY0 - 55 - 27);
  c.TextCentred(110 - 72, kMenuY0 - 27, "1P", kPaperInk, 1);
  c.TextCentred(110 - 34, kMenuY0 - 27, "2P", kPaperInk, 1);
  c.TextCentred(110, kMenuY0 - 16, "LEVEL CODE", kPaperInk, 1);
  return c;
}

Canvas PauseBanner() {
  Canvas c(168, 72);
  c.Fill(4, 4, 164, 68, kShadow);
  c.Panel(0, 0, 164, 68, kPanelDeep, kGold, 6);
  c.TextCentred(82, 14, "PAUSED", kWhite, 3, kInk);
  c.TextCentred(82, 48, "TAP TO GO ON", kGold, 1);
  return c;
}

// A choice of the sound dialog, 60 x 36: a speaker (with its sound, or
// crossed out) and the label, alike in both; lit, in white on its colour,
// unlit in the sheet's ink on a row of the sheet.
Canvas SoundFace(bool on, bool lit) {
  const uint32_t face = lit ? (on ? kChecked : kRed) : kPaperRow;
  const uint32_t ink = lit ? kWhite : kPaperInk;
  Canvas c(60, 36);
  c.Panel(0, 0, 60, 36, face, lit ? kWhite : kPaperLine, 4);
  c.Fill(5, 15, 4, 6, ink);
  c.Triangle(8, 18, 13, 12, 13, 24, ink);
  if (on) {
    c.Ring(13, 18, 5, 1, ink);
    c.Fill(8, 11, 6, 15, face);
    c.Fill(5, 15, 4, 6, ink);
    c.Triangle(8, 18, 13, 12, 13, 24, ink);
  } else {
    c.Line(14, 14, 18, 22, ink, 1);
    c.Line(18, 14, 14, 22, ink, 1);
  }
  c.TextCentred(40, (36 - Canvas::TextHeight(2)) / 2, on ? "ON" : "OFF", ink, 2);
  return c;
}

Canvas SoundPanel() {
  Canvas c = DialogPanel(204, 150, "SOUND");
  // The two choices, unlit, where the lit ones (at x -45 and 45, y -30 of
  // the dialog; the picture's centre, (102, 75), lies at y -14) cover them.
  c.Paste(SoundFace(true, false), 102 - 45 - 30, 75 - 16 - 18);
  c.Paste(SoundFace(false, false), 102 + 45 - 30, 75 - 16 - 18);
  return c;
}

Canvas SoundChoice(bool on) { return SoundFace(on, true); }

// The high-score table, in a 333-unit design scaled by its width: 224
// pixels give 224 / 333, the rows' texts at y = (37 r - 163) x that (-109,
// -84, -59, -34, -9), the buttons' centres at y = 22. The panel's centre
// lies at y = -55: its top, the title bar's, at -153.
constexpr int kScoresW = 224, kScoresH = 196, kScoresY = -55;

Canvas ScoresPanel() {
  Canvas c = DialogPanel(kScoresW, kScoresH, "HIGH SCORES");
  const int top = kScoresY - kScoresH / 2;
  for (int r = 0; r < 5; ++r) {
    const int y = int((37 * r - 163) * double(kScoresW) / 333.0) - top;  // the row's centre on the panel
    c.Fill(9, y - 11, kScoresW - 4 - 18, 22, (r % 2) ? kPaperRow : kPaper);
  }
  c.Fill(9, kSheetTop + 2, kScoresW - 4 - 18, 1, kPaperLine);
  c.Fill(9, int((37 * 4 - 163) * double(kScoresW) / 333.0) - top + 12, kScoresW - 4 - 18, 1, kPaperLine);
  return c;
}

// The name entry, in a 208-unit design scaled by the title's width (130 /
// 208): the score ends at (54, -65), the edit field is 157 x 14 around
// (25, -46), the button's centre at y = -8, the title at y = -104. The
// panel's centre lies at (0, -50), its top at -118.
Canvas NamePanel() {
  Canvas c = DialogPanel(236, 136, "");
  auto y = [](int view) { return view + 118; };  // a dialog y on the panel
  c.Text(12, y(-65) - 3, "SCORE", kPaperInk, 1);
  c.Text(12, y(-46) - 3, "NAME", kPaperInk, 1);
  c.Frame(118 + 25 - 81, y(-46) - 9, 162, 18, kPaperLine, 1);
  return c;
}

Canvas NameTitle() {
  Canvas c(130, 20);
  c.TextCentred(65, 3, "NEW BEST!", kWhite, 2, kInk);
  return c;
}

// A question: YES in the left half, NO in the right, each a button; the
// answer tapped shows its pushed picture over it for a moment.
Canvas ConfirmPanel() {
  Canvas c = DialogPanel(204, 112, "ARE YOU SURE?");
  c.Paste(FaceButton(90, 40, "YES", kYes, false), 100 - 50 - 45, 56 + 8 - 20);
  c.Paste(FaceButton(90, 40, "NO", kNo, false), 100 + 50 - 45, 56 + 8 - 20);
  return c;
}

Canvas Trophy() {
  Canvas c(64, 56);
  c.Disc(32, 18, 16, kGold);
  c.Fill(16, 2, 33, 16, kGold);
  c.Ring(12, 16, 7, 2, kGold);
  c.Ring(52, 16, 7, 2, kGold);
  c.Fill(28, 34, 8, 10, kGold);
  c.Panel(18, 44, 28, 10, Rgb(150, 100, 40), kGold, 2);
  c.Fill(22, 6, 4, 14, Rgb(255, 250, 200));
  return c;
}

Canvas GameOver() {
  Canvas c(220, 72);
  c.Fill(4, 4, 216, 68, kShadow);
  c.Panel(0, 0, 216, 68, Rgb(110, 20, 20), kGold, 6);
  c.TextCentred(108, 12, "GAME", kWhite, 3, kInk);
  c.TextCentred(108, 40, "OVER", kWhite, 3, kInk);
  return c;
}

// A gauge of a head-up display: a trough (the frame) with an end cap, a bar
// sliding in it and a companion drawn around it; bar and companion come in
// three levels (full, half, low).
constexpr int kGaugeW = 64, kGaugeH = 14, kGaugeCap = 4;
const uint32_t kGaugeLevels[3] = {Rgb(70, 200, 80), Rgb(240, 190, 40), Rgb(226, 50, 40)};

Canvas GaugeCap() {
  Canvas c(kGaugeCap, kGaugeH);
  c.Fill(0, 0, kGaugeCap, kGaugeH, kGold);
  c.Fill(1, 2, kGaugeCap - 2, kGaugeH - 4, Rgb(180, 140, 50));
  return c;
}

Canvas GaugeFrame() {
  Canvas c(kGaugeW, kGaugeH);
  c.Panel(0, 0, kGaugeW, kGaugeH, Rgb(20, 24, 40), kGold, 3);
  c.Fill(2, 3, kGaugeW - 4, 1, Rgb(10, 12, 24));
  c.Paste(GaugeCap(), 0, 0);
  return c;
}

Canvas GaugeBar(int level) {
  Canvas c(kGaugeW, kGaugeH);
  const uint32_t col = kGaugeLevels[level];
  c.Fill(kGaugeCap, 3, kGaugeW - 2 * kGaugeCap, kGaugeH - 6, col);
  c.Fill(kGaugeCap, 4, kGaugeW - 2 * kGaugeCap, 1, Rgb(255, 255, 255) & 0x7FFF);  // a glint
  return c;
}

Canvas GaugeCompanion(int level) {
  Canvas c(kGaugeW, kGaugeH);
  c.Frame(kGaugeCap - 1, 1, kGaugeW - 2 * kGaugeCap + 2, kGaugeH - 2, kGaugeLevels[level], 1);
  // Marks at a quarter and a half.
  c.Fill(kGaugeCap + (kGaugeW - 2 * kGaugeCap) / 4, 1, 1, 2, kWhite);
  c.Fill(kGaugeCap + (kGaugeW - 2 * kGaugeCap) / 2, 1, 1, 2, kWhite);
  return c;
}

std::vector<kvd::PaletteEntry> Palette(int hueShift) {
  std::vector<kvd::PaletteEntry> p(256);
  for (int i = 0; i < 256; ++i) {
    // A 6 x 6 x 6 cube, then a grey ramp.
    if (i < 216) {
      p[size_t(i)] = {uint8_t((i / 36) * 51), uint8_t(((i / 6) % 6) * 51), uint8_t((i % 6) * 51), 0};
    } else {
      const uint8_t g = uint8_t((i - 216) * 255 / 39);
      p[size_t(i)] = {g, g, g, 0};
    }
    if (hueShift) std::swap(p[size_t(i)].red, p[size_t(i)].blue);
  }
  return p;
}

// ---- the sounds ----

kvd::Sound Pcm16(const std::vector<int16_t>& s) { return kvd::MakePcmSound(kSampleRate, 1, 16, ToPcm16(s)); }
kvd::Sound Adpcm(const std::vector<int16_t>& s) { return kvd::MakeAdpcmSound(kSampleRate, 1, s); }

double Note(int semitonesFromA4) { return 440.0 * std::pow(2.0, semitonesFromA4 / 12.0); }

std::vector<int16_t> Arpeggio(const std::vector<int>& notes, double each, Wave wave, double volume) {
  std::vector<Tone> tones;
  for (size_t i = 0; i < notes.size(); ++i)
    tones.push_back({each * double(i), each * 1.6, Note(notes[i]), Note(notes[i]), wave, volume});
  return Synthesize(tones, each * double(notes.size()) + each);
}

// A phrase of the title music: a bass line and a tune, looping cleanly.
std::vector<int16_t> Music(int game) {
  const double beat = 0.25;
  const int bass[8] = {-24, -24, -17, -17, -19, -19, -22, -22};
  const int tune[5][8] = {{0, 4, 7, 4, 5, 9, 7, 4},
                          {2, 5, 9, 5, 7, 5, 4, 2},
                          {-3, 0, 4, 0, 2, 4, 5, 4},
                          {7, 4, 0, 4, 5, 4, 2, -1},
                          {0, 7, 12, 7, 9, 7, 5, 4}};
  std::vector<Tone> tones;
  for (int i = 0; i < 8; ++i) {
    tones.push_back({beat * i, beat * 0.95, Note(bass[i] + game), Note(bass[i] + game), Wave::kTriangle, 0.35});
    tones.push_back({beat * i, beat * 0.7, Note(tune[game][i]), Note(tune[game][i]), Wave::kSquare, 0.18});
  }
  return Synthesize(tones, beat * 8);
}

struct GameInfo {
  const char* title;
  uint32_t caption;   // in the shared file
  uint32_t preload;
  uint32_t soundGroup;
  uint32_t colour0, colour1;
};

const GameInfo kGames[5] = {
    {"NUBRANE", 0x0A82002E, 0x00860004, 0x0186000A, Rgb(150, 30, 20), Rgb(250, 160, 40)},
    {"DRAVOLET", 0x0A820034, 0x00860004, 0x01860001, Rgb(30, 60, 30), Rgb(120, 200, 90)},
    {"MERRIVANE", 0x0A820030, 0x00860004, 0x01860012, Rgb(40, 30, 20), Rgb(170, 130, 70)},
    {"OLSMERE", 0x0A820032, 0x00860004, 0x01860011, Rgb(20, 40, 90), Rgb(110, 170, 240)},
    {"GANTRELL", 0x0A82002C, 0x00860097, 0x01860010, Rgb(60, 20, 80), Rgb(220, 110, 220)},
};

// The game's title picture: its colours and an emblem of its play.
Canvas GamePicture(FrameworkGame game) {
  const GameInfo& g = kGames[int(game)];
  Canvas c(240, 320);
  c.Gradient(0, 0, 240, 320, g.colour0, g.colour1);
  switch (game) {
    case FrameworkGame::kNubrane:  // a desk on fire
      c.Fill(60, 190, 120, 14, Rgb(120, 80, 40));
      c.Fill(70, 204, 10, 40, Rgb(100, 64, 30));
      c.Fill(160, 204, 10, 40, Rgb(100, 64, 30));
      for (int i = 0; i < 5; ++i) {
        c.Triangle(70 + i * 22, 190, 92 + i * 22, 190, 81 + i * 22, 130 - (i % 2) * 20, Rgb(250, 120, 20));
        c.Triangle(75 + i * 22, 190, 87 + i * 22, 190, 81 + i * 22, 155 - (i % 2) * 12, Rgb(255, 230, 80));
      }
      break;
    case FrameworkGame::kDravolet:  // a road with cars
      c.Fill(0, 150, 240, 90, Rgb(60, 60, 64));
      for (int x = 0; x < 240; x += 30) c.Fill(x, 193, 16, 4, kWhite);
      c.Panel(30, 160, 50, 24, kRed, kInk, 4);
      c.Panel(140, 206, 56, 24, Rgb(60, 120, 230), kInk, 4);
      c.Disc(120, 130, 10, Rgb(240, 200, 150));
      break;
    case FrameworkGame::kMerrivane:  // a maze of bricks
      for (int y = 120; y < 260; y += 20)
        for (int x = ((y / 20) % 2) * 20; x < 240; x += 40) c.Panel(x, y, 38, 18, Rgb(170, 80, 50), Rgb(90, 40, 20), 1);
      c.Disc(120, 190, 12, Rgb(250, 220, 60));
      break;
    case FrameworkGame::kOlsmere:  // workers walking to a door
      c.Panel(170, 140, 40, 70, Rgb(90, 60, 30), kGold, 2);
      c.Fill(0, 210, 240, 8, Rgb(40, 40, 60));
      for (int i = 0; i < 4; ++i) c.Paste(Figure(20, 54, 1), 20 + i * 34, 158);
      break;
    case FrameworkGame::kGantrell:  // bricks, a ball and a paddle
      for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x)
          c.Panel(4 + x * 29, 90 + y * 16, 27, 14, Rgb(80 + y * 40, 200 - y * 30, 220 - x * 15), kInk, 2);
      c.Disc(130, 200, 7, kWhite);
      c.Panel(90, 250, 60, 12, Rgb(200, 200, 210), kInk, 4);
      break;
  }
  c.TextCentred(120, 30, g.title, kInk, 3);
  c.TextCentred(118, 28, g.title, kWhite, 3);
  return c;
}

// The records of the shared picture file: id, and what they show.
const std::vector<ContentId> kPictureIds = {
    {0x0A820009, "accept (options)"},
    {0x0A82002A, "intro picture"},
    {0x0A82002C, "caption Gantrell"},
    {0x0A82002E, "caption Nubrane"},
    {0x0A820030, "caption Merrivane"},
    {0x0A820032, "caption Olsmere"},
    {0x0A820034, "caption Dravolet"},
    {0x0A820036, "background tile"},
    {0x0A82004E, "bar left end"},
    {0x0A82004F, "bar middle"},
    {0x0A820050, "bar right end"},
    {0x0A820072, "options panel"},
    {0x0A820079, "wheel 1"},
    {0x0A82007A, "wheel 2"},
    {0x0A82007B, "wheel 3"},
    {0x0A82007C, "wheel 4"},
    {0x0A82007D, "wheel 5"},
    {0x0A82007E, "wheel 6"},
    {0x0A82007F, "wheel 7"},
    {0x0A820080, "wheel 8"},
    {0x0A820081, "wheel 9"},
    {0x0A820082, "wheel 0"},
    {0x0A820083, "wheel frame"},
    {0x0A820084, "wheel roll 1"},
    {0x0A820085, "wheel roll 2"},
    {0x0A820086, "wheel roll 3"},
    {0x0A8200A6, "yes answer"},
    {0x0A8200AA, "high-score panel"},
    {0x0A8200B5, "name-entry title"},
    {0x0A840035, "shared palette"},
    {0x0A8700A7, "no answer"},
    {0x0A8800BA, "pause image"},
    {0x0A8800BB, "options dialog"},
    {0x0A8800C2, "sound dialog"},
    {0x0A8800C7, "high-score dialog"},
    {0x0A8800CC, "name-entry dialog"},
    {0x0A8800CD, "confirmation dialog"},
    {0x0A8B0001, "tally level label"},
    {0x0A8B0003, "tally bonus label"},
    {0x0A8B0005, "tally bonus picture"},
    {0x0A8B0007, "game over"},
    {0x0A8B0037, "bar button 3"},
    {0x0A8B0051, "tally digits"},
    {0x0A8B005C, "bar digits"},
    {0x0A8B006A, "bar button 1 (pause)"},
    {0x0A8B006B, "bar button 2 (menu)"},
    {0x0A8B00CE, "tally player 1"},
    {0x0A8B00CF, "tally player 2"},
    {0x0A8B00D0, "one-player mark"},
    {0x0A8B00D1, "two-player mark"},
    {0x0A8B00D2, "resume"},
    {0x0A8B00D3, "end game"},
    {0x0A8B00D4, "difficulty easy"},
    {0x0A8B00D5, "difficulty normal"},
    {0x0A8B00D6, "difficulty hard"},
    {0x0A8B00D7, "high scores"},
    {0x0A8B00D8, "sound"},
    {0x0A8B00D9, "wheel digits"},
    {0x0A8B00DA, "code check left"},
    {0x0A8B00DB, "code check right"},
    {0x0A8B00DC, "sound OK"},
    {0x0A8B00DD, "sound cancel"},
    {0x0A8B00DE, "sound on"},
    {0x0A8B00DF, "sound off"},
    {0x0A8B00E2, "reset scores"},
    {0x0A8B00E3, "high scores OK"},
    {0x0A8B00E4, "name entry OK"},
    {0x0A8B00E5, "yes"},
    {0x0A8B00E6, "no"},
};

const std::vector<ContentId> kSoundIds = {
    {0x0B850000, "extra life"},        {0x0B850001, "level-code life"}, {0x0B850002, "new best score"},
    {0x0B850007, "bonus count (loop)"}, {0x0B850009, "click"},           {0x0B85000A, "answer"},
    {0x0B85000B, "entry saved"},
};

// Records that the games' own pieces load from the shared files (the
// framework loads none of them).
const std::vector<ContentId> kGamePictureIds = {
    {0x0A820044, "gauge end cap (the width a gauge's bar keeps clear)"},
    {0x0A820047, "gauge frame"},
    {0x0A8B006C, "gauge bar: full, half, low"},
    {0x0A8B006D, "gauge companion: full, half, low"},
};
const std::vector<ContentId> kGameSoundIds = {
    {0x0B850003, "level left (a traveller home, a runner out, the last worker saved)"},
    {0x0B850005, "death"},
    {0x0B850006, "hurt"},
    {0x0B850008, "warning"},
    {0x0B86000C, "list: extra life, level left, warning"},
};

const std::vector<uint32_t> kDialogIds = {0x0A8800BA, 0x0A8800BB, 0x0A8800C2, 0x0A8800C7, 0x0A8800CC, 0x0A8800CD};

uint32_t Index(uint32_t id) { return id & 0xFFFF; }

}  // namespace

const std::vector<ContentId>& SharedPictureIds() { return kPictureIds; }
const std::vector<ContentId>& SharedSoundIds() { return kSoundIds; }
const std::vector<uint32_t>& SharedDialogIds() { return kDialogIds; }
const std::vector<ContentId>& SharedGamePictureIds() { return kGamePictureIds; }
const std::vector<ContentId>& SharedGameSoundIds() { return kGameSoundIds; }

bool BuildSharedPictures(SlotFile& file) {
  Builder b(file);
  // Options dialog: a 400-unit design scaled by the panel's width (220 / 400).
  b.Pic(0x72, OptionsPanel(), 0, 0);
  file.PutDibList(0xBB, {file.Id(RESTYPE_DIB, 0x72)});
  b.Pic(0x09, Button(120, 24, "PLAY", State::kNormal), 0, 110);
  file.PutSet(0xD0, {b.Aux(PlayerMark(false), -72, -55)});
  file.PutSet(0xD1, {b.Aux(PlayerMark(true), -34, -55)});
  b.ButtonSet(0xD4, 86, 18, "EASY", 54, -78, true);
  b.ButtonSet(0xD5, 86, 18, "NORMAL", 54, -56, true);
  b.ButtonSet(0xD6, 86, 18, "HARD", 54, -34, true);
  b.ButtonSet(0xDA, 30, 24, "?", -72, 16);
  b.ButtonSet(0xDB, 30, 24, "!", 72, 16);
  b.ButtonSet(0xD7, 96, 22, "SCORES", -52, 52);
  b.ButtonSet(0xD8, 96, 22, "SOUND", 52, 52);
  b.ButtonSet(0xD3, 96, 22, "END", -52, 80);
  b.ButtonSet(0xD2, 96, 22, "RESUME", 52, 80);
  // The code wheels: the frame, the digits 1 to 9 and 0, the roll.
  const char digits[] = "1234567890";
  std::vector<uint32_t> wheel;
  for (int i = 0; i < 10; ++i) wheel.push_back(b.Pic(uint32_t(0x79 + i), WheelDigit(digits[i]), 0, 16));
  b.Pic(0x83, WheelFrame(), 0, 16);
  for (int i = 0; i < 3; ++i) b.Pic(uint32_t(0x84 + i), WheelRoll(i), 0, 16);
  file.PutSet(0xD9, wheel);

  // Pause image.
  file.PutDibList(0xBA, {b.Aux(PauseBanner(), 0, 0)});

  // Sound dialog.
  file.PutDibList(0xC2, {b.Aux(SoundPanel(), 0, -14)});
  file.PutSet(0xDE, {b.Aux(SoundChoice(true), -45, -30)});
  file.PutSet(0xDF, {b.Aux(SoundChoice(false), 45, -30)});
  b.ButtonSet(0xDC, 80, 22, "OK", -45, 22);
  b.ButtonSet(0xDD, 80, 22, "CANCEL", 45, 22);

  // High scores: a 333-unit design scaled by the panel's width (220 / 333).
  b.Pic(0xAA, ScoresPanel(), 0, kScoresY);
  file.PutDibList(0xC7, {file.Id(RESTYPE_DIB, 0xAA)});
  b.ButtonSet(0xE2, 86, 22, "RESET", -52, 22);
  b.ButtonSet(0xE3, 86, 22, "OK", 52, 22);

  // Name entry: a 208-unit design scaled by the title's width (130 / 208).
  b.Pic(0xB5, NameTitle(), 0, -104);
  file.PutDibList(0xCC, {b.Aux(NamePanel(), 0, -50), file.Id(RESTYPE_DIB, 0xB5)});
  b.ButtonSet(0xE4, 80, 22, "OK", 0, -8);

  // Confirmation: yes in the left half, no in the right.
  file.PutDibList(0xCD, {b.Aux(ConfirmPanel(), 0, 0)});
  b.Pic(0xA6, FaceButton(90, 40, "YES", kYesPushed, true), -50, 8);
  file.PutDibRef(0xA7, b.Aux(FaceButton(90, 40, "NO", kNoPushed, true), 0, 0), 50, 8);
  file.PutSet(0xE5, {file.Id(RESTYPE_DIB, 0xA6)});
  file.PutSet(0xE6, {file.Id(RESTYPE_DIBREF, 0xA7)});

  // Intro, captions, palette, background.
  b.Pic(0x2A, IntroPicture(), 0, 0, true);
  for (const GameInfo& g : kGames) b.Pic(Index(g.caption), Caption(g.title), 0, 130);
  file.PutPalette(0x35, Palette(0));
  b.Pic(0x36, BackgroundTile(), 0, 0, true);

  // Command bar: the strip, its buttons, its digits.
  for (int i = 0; i < 3; ++i) b.Pic(uint32_t(0x4E + i), Strip(i), 0, 0, true);
  file.PutSet(0x6A, {b.Aux(BarButton(0, false), 0, 0), b.Aux(BarButton(0, true), 0, 0)});
  file.PutSet(0x6B, {b.Aux(BarButton(1, false), 0, 0), b.Aux(BarButton(1, true), 0, 0)});
  file.PutSet(0x37, {b.Aux(BarButton(2, false), -10, 0), b.Aux(BarButton(2, true), -10, 0)});
  std::vector<uint32_t> barDigits;
  for (char d : std::string("0123456789:/,")) barDigits.push_back(b.Aux(Digit(8, 12, d, kWhite, 1), 0, 0));
  file.PutSet(0x5C, barDigits);

  // Tallies and game over.
  std::vector<uint32_t> tallyDigits;
  for (char d : std::string("0123456789")) tallyDigits.push_back(b.Aux(Digit(18, 26, d, kGold, 3), 0, 0));
  file.PutSet(0x51, tallyDigits);
  file.PutSet(0x01, {b.Aux(Label("LEVEL", 3), 0, 0)});
  file.PutSet(0x03, {b.Aux(Label("BONUS", 3), 0, 0)});
  file.PutSet(0x05, {b.Aux(Trophy(), 0, 0)});
  file.PutSet(0xCE, {b.Aux(Label("PLAYER 1", 2, kWhite), 0, 0)});
  file.PutSet(0xCF, {b.Aux(Label("PLAYER 2", 2, kWhite), 0, 0)});
  file.PutSet(0x07, {b.Aux(GameOver(), 0, 0)});

  // The gauge of a head-up display.
  b.Pic(0x44, GaugeCap(), -(kGaugeW - kGaugeCap) / 2, 0);
  b.Pic(0x47, GaugeFrame(), 0, 0);
  file.PutSet(0x6C, {b.Aux(GaugeBar(0), 0, 0), b.Aux(GaugeBar(1), 0, 0), b.Aux(GaugeBar(2), 0, 0)});
  file.PutSet(0x6D, {b.Aux(GaugeCompanion(0), 0, 0), b.Aux(GaugeCompanion(1), 0, 0),
                     b.Aux(GaugeCompanion(2), 0, 0)});
  return file.Ok();
}

bool BuildSharedSounds(SlotFile& file) {
  // Extra life: a rising major arpeggio.
  const uint32_t extraLife = file.PutSound(0x00, Pcm8Sound(Arpeggio({0, 4, 7, 12}, 0.07, Wave::kSquare, 0.5)));
  // A life from the level code: a bell.
  file.PutSound(0x01, Adpcm(Synthesize({{0, 0.6, Note(12), Note(12), Wave::kSine, 0.7, 0.002, 0.5},
                                        {0, 0.4, Note(19), Note(19), Wave::kSine, 0.3, 0.002, 0.35}},
                                       0.6)));
  // New best score: a fanfare.
  file.PutSound(0x02, Pcm16(Arpeggio({0, 0, 7, 7, 12, 16, 19, 24}, 0.08, Wave::kTriangle, 0.6)));
  // Bonus count: one tick every 75 ms, 4 ticks to a loop.
  {
    std::vector<Tone> ticks;
    for (int i = 0; i < 4; ++i) ticks.push_back({0.075 * i, 0.03, Note(24), Note(20), Wave::kSquare, 0.4, 0.001, 0.01});
    file.PutSound(0x07, Pcm8Sound(Synthesize(ticks, 0.3)));
  }
  // Click: a short noise burst.
  file.PutSound(0x09, Pcm8Sound(Synthesize({{0, 0.025, 0, 0, Wave::kNoise, 0.6, 0.001, 0.015}}, 0.03)));
  // An answer: a falling blip.
  file.PutSound(0x0A, Adpcm(Synthesize({{0, 0.12, Note(7), Note(-5), Wave::kSine, 0.7}}, 0.13)));
  // An entry saved: two rising notes.
  file.PutSound(0x0B, Adpcm(Arpeggio({5, 12}, 0.1, Wave::kSine, 0.7)));
  // Death: a falling, fading line.
  file.PutSound(0x05, Pcm8Sound(Synthesize({{0, 0.25, Note(7), Note(5), Wave::kSquare, 0.4},
                                       {0.25, 0.25, Note(3), Note(1), Wave::kSquare, 0.35},
                                       {0.5, 0.5, Note(0), Note(-12), Wave::kSquare, 0.3, 0.005, 0.3}},
                                      1.0)));
  // Hurt: a short rough buzz.
  file.PutSound(0x06, Pcm8Sound(Synthesize({{0, 0.14, 220, 140, Wave::kSquare, 0.5},
                                       {0, 0.1, 0, 0, Wave::kNoise, 0.3, 0.001, 0.05}},
                                      0.15)));
  // Warning: two high beeps.
  const uint32_t warning = file.PutSound(0x08, Pcm8Sound(Synthesize({{0, 0.08, Note(24), Note(24), Wave::kSquare, 0.4},
                                                                {0.14, 0.08, Note(24), Note(24), Wave::kSquare, 0.4}},
                                                               0.24)));
  // A level left: a short rising run that ends on a held note.
  const uint32_t levelLeft =
      file.PutSound(0x03, Adpcm(Synthesize({{0, 0.09, Note(0), Note(0), Wave::kTriangle, 0.6},
                                            {0.08, 0.09, Note(7), Note(7), Wave::kTriangle, 0.6},
                                            {0.16, 0.3, Note(12), Note(12), Wave::kSine, 0.7, 0.002, 0.2}},
                                           0.46)));
  file.PutGroup(0x0C, {extraLife, levelLeft, warning});
  return file.Ok();
}

bool WriteSharedFiles(const std::string& folder, std::string* error) {
  SlotFile pictures(kSharedKey, 16);
  SlotFile sounds(kSharedSoundKey, 0);
  if (!BuildSharedPictures(pictures) || !BuildSharedSounds(sounds)) {
    if (error) *error = pictures.Ok() ? sounds.Error() : pictures.Error();
    return false;
  }
  std::string base = folder.empty() || folder.back() == '/' ? folder : folder + "/";
  return pictures.WriteFile(base + kSharedFile, error) && sounds.WriteFile(base + kSharedSoundFile, error);
}

uint32_t GamePreloadId(FrameworkGame game) { return kGames[int(game)].preload; }
uint32_t GameSoundGroupId(FrameworkGame game) { return kGames[int(game)].soundGroup; }
const char* GameTitle(FrameworkGame game) { return kGames[int(game)].title; }
uint32_t GameCaptionId(FrameworkGame game) { return kGames[int(game)].caption; }

bool AddFrameworkGameRecords(SlotFile& main, SlotFile& sounds, FrameworkGame game,
                             const std::vector<uint32_t>& soundGroupMembers) {
  bool ok = true;
  ok &= main.PutPalette(Index(kGamePalette0), Palette(0)) != 0;
  ok &= main.PutPalette(Index(kGamePalette1), Palette(1)) != 0;
  const uint32_t picture = main.PutPicture(Index(kGameTitlePicture), GamePicture(game), 0, 0, true);
  ok &= picture != 0;
  ok &= main.PutSet(Index(kGameIntroSet), {kvd::MakeId(main.Key(), RESTYPE_DIB, Index(kGameTitlePicture))}) != 0;
  ok &= main.PutGroup(Index(GamePreloadId(game)), {kvd::MakeId(main.Key(), RESTYPE_DIB, Index(kGameTitlePicture))}) != 0;
  ok &= sounds.PutSound(Index(kGameMusic), Adpcm(Music(int(game)))) != 0;
  ok &= sounds.PutGroup(Index(GameSoundGroupId(game)), soundGroupMembers) != 0;
  return ok && main.Ok() && sounds.Ok();
}

}  // namespace vtcontent
