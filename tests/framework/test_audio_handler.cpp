// The audio handler: the mute and volume keys, the stored volumes, the start
// and end of a sound reaching the scene through queue B, also for a notify
// object deleted while its sound plays and a sound loaded through an alias,
// and the looped music that a stop of the waves alone leaves playing.

#include "machinery_fixture.h"

#include <telbor/data_store.h>

#include "kvd_writer.h"

namespace machinery {
namespace {

// A mixer that remembers each channel's mute and volume and every change.
struct Mixer {
  // Both arrays are indexed by EMIXERTYPE. Volumes start at 50, so one key step shows as 60 or 40.
  int mute[3] = {0, 0, 0};
  int volume[3] = {50, 50, 50};
  std::vector<std::string> changes;
};
// The mixer callback has no context argument, so it finds the current test's mixer through this
// pointer. It is set only between SetUp and TearDown.
Mixer* g_mixer = NULL;

int MixerProc(BOOL isVolume, EMIXERTYPE type, int op, int value) {
  // Both operations share one slot: a set stores and logs the value, anything else just reads.
  // Either way the slot's present value is the answer.
  int& slot = isVolume ? g_mixer->volume[type] : g_mixer->mute[type];
  if (op == CAudioHandler::MIXER_SET) {
    slot = value;
    g_mixer->changes.push_back(std::string(isVolume ? "volume" : "mute") + (type == EMIXERTYPE_WAVE ? " wave " : " music ") +
                               std::to_string(value));
  }
  return slot;
}

class AudioHandler : public TitleTest {
 protected:
  void SetUp() override {
    TitleTest::SetUp();
    // Installed after the title has started, so that whatever the title does to the mixer while
    // starting is not logged here.
    g_mixer = &mixer;
    CAudioHandler::SetMixerProc(MixerProc);
  }
  void TearDown() override {
    // The callback is removed before the pointer is cleared, since MixerProc uses g_mixer
    // unchecked, and before the base TearDown, since the title still runs code while it exits.
    CAudioHandler::SetMixerProc(NULL);
    g_mixer = NULL;
    TitleTest::TearDown();
  }
  CAudioHandler* Audio() const { return title->GetAudioHandler(); }
  Mixer mixer;
};

TEST_F(AudioHandler, ShiftKeepsTheWaveChannelAndCtrlTheMusicChannel) {
  struct Case {
    std::vector<UINT> held;
    UINT key;
    std::vector<std::string> changes;
  };
  // Each held modifier leaves one channel out: Shift the wave, Ctrl the music, and both together
  // leave nothing to change. Without either, the wave channel is changed before the music.
  const Case cases[] = {
      {{}, VK_MULTIPLY, {"mute wave 1", "mute music 1"}},
      {{VK_SHIFT}, VK_MULTIPLY, {"mute music 1"}},
      {{VK_CONTROL}, VK_MULTIPLY, {"mute wave 1"}},
      {{VK_SHIFT, VK_CONTROL}, VK_MULTIPLY, {}},
      {{}, VK_ADD, {"volume wave 60", "volume music 60"}},
      {{VK_SHIFT}, VK_SUBTRACT, {"volume music 40"}},
      {{VK_CONTROL}, VK_ADD, {"volume wave 60"}},
      {{}, 'A', {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    // Assigning in place resets the values and the log while g_mixer keeps pointing at the same
    // object.
    mixer = Mixer();
    for (UINT vk : c.held) vt::headless::KeyDown(vk);
    Pump();
    scene->GetKeyboardHandler()->OnMessage(WM_KEYUP, c.key, 0);
    scene->GetKeyboardHandler()->OnMessage(WM_KEYDOWN, c.key, 0);  // only releases count
    EXPECT_EQ(mixer.changes, c.changes);
    for (UINT vk : c.held) vt::headless::KeyUp(vk);
    Pump();
  }
  // A second toggle turns the sound on again.
  mixer = Mixer();
  // The first release sets both mutes to 1 and the second sets them back to 0, hence four logged
  // changes.
  scene->GetKeyboardHandler()->OnMessage(WM_KEYUP, VK_MULTIPLY, 0);
  scene->GetKeyboardHandler()->OnMessage(WM_KEYUP, VK_MULTIPLY, 0);
  EXPECT_EQ(mixer.mute[EMIXERTYPE_WAVE], 0);
  EXPECT_EQ(mixer.changes.size(), 4u);
}

TEST_F(AudioHandler, StoredVolumesAreRestoredWhenPresent) {
  CDataStore* store = title->GetSystemDataStore();
  Audio()->RestoreVolumeSettings(NULL);
  Audio()->RestoreVolumeSettings(store);
  EXPECT_TRUE(mixer.changes.empty()) << "no stored value changes nothing";
  // Zero is a real stored volume, unlike a missing one. The music value is still absent, so only
  // the wave channel is set.
  store->SetDataInt(u"WaveVol", 0);
  Audio()->RestoreVolumeSettings(store);
  EXPECT_EQ(mixer.changes, (std::vector<std::string>{"volume wave 0"}));
  // Written past the callback, so nothing is logged; saving must read the value through the
  // callback. The default of -1 would reveal a value that was never stored.
  mixer.volume[EMIXERTYPE_MUSIC] = 33;
  Audio()->SaveVolumeSettings(store);
  EXPECT_EQ(store->GetDataInt(u"WaveVol", -1), 0);
  EXPECT_EQ(store->GetDataInt(u"MidiVol", -1), 33);
}

// Records what reaches it; counts the living ones.
struct Listener : CAudioNotify {
  // Callbacks are kept in the same Entry form as messages, with a zero lParam, so one list shows
  // both their kind and their order.
  void OnAudioStart(UINT id) override { heard.push_back({LWM_AUDIOSTART, id, 0}); }
  void OnAudioEnd(UINT id) override { heard.push_back({LWM_AUDIOEND, id, 0}); }
  std::vector<Entry> heard;
};

class AudioSound : public AudioHandler {
 protected:
  void SetUp() override {
    AudioHandler::SetUp();
    kvd::Writer w(16);
    kvd::Bytes samples(400);
    // The bytes wrap after 255, so the 400 samples run through 0 to 255 and then 0 to 143.
    for (size_t i = 0; i < samples.size(); i++) samples[i] = uint8_t(i);
    sound = MakeResId(1, RESTYPE_SOUND, w.AddSound(kvd::MakePcmSound(11025, 1, 8, samples)));
    other = MakeResId(1, RESTYPE_SOUND, w.AddSound(kvd::MakePcmSound(11025, 1, 8, samples)));
    // The alias stores the sound's id, so the sound has to be added first. The 1 in these ids is
    // the key the file is bound to below.
    alias = MakeResId(1, RESTYPE_ALIAS, w.AddAlias(sound));
    std::string error;
    ASSERT_TRUE(w.WriteFile(dir + "/fx.kvd", &error)) << error;
    WCHAR path[MAX_PATH];
    ASSERT_TRUE(VtHandheldPath((dir + "/fx.kvd").c_str(), path, MAX_PATH));
    map = scene->GetResKeyMap();
    ASSERT_NE(map->Bind(1, path, NULL), nullptr);
  }

  // Plays id as the scene does: one use taken, handed to the sound.
  BOOL Play(UINT id, CAudioNotify* notify, DWORD flags = 0) {
    // Load takes one use of the id. If Play accepts the sound, that use belongs to the sound and
    // is given back when it ends; if Play refuses, it must be freed here or the count would stay
    // up.
    CAudioSnd* data = static_cast<CAudioSnd*>(map->Load(id));
    if (!data) return FALSE;
    PLAYSOUNDINFO info = {};
    info.size = sizeof(info);
    info.flags = flags;
    // The notify pointer travels in this slot and comes back as the lParam of the start and end
    // messages.
    info.user[3] = (UINT_PTR)notify;
    if (Audio()->Play(data, &info, id)) return TRUE;
    map->Free(id);
    return FALSE;
  }
  void Stop() { Audio()->Stop(NULL); }

  std::vector<Entry> QueueB() const {
    std::vector<Entry> out;
    // Picks the audio messages and the cancelled ones out of all the scene recorded, keeping their
    // order.
    for (const Entry& e : scene->messages)
      if (e.msg == LWM_AUDIOSTART || e.msg == LWM_AUDIOEND || e.msg == LWM_FREEAUDIO || e.msg == LWM_CANCELLED)
        out.push_back(e);
    return out;
  }

  CResKeyMap* map = NULL;
  UINT sound = 0, other = 0, alias = 0;
};

TEST_F(AudioSound, StartAndEndArriveThroughQueueBInOrder) {
  Listener listener;
  ASSERT_TRUE(Play(sound, &listener));
  EXPECT_TRUE(listener.heard.empty()) << "nothing is called from inside the audio library";
  scene->Service();
  EXPECT_EQ(listener.heard, (std::vector<Entry>{{LWM_AUDIOSTART, sound, 0}}));
  EXPECT_EQ(map->GetUseCount(sound), 1u);
  Stop();
  scene->Service();
  EXPECT_EQ(listener.heard, (std::vector<Entry>{{LWM_AUDIOSTART, sound, 0}, {LWM_AUDIOEND, sound, 0}}));
  // The free comes after the end, so the resource is still in use while the listener hears that
  // its sound is over.
  EXPECT_EQ(QueueB(), (std::vector<Entry>{{LWM_AUDIOSTART, sound, (LPARAM)&listener},
                                         {LWM_AUDIOEND, sound, (LPARAM)&listener},
                                         {LWM_FREEAUDIO, sound, 0}}));
  EXPECT_EQ(map->GetUseCount(sound), 0u) << "the sound's use ends with it";
}

TEST_F(AudioSound, ASoundReplacedByAnotherEndsFirstAndFreeTwiceFreesTwo) {
  Listener first, second;
  ASSERT_TRUE(Play(sound, &first));
  map->Load(other);  // a use the caller hands over with the sound
  // With flag 0x2 the end gives back two uses: the one loaded just above and the one Play takes
  // itself. Starting this sound also ends the first one without a call to Stop.
  ASSERT_TRUE(Play(other, &second, 0x2));
  Stop();
  scene->Service();
  EXPECT_EQ(first.heard, (std::vector<Entry>{{LWM_AUDIOSTART, sound, 0}, {LWM_AUDIOEND, sound, 0}}));
  EXPECT_EQ(second.heard, (std::vector<Entry>{{LWM_AUDIOSTART, other, 0}, {LWM_AUDIOEND, other, 0}}));
  EXPECT_EQ(map->GetUseCount(sound), 0u);
  EXPECT_EQ(map->GetUseCount(other), 0u);
}

TEST_F(AudioSound, ANotifyObjectDeletedWhileItsSoundPlaysIsNeverCalled) {
  Listener* listener = new Listener;
  ASSERT_TRUE(Play(sound, listener));
  // The address is saved before the delete only to be compared; the cancelled message still
  // carries it as its lParam.
  const LPARAM gone = (LPARAM)listener;
  delete listener;  // its start is still queued, its sound still plays
  Stop();
  scene->Service();
  // The queued start turns into a cancelled message and no end is sent, yet the use is still
  // freed.
  EXPECT_EQ(QueueB(), (std::vector<Entry>{{LWM_CANCELLED, sound, gone}, {LWM_FREEAUDIO, sound, 0}}));
  EXPECT_EQ(map->GetUseCount(sound), 0u);

  // Also when the start has been delivered already.
  listener = new Listener;
  ASSERT_TRUE(Play(sound, listener));
  scene->Service();
  EXPECT_EQ(listener->heard.size(), 1u);
  delete listener;
  // Drops the start that was delivered, so the list shows only what follows the delete. With
  // nothing left in the queue to cancel, just the free remains.
  scene->messages.clear();
  Stop();
  scene->Service();
  EXPECT_EQ(QueueB(), (std::vector<Entry>{{LWM_FREEAUDIO, sound, 0}}));
}

TEST_F(AudioSound, TheIdFreedIsTheIdTheSoundWasLoadedUnder) {
  // The sound object is made under its own id, then played through the alias.
  ASSERT_NE(map->Load(sound), nullptr);
  Listener listener;
  ASSERT_TRUE(Play(alias, &listener));
  EXPECT_EQ(map->GetUseCount(alias), 1u);
  Stop();
  scene->Service();
  EXPECT_EQ(listener.heard, (std::vector<Entry>{{LWM_AUDIOSTART, alias, 0}, {LWM_AUDIOEND, alias, 0}}));
  EXPECT_EQ(map->GetUseCount(alias), 0u);
  EXPECT_EQ(map->GetUseCount(sound), 1u) << "the direct use is untouched";
  map->Free(sound);
}

TEST_F(AudioSound, StopTypeStopsTheWavesAndTheLoopedMusicApart) {
  const struct Case {
    bool looped;
    BOOL waves, music;
    bool stops;
  } cases[] = {
      {true, TRUE, FALSE, false},  {true, FALSE, TRUE, true},  {true, TRUE, TRUE, true},
      {true, FALSE, FALSE, false}, {false, TRUE, FALSE, true}, {false, FALSE, TRUE, false},
      {false, TRUE, TRUE, true},
  };
  // GetMusic answers the id of a looped sound and ~0u when there is none. A looped sound stops
  // only when music is asked for, an unlooped one only when waves are.
  for (const Case& c : cases) {
    Listener listener;
    ASSERT_TRUE(Play(sound, &listener, c.looped ? PLAYSOUNDINFO_LOOP : 0));
    EXPECT_EQ(Audio()->GetMusic(), c.looped ? sound : ~0u);
    Audio()->StopType(c.waves, c.music, FALSE);
    scene->Service();
    // Two entries mean a start and an end; a sound still playing has reported only its start.
    const bool stopped = listener.heard.size() == 2;
    EXPECT_EQ(stopped, c.stops) << "looped " << c.looped << " waves " << c.waves << " music " << c.music;
    EXPECT_EQ(Audio()->GetMusic(), c.looped && !c.stops ? sound : ~0u);
    // Ends a sound that StopType left playing and delivers its messages while the listener, local
    // to this turn, still exists.
    Stop();
    scene->Service();
    EXPECT_EQ(map->GetUseCount(sound), 0u);
  }
  // Another sound in its place ends the music; a stop of everything too.
  Listener music, click;
  ASSERT_TRUE(Play(sound, &music, PLAYSOUNDINFO_LOOP));
  ASSERT_TRUE(Play(other, &click));
  EXPECT_EQ(Audio()->GetMusic(), ~0u);
  ASSERT_TRUE(Play(sound, &music, PLAYSOUNDINFO_LOOP));
  Stop();
  EXPECT_EQ(Audio()->GetMusic(), ~0u);
  // Delivers the queued messages before the two listeners go out of scope.
  scene->Service();
}

TEST_F(AudioSound, DeactivationStopsTheSound) {
  Listener listener;
  ASSERT_TRUE(Play(sound, &listener));
  // The message is handled before SendMessageW returns. It stops the sound while its start is
  // still queued, yet the listener later gets both start and end, in order.
  SendMessageW(Window(), WM_ACTIVATEAPP, 0, 0);
  EXPECT_TRUE(CPauseHandler::IsPaused());
  SendMessageW(Window(), WM_ACTIVATEAPP, 1, 0);
  scene->Service();
  EXPECT_EQ(listener.heard, (std::vector<Entry>{{LWM_AUDIOSTART, sound, 0}, {LWM_AUDIOEND, sound, 0}}));
  EXPECT_EQ(map->GetUseCount(sound), 0u);
}

}  // namespace
}  // namespace machinery
