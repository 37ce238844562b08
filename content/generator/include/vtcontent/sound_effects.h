// Sound effects drawn in code: tones mixed into short samples and put into a
// sound file as 8-bit PCM records.
#pragma once

#include <vtcontent/slot_file.h>
#include <vtcontent/synth.h>

#include <cstdint>
#include <vector>

namespace vtcontent {

// One effect: the record's index, its tones and its length in seconds. A
// game gives each effect a length that no other sound of its files or the
// shared ones has, so that a trace which shows a sound by its size and format
// alone still tells the effects apart.
struct SoundEffect {
  uint32_t index;
  std::vector<Tone> tones;
  double length;
};

// The samples as a mono 8-bit PCM sound at kSampleRate.
kvd::Sound Pcm8Sound(const std::vector<int16_t>& samples);

// Each effect mixed and put at its index as an 8-bit sound; answers the ids
// of the ones put, in order (a taken index stays in the file as its fault).
std::vector<uint32_t> PutSoundEffects(SlotFile& file, const std::vector<SoundEffect>& effects);

}  // namespace vtcontent
