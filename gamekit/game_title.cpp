// The game title: dialog factory, command bar, level pack, key lists and
// the audio volumes across runs.
#include <gamekit/game_title.h>

#include <gamekit/command_bar.h>
#include <gamekit/confirm_dialog.h>
#include <gamekit/game_def.h>
#include <gamekit/high_score_dialog.h>
#include <gamekit/name_entry_dialog.h>
#include <gamekit/options_dialog.h>
#include <gamekit/sound_dialog.h>

#include <telbor/audio_handler.h>
#include <telbor/data_store.h>
#include <telbor/element.h>
#include <telbor/input_control.h>
#include <telbor/scene.h>

#include <cstring>
#include <string>

namespace {

// Counted in characters with the terminator, so a level pack name holds at most 259.
constexpr UINT kLevelPackChars = 260;
// These two values pick the key list in SetKeyList and GetKeyList, and ApplyKeyLists passes the
// same numbers to the keyboard as commands.
constexpr UINT kInputA = 16;
constexpr UINT kInputB = 32;

}  // namespace

CGameTitle::DIALOGMAKER CGameTitle::dialogMaker = nullptr;

CGameTitle::CGameTitle(TITLEDEF& def)
    : CGameTitleBase(def), keysA{}, keysB{}, commandBar(nullptr), levelCode(0), barButton3(FALSE) {}

CGameTitle::~CGameTitle() = default;

// Null both when there is no title and when the current one is not a CGameTitle, so callers must
// check it.
CGameTitle* GetGameTitle() { return dynamic_cast<CGameTitle*>(pTitle); }

int GameTitleMain(HINSTANCE instance, HINSTANCE previous, LPWSTR cmdLine, int show) {
  return pTitle ? pTitle->WinMain(instance, previous, cmdLine, show) : 1;
}

// Every call wipes and refills the same static definition and returns a reference to it. A second
// call therefore changes what an earlier caller still holds.
CTitle::TITLEDEF& GameTitleDef(LPCWSTR title, SCENEPROC createScene) {
  static CTitle::TITLEDEF def;
  def = {};
  def.cbSize = CTitle::TITLEDEF_SIZE;
  // The limit counts the terminator: at most 127 characters of the title are kept. A null title
  // leaves the zeroed, empty name.
  if (title) lstrcpynW(def.szTitle, title, 128);
  def.pfnCreateScene = createScene;
  lstrcpynW(def.szDataStore, u"Software\\Quenlow\\Vantorel", 255);
  def.nIcon = 1;
  def.nDisplayWidth = 800;
  def.nDisplayHeight = 600;
  return def;
}

// Joins the arguments after the program name with single spaces into one wide command line.
// Quoting is not restored, so an argument that holds a space can no longer be told from two
// arguments.
int GameProgramMain(int argc, char** argv) {
  std::u16string line;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) line += u' ';
    // Each byte becomes one character. The cast to unsigned char prevents sign extension where
    // char is signed: byte 0xE9 gives 0x00E9 instead of 0xFFE9.
    for (const char* p = argv[i]; *p; ++p) line += char16_t(static_cast<unsigned char>(*p));
  }
  // The string owns the buffer passed here, so the pointer holds only until this function returns.
  return GameTitleMain(GetModuleHandleW(nullptr), nullptr, line.data(), SW_SHOW);
}

void CGameTitle::OnDestroy() {
  if (CDataStore* store = GetSystemDataStore()) {
    if (CAudioHandler* audio = GetAudioHandler()) audio->SaveVolumeSettings(store);
  }
  CTitle::OnDestroy();
}

CScene* CGameTitle::OnInitialize(CMoniker* moniker) {
  if (CAudioHandler* audio = GetAudioHandler()) audio->RestoreVolumeSettings(GetSystemDataStore());
  return CTitle::OnInitialize(moniker);
}

// The stored pointer counts only while the current scene still lists the bar as an element;
// otherwise a new bar is made for this scene.
BOOL CGameTitle::CreateCommandBar() {
  if (!pScene) return FALSE;
  // A scene that has the bar keeps it: another bar would stack one more
  // strip with every prompt.
  if (commandBar && pScene->IsElement(commandBar)) return TRUE;
  commandBar = new CCommandBar();
  if (!commandBar) return FALSE;
  return commandBar->Build();
}

