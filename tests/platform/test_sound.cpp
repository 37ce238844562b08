// sndPlaySoundW on the headless backend: checked wave images are traced,
// anything else is refused.
#include <gtest/gtest.h>

#include <windows.h>

#include <vt/testing.h>

#include <link.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<BYTE>;

void Put16(Bytes& b, unsigned v) {
  b.push_back(BYTE(v));
  b.push_back(BYTE(v >> 8));
}
void Put32(Bytes& b, unsigned v) {
  Put16(b, v & 0xFFFF);
  Put16(b, v >> 16);
}
void Tag(Bytes& b, const char* t) {
  for (int i = 0; i < 4; ++i) b.push_back(BYTE(t[i]));
}

struct Wave {
  unsigned formatTag = 1, channels = 1, rate = 22050, bits = 16;
  unsigned dataBytes = 100;
  int riffAdjust = 0;  // added to the RIFF size field
  bool format = true;
  bool extraChunk = false;  // an odd-sized chunk before the data
};

Bytes Image(const Wave& w) {
  Bytes b;
  Tag(b, "RIFF");
  Put32(b, 0);
  Tag(b, "WAVE");
  if (w.extraChunk) {
    Tag(b, "LIST");
    Put32(b, 3);
    b.insert(b.end(), {1, 2, 3, 0});
  }
  if (w.format) {
    Tag(b, "fmt ");
    Put32(b, 16);
    Put16(b, w.formatTag);
    Put16(b, w.channels);
    Put32(b, w.rate);
    Put32(b, w.rate * w.channels * w.bits / 8);
    Put16(b, w.channels * w.bits / 8);
    Put16(b, w.bits);
  }
  Tag(b, "data");
  Put32(b, w.dataBytes);
  b.resize(b.size() + w.dataBytes, 0x40);
  const unsigned riff = unsigned(b.size() - 8 + w.riffAdjust);
  for (int i = 0; i < 4; ++i) b[4 + i] = BYTE(riff >> (8 * i));
  return b;
}

BOOL Play(const Bytes& image, UINT flags = SND_ASYNC | SND_MEMORY) {
  return sndPlaySoundW(reinterpret_cast<LPCWSTR>(image.data()), flags);
}

std::string Last() {
  std::vector<std::string> lines = vt::TraceLines();
  return lines.empty() ? "" : lines.back();
}

TEST(Sound, TracesPlayAndStop) {
  vt::TraceClear();
  Wave mono;
  Wave stereo8;
  stereo8.channels = 2;
  stereo8.bits = 8;
  stereo8.rate = 11025;
  stereo8.dataBytes = 7;  // a whole number of frames is played
  stereo8.extraChunk = true;
  EXPECT_TRUE(Play(Image(mono)));
  EXPECT_TRUE(Play(Image(stereo8), SND_ASYNC | SND_MEMORY | SND_LOOP | SND_NODEFAULT));
  EXPECT_TRUE(sndPlaySoundW(nullptr, SND_ASYNC));
  std::vector<std::string> want = {"sound play 100 bytes 22050 Hz 16 bit 1 ch",
                                   "sound play 6 bytes 11025 Hz 8 bit 2 ch loop", "sound stop"};
  EXPECT_EQ(vt::TraceLines(), want);
}

