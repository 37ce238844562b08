// The cut-scene builders of the game flow: each call makes a fresh tree of
// actions for the scene's director (or NULL), released when its run ends.
//
//   BuildIntroSequence<image>  serial: uncover at once, the game's title
//                              picture with its second image (the caption
//                              of the game in the shared file), then the
//                              shared picture, 3 s each, cover again
//   BuildTurnIntroSequence     parallel: the level tally before a turn
//   BuildGameOverSequence      parallel: the game-over picture for 2 s on
//                              track 4; BuildGameOverSequence<track> on
//                              another track
//   BuildTurnEndSequence       parallel: the bonus tally with the code banner
//                              of the level now reached
//
// A game's definition names them as its builders; the ones with a template
// argument are made for the game's own image or track, so that each stays a
// function without arguments (a SEQUENCEBUILDER), e.g.
//   BuildIntroSequence<kIntroImageGantrell>, BuildGameOverSequence<1>.
//
// A failed action is left out; a sequence that cannot be made gives NULL.
#pragma once

#include <windows.h>

class CAnimObj;
class CSequence;

// The intro with gameImage as the second image of its first picture (~0: the
// title picture alone).
CSequence* BuildIntroSequenceWith(UINT gameImage);
template <UINT kGameImage>
CSequence* BuildIntroSequence() {
  return BuildIntroSequenceWith(kGameImage);
}

CSequence* BuildTurnIntroSequence();

// The game-over picture on a director track.
CSequence* BuildGameOverSequenceOn(int track);
CSequence* BuildGameOverSequence();
template <int kTrack>
CSequence* BuildGameOverSequence() {
  return BuildGameOverSequenceOn(kTrack);
}

CSequence* BuildTurnEndSequence();

// A script callback (QM_CALLBACK): CScene::SetPalette(a) on the current scene.
void SetPaletteScriptCallback(CAnimObj* obj, UINT a, UINT b);

// The games' second intro images (their captions in the shared file).
constexpr UINT kIntroImageNubrane = 0x0A82002E;
constexpr UINT kIntroImageDravolet = 0x0A820034;
constexpr UINT kIntroImageMerrivane = 0x0A820030;
constexpr UINT kIntroImageOlsmere = 0x0A820032;
constexpr UINT kIntroImageGantrell = 0x0A82002C;

// The intro's pictures and palettes, and the game-over picture.
constexpr UINT kIntroSpriteSet = 0x008B0002;
constexpr UINT kIntroCaption = 0x00820003;
constexpr UINT kIntroSharedPicture = 0x0A82002A;
constexpr UINT kIntroGamePalette = 0x00840001;
constexpr UINT kIntroSharedPalette = 0x0A840035;
constexpr UINT kGamePalette = 0x00840000;
constexpr int kIntroLevel = 9999;
constexpr UINT kGameOverSpriteSet = 0x0A8B0007;
constexpr int kGameOverLevel = 10000;
constexpr int kIntroTrack = 0;
constexpr int kGameOverTrack = 4;
