/*
 * Gathers records at indices the caller picks, in any order, and hands them to a kvd::Writer in
 * ascending order, since the writer numbers records by arrival. Each Put method stores a type and
 * a closure in one shared map and returns an id, or 0 on failure. The closures run when Build or
 * WriteFile calls Fill. The first failed Put leaves its message in error_, after which Fill
 * refuses to write anything.
 */
#include <vtcontent/slot_file.h>

namespace vtcontent {

SlotFile::SlotFile(uint8_t key, uint16_t bitDepth) : key_(key), bitDepth_(bitDepth) {}

uint32_t SlotFile::Put(uint32_t index, uint16_t type, std::function<void(kvd::Writer&)> add) {
  if (index > 0xFFFF) {
    if (error_.empty()) error_ = "index beyond the directory's range";
    return 0;
  }
  // The record already stored stays; a second one for the same index marks the whole file as
  // failed.
  if (records_.count(index)) {
    if (error_.empty()) error_ = "index " + std::to_string(index) + " is taken twice";
    return 0;
  }
  records_[index] = Slot{type, std::move(add)};
  return Id(type, index);
}

uint32_t SlotFile::PutDib(uint32_t index, const kvd::Dib& dib) {
  // The closure holds its own copy, so the caller's bitmap may change or go away before Build.
  return Put(index, kvd::RESTYPE_DIB, [dib](kvd::Writer& w) { w.AddDib(dib); });
}

uint32_t SlotFile::PutPicture(uint32_t index, const Canvas& canvas, int x, int y, bool opaque) {
  kvd::Dib dib;
  std::string error;
  // Encoded here rather than in Fill, so a failure is reported under the picture's index. Opaque
  // pictures become plain rows, others coded rows with a 16-bit row table.
  if (!kvd::MakeDib(canvas.Width(), canvas.Height(), x, y, 16, canvas.Pixels(), !opaque, false,
                    opaque ? kvd::DIBREC_OPAQUE : 0, &dib, &error)) {
    if (error_.empty()) error_ = "picture " + std::to_string(index) + ": " + error;
    return 0;
  }
  return PutDib(index, dib);
}

uint32_t SlotFile::PutPalette(uint32_t index, const std::vector<kvd::PaletteEntry>& entries) {
  return Put(index, kvd::RESTYPE_PALETTE, [entries](kvd::Writer& w) { w.AddPalette(entries); });
}

uint32_t SlotFile::PutSound(uint32_t index, const kvd::Sound& sound) {
  return Put(index, kvd::RESTYPE_SOUND, [sound](kvd::Writer& w) { w.AddSound(sound); });
}

uint32_t SlotFile::PutGroup(uint32_t index, const std::vector<uint32_t>& ids) {
  return Put(index, kvd::RESTYPE_GROUP, [ids](kvd::Writer& w) { w.AddGroup(ids); });
}

uint32_t SlotFile::PutDibRef(uint32_t index, uint32_t dibId, int x, int y) {
  return Put(index, kvd::RESTYPE_DIBREF,
             [dibId, x, y](kvd::Writer& w) { w.AddDibRef(dibId, int16_t(x), int16_t(y)); });
}

uint32_t SlotFile::PutDibList(uint32_t index, const std::vector<uint32_t>& ids) {
  return Put(index, kvd::RESTYPE_DIBLIST, [ids](kvd::Writer& w) { w.AddDibList(ids); });
}

uint32_t SlotFile::PutSet(uint32_t index, const std::vector<uint32_t>& ids) {
  return Put(index, kvd::RESTYPE_GROUPEX, [ids](kvd::Writer& w) { w.AddGroupEx(ids); });
}

uint32_t SlotFile::PutString(uint32_t index, const std::u16string& text) {
  return Put(index, kvd::RESTYPE_STRING, [text](kvd::Writer& w) { w.AddString(text); });
}

// Returns from itself when it is free. The result may exceed 0xFFFF, which Put refuses.
uint32_t SlotFile::NextFree(uint32_t from) const {
  while (records_.count(from)) ++from;
  return from;
}

uint16_t SlotFile::TypeAt(uint32_t index) const {
  auto it = records_.find(index);
  return it == records_.end() ? uint16_t(kvd::RESTYPE_NONE) : it->second.type;
}

bool SlotFile::Fill(kvd::Writer& writer, std::string* error) const {
  if (!error_.empty()) {
    if (error) *error = error_;
    return false;
  }
  // Tracks the writer's record count: with records at 0 and 3, empty ones go in at 1 and 2, so the
  // last lands on index 3.
  uint32_t next = 0;
  for (const auto& [index, slot] : records_) {
    // The indices between records hold empty data records.
    while (next < index) {
      writer.AddBlob({});
      ++next;
    }
    slot.add(writer);
    ++next;
    if (writer.Count() != next) {
      if (error) *error = "record " + std::to_string(index) + " was not placed: " + writer.Error();
      return false;
    }
  }
  return true;
}

bool SlotFile::Build(kvd::Bytes* out, std::string* error) const {
  kvd::Writer writer(bitDepth_);
  if (!Fill(writer, error)) return false;
  return writer.Build(out, error);
}

bool SlotFile::WriteFile(const std::string& path, std::string* error) const {
  kvd::Writer writer(bitDepth_);
  if (!Fill(writer, error)) return false;
  return writer.WriteFile(path, error);
}

}  // namespace vtcontent
