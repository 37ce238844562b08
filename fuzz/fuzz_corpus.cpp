// Writes the seed corpora of the platform's and the libraries' parsers other
// than the resource file: fuzz_corpus <folder> makes <folder>/fuzz_<name>/.
#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// Stores the low byte first and drops bits above 16, so 0x12345 is written as 45 23.
void Put16(Bytes& b, unsigned v) {
  b.push_back(uint8_t(v));
  b.push_back(uint8_t(v >> 8));
}
// The low half goes first, so 0x11223344 comes out as 44 33 22 11.
void Put32(Bytes& b, unsigned v) {
  Put16(b, v & 0xFFFF);
  Put16(b, v >> 16);
}
// t must hold at least four characters; its terminating zero is not copied, and short tags are
// padded with a space, as in "fmt ".
void Tag(Bytes& b, const char* t) { b.insert(b.end(), t, t + 4); }

bool Write(const std::string& folder, const std::string& name, const Bytes& bytes) {
  FILE* f = std::fopen((folder + "/" + name).c_str(), "wb");
  if (!f) return false;
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  // fclose comes first in the condition so that the file is closed even after a short write. Its
  // result counts because buffered bytes may fail to reach the disk only then.
  return std::fclose(f) == 0 && ok;
}

bool WriteText(const std::string& folder, const std::string& name, const std::string& text) {
  return Write(folder, name, Bytes(text.begin(), text.end()));
}

bool Registry(const std::string& dir) {
  std::string deep = "REGEDIT4\n[HKEY_CURRENT_USER";
  // Nests 40 keys, from \k0 down to \k39, in a single section header.
  for (int i = 0; i < 40; ++i) deep += "\\k" + std::to_string(i);
  deep += "]\n\"v\"=hex:01\n";
  std::string wrapped = "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\Software\\Quenlow\\Vantorel]\n\"Blob\"=hex:";
  // Yields 60 byte values, 00,10,20 up to f0 and then from 00 again, with a comma before each but
  // the first.
  for (int i = 0; i < 60; ++i) wrapped += (i ? "," : "") + std::string(1, "0123456789abcdef"[i % 16]) + "0";
  wrapped += "\n";
  return WriteText(dir, "plain.reg",
                   "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\Software\\Quenlow]\n\"Random\"=hex:05,00,00,00\n"
                   "\"Count\"=dword:00000005\n\"Name\"=\"some \\\"text\\\" with a \\\\ backslash\"\n"
                   "@=hex(7):41,00,00,00,00,00\n\n[HKEY_CURRENT_USER]\n\"v\"=hex:03\n") &&
         WriteText(dir, "handwritten.reg",
                   "\xEF\xBB\xBFREGEDIT4\r\n; settings\r\n\r\n[HKEY_LOCAL_MACHINE\\Software\\Quenlow]\r\n"
                   "\"Random\"=hex:2a,00,\\\r\n  00,00\r\n\"Level\"=dword:0000001F\r\n\"Text\"=\"caf\xC3\xA9\"\r\n") &&
         WriteText(dir, "deep.reg", deep) && WriteText(dir, "wrapped.reg", wrapped) &&
         WriteText(dir, "types.reg",
                   "REGEDIT4\n[HKEY_USERS\\A\\B]\n\"Multi\"=hex(7):61,00,00,00,62,00,00,00\n\"None\"=hex(0):\n"
                   "\"Na\xC3\xAFve\"=hex:01\n[HKEY_CLASSES_ROOT\\x]\n");
}

// frames counts samples per channel. The data chunk gets no pad byte, so frames * channels * bits
// / 8 must be even, as it is for the calls in Waves.
Bytes Wave(unsigned channels, unsigned rate, unsigned bits, unsigned frames, bool extra) {
  Bytes b;
  Tag(b, "RIFF");
  // Placeholder for the RIFF size, which is known only once all chunks are appended.
  Put32(b, 0);
  Tag(b, "WAVE");
  if (extra) {
    Tag(b, "LIST");
    // The size says 3 though four bytes follow: RIFF chunks start at even offsets, and the pad
    // byte is not counted.
    Put32(b, 3);
    b.insert(b.end(), {1, 2, 3, 0});
  }
  Tag(b, "fmt ");
  Put32(b, 16);
  Put16(b, 1);
  Put16(b, channels);
  Put32(b, rate);
  Put32(b, rate * channels * bits / 8);
  Put16(b, channels * bits / 8);
  Put16(b, bits);
  Tag(b, "data");
  const unsigned bytes = frames * channels * bits / 8;
  Put32(b, bytes);
  for (unsigned i = 0; i < bytes; ++i) b.push_back(uint8_t(i * 37));
  const unsigned riff = unsigned(b.size() - 8);
  // Patches the size low byte first at offset 4, leaving out the 8 bytes of tag and size. Mono8
  // has 44 header and 64 data bytes, so 100 is stored.
  for (int i = 0; i < 4; ++i) b[4 + i] = uint8_t(riff >> (8 * i));
  return b;
}

