// SlotFile: a resource file put together by directory index. The records are
// placed at the indices their ids name, in any order; the indices left between
// them are filled with empty data records, and the file is written through
// the resource-file writer in directory order.
#pragma once

#include <vtcontent/pixel_art.h>

#include <kvd_writer.h>

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace vtcontent {

class SlotFile {
 public:
  // key: the resource key the file is bound to (the high byte of its ids).
  SlotFile(uint8_t key, uint16_t bitDepth);

  uint8_t Key() const { return key_; }
  uint16_t BitDepth() const { return bitDepth_; }
  // The id of a record of this file.
  uint32_t Id(uint32_t type, uint32_t index) const { return kvd::MakeId(key_, type, index); }

  // Each Put answers the record's id; a taken index, or a record that cannot
  // be encoded, answers 0 and is kept as the file's fault.
  uint32_t PutDib(uint32_t index, const kvd::Dib& dib);
  // A picture: run-length coded (0 pixels transparent), anchored so that its
  // centre lies at (x, y).
  uint32_t PutPicture(uint32_t index, const Canvas& canvas, int x = 0, int y = 0, bool opaque = false);
  uint32_t PutPalette(uint32_t index, const std::vector<kvd::PaletteEntry>& entries);
  uint32_t PutSound(uint32_t index, const kvd::Sound& sound);
  uint32_t PutGroup(uint32_t index, const std::vector<uint32_t>& ids);
  uint32_t PutDibRef(uint32_t index, uint32_t dibId, int x, int y);
  uint32_t PutDibList(uint32_t index, const std::vector<uint32_t>& ids);
  // A sprite set (a group of the extended form).
  uint32_t PutSet(uint32_t index, const std::vector<uint32_t>& ids);
  uint32_t PutString(uint32_t index, const std::u16string& text);

  bool Has(uint32_t index) const { return records_.count(index) != 0; }
  // The first index from `from` on that holds no record.
  uint32_t NextFree(uint32_t from) const;
  // The record type at index; RESTYPE_NONE when none.
  uint16_t TypeAt(uint32_t index) const;

  bool Ok() const { return error_.empty(); }
  const std::string& Error() const { return error_; }
  bool Build(kvd::Bytes* out, std::string* error = nullptr) const;
  bool WriteFile(const std::string& path, std::string* error = nullptr) const;

 private:
  struct Slot {
    uint16_t type;
    std::function<void(kvd::Writer&)> add;
  };
  uint32_t Put(uint32_t index, uint16_t type, std::function<void(kvd::Writer&)> add);
  bool Fill(kvd::Writer& writer, std::string* error) const;

  uint8_t key_;
  uint16_t bitDepth_;
  std::map<uint32_t, Slot> records_;
  std::string error_;
};

}  // namespace vtcontent
