// The test game's content generator: test_game_content <out> <in>.
// Writes the game's two own files with the framework's per-game records
// (TestGame.kvd under key 0, TestGameFX.kvd under key 1) and its two level
// packs (TestGameA.LVL, TestGameB.LVL under key 4): one group of level
// records each, whose member count is the number of levels of the pack. The
// level counts come from <in>/packs.txt ("<file> <levels>" a line).
#include <vtcontent/pixel_art.h>
#include <vtcontent/shared_content.h>
#include <vtcontent/slot_file.h>
#include <vtcontent/synth.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using vtcontent::Canvas;
using vtcontent::Rgb;

constexpr uint8_t kLevelKey = 4;
// The game's own records.
constexpr uint32_t kRunnerSet = 0x10;    // the player's runner, two frames
constexpr uint32_t kStarSet = 0x11;      // the stars that drift over the field
constexpr uint32_t kFieldPicture = 0x12; // the play field behind them
constexpr uint32_t kStepSound = 0x20;    // the effect of a scored step (the sound group's member)
constexpr uint32_t kLevelGroup = 0x00;   // in a level pack: the group of its levels

Canvas Runner(bool stride) {
  Canvas c(20, 28);
  c.Disc(10, 5, 4, Rgb(250, 220, 160));
  c.Fill(6, 10, 9, 10, Rgb(40, 160, 230));
  c.Line(8, 20, stride ? 3 : 7, 27, Rgb(30, 40, 110), 2);
  c.Line(12, 20, stride ? 17 : 13, 27, Rgb(30, 40, 110), 2);
  return c;
}

Canvas Star(int shade) {
  Canvas c(9, 9);
  const uint32_t col = Rgb(255, 230 - 30 * shade, 80 + 40 * shade);
  c.Line(4, 0, 4, 8, col);
  c.Line(0, 4, 8, 4, col);
  c.Disc(4, 4, 2, col);
  return c;
}

Canvas Field() {
  Canvas c(240, 296, Rgb(20, 70, 40));
  for (int y = 0; y < 296; y += 37) c.Fill(0, y, 240, 2, Rgb(30, 100, 55));
  c.Frame(0, 0, 240, 296, Rgb(200, 200, 120), 2);
  c.TextCentred(120, 276, "TEST GAME", Rgb(200, 230, 200), 1);
  return c;
}

// A level record: its number and pack in text.
bool WritePack(const std::string& out, const std::string& file, int levels) {
  vtcontent::SlotFile pack(kLevelKey, 16);
  std::vector<uint32_t> members;
  for (int i = 0; i < levels; ++i) {
    const std::string text = file + " level " + std::to_string(i + 1);
    const uint32_t id = pack.PutString(uint32_t(1 + i), std::u16string(text.begin(), text.end()));
    members.push_back(id);
  }
  pack.PutGroup(kLevelGroup, members);
  std::string error;
  if (!pack.Ok() || !pack.WriteFile(out + "/" + file, &error)) {
    std::fprintf(stderr, "%s: %s\n", file.c_str(), pack.Ok() ? error.c_str() : pack.Error().c_str());
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s <output folder> <content folder>\n", argv[0]);
    return 2;
  }
  const std::string out = argv[1], in = argv[2];

  vtcontent::SlotFile main(vtcontent::kGameKey, 16);
  vtcontent::SlotFile sounds(vtcontent::kGameSoundKey, 0);
  const uint32_t step = sounds.PutSound(
      kStepSound, kvd::MakePcmSound(vtcontent::kSampleRate, 1, 8,
                                    vtcontent::ToPcm8(vtcontent::Synthesize(
                                        {{0, 0.05, 660, 990, vtcontent::Wave::kSquare, 0.5}}, 0.06))));
  if (!vtcontent::AddFrameworkGameRecords(main, sounds, vtcontent::FrameworkGame::kOlsmere, {step})) {
    std::fprintf(stderr, "TestGame: the framework's records: %s\n",
                 main.Ok() ? sounds.Error().c_str() : main.Error().c_str());
    return 1;
  }
  main.PutSet(kRunnerSet, {main.PutPicture(main.NextFree(0x40), Runner(false), 0, 0),
                           main.PutPicture(main.NextFree(0x40), Runner(true), 0, 0)});
  std::vector<uint32_t> stars;
  for (int i = 0; i < 3; ++i) stars.push_back(main.PutPicture(main.NextFree(0x40), Star(i), 0, 0));
  main.PutSet(kStarSet, stars);
  main.PutPicture(kFieldPicture, Field(), 0, 12, true);

  std::string error;
  if (!main.Ok() || !main.WriteFile(out + "/TestGame.kvd", &error)) {
    std::fprintf(stderr, "TestGame.kvd: %s\n", main.Ok() ? error.c_str() : main.Error().c_str());
    return 1;
  }
  if (!sounds.Ok() || !sounds.WriteFile(out + "/TestGameFX.kvd", &error)) {
    std::fprintf(stderr, "TestGameFX.kvd: %s\n", sounds.Ok() ? error.c_str() : sounds.Error().c_str());
    return 1;
  }

  std::ifstream list(in + "/packs.txt");
  int packs = 0;
  for (std::string line; std::getline(list, line);) {
    std::istringstream words(line);
    std::string file;
    int levels = 0;
    if (line.empty() || line[0] == '#') continue;
    if (!(words >> file >> levels) || levels < 1 || levels > 200) {
      std::fprintf(stderr, "%s/packs.txt: bad line \"%s\"\n", in.c_str(), line.c_str());
      return 1;
    }
    if (!WritePack(out, file, levels)) return 1;
    ++packs;
  }
  if (packs != 2) {
    std::fprintf(stderr, "%s/packs.txt: two level packs expected, %d found\n", in.c_str(), packs);
    return 1;
  }
  return 0;
}
