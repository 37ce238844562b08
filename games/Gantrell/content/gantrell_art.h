// The pictures of "Gantrell.kvd", drawn in code, and the sounds of
// "GantrFX.kvd", synthesized.
#pragma once

#include <vtcontent/slot_file.h>

#include <cstdint>
#include <vector>

namespace gantrell_content {

// Every brick and fixed image. On the 240-pixel screen the field's 18
// columns of 12 pixels leave one on each side for its walls.
constexpr int kCellWidth = 12;
constexpr int kCellHeight = 8;

// Every picture and set of the game's main file (key 0, 16 bits), besides
// the framework's records.
bool BuildPictures(vtcontent::SlotFile& file);
// The game's sound effects 0x01850001 to 0x0185000F (key 1); answers their
// ids for the sound group.
std::vector<uint32_t> BuildSounds(vtcontent::SlotFile& file);

}  // namespace gantrell_content
