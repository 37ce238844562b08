/*
 * Loads sound records from an open file into WAVE images in memory and plays them one at a time
 * through sndPlaySoundW. SoundCreate checks a record's header, makes the shared player on first
 * need and has it build a CAudioSnd, whose Load writes the RIFF header and reads the samples.
 * Playback turns on the player's current pointer, which Play and Stop update before they notify.
 * Windows plays straight from the image, so a sound must be stopped before it is freed. The mixer,
 * CD and MIDI calls do nothing.
 */
#include <quarrin/audio_lib.h>

#include <quarrin/adpcm.h>
#include <quarrin/file_io.h>
#include <quarrin/mem.h>

#include <new>

// Pan and sound procedure are kept here because they can be set before a player exists;
// SoundCreate hands them to the new one.
struct AUDIOLIBIMPL {
  CWavePlayer* player;  // nullptr until the first sound is made
  HWND window;          // kept; the wave player does not use it
  int panX;
  int panY;  // absolute value
  SOUNDPROC proc;
  void* procData;
  BYTE active;
  BYTE paused;
};

namespace {

using kvd::Rd32;
using kvd::Wr16;
using kvd::Wr32;
void PutTag(BYTE* p, const char* tag) {
  for (int i = 0; i < 4; ++i) p[i] = BYTE(tag[i]);
}

// Positions the file at offset; FALSE when it lands elsewhere.
BOOL SeekTo(CFileIO* file, UINT offset) {
  // Seek takes a signed LONG, so a larger offset would arrive as a negative one.
  if (offset > 0x7FFFFFFFu) return FALSE;
  return file->Seek(LONG(offset), 0) == offset;
}

PLAYSOUNDINFO DefaultRequest() {
  PLAYSOUNDINFO info = {};
  info.size = sizeof(PLAYSOUNDINFO);
  return info;
}

}  // namespace

// ---- CSoundPlayer ----

void CSoundPlayer::Activate(BOOL) {}
CSoundPlayer::~CSoundPlayer() = default;
void CSoundPlayer::SetPan(int, int) {}

// ---- CWavePlayer ----

CWavePlayer::CWavePlayer() : proc(nullptr), procData(nullptr), current(nullptr), info(DefaultRequest()) {}

CWavePlayer::~CWavePlayer() { Stop(nullptr); }

void CWavePlayer::Activate(BOOL active) {
  if (!active) Stop(nullptr);
}

void CWavePlayer::Pause(BOOL pause) {
  if (pause) Stop(nullptr);
}

void CWavePlayer::Reset() { Stop(nullptr); }

void CWavePlayer::SetSoundProc(SOUNDPROC p, void* data) {
  proc = p;
  procData = data;
}

void CWavePlayer::Notify(CAudioSnd* sound, SNDNOTIFY code) {
  if (proc) proc(procData, sound->id, code, &info);
}

BOOL CWavePlayer::Play(CAudioSnd* sound, PLAYSOUNDINFO* request) {
  const BYTE* image = sound ? sound->Image() : nullptr;
  if (!image) return FALSE;
  // The state is brought up to date before each notification, so that a
  // procedure that stops or plays from inside the call finds it consistent.
  if (CAudioSnd* old = current) {
    current = nullptr;
    // Sent before info is overwritten: the procedure gets a pointer to info and so still sees the
    // request the old sound was played with.
    Notify(old, SNDNOTIFY_STOPPED);
  }
  info = request ? *request : DefaultRequest();
  // SND_MEMORY makes the first argument the image itself, hence the cast. SND_ASYNC returns at
  // once, so the image must stay allocated while it plays.
  UINT flags = SND_ASYNC | SND_MEMORY;
  if (info.flags & PLAYSOUNDINFO_LOOP) flags |= SND_LOOP;
  if (!sndPlaySoundW(reinterpret_cast<LPCWSTR>(image), flags)) {
    // The old sound has already been reported as stopped, so silence it when the new one cannot
    // start; current stays null.
    sndPlaySoundW(nullptr, SND_ASYNC);
    return FALSE;
  }
  current = sound;
  Notify(sound, SNDNOTIFY_STARTED);
  return TRUE;
}

// Null stops whatever is current; a sound that is not current is left alone. A sound that runs out
// by itself stays current, so a later Stop still reports it.
void CWavePlayer::Stop(CAudioSnd* sound) {
  if (!current) return;
  if (sound && sound != current) return;
  CAudioSnd* stopped = current;
  sndPlaySoundW(nullptr, SND_ASYNC);
  current = nullptr;
  Notify(stopped, SNDNOTIFY_STOPPED);
}

CAudioSnd* CWavePlayer::CreateSound(CFileIO* file, UINT offset, UINT size, SOUNDREC* rec) {
  CAudioSnd* sound = new (std::nothrow) CAudioSnd(this);
  if (!sound) return nullptr;
  if (!sound->Load(file, offset, size, rec)) {
    delete sound;
    return nullptr;
  }
  return sound;
}

