/*
 * Keeps each player's numbered properties and input control, and turns score changes into extra
 * lives and high-score signals. A player is constructed first and then set up by Init, whose base
 * part ends with OnCreate; by then the game's own properties must be in place, because CGamePlayer
 * adds its four standard ones after them. The score property reports its changes to OnAdvise,
 * which raises the lives and calls the hooks that CStandardPlayer answers with sounds. Settings
 * are read and written through a cursor that each class moves past its own bytes.
 */
#include <gamekit/player.h>

#include <climits>
#include <new>

namespace {

// The actions every player's method drives: directions and buttons.
constexpr UINT kPlayerInputActions = 1 | 2;
// The highest input method there is (joystick).
constexpr UINT kLastInputMethod = 3;
// The joystick of a player: its index with this bit.
constexpr UINT kJoystickBit = 0x8000;

// Built byte by byte, so neither the machine's byte order nor the alignment of p matters.
DWORD ReadLe32(const BYTE* p) { return DWORD(p[0]) | DWORD(p[1]) << 8 | DWORD(p[2]) << 16 | DWORD(p[3]) << 24; }

void WriteLe32(BYTE* p, DWORD v) {
  p[0] = BYTE(v);
  p[1] = BYTE(v >> 8);
  p[2] = BYTE(v >> 16);
  p[3] = BYTE(v >> 24);
}

}  // namespace

// ---- CPlayer ----

CPlayer::CPlayer(int index, CGameScene* scene, const PLAYERDEF* def)
    : propertyCount(def ? def->gamePropertyCount : 0), inputMethod(0), index(index), scene(scene),
      properties(nullptr), inputControl(nullptr), keyboard(nullptr), joystick(nullptr), mouse(nullptr) {}

CPlayer::~CPlayer() { delete properties; }

// Stops at the first step that fails. The property array made by then is released by the
// destructor.
BOOL CPlayer::Init() {
  properties = new CPropertyArray(propertyCount);  // the class's new answers NULL when out of memory
  if (!properties || !scene) return FALSE;
  inputControl = scene->CreateInputControl(scene->GetInputMode(), reinterpret_cast<void*>(INT_PTR(index)));
  if (!inputControl) return FALSE;
  // Input starts switched off, until EnableInput turns it on.
  scene->EnableInputControl(inputControl, FALSE);
  RECT box = {0, 0, 0, 0};
  RECT* playfield = scene->GetPlayfieldRect(&box);
  // The answer may point to another rectangle than box, so it is copied; null leaves box as it is.
  if (playfield) box = *playfield;
  // Player 1 asks for joystick 0x8001.
  if (!scene->CreateInputMethods(inputControl, box, UINT(index) | kJoystickBit, &keyboard, &joystick, &mouse))
    return FALSE;
  if (!keyboard || !joystick || !mouse) return FALSE;
  return OnCreate();
}

// Uses four bytes either way, and applies the method after saving as well as after loading.
void CPlayer::SerializeSettings(BOOL save, BYTE** cursor) {
  if (!cursor || !*cursor) return;
  if (save) {
    WriteLe32(*cursor, inputMethod);
  } else {
    inputMethod = ReadLe32(*cursor);
    if (inputMethod > kLastInputMethod) inputMethod = 0;
  }
  *cursor += 4;
  // 0 stands for the scene's default. It is resolved only in this local, so the member, and with
  // it the saved setting, stays 0.
  UINT method = inputMethod;
  if (method == 0 && scene) method = scene->GetDefaultInputMethod();
  if (scene && inputControl) scene->SelectInputMethod(inputControl, method, kPlayerInputActions);
}

void CPlayer::EnableInput(BOOL enable) {
  if (scene && inputControl) scene->EnableInputControl(inputControl, enable);
}

void CPlayer::SelectInputMethod(UINT method) {
  inputMethod = method;
  if (scene && inputControl) scene->SelectInputMethod(inputControl, method, kPlayerInputActions);
}

