// The names a game's picture generator draws with, brought in by one line
// (using namespace vtcontent::art_names;) inside the generator's own namespace.
#pragma once

#include <vtcontent/picture_builder.h>
#include <vtcontent/pixel_art.h>
#include <vtcontent/slot_file.h>

namespace vtcontent::art_names {

using vtcontent::Canvas;
using vtcontent::Glaze;
using vtcontent::kInk;
using vtcontent::kSkin;
using vtcontent::kWhite;
using vtcontent::Rgb;
using vtcontent::SlotFile;
using Builder = vtcontent::PictureBuilder;

}  // namespace vtcontent::art_names
