// PictureBuilder: puts a generator's pictures into a SlotFile, the ones that
// have their own index and the members of lists and sets that no piece names
// (placed one after another at the free indices from a base on).
#pragma once

#include <vtcontent/slot_file.h>

#include <cstdint>
#include <initializer_list>
#include <vector>

namespace vtcontent {

class PictureBuilder {
 public:
  // auxBase: the first index the unnamed members may take.
  PictureBuilder(SlotFile& file, uint32_t auxBase) : file_(file), next_(auxBase) {}

  SlotFile& File() { return file_; }

  // A picture at index, its centre at (x, y); answers its id (0 on a fault).
  uint32_t Pic(uint32_t index, const Canvas& c, int x = 0, int y = 0, bool opaque = false) {
    return file_.PutPicture(index, c, x, y, opaque);
  }
  // A picture at the next free index from the base on.
  uint32_t Aux(const Canvas& c, int x = 0, int y = 0, bool opaque = false);
  uint32_t Ref(uint32_t index, uint32_t dib, int x, int y) { return file_.PutDibRef(index, dib, x, y); }
  uint32_t List(uint32_t index, const std::vector<uint32_t>& ids) { return file_.PutDibList(index, ids); }
  uint32_t Set(uint32_t index, const std::vector<uint32_t>& ids) { return file_.PutSet(index, ids); }

  // The ids of the file's records at an index, by their type.
  uint32_t Dib(uint32_t index) const { return file_.Id(kvd::RESTYPE_DIB, index); }
  uint32_t DibRef(uint32_t index) const { return file_.Id(kvd::RESTYPE_DIBREF, index); }
  uint32_t DibList(uint32_t index) const { return file_.Id(kvd::RESTYPE_DIBLIST, index); }
  // The ids of the indices first to last (both in), of one type.
  std::vector<uint32_t> Range(uint32_t first, uint32_t last, uint32_t type = kvd::RESTYPE_DIB) const;

 private:
  SlotFile& file_;
  uint32_t next_;
};

// A game's pictures: its parts, each a function that puts one family of
// pictures, called in order on one builder whose unnamed members start at
// auxBase. FALSE on a fault kept in the file.
using PicturePart = void (*)(PictureBuilder&);
bool BuildPictureParts(SlotFile& file, uint32_t auxBase, std::initializer_list<PicturePart> parts);

}  // namespace vtcontent
