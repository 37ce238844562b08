// The test title: a title with two test scenes over a resource file made by
// the writer, the elements they show, and the log of what happened to them.
// Not part of the pack; the test programs and the in-process tests link it.
#pragma once

#include <quarrin/draw_dib.h>
#include <telbor/element.h>
#include <telbor/res_key.h>
#include <telbor/scene.h>
#include <telbor/title.h>

#include <functional>
#include <string>
#include <vector>

namespace ttitle {

// The resource files, in the programs' folder.
constexpr const char16_t* kResFile = u"TelborTest.kvd";
constexpr const char16_t* kResFile8 = u"TelborTest8.kvd";
// A file whose header claims 65535 bits per pixel.
constexpr const char16_t* kResFileDamaged = u"TelborTestDamaged.kvd";
// Writes both files into folder (a host path); FALSE with the fault in error.
bool WriteResourceFiles(const std::string& folder, std::string* error);

// Records of TelborTest.kvd (key 0).
enum Record : UINT {
  kBackAlpha = 0,
  kBackBeta,
  kBoxNormal,
  kBoxPushed,
  kPausePicture,
  kSound,
  kPalette,
  kBoxRef,   // positioned bitmap of kBoxNormal
  kBoxList,  // bitmap list of normal and pushed
  kText,
  kRecordCount,
};
inline UINT Id(Record r, UINT type) { return MakeResId(0, type, r); }
UINT IdOf(Record r);

// Colours of the pictures (X1R5G5B5) and the screen colours they give (0xRRGGBB).
constexpr WORD kAlphaLeft = 0x001F, kAlphaRight = 0x03E0;  // blue, green
constexpr WORD kBetaColour = 0x7C00;                        // red
constexpr WORD kBoxColour = 0x7FE0, kPushedColour = 0x7C1F;  // yellow, magenta
constexpr WORD kPauseColour = 0x7FFF;                        // white
DWORD Rgb(WORD x1r5g5b5);

// Element ids and places (scene coordinates of the centres; boxes are 40 x 40).
constexpr int kBoxA = 101, kBoxB = 102, kPiece = 103, kTarget = 104, kBetaBox = 201;
constexpr POINT kBoxAAt = {-60, -80}, kBoxBAt = {60, -80}, kPieceAt = {-60, 60}, kTargetAt = {60, 60};
constexpr POINT kBetaBoxAt = {0, 0};

// Scene params: which scene the creation function makes.
enum SceneKind : LPARAM { kAlpha = 0, kBeta = 1, kFailing = 2 };

// What happened, in order.
std::vector<std::string>& Log();
void Note(const std::string& line);
bool Logged(const std::string& line);
int Count(const std::string& line);

// Called from Alpha's OnStartScene (tests set it to drive the scene from inside).
extern std::function<void()> g_onStart;

// A box: a view element showing a bitmap, its pushed picture while pushed.
class CTestBox : public CViewElement, public CDrawDib {
 public:
  CTestBox(CElement* parent, UINT resid, int x, int y, int id, UINT flags, int answer = 0);
  ~CTestBox() override;
  BOOL OnInit() override;
  void Show(BOOL show) override;
  CDrawObj* GetDrawObj() override { return static_cast<CDrawDib*>(this); }
  void OnDraw() override;
  int OnCarry(UINT code, WPARAM wParam, LPARAM lParam) override;
  void OnEnable(BOOL enabled) override;
  void OnPause(BOOL paused) override;
  int PtIn(int x, int y) override { return CDrawObj::IsPicked(x, y); }

  static void* operator new(size_t size) noexcept;
  static void operator delete(void* p) noexcept;

  int enables = 0, disables = 0, pauses = 0, resumes = 0;

 private:
  int answer;
};

class CTestScene : public CScene {
 public:
  CTestScene(LPCWSTR name, SceneKind kind);
  ~CTestScene() override;
  BOOL OnSetupResKeys() override;
  BOOL OnCreateScene() override;
  BOOL OnLoadResources() override;
  BOOL OnInitScene() override;
  void OnStartScene() override;
  void OnCloseScene() override;
  UINT OnCommand(UINT id, LPARAM lParam) override;
  LRESULT OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;

  CTestBox* Box(int id) const;
  SceneKind Kind() const { return kind; }

 private:
  SceneKind kind;
};

// The creation function of both scenes, and another one (another moniker) for the same scenes.
CScene* CreateScene(LPARAM param);
CScene* CreateOtherScene(LPARAM param);

// A message a test posts to the scene: logged with the virtual clock, and the title ends.
constexpr UINT kWakeMessage = LWM_SCENE_FIRST + 1;
// A message that switches to Beta at once, from inside the queue's dispatch.
constexpr UINT kSwitchNowMessage = LWM_SCENE_FIRST + 2;
// Answered with its wParam + 1.
constexpr UINT kEchoMessage = LWM_SCENE_FIRST + 3;

class CTestTitle : public CTitle {
 public:
  explicit CTestTitle(TITLEDEF& def) : CTitle(def) {}
  void OnParseParam(WCHAR flag, WCHAR* value) override;
  int wmNull = 0;  // WM_NULL messages the frame window got
  std::vector<std::pair<WCHAR, std::u16string>> params;

 protected:
  BOOL HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
};

// The title of the program (a static object, built before main).
CTestTitle& Title();

std::string Narrow(const std::u16string& s);

}  // namespace ttitle
