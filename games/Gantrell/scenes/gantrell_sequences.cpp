/*
 * Holds the intro picture's scripts and builds the cut-scenes that play them. The scripts are
 * file-wide objects handed out by pointer and count, while each builder call makes new actions
 * around them. The title runs its steps one after another; the first turn's intro runs the level
 * tally and the picture side by side. A builder returns null when its sequence cannot be made.
 */
#include "gantrell_sequences.h"

#include <gamekit/action.h>
#include <gamekit/builders.h>
#include <gamekit/game_def.h>
#include <gamekit/game_scene_ex.h>
#include <gamekit/sequence.h>

#include <new>

#include "gantrell_game.h"

namespace {

namespace sr = script_records;

constexpr UINT kAll = ~0u;  // an image left out of the picture
constexpr int kCover = 0;
constexpr int kUncover = 1;
constexpr int kTransitionValue = 10000;

QUEUEMSG Sound(UINT id) { return sr::Notify(GC_PLAY_SOUND_AT, id, 0); }
QUEUEMSG Merge(UINT ms, UINT a, UINT b, UINT c) { return sr::MergeIds(ms, {a, b, c}); }

// One pass of the loop takes 583 + 3 * 83 + 541 + 4 * 83 = 1705 ms, so two passes and the closing
// 541 ms come to 3951 ms. The template argument counts every record, sounds and loop marks
// included.
CScriptRecords<14> gTitleScript{
    sr::Loop(2),
    Sound(kSoundTitle),
    Merge(583, kAll, 0x0082008D, kAll),
    Merge(83, 0, 0, 0x00820082),
    Merge(83, 0, 0, 0x00820083),
    Merge(83, 0, 0, 0x00820084),
    Sound(kSoundTitleStep),
    Merge(541, 0, 0, kAll),
    Merge(83, 0, 0, 0x00820085),
    Merge(83, 0, 0, 0x00820086),
    Merge(83, 0, 0, 0x00820087),
    Merge(83, 0, 0, 0x00820088),
    sr::EndLoop(),
    Merge(541, 0, 0, kAll),
};

// The merges add up to 583 + 9 * 83 + 1000 = 2330 ms before the last record hides the picture.
CScriptRecords<14> gTurnIntroScript{
    Merge(583, kAll, 0x0082008D, kAll),
    Sound(kSoundTitle),
    Merge(83, 0, 0, 0x00820093),
    Sound(kSoundBreak),
    Merge(83, 0, 0x0082008E, 0x00820094),
    Merge(83, 0, 0x0082008F, 0x00820095),
    Merge(83, 0, 0x00820090, 0x00820096),
    Merge(83, 0, 0x00820091, kAll),
    Merge(83, 0x00820089, 0x00820092, 0),
    Merge(83, 0x0082008A, 0, 0),
    Merge(83, 0x0082008B, 0, 0),
    Merge(83, 0x0082008C, 0, 0),
    Merge(1000, kAll, 0, 0),
    sr::Visible(0),
};

// This is the same merge that both cut-scene scripts show first, so the picture does not change
// when one of them takes over.
CScriptRecords<1> gStill{Merge(583, kAll, 0x0082008D, kAll)};
CScriptRecords<1> gHidden{sr::Visible(0)};

// The result refers to the script instead of owning it, so it suits scripts that outlive their
// playing, as the file-wide ones do.
template <UINT N>
SCRIPTREF RefOf(CScriptRecords<N>& s) {
  return SCRIPTREF{s.Script(), s.Count()};
}

CAction* Transition(int code) {
  return new (std::nothrow) CCallbackAction(code, kTransitionValue, CGameScene::TransitionActionCallback, nullptr, 0);
}

CAction* Picture(const SCRIPTREF& script, int level) {
  return new (std::nothrow) CSpriteAction(kGantrellIntroTrack, kIntroSet, script.script, script.count, level,
                                          SPRITEACTION_WAIT, ~0u, FALSE);
}

}  // namespace

SCRIPTREF GantrellTitleScript() { return RefOf(gTitleScript); }
SCRIPTREF GantrellTurnIntroScript() { return RefOf(gTurnIntroScript); }
SCRIPTREF GantrellIntroStillScript() { return RefOf(gStill); }
SCRIPTREF GantrellIntroHiddenScript() { return RefOf(gHidden); }

CSequence* BuildGantrellTitleSequence() {
  CSerialSequence* seq = static_cast<CSerialSequence*>(CreateActionChecked(new CSerialSequence(1, 1, nullptr)));
  if (!seq) return nullptr;
  // The order of these calls is the order of play: the cover must come last, after the picture's
  // script.
  AddActionChecked(seq, Transition(kUncover));
  AddActionChecked(seq, Picture(GantrellTitleScript(), kGantrellTitleLevel));
  AddActionChecked(seq, Transition(kCover));
  return seq;
}

CSequence* BuildGantrellFirstTurnIntroSequence() {
  CParallelSequence* seq = static_cast<CParallelSequence*>(CreateActionChecked(new CParallelSequence(1, nullptr)));
  if (!seq) return nullptr;
  AddActionChecked(seq, new (std::nothrow) CCallbackAction(int(GC_TALLY_LEVEL), 0, CGameSceneEx::TallyActionCallback, nullptr, 0));
  AddActionChecked(seq, Picture(GantrellTurnIntroScript(), kGantrellTurnIntroLevel));
  return seq;
}

CSequence* BuildGantrellGameOverSequence() { return BuildGameOverSequenceOn(kGantrellGameOverTrack); }
