// The game-flow scene: players, intro, prompt, turns, play, game over and
// leaving, with the screen cover between the steps.
#include <gamekit/game_scene.h>

#include <gamekit/director.h>
#include <gamekit/heap.h>
#include <gamekit/player.h>
#include <gamekit/property_array.h>
#include <gamekit/sequence.h>
#include <gamekit/action.h>

#include <telbor/cursor.h>
#include <telbor/element.h>
#include <telbor/handlers.h>
#include <telbor/input_control.h>
#include <telbor/sprite.h>
#include <telbor/title.h>
#include <telbor/data_store.h>

#include <quarrin/draw_obj.h>

#include <vector>

namespace {

constexpr UINT kSpaceKey = 32;
constexpr UINT kCoverLevel = 10000;
constexpr UINT kWaitCursor = 1;

}  // namespace

// Holds the scene constructed last, for callbacks and dialogs that are given no scene pointer.
CGameScene* CGameScene::gameScene = nullptr;

// ---- players ----

CPlayerArray::~CPlayerArray() { Clear(); }

// The cast lets delete run the CPlayer destructor, which a void pointer could not do. The array's
// own destructor calls Clear while this override can still be reached.
void CPlayerArray::DeleteItem(void* item) { delete static_cast<CPlayer*>(item); }

CPlayer* CPlayerArray::Get(UINT index) const { return static_cast<CPlayer*>(GetAt(index)); }

// ---- life ----

CGameScene::CGameScene(LPCWSTR name, const GAMEDEF* gameDef)
    : CScene(name),
      globalCount(0),
      def{},
      settings{},
      director(nullptr),
      currentPlayer(nullptr),
      currentIndex(0),
      resumeCode(0),
      globals(nullptr),
      playing(FALSE),
      covered(TRUE),
      pointerHidden(FALSE),
      cover(nullptr),
      pauseListener(this) {
  // Without a definition def stays zeroed, so OnCreateScene makes no players and no flow step has
  // a builder.
  if (gameDef) {
    def.simultaneous = gameDef->simultaneous;
    def.maxPlayers = gameDef->maxPlayers;
    def.globalPropertyCount = gameDef->globalPropertyCount;
    def.userValue = gameDef->userValue;
    def.defaultInputMethod = gameDef->defaultInputMethod;
    def.inputMode = gameDef->inputMode;
    def.playfield = gameDef->playfield;
    def.transitions = gameDef->transitions;
    def.background = gameDef->background;
    def.music = gameDef->music;
    def.pauseImage = gameDef->pauseImage;
    def.soundGroup = gameDef->soundGroup;
    def.musicGroup = gameDef->musicGroup;
    def.preload = gameDef->preload;
    def.introBuilder = gameDef->introBuilder;
    def.titleBuilder = gameDef->titleBuilder;
    def.newGameBuilder = gameDef->newGameBuilder;
    def.turnIntroBuilder = gameDef->turnIntroBuilder;
    def.leaveBuilder = gameDef->leaveBuilder;
    def.gameOverBuilder = gameDef->gameOverBuilder;
    def.extraBuilder = gameDef->extraBuilder;
  }
  globalCount = def.globalPropertyCount;
  // A default for the first start; StoreSettings may load another number in OnCreateScene.
  settings.playerCount = 1;
  gameScene = this;
}

CGameScene::~CGameScene() {
  players.Clear();
  FreeFlowObjects();
  // A newer scene may already have taken the pointer, and that one must stay.
  if (gameScene == this) gameScene = nullptr;
}

// Runs when the scene closes and again in the destructor. The second call finds nothing to free
// because the pointers are cleared.
void CGameScene::FreeFlowObjects() {
  if (director) {
    CDirector* d = director;
    // Cleared before Abort, so that scene code reached from the abort finds no director and cannot
    // add a run to one about to be deleted.
    director = nullptr;
    d->Abort(FALSE);
    delete d;
  }
  delete globals;
  globals = nullptr;
  if (cover) {
    CESpriteRect* c = cover;
    cover = nullptr;
    // The cover is a child of the root element and may have gone with it, so it is deleted only
    // while it still counts as an element.
    if (IsElement(c)) delete c;
  }
}

