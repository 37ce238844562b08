// Olsmere_content_generator <bin folder> <content folder>: writes the game's
// files into the bin folder: "Olsmere.kvd" (pictures, 16 bits), "OlsmeFX.kvd"
// (sounds), "Olsmere.lvl" (the levels of <content folder>/levels: the tile
// maps in group 0x04860002, their masks in group 0x04860003) and
// "Olsmere.HTM" (the rules). Every level is read and checked first: a level
// that is refused writes nothing and the generator exits with 1.
#include "olsmere_art.h"
#include "olsmere_levels.h"
#include "olsmere_rules.h"

#include <vtcontent/game_generator.h>

int main(int argc, char** argv) {
  namespace gc = olsmere_content;
  vtcontent::GameGenerator game = {
      "Olsmere", vtcontent::FrameworkGame::kOlsmere,
      [](const std::string& folder, std::vector<vtcontent::PackedLevel>* out, std::string* error) {
        std::vector<gc::Level> levels;
        if (!gc::LoadLevels(folder, &levels, error)) return false;
        for (const gc::Level& level : levels) out->push_back({level.name, gc::MapRecord(level), gc::MaskRecord(level)});
        return true;
      },
      gc::BuildPictures, gc::BuildSounds, gc::RulesPage};
  game.companionGroup = true;
  game.soundFile = "OlsmeFX.kvd";
  game.levelFile = "Olsmere.lvl";
  return vtcontent::RunGameGenerator(argc, argv, game);
}
