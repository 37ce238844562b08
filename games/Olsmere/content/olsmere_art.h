// The pictures of "Olsmere.kvd", drawn in code, and the sounds of
// "OlsmeFX.kvd", synthesized.
#pragma once

#include <vtcontent/slot_file.h>

#include <cstdint>
#include <vector>

namespace olsmere_content {

// The tile size (every member of the tile group 0x008B0038): 20 x 20, so
// that a mask cell is 2 pixels and the world 400 x 300.
constexpr int kTile = 20;
constexpr int kTileMembers = 22;

// Every picture and set of the game's main file (key 0, 16 bits), besides
// the framework's records.
bool BuildPictures(vtcontent::SlotFile& file);
// The game's sound effects 0x01850001 to 0x01850007 and 0x01850009 to
// 0x01850010 (key 1); answers their ids for the sound group.
std::vector<uint32_t> BuildSounds(vtcontent::SlotFile& file);

}  // namespace olsmere_content
