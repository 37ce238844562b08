// CHideSpot: a spawn point without a request where the runner hides. The
// runner steps in (the open script), stays out of sight through the close
// script and a second open lets it out again; the refusing kind turns it
// away in a third of the tries. The spot is busy from its first open script
// until the runner is out and the last close script has ended.
#pragma once

#include "spawn_point.h"

class CHideSpot : public CSpawnPoint {
 public:
  static constexpr UINT kEventToggle = 1000;
  static constexpr UINT kEventDone = 2000;
  static constexpr UINT kCellFlag = 0x40000;

  // The pictures: the plain kind's and the refusing kind's first, open and
  // last image.
  static constexpr UINT kPlainFirst = 0x00820029;
  static constexpr UINT kPlainLast = 0x0082002B;
  static constexpr UINT kRefusingFirst = 0x0082002D;
  static constexpr UINT kRefusingLast = 0x0082002F;
  static constexpr UINT kFrameMs = 83;
  static constexpr UINT kCloseWaitMs = 1000;
  static constexpr UINT kCloseHoldMs = 6000;
  static constexpr UINT kOpenSound = 0x01850003;
  static constexpr UINT kCloseSound = 0x01850004;
  static constexpr UINT kRefuseSound = 0x0185000B;
  // A refusing spot turns the runner away when Random(0, 100) is below this.
  static constexpr int kRefuseBelow = 33;

  CHideSpot();
  ~CHideSpot() override;

  // A hide spot carries out no request.
  void PerformRequest() override;
  // The spawn point's reset; the runner no longer inside.
  void Reset() override;

  // The kind, then the spawn point's Place with the kind's idle script.
  void Place(int cell, int x, int y, UINT flag, BOOL refusing);
  // The open script; busy (the runner's way in).
  void Open();
  // The open script's event: a runner inside comes out; else a runner still
  // on the spot's centre may be turned away by the refusing kind, or hides
  // (one that went on leaves the spot empty). Then the close script.
  void Toggle();
  // The close script's end: a runner inside is let out by a second open
  // script; else the spot is free again.
  void OnDone();

  BOOL IsRefusing() const { return refusing; }
  BOOL IsRunnerInside() const { return inside; }

  // The kind's scripts.
  static SCRIPTREF IdleScript(BOOL refusing);   // 1 record
  static SCRIPTREF OpenScript(BOOL refusing);   // 3
  static SCRIPTREF CloseScript(BOOL refusing);  // 5

 private:
  BOOL refusing = FALSE;
  BOOL inside = FALSE;
};

// The hide spot scripts' callback: the toggle and done events.
void HideSpotAnimCallback(CAnimObj* obj, UINT a, UINT b);
