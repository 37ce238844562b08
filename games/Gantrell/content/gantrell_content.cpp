// Gantrell_content_generator <bin folder> <content folder>: writes the game's
// files into the bin folder: "Gantrell.kvd" (pictures, 16 bits), "GantrFX.kvd"
// (sounds), "Gantrell.Lvl" (the levels of <content folder>/levels in group
// 0x04860002) and "Gantrell.HTM" (the rules). Every level is read and checked
// first: a level that is refused writes nothing and the generator exits
// with 1.
#include "gantrell_art.h"
#include "gantrell_levels.h"
#include "gantrell_rules.h"

#include <vtcontent/game_generator.h>

int main(int argc, char** argv) {
  namespace gc = gantrell_content;
  vtcontent::GameGenerator game = {"Gantrell", vtcontent::FrameworkGame::kGantrell,
                                   vtcontent::PackLevels(gc::LoadLevels, gc::LevelRecord),
                                   gc::BuildPictures, gc::BuildSounds, gc::RulesPage};
  game.soundFile = "GantrFX.kvd";
  game.levelFile = "Gantrell.Lvl";
  return vtcontent::RunGameGenerator(argc, argv, game);
}
