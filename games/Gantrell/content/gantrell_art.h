// The pictures of "Gantrell.kvd", drawn in code, and the sounds of
// "GantrFX.kvd", synthesized.
#pragma once

#include <vtcontent/slot_file.h>

#include <cstdint>
#include <vector>

namespace gantrell_content {

constexpr int kCellWidth = 16;  // every brick and fixed image
constexpr int kCellHeight = 8;

// Every picture and set of the game's main file (key 0, 16 bits), besides
// the framework's records.
bool BuildPictures(vtcontent::SlotFile& file);
// The game's sound effects 0x01850001 to 0x0185000F (key 1); answers their
// ids for the sound group.
std::vector<uint32_t> BuildSounds(vtcontent::SlotFile& file);

}  // namespace gantrell_content
