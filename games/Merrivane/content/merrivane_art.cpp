/*
 * Paints the game's pictures from simple shapes on small canvases and lists its sounds as short
 * tones and noises. Items, Frames, Figures and Tiles each receive a Builder, draw through the
 * helpers above them and store the results; all but Frames also gather theirs into sets. The
 * drawing functions keep no state, so a picture depends only on the arguments, and a frame number
 * is turned into a pose and a phase. A pixel set to 0 is empty, which is how parts of a finished
 * picture are taken away again.
 */
#include "merrivane_art.h"

#include <vtcontent/art_names.h>
#include <vtcontent/picture_builder.h>
#include <vtcontent/sound_effects.h>

#include <cmath>
#include <string>

namespace merrivane_content {

namespace {

using namespace vtcontent::art_names;

// Lies above 0x8F, the last runner image and the highest id named here, so that unnamed members
// cannot collide with named pictures. Keep it above when adding images.
constexpr uint32_t kAuxBase = 0x0100;  // members that no piece names

// ---- colours ----
constexpr uint32_t kStone = Rgb(120, 120, 136);
constexpr uint32_t kStoneLight = Rgb(170, 170, 186);
constexpr uint32_t kStoneDark = Rgb(70, 70, 84);
constexpr uint32_t kMortar = Rgb(60, 40, 30);
constexpr uint32_t kWood = Rgb(176, 120, 60);
constexpr uint32_t kWoodDark = Rgb(110, 70, 30);
constexpr uint32_t kGold = Rgb(250, 210, 60);
constexpr uint32_t kGoldDark = Rgb(190, 140, 20);
constexpr uint32_t kRope = Rgb(210, 180, 120);
constexpr uint32_t kRopeDark = Rgb(140, 110, 60);
// The exit ladder, the exit rope and the panel of the exit signal share these two greens, so a
// change here alters all three.
constexpr uint32_t kExit = Rgb(80, 230, 120);
constexpr uint32_t kExitDark = Rgb(30, 140, 60);
constexpr uint32_t kRed = Rgb(220, 50, 40);
constexpr uint32_t kViolet = Rgb(150, 70, 200);
constexpr uint32_t kCyan = Rgb(60, 200, 230);

// Brick styles: the colour of the bricks of tile members 2 and 12 to 16.
constexpr uint32_t kBrickStyles[6][2] = {
    {Rgb(176, 80, 50), Rgb(120, 50, 30)},  {Rgb(90, 120, 190), Rgb(50, 70, 130)},
    {Rgb(90, 160, 80), Rgb(50, 110, 50)},  {Rgb(190, 150, 70), Rgb(130, 100, 40)},
    {Rgb(160, 90, 170), Rgb(100, 50, 110)}, {Rgb(150, 150, 150), Rgb(96, 96, 96)},
};

// ---- tiles (20 x 20) ----

Canvas Block() {
  Canvas c(kTile, kTile, kStone);
  c.Fill(0, 0, kTile, 2, kStoneLight);
  c.Fill(0, 0, 2, kTile, kStoneLight);
  // The dark edges are drawn after the light ones and so own the two corners where both meet, top
  // right and bottom left.
  c.Fill(0, kTile - 2, kTile, 2, kStoneDark);
  c.Fill(kTile - 2, 0, 2, kTile, kStoneDark);
  c.Fill(7, 7, 6, 6, kStoneDark);
  return c;
}

Canvas Brick(int style) {
  Canvas c(kTile, kTile, kMortar);
  const uint32_t face = kBrickStyles[style][0], shade = kBrickStyles[style][1];
  for (int row = 0; row < 4; row++) {
    // Four courses of 5 pixels fill the tile. Odd courses start at x = -5, so the brick cut off at
    // the right edge (16 to 23) continues as the one at -4 to 3 in the next tile, and the wall
    // shows no seams.
    const int y = row * 5, shift = (row % 2) * 5;
    for (int x = -shift; x < kTile; x += 10) {
      c.Fill(x + 1, y + 1, 8, 3, face);
      // The shade replaces the lowest of the three face rows; it must come second or the face
      // would cover it.
      c.Fill(x + 1, y + 3, 8, 1, shade);
    }
  }
  return c;
}

Canvas LadderTile(uint32_t rail, uint32_t rung, bool sideways) {
  Canvas c(kTile, kTile);
  c.Fill(3, 0, 2, kTile, rail);
  c.Fill(15, 0, 2, kTile, rail);
  for (int y = 2; y < kTile; y += 6) c.Fill(5, y, 10, 2, rung);
  if (!sideways) {  // a ladder left up and down only: boards at its sides
    c.Fill(1, 0, 2, kTile, kWoodDark);
    c.Fill(17, 0, 2, kTile, kWoodDark);
  }
  return c;
}

// A rope is drawn in the layer a row below its cell: the picture sits one
// tile up from its place, so that it shows in the rope's own row.
Canvas RopeTile(uint32_t rope, uint32_t dark) {
  Canvas c(kTile, kTile);
  c.Fill(0, 2, kTile, 2, rope);
  // The dots at 1, 5, 9, 13 and 17 are 4 apart and the tile is 20 wide, so the pattern runs on
  // evenly into the next rope tile.
  for (int x = 1; x < kTile; x += 4) c.Set(x, 3, dark);
  return c;
}

Canvas Decoration() {
  Canvas c(kTile, kTile);
  c.Line(10, 2, 10, 8, kStoneDark);
  c.Disc(10, 12, 4, Rgb(230, 120, 30));
  c.Disc(10, 11, 2, kGold);
  return c;
}

Canvas Blank() { return Canvas(kTile, kTile); }

Canvas TileOf(int member) {
  switch (member) {
    case 1: return Block();
    case 2: return Brick(0);
    case 3: return LadderTile(kWood, kWood, false);
    case 4: return LadderTile(kWood, kWood, true);
    case 5: return LadderTile(kExit, kExitDark, true);
    case 6: return RopeTile(kRope, kRopeDark);
    case 7: return RopeTile(kExit, kExitDark);
    case 8: return Decoration();
    // Style 0 belongs to member 2, so these take styles 1 to 5: member 14 gives style 3.
    case 12: case 13: case 14: case 15: case 16: return Brick(member - 11);
    // Members 0, 9 to 11, 17 and 18 end here. They are still stored, as blanks, so that the later
    // members keep their places in the set.
    default: return Blank();
  }
}

// ---- figures (facing left) ----

enum class Pose {
  kStand, kWalk, kClimb, kRope, kFall, kSit, kCrouch, kRise, kHide, kClimbOut, kDig, kDie,
};

// A figure of the size of a tile, its feet at the bottom, facing left.
// phase moves its limbs.
Canvas Person(Pose pose, int phase, uint32_t coat, uint32_t trousers, uint32_t hat) {
  Canvas c(kTile, kTile);
  // The standing figure: body in rows 7 to 12, legs from 13. In each pose legY equals bodyY +
  // bodyH; otherwise the legs would overlap the body or leave a gap.
  int headY = 4, bodyY = 7, bodyH = 6, legY = 13;
  int lean = 0;
  switch (pose) {
    case Pose::kCrouch:
    case Pose::kSit:
      headY = 8, bodyY = 11, bodyH = 4, legY = 15;
      break;
    case Pose::kRise:
    case Pose::kClimbOut:
      // The head goes from row 6 to 5 to 4 in phases 0 to 2, and at 4 the figure has its standing
      // proportions. Phase 3 is back at 6.
      headY = 6 - phase % 3, bodyY = headY + 3, legY = bodyY + bodyH;
      break;
    case Pose::kDig:
      // Moves only the head: the body and legs shift by lean / 2, which truncates to 0 here.
      lean = -1;
      break;
    default:
      break;
  }
  if (pose == Pose::kDie) {  // toppling, then flat on the ground
    const int step = phase;  // 0 to 6
    // From step 4 on the figure lies flat and returns without the outline; step 6 also turns it
    // grey.
    if (step >= 4) {
      c.Fill(3, 16, 12, 3, coat);
      c.Disc(16, 17, 2, kSkin);
      c.Fill(1, 17, 3, 2, trousers);
      if (step >= 6) c.Recolour(Rgb(110, 110, 110));
      return c;
    }
    // Steps 0 to 3 reuse the upright drawing. At step 3 the head moves 3 pixels to the left but
    // the body and legs only 1, as -3 / 2 truncates to -1.
    lean = -step;
  }
  if (pose == Pose::kHide) {  // slipping away: fewer rows drawn
    // Clears the top 6, 11 or 16 rows of a standing figure for phases 0, 1 and 2. The nested call
    // uses kStand, so it goes no deeper than one level.
    const int cut = 6 + 5 * (phase % 3);
    Canvas p = Person(Pose::kStand, 0, coat, trousers, hat);
    for (int y = 0; y < cut && y < kTile; y++)
      for (int x = 0; x < kTile; x++) p.Set(x, y, 0);
    return p;
  }
  // head (facing left: the face on the left side)
  c.Disc(9 + lean, headY, 3, kSkin);
  c.Fill(7 + lean, headY - 4, 6, 2, hat);
  c.Set(7 + lean, headY, kInk);
  // body
  c.Fill(7 + lean / 2, bodyY, 5, bodyH, coat);
  // arms
  auto arm = [&](int x0, int y0, int x1, int y1) { c.Line(x0, y0, x1, y1, coat); c.Set(x1, y1, kSkin); };
  // One full swing takes eight phases: 0, 1, 2, 1, 0, -1, -2, -1. That matches the eight walking
  // images, so their cycle closes without a jump.
  const int swing = int(std::lround(2 * std::sin(phase * M_PI / 4)));
  switch (pose) {
    case Pose::kClimb:
      // Odd and even phases swap the limbs. In phase 0 the left hand is at row 4 and the right at
      // 7, while the right leg below is drawn 2 pixels shorter, so opposite hand and foot are
      // raised together.
      arm(7, bodyY + 1, 5, bodyY - 3 + (phase % 2) * 3);
      arm(12, bodyY + 1, 14, bodyY - (phase % 2) * 3);
      break;
    case Pose::kRope:
    case Pose::kFall:
      arm(7, bodyY + 1, 6 - swing / 2, 0);
      arm(12, bodyY + 1, 13 + swing / 2, 0);
      break;
    case Pose::kDig:
      arm(7, bodyY + 2, 2, bodyY + 6 + phase % 2);
      c.Line(1, bodyY + 5, 3, kTile - 2, kStoneDark);
      break;
    default:
      arm(7 + lean, bodyY + 1, 6 + swing + lean, bodyY + 5);
      arm(11, bodyY + 1, 12 - swing, bodyY + 5);
      break;
  }
  // legs
  const int legH = kTile - legY;
  if (legH > 0) {
    if (pose == Pose::kWalk || pose == Pose::kClimbOut) {
      // With swing 2 the feet end at columns 10 and 8, crossed; with -2 they end at 6 and 12, the
      // widest stride.
      c.Line(8, legY, 8 + swing, kTile - 1, trousers, 2);
      c.Line(10, legY, 10 - swing, kTile - 1, trousers, 2);
    } else if (pose == Pose::kClimb) {
      c.Fill(7, legY, 2, legH - (phase % 2) * 2, trousers);
      c.Fill(10, legY, 2, legH - ((phase + 1) % 2) * 2, trousers);
    } else {
      c.Fill(7 + lean / 2, legY, 2, legH, trousers);
      c.Fill(10 + lean / 2, legY, 2, legH, trousers);
    }
  }
  // Comes last so that it follows the finished silhouette, limbs and hat included.
  c.Outline(kInk);
  return c;
}

// The image layout of a figure (runner 0-49, enemy 0-40).
Canvas FigureFrame(int i, bool runner, uint32_t coat, uint32_t trousers, uint32_t hat) {
  // Each test relies on the ones above it for its lower bound, and subtracting the first index of
  // the range starts the phase at 0: image 14 is kClimb in phase 3. Moving a bound means changing
  // the subtraction in the next line too.
  if (i <= 2) return Person(Pose::kStand, i, coat, trousers, hat);
  if (i <= 10) return Person(Pose::kWalk, i - 3, coat, trousers, hat);
  if (i <= 18) return Person(Pose::kClimb, i - 11, coat, trousers, hat);
  if (i <= 26) return Person(Pose::kRope, i - 19, coat, trousers, hat);
  if (i <= 29) return Person(Pose::kFall, i - 27, coat, trousers, hat);
  if (i == 30) return Person(Pose::kSit, 0, coat, trousers, hat);
  if (i <= 32) return Person(Pose::kCrouch, i - 31, coat, trousers, hat);
  if (i <= 36) return Person(Pose::kRise, i - 33, coat, trousers, hat);
  // Up to 36 both figures share one layout. The enemy has to leave here, because the runner uses
  // the same numbers from 37 on for other poses.
  if (!runner) return Person(Pose::kClimbOut, i - 37, coat, trousers, hat);  // 37-40
  if (i <= 39) return Person(Pose::kHide, i - 37, coat, trousers, hat);
  if (i <= 42) return Person(Pose::kDig, i - 40, coat, trousers, hat);
  return Person(Pose::kDie, i - 43, coat, trousers, hat);  // 43-49
}

void Figures(Builder& b) {
  // Both lists are filled in image order, since the position in the set is the image number that
  // FigureFrame lays out.
  std::vector<uint32_t> runner, enemy;
  for (int i = 0; i < kRunnerImages; i++)
    runner.push_back(b.Pic(0x5E + uint32_t(i), FigureFrame(i, true, Rgb(60, 110, 230), Rgb(40, 40, 90), kRed)));
  for (int i = 0; i < kEnemyImages; i++)
    enemy.push_back(b.Pic(0x31 + uint32_t(i), FigureFrame(i, false, kRed, Rgb(70, 30, 30), Rgb(30, 30, 30))));
  // A set's id is one below its first image: runner images take 0x5E to 0x8F behind set 0x5D,
  // enemy images 0x31 to 0x59 behind set 0x30.
  b.Set(0x5D, runner);
  b.Set(0x30, enemy);
}

// ---- items ----

Canvas Gem(int spin) {
  Canvas c(14, 14);
  // Half the width: 6, 4, 2, 4 for spins 0 to 3, so the four images loop as one turn from wide to
  // narrow and back.
  const int w = spin == 0 ? 6 : spin == 2 ? 2 : 4;  // its width turns
  c.Triangle(7 - w, 6, 7 + w, 6, 7, 13, kCyan);
  c.Triangle(7 - w, 6, 7 + w, 6, 7, 1, kWhite);
  c.Line(7, 1, 7, 13, Rgb(30, 120, 170));
  c.Outline(kInk);
  return c;
}

Canvas ScoreBonus() { return vtcontent::CoinPicture(16, kGold, kGoldDark); }

Canvas SpeedBonus() {
  Canvas c(16, 16);
  c.Triangle(10, 0, 3, 9, 8, 9, kGold);
  c.Triangle(8, 7, 13, 7, 5, 15, kGold);
  c.Outline(kInk);
  return c;
}

Canvas Flag() {
  Canvas c(18, 16);
  c.Fill(2, 0, 2, 16, kWoodDark);
  c.Fill(4, 1, 12, 8, kWhite);
  c.Frame(4, 1, 12, 8, kInk);
  return c;
}

void Items(Builder& b) {
  b.Pic(0x06, Flag());
  b.Set(0x05, {b.Dib(0x06)});
  // Spins 0 to 3 land on 0x08 to 0x0B, the very range the set below takes in; another gem image
  // would need both changed.
  for (int s = 0; s < 4; s++) b.Pic(0x08 + uint32_t(s), Gem(s));
  b.Set(0x07, b.Range(0x08, 0x0B));
  b.Pic(0x0D, ScoreBonus());
  b.Set(0x0C, {b.Dib(0x0D)});
  b.Pic(0x0F, SpeedBonus());
  b.Set(0x0E, {b.Dib(0x0F)});
}

// ---- the frames 0x00820011 to 0x0082002F: holes, the exit signal, spawn
// points and hide spots ----

// A hole being dug (0 to 3: more of the brick gone) or refilling.
Canvas HoleFrame(int step) {
  // Starts from style 0, the brick of tile member 2. Each step clears 5 more rows from the top and
  // thins the next 5 by one pixel in five for a ragged edge: step 0 empties rows 0 to 4 and
  // speckles 5 to 9, step 3 leaves nothing.
  Canvas c = Brick(0);
  for (int y = 0; y < kTile; y++)
    for (int x = 0; x < kTile; x++)
      if (y < (step + 1) * 5 || ((x * 7 + y * 3) % 5 == 0 && y < (step + 2) * 5)) c.Set(x, y, 0);
  return c;
}

Canvas ExitSignal() {
  Canvas c(40, 16);
  c.Panel(0, 0, 40, 16, kExitDark, kInk, 3);
  c.TextCentred(20, 4, "EXIT", kWhite);
  return c;
}

// A spawn point's portal: idle glow (0, 1), opening (2 to 4).
Canvas Portal(int step) {
  Canvas c(kTile, kTile);
  c.Fill(2, 16, 16, 4, kStoneDark);
  // The radius is 3 and 4 for the idle steps, then 6, 8 and 10 while opening. The disc is drawn
  // after the base and covers more of it as it grows.
  const int r = step <= 1 ? 3 + step : 4 + 2 * (step - 1);
  c.Disc(10, 12, r, step <= 1 ? kViolet : Rgb(230, 150, 250));
  c.Ring(10, 12, r, 1, kInk);
  return c;
}

// A hide spot's door: closed (0) to open (2); the refusing kind cracked.
Canvas Door(int open, bool refusing) {
  Canvas c(kTile, kTile);
  c.Fill(2, 1, 16, 19, kStoneDark);
  c.Fill(4, 3, 12, 17, Rgb(20, 20, 30));
  // The door leaf shrinks towards the left, 12, 7 and 2 pixels wide for open 0, 1 and 2. The crack
  // and the knob are placed from w, so they stay on the leaf; the knob moves from column 14 to 9
  // to 4.
  const int w = 12 - open * 5;
  c.Fill(4, 3, w, 17, refusing ? Rgb(140, 70, 50) : kWood);
  if (refusing) c.Line(4, 6, 4 + w - 1, 16, kInk);
  c.Set(4 + w - 2, 11, kGold);
  return c;
}

Canvas Filler(int i) {
  Canvas c(kTile, kTile);
  c.Disc(10, 10, 2 + i % 3, kStoneLight);
  return c;
}

void Frames(Builder& b) {
  // Each id in the range gets a picture. Those that no branch below claims, such as 0x12 or 0x28,
  // keep the filler dot.
  for (uint32_t id = 0x11; id <= 0x2F; id++) {
    Canvas c = Filler(int(id));
    if (id == 0x11) c = Blank();                                 // a hole closed: nothing over the brick
    else if (id >= 0x19 && id <= 0x1C) c = HoleFrame(int(id - 0x19));  // dug, refilled backwards
    else if (id == 0x16) c = ExitSignal();
    else if (id >= 0x23 && id <= 0x27) c = Portal(int(id - 0x23));
    else if (id >= 0x29 && id <= 0x2B) c = Door(int(id - 0x29), false);
    else if (id >= 0x2D && id <= 0x2F) c = Door(int(id - 0x2D), true);
    b.Pic(id, c);
  }
}

void Tiles(Builder& b) {
  std::vector<uint32_t> members;
  for (int t = 0; t < kTileMembers; t++) {
    const bool rope = t == 6 || t == 7;
    // The offset of -20 lifts a rope from the layer's cell below into its own row. CheckLevel
    // refuses a rope above a drawn cell because both pictures would need that one layer cell.
    members.push_back(b.Aux(TileOf(t), 0, rope ? -kTile : 0));
  }
  b.Set(0x10, members);
}

}  // namespace

bool BuildPictures(SlotFile& file) {
  // The parts use separate ids: Items 0x05 to 0x0F, Tiles the set 0x10, Frames 0x11 to 0x2F and
  // Figures 0x30 to 0x8F.
  return vtcontent::BuildPictureParts(file, kAuxBase, {Items, Frames, Figures, Tiles});
}

// ---- sounds ----

std::vector<uint32_t> BuildSounds(SlotFile& file) {
  using vtcontent::Wave;
  // Each of a length no other sound has (see <vtcontent/sound_effects.h>).
  const std::vector<vtcontent::SoundEffect> effects = {
      {1, {{0, 0.4, 200, 500, Wave::kTriangle, 0.35}, {0.1, 0.3, 0, 0, Wave::kNoise, 0.1}}, 0.417},  // respawn
      {2, {{0, 0.2, 300, 900, Wave::kSquare, 0.3}}, 0.227},                                            // spawn opens
      {3, {{0, 0.18, 180, 260, Wave::kSquare, 0.25}, {0, 0.18, 0, 0, Wave::kNoise, 0.1}}, 0.193},       // hide opens
      {4, {{0, 0.18, 260, 160, Wave::kSquare, 0.25}, {0, 0.18, 0, 0, Wave::kNoise, 0.1}}, 0.211},       // hide closes
      {5, {{0, 0.08, 1320, 1320, Wave::kSine, 0.4}, {0.07, 0.1, 1760, 1760, Wave::kSine, 0.4}}, 0.183},  // item
      {6,
       {{0, 0.12, 660, 660, Wave::kSquare, 0.3}, {0.12, 0.12, 880, 880, Wave::kSquare, 0.3},
        {0.24, 0.25, 1320, 1320, Wave::kSquare, 0.3}},
       0.523},  // the last item
      {7, {{0, 0.2, 0, 0, Wave::kNoise, 0.45, 0.002, 0.1}, {0, 0.1, 120, 60, Wave::kSine, 0.5}}, 0.233},  // dig
      {8, {{0, 0.3, 90, 140, Wave::kTriangle, 0.35}, {0, 0.3, 0, 0, Wave::kNoise, 0.15}}, 0.317},  // refill
      {9, {{0, 0.35, 800, 100, Wave::kSquare, 0.35}}, 0.373},                                       // enemy dies
      {10, {{0, 0.25, 500, 200, Wave::kTriangle, 0.4}}, 0.271},                                     // into a hole
      {11, {{0, 0.15, 150, 150, Wave::kSquare, 0.4}, {0.17, 0.15, 110, 110, Wave::kSquare, 0.4}}, 0.347},  // refused
      {12, {{0, 0.22, 400, 1200, Wave::kSine, 0.35}}, 0.243},                                       // throw
      {13, {{0, 0.08, 140, 60, Wave::kSine, 0.6, 0.001}}, 0.113},                                   // landing
      {14, {{0, 0.1, 990, 990, Wave::kSine, 0.35}, {0.1, 0.16, 1480, 1480, Wave::kSine, 0.35}}, 0.287},  // score bonus
      {15, {{0, 0.3, 300, 1800, Wave::kSquare, 0.25}}, 0.331},                                      // speed bonus
      {16, {{0, 0.12, 1200, 1600, Wave::kSine, 0.3}, {0.12, 0.12, 1600, 2000, Wave::kSine, 0.3}}, 0.263},  // bonus shows
      {17, {{0, 0.6, 600, 80, Wave::kTriangle, 0.4, 0.005, 0.2}}, 0.647},                           // runner dies
  };
  // The effects are numbered 1 to 17, matching the ids 0x01850001 to 0x01850011. A new one needs a
  // free number and a closing length unlike those above, such as 0.417 or 0.523.
  return vtcontent::PutSoundEffects(file, effects);
}

}  // namespace merrivane_content