BOOL CGameScene::OnCreateScene() {
  for (UINT i = 0; i < def.maxPlayers; ++i) {
    CPlayer* player = CreatePlayer(int(i));
    if (!player) return FALSE;
    if (!player->Init()) {
      // The player is not in the array yet, so nothing else would delete it.
      delete player;
      return FALSE;
    }
    players.Add(player);
  }
  currentIndex = 0;
  currentPlayer = players.Get(0);

  int w = 0, h = 0;
  RECT client = {};
  if (GetClientRect(GetWindow(), &client)) {
    w = client.right - client.left;
    h = client.bottom - client.top;
  }
  RECT box;
  // The box is centred on the origin. Taking right as left + w keeps the full width for odd sizes:
  // w = 641 gives -320 to 321.
  box.left = -(w / 2);
  box.right = box.left + w;
  box.top = -(h / 2);
  box.bottom = box.top + h;
  cover = new CESpriteRect(GetRoot(), 0, 0, int(kCoverLevel), 0, EF_NOPAUSE, &box, FALSE);
  if (cover) cover = static_cast<CESpriteRect*>(CElement::Create(cover));

  director = static_cast<CDirector*>(CreateActionChecked(new CDirector(1, 1, nullptr)));
  // Asks for at least one slot, so a game without global properties still gets an array.
  globals = new CPropertyArray(globalCount ? globalCount : 1);

  // Reads the stored settings; FALSE means load. The players must exist by now because they take
  // part. Counting comes after, as loading later could overwrite the new count, and the next save,
  // such as the one in NewGame, writes it out.
  StoreSettings(GetSystemDataStore(), FALSE);
  ++settings.playCount;

  // Space sends the command that OnCommand turns into an abort of the director's run.
  SetAccelCommand(kSpaceKey, GC_SKIP_SEQUENCE, 0, 0);
  if (pTitle && pTitle->GetPauseHandler()) pTitle->GetPauseHandler()->SetAdvise(&pauseListener);
  return director && globals && cover;
}

BOOL CGameScene::OnLoadResources() {
  if (def.pauseImage != kNoResource) {
    LoadResourcePtr(def.pauseImage);
    SetPause(def.pauseImage);
  }
  // A sound group is loaded only while its kind of sound is on; OnAudioSettingsChanged loads it
  // when the player turns it on later.
  if (!settings.effectsOff && def.soundGroup != kNoResource) LoadResourcePtr(def.soundGroup);
  if (!settings.musicOff && def.musicGroup != kNoResource) LoadResourcePtr(def.musicGroup);
  if (def.preload != kNoResource) LoadResourcePtr(def.preload);
  return TRUE;
}

BOOL CGameScene::OnInitScene() {
  // The platform's pointer, not the handler's show counter: hiding that one
  // would stop hovering, and with it every tap on a button or a dialog.
  if (!pointerHidden) {
    ::ShowCursor(FALSE);
    // ShowCursor keeps a counter in the system, so each hide needs exactly one show. The flag
    // pairs this call with the one in OnCloseScene.
    pointerHidden = TRUE;
  }
  RunIntroSequence();
  return TRUE;
}

void CGameScene::OnCloseScene() {
  // Goes first, so that no pause message asks for music while the scene is being taken down.
  pauseListener.UnadviseAll();
  if (pointerHidden) {
    ::ShowCursor(TRUE);
    pointerHidden = FALSE;
  }
  FreeFlowObjects();
  // Cleared before the players are deleted, so it does not point to a deleted one.
  currentPlayer = nullptr;
  players.Clear();
}

UINT CGameScene::OnCommand(UINT id, LPARAM lParam) {
  (void)lParam;
  if (id == GC_SKIP_SEQUENCE) {
    if (director) director->Abort(TRUE);
    return FALSE;
  }
  if (id == GC_LEAVE_SCENE) {
    // Reached through a posted command, from LeaveScene or from transition step 8, so the scene
    // changes outside the flow code that asked for it.
    Transfer(GetPrevMoniker(), 0);
    return TRUE;
  }
  return FALSE;
}

BOOL CGameScene::OnIdle(UINT count, UINT time) {
  (void)count;
  (void)time;
  return FALSE;
}

void CGameScene::OnInput(UINT command, int x, int y, void* param) {
  (void)command;
  (void)x;
  (void)y;
  (void)param;
  // Any input restarts the idle time, whatever the command was.
  if (CIdleHandler* idle = GetIdleHandler()) idle->ResetIdleTime();
}

// ---- notifications ----

void CGameScene::OnAnimNotify(LPARAM id, UINT a, UINT b, UINT c) {
  // The id carries the element's address; the work is done in the overload that takes the element.
  OnAnimNotify(reinterpret_cast<CElement*>(id), a, INT_PTR(b), INT_PTR(c));
}