// ---- CAudioSnd ----

CAudioSnd::CAudioSnd(CSoundPlayer* p)
    : player(p), userValue(0), id(0), imageSize(0), format{}, image(nullptr), adpcm(nullptr), adpcmSize(0) {}

CAudioSnd::~CAudioSnd() {
  if (image) QuarrinHeap()->Free(image);
  if (adpcm) QuarrinHeap()->Free(adpcm);
}

// A file's sounds are made when it is opened, and most are never played in a
// run: their ADPCM data is decoded once, when it is first needed.
const BYTE* CAudioSnd::Image() const {
  // adpcm is set only together with image, where Load has reserved the room for the decoded
  // samples. Clearing it marks the decoding as done.
  if (adpcm) {
    AdpcmDecode(adpcm, adpcmSize, format.nChannels, image + WAVEIMAGE_HEADER);
    QuarrinHeap()->Free(adpcm);
    adpcm = nullptr;
    adpcmSize = 0;
  }
  return image;
}

BOOL CAudioSnd::Load(CFileIO* file, UINT offset, UINT n, const SOUNDREC* rec) {
  if (!file || !rec || image) return FALSE;
  // The record must lie inside the file, and the image must fit 32 bits.
  const UINT fileSize = file->GetSize();
  // Subtracting avoids a wrap in offset + n, and is valid because offset was checked first. In a
  // file of 1000 bytes, offset 900 allows n up to 100.
  if (fileSize == 0xFFFFFFFFu || offset > fileSize || n > fileSize - offset) return FALSE;
  const bool isAdpcm = rec->adpcm != 0;
  // ADPCM grows fourfold when decoded: 1000 bytes need 4000 behind the header. The limit keeps 4 *
  // n plus the header from wrapping.
  const UINT limit = isAdpcm ? (0xFFFFFFFFu - WAVEIMAGE_HEADER) / 4 : 0xFFFFFFFFu - WAVEIMAGE_HEADER;
  if (n > limit) return FALSE;
  const UINT m = isAdpcm ? 4 * n : n;

  CMem* heap = QuarrinHeap();
  BYTE* img = static_cast<BYTE*>(heap->Alloc(WAVEIMAGE_HEADER + m, FALSE));
  if (!img) return FALSE;
  // PCM data is read straight into the image; ADPCM data waits beside it.
  BYTE* data = isAdpcm ? static_cast<BYTE*>(heap->Alloc(n, FALSE)) : img + WAVEIMAGE_HEADER;
  if (!data || !SeekTo(file, offset) || !file->Read(data, n)) {
    // For PCM, data points into img and must not be freed by itself.
    if (isAdpcm && data) heap->Free(data);
    heap->Free(img);
    return FALSE;
  }
  const PCMWAVEFORMAT& f = rec->format;
  PutTag(img, "RIFF");
  // The RIFF size leaves out its own tag and size field, 8 bytes.
  Wr32(img + 4, WAVEIMAGE_HEADER + m - 8);
  PutTag(img + 8, "WAVE");
  PutTag(img + 12, "fmt ");
  Wr32(img + 16, 16);
  Wr16(img + 20, f.wFormatTag);
  Wr16(img + 22, f.nChannels);
  Wr32(img + 24, f.nSamplesPerSec);
  Wr32(img + 28, f.nAvgBytesPerSec);
  Wr16(img + 32, f.nBlockAlign);
  Wr16(img + 34, f.wBitsPerSample);
  PutTag(img + 36, "data");
  Wr32(img + 40, m);
  // Members change only from here on, after everything that can fail, so a failed Load leaves the
  // sound empty.
  if (isAdpcm) {
    adpcm = data;  // decoded by the first Image()
    adpcmSize = n;
  }
  image = img;
  imageSize = WAVEIMAGE_HEADER + m;
  format = f;
  return TRUE;
}

// ---- CAudioLib ----

CAudioLib::CAudioLib(HWND window) : impl(new (std::nothrow) AUDIOLIBIMPL{}) {
  if (!impl) return;
  impl->window = window;
  impl->active = 1;
}

CAudioLib::~CAudioLib() {
  if (!impl) return;
  // Sounds are not owned here, and SoundDelete calls through their player pointer, so they must be
  // deleted before the library.
  delete impl->player;
  delete impl;
}