TEST(Sound, RefusesBadImages) {
  struct Case {
    const char* name;
    Wave wave;
    std::string trace;
  };
  std::vector<Case> cases;
  auto add = [&](const char* name, auto change, const char* reason) {
    Wave w;
    change(w);
    cases.push_back({name, w, std::string("sound refused: ") + reason});
  };
  add("data past the RIFF size", [](Wave& w) { w.riffAdjust = -10; }, "chunk runs past the end of the image");
  add("no format", [](Wave& w) { w.format = false; }, "no format chunk");
  add("ADPCM tag", [](Wave& w) { w.formatTag = 0x11; }, "not PCM");
  add("three channels", [](Wave& w) { w.channels = 3; }, "unsupported channel count");
  add("12 bits", [](Wave& w) { w.bits = 12; }, "unsupported sample size");
  add("rate 0", [](Wave& w) { w.rate = 0; }, "unsupported sample rate");
  for (const Case& c : cases) {
    vt::TraceClear();
    EXPECT_FALSE(Play(Image(c.wave))) << c.name;
    EXPECT_EQ(Last(), c.trace) << c.name;
  }
  Bytes notRiff = Image(Wave());
  notRiff[0] = 'X';
  EXPECT_FALSE(Play(notRiff));
  EXPECT_EQ(Last(), "sound refused: not a RIFF WAVE image");
  EXPECT_FALSE(Play(Image(Wave()), SND_ASYNC));  // not flagged as a memory image
  EXPECT_EQ(Last(), "sound refused: not a memory image");
}

// An image in memory the layer handed out is bounded by its block: a RIFF
// size that claims more than the block holds is refused, nothing beyond the
// block is read.
TEST(Sound, AnImageIsBoundedByTheMemoryThatHoldsIt) {
  Wave overstated;
  overstated.riffAdjust = 8;  // claims a chunk header beyond the image
  const Bytes good = Image(Wave()), bad = Image(overstated);
  struct Place {
    const char* name;
    std::function<BYTE*(size_t)> alloc;
    std::function<void(BYTE*)> release;
  } places[] = {
      {"a heap block", [](size_t n) { return static_cast<BYTE*>(HeapAlloc(GetProcessHeap(), 0, n)); },
       [](BYTE* p) { HeapFree(GetProcessHeap(), 0, p); }},
      {"a local block", [](size_t n) { return static_cast<BYTE*>(LocalAlloc(LMEM_FIXED, n)); },
       [](BYTE* p) { LocalFree(p); }},
      {"committed pages", [](size_t) {
         // The image ends where the committed page ends; the page after it is only reserved.
         BYTE* base = static_cast<BYTE*>(VirtualAlloc(nullptr, 65536, MEM_RESERVE, PAGE_NOACCESS));
         VirtualAlloc(base, 4096, MEM_COMMIT, PAGE_READWRITE);
         return base + 4096 - 144;
       },
       [](BYTE* p) { VirtualFree(p + 144 - 4096, 0, MEM_RELEASE); }},
  };
  ASSERT_EQ(good.size(), 144u);
  for (const Place& place : places) {
    SCOPED_TRACE(place.name);
    for (const Bytes* image : {&good, &bad}) {
      BYTE* p = place.alloc(image->size());
      ASSERT_NE(p, nullptr);
      std::copy(image->begin(), image->end(), p);
      vt::TraceClear();
      BOOL played = sndPlaySoundW(reinterpret_cast<LPCWSTR>(p), SND_ASYNC | SND_MEMORY);
      if (image == &good) {
        EXPECT_TRUE(played);
        EXPECT_EQ(Last(), "sound play 100 bytes 22050 Hz 16 bit 1 ch");
      } else {
        EXPECT_FALSE(played);
        EXPECT_EQ(Last(), "sound refused: RIFF size runs past the end of the image");
      }
      place.release(p);
    }
  }
}

// The window and audio backend is a module of its own: a headless run that
// plays sounds and asks for messages loads neither it nor SDL2.
TEST(Sound, AHeadlessRunLoadsNoWindowLibrary) {
  Wave mono;
  EXPECT_TRUE(Play(Image(mono)));
  MSG msg;
  PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE);
  std::vector<std::string> loaded;
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void* out) {
        if (info->dlpi_name) static_cast<std::vector<std::string>*>(out)->push_back(info->dlpi_name);
        return 0;
      },
      &loaded);
  EXPECT_GT(loaded.size(), 2u);
  for (const std::string& name : loaded) {
    EXPECT_EQ(name.find("SDL2"), std::string::npos) << name;
    EXPECT_EQ(name.find("vtplatform_sdl"), std::string::npos) << name;
  }
}

}  // namespace