bool Waves(const std::string& dir) {
  return Write(dir, "mono8.wav", Wave(1, 11025, 8, 64, false)) &&
         Write(dir, "stereo16.wav", Wave(2, 44100, 16, 32, false)) &&
         Write(dir, "listchunk.wav", Wave(1, 22050, 16, 17, true)) &&
         Write(dir, "stereo8.wav", Wave(2, 8000, 8, 9, true));
}

bool Scripts(const std::string& dir) {
  // The times in boxes.txt and bad.txt include 4294967295 and 4294967296, the last value that fits
  // 32 unsigned bits and the first that does not.
  return WriteText(dir, "taps.txt",
                   "# a comment\n500 tap 120 160\n600 down 1 2\n650 move 3 4\n700 up 5 6\n5000 quit\n") &&
         WriteText(dir, "keys.txt",
                   "100 key down LEFT\n200 key up left\n300 key press F12\n400 key press KEY_Q\n"
                   "450 key press 0x41\n500 key press START\n") &&
         WriteText(dir, "boxes.txt",
                   "10 msgbox retry\n20 msgbox no\n1200 shot title.png\n30 activate\n40 deactivate\n"
                   "4294967295 quit\n") &&
         WriteText(dir, "bad.txt", "100 tap 1\n200 jump\n4294967296 quit\n300 key press NOSUCHKEY\n");
}

// width and height must be positive, since both are cast to unsigned for the sizes.
Bytes Bitmap(int width, int height, unsigned bitCount, unsigned colours) {
  // Rows are padded to a multiple of four bytes: 9 pixels of 8 bits are 72 bits, giving 12 bytes;
  // 7 pixels of 4 bits give 4.
  const unsigned stride = ((unsigned(width) * bitCount + 31) / 32) * 4;
  const unsigned image = stride * unsigned(height);
  const unsigned offset = 14 + 40 + colours * 4;
  Bytes b;
  b.push_back('B');
  b.push_back('M');
  Put32(b, offset + image);
  Put32(b, 0);
  Put32(b, offset);
  Put32(b, 40);
  Put32(b, unsigned(width));
  Put32(b, unsigned(height));
  Put16(b, 1);
  Put16(b, bitCount);
  Put32(b, 0);  // uncompressed
  Put32(b, image);
  Put32(b, 2835);
  Put32(b, 2835);
  Put32(b, colours);
  Put32(b, 0);
  // With 256 colours the largest product is 4278189825, which still fits 32 bits; far larger
  // palettes would wrap.
  for (unsigned i = 0; i < colours; ++i) Put32(b, (i * 0x10101u * 255 / (colours ? colours : 1)) & 0xFFFFFF);
  for (unsigned i = 0; i < image; ++i) b.push_back(uint8_t(i * 13));
  return b;
}

bool Bitmaps(const std::string& dir) {
  // The 12-colour image has pixel bytes beyond its palette, as the second byte is already 13.
  return Write(dir, "eight.bmp", Bitmap(9, 5, 8, 256)) && Write(dir, "four.bmp", Bitmap(7, 3, 4, 16)) &&
         Write(dir, "fewcolours.bmp", Bitmap(4, 4, 8, 12));
}

// Writes neither byte order mark nor terminator; the markup target pairs bytes low first and adds
// the final zero itself.
Bytes Utf16(const std::u16string& s) {
  Bytes b;
  for (char16_t c : s) Put16(b, c);
  return b;
}

bool Markup(const std::string& dir) {
  return Write(dir, "simple.txt", Utf16(u"/BOLD \"Score\" /NORMAL /COLOR:0xFF \"12\"")) &&
         Write(dir, "face.txt", Utf16(u"/FACENAME:\"Arial\" /HEIGHT:-12 /CE \"Centred\\tline\\n\\c 2026\"")) &&
         Write(dir, "settings.txt",
               Utf16(u"/ITALIC:1 /UNDERLINE:0 /TABS:40 /LEFT \"a\" /RIGHT \"b\" /B /N \"\u00E9\u20AC\"\x1A"
                     u"ignored"));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: fuzz_corpus <folder>\n");
    return 2;
  }
  const std::string root = argv[1];
  // The result is ignored so that an existing folder can be reused; a folder that could not be
  // made shows up when the first file fails to open. Parents are not created.
  mkdir(root.c_str(), 0755);
  struct {
    const char* name;
    bool (*write)(const std::string&);
  } corpora[] = {{"fuzz_registry", Registry}, {"fuzz_wave", Waves},    {"fuzz_script", Scripts},
                 {"fuzz_bitmap", Bitmaps},    {"fuzz_markup", Markup}};
  for (const auto& c : corpora) {
    std::string dir = root + "/" + c.name;
    mkdir(dir.c_str(), 0755);
    // Stops at the first failure, leaving the files already written in place.
    if (!c.write(dir)) {
      std::fprintf(stderr, "fuzz_corpus: cannot write %s\n", dir.c_str());
      return 1;
    }
  }
  return 0;
}
