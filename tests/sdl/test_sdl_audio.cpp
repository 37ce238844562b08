// Wave sounds through SDL audio: the vtsoundplay test program plays wave
// images with sndPlaySoundW on the SDL backend, SDL's "disk" driver writes
// what the device plays to a file (16-bit stereo at 44100 Hz, the format the
// layer opens the device in), and the tests look for each sound's levels in
// it. Each sound is made of constant levels, which survive rate conversion,
// so the file shows which sound played, for how long, and in what order; the
// tests wait (bounded) for content, never for a time.
#include "child_process.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

using vttest::WaitChild;
using vttest::WaitFor;

constexpr int kDeviceRate = 44100;

// A stretch of a wave: frames frames of one value per channel (as stored: 8
// bits unsigned, 16 bits signed; right is unused in mono).
struct Part {
  int frames, left, right;
};

struct Format {
  int bits, channels, rate;
};

std::vector<char> MakeWave(const Format& f, const std::vector<Part>& parts, int formatTag = 1) {
  std::vector<char> data;
  for (const Part& p : parts)
    for (int i = 0; i < p.frames; ++i)
      for (int c = 0; c < f.channels; ++c) {
        int v = c == 0 ? p.left : p.right;
        data.push_back(static_cast<char>(v & 0xFF));
        if (f.bits == 16) data.push_back(static_cast<char>((v >> 8) & 0xFF));
      }
  std::vector<char> w;
  auto tag = [&](const char* t) { w.insert(w.end(), t, t + 4); };
  auto le = [&](uint32_t v, int n) {
    for (int i = 0; i < n; ++i) w.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
  };
  const int align = f.channels * f.bits / 8;
  tag("RIFF");
  le(static_cast<uint32_t>(4 + 8 + 16 + 8 + data.size()), 4);
  tag("WAVE");
  tag("fmt ");
  le(16, 4);
  le(static_cast<uint32_t>(formatTag), 2);
  le(static_cast<uint32_t>(f.channels), 2);
  le(static_cast<uint32_t>(f.rate), 4);
  le(static_cast<uint32_t>(f.rate * align), 4);
  le(static_cast<uint32_t>(align), 2);
  le(static_cast<uint32_t>(f.bits), 2);
  tag("data");
  le(static_cast<uint32_t>(data.size()), 4);
  w.insert(w.end(), data.begin(), data.end());
  return w;
}

// The device value a stored sample becomes.
int DeviceLevel(int bits, int v) { return bits == 8 ? (v - 128) * 32767 / 128 : v; }

struct Level {
  int left, right;
};

// A run of the device's output: class 0 silence, k > 0 the k-th expected
// level, -1 anything else.
struct Span {
  int cls;
  size_t frames;
};

bool Near(int v, int level) { return std::abs(v - level) <= std::abs(level) / 25 + 64; }

// The output as runs of one class. Runs shorter than a millisecond and a
// half (the converter's ramps and ringing where a level starts or ends) are
// dropped and their neighbours joined.
std::vector<Span> Spans(const std::vector<int16_t>& s, const std::vector<Level>& levels) {
  std::vector<Span> raw;
  for (size_t i = 0; i + 1 < s.size(); i += 2) {
    int cls = -1;
    if (std::abs(s[i]) <= 64 && std::abs(s[i + 1]) <= 64) cls = 0;
    for (size_t k = 0; k < levels.size() && cls < 0; ++k)
      if (Near(s[i], levels[k].left) && Near(s[i + 1], levels[k].right)) cls = static_cast<int>(k) + 1;
    if (!raw.empty() && raw.back().cls == cls) ++raw.back().frames;
    else raw.push_back({cls, 1});
  }
  std::vector<Span> runs;
  for (const Span& r : raw) {
    if (r.frames < 64) continue;
    if (!runs.empty() && runs.back().cls == r.cls) runs.back().frames += r.frames;
    else runs.push_back(r);
  }
  return runs;
}