void CGameScene::OnAnimNotify(CElement* element, UINT code, INT_PTR a, INT_PTR b) {
  switch (code) {
    // Here a is the step that was given to Transition and b its param. Transition(0, 3, 2), for
    // example, covers the screen and arrives as step 3 with b = 2, which starts the turn of player
    // 2.
    case GC_TRANSITION_DONE: {
      // Undoes the disabling in Transition, before the next step starts.
      if (CKeyboardHandler* keys = GetKeyboardHandler()) keys->Enable(TRUE);
      switch (a) {
        case 1: {
          CAction* action = reinterpret_cast<CAction*>(b);
          // Step 1 comes from an action inside a sequence. Its parent was left waiting by
          // TransitionActionCallback and is told here to go on.
          if (action && action->GetParent()) action->GetParent()->OnItemDone();
          break;
        }
        case 2:
          if (settings.quickStart) PromptNewGame();
          else RunTitleSequence();
          break;
        case 3: StartTurn(int(b)); break;
        case 4:
          if (settings.quickStart) StartPlay();
          else RunTurnIntroSequence();
          break;
        case 5: StartPlay(); break;
        case 6:
          if (settings.quickStart) EndTurn();
          else RunTurnEndSequence(BOOL(b));
          break;
        case 7:
          if (settings.quickStart) LeaveScene();
          else RunLeaveSequence();
          break;
        case 8: Post(WM_COMMAND, GC_LEAVE_SCENE, 0); break;
        default: break;
      }
      break;
    }
    case GC_PLAY_SOUND_AT:
    case GC_LOOP_SOUND_AT: {
      int x = 0;
      // The element may be gone when the notification arrives, so it is checked before use.
      // Without a live element x stays 0.
      if (b && element && IsElement(element)) {
        if (CDrawObj* obj = element->GetDrawObj()) {
          POINT mid = {};
          obj->GetBoundsMid(mid);
          x = mid.x;
        }
      }
      PlaySound(UINT(a), FALSE, x, 100, FALSE, FALSE, nullptr);
      break;
    }
    case GC_PLAY_AUDIO:
    case GC_PLAY_MUSIC:
      PlayAudio(UINT(a), FALSE, 0, 100, FALSE, FALSE, nullptr);
      break;
    case GC_LOOP_MUSIC:
      PlayAudio(UINT(a), TRUE, 0, 100, FALSE, FALSE, nullptr);
      break;
    case GC_STOP_AUDIO:
      StopGameAudio(UINT(a));
      break;
    default:
      break;
  }
}

// ---- settings ----

void CGameScene::OnAudioSettingsChanged(BOOL sfxChanged, BOOL musicChanged) {
  // Reads the new settings, so SetAudioOff stores them before it calls this. A group that was
  // turned off is freed, one that was turned on is loaded.
  if (sfxChanged && def.soundGroup != kNoResource) {
    if (settings.effectsOff) FreeResource(def.soundGroup);
    else LoadResourcePtr(def.soundGroup);
  }
  if (musicChanged && def.musicGroup != kNoResource) {
    if (settings.musicOff) FreeResource(def.musicGroup);
    else LoadResourcePtr(def.musicGroup);
  }
}

// Two players give 4 * (2 + 5) = 28 bytes. The size has to fit what SerializeSceneSettings reads
// and writes for the same maxPlayers.
UINT CGameScene::GetSettingsSize() { return 4 * (def.maxPlayers + 5); }

void CGameScene::SerializeSettings(BOOL save, BYTE** cursor) {
  SerializeSceneSettings(&settings, save, cursor, def.maxPlayers);
}

// Saves when save is TRUE and loads otherwise, for the scene's settings and its players together.
void CGameScene::StoreSettings(CDataStore* store, BOOL save) {
  std::vector<CPlayer*> list;
  for (UINT i = 0; i < players.GetCount(); ++i) list.push_back(players.Get(i));
  ::StoreSettings(store, save, GetSettingsSize(), [this](BOOL s, BYTE** c) { SerializeSettings(s, c); },
                  list.empty() ? nullptr : list.data(), UINT(list.size()));
}

void CGameScene::SetAudioOff(BOOL sfxOff, BOOL musicOff) {
  // The negations reduce both flags to 0 or 1 before comparing, so an old value of 1 and a new
  // value of 2 count as no change.
  const BOOL sfxChanged = (!sfxOff) != (!settings.effectsOff);
  const BOOL musicChanged = (!musicOff) != (!settings.musicOff);
  settings.effectsOff = sfxOff;
  settings.musicOff = musicOff;
  StopAllAudio(sfxOff, musicOff, FALSE);
  OnAudioSettingsChanged(sfxChanged, musicChanged);
  // Music starts only on a change from off to on; setting it on again does not restart it.
  if (def.music && !musicOff && musicChanged) PlayMusic(def.music, TRUE, 0, 100, FALSE, FALSE, nullptr);
  StoreSettings(GetSystemDataStore(), TRUE);
}

