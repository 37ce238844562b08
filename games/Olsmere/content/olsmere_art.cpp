#include "olsmere_art.h"

namespace olsmere_content {

bool BuildPictures(vtcontent::SlotFile& file) { return file.Ok(); }

std::vector<uint32_t> BuildSounds(vtcontent::SlotFile&) { return {}; }

}  // namespace olsmere_content
