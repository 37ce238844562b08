// Sound playback: ADPCM decoding, sound records turned into wave images, and
// the player's notifications and system calls (traced by the headless backend).
#include <gtest/gtest.h>

#include <windows.h>

#include <quarrin/adpcm.h>
#include <quarrin/audio_lib.h>
#include <quarrin/file_io.h>

#include <vt/testing.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using Bytes = std::vector<BYTE>;

// Low byte first, whatever the host's byte order: 0x1234 is appended as 34 12. Bits above the
// sixteenth are dropped by the casts.
void Put16(Bytes& b, unsigned v) {
  b.push_back(BYTE(v));
  b.push_back(BYTE(v >> 8));
}
void Put32(Bytes& b, unsigned v) {
  Put16(b, v & 0xFFFF);
  Put16(b, v >> 16);
}
// The top byte is made unsigned before the shift: as a promoted int, a value of 0x80 or more
// shifted by 24 would reach the sign bit.
unsigned Le32(const BYTE* p) { return p[0] | p[1] << 8 | p[2] << 16 | unsigned(p[3]) << 24; }
// The cast to int16_t brings the sign back: the bytes FF FF give -1, not 65535.
int Le16s(const BYTE* p) { return int16_t(p[0] | p[1] << 8); }

// A coded byte holds two nibbles and a nibble becomes one 16-bit sample, so the output takes four
// times the input's bytes, in mono and in stereo alike. Stereo samples come back interleaved, left
// first.
std::vector<int> Decode(const Bytes& in, UINT channels) {
  Bytes out(in.size() * 4);
  AdpcmDecode(in.data(), UINT(in.size()), channels, out.data());
  std::vector<int> samples;
  for (size_t i = 0; i < out.size(); i += 2) samples.push_back(Le16s(&out[i]));
  return samples;
}

// Where the 11 comes from: at step 7 a nibble of 7 adds 7/8 + 7/4 + 7/2 + 7 in whole numbers, 0 +
// 1 + 3 + 7. The following nibble 0 adds an eighth of the new step, 16/8 = 2, giving 13.
TEST(Adpcm, DecodesKnownVectors) {
  struct Case {
    Bytes in;
    UINT channels;
    std::vector<int> want;
  } cases[] = {
      {{0x07}, 1, {11, 13}},        // +11 (step 7), index 8 → step 16, +2
      {{0x0F}, 1, {-11, -9}},       // the same magnitudes with the sign bit
      {{0x08, 0x00}, 1, {0, 0, 0, 0}},  // sign with magnitude 0 adds step/8 = 0
      {{0x07, 0x70}, 2, {11, 0, 13, 11}},  // stereo: low nibble left, high nibble right, own states
  };
  for (const Case& c : cases) EXPECT_EQ(Decode(c.in, c.channels), c.want);
}

TEST(Adpcm, ClampsPredictorAndIndex) {
  // Long runs of the largest magnitude drive the predictor past both ends of the 16-bit range; it
  // has to stick there, as wrapping would turn a loud peak into its opposite.
  Bytes up(200, 0x77), down(200, 0xFF);
  std::vector<int> hi = Decode(up, 1), lo = Decode(down, 1);
  EXPECT_EQ(hi.back(), 32767);
  EXPECT_EQ(lo.back(), -32768);
  // Index 88 is the last entry of the step table. Magnitude 7 asks for 8 more and magnitude 3,
  // below, for one less than 0; without the limits the next step would be looked up outside the
  // table.
  ADPCMSTATE s = {0, 88};
  AdpcmDecodeNibble(s, 7);
  EXPECT_EQ(s.index, 88);
  s = {0, 0};
  AdpcmDecodeNibble(s, 3);
  EXPECT_EQ(s.index, 0);
}

// ---- sound records in a file ----