// ---- saved games ----

void CGameScene::SerializeGame(CDataStore* store, BOOL save) {
  if (!store) return;
  std::vector<CPlayer*> list;
  for (UINT i = 0; i < players.GetCount(); ++i) list.push_back(players.Get(i));
  if (save) {
    SaveGameValues(store, GetPlayerCount(), currentIndex, list.data(), UINT(list.size()));
    return;
  }
  UINT count = 0;
  int current = 0;
  // The scene's own fields change only after a successful load, so a refused store leaves them as
  // they were.
  if (LoadGameValues(store, &count, &current, list.data(), UINT(list.size()))) {
    settings.playerCount = BYTE(count);
    currentIndex = current;
    currentPlayer = players.Get(UINT(current));
  }
}

void CGameScene::SaveGame(int slot) {
  CDataStore* store = CreateSavedGameStore(GetSystemDataStore(), slot);
  if (!store) return;
  // Empties the slot before it is opened again for writing, so no value of an earlier save stays
  // behind. Each store that was opened is released.
  store->Delete();
  store->Release();
  store = CreateSavedGameStore(GetSystemDataStore(), slot);
  if (!store) return;
  SerializeGame(store, TRUE);
  store->Release();
}

void CGameScene::LoadGame(int slot) {
  CDataStore* store = CreateSavedGameStore(GetSystemDataStore(), slot);
  if (!store) return;
  std::vector<CPlayer*> list;
  for (UINT i = 0; i < players.GetCount(); ++i) list.push_back(players.Get(i));
  UINT count = 0;
  int current = 0;
  // A slot that names players this scene does not have is left alone.
  const BOOL ok = LoadGameValues(store, &count, &current, list.data(), UINT(list.size()));
  store->Release();
  if (!ok) return;
  if (director) director->Abort(FALSE);
  // Must come before the fields below change: StopPlayers uses the old player count and current
  // player to end the play of those who were playing.
  if (playing) StopPlayers();
  settings.playerCount = BYTE(count);
  currentIndex = current;
  currentPlayer = players.Get(UINT(current));
  OnNewGame();
  AfterNewGame();
  // In simultaneous play the whole group starts together, so the stored player index does not
  // matter here.
  StartTurn(def.simultaneous ? 0 : current);
}

// ---- sound ----

void CGameScene::PlayAudio(UINT resid, BOOL loop, int x, int volume, BOOL wait, BOOL giveRef,
                           CAudioNotify* notify) {
  CScene::PlayAudio(resid, loop, x, volume, wait, giveRef, notify);
}

void CGameScene::StopGameAudio(UINT resid) { StopAudio(resid); }

void CGameScene::ResumeMusic() {
  // Does nothing between turns, in a game without music or with music turned off.
  if (!playing || !def.music || settings.musicOff) return;
  CAudioHandler* audio = pTitle ? pTitle->GetAudioHandler() : nullptr;
  // Music that is still playing is left alone; starting it again would jump back to its beginning.
  if (audio && audio->GetMusic() == def.music) return;
  PlayMusic(def.music, TRUE, 0, 100, FALSE, FALSE, nullptr);
}

void CGameScene::PauseListener::OnAdvise(CServerConnector*, int msg, WPARAM wParam, LPARAM) {
  // The audio library stops the sound that plays when the title pauses or
  // loses the focus, and starts nothing when it goes on.
  if (msg == int(LWM_PAUSE) && !wParam) scene->ResumeMusic();
}

void CGameScene::PlayMusic(UINT resid, BOOL loop, int x, int volume, BOOL wait, BOOL giveRef,
                           CAudioNotify* notify) {
  // The music switch is tested here and the effects switch in PlaySound; PlayAudio tests neither.
  if (settings.musicOff) return;
  PlayAudio(resid, loop, x, volume, wait, giveRef, notify);
}

void CGameScene::PlaySound(UINT resid, BOOL loop, int x, int volume, BOOL wait, BOOL giveRef,
                           CAudioNotify* notify) {
  if (settings.effectsOff) return;
  PlayAudio(resid, loop, x, volume, wait, giveRef, notify);
}

// ---- players ----

