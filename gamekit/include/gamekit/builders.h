// The cut-scene builders of the game flow: each call makes a fresh tree of
// actions for the scene's director (or NULL), released when its run ends.
//
//   BuildIntroSequence      serial: uncover at once, the two intro pictures
//                           3 s each, cover again
//   BuildTurnIntroSequence  parallel: the level tally before a turn
//   BuildGameOverSequence   parallel: the game-over picture for 2 s
//   BuildTurnEndSequence    parallel: the bonus tally with the code banner of
//                           the level now reached
//
// A failed action is left out; a sequence that cannot be made gives NULL.
#pragma once

#include <windows.h>

class CAnimObj;
class CSequence;

CSequence* BuildIntroSequence();
CSequence* BuildTurnIntroSequence();
CSequence* BuildGameOverSequence();
CSequence* BuildTurnEndSequence();

// A script callback (QM_CALLBACK): CScene::SetPalette(a) on the current scene.
void SetPaletteScriptCallback(CAnimObj* obj, UINT a, UINT b);

// The game's title picture, shown with the shared caption in the intro's
// first 3 s. Each game names its own before the scene starts; ~0: the caption
// alone.
void SetIntroGameImage(UINT resid);
UINT GetIntroGameImage();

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