std::string Describe(const std::vector<Span>& runs) {
  std::string text;
  for (const Span& r : runs) text += " " + std::to_string(r.cls) + "x" + std::to_string(r.frames);
  return text;
}

// The sound runs: the runs without silence.
std::vector<Span> Sounds(const std::vector<Span>& runs) {
  std::vector<Span> out;
  for (const Span& r : runs)
    if (r.cls != 0) out.push_back(r);
  return out;
}

// The runs end in silence of at least frames frames after some sound.
bool EndsInSilence(const std::vector<Span>& runs, size_t frames) {
  return runs.size() >= 2 && runs.back().cls == 0 && runs.back().frames >= frames && !Sounds(runs).empty();
}

::testing::AssertionResult LastsAbout(const Span& r, double expected) {
  double f = static_cast<double>(r.frames);
  if (f >= expected * 0.96 && f <= expected * 1.04) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "a run of " << r.frames << " frames, not about " << expected;
}

class SdlAudio : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/vtaudioXXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    out_ = dir_ + "/device.raw";
    int in[2], back[2];
    ASSERT_EQ(pipe2(in, O_CLOEXEC), 0);
    ASSERT_EQ(pipe2(back, O_CLOEXEC), 0);
    vttest::ProgramStart start;
    start.program = vttest::BinFolder() + "/vtsoundplay";
    start.settings = {{"VANTOREL_BACKEND", "sdl"},
                      {"SDL_AUDIODRIVER", driver_},
                      {"SDL_DISKAUDIOFILE", out_},
                      vttest::HostLeakSetting(dir_)};
    start.log = dir_ + "/vtsoundplay.log";
    start.input = in[0];
    start.output = back[1];
    player_ = vttest::Spawn(start);
    ASSERT_GE(player_, 0);
    close(in[0]);
    close(back[1]);
    to_ = in[1];
    from_ = back[0];
  }

  void TearDown() override {
    if (player_ > 0) {
      if (to_ >= 0) Send("quit");
      EXPECT_EQ(WaitChild(player_, 10), 0) << "vtsoundplay did not end well";
    }
    if (to_ >= 0) close(to_);
    if (from_ >= 0) close(from_);
    if (!dir_.empty()) {
      if (HasFailure()) {
        std::string cmd = "cat '" + dir_ + "/vtsoundplay.log' >&2";
        if (std::system(cmd.c_str()) != 0) ADD_FAILURE() << "no log";
      }
      std::string cmd = "rm -rf '" + dir_ + "'";
      if (std::system(cmd.c_str()) != 0) ADD_FAILURE() << "cannot remove " << dir_;
    }
  }

  void Send(const std::string& line) {
    std::string text = line + "\n";
    if (write(to_, text.data(), text.size()) != static_cast<ssize_t>(text.size())) ADD_FAILURE() << "cannot write";
  }

  // Sends a command; what the call returned (1 or 0), -1 when no answer came.
  int Command(const std::string& line) {
    Send(line);
    std::string answer;
    pollfd p{from_, POLLIN, 0};
    bool done = WaitFor(10, [&] {
      while (poll(&p, 1, 0) > 0) {
        char c;
        if (read(from_, &c, 1) != 1) return true;
        if (c == '\n') return true;
        answer += c;
      }
      return false;
    });
    if (!done || answer.rfind("ok ", 0) != 0) return -1;
    return answer == "ok 1" ? 1 : 0;
  }

  std::string Save(const std::string& name, const std::vector<char>& bytes) {
    std::string path = dir_ + "/" + name;
    FILE* f = std::fopen(path.c_str(), "wb");
    EXPECT_NE(f, nullptr);
    if (!f) return path;
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    return path;
  }

  // Frames the device has written so far.
  size_t Frames() {
    struct stat st;
    return stat(out_.c_str(), &st) == 0 ? static_cast<size_t>(st.st_size) / 4 : 0;
  }

  // The device's output from frame first on, as runs of the levels.
  std::vector<Span> Output(size_t first, const std::vector<Level>& levels) {
    std::vector<int16_t> samples;
    if (FILE* f = std::fopen(out_.c_str(), "rb")) {
      if (std::fseek(f, static_cast<long>(first * 4), SEEK_SET) == 0) {
        unsigned char buf[4];
        while (std::fread(buf, 1, 4, f) == 4) {
          samples.push_back(static_cast<int16_t>(buf[0] | buf[1] << 8));
          samples.push_back(static_cast<int16_t>(buf[2] | buf[3] << 8));
        }
      }
      std::fclose(f);
    }
    return Spans(samples, levels);
  }

  // Waits (up to ten seconds) until the output from first on satisfies done.
  std::vector<Span> AwaitOutput(size_t first, const std::vector<Level>& levels,
                               const std::function<bool(const std::vector<Span>&)>& done) {
    std::vector<Span> runs;
    WaitFor(10, [&] { return done(runs = Output(first, levels)); });
    return runs;
  }

  std::string driver_ = "disk";  // SDL's audio driver for the player
  std::string dir_, out_;
  pid_t player_ = -1;
  int to_ = -1, from_ = -1;
};