CPlayer* CGameScene::GetPlayer(int index) const {
  // Tested before the cast, which would turn -1 into a huge index.
  return index >= 0 ? players.Get(UINT(index)) : nullptr;
}

CInputControl* CGameScene::CreateInputControl(UINT mode, void* param) {
  return CScene::CreateInputControl(static_cast<enumINPUTMODE>(mode), param);
}

BOOL CGameScene::CreateInputMethods(CInputControl* control, const RECT& box, UINT joystickId,
                                    CInputMethodKeyboard** keyboard, CInputMethodJoystick** joystick,
                                    CInputMethodMouse** mouse) {
  // Without a control the three out pointers are left unwritten.
  if (!control) return FALSE;
  // The callees take a changeable rectangle, which the const reference could not supply.
  RECT b = box;
  control->SetBox(b);
  *keyboard = new CInputMethodKeyboard(control, TRUE);
  *joystick = new CInputMethodJoystick(control, static_cast<enumJOYSTICKID>(joystickId));
  *mouse = new CInputMethodMouse(control, &b);
  return *keyboard && *joystick && *mouse;
}

UINT CGameScene::EnableInputControl(CInputControl* control, BOOL enable) {
  return control ? control->Enable(enable) : 0;
}

void CGameScene::SelectInputMethod(CInputControl* control, UINT method, UINT actions) {
  if (control) control->SelectInputMethod(static_cast<enumINPUTMETHOD>(method), static_cast<enumINPUTACTION>(actions));
}

RECT* CGameScene::GetPlayfieldRect(RECT* rect) {
  if (!rect) return nullptr;
  // A playfield in the definition wins. Otherwise the window's client area is used, centred on the
  // origin like the cover: 800 by 600 gives -400, -300, 400, 300.
  if (def.playfield) {
    *rect = *def.playfield;
    return rect;
  }
  RECT client = {};
  GetClientRect(GetWindow(), &client);
  const int w = client.right - client.left;
  const int h = client.bottom - client.top;
  rect->left = -(w / 2);
  rect->top = -(h / 2);
  rect->right = rect->left + w;
  rect->bottom = rect->top + h;
  return rect;
}

void CGameScene::ActivatePlayers(int index) {
  const UINT n = GetPlayerCount();
  if (def.simultaneous) {
    for (UINT i = 0; i < players.GetCount(); ++i) players.Get(i)->OnActivate(TRUE);
  } else if (CPlayer* p = players.Get(UINT(index))) {
    currentIndex = index;
    currentPlayer = p;
    p->OnActivate(TRUE);
    if (p->GetProperties()) p->GetProperties()->Notify(-1);
  }
  for (UINT i = 0; i < n && i < players.GetCount(); ++i) {
    if (players.Get(i)->GetProperties()) players.Get(i)->GetProperties()->Mark(-1);
  }
}

void CGameScene::StartPlayers() {
  if (def.simultaneous) {
    // Bounded by both the chosen number of players and the number created, as the setting may
    // exceed the array.
    for (UINT i = 0; i < GetPlayerCount() && i < players.GetCount(); ++i) players.Get(i)->BeginPlay();
  } else if (currentPlayer) {
    currentPlayer->BeginPlay();
  }
  playing = TRUE;
}

void CGameScene::StopPlayers() {
  if (def.simultaneous) {
    for (UINT i = 0; i < GetPlayerCount() && i < players.GetCount(); ++i) players.Get(i)->EndPlay();
  } else if (currentPlayer) {
    currentPlayer->EndPlay();
  }
  // Cleared before OnPlayStopped and before the music stops, so ResumeMusic cannot start the music
  // again from here on.
  playing = FALSE;
  OnPlayStopped();
  // The music plays while the players play, whatever ends their play (a menu
  // keeps it playing).
  if (def.music) StopGameAudio(def.music);
}

// ---- flow runs ----

BOOL CGameScene::RunFlowSequence(SEQUENCEBUILDER builder, UINT code) {
  // FALSE tells the caller that no run was started and no callback will come, so it must take the
  // next step itself. The Run...Sequence methods rely on this to skip steps the game does not
  // define.
  if (!builder || !director) return FALSE;
  if (CSequence* seq = builder()) director->Add(seq);
  // The code travels with the run and comes back as value in DirectorDoneCallback. The run starts
  // even when the builder returned no sequence.
  director->Run(0, DirectorDoneCallback, this, int(code));
  return TRUE;
}