// These methods forward to the array. Before Init has made it, they answer with a neutral value:
// 0, null, FALSE or -1.
int CPlayer::SetProperty(int i, CProperty* p) { return properties ? properties->SetAt(i, p) : 0; }
int CPlayer::AddProperty(CProperty* p) { return properties ? properties->Add(p) : 0; }
BOOL CPlayer::RemoveProperty(CProperty* p) { return properties ? properties->Remove(p) : FALSE; }
BOOL CPlayer::RemovePropertyAt(int i) { return properties ? properties->RemoveAt(i) : FALSE; }
void CPlayer::RemoveAllProperties() {
  if (properties) properties->RemoveAll();
}
int CPlayer::GetPropertyInitial(int i) { return properties ? properties->GetInitial(i) : 0; }
int CPlayer::GetPropertyMax(int i) { return properties ? properties->GetMax(i) : 0; }
int CPlayer::GetPropertyMin(int i) { return properties ? properties->GetMin(i) : 0; }
int CPlayer::GetPropertyMark(int i) { return properties ? properties->GetMark(i) : 0; }
int CPlayer::GetPropertyValue(int i) { return properties ? properties->GetValue(i) : 0; }
CProperty* CPlayer::GetProperty(int i) { return properties ? properties->GetAt(i) : nullptr; }
int CPlayer::FindProperty(CProperty* p) { return properties ? properties->IndexOf(p) : -1; }
int CPlayer::ResetProperty(int i) { return properties ? properties->Reset(i) : -1; }
int CPlayer::AddPropertyValue(int i, int delta) { return properties ? properties->AddValue(i, delta) : 0; }
int CPlayer::SetPropertyValue(int i, int value) { return properties ? properties->SetValue(i, value) : 0; }
int CPlayer::SetPropertyRange(int i, int min, int max, int initial, int value) {
  return properties ? properties->SetRange(i, min, max, initial, value) : -1;
}
int CPlayer::MarkProperty(int i) { return properties ? properties->Mark(i) : 0; }

// ---- CGamePlayer ----

CGamePlayer::CGamePlayer(int index, CGameScene* scene, const PLAYERDEF* gameDef)
    : CPlayer(index, scene, gameDef), def(gameDef ? *gameDef : PLAYERDEF{0, 0, 0, 0}), bestPassed(FALSE),
      bestToBeat(0), nextExtraLife(0), lastScore(0), difficulty(nullptr), level(nullptr), lives(nullptr),
      score(nullptr) {
  // The standard properties follow the game's own: with three of those, they get numbers 3 to 6
  // and the count becomes 7. The count has to be raised before Init, which sizes the array by it.
  const int n = int(def.gamePropertyCount);
  PLAYERPROP_DIFFICULTY = n;
  PLAYERPROP_LEVEL = n + 1;
  PLAYERPROP_LIVES = n + 2;
  PLAYERPROP_SCORE = n + 3;
  propertyCount += 4;
  nextExtraLife = def.extraLifeStep;
}

BOOL CGamePlayer::Init() {
  if (!CPlayer::Init()) return FALSE;
  struct Standard {
    int index, min, max, initial;
  };
  const Standard standard[4] = {
      {PLAYERPROP_DIFFICULTY, 0, 2, 1},
      {PLAYERPROP_LEVEL, 1, 999, 1},
      {PLAYERPROP_LIVES, 0, def.maxLives, def.startLives},
      {PLAYERPROP_SCORE, 0, INT_MAX, 0},
  };
  CProperty* made[4] = {};
  for (int i = 0; i < 4; ++i) {
    const Standard& s = standard[i];
    CProperty* p = new (std::nothrow) CIntProperty(s.min, s.max, s.initial, s.initial);
    if (!p) return FALSE;
    SetProperty(s.index, p);
    // Reading the place back proves that the property sits at exactly its number, which the
    // PLAYERPROP values depend on.
    if (GetProperty(s.index) != p) {
      // Not taken (the game's own properties are not all there): not ours to keep.
      if (FindProperty(p) >= 0) RemoveProperty(p);
      delete p;
      return FALSE;
    }
    made[i] = p;
  }
  difficulty = made[0];
  level = made[1];
  lives = made[2];
  score = made[3];
  lastScore = score->GetValue();
  // Connected after lastScore is set, and only for games that give extra lives by score; without
  // such a step OnAdvise hears nothing from the score.
  if (def.extraLifeStep > 0) score->SetAdvise(this);
  return TRUE;
}

