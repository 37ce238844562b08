/*
 * Renders each effect's tones to 8-bit mono PCM and stores the result as a sound record at the
 * effect's index.
 */
#include <vtcontent/sound_effects.h>

namespace vtcontent {

kvd::Sound Pcm8Sound(const std::vector<int16_t>& samples) {
  return kvd::MakePcmSound(kSampleRate, 1, 8, ToPcm8(samples));
}

std::vector<uint32_t> PutSoundEffects(SlotFile& file, const std::vector<SoundEffect>& effects) {
  std::vector<uint32_t> ids;
  for (const SoundEffect& e : effects) {
    const uint32_t id = file.PutSound(e.index, Pcm8Sound(Synthesize(e.tones, e.length)));
    // Failed puts return 0 and are left out.
    if (id) ids.push_back(id);
  }
  return ids;
}

}  // namespace vtcontent