void CGameTitle::OnCommandBarDestroyed(CCommandBar* bar) {
  // The comparison matters when a newer bar has already taken the place: the end of an older one
  // must not clear the newer pointer.
  if (bar == commandBar) commandBar = nullptr;
}

// A null parent means the scene's root. The replacement maker is asked before the null check, so
// it can receive a null parent when there is no scene, while the built-in dialogs never do.
CElement* CGameTitle::CreateDialog(CElement* parent, UINT type, int param) {
  if (!parent && pScene) parent = pScene->GetRoot();
  // A test's maker replaces the rows.
  if (dialogMaker) return dialogMaker(parent, type, param);
  if (!parent) return nullptr;
  const UINT p = UINT(param);
  CElement* made = nullptr;
  switch (type) {
    case DLG_OPTIONS_PAUSE:
    case DLG_OPTIONS_NEWGAME: made = new COptionsDialog(parent, type, p); break;
    case DLG_SOUND: made = new CSoundDialog(parent, p); break;
    case DLG_NAME_ENTRY_1:
    case DLG_NAME_ENTRY_2: made = new CNameEntryDialog(parent, type, p); break;
    case DLG_HIGH_SCORES: made = new CHighScoreDialog(parent, p); break;
    case DLG_CONFIRM_END_GAME: made = new CEndGameDialog(parent, p); break;
    case DLG_CONFIRM_GAME: made = new CGameConfirmDialog(parent, p); break;
    default: return nullptr;  // 11 is the high-score dialog's own, 15 has none
  }
  return static_cast<CElement*>(CElement::Create(made));
}

// Points the resource key at the stored level pack name, or at defaultFile when the store gives
// none. Without a scene there is nothing to set and the answer is FALSE.
BOOL CGameTitle::SetLevelPackResKey(BYTE key, LPCWSTR defaultFile) {
  if (!pScene) return FALSE;
  WCHAR buffer[kLevelPackChars] = {};
  UINT length = 0;
  if (CDataStore* store = pScene->GetSystemDataStore()) {
    length = store->GetDataString(u"LevelPack", buffer, sizeof(buffer), defaultFile);
  }
  // Length 0 also covers a missing data store. The buffer is emptied first, so a leftover
  // character cannot survive when there is no default either.
  if (length < 2) {
    buffer[0] = 0;
    if (defaultFile) {
      UINT i = 0;
      for (; i + 1 < kLevelPackChars && defaultFile[i]; ++i) buffer[i] = defaultFile[i];
      buffer[i] = 0;
    }
  }
  return pScene->SetResKey(key, buffer, nullptr);
}

// Hands both lists to the keyboard, each up to its first zero. The last argument is TRUE for the
// first key of a list only. An empty list makes no call, so it does not touch the keyboard's keys
// for that command.
BOOL CGameTitle::ApplyKeyLists(CInputMethodKeyboard* keyboard) {
  if (!keyboard) return FALSE;
  for (UINT i = 0; i < kKeyListSize && keysA[i]; ++i)
    keyboard->SetKeyCommand(static_cast<enumINPUTCOMMAND>(kInputA), keysA[i], i == 0);
  for (UINT i = 0; i < kKeyListSize && keysB[i]; ++i)
    keyboard->SetKeyCommand(static_cast<enumINPUTCOMMAND>(kInputB), keysB[i], i == 0);
  return TRUE;
}

void CGameTitle::SetKeyList(UINT button, const uint16_t* keys) {
  uint16_t* list = button == kInputA ? keysA : button == kInputB ? keysB : nullptr;
  if (!list) return;
  UINT i = 0;
  // Stops one short of the array's size, so the last element stays zero and ends the list. Null
  // keys copy nothing, and the next loop then clears the whole list.
  for (; keys && i + 1 < kKeyListSize && keys[i]; ++i) list[i] = keys[i];
  for (; i < kKeyListSize; ++i) list[i] = 0;
}

// Gives the title's own array, not a copy: a later SetKeyList shows through the pointer. Any other
// button gives null.
const uint16_t* CGameTitle::GetKeyList(UINT button) const {
  return button == kInputA ? keysA : button == kInputB ? keysB : nullptr;
}

void CGameTitle::UpdateCommandBarClip() {
  if (commandBar) commandBar->UpdateClip();
}