class AudioFile : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the final name over the X's, so the template has to be a writable array and
    // not a pointer to a literal.
    char tmpl[] = "/tmp/vt_audio_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
  }
  void TearDown() override {
    // rmdir removes an empty folder and nothing else, so the recorded files have to go first.
    for (const std::string& f : files_) std::remove(f.c_str());
    rmdir(dir_.c_str());
  }

  // A file holding pad bytes and then each record; answers the records' offsets.
  std::vector<UINT> WriteFile(const std::vector<Bytes>& records, CFileIO* file) {
    // The count of files made so far numbers the name, so a second call in one test does not
    // overwrite the first file.
    const std::string host = dir_ + "/sounds" + std::to_string(files_.size()) + ".kvd";
    files_.push_back(host);
    // The padding puts the first record at offset 6, so a reader that ignores the given offset and
    // starts at 0 gets the wrong bytes.
    Bytes all(6, 0xEE);
    std::vector<UINT> offsets;
    for (const Bytes& r : records) {
      offsets.push_back(UINT(all.size()));
      all.insert(all.end(), r.begin(), r.end());
    }
    FILE* f = std::fopen(host.c_str(), "wb");
    EXPECT_NE(f, nullptr);
    std::fwrite(all.data(), 1, all.size(), f);
    std::fclose(f);
    std::u16string path;
    for (char c : host) path.push_back(c == '/' ? u'\\' : char16_t(c));
    EXPECT_TRUE(file->SetFile(path.c_str()));
    // The file stays open for the caller: SoundCreate reads the records through this same object.
    EXPECT_TRUE(file->Open(CFileIO::modeRead));
    return offsets;
  }

  std::string dir_;
  std::vector<std::string> files_;
};

// Builds a 28-byte head, then the data: tag and user value (8 bytes), the wave format (16), two
// single bytes of which the second marks ADPCM, and two zero bytes.
Bytes SoundRecord(unsigned tag, unsigned userValue, unsigned rate, unsigned channels, bool adpcm, const Bytes& data) {
  Bytes r;
  Put32(r, tag);
  Put32(r, userValue);
  Put16(r, 1);  // PCM
  Put16(r, channels);
  Put32(r, rate);
  // Byte rate and block size describe 16-bit samples even for ADPCM data, that is, the sound after
  // decoding: 11025 Hz stereo gives 44100 bytes a second in blocks of 4.
  Put32(r, rate * channels * 2);
  Put16(r, channels * 2);
  Put16(r, 16);
  r.push_back(1);
  r.push_back(adpcm ? 1 : 0);
  Put16(r, 0);
  r.insert(r.end(), data.begin(), data.end());
  return r;
}

TEST_F(AudioFile, BuildsWaveImages) {
  Bytes pcm = {1, 2, 3, 4, 5, 6};
  Bytes adpcm(1000, 0x00);
  adpcm[0] = 0x07;
  CFileIO file;
  std::vector<UINT> at = WriteFile({SoundRecord(1, 77, 22050, 1, false, pcm), SoundRecord(1, 0, 11025, 2, true, adpcm),
                                    SoundRecord(2, 0, 22050, 1, false, pcm)},
                                   &file);
  CAudioLib lib(nullptr);

  CAudioSnd* a = lib.SoundCreate(&file, at[0], 28 + UINT(pcm.size()));
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->userValue, 77u);
  EXPECT_EQ(a->id, 0u);
  // The 44 bytes ahead of the samples are 12 for the RIFF header, 24 for the format chunk and 8
  // for the data chunk's head.
  ASSERT_EQ(a->imageSize, 44u + 6);
  const BYTE* img = a->Image();
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(img), 4), "RIFF");
  // The RIFF size leaves out its own tag and size field, hence the 8 less: 42 for this image of 50
  // bytes.
  EXPECT_EQ(Le32(img + 4), 44u + 6 - 8);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(img + 8), 8), "WAVEfmt ");
  EXPECT_EQ(Le32(img + 16), 16u);
  const Bytes rec = SoundRecord(1, 77, 22050, 1, false, pcm);
  EXPECT_TRUE(std::equal(img + 20, img + 36, rec.begin() + 8));  // the record's format, unchanged
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(img + 36), 4), "data");
  EXPECT_EQ(Le32(img + 40), 6u);
  EXPECT_TRUE(std::equal(img + 44, img + 50, pcm.begin()));

  CAudioSnd* b = lib.SoundCreate(&file, at[1], 28 + 1000);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->imageSize, 44u + 4000);
  EXPECT_EQ(Le32(b->Image() + 40), 4000u);
  EXPECT_EQ(Le16s(b->Image() + 44), 11);  // left, from the low nibble
  EXPECT_EQ(Le16s(b->Image() + 46), 0);   // right, from the high nibble

  EXPECT_EQ(lib.SoundCreate(&file, at[2], 28 + 6), nullptr);  // tag 2
  EXPECT_EQ(lib.SoundCreate(&file, at[0], 20), nullptr);      // shorter than the record head
  // This record starts at offset 40 (6 of padding and a first record of 34) and the file is 1102
  // bytes long, so a request for 2028 bytes ends well beyond it.
  EXPECT_EQ(lib.SoundCreate(&file, at[1], 28 + 2000), nullptr);  // runs past the end of the file

  lib.SoundSetId(a, 5);
  EXPECT_EQ(a->id, 5u);
  lib.SoundSetId(nullptr, 5);
  EXPECT_EQ(lib.SoundDelete(a), nullptr);
  EXPECT_EQ(lib.SoundDelete(b), nullptr);
  EXPECT_EQ(lib.SoundDelete(nullptr), nullptr);
}

