// Merrivane_content_generator <bin folder> <content folder>: writes the
// game's files into the bin folder: "Merrivane.kvd" (pictures, 16 bits),
// "MerrivaneFX.kvd" (sounds), "Merrivane.LVL" (the levels of
// <content folder>/levels: the maps in group 0x04860002, their spot lists
// in group 0x04860003) and "Merrivane.HTM" (the rules). Every level is read
// and checked first: a level that is refused writes nothing and the
// generator exits with 1.
#include "merrivane_art.h"
#include "merrivane_levels.h"
#include "merrivane_rules.h"

#include <vtcontent/game_generator.h>

int main(int argc, char** argv) {
  namespace gc = merrivane_content;
  vtcontent::GameGenerator game = {
      "Merrivane", vtcontent::FrameworkGame::kMerrivane,
      [](const std::string& folder, std::vector<vtcontent::PackedLevel>* out, std::string* error) {
        std::vector<gc::Level> levels;
        if (!gc::LoadLevels(folder, &levels, error)) return false;
        for (const gc::Level& level : levels) out->push_back({level.name, gc::MapRecord(level), gc::SpotRecord(level)});
        return true;
      },
      gc::BuildPictures, gc::BuildSounds, gc::RulesPage};
  game.companionGroup = true;
  return vtcontent::RunGameGenerator(argc, argv, game);
}
