// The sounds of a program run, as the games' end-to-end tests find them: the
// trace shows a sound by its size and format only ("sound play 7276 bytes
// 11025 Hz 8 bit 1 ch [loop]"), so each sound a game plays is known by its
// wave image in the resource files beside the program, read the way the
// platform's wave parser reads it. A test program that uses it links Quarrin.
#pragma once

#include <quarrin/audio_lib.h>
#include <quarrin/res_mgr.h>

#include <vt/ext.h>
#include <windows.h>

#include <kvd/format.h>

#include <compare>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "program_run.h"

namespace vttest {

// What a "sound play" line shows of a sound.
struct WaveShape {
  unsigned bytes = 0, rate = 0, bits = 0, channels = 0;
  auto operator<=>(const WaveShape&) const = default;
};

inline std::string Describe(const WaveShape& w) {
  return std::to_string(w.bytes) + " bytes " + std::to_string(w.rate) + " Hz " + std::to_string(w.bits) + " bit " +
         std::to_string(w.channels) + " ch";
}

inline std::string HexId(UINT id) {
  char hex[16];
  std::snprintf(hex, sizeof hex, "0x%08X", id);
  return hex;
}

// The shape of a loaded sound's wave image: the data chunk cut to whole
// frames.
inline bool ShapeOf(const CAudioSnd* snd, WaveShape* out) {
  if (!snd || !snd->Image() || snd->imageSize < WAVEIMAGE_HEADER) return false;
  const BYTE* p = snd->Image();
  out->channels = kvd::Rd16(p + 22);
  out->rate = kvd::Rd32(p + 24);
  out->bits = kvd::Rd16(p + 34);
  out->bytes = kvd::Rd32(p + 40);
  const unsigned frame = out->channels * (out->bits / 8);
  if (frame == 0 || out->bytes > snd->imageSize - WAVEIMAGE_HEADER) return false;
  out->bytes -= out->bytes % frame;
  return true;
}

// A file the program binds, and the key the program's ids give it.
struct BoundFile {
  const char* name;
  UINT key;
};

// The sounds of the files.
struct SoundFiles {
  std::map<WaveShape, std::vector<UINT>> byShape;
  std::map<UINT, WaveShape> shapeOf;
  // The other sounds that look like id in a trace, "" when none does.
  std::string Twins(UINT id) const {
    std::string others;
    const auto shape = shapeOf.find(id);
    if (shape == shapeOf.end()) return others;
    for (UINT other : byShape.at(shape->second))
      if (other != id) others += " " + HexId(other);
    return others;
  }
};

#ifdef VT_BIN_DIR
// Every sound record of the files in the bin folder, by its shape.
inline bool ReadSoundFiles(const std::vector<BoundFile>& files, SoundFiles* out, std::string* error) {
  for (const BoundFile& f : files) {
    WCHAR path[MAX_PATH];
    if (!VtHandheldPath((std::string(VT_BIN_DIR) + "/" + f.name).c_str(), path, MAX_PATH)) {
      *error = std::string("no handheld path for ") + f.name;
      return false;
    }
    CAudioLib audio{NULL};
    CResMgr file{&audio};
    if (!file.Open(path)) {
      *error = std::string("cannot open ") + f.name;
      return false;
    }
    for (UINT i = 0; i < file.GetNumResources(); ++i) {
      const UINT id = kvd::MakeId(f.key, kvd::RESTYPE_SOUND, i);
      if (file.GetResType(id) != RESTYPE_SOUND) continue;
      WaveShape shape;
      if (!ShapeOf(static_cast<CAudioSnd*>(file.Load(id, NULL)), &shape)) {
        *error = "sound " + HexId(id) + " of " + f.name + " does not load as a wave image";
        return false;
      }
      out->byShape[shape].push_back(id);
      out->shapeOf[id] = shape;
      file.Free(id, NULL);
    }
  }
  return true;
}
#endif

// A "sound play" line of a trace.
struct SoundPlay {
  size_t at = 0;          // index in the trace
  unsigned long time = 0;  // its virtual time
  WaveShape shape;
  bool loop = false;
};

// The sound plays of a trace; FALSE (with the line) when one does not read.
inline bool ReadSoundPlays(const std::vector<TraceLine>& trace, std::vector<SoundPlay>* out, std::string* error) {
  for (size_t i = 0; i < trace.size(); ++i) {
    const std::string& line = trace[i].text;
    if (line.rfind("sound play ", 0) != 0) continue;
    SoundPlay p;
    p.at = i;
    p.time = trace[i].at;
    int used = 0;
    if (std::sscanf(line.c_str(), "sound play %u bytes %u Hz %u bit %u ch%n", &p.shape.bytes, &p.shape.rate,
                    &p.shape.bits, &p.shape.channels, &used) != 4) {
      *error = line;
      return false;
    }
    p.loop = line.substr(size_t(used)) == " loop";
    out->push_back(p);
  }
  return true;
}

// A phase of a run, from one trace line to the next given one (shots of the
// script, "help", "quit"), and the named sound heard there as often as the
// script makes it.
struct NamedSound {
  UINT id;
  const char* what;
  const char* from;
  const char* to;
  int times;  // -1: at least once
};

// Every named sound of the table held to its phase: what differs, a line a
// fault (none when the run plays each as the table says).
inline std::vector<std::string> NamedSoundFaults(const ProgramRun& run, const SoundFiles& files,
                                                 const std::vector<SoundPlay>& plays,
                                                 const std::vector<NamedSound>& table) {
  std::vector<std::string> faults;
  for (const NamedSound& s : table) {
    const std::string phase = std::string(s.what) + " (" + HexId(s.id) + ") between \"" + s.from + "\" and \"" + s.to + "\"";
    const size_t from = run.Find(s.from), to = run.Find(s.to, from);
    const auto shape = files.shapeOf.find(s.id);
    if (to >= run.trace.size() || shape == files.shapeOf.end()) {
      faults.push_back(phase + ": no such phase or sound");
      continue;
    }
    int heard = 0;
    for (const SoundPlay& p : plays) heard += p.shape == shape->second && p.at > from && p.at < to;
    if (s.times < 0 ? heard == 0 : heard != s.times)
      faults.push_back(phase + ": heard " + std::to_string(heard) + " times" +
                       (s.times < 0 ? std::string(", at least once asked") : ", " + std::to_string(s.times) + " asked"));
  }
  return faults;
}

}  // namespace vttest
