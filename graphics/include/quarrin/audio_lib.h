// CAudioLib: the library's sound front end, with its wave player and sound
// objects. One sound plays at a time: a sound is a wave file image in memory
// (44-byte header and PCM data) handed to sndPlaySoundW for asynchronous
// playback. Sound records may hold IMA ADPCM data, decoded to 16-bit PCM once,
// when the sound's image is first asked for (its first play). The CD, MIDI, mute and volume entry points do nothing.
#pragma once

#include <windows.h>
#include <quarrin/api.h>

#include <kvd/format.h>

class CFileIO;
class CAudioSnd;

// The head of a sound record (28 bytes in the file; the sound data follows it
// to the end of the record).
struct SOUNDREC {
  DWORD tag;             // must be 1
  DWORD userValue;       // kept in the sound object
  PCMWAVEFORMAT format;  // the sound as played; for ADPCM data the decoded 16-bit PCM
  BYTE loadWhole;        // not needed: every sound is read whole
  BYTE adpcm;            // non-zero: the data is IMA ADPCM
  WORD reserved;
};
static_assert(sizeof(SOUNDREC) == kvd::kSoundRecSize, "SOUNDREC is the 28-byte head of a sound record");

constexpr UINT SOUNDREC_TAG = kvd::kSoundTag;
constexpr UINT WAVEIMAGE_HEADER = 44;  // bytes of the wave image before the PCM data

// A play request. The library reads size and bit 2 of flags; the other bits
// and the four values are the caller's and travel unchanged to the
// notification procedure (Telbor keeps its notify object in user[3]).
struct PLAYSOUNDINFO {
  DWORD size;  // must be sizeof(PLAYSOUNDINFO)
  DWORD flags;
  UINT_PTR user[4];
};
constexpr DWORD PLAYSOUNDINFO_LOOP = 0x4;  // loop until stopped

enum SNDNOTIFY {
  SNDNOTIFY_STARTED = 1,
  SNDNOTIFY_STOPPED = 2,
};

// Called synchronously from the play and stop operations with the registered
// data, the sound's id (SoundSetId) and the library's copy of its request.
typedef void (*SOUNDPROC)(void* data, UINT soundId, SNDNOTIFY code, PLAYSOUNDINFO* info);

// Mixer channels of mute and volume.
enum EMIXERTYPE {
  EMIXERTYPE_WAVE = 1,
  EMIXERTYPE_MUSIC = 2,
};

struct CDPOS {
  BYTE track;
  BYTE minute;
  BYTE second;
  BYTE frame;
};

// The player interface.
class QUARRIN_API CSoundPlayer {
 public:
  virtual void Activate(BOOL active);
  virtual void Pause(BOOL pause) = 0;
  virtual BOOL Play(CAudioSnd* sound, PLAYSOUNDINFO* info) = 0;
  virtual void Stop(CAudioSnd* sound) = 0;
  virtual ~CSoundPlayer();
  virtual void Reset() = 0;
  virtual void SetPan(int x, int y);
  virtual CAudioSnd* CreateSound(CFileIO* file, UINT offset, UINT size, SOUNDREC* rec) = 0;
};

// The wave player: plays sounds through sndPlaySoundW and notifies the
// registered procedure of starts and stops (never of a sound that ends by itself).
class QUARRIN_API CWavePlayer : public CSoundPlayer {
 public:
  CWavePlayer();
  void Activate(BOOL active) override;
  void Pause(BOOL pause) override;
  BOOL Play(CAudioSnd* sound, PLAYSOUNDINFO* info) override;
  void Stop(CAudioSnd* sound) override;
  ~CWavePlayer() override;
  void Reset() override;
  CAudioSnd* CreateSound(CFileIO* file, UINT offset, UINT size, SOUNDREC* rec) override;

  void SetSoundProc(SOUNDPROC proc, void* data);

  SOUNDPROC proc;
  void* procData;
  CAudioSnd* current;  // nullptr when nothing plays
  PLAYSOUNDINFO info;  // copy of the current sound's request

 private:
  void Notify(CAudioSnd* sound, SNDNOTIFY code);
};

// A sound: its wave file image and the record's values.
class QUARRIN_API CAudioSnd {
 public:
  CAudioSnd(CSoundPlayer* player);
  virtual ~CAudioSnd();

  // Reads n bytes of sound data at offset and makes the wave image for them
  // (PCM copied in; ADPCM kept until the image is first asked for). FALSE when
  // a read or an allocation fails.
  BOOL Load(CFileIO* file, UINT offset, UINT n, const SOUNDREC* rec);
  // The wave image, imageSize bytes, its ADPCM data decoded on the first call
  // (the image is the same whenever it is asked for); nullptr before a
  // successful Load.
  const BYTE* Image() const;

  CSoundPlayer* player;
  DWORD userValue;
  UINT id;
  UINT imageSize;
  PCMWAVEFORMAT format;

  CAudioSnd(const CAudioSnd&) = delete;
  CAudioSnd& operator=(const CAudioSnd&) = delete;

 private:
  BYTE* image;            // library heap: the header, and the PCM data once decoded
  mutable BYTE* adpcm;    // library heap: the data still to be decoded, or nullptr
  mutable UINT adpcmSize;
};

struct AUDIOLIBIMPL;

class QUARRIN_API CAudioLib {
 public:
  CAudioLib(HWND window);
  ~CAudioLib();

  CAudioSnd* SoundCreate(CFileIO* file, UINT offset, UINT size);
  void SoundSetId(CAudioSnd* sound, UINT id);
  BOOL SoundPlay(CAudioSnd* sound, PLAYSOUNDINFO* info);
  BOOL SoundStop(CAudioSnd* sound);
  CAudioSnd* SoundDelete(CAudioSnd* sound);
  void StopAllWaves();
  void Activate(BOOL active);
  void Pause(BOOL pause);
  void Reset();
  void SetSoundProc(SOUNDPROC proc, void* data);
  void SetPanInfo(int x, int y);
  void Scroll(int dx);

  int mute(EMIXERTYPE type, int a, int b);
  int volume(EMIXERTYPE type, int a, int b);

  BOOL CdPlay(BYTE first, BYTE last);
  BOOL CdIsPlaying();
  BOOL CdIsPaused();
  BOOL CdGetPosition(CDPOS& pos);
  int CdGetMaxTrack();
  BOOL CdGetLengths(BYTE first, BYTE last, DWORD* lengths);
  void CdStop();
  void StopMidi();
  void MidiBreakLoops();
  void MidiSetChannel(UINT channel, int value);
  void MidiSetTempo(UINT a, UINT b);

  CAudioLib(const CAudioLib&) = delete;
  CAudioLib& operator=(const CAudioLib&) = delete;

 private:
  AUDIOLIBIMPL* impl;
};
