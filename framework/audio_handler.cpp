/*
 * Joins the audio library to the scenes: it plays and stops sounds, sets volumes, and posts the
 * library's start and stop callbacks to the current scene as messages. Each play request carries a
 * ticket serial in user[3], by which SoundProc finds the resource id and the notify object again.
 * The ticket table and the music serial are guarded by the handler's lock. Live handlers form a
 * list, so that a dying notify object can be struck from the tickets of each one.
 */
#include <telbor/audio_handler.h>

#include <telbor/data_store.h>
#include <telbor/handlers.h>
#include <telbor/messages.h>
#include <telbor/scene.h>
#include <telbor/title.h>

#include <cstdlib>
#include <new>

#include "telbor_private.h"

namespace {

// Once set, it replaces the library's mute and volume control for all handlers.
CAudioHandler::MIXERPROC g_mixerProc = nullptr;
CAudioHandler* g_live = nullptr;  // guarded by the program's thread: handlers come and go there

// Bit 1 of a request's flags: the scene frees two references when the sound stops.
constexpr DWORD kFreeTwice = 0x2;

}  // namespace

// ---- CAudioNotify ----

CAudioNotify::~CAudioNotify() {
  // Tickets are cleared before the posted messages are cancelled; the other way round, a sound
  // stopping between the two calls would still find the pointer and post it again.
  CAudioHandler::ForgetNotify(this);
  if (pScene) pScene->CancelAudioNotify(this);
}

void CAudioNotify::OnAudioStart(UINT) {}
void CAudioNotify::OnAudioEnd(UINT) {}

// ---- CAudioHandler ----

void CAudioHandler::SetMixerProc(MIXERPROC proc) { g_mixerProc = proc; }

TELBOR_DEFINE_ALLOCATOR(CAudioHandler)

CAudioHandler::CAudioHandler(HWND w, CActivateHandler* activate, CPauseHandler* pause)
    : window(w), lib(new (std::nothrow) CAudioLib(w)), tickets{}, nextSerial(1), music(0), nextLive(g_live) {
  // The lock must exist before SoundProc is registered, because the callback enters it.
  InitializeCriticalSection(&lock);
  g_live = this;
  if (lib) lib->SetSoundProc(SoundProc, this);
  if (activate) activate->SetAdvise(this);
  if (pause) pause->SetAdvise(this);
  Mute(kWave, MIXER_SET, 0);
  Mute(kMusic, MIXER_SET, 0);
  // A handler created while the program is inactive has missed that WM_ACTIVATEAPP, so the library
  // is told here.
  if (lib && !CActivateHandler::IsActive()) lib->Activate(FALSE);
}

CAudioHandler::~CAudioHandler() {
  // Walking the links rather than the handlers lets the head and a middle entry be unhooked the
  // same way.
  for (CAudioHandler** p = &g_live; *p; p = &(*p)->nextLive) {
    if (*p == this) {
      *p = nextLive;
      break;
    }
  }
  if (lib) {
    // The sound that still plays is stopped without a notification: no scene
    // is left to hear of it.
    lib->SetSoundProc(nullptr, nullptr);
    delete lib;
    lib = nullptr;
  }
  // Deleted last, after the library whose callback uses it.
  DeleteCriticalSection(&lock);
}

// The first argument tells the mixer procedure which control is meant: FALSE here for mute, TRUE
// in Volume. Without a procedure or a library the answer is 0.
int CAudioHandler::Mute(EMIXERTYPE type, int op, int value) {
  if (g_mixerProc) return g_mixerProc(FALSE, type, op, value);
  return lib ? lib->mute(type, op, value) : 0;
}

int CAudioHandler::Volume(EMIXERTYPE type, int op, int value) {
  if (g_mixerProc) return g_mixerProc(TRUE, type, op, value);
  return lib ? lib->volume(type, op, value) : 0;
}

