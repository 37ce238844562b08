// Gantrell's cut-scenes: the title, the first turn's intro and the game-over
// picture, each a fresh tree of actions for the scene's director (NULL when
// it cannot be made), in the form of gamekit's builders.
//
// The intro picture (the sprite set 0x008B0081) plays on director track 8192
// without a sound of its own: its sounds are GC_PLAY_SOUND_AT notifications
// in its scripts, not positioned.
#pragma once

#include <windows.h>

#include <gamekit/script_records.h>

class CSequence;

constexpr int kGantrellIntroTrack = 8192;
constexpr int kGantrellTitleLevel = 10001;    // the picture while the title plays
constexpr int kGantrellTurnIntroLevel = 9969;  // and from the first turn on
constexpr int kGantrellGameOverTrack = 1;

// Serial: uncover, the title script (its loop twice), cover.
CSequence* BuildGantrellTitleSequence();
// Parallel: the level tally and the picture's turn-intro script, which
// hides the picture at its end.
CSequence* BuildGantrellFirstTurnIntroSequence();
// gamekit's game-over picture, on track 1.
CSequence* BuildGantrellGameOverSequence();

// The scripts the builders play (14 records each), and the picture's own
// script while no cut-scene plays on its track (the still picture) and from
// the first turn on (hidden).
SCRIPTREF GantrellTitleScript();
SCRIPTREF GantrellTurnIntroScript();
SCRIPTREF GantrellIntroStillScript();
SCRIPTREF GantrellIntroHiddenScript();