void CGameScene::DirectorDoneCallback(CSerialSequence* seq, int phase, void* user, int value) {
  (void)seq;
  CGameScene* scene = static_cast<CGameScene*>(user);
  if (!scene) return;
  // Phase 1 only notes the code and phase 2 acts on it, because Resume may start the next run on
  // the same director.
  if (phase == 1) scene->resumeCode = UINT(value);
  else if (phase == 2) scene->Resume();
}

void* CGameScene::TransitionActionCallback(CCallbackAction* action, int code, int value, int phase, void* data) {
  (void)value;
  (void)data;
  if (phase != 1) return nullptr;
  CGameScene* scene = gameScene;
  // When a transition of type 0 to 5 takes place, step 1 in OnAnimNotify moves the parent on, so
  // it must not be done here too. Type 6 sends no notification and a refused transition does
  // nothing; in both cases the parent is moved on below, or its sequence would wait forever.
  const BOOL ran = scene && UINT(code) != 6 && scene->Transition(UINT(code), 1, reinterpret_cast<INT_PTR>(action));
  if (scene && UINT(code) == 6) scene->Transition(6, 1, reinterpret_cast<INT_PTR>(action));
  if (!ran && action && action->GetParent()) action->GetParent()->OnItemDone();
  return nullptr;
}

void CGameScene::Resume() {
  // Each code leads to the same step that the matching Run method takes directly when it has no
  // sequence to run.
  switch (resumeCode) {
    case GC_FLOW_INTRO_DONE: OnIntroDone(); break;
    case GC_FLOW_TITLE_DONE: PromptNewGame(); break;
    case GC_FLOW_NEW_GAME_DONE: StartFirstTurn(); break;
    case GC_FLOW_TURN_INTRO_DONE: StartPlay(); break;
    case GC_FLOW_TURN_END_DONE: EndTurn(); break;
    case GC_FLOW_LEAVE_DONE: LeaveScene(); break;
    case GC_FLOW_GAME_OVER_DONE: OnGameOver(); break;
    case GC_FLOW_CONTINUE: ContinueAfterGameOver(); break;
    default: break;
  }
}

void CGameScene::RunNewGameSequence() {
  if (!RunFlowSequence(def.newGameBuilder, GC_FLOW_NEW_GAME_DONE)) StartFirstTurn();
}
void CGameScene::RunLeaveSequence() {
  if (!RunFlowSequence(def.leaveBuilder, GC_FLOW_LEAVE_DONE)) LeaveScene();
}
void CGameScene::RunGameOverSequence() {
  if (!RunFlowSequence(def.gameOverBuilder, GC_FLOW_GAME_OVER_DONE)) OnGameOver();
}
void CGameScene::RunExtraSequence() {
  if (!def.extraBuilder || !director) return;
  if (CSequence* seq = def.extraBuilder()) director->Add(seq);
  // Runs without a done callback, so the game flow does not move on when it ends.
  director->Run(0, nullptr, nullptr, 0);
}
void CGameScene::RunTurnIntroSequence() {
  if (!RunFlowSequence(def.turnIntroBuilder, GC_FLOW_TURN_INTRO_DONE)) StartPlay();
}
void CGameScene::RunTurnEndSequence(BOOL completed) {
  (void)completed;
  // There is no sequence for this step, so the turn ends at once.
  EndTurn();
}
void CGameScene::RunTitleSequence() {
  if (!RunFlowSequence(def.titleBuilder, GC_FLOW_TITLE_DONE)) PromptNewGame();
}
void CGameScene::RunIntroSequence() {
  // Tested here as well as in RunFlowSequence, so that aborting is blocked only when an intro
  // really runs. OnIntroDone lifts the block.
  if (!def.introBuilder || !director) {
    OnIntroDone();
    return;
  }
  director->SetNoAbort(TRUE);
  RunFlowSequence(def.introBuilder, GC_FLOW_INTRO_DONE);
}

// ---- flow steps ----

void CGameScene::OnIntroDone() {
  // The intro is over: later runs may be cut short again.
  if (director) director->SetNoAbort(FALSE);
  if (def.background != kNoResource) SetBackground(def.background);
  BeforeSceneStart();
  OnSceneStart();
  if (settings.quickStart) PromptNewGame();
  else RunTitleSequence();
}

void CGameScene::PromptNewGame() { NewGame(TRUE); }

