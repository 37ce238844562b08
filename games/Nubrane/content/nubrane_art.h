// The pictures of "Nubrane.kvd", drawn in code, and the sounds of
// "NubraneFX.kvd", synthesized.
#pragma once

#include <vtcontent/slot_file.h>

#include <cstdint>
#include <vector>

namespace nubrane_content {

// Every picture, positioned picture, list and set of the game's main file
// (key 0, 16 bits), besides the framework's records.
bool BuildPictures(vtcontent::SlotFile& file);
// The game's sound effects (key 1); answers their ids for the sound group.
std::vector<uint32_t> BuildSounds(vtcontent::SlotFile& file);

}  // namespace nubrane_content
