// The text markup of the text draw objects: arbitrary UTF-16 text parses or
// is refused; the items that come out lie inside the buffer and end with the
// end item.
#include <windows.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

#include <quarrin/text_markup.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<WCHAR> text(size / 2 + 1, 0);
  for (size_t i = 0; i + 1 < size; i += 2) text[i / 2] = WCHAR(data[i] | data[i + 1] << 8);
  MARKUPBUFFER buffer = {};
  const BOOL ok = MarkupParse(text.data(), buffer);
  if (buffer.bytes.Size() > buffer.bytes.Capacity()) std::abort();
  bool ended = false;
  for (MARKUPITEM* item = MarkupFirst(buffer); item; item = MarkupNext(buffer, item)) {
    const BYTE* end = reinterpret_cast<const BYTE*>(item->Text() + item->length);
    if (end > buffer.bytes.Data() + buffer.bytes.Size()) std::abort();
    if (item->kind == MARKUP_RUN && item->length > kMarkupMaxRun) std::abort();
    if (item->kind == MARKUP_FACENAME && item->length > kMarkupMaxFace) std::abort();
    if (item->kind == MARKUP_END) ended = true;
  }
  if (ok && !ended) std::abort();
  MarkupFree(buffer);
  return 0;
}