void CGameScene::NewGame(BOOL reset) {
  // Saved before the reset, so that the load further down brings back the values of this moment
  // and not older ones.
  StoreSettings(GetSystemDataStore(), TRUE);
  if (reset) {
    currentIndex = 0;
    currentPlayer = players.Get(0);
    for (UINT i = 0; i < GetPlayerCount() && i < players.GetCount(); ++i) {
      // Only the players taking part are reset; the others keep their values.
      if (players.Get(i)->GetProperties()) players.Get(i)->GetProperties()->Reset(-1);
    }
    ResetGlobal(-1);
    StoreSettings(GetSystemDataStore(), FALSE);
  }
  OnNewGame();
  AfterNewGame();
  if (settings.quickStart) StartFirstTurn();
  else RunNewGameSequence();
}

void CGameScene::StartFirstTurn() {
  // Covers the screen first, and step 3 then starts the turn. If the screen is already covered, as
  // after the scene is created, Transition returns FALSE and the turn starts directly.
  if (def.transitions && Transition(0, 3, 0)) return;
  StartTurn(0);
}

void CGameScene::StartTurn(int index) {
  CCursorHandler* cursors = GetCursorHandler();
  // The wait cursor stays up while the turn is set up and is put back before the screen is
  // uncovered.
  CCursor* previous = cursors ? cursors->SetCursor(kWaitCursor) : nullptr;
  if (def.simultaneous) {
    ActivatePlayers(0);
  } else {
    ActivatePlayers(index);
  }
  OnSetUpTurn();
  if (cursors) cursors->SetCursor(previous);
  // Step 4 goes on to the turn intro or to play, so returning here keeps that from happening
  // twice.
  if (def.transitions && Transition(1, 4, 0)) return;
  // Without a transition nothing else uncovers the screen: play never runs
  // behind the cover.
  if (covered) {
    covered = FALSE;
    if (cover) cover->Show(FALSE);
    SetRedraw(TRUE, TRUE);
  }
  if (settings.quickStart) StartPlay();
  else RunTurnIntroSequence();
}

void CGameScene::StartPlay() {
  // Keeps BeginPlay and the music from being started twice for the same turn.
  if (playing) return;
  OnPlayStarted();
  StartPlayers();
  if (def.music) PlayMusic(def.music, TRUE, 0, 100, FALSE, FALSE, nullptr);
}

void CGameScene::EndPlay(BOOL completed) {
  if (playing) {
    // Stopping also clears playing, so a second EndPlay does not end the players' play again.
    StopPlayers();
    if (director) director->Abort(FALSE);
  }
  // Comes before the turn ends, so that what the level brings is in place when CheckGameOver
  // looks. It is called even if play had already stopped.
  if (completed) OnLevelCompleted();
  if (settings.quickStart) EndTurn();
  else RunTurnEndSequence(completed);
}

void CGameScene::EndTurn() {
  // Called before the check, so changes made in it count towards whether the game is over.
  OnTurnEnded();
  CheckGameOver();
}

BOOL CGameScene::IsGameOver() {
  // Turn play asks the current player alone, and having none counts as over. Simultaneous play is
  // over only when every player taking part is out.
  if (!def.simultaneous) return currentPlayer ? currentPlayer->IsGameOver() : TRUE;
  const UINT n = GetPlayerCount();
  for (UINT i = 0; i < n && i < players.GetCount(); ++i) {
    if (!players.Get(i)->IsGameOver()) return FALSE;
  }
  return TRUE;
}

void CGameScene::CheckGameOver() {
  if (IsGameOver()) {
    RunGameOverSequence();
  } else if (!def.simultaneous) {
    NextPlayer();
  } else {
    // In simultaneous play the next round is a new first turn for the whole group.
    StartFirstTurn();
  }
}

void CGameScene::NextPlayer() {
  const int n = int(GetPlayerCount() < players.GetCount() ? GetPlayerCount() : players.GetCount());
  if (n <= 0) return;
  int next = -1;
  for (int k = 1; k <= n; ++k) {
    // Goes round the table from the player after the current one and tries the current one last.
    // With n = 3 and currentIndex = 2 the order is 0, 1, 2, so a lone remaining player gets the
    // next turn again.
    const int i = (currentIndex + k) % n;
    CPlayer* p = players.Get(UINT(i));
    if (p && p->CanPlay()) {
      next = i;
      break;
    }
  }
  if (next < 0) {
    OnAllPlayersOut();
    return;
  }
  // The chosen index travels as param and comes back as b in step 3, which starts that player's
  // turn.
  if (def.transitions && Transition(0, 3, next)) return;
  StartTurn(next);
}

void CGameScene::OnGameOver() { ContinueAfterGameOver(); }

void CGameScene::ContinueAfterGameOver() {
  // In turn play one player being out does not end the game for the others, so the next one who
  // can play is looked for.
  if (def.simultaneous) OnAllPlayersOut();
  else NextPlayer();
}

