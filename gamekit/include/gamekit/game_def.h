// GAMEDEF: how a game's flow looks, one compiled table per game, and the
// framework's flow values (resume codes, window commands, notify codes and
// tally action codes, 0xf0001001 to 0xf0001022).
//
// The table is typed: counts and switches are 32-bit words, images and
// sounds are resource ids (~0 names none), builders and layouts are pointers.
// The flow scenes copy it when they are built and never read the game's
// table again.
#pragma once

#include <windows.h>

class CGameScene;
class CPlayer;
class CSequence;
class CStandardScene;
struct PLAYERDEF;

// A cut-scene builder: a new, initialised sequence, or NULL.
typedef CSequence* (*SEQUENCEBUILDER)();

// The game's player factory: a new object of the game's player class built on
// that definition, or NULL when out of memory (CreatePlayerOf<T>, player.h).
typedef CPlayer* (*PLAYERFACTORY)(int index, CGameScene* scene, const PLAYERDEF* def);

constexpr UINT kNoResource = ~0u;

// The eleven values a score panel's number display is built with.
struct SCOREPANELLAYOUT {
  int cellWidth;
  int cellHeight;
  int x;
  int y;
  int level;
  int id;  // given to every digit cell
  UINT spriteFlags;
  UINT displayFlags;
  int digits;
  int step;
  int stepPeriod;
};

// The order of the five standard keys (SetGameResKeys): the game's two
// files, then its pack (kSoundsBeforePack), or the pack between them.
enum class ResKeyOrder : UINT { kSoundsBeforePack, kPackBeforeSounds };

// When the scene checks its level pack (CGameSceneEx::UseLevelPack): at its
// opening, so that a pack it cannot play keeps it from opening, or at the
// scene's start after the intro, so that no level is counted.
enum class PackCheck : UINT { kOnCreate, kOnSceneStart };

// The game's objects that live with its scene (CStandardScene): made after
// the framework's own when the scene opens, or before them, so that a scene
// whose objects cannot be made opens nothing of the framework's.
enum class ObjectsOrder : UINT { kAfterFlow, kBeforeFlow };

// The maker of those objects (FALSE at the first that cannot be made; what
// was made stays for the deleter) and their deleter (also given what a
// failed making left, and called again after a close). The deleter is also
// called from the standard scene's destructor, when the game's own scene
// class is gone: it reaches the objects through the game's block, never
// through that class.
typedef BOOL (*OBJECTSMAKER)(CStandardScene* scene);
typedef void (*OBJECTSDELETER)(CStandardScene* scene);

// F3 for one more life: not bound by the framework, bound whenever the scene
// opens, or only when the title's system store holds a non-zero "FKeys".
enum class ExtraLifeKey : UINT { kNone, kAlways, kWithFKeys };

struct GAMEDEF {
  BOOL simultaneous;            // all players play at once
  UINT maxPlayers;              // player objects the scene makes
  UINT globalPropertyCount;     // the game's whole-game properties
  int userValue;                // GetUserValue; nothing in the framework reads it
  UINT defaultInputMethod;      // enumINPUTMETHOD for a stored choice of 0
  UINT inputMode;               // enumINPUTMODE of every player's control
  const RECT* playfield;        // the players' input box; NULL: the window
  BOOL transitions;             // cover and uncover between flow steps
  UINT background;              // set after the intro; ~0 none
  UINT music;                   // looped while playing; 0 none
  UINT pauseImage;              // ~0 none
  UINT soundGroup;              // loaded while effects are on; ~0 none
  UINT musicGroup;              // loaded while music is on; ~0 none
  UINT preload;                 // loaded once; ~0 none
  SEQUENCEBUILDER introBuilder;
  SEQUENCEBUILDER titleBuilder;
  SEQUENCEBUILDER newGameBuilder;
  SEQUENCEBUILDER turnIntroBuilder;
  SEQUENCEBUILDER leaveBuilder;
  SEQUENCEBUILDER gameOverBuilder;
  SEQUENCEBUILDER extraBuilder;
  // ---- words 21 and on: read only by CGameSceneEx ----
  UINT bestPanelDigits;         // ~0 none
  const SCOREPANELLAYOUT* bestPanelLayout;
  UINT player1PanelDigits;
  const SCOREPANELLAYOUT* player1PanelLayout;
  UINT player2PanelDigits;
  const SCOREPANELLAYOUT* player2PanelLayout;
  UINT tallyLevelDigits;
  UINT tallyLevelLabel;
  UINT tallyPlayer1Label;
  UINT tallyPlayer2Label;
  UINT tallyBonusDigits;
  UINT tallyBonusLabel;
  UINT tallyBonusImage;
  const int* highScoreCount;    // entries kept (at most 20 used)
  UINT reserved[5];
  UINT backgroundTile;          // ~0 none
  // ---- the game's players: what CStandardScene::CreatePlayer makes ----
  PLAYERFACTORY createPlayer;   // NULL: no players (the scene does not open)
  const PLAYERDEF* playerDef;   // the definition the factory is given
  // ---- the scene's set-up: read only by CStandardScene ----
  LPCWSTR gameFile = nullptr;       // SCENEKEY_GAME; NULL: the scene binds its own keys
  LPCWSTR gameFxFile = nullptr;     // SCENEKEY_GAMEFX
  LPCWSTR levelPackFile = nullptr;  // SCENEKEY_LEVELPACK by the title's choice, this its default
  ResKeyOrder resKeyOrder = ResKeyOrder::kSoundsBeforePack;  // the pack's key among the five
  UINT levelGroup = 0;              // the pack's level group; 0: no pack is checked
  const UINT* levelCodes = nullptr;  // the game's level codes (kLevelCodeCount); NULL: none applied
  PackCheck levelPackCheck = PackCheck::kOnCreate;  // when the pack is checked
  ExtraLifeKey extraLifeKey = ExtraLifeKey::kNone;  // when F3 is bound to extraLifeCommand
  UINT extraLifeCommand = 0;
  OBJECTSMAKER createObjects = nullptr;  // NULL: the scene makes its own
  OBJECTSDELETER deleteObjects = nullptr;
  ObjectsOrder objectsOrder = ObjectsOrder::kAfterFlow;
};