// ---- playing ----

struct Event {
  UINT id;
  SNDNOTIFY code;
  UINT_PTR user3;
  bool operator==(const Event& o) const { return id == o.id && code == o.code && user3 == o.user3; }
};

void Record(void* data, UINT id, SNDNOTIFY code, PLAYSOUNDINFO* info) {
  // The tag is copied out at once, so the list does not depend on how long the request lives. A
  // notification without a request is stored with tag 0.
  static_cast<std::vector<Event>*>(data)->push_back({id, code, info ? info->user[3] : 0});
}

class AudioPlay : public AudioFile {
 protected:
  void SetUp() override {
    AudioFile::SetUp();
    const Bytes pcm(400, 0x10);
    std::vector<UINT> at =
        WriteFile({SoundRecord(1, 0, 22050, 1, false, pcm), SoundRecord(1, 0, 11025, 2, false, pcm)}, &file_);
    lib_.SetSoundProc(Record, &events_);
    // 428 is the 28-byte head plus 400 bytes of samples.
    a_ = lib_.SoundCreate(&file_, at[0], 428);
    b_ = lib_.SoundCreate(&file_, at[1], 428);
    ASSERT_TRUE(a_ && b_);
    lib_.SoundSetId(a_, 1);
    lib_.SoundSetId(b_, 2);
    // Cleared last, so that a test's trace begins with its own first call.
    vt::TraceClear();
  }
  void TearDown() override {
    // Deleting the sound that plays sends a stopped notification into events_, so it is done while
    // that list still exists. A test that has deleted a_ itself leaves null here, which is
    // accepted.
    lib_.SoundDelete(a_);
    lib_.SoundDelete(b_);
    AudioFile::TearDown();
  }
  PLAYSOUNDINFO Request(DWORD flags, UINT_PTR tag) {
    PLAYSOUNDINFO info = {};
    // SoundPlay checks this field and refuses a request whose size is wrong, as RefusesBadRequests
    // shows with 20.
    info.size = sizeof info;
    info.flags = flags;
    info.user[3] = tag;
    return info;
  }

  CFileIO file_;
  CAudioLib lib_{nullptr};
  CAudioSnd* a_ = nullptr;
  CAudioSnd* b_ = nullptr;
  std::vector<Event> events_;
};

TEST_F(AudioPlay, NotifiesStartReplaceAndStop) {
  PLAYSOUNDINFO ra = Request(0, 0xA), rb = Request(PLAYSOUNDINFO_LOOP, 0xB);
  EXPECT_TRUE(lib_.SoundPlay(a_, &ra));
  EXPECT_TRUE(lib_.SoundPlay(b_, &rb));
  EXPECT_FALSE(lib_.SoundStop(a_));  // not the current sound: nothing
  EXPECT_TRUE(lib_.SoundStop(nullptr));
  EXPECT_TRUE(lib_.SoundStop(nullptr));  // nothing plays: no second notification
  std::vector<Event> want = {{1, SNDNOTIFY_STARTED, 0xA},
                             {1, SNDNOTIFY_STOPPED, 0xA},
                             {2, SNDNOTIFY_STARTED, 0xB},
                             {2, SNDNOTIFY_STOPPED, 0xB}};
  EXPECT_EQ(events_, want);
  // Two sounds were notified as stopped, yet there is one "sound stop": playing b replaces a in
  // the backend by the play call itself, and the notification for a comes before b's start.
  std::vector<std::string> trace = {"sound play 400 bytes 22050 Hz 16 bit 1 ch",
                                    "sound play 400 bytes 11025 Hz 16 bit 2 ch loop", "sound stop"};
  EXPECT_EQ(vt::TraceLines(), trace);
}