void CAudioHandler::OnAdvise(CServerConnector*, int msg, WPARAM wParam, LPARAM) {
  if (msg == WM_ACTIVATEAPP) {
    if (lib) lib->Activate(LOWORD(wParam) != 0);
    return;
  }
  if (msg == LWM_PAUSE) {
    if (lib) lib->Pause(wParam != 0);
    return;
  }
  if (msg != WM_KEYUP) return;
  // Shift leaves the wave channel alone, Ctrl the music channel.
  const bool wave = !KeyDown(VK_SHIFT);
  // With Shift held the plus key raises the music alone, with Ctrl the waves alone; with both held
  // nothing changes.
  const bool music = !KeyDown(VK_CONTROL);
  if (wParam == VK_MULTIPLY) {
    // Each channel flips its own state, so if just one of them is muted, the key swaps them.
    if (wave) Mute(kWave, MIXER_SET, !Mute(kWave, MIXER_GET, 0));
    if (music) Mute(kMusic, MIXER_SET, !Mute(kMusic, MIXER_GET, 0));
  } else if (wParam == VK_ADD || wParam == VK_SUBTRACT) {
    const int step = wParam == VK_ADD ? kVolumeStep : -kVolumeStep;
    if (wave) Volume(kWave, MIXER_SET, Volume(kWave, MIXER_GET, 0) + step);
    if (music) Volume(kMusic, MIXER_SET, Volume(kMusic, MIXER_GET, 0) + step);
  }
}

// Serial 0 marks a free slot. The first free slot is taken, else the one with the smallest serial.
UINT_PTR CAudioHandler::IssueTicket(UINT resid, CAudioNotify* notify, CAudioSnd* sound) {
  EnterCriticalSection(&lock);
  // A full table has lost a stop somewhere: the oldest ticket goes.
  UINT slot = 0;
  UINT_PTR oldest = ~(UINT_PTR)0;
  for (UINT i = 0; i < kTickets; i++) {
    if (tickets[i].serial == 0) {
      slot = i;
      oldest = 0;
      break;
    }
    if (tickets[i].serial < oldest) {
      oldest = tickets[i].serial;
      slot = i;
    }
  }
  const UINT_PTR serial = nextSerial++;
  // Zero is skipped on wraparound, since it means a free slot and, in music, that none plays.
  if (nextSerial == 0) nextSerial = 1;
  tickets[slot].serial = serial;
  tickets[slot].resid = resid;
  tickets[slot].notify = notify;
  tickets[slot].sound = sound;
  LeaveCriticalSection(&lock);
  return serial;
}

// Copies the ticket out under the lock, so the caller can use it after the slot changes. With
// release the slot becomes free. out is left untouched when nothing is found, so the result must
// be checked first.
BOOL CAudioHandler::TakeTicket(UINT_PTR serial, BOOL release, TICKET& out) {
  BOOL found = FALSE;
  EnterCriticalSection(&lock);
  for (UINT i = 0; i < kTickets; i++) {
    // Without the test for 0, a request that has no ticket would match a free slot.
    if (serial == 0 || tickets[i].serial != serial) continue;
    out = tickets[i];
    if (release) tickets[i] = TICKET{};
    found = TRUE;
    break;
  }
  LeaveCriticalSection(&lock);
  return found;
}

void CAudioHandler::DropTicket(UINT_PTR serial) {
  TICKET unused;
  TakeTicket(serial, TRUE, unused);
}

// Clears just the pointer and keeps the ticket: the stop still needs its resource id to have the
// sound freed.
void CAudioHandler::ForgetNotify(CAudioNotify* notify) {
  if (!notify) return;
  for (CAudioHandler* h = g_live; h; h = h->nextLive) {
    EnterCriticalSection(&h->lock);
    for (UINT i = 0; i < kTickets; i++)
      if (h->tickets[i].serial && h->tickets[i].notify == notify) h->tickets[i].notify = nullptr;
    LeaveCriticalSection(&h->lock);
  }
}

BOOL CAudioHandler::Play(CAudioSnd* sound, PLAYSOUNDINFO* info, UINT resid) {
  if (!lib || !sound) return FALSE;
  if (info && info->size != sizeof(PLAYSOUNDINFO)) return FALSE;
  PLAYSOUNDINFO request = {};
  request.size = sizeof(PLAYSOUNDINFO);
  if (info) request = *info;
  // The notify object travels as a ticket: the audio library keeps the request
  // while the sound plays, and the object may be gone when it stops.
  CAudioNotify* notify = reinterpret_cast<CAudioNotify*>(request.user[3]);
  // A resid of ~0u stands for the sound's own id. The ticket goes into the local copy of the
  // request, so the caller's info stays unchanged.
  const UINT_PTR serial = IssueTicket(resid != ~0u ? resid : sound->id, notify, sound);
  request.user[3] = serial;
  if (!lib->SoundPlay(sound, &request)) {
    // A refused sound brings no stop that would free the slot.
    DropTicket(serial);
    return FALSE;
  }
  return TRUE;
}

