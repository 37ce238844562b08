// GamePattern_content_generator <bin folder> <content folder>: writes the
// game's files into the bin folder: "GamePattern.kvd" (the piece's picture,
// 16 bits), "GamePatternFX.kvd" (the won level's sound), "GamePattern.LVL"
// (the levels of <content folder>/levels in group 0x04860002, each the record
// of scenes/level_format.h) and "GamePattern.HTM" (the rules). Every level is
// read and checked first: a level that is refused writes nothing and the
// generator exits with 1.
//
// The skeleton is not one of the pack: the framework's records of its files
// (palettes, title picture, preload and sound groups) are the first game's.
#include "../scenes/level_format.h"
#include "../scenes/pattern_ids.h"

#include <vtcontent/game_generator.h>
#include <vtcontent/sound_effects.h>

#include <cstdio>
#include <sstream>

namespace {

struct Level {
  std::string name;
  pattern_level::LEVEL level;
};

// "<column> <row>" on the first line that is not a '#' comment.
bool ParseLevel(const std::string& name, const std::string& text, Level* out, std::string* error) {
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    int column = -1, row = -1;
    std::string rest;
    if (!(fields >> column >> row) || (fields >> rest) || column < 0 || column > 255 || row < 0 || row > 255) break;
    const uint8_t record[pattern_level::kRecordSize] = {uint8_t(column), uint8_t(row)};
    const pattern_level::Refusal why = pattern_level::ReadRecord(record, sizeof record, &out->level);
    if (why != pattern_level::Refusal::kNone) {
      *error = name + ": " + pattern_level::RefusalText(why);
      return false;
    }
    out->name = name;
    return true;
  }
  *error = name + ": no line \"<column> <row>\"";
  return false;
}

bool CheckLevel(const Level&, std::string*) { return true; }

bool LoadLevels(const std::string& folder, std::vector<Level>* out, std::string* error) {
  return vtcontent::LoadLevelFiles<Level>(folder, ParseLevel, CheckLevel, out, error);
}

std::vector<uint8_t> LevelRecord(const Level& level) {
  return {uint8_t(level.level.column), uint8_t(level.level.row)};
}

// The piece: a gold disc with a dark ring, one cell across.
bool BuildPictures(vtcontent::SlotFile& file) {
  vtcontent::Canvas piece(pattern_level::kCell, pattern_level::kCell);
  piece.Disc(10, 10, 9, vtcontent::kInk);
  piece.Disc(10, 10, 7, vtcontent::Rgb(250, 200, 40));
  return file.PutPicture(pattern_ids::IndexOf(pattern_ids::kPieceImage), piece) != 0;
}

std::vector<uint32_t> BuildSounds(vtcontent::SlotFile& file) {
  // Of a length no other sound has (see <vtcontent/sound_effects.h>).
  return vtcontent::PutSoundEffects(file, {{pattern_ids::IndexOf(pattern_ids::kSoundWon), {{0, 0.2, 600, 1200, vtcontent::Wave::kSine, 0.35}}, 0.2087}});
}

std::string RulesPage() {
  return R"(<html>
<head><title>GamePattern</title></head>
<body>
<h1>GamePattern</h1>
<p>A gold piece stands on the board. Tap it: the level is won and gives 100
points, and the next level begins.</p>
</body>
</html>
)";
}

}  // namespace

int main(int argc, char** argv) {
  const vtcontent::GameGenerator game = {"GamePattern", vtcontent::FrameworkGame::kNubrane,
                                         vtcontent::PackLevels(LoadLevels, LevelRecord), BuildPictures, BuildSounds,
                                         RulesPage};
  return vtcontent::RunGameGenerator(argc, argv, game);
}