void CGamePlayer::SerializeSettings(BOOL save, BYTE** cursor) {
  CPlayer::SerializeSettings(save, cursor);
  if (!cursor || !*cursor) return;
  if (save) {
    WriteLe32(*cursor, DWORD(difficulty ? difficulty->GetValue() : 0));
  } else if (difficulty) {
    // Only the lowest of the four bytes is read, and the property limits it to 0 to 2: a stored 7
    // loads as 2.
    difficulty->SetValue((*cursor)[0]);
  }
  *cursor += 4;
}

// The score to beat is the highest of the saved best and all players' scores. With a best of 5000,
// another player at 7000 and this one at 3000, it is 7000. A player already at the top keeps the
// old target.
void CGamePlayer::OnActivate(BOOL active) {
  if (!active || !scene || !score) return;
  int best = scene->GetBestScore();
  const UINT n = scene->GetPlayerCount();
  for (UINT i = 0; i < n; ++i) {
    CGamePlayer* other = dynamic_cast<CGamePlayer*>(scene->GetPlayer(int(i)));
    if (other && other->score && other->score->GetValue() > best) best = other->score->GetValue();
  }
  if (score->GetValue() < best) {
    bestToBeat = best;
    bestPassed = FALSE;
  }
}

void CGamePlayer::SetDifficulty(int d) {
  if (!difficulty) return;
  // The initial value changes too, so a later reset of the property returns to the chosen
  // difficulty.
  if (CIntProperty* p = dynamic_cast<CIntProperty*>(difficulty)) p->SetInitial(d);
  difficulty->SetValue(d);
}

void CGamePlayer::SetNextExtraLife(int points) {
  const long long step = def.extraLifeStep;
  if (step <= 0) {
    nextExtraLife = 0;
    return;
  }
  // The next multiple of the step strictly above points: with a step of 10000, 25000 gives 30000
  // and 30000 gives 40000. The wide type keeps the product from overflowing.
  const long long next = step * (points / step + 1);
  // Past the largest score there is no further extra life.
  nextExtraLife = next > INT_MAX ? 0 : int(next);
}

void CGamePlayer::OnAdvise(CServerConnector* from, int msg, WPARAM wParam, LPARAM lParam) {
  if (msg != CProperty::kChanged || !score || from != score || PropertyFromParam(lParam) != score) return;
  const int value = int(INT_PTR(wParam));
  // A lower score is a game starting over: its extra lives count from there.
  if (value < lastScore) SetNextExtraLife(value);
  lastScore = value;

  if (nextExtraLife != 0 && value >= nextExtraLife) {
    if (lives) lives->AddValue(1);
    // Counted from the old threshold, not from the score: passing 10000 with 10200 sets the next
    // at 20000.
    const long long next = (long long)nextExtraLife + def.extraLifeStep;
    nextExtraLife = next > INT_MAX ? 0 : int(next);
    OnExtraLife();
  }
  // bestPassed lets the signal come once per target. With nothing to beat (0) it is set silently.
  if (value > bestToBeat && !bestPassed) {
    bestPassed = TRUE;
    if (bestToBeat != 0) OnNewHighScore();
  }
}

// ---- CStandardPlayer ----

void CStandardPlayer::OnExtraLife() {
  if (scene) scene->PlaySound(kExtraLifeSound, FALSE, 0, 100, FALSE, FALSE, nullptr);
}

// OnExtraLife only plays the sound, so the life is added here; OnAdvise likewise adds its own
// before calling it.
void CStandardPlayer::GiveExtraLife() {
  AddPropertyValue(PLAYERPROP_LIVES, 1);
  OnExtraLife();
}

void CStandardPlayer::OnNewHighScore() {
  if (scene) scene->PlaySound(kNewHighScoreSound, FALSE, 0, 100, FALSE, FALSE, nullptr);
}
