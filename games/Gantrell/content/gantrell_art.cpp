#include "gantrell_art.h"

#include <vtcontent/art_names.h>
#include <vtcontent/picture_builder.h>
#include <vtcontent/sound_effects.h>

#include <string>

namespace gantrell_content {

namespace {

using namespace vtcontent::art_names;

constexpr uint32_t kAuxBase = 0x0100;  // members that no piece names
constexpr int kW = kCellWidth, kH = kCellHeight;

constexpr uint32_t kMetal = Rgb(150, 156, 170);
constexpr uint32_t kMetalLight = Rgb(210, 216, 228);
constexpr uint32_t kMetalDark = Rgb(70, 74, 90);
constexpr uint32_t kGold = Rgb(240, 200, 60);
constexpr uint32_t kRed = Rgb(220, 60, 50);

// The colours of brick codes 16-27.
constexpr uint32_t kBrickColours[12] = {
    Rgb(220, 60, 50),   Rgb(60, 170, 80),   Rgb(60, 110, 220), Rgb(230, 150, 40),  // one hit
    Rgb(200, 200, 210), Rgb(170, 190, 220), Rgb(200, 170, 210), Rgb(180, 210, 190),  // two hits
    Rgb(240, 200, 60),  Rgb(220, 170, 40),  Rgb(200, 140, 30),  Rgb(250, 220, 110),  // three hits
};

// A brick with `cracks` cracks drawn across it (more for fewer hits left).
Canvas Brick(uint32_t face, int cracks) {
  Canvas c(kW, kH, face);
  c.Frame(0, 0, kW, kH, kInk);
  c.Fill(1, 1, kW - 2, 1, Rgb(250, 250, 250));
  for (int i = 0; i < cracks; i++) c.Line(3 + i * 4, 1, 5 + i * 4, kH - 2, kInk);
  return c;
}

// The metal frame pieces: 1 the wall, 4 and 6 its joins, 15 the bell; the
// others plain plates with their number's rivets.
Canvas Fixed(int code) {
  Canvas c(kW, kH, kMetal);
  c.Frame(0, 0, kW, kH, kMetalDark);
  c.Fill(1, 1, kW - 2, 1, kMetalLight);
  // The wall's groove down the middle; a join runs from it to the side the
  // field lies on.
  const int groove = kW / 2 - 2;
  switch (code) {
    case 1: c.Fill(groove, 0, 4, kH, kMetalDark); break;
    case 4: c.Fill(groove, 0, 4, kH, kMetalDark); c.Fill(groove + 4, 3, kW - groove - 4, 2, kMetalDark); break;
    case 6: c.Fill(groove, 0, 4, kH, kMetalDark); c.Fill(0, 3, groove, 2, kMetalDark); break;
    case 15: c.Disc(kW / 2, kH / 2, 3, kGold); c.Set(kW / 2, kH / 2, kInk); break;
    default:
      for (int i = 0; i < code % 4 + 1; i++) c.Set(2 + i * (kW - 4) / 4, kH / 2, kMetalDark);
      break;
  }
  return c;
}

Canvas Paddle(int width, uint32_t mark) {
  Canvas c(width, 6, kMetal);
  c.Panel(0, 0, width, 6, kMetal, kInk, 2);
  c.Fill(2, 1, width - 4, 1, kMetalLight);
  c.Fill(0, 1, 3, 4, kRed);
  c.Fill(width - 3, 1, 3, 4, kRed);
  if (mark) c.Fill(width / 2 - 2, 2, 4, 2, mark);
  return c;
}

Canvas Ball(uint32_t colour) {
  Canvas c(6, 6);
  c.Disc(3, 3, 3, colour);
  c.Set(2, 2, kWhite);
  return c;
}

// A capsule with its letter, frame f of a turn.
Canvas Capsule(char letter, uint32_t colour, int f) {
  Canvas c(kW, kH);
  c.Panel(0, 0, kW, kH, colour, kInk, 3);
  c.Fill(1, 1 + f % 3, kW - 2, 1, kWhite);
  c.TextCentred(kW / 2, 1, std::string(1, letter), kInk);
  return c;
}

// A frame of the title and turn intro: a line of text in a panel.
Canvas Banner(const std::string& text, uint32_t colour, int step) {
  Canvas c(200, 40);
  c.Panel(0, 0, 200, 40, colour, kInk, 6);
  c.TextCentred(100, 12, text, kInk, 2);
  c.Fill(10 + step * 20 % 180, 32, 12, 3, kWhite);
  return c;
}

}  // namespace

bool BuildPictures(SlotFile& file) {
  Builder b(file, kAuxBase);
  // The backdrop tile.
  Canvas back(32, 32, Rgb(20, 24, 60));
  back.Line(0, 0, 31, 31, Rgb(34, 40, 90));
  back.Line(31, 0, 0, 31, Rgb(34, 40, 90));
  b.Pic(0x04, back, 0, 0, true);

  // The paddles: the large one's caps and parts in a list, the small one
  // whole; the set holds the six in size order.
  b.Pic(0x06, Paddle(40, 0));
  for (uint32_t i = 0x07; i <= 0x0E; i++) b.Pic(i, Paddle(4, 0));
  b.List(0x05, {b.Dib(0x06)});
  Canvas large = Paddle(40, 0);
  b.Pic(0x10, Paddle(24, 0));
  b.Set(0x0F, {b.Dib(0x10), b.Aux(Paddle(24, kGold)), b.Aux(Paddle(24, kRed)), b.Aux(large),
               b.Aux(Paddle(40, kGold)), b.Aux(Paddle(40, kRed))});
  // The balls (normal, through) and the laser shot.
  b.Pic(0x12, Ball(kWhite));
  b.Pic(0x13, Ball(kRed));
  b.Set(0x11, {b.Dib(0x12), b.Dib(0x13)});
  Canvas shot(2, 6, kRed);
  b.Pic(0x15, shot);
  b.Set(0x14, {b.Dib(0x15)});

  // Fixed images 0-15, then the bricks: member h - 1 of a brick's set shows
  // it with h hits left.
  std::vector<uint32_t> fixed;
  for (int code = 0; code < 16; code++) fixed.push_back(b.Pic(0x17 + uint32_t(code), Fixed(code)));
  b.Set(0x16, fixed);
  const uint32_t groups[12] = {0x27, 0x29, 0x2B, 0x2D, 0x2F, 0x32, 0x35, 0x38, 0x3B, 0x3F, 0x43, 0x47};
  for (int code = 0; code < 12; code++) {
    const int images = code < 4 ? 1 : code < 8 ? 2 : 3;
    std::vector<uint32_t> members;
    for (int h = 1; h <= images; h++)
      members.push_back(b.Pic(groups[code] + uint32_t(h), Brick(kBrickColours[code], images - h)));
    b.Set(groups[code], members);
  }
  // A crack's and a break's frames.
  std::vector<uint32_t> crack, burst;
  for (int f = 0; f < 3; f++) {
    Canvas c(8, 8);
    c.Ring(4, 4, 1 + f, 1, kWhite);
    crack.push_back(b.Pic(0x4C + uint32_t(f), c));
    Canvas d(kW, kH);
    for (int i = 0; i < 4; i++) d.Fill(2 + i * (kW - 4) / 4 - f, 1 + (i % 2) * 3 + f, 2, 2, kBrickColours[i]);
    burst.push_back(b.Pic(0x50 + uint32_t(f), d));
  }
  b.Set(0x4B, crack);
  b.Set(0x4F, burst);

  // The capsules' frames, a letter each, at the indices the capsules turn
  // through.
  struct CapsuleArt {
    uint32_t first, last;
    char letter;
    uint32_t colour;
  };
  const CapsuleArt capsules[9] = {{0x54, 0x57, 'L', Rgb(60, 110, 220)}, {0x59, 0x5C, 'B', Rgb(60, 200, 220)},
                                  {0x5E, 0x62, 'T', Rgb(220, 60, 50)},  {0x64, 0x67, 'W', Rgb(230, 150, 40)},
                                  {0x69, 0x6C, 'M', Rgb(170, 90, 200)}, {0x6E, 0x71, 'F', Rgb(240, 200, 60)},
                                  {0x73, 0x76, 'C', Rgb(60, 170, 80)},  {0x78, 0x7B, 'Z', Rgb(200, 200, 210)},
                                  {0x7D, 0x80, 'S', Rgb(120, 120, 130)}};
  for (const CapsuleArt& a : capsules)
    for (uint32_t i = a.first; i <= a.last; i++) b.Pic(i, Capsule(a.letter, a.colour, int(i - a.first)));

  // The title and turn intro: title, ball, paddle and bricks. The title
  // alone shows its own frames (0x82-0x88) across the middle. The first
  // turn's tally writes the level (and a second player's label) across the
  // middle too, over the turn intro: that intro's three rows of frames sit
  // above and below it, the first row (0x89-0x8C) highest, the second
  // (0x8D-0x92, 0x8D also the title's) above the tally, the third
  // (0x93-0x96) below it.
  std::vector<uint32_t> intro;
  const char* const words[4] = {"GANTRELL", "BALL", "PADDLE", "BRICKS"};
  auto rowY = [](uint32_t i) { return i <= 0x88 ? 0 : i <= 0x8C ? -96 : i <= 0x92 ? -50 : 50; };
  for (uint32_t i = 0x82; i <= 0x96; i++) {
    const int k = int(i - 0x82);
    intro.push_back(b.Pic(i, Banner(words[k % 4], kBrickColours[k % 12], k), 0, rowY(i)));
  }
  b.Set(0x81, intro);
  (void)large;
  return file.Ok();
}

std::vector<uint32_t> BuildSounds(SlotFile& file) {
  using vtcontent::Wave;
  // Each of a length no other sound has (see <vtcontent/sound_effects.h>).
  const std::vector<vtcontent::SoundEffect> effects = {
      {1, {{0, 0.06, 900, 900, Wave::kSquare, 0.3}}, 0.0613},                                   // paddle
      {2, {{0, 0.3, 400, 800, Wave::kTriangle, 0.35}}, 0.3217},                                 // title
      {3, {{0, 0.05, 1400, 1000, Wave::kSquare, 0.3}}, 0.0571},                                 // crack
      {4, {{0, 0.1, 600, 900, Wave::kSine, 0.35}}, 0.1123},                                     // title step
      {5, {{0, 0.4, 500, 100, Wave::kTriangle, 0.4}}, 0.4219},                                  // ball lost
      {6, {{0, 0.2, 300, 600, Wave::kSine, 0.35}}, 0.2213},                                     // grows
      {7, {{0, 0.2, 600, 300, Wave::kSine, 0.35}}, 0.2311},                                     // shrinks
      {8, {{0, 0.25, 1760, 1760, Wave::kSine, 0.4, 0.001, 0.2}}, 0.2617},                       // bell
      {9, {{0, 0.2, 500, 250, Wave::kTriangle, 0.35}}, 0.2129},                                 // slow
      {10, {{0, 0.2, 250, 900, Wave::kTriangle, 0.35}}, 0.2053},                                // fast
      {11, {{0, 0.15, 700, 700, Wave::kSquare, 0.3}}, 0.1637},                                  // catch
      {12, {{0, 0.08, 2000, 800, Wave::kSquare, 0.3}}, 0.0887},                                 // laser
      {13, {{0, 0.12, 0, 0, Wave::kNoise, 0.4, 0.002, 0.08}}, 0.1291},                          // break
      {14, {{0, 0.1, 1000, 1200, Wave::kSine, 0.35}}, 0.1039},                                  // capsule caught
      {15, {{0, 0.3, 200, 200, Wave::kSquare, 0.3}, {0.15, 0.15, 300, 300, Wave::kSquare, 0.3}}, 0.3119},  // served
  };
  return vtcontent::PutSoundEffects(file, effects);
}

}  // namespace gantrell_content
