// Where the test game's first script shows its tallies, the strokes of every
// label and digit that must be seen, and the gaps between them that nothing
// may cover: "LEVEL 1" (one player), "PLAYER 1" / "PLAYER 2" over "LEVEL 2"
// (two players), and the bonus picture over "BONUS" and its count with the
// code banner under them. Checked on the headless shots and on the ones the
// SDL2 window gives.
#pragma once

#include <string>
#include <vector>

namespace testgame {

constexpr unsigned kTallyGold = 0xEFC352;   // the labels, the digits, the picture, the banner's frame
constexpr unsigned kTallyWhite = 0xFFFBFF;  // the player labels
constexpr unsigned kBannerFace = 0xCECBD6;  // a code digit's face, just under its top

struct TallyProbe {
  const char* shot;
  const char* what;
  int x0, y0, x1, y1;  // a horizontal or vertical run of pixels, both ends in
  unsigned colour;     // 0xRRGGBB
  bool same;           // every pixel is colour (false: none is)
};

inline const std::vector<TallyProbe>& TallyProbes() {
  static const std::vector<TallyProbe> probes = {
      {"tally1.png", "the L of LEVEL", 59, 149, 59, 169, kTallyGold, true},
      {"tally1.png", "the foot of that L", 59, 168, 71, 168, kTallyGold, true},
      {"tally1.png", "the digit 1", 164, 150, 164, 166, kTallyGold, true},
      {"tally1.png", "the gap between LEVEL and 1", 136, 159, 156, 159, kTallyGold, false},
      {"tally_p1.png", "the P of PLAYER", 73, 144, 73, 157, kTallyWhite, true},
      {"tally_p1.png", "the 1 of PLAYER 1", 162, 148, 162, 157, kTallyWhite, true},
      {"tally_p1.png", "the L of LEVEL under it", 59, 162, 59, 182, kTallyGold, true},
      {"tally_p1.png", "the foot of the digit 2", 158, 181, 170, 181, kTallyGold, true},
      {"tally_p1.png", "the gap between PLAYER 1 and LEVEL", 60, 160, 180, 160, kTallyGold, false},
      {"tally_p2.png", "the P of PLAYER", 73, 144, 73, 157, kTallyWhite, true},
      {"tally_p2.png", "the foot of the 2 of PLAYER 2", 157, 156, 166, 156, kTallyWhite, true},
      {"tally_p2.png", "the L of LEVEL under it", 59, 162, 59, 182, kTallyGold, true},
      {"bonus.png", "the bonus picture's cup", 110, 80, 130, 80, kTallyGold, true},
      {"bonus.png", "the B of BONUS", 41, 174, 41, 194, kTallyGold, true},
      {"bonus.png", "the top of the count's first digit", 141, 175, 152, 175, kTallyGold, true},
      {"bonus.png", "the top of its second digit", 159, 175, 170, 175, kTallyGold, true},
      {"bonus.png", "the gap between the picture and BONUS", 30, 140, 210, 140, kTallyGold, false},
      {"bonus.png", "the gap between the count and the banner", 40, 199, 200, 199, kTallyGold, false},
      {"bonus.png", "the top of the banner's frames", 78, 205, 161, 205, kTallyGold, true},
      {"bonus.png", "the face of the code's first digit", 84, 209, 96, 209, kBannerFace, true},
      {"bonus.png", "the face of its last digit", 144, 209, 156, 209, kBannerFace, true},
  };
  return probes;
}

inline std::vector<std::string> TallyShots() { return {"tally1.png", "tally_p1.png", "tally_p2.png", "bonus.png"}; }

// The probes of shot that fail on a 240-pixel-wide picture, one line each.
inline std::vector<std::string> TallyFaults(const std::string& shot, const std::vector<unsigned>& px, int width) {
  std::vector<std::string> faults;
  for (const TallyProbe& p : TallyProbes()) {
    if (shot != p.shot) continue;
    const int dx = p.x1 > p.x0 ? 1 : 0, dy = p.y1 > p.y0 ? 1 : 0;
    int bad = 0;
    for (int x = p.x0, y = p.y0; x <= p.x1 && y <= p.y1; x += dx, y += dy) {
      const size_t at = size_t(y) * size_t(width) + size_t(x);
      const bool is = at < px.size() && (px[at] & 0xFFFFFF) == p.colour;
      bad += is != p.same;
      if (!dx && !dy) break;
    }
    if (bad)
      faults.push_back(shot + ": " + p.what + " (" + std::to_string(p.x0) + ", " + std::to_string(p.y0) + ") - (" +
                       std::to_string(p.x1) + ", " + std::to_string(p.y1) + "): " + std::to_string(bad) +
                       " pixels " + (p.same ? "not in its colour" : "covered"));
  }
  return faults;
}

}  // namespace testgame
