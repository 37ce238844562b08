// Nubrane_content_generator <bin folder> <content folder>: writes the game's
// files into the bin folder: "Nubrane.kvd" (pictures, 16 bits),
// "NubraneFX.kvd" (sounds), "Nubrane.LVL" (the levels of
// <content folder>/levels, group 0x04860002) and "Nubrane.HTM" (the rules).
// Every level is read and checked first: a level that is refused writes
// nothing and the generator exits with 1.
#include "nubrane_art.h"
#include "nubrane_levels.h"
#include "nubrane_rules.h"

#include <vtcontent/game_generator.h>

int main(int argc, char** argv) {
  namespace gc = nubrane_content;
  const vtcontent::GameGenerator game = {"Nubrane", vtcontent::FrameworkGame::kNubrane,
                                         vtcontent::PackLevels(gc::LoadLevels, gc::LevelRecord), gc::BuildPictures,
                                         gc::BuildSounds, gc::RulesPage};
  return vtcontent::RunGameGenerator(argc, argv, game);
}
