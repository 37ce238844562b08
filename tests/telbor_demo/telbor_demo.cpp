// The demonstration title: two scenes, moving sprites, buttons, a dialog with
// a check box, radio buttons and a name field. Each command and the dialog's
// outcome are written to standard error as "log ..." lines.
#include <telbor/telbor.h>
#include <telbor/scene.h>
#include <telbor/cursor.h>
#include <telbor/sprite.h>
#include <telbor/timer.h>
#include <telbor/title.h>

#include <cstdarg>
#include <cstdio>
#include <string>

#include "demo.h"

namespace demo {
namespace {

// What the dialog decided; the second scene greets by the name.
struct Choices {
  // This value also means that no name was given: the dialog then shows an empty field, and an
  // emptied field brings it back.
  std::u16string name = u"stranger";
  bool sound = true;
  int level = kNormal;
} g_choices;

// Lines longer than the buffer are cut. The flush lets a test that follows the log see a line
// while the title is still running.
void Log(const char* format, ...) {
  char line[256];
  va_list args;
  va_start(args, format);
  std::vsnprintf(line, sizeof line, format, args);
  va_end(args);
  std::fprintf(stderr, "log %s\n", line);
  std::fflush(stderr);
}

// Encodes each UTF-16 unit by its size, in one, two or three bytes; 0xE9 becomes C3 A9.
std::string Utf8(const std::u16string& s) {
  std::string out;
  for (char16_t c : s) {
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

// Key 0 is the one that DemoScene::OnSetupResKeys ties to the resource file, so index is a value
// of the Record enum.
UINT Pic(unsigned index) { return MakeResId(0, RESTYPE_DIB, index); }
UINT Grp(unsigned index) { return MakeResId(0, RESTYPE_GROUP, index); }

// Gives 0 while there is no scene or it has no time handler, so logging works at any moment.
UINT Clock() { return pScene && pScene->GetTimeHandler() ? pScene->GetTimeHandler()->GetClock() : 0; }

CScene* CreateFirst(LPARAM);
CScene* CreateSecond(LPARAM);
void ShowChoices();

CEDrawSpriteText* Label(CElement* parent, int x, int y, int level, const char16_t* text, UINT size, COLORREF colour,
                        UINT flags = 0) {
  return static_cast<CEDrawSpriteText*>(
      CElement::Create(new CEDrawSpriteText(parent, x, y, level, 0, flags, text, NULL, size, colour)));
}

// A button with its caption, centred on it (the button's picture is centred
// on its position, as a text is).
CEButton* Button(CElement* parent, Spot at, int level, int id, const char16_t* caption, UINT style = 0) {
  CEButton* b = static_cast<CEButton*>(CElement::Create(new CEButton(parent, Grp(kButtonGroup), at.x, at.y,
                                                                     level, id, 0, style)));
  // The caption is a separate element one level above the button, or the button's picture could
  // cover it.
  if (b) Label(b, at.x, at.y, level + 1, caption, 13, RGB(20, 20, 40), TEXT_BOLD);
  return b;
}

// A sprite that steps on its own timer and bounces inside a box.
class Mover : public CESprite {
 public:
  // Shows frames a and b of its group by turns.
  Mover(CElement* parent, UINT group, UINT a, UINT b, int x, int y, int dx, int dy, UINT period, int id)
      : CESprite(parent, group, x, y, 20, id, 0, a), frames{a, b}, vx(dx), vy(dy), period(period) {}
  // The timer is a child of the sprite and notifies its parent, so its ticks arrive in OnCommand
  // below. Without the timer the sprite would stand still, so failing to create it fails the
  // sprite.
  BOOL OnInit() override {
    if (!CESprite::OnInit()) return FALSE;
    return CElement::Create(new CETimer(this, GetID(), period, EF_NOTIFYPARENT, ~0u)) != NULL;
  }
  UINT OnCommand(UINT, LPARAM) override {
    const tagPOINT* p = CDrawObj::GetPosition();
    int x = p->x + vx, y = p->y + vy;
    // A step that would leave the box is taken from the old position in the opposite direction
    // instead: at x 99 with vx 3, 102 is past 100, so vx becomes -3 and x becomes 96.
    if (x < -115 || x > 100) vx = -vx, x = p->x + vx;
    if (y < -125 || y > 75) vy = -vy, y = p->y + vy;
    SetPosition(x, y, 0);
    // The constructor already shows frames[0], so the first tick moves on to frames[1].
    CDrawDib::Animate(frames[++steps & 1], NULL);
    return 0;
  }
  UINT frames[2];
  int vx, vy;
  UINT period;
  UINT steps = 0;
};

// Shows g_choices when it opens and writes them back only when it ends with OK; until then the
// choices live in the controls alone, which is how Cancel leaves everything as it was.
class OptionsDialog : public CEDialog {
 public:
  explicit OptionsDialog(CElement* parent)
      : CEDialog(parent, Pic(kDialog), 0, 0, DIALOG_LEVEL, kOptions, DF_KEEPMUSIC, 0,
                 reinterpret_cast<CCursor*>(CURSOR_STD_ARROW)) {}

  BOOL OnInitDialog() override {
    const int level = DIALOG_LEVEL + 1;
    Label(this, 0, -105, level, u"Options", 14, RGB(255, 255, 255), TEXT_BOLD);
    sound = CheckBox(kSoundAt, kSound, BUTTONSTYLE_AUTOCHECK, 0, u"Sound");
    // EF_GROUP on the first radio button starts the group, so the three are created one after the
    // other with no other control between them.
    easy = CheckBox(kEasyAt, kEasy, BUTTONSTYLE_AUTORADIO, EF_GROUP, u"Easy");
    normal = CheckBox(kNormalAt, kNormal, BUTTONSTYLE_AUTORADIO, 0, u"Normal");
    hard = CheckBox(kHardAt, kHard, BUTTONSTYLE_AUTORADIO, 0, u"Hard");
    if (!sound || !easy || !normal || !hard) return FALSE;
    // The controls start from the stored choices; a level that is neither kEasy nor kHard selects
    // Normal.
    sound->SetCheck(g_choices.sound);
    (g_choices.level == kEasy ? easy : g_choices.level == kHard ? hard : normal)->SetCheck(TRUE);
    Label(this, -70, kNameAt.y, level, u"Name", 13, RGB(40, 40, 40), TEXT_LEFT);
    name = static_cast<CEWindowEdit*>(CElement::Create(new CEWindowEdit(
        this, 0, g_choices.name == u"stranger" ? u"" : reinterpret_cast<const WCHAR*>(g_choices.name.c_str()),
        WS_BORDER | WS_TABSTOP, kNameAt.x, kNameAt.y, 110, 20, kName, NULL, 0)));
    if (!name) return FALSE;
    // Twelve characters and their terminator fit the 16-unit buffer that OnEndDialog reads the
    // name into.
    name->SetTextLimit(12);
    // The constant is 0xRRGGBB while RGB packs red lowest, so it is taken apart first: 0xFFFFF0
    // gives 255, 255, 240.
    name->SetBackColor(RGB(kNameField >> 16, (kNameField >> 8) & 0xFF, kNameField & 0xFF));
    name->SetFont(NULL, 14, 0);
    name->SetFocus();
    return Button(this, kOkAt, level, kOk, u"OK", BUTTONSTYLE_DEFPUSH) &&
           Button(this, kCancelAt, level, kCancel, u"Cancel");
  }

  // The check box and the radio buttons change their own state through their auto styles, so their
  // commands are only logged. The log line comes before EndDialog, so that the press of OK stands
  // before the dialog's outcome.
  UINT OnCommand(UINT id, LPARAM) override {
    Log("dialog command %u at %u", id, Clock());
    if (id == kOk || id == kCancel) EndDialog(id == kOk ? 1 : 0, FALSE);
    return 0;
  }

  // The controls must still exist here, as their state is read from them. Result 1 is OK; for any
  // other result the log line shows the old choices.
  void OnEndDialog(int result) override {
    if (result == 1) {
      WCHAR text[16] = {};
      name->GetText(text, 16);
      // A name left empty becomes "stranger" again, so the greeting has a name to show.
      g_choices.name = text[0] ? std::u16string(text) : std::u16string(u"stranger");
      g_choices.sound = sound->IsChecked() != 0;
      g_choices.level = easy->IsChecked() ? kEasy : hard->IsChecked() ? kHard : kNormal;
    }
    Log("dialog end %d name=%s sound=%d level=%d", result, Utf8(g_choices.name).c_str(), g_choices.sound ? 1 : 0,
        g_choices.level);
    // This is the function of the namespace, which passes the call on to the current scene; the
    // dialog keeps no pointer to that scene.
    ShowChoices();
  }

 private:
  CEButton* CheckBox(Spot at, int id, UINT style, UINT flags, const char16_t* caption) {
    CEButton* b = static_cast<CEButton*>(CElement::Create(
        new CEButton(this, Grp(kCheckGroup), at.x, at.y, DIALOG_LEVEL + 1, id, flags, style)));
    // The caption beside the box, on the box's middle line.
    if (b) Label(b, at.x + 14, at.y, DIALOG_LEVEL + 1, caption, 13, RGB(20, 20, 20), TEXT_LEFT);
    return b;
  }

  CEButton* sound = NULL;
  CEButton* easy = NULL;
  CEButton* normal = NULL;
  CEButton* hard = NULL;
  CEWindowEdit* name = NULL;
};

// One class serves both scenes, chosen by first. Only the first scene creates status, so it stays
// NULL in the second.
class DemoScene : public CScene {
 public:
  explicit DemoScene(bool firstScene) : CScene(firstScene ? u"First" : u"Second"), first(firstScene) {}

  BOOL OnSetupResKeys() override { return SetResKey(0, kResFile, NULL); }

  BOOL OnInitScene() override {
    CElement* root = GetRoot();
    SetBackground(Pic(first ? kBackground1 : kBackground2));
    if (first) {
      Label(root, 0, -150, 30, u"Telbor", 20, RGB(255, 255, 255), TEXT_BOLD);
      Make(new Mover(root, Grp(kBallGroup), Pic(kBall0), Pic(kBall1), -80, -60, 3, 2, 40, kBallA));
      // The second ball starts on the other frame and has a slower timer, so the two do not move
      // or change in step.
      Make(new Mover(root, Grp(kBallGroup), Pic(kBall1), Pic(kBall0), 40, -20, -2, 3, 60, kBallB));
      Make(new Mover(root, Grp(kBlockGroup), Pic(kBlock0), Pic(kBlock1), 0, 40, 4, -1, 50, kBlock));
      status = Label(root, 0, 80, 30, Greeting(u"Player: ").c_str(), 13, RGB(255, 255, 255));
      Button(root, kOptionsAt, 30, kOptions, u"Options");
      Button(root, kNextAt, 30, kNext, u"Next");
    } else {
      // The name is read while the scene is being built, so the second scene greets with whatever
      // the dialog stored before the transfer.
      Label(root, 0, -60, 30, Greeting(u"Hello, ").append(u"!").c_str(), 18, RGB(255, 255, 255), TEXT_BOLD);
      Make(new Mover(root, Grp(kBallGroup), Pic(kBall0), Pic(kBall1), -60, 0, 5, 4, 30, kBallA));
      Button(root, kBackAt, 30, kBack, u"Back");
    }
    return TRUE;
  }

  void OnStartScene() override { Log("scene %s at %u", first ? "First" : "Second", Clock()); }

  // Ids without a case are logged and nothing more. Tests compare these lines in order, so a new
  // command or a changed wording shows up there.
  UINT OnCommand(UINT id, LPARAM) override {
    Log("command %u at %u", id, Clock());
    switch (id) {
      case kOptions: CElement::Create(new OptionsDialog(GetRoot())); break;
      // The moniker is given the factory function and not a finished scene, so each transfer makes
      // a new DemoScene with its sprites back at their starting points.
      case kNext: Transfer(pTitle->CreateMoniker(&CreateSecond), 0); break;
      case kBack: Transfer(pTitle->CreateMoniker(&CreateFirst), 0); break;
      default: break;
    }
    return 0;
  }

  // The first scene shows the name the dialog took.
  void ShowChoices() {
    // Replaces the text of the existing label; in the second scene there is no such label and the
    // call does nothing.
    if (status) status->CDrawText::Init(Greeting(u"Player: ").c_str());
  }

 private:
  static void Make(CElement* e) { CElement::Create(e); }
  static std::u16string Greeting(const char16_t* lead) { return lead + g_choices.name; }
  bool first;
  CEDrawSpriteText* status = NULL;
};

void ShowChoices() {
  // The cast holds because both factories of this title create a DemoScene; a scene of another
  // class would need a check here.
  if (pScene) static_cast<DemoScene*>(pScene)->ShowChoices();
}

CScene* CreateFirst(LPARAM) { return new DemoScene(true); }
CScene* CreateSecond(LPARAM) { return new DemoScene(false); }

class DemoTitle : public CTitle {
 public:
  DemoTitle() : CTitle(u"TelborDemo", &CreateFirst, 0) {}
};

// Built before main runs, which then calls WinMain on it; its constructor names CreateFirst, so
// the title opens with the first scene.
DemoTitle g_title;

}  // namespace
}  // namespace demo

int main(int argc, char** argv) {
  // Joins the arguments after the program's name with single spaces and no quoting, as UTF-16. The
  // string must outlive WinMain, which gets a pointer into it; with no arguments that pointer
  // leads to an empty text.
  std::u16string line;
  for (int i = 1; i < argc; ++i) {
    if (!line.empty()) line += u' ';
    line += VtFromUtf8(argv[i]);
  }
  return demo::g_title.WinMain(GetModuleHandleW(NULL), NULL, line.data(), SW_SHOW);
}