CAudioSnd* CAudioLib::SoundCreate(CFileIO* file, UINT offset, UINT size) {
  if (!impl || !file || size < sizeof(SOUNDREC)) return nullptr;
  BYTE head[sizeof(SOUNDREC)];
  // The first 8 bytes are enough to turn down a foreign record before a player is made for it.
  if (!SeekTo(file, offset) || !file->Read(head, 8)) return nullptr;
  SOUNDREC rec = {};
  rec.tag = Rd32(head);
  rec.userValue = Rd32(head + 4);
  if (rec.tag != SOUNDREC_TAG) return nullptr;
  if (!impl->player) {
    impl->player = new (std::nothrow) CWavePlayer;
    if (!impl->player) return nullptr;
    impl->player->SetPan(impl->panX, impl->panY);
    impl->player->SetSoundProc(impl->proc, impl->procData);
  }
  // Continues at byte 8, where the first read ended, so nothing may move the file position in
  // between.
  if (!file->Read(head + 8, sizeof(SOUNDREC) - 8)) return nullptr;
  const kvd::SOUNDHEAD h = kvd::ReadSoundHead(head);
  rec.format.wFormatTag = h.format.formatTag;
  rec.format.nChannels = h.format.channels;
  rec.format.nSamplesPerSec = h.format.samplesPerSec;
  rec.format.nAvgBytesPerSec = h.format.avgBytesPerSec;
  rec.format.nBlockAlign = h.format.blockAlign;
  rec.format.wBitsPerSample = h.format.bitsPerSample;
  rec.loadWhole = h.loadWhole;
  rec.adpcm = h.adpcm;
  rec.reserved = h.reserved;
  // Neither sum wraps: size was checked against the header, and SeekTo refused offsets above
  // 0x7FFFFFFF.
  CAudioSnd* sound = impl->player->CreateSound(file, offset + sizeof(SOUNDREC), size - sizeof(SOUNDREC), &rec);
  if (!sound) return nullptr;
  sound->userValue = rec.userValue;
  return sound;
}

void CAudioLib::SoundSetId(CAudioSnd* sound, UINT id) {
  if (sound) sound->id = id;
}

BOOL CAudioLib::SoundPlay(CAudioSnd* sound, PLAYSOUNDINFO* info) {
  if (info && info->size != sizeof(PLAYSOUNDINFO)) return FALSE;
  if (!sound || !sound->player) return FALSE;
  return sound->player->Play(sound, info);
}

// The result tells which case ran, not success: FALSE for a single sound, TRUE when null stopped
// them all.
BOOL CAudioLib::SoundStop(CAudioSnd* sound) {
  if (sound) {
    if (sound->player) sound->player->Stop(sound);
    return FALSE;
  }
  StopAllWaves();
  return TRUE;
}

CAudioSnd* CAudioLib::SoundDelete(CAudioSnd* sound) {
  if (!sound) return nullptr;
  // Must come before the delete: playback reads the image, and the stop notice reads the sound's
  // id.
  if (sound->player) sound->player->Stop(sound);
  delete sound;
  return nullptr;
}

void CAudioLib::StopAllWaves() {
  if (impl && impl->player) impl->player->Stop(nullptr);
}

void CAudioLib::Activate(BOOL active) {
  if (!impl) return;
  // Reduced to 0 or 1 so that different non-zero values do not count as a change.
  const BYTE a = active ? 1 : 0;
  if (a == impl->active) return;
  impl->active = a;
  if (impl->player) impl->player->Activate(a);
}

void CAudioLib::Pause(BOOL pause) {
  if (!impl) return;
  const BYTE p = pause ? 1 : 0;
  if (p == impl->paused) return;
  impl->paused = p;
  if (impl->player) impl->player->Pause(p);
}

void CAudioLib::Reset() {
  if (impl && impl->player) impl->player->Reset();
}

void CAudioLib::SetSoundProc(SOUNDPROC proc, void* data) {
  if (!impl) return;
  impl->proc = proc;
  impl->procData = data;
  if (impl->player) impl->player->SetSoundProc(proc, data);
}

void CAudioLib::SetPanInfo(int x, int y) {
  if (!impl) return;
  // Only the distance counts: y of -30 after 30, with the same x, is no change.
  const int ay = y < 0 ? -y : y;
  if (x == impl->panX && ay == impl->panY) return;
  impl->panX = x;
  impl->panY = ay;
  if (impl->player) impl->player->SetPan(x, ay);
}

void CAudioLib::Scroll(int dx) {
  if (impl) SetPanInfo(impl->panX + dx, impl->panY);
}

int CAudioLib::mute(EMIXERTYPE, int, int) { return 0; }
int CAudioLib::volume(EMIXERTYPE, int, int) { return 0; }

BOOL CAudioLib::CdPlay(BYTE, BYTE) { return 0; }
BOOL CAudioLib::CdIsPlaying() { return 0; }
BOOL CAudioLib::CdIsPaused() { return 0; }
// The CDPOS is left unfilled, so callers must not read it after the 0.
BOOL CAudioLib::CdGetPosition(CDPOS&) { return 0; }
int CAudioLib::CdGetMaxTrack() { return 0; }
BOOL CAudioLib::CdGetLengths(BYTE, BYTE, DWORD*) { return 0; }
void CAudioLib::CdStop() {}
void CAudioLib::StopMidi() {}
void CAudioLib::MidiBreakLoops() {}
void CAudioLib::MidiSetChannel(UINT, int) {}
void CAudioLib::MidiSetTempo(UINT, UINT) {}