TEST_F(SdlAudio, EightAndSixteenBitMonoAndStereoPlayAtTheDeviceRateForTheirOwnLength) {
  const struct {
    Format format;
    Part part;
  } cases[] = {
      {{8, 1, 11025}, {3308, 192, 0}},       // 0.3 s
      {{8, 2, 22050}, {6615, 192, 96}},      // 0.3 s, two different channels
      {{16, 1, 11025}, {3308, 12000, 0}},
      {{16, 2, 44100}, {13230, 12000, -6000}},
      {{16, 2, 8000}, {2400, -9000, 20000}},
      {{16, 1, 48000}, {14400, 12000, 0}},  // down to the device rate
      {{8, 1, 11025}, {331, 64, 0}},        // a click of 30 ms
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.format.bits) + " bit, " + std::to_string(c.format.channels) + " ch, " +
                 std::to_string(c.format.rate) + " Hz");
    int left = DeviceLevel(c.format.bits, c.part.left);
    int right = c.format.channels == 2 ? DeviceLevel(c.format.bits, c.part.right) : left;
    std::vector<Level> levels{{left, right}};
    std::string file = Save("case" + std::to_string(n++) + ".wav", MakeWave(c.format, {c.part}));
    size_t first = Frames();
    ASSERT_EQ(Command("play " + file), 1);
    std::vector<Span> runs = AwaitOutput(first, levels, [](const std::vector<Span>& r) { return EndsInSilence(r, 4410); });
    std::vector<Span> sounds = Sounds(runs);
    ASSERT_EQ(sounds.size(), 1u) << "output:" << Describe(runs);
    EXPECT_EQ(sounds[0].cls, 1) << "output:" << Describe(runs);
    EXPECT_TRUE(LastsAbout(sounds[0], double(c.part.frames) * kDeviceRate / c.format.rate));
  }
}

TEST_F(SdlAudio, NewSoundReplacesTheOneThatPlays) {
  const Format longFormat{16, 1, 22050}, shortFormat{8, 2, 11025};
  std::string a = Save("a.wav", MakeWave(longFormat, {{44100, 10000, 0}}));  // 2 s
  std::string b = Save("b.wav", MakeWave(shortFormat, {{3308, 192, 96}}));   // 0.3 s
  std::vector<Level> levels{{10000, 10000}, {DeviceLevel(8, 192), DeviceLevel(8, 96)}};
  size_t first = Frames();
  ASSERT_EQ(Command("play " + a), 1);
  AwaitOutput(first, levels, [](const std::vector<Span>& r) { return !r.empty() && r.back().cls == 1 && r.back().frames >= 4410; });
  ASSERT_EQ(Command("play " + b), 1);
  std::vector<Span> runs = AwaitOutput(first, levels, [](const std::vector<Span>& r) { return EndsInSilence(r, 8820); });
  // The first sound is cut short, the second plays whole, and nothing of the
  // first comes back after it; never both at once.
  std::vector<Span> sounds = Sounds(runs);
  ASSERT_EQ(sounds.size(), 2u) << "output:" << Describe(runs);
  EXPECT_EQ(sounds[0].cls, 1) << "output:" << Describe(runs);
  EXPECT_LT(sounds[0].frames, 2u * kDeviceRate * 9 / 10) << "output:" << Describe(runs);
  EXPECT_EQ(sounds[1].cls, 2) << "output:" << Describe(runs);
  EXPECT_TRUE(LastsAbout(sounds[1], 13230));
}