void CAudioHandler::SoundProc(void* data, UINT soundId, SNDNOTIFY code, PLAYSOUNDINFO* info) {
  CAudioHandler* self = static_cast<CAudioHandler*>(data);
  if (!self || !info || (code != SNDNOTIFY_STARTED && code != SNDNOTIFY_STOPPED)) return;
  TICKET ticket;
  const UINT_PTR serial = info->user[3];
  // The start only reads the ticket; the stop, as the last use, releases it.
  const BOOL known = self->TakeTicket(serial, code == SNDNOTIFY_STOPPED, ticket);
  // A looped sound that plays is the music (the library plays one sound at a
  // time, so nothing else plays beside it).
  EnterCriticalSection(&self->lock);
  if (code == SNDNOTIFY_STARTED && known && (info->flags & PLAYSOUNDINFO_LOOP))
    self->music = serial;
  else if (code == SNDNOTIFY_STOPPED && serial == self->music)
    self->music = 0;
  LeaveCriticalSection(&self->lock);
  // A ticket pushed out of a full table is unknown here; the library's own sound id then serves,
  // and no notify object is told.
  const UINT id = known ? ticket.resid : soundId;
  CAudioNotify* notify = known ? ticket.notify : nullptr;
  CScene* scene = pScene;
  if (!scene) return;
  if (code == SNDNOTIFY_STARTED) {
    if (notify) scene->PostAudio(LWM_AUDIOSTART, id, (LPARAM)notify);
    return;
  }
  if (notify) scene->PostAudio(LWM_AUDIOEND, id, (LPARAM)notify);
  // Posted for each stop, with or without a notify object, and after LWM_AUDIOEND so that the end
  // is announced before the sound is freed.
  scene->PostAudio(LWM_FREEAUDIO, id, (info->flags & kFreeTwice) ? 1 : 0);
}

void CAudioHandler::Stop(CAudioSnd* sound) {
  if (lib) lib->SoundStop(sound);
}

// The lock is left between the two steps, so the music may stop in the meantime; TakeTicket then
// finds nothing and the answer is FALSE.
BOOL CAudioHandler::MusicTicket(TICKET& out) {
  EnterCriticalSection(&lock);
  const UINT_PTR serial = music;
  LeaveCriticalSection(&lock);
  return serial != 0 && TakeTicket(serial, FALSE, out);
}

UINT CAudioHandler::GetMusic() {
  TICKET ticket;
  return MusicTicket(ticket) ? ticket.resid : ~0u;
}

void CAudioHandler::StopType(BOOL waves, BOOL stopMusic, BOOL cd) {
  if (!lib) return;
  TICKET ticket;
  const BOOL musicPlays = MusicTicket(ticket);
  // Music is itself a looped wave, so StopAllWaves would end it as well. With waves set and
  // stopMusic clear, playing music therefore keeps this call from being made.
  if (waves && (stopMusic || !musicPlays)) {
    lib->StopAllWaves();
  } else if (stopMusic && musicPlays) {
    // The music's sound lives while it plays: deleting it stops it first.
    lib->SoundStop(ticket.sound);
  }
  if (stopMusic) lib->StopMidi();
  if (cd) lib->CdStop();
}

void CAudioHandler::Reset() {
  if (lib) lib->Reset();
}

void CAudioHandler::SetPanInfo(int a, int centre) {
  if (!lib) return;
  // A centre of 0 asks for the middle of the window: a client area 640 wide gives 320.
  if (centre == 0 && window) {
    RECT r = {0, 0, 0, 0};
    GetClientRect(window, &r);
    centre = (r.right - r.left) / 2;
  }
  lib->SetPanInfo(a, centre);
}

void CAudioHandler::RestoreVolumeSettings(CDataStore* store) {
  if (!store) return;
  // The default of -1 tells a missing setting from a stored volume of 0, which is restored.
  const int wave = store->GetDataInt(u"WaveVol", -1);
  if (wave >= 0) Volume(kWave, MIXER_SET, wave);
  const int music = store->GetDataInt(u"MidiVol", -1);
  if (music >= 0) Volume(kMusic, MIXER_SET, music);
}

void CAudioHandler::SaveVolumeSettings(CDataStore* store) {
  if (!store) return;
  store->SetDataInt(u"WaveVol", Volume(kWave, MIXER_GET, 0));
  store->SetDataInt(u"MidiVol", Volume(kMusic, MIXER_GET, 0));
}