void CGameScene::OnAllPlayersOut() { RestartOrLeave(FALSE); }

void CGameScene::RestartOrLeave(BOOL restart) {
  if (restart) PromptNewGame();
  else RunLeaveSequence();
}

void CGameScene::LeaveScene() {
  // If the screen is already covered no transition takes place, and the command that step 8 would
  // post is posted directly.
  if (Transition(0, 8, 0)) return;
  Post(WM_COMMAND, GC_LEAVE_SCENE, 0);
}

void CGameScene::RestartGame() {
  // The running sequence and the play end first, so that neither carries on into the new game.
  if (director) director->Abort(FALSE);
  if (playing) StopPlayers();
  NewGame(TRUE);
}

// Even types up to 4 cover the screen and odd types up to 5 uncover it. Type 6 only takes the
// cover away, without a notification or a change to the keyboard. FALSE means that nothing changed
// and no step will follow, so the caller has to go on by itself.
BOOL CGameScene::Transition(UINT type, int step, INT_PTR param) {
  if (type == 6) {
    if (!covered) return FALSE;
    covered = FALSE;
    if (cover) cover->Show(FALSE);
    return TRUE;
  }
  if (type > 5) return FALSE;
  const BOOL toCover = (type % 2) == 0;
  // A request for the state the screen already has is refused: type 0 on a covered screen returns
  // FALSE.
  if (toCover == covered) return FALSE;
  covered = toCover;
  // Keys stay off until the GC_TRANSITION_DONE case in OnAnimNotify turns them on again.
  if (CKeyboardHandler* keys = GetKeyboardHandler()) keys->Enable(FALSE);
  if (toCover) {
    if (cover) cover->Show(TRUE);
    SetRedraw(FALSE, TRUE);
  } else {
    // Uncovering also takes away a cover rectangle that no intro hid.
    if (cover) cover->Show(FALSE);
    SetRedraw(TRUE, TRUE);
  }
  // A direct call, so the next step runs before Transition returns. It may ask for another
  // transition, which works because covered already holds the new state.
  OnAnimNotify(static_cast<CElement*>(cover), GC_TRANSITION_DONE, step, param);
  return TRUE;
}

// ---- global properties ----

int CGameScene::SetGlobalProperty(int index, CProperty* p) { return globals ? globals->SetAt(index, p) : -1; }
// The array exists from OnCreateScene until FreeFlowObjects. Outside that time these methods still
// answer: -1 where an index is expected, otherwise 0, FALSE or NULL.
int CGameScene::AddGlobalProperty(CProperty* p) { return globals ? globals->Add(p) : -1; }
void CGameScene::RemoveAllGlobalProperties() {
  if (globals) globals->RemoveAll();
}
int CGameScene::GetGlobalInitial(int index) { return globals ? globals->GetInitial(index) : 0; }
int CGameScene::GetGlobalMax(int index) { return globals ? globals->GetMax(index) : 0; }
int CGameScene::GetGlobalMin(int index) { return globals ? globals->GetMin(index) : 0; }
CProperty* CGameScene::GetGlobalProperty(int index) { return globals ? globals->GetAt(index) : nullptr; }
int CGameScene::FindGlobalProperty(CProperty* p) { return globals ? globals->IndexOf(p) : -1; }
int CGameScene::GetGlobalMark(int index) { return globals ? globals->GetMark(index) : 0; }
// A result of 0 may be a real value or mean that there is no array.
int CGameScene::GetGlobalValue(int index) { return globals ? globals->GetValue(index) : 0; }
int CGameScene::AddGlobalValue(int index, int delta) { return globals ? globals->AddValue(index, delta) : 0; }
BOOL CGameScene::RemoveGlobalProperty(CProperty* p) { return globals ? globals->Remove(p) : FALSE; }
BOOL CGameScene::RemoveGlobalPropertyAt(int index) { return globals ? globals->RemoveAt(index) : FALSE; }
// NewGame calls this for each new game that resets, next to the reset of the players' own
// properties.
int CGameScene::ResetGlobal(int index) { return globals ? globals->Reset(index) : 0; }
int CGameScene::SetGlobalRange(int index, int min, int max, int initial, int value) {
  return globals ? globals->SetRange(index, min, max, initial, value) : 0;
}
int CGameScene::SetGlobalValue(int index, int value) { return globals ? globals->SetValue(index, value) : 0; }
int CGameScene::MarkGlobal(int index) { return globals ? globals->Mark(index) : 0; }
