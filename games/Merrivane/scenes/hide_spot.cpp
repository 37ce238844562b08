/*
 * Drives a place that hides the runner for a while, using two scripts that call back into the
 * spot. Open starts the open script, whose last record reaches Toggle; Toggle settles who goes in
 * or out and starts the close script, whose last record reaches OnDone. OnDone frees an empty
 * spot, or replays the open script for a runner inside, so a stay takes two rounds.
 */
#include "hide_spot.h"

#include <gamekit/game_def.h>
#include <gamekit/game_sound.h>
#include <telbor/search_path.h>

#include "merrivane_game.h"
#include "merrivane_level.h"
#include "runner.h"

namespace {

using script_records::Callback;
using script_records::Frame;
using script_records::Frames;
using script_records::Notify;
using script_records::Wait;

QUEUEMSG SoundAtObject(UINT sound) { return Notify(GC_PLAY_SOUND_AT, sound, 1); }

// The scripts of one kind, its pictures first to last.
struct HideScripts {
  // Swapping first and last makes the close script run the pictures backwards. Its two waits alone
  // keep the spot busy for 7000 ms after each Toggle, even when nobody went in.
  HideScripts(UINT first, UINT last)
      : idle{Frame(first, 0)},
        open{SoundAtObject(CHideSpot::kOpenSound), Frames(first, last, CHideSpot::kFrameMs),
             Callback(HideSpotAnimCallback, CHideSpot::kEventToggle)},
        close{Wait(CHideSpot::kCloseWaitMs), SoundAtObject(CHideSpot::kCloseSound),
              Frames(last, first, CHideSpot::kFrameMs), Wait(CHideSpot::kCloseHoldMs),
              Callback(HideSpotAnimCallback, CHideSpot::kEventDone)} {}
  CScriptRecords<1> idle;
  CScriptRecords<3> open;
  CScriptRecords<5> close;
};

HideScripts& ScriptsOf(BOOL refusing) {
  // Static, because the records are shared by the spots of a kind and must outlive each animation
  // playing them.
  static HideScripts plain(CHideSpot::kPlainFirst, CHideSpot::kPlainLast);
  static HideScripts refuser(CHideSpot::kRefusingFirst, CHideSpot::kRefusingLast);
  return refusing ? refuser : plain;
}

}  // namespace

CHideSpot::CHideSpot() = default;

CHideSpot::~CHideSpot() = default;

void CHideSpot::PerformRequest() {}

void CHideSpot::Reset() {
  // Done before the base reset, while cell still names this spot's cell; a negative cell has no
  // flag to clear.
  if (gWorld.board && cell >= 0) gWorld.board->ChangeFlags(cell, kCellFlag, FALSE);
  CSpawnPoint::Reset();
  inside = FALSE;
}

void CHideSpot::Place(int c, int x, int y, UINT flag, BOOL refusingKind) {
  refusing = refusingKind ? TRUE : FALSE;
  const SCRIPTREF idle = IdleScript(refusing);
  CSpawnPoint::Place(c, x, y, flag, idle.script, idle.count);
}

void CHideSpot::Open() {
  pending = TRUE;
  Play(OpenScript(refusing));
}

void CHideSpot::Toggle() {
  CRunner* runner = gWorld.runner;
  const BOOL runnerAlive = runner && runner->IsAlive();
  if (inside) {
    // A runner that died in here stays where its death left it.
    if (runnerAlive) runner->Unhide();
    // Cleared even for a dead runner; left set, it would make OnDone replay the open script.
    inside = FALSE;
  } else if (!runnerAlive || runner->IsFalling() || !gWorld.board || !gWorld.board->IsRunnerAtCentre(cell)) {
    // The runner went on while the spot opened: it opens and closes empty.
  } else if (refusing && Random(0, 100) < kRefuseBelow) {
    PlayGameSound(kRefuseSound);
  } else {
    runner->Hide();
    inside = TRUE;
  }
  // Every outcome ends here, since OnDone, at the end of this script, is what clears pending.
  Play(CloseScript(refusing));
}

void CHideSpot::OnDone() {
  if (inside)
    Play(OpenScript(refusing));
  else
    pending = FALSE;
}

SCRIPTREF CHideSpot::IdleScript(BOOL refusingKind) { return ScriptsOf(refusingKind).idle.Ref(); }
SCRIPTREF CHideSpot::OpenScript(BOOL refusingKind) { return ScriptsOf(refusingKind).open.Ref(); }
SCRIPTREF CHideSpot::CloseScript(BOOL refusingKind) { return ScriptsOf(refusingKind).close.Ref(); }

void HideSpotAnimCallback(CAnimObj* obj, UINT a, UINT) {
  CHideSpot* spot = dynamic_cast<CHideSpot*>(ViewElementFromAnimObj(obj));
  if (!spot) return;
  if (a == CHideSpot::kEventToggle)
    spot->Toggle();
  else if (a == CHideSpot::kEventDone)
    spot->OnDone();
}
