// The pictures of "Dravolet.kvd", drawn in code, and the sounds of
// "DravoletFX.kvd", synthesized.
#pragma once

#include <vtcontent/slot_file.h>

#include <cstdint>
#include <vector>

namespace dravolet_content {

// The tile size of the grid (the image 0x00820168 and every tile).
constexpr int kTile = 20;

// Every picture, positioned picture and set of the game's main file (key 0,
// 16 bits), besides the framework's records.
bool BuildPictures(vtcontent::SlotFile& file);
// The game's sound effects (key 1); answers their ids for the sound group.
std::vector<uint32_t> BuildSounds(vtcontent::SlotFile& file);

}  // namespace dravolet_content