// A looping sound plays on past its own length until NULL stops it, or until
// an image that cannot be played takes its place (the call answers FALSE).
TEST_F(SdlAudio, LoopRepeatsUntilStoppedOrReplacedByAnUnplayableImage) {
  const Format format{16, 2, 11025};
  std::string loop = Save("loop.wav", MakeWave(format, {{1103, 8000, 8000}, {1103, -8000, 16000}}));  // 0.2 s
  std::string bad = Save("float.wav", MakeWave(format, {{1103, 8000, 8000}}, 3));  // not PCM
  std::vector<Level> levels{{8000, 8000}, {-8000, 16000}};
  const double half = 1103.0 * kDeviceRate / 11025;
  for (const char* stopper : {"stop", "bad"}) {
    SCOPED_TRACE(stopper);
    size_t first = Frames();
    ASSERT_EQ(Command("play " + loop + " loop"), 1);
    // Three times through, and it goes on.
    AwaitOutput(first, levels, [](const std::vector<Span>& r) { return Sounds(r).size() >= 7; });
    if (std::string(stopper) == "stop") {
      EXPECT_EQ(Command("stop"), 1);
    } else {
      EXPECT_EQ(Command("play " + bad), 0);
    }
    std::vector<Span> runs = AwaitOutput(first, levels, [](const std::vector<Span>& r) { return EndsInSilence(r, 13230); });
    ASSERT_TRUE(EndsInSilence(runs, 13230)) << "not stopped; output:" << Describe(runs);
    std::vector<Span> sounds = Sounds(runs);
    ASSERT_GE(sounds.size(), 7u) << "output:" << Describe(runs);
    for (size_t i = 0; i < sounds.size(); ++i) {
      EXPECT_EQ(sounds[i].cls, i % 2 ? 2 : 1) << "run " << i << "; output:" << Describe(runs);
      if (i > 0 && i + 1 < sounds.size()) {
        EXPECT_TRUE(LastsAbout(sounds[i], half)) << "run " << i;
      }
    }
    // Silence from then on.
    size_t now = Frames();
    ASSERT_TRUE(WaitFor(10, [&] { return Frames() >= now + 8820; }));
    std::vector<Span> after = Output(now, levels);
    EXPECT_TRUE(Sounds(after).empty()) << "sound after the stop:" << Describe(after);
  }
  // Stopping when nothing plays is no error.
  EXPECT_EQ(Command("stop"), 1);
}

// On a machine without a sound card the host's audio library has its own
// complaints; the player's standard error holds at most the layer's one line.
class SdlAudioWithoutDevice : public SdlAudio {
 protected:
  SdlAudioWithoutDevice() { driver_ = "alsa"; }
};

TEST_F(SdlAudioWithoutDevice, OnlyTheLayersOwnLineIsPrinted) {
  std::string file = Save("click.wav", MakeWave({8, 1, 11025}, {{331, 64, 0}}));
  ASSERT_EQ(Command("play " + file), 1);  // silent or played, the call succeeds
  ASSERT_EQ(Command("play " + file), 1);
  Send("quit");
  EXPECT_EQ(WaitChild(player_, 10), 0);
  player_ = -1;
  std::ifstream log(dir_ + "/vtsoundplay.log");
  std::vector<std::string> lines;
  for (std::string line; std::getline(log, line);) lines.push_back(line);
  EXPECT_LE(lines.size(), 1u);
  for (const std::string& line : lines) EXPECT_EQ(line.rfind("vantorel: no audio", 0), 0u) << line;
}

}  // namespace