TEST_F(AudioPlay, RefusesBadRequests) {
  PLAYSOUNDINFO bad = Request(0, 0);
  bad.size = 20;
  EXPECT_FALSE(lib_.SoundPlay(a_, &bad));
  EXPECT_FALSE(lib_.SoundPlay(nullptr, nullptr));
  EXPECT_TRUE(events_.empty());
  EXPECT_TRUE(vt::TraceLines().empty());
  EXPECT_TRUE(lib_.SoundPlay(a_, nullptr));  // the default request: once
  ASSERT_EQ(events_.size(), 1u);
  EXPECT_EQ(vt::TraceLines().back(), "sound play 400 bytes 22050 Hz 16 bit 1 ch");
}

TEST_F(AudioPlay, PauseDeactivateResetAndDeleteStop) {
  // Plays a_ afresh and runs the action; exactly two events, started and then stopped, mean that
  // the action ended the sound, and ended it once.
  auto stopsCurrent = [&](auto action) {
    events_.clear();
    EXPECT_TRUE(lib_.SoundPlay(a_, nullptr));
    action();
    return events_.size() == 2 && events_[1].code == SNDNOTIFY_STOPPED;
  };
  EXPECT_TRUE(stopsCurrent([&] { lib_.Pause(TRUE); }));
  events_.clear();
  lib_.Pause(FALSE);  // resumes nothing
  EXPECT_TRUE(events_.empty());
  lib_.SoundPlay(a_, nullptr);
  // 5 counts as TRUE, so the following Pause(TRUE) changes nothing and the events stay at two: the
  // start and one stop.
  lib_.Pause(5);  // a change of the normalised flag only once
  lib_.Pause(TRUE);
  EXPECT_EQ(events_.size(), 2u);
  lib_.Pause(FALSE);
  EXPECT_TRUE(stopsCurrent([&] { lib_.Activate(FALSE); }));
  lib_.Activate(TRUE);
  EXPECT_TRUE(stopsCurrent([&] { lib_.Reset(); }));
  EXPECT_TRUE(stopsCurrent([&] { lib_.StopAllWaves(); }));
  EXPECT_TRUE(stopsCurrent([&] {
    lib_.SoundDelete(a_);
    // TearDown deletes a_ too, so the pointer is cleared to keep it from being deleted twice.
    a_ = nullptr;
  }));
  EXPECT_EQ(vt::TraceLines().back(), "sound stop");
}

TEST(AudioLib, QuietEntryPoints) {
  CAudioLib lib(nullptr);
  CDPOS pos = {};
  DWORD lengths[2] = {};
  EXPECT_EQ(lib.mute(EMIXERTYPE_WAVE, 1, 0), 0);
  EXPECT_EQ(lib.volume(EMIXERTYPE_MUSIC, 1, 50), 0);
  EXPECT_EQ(lib.CdPlay(1, 2), 0);
  EXPECT_EQ(lib.CdIsPlaying(), 0);
  EXPECT_EQ(lib.CdIsPaused(), 0);
  EXPECT_EQ(lib.CdGetPosition(pos), 0);
  EXPECT_EQ(lib.CdGetMaxTrack(), 0);
  EXPECT_EQ(lib.CdGetLengths(1, 2, lengths), 0);
  lib.CdStop();
  lib.StopMidi();
  lib.MidiBreakLoops();
  lib.MidiSetChannel(0, 1);
  lib.MidiSetTempo(1, 2);
  // Without a player every operation is quiet.
  lib.SetPanInfo(10, -20);
  lib.Scroll(5);
  lib.StopAllWaves();
  EXPECT_TRUE(lib.SoundStop(nullptr));
}

}  // namespace