// The part of a GAMEDEF that CGameScene copies (words 0-20).
struct GAMEDEFBASE {
  BOOL simultaneous;
  UINT maxPlayers;
  UINT globalPropertyCount;
  int userValue;
  UINT defaultInputMethod;
  UINT inputMode;
  const RECT* playfield;
  BOOL transitions;
  UINT background;
  UINT music;
  UINT pauseImage;
  UINT soundGroup;
  UINT musicGroup;
  UINT preload;
  SEQUENCEBUILDER introBuilder;
  SEQUENCEBUILDER titleBuilder;
  SEQUENCEBUILDER newGameBuilder;
  SEQUENCEBUILDER turnIntroBuilder;
  SEQUENCEBUILDER leaveBuilder;
  SEQUENCEBUILDER gameOverBuilder;
  SEQUENCEBUILDER extraBuilder;
};

// The resource keys every game binds (SetGameResKeys, CGameSceneEx): its own
// picture and sound files, its level pack (through the title's choice), and
// the pack's shared picture and sound files.
enum : BYTE {
  SCENEKEY_GAME = 0,
  SCENEKEY_GAMEFX = 1,
  SCENEKEY_LEVELPACK = 4,
  SCENEKEY_SHARED = 10,
  SCENEKEY_SHAREDFX = 11,
};

// The shared files of the pack, bound to SCENEKEY_SHARED and SCENEKEY_SHAREDFX.
constexpr const char16_t* kSharedResFile = u"Zumbrell.kvd";
constexpr const char16_t* kSharedFxResFile = u"ZumbrellFX.kvd";

// The flow values.
enum : UINT {
  // resume codes
  GC_FLOW_INTRO_DONE = 0xf0001001,
  GC_FLOW_TITLE_DONE = 0xf0001002,
  GC_FLOW_NEW_GAME_DONE = 0xf0001003,
  GC_FLOW_TURN_INTRO_DONE = 0xf0001004,
  GC_FLOW_TURN_END_DONE = 0xf0001005,
  GC_FLOW_LEAVE_DONE = 0xf0001006,
  GC_FLOW_GAME_OVER_DONE = 0xf0001007,
  GC_FLOW_CONTINUE = 0xf0001008,
  // commands and notify codes
  GC_SKIP_SEQUENCE = 0xf0001009,
  GC_TRANSITION_DONE = 0xf000100a,
  GC_LEAVE_SCENE = 0xf000100b,
  GC_PLAY_SOUND_AT = 0xf000100c,
  GC_LOOP_SOUND_AT = 0xf000100d,
  GC_PLAY_AUDIO = 0xf000100e,
  GC_PLAY_MUSIC = 0xf000100f,
  GC_LOOP_MUSIC = 0xf0001010,
  GC_STOP_AUDIO = 0xf0001011,
  GC_NEW_GAME = 0xf0001013,
  GC_END_GAME = 0xf0001014,
  GC_SCORES_CLOSED = 0xf0001015,
  GC_NAME_ENTERED_1 = 0xf0001016,
  GC_NAME_ENTERED_2 = 0xf0001017,
  GC_PLAY_AGAIN = 0xf0001018,
  GC_LOAD_GAME = 0xf000101a,
  GC_RESUME_MENU = 0xf000101b,
  GC_GAME_CONFIRMED = 0xf000101c,
  GC_PAUSE_MENU = 0xf000101d,
  GC_BAR_BUTTON3 = 0xf000101e,
  // tally action codes
  GC_TALLY_LEVEL = 0xf0001020,
  GC_TALLY_BONUS = 0xf0001021,
  GC_TALLY_BACKGROUND = 0xf0001022,
};

// The dialog types of the title's factory.
enum : UINT {
  DLG_OPTIONS_PAUSE = 0,
  DLG_OPTIONS_NEWGAME = 2,
  DLG_SOUND = 5,
  DLG_NAME_ENTRY_1 = 6,
  DLG_NAME_ENTRY_2 = 7,
  DLG_HIGH_SCORES = 8,
  DLG_CONFIRM_END_GAME = 9,
  DLG_RESET_SCORES = 11,
  DLG_CONFIRM_GAME = 14,
  DLG_PLAY_AGAIN = 15,
};
