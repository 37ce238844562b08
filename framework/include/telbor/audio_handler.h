// CAudioHandler: the title's sound player, and CAudioNotify, the base of the
// objects that learn when their sounds start and end.
//
// The handler owns the program's audio library object, plays and stops the
// sounds the scenes ask for, follows activation and pause, turns the keypad
// keys * + - into mute and volume changes, keeps the volumes in a data store,
// and turns the audio library's start and stop notifications into messages in
// the current scene's queue B, so that game code learns of them from the
// message loop and never from inside the audio library.
#pragma once

#include <telbor/connector.h>
#include <telbor/api.h>

#include <quarrin/audio_lib.h>

class CActivateHandler;
class CDataStore;
class CPauseHandler;

class TELBOR_API CAudioNotify {
 public:
  CAudioNotify() = default;
  CAudioNotify(const CAudioNotify&) = default;
  CAudioNotify& operator=(const CAudioNotify&) = default;
  // Neither a notification waiting in queue B nor one of a sound that is
  // still playing reaches the object once it is gone.
  virtual ~CAudioNotify();
  virtual void OnAudioStart(UINT id);
  virtual void OnAudioEnd(UINT id);
};

class TELBOR_API CAudioHandler : public CClientConnector {
 public:
  // Mixer operations of mute and volume.
  enum : int { MIXER_GET = 0, MIXER_SET = 1 };
  // Mixer channels.
  static constexpr EMIXERTYPE kWave = EMIXERTYPE_WAVE;
  static constexpr EMIXERTYPE kMusic = EMIXERTYPE_MUSIC;
  static constexpr int kVolumeStep = 10;

  // Test hook: replaces the audio library's mute (volume FALSE) and volume
  // (TRUE) calls; nullptr restores them.
  typedef int (*MIXERPROC)(BOOL volume, EMIXERTYPE type, int op, int value);
  static void SetMixerProc(MIXERPROC proc);

  // Makes the audio library object on window, listens to activation and pause,
  // turns both channels' sound on.
  CAudioHandler(HWND window, CActivateHandler* activate, CPauseHandler* pause);
  // malloc and free: nullptr when out of memory.
  static void* operator new(size_t size) noexcept;
  static void operator delete(void* p) noexcept;
  ~CAudioHandler() override;
  CAudioHandler(const CAudioHandler&) = delete;
  CAudioHandler& operator=(const CAudioHandler&) = delete;

  void OnAdvise(CServerConnector* from, int msg, WPARAM wParam, LPARAM lParam) override;

  // Plays the sound. resid is the id under which the scene loaded it: the
  // notifications carry it, and LWM_FREEAUDIO frees it (RESID ~0: the sound's
  // own id). The notify object of the request (its last value) hears of the
  // start and the end. FALSE without a library or when the sound cannot play.
  BOOL Play(CAudioSnd* sound, PLAYSOUNDINFO* info, UINT resid = ~0u);
  // nullptr stops every sound.
  void Stop(CAudioSnd* sound);
  // The music is the looped sound that plays (a request with
  // PLAYSOUNDINFO_LOOP): waves stops every other sound, music stops the
  // music (and the MIDI channel), so a request for waves alone leaves the
  // music playing.
  void StopType(BOOL waves, BOOL music, BOOL cd);
  // The id the music that plays was played under; ~0 when no looped sound
  // plays (none was played, it was stopped, or another sound replaced it).
  UINT GetMusic();
  void Reset();
  // centre 0 stands for half the frame window's width.
  void SetPanInfo(int a, int centre);
  // "WaveVol" and "MidiVol" of the store (a missing value changes nothing).
  void RestoreVolumeSettings(CDataStore* store);
  void SaveVolumeSettings(CDataStore* store);

  CAudioLib* GetAudioLib() const { return lib; }

  // The handler forgets the notify object (its destructor calls this).
  static void ForgetNotify(CAudioNotify* notify);

 private:
  struct TICKET {
    UINT_PTR serial;  // 0: free
    UINT resid;
    CAudioNotify* notify;
    CAudioSnd* sound;  // valid while the sound plays
  };
  static constexpr UINT kTickets = 16;

  static void SoundProc(void* data, UINT soundId, SNDNOTIFY code, PLAYSOUNDINFO* info);
  int Mute(EMIXERTYPE type, int op, int value);
  int Volume(EMIXERTYPE type, int op, int value);
  UINT_PTR IssueTicket(UINT resid, CAudioNotify* notify, CAudioSnd* sound);
  // Copies the ticket out; with release the ticket is freed.
  BOOL TakeTicket(UINT_PTR serial, BOOL release, TICKET& out);
  void DropTicket(UINT_PTR serial);
  // The music's ticket; FALSE when no looped sound plays.
  BOOL MusicTicket(TICKET& out);

  HWND window;
  CAudioLib* lib;
  CRITICAL_SECTION lock;  // the tickets: the sound procedure may run on another thread
  TICKET tickets[kTickets];
  UINT_PTR nextSerial;
  UINT_PTR music;  // the ticket of the looped sound that plays; 0 none
  CAudioHandler* nextLive;  // the live handlers, for ForgetNotify
};
