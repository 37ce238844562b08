/*
 * Stores pictures in free slots of a file, running a list of part functions in order on one shared
 * builder.
 */
#include <vtcontent/picture_builder.h>

namespace vtcontent {

uint32_t PictureBuilder::Aux(const Canvas& c, int x, int y, bool opaque) {
  // next_ stays on the slot just written, so the following call relies on NextFree passing over
  // it.
  next_ = file_.NextFree(next_);
  return file_.PutPicture(next_, c, x, y, opaque);
}

std::vector<uint32_t> PictureBuilder::Range(uint32_t first, uint32_t last, uint32_t type) const {
  std::vector<uint32_t> ids;
  for (uint32_t i = first; i <= last; ++i) ids.push_back(file_.Id(type, i));
  return ids;
}

bool BuildPictureParts(SlotFile& file, uint32_t auxBase, std::initializer_list<PicturePart> parts) {
  PictureBuilder b(file, auxBase);
  for (PicturePart part : parts) part(b);
  return file.Ok();
}

}  // namespace vtcontent
