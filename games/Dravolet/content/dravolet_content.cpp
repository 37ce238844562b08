// Dravolet_content_generator <bin folder> <content folder>: writes the game's
// files into the bin folder: "Dravolet.kvd" (pictures, 16 bits),
// "DravoletFX.kvd" (sounds), "Dravolet.LVL" (the levels of
// <content folder>/levels, group 0x04860002) and "Dravolet.HTM" (the rules).
// Every level is read and checked first: a level that is refused writes
// nothing and the generator exits with 1.
#include "dravolet_art.h"
#include "dravolet_levels.h"
#include "dravolet_rules.h"

#include <vtcontent/game_generator.h>

int main(int argc, char** argv) {
  namespace gc = dravolet_content;
  const vtcontent::GameGenerator game = {"Dravolet", vtcontent::FrameworkGame::kDravolet,
                                         vtcontent::PackLevels(gc::LoadLevels, gc::LevelRecord), gc::BuildPictures,
                                         gc::BuildSounds, gc::RulesPage};
  return vtcontent::RunGameGenerator(argc, argv, game);
}
