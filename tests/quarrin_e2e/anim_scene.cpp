// The end-to-end scene: file, view, sprites and scripts, and the picture
// they make at a given time.
#include "anim_scene.h"

#include <kvd_writer.h>

#include <vector>

namespace e2e {

namespace {

// Sprite places (centres) in view coordinates.
constexpr int kMoverX = -80, kMoverY = -100;  // 10 px right per 100 ms, six steps
constexpr int kSpinnerX = 60, kSpinnerY = 60;
constexpr int kBlinkerX = 0, kBlinkerY = 100;

QUEUEMSG Rec(UINT opcode) {
  QUEUEMSG m{};
  m.opcode = opcode;
  return m;
}

// Scripts: static writable records and tables, as the games keep them.
QUEUEMSG gMoverRecs[4];
QUEUEMSG* gMoverScript[4];
QUEUEMSG gSpinnerRecs[3];
QUEUEMSG* gSpinnerScript[3];
QUEUEMSG gBlinkerRecs[2];
QUEUEMSG* gBlinkerScript[2];

void BuildScripts(QCALLPROC sound, void* scene) {
  gMoverRecs[0] = Rec(QM_SPEED);
  gMoverRecs[0].speed = {QM_SPEED, 100, 100};
  gMoverRecs[1].dibRange = {QM_DIB_RANGE, 0x0082, (WORD)kFirstFrame, (WORD)kFirstFrame, (WORD)(kFirstFrame + 2)};
  gMoverRecs[2].move = {QM_MOVE, 60, 0, 6, 1, 0};
  gMoverRecs[3].callback = {QM_CALLBACK, sound, 1, 0};
  (void)scene;
  gSpinnerRecs[0].flip = {QM_FLIP, FLIP_TOGGLE, FLIP_KEEP};
  gSpinnerRecs[1].dibFrames = {QM_DIB_FRAMES, 200, DibId(kFirstFrame), kFirstFrame + 2};
  gSpinnerRecs[2].wait = {QM_WAIT, 0};
  gBlinkerRecs[0].wait = {QM_WAIT, 300};
  gBlinkerRecs[1].visible = {QM_VISIBLE, 0};
  for (int i = 0; i < 4; ++i) gMoverScript[i] = &gMoverRecs[i];
  for (int i = 0; i < 3; ++i) gSpinnerScript[i] = &gSpinnerRecs[i];
  for (int i = 0; i < 2; ++i) gBlinkerScript[i] = &gBlinkerRecs[i];
}

Scene* g_scene = nullptr;

// Whether the sprite with centre (cx, cy), showing frame f (0-2), mirrored
// or not, covers (x, y), and with which colour.
bool SpriteAt(int x, int y, int cx, int cy, int f, bool mirrored, WORD* colour) {
  const int dx = x - cx, dy = y - cy;
  if (dx < -8 || dx >= 8 || dy < -8 || dy >= 8) return false;
  const bool left = mirrored ? dx >= 0 : dx < 0;  // the coloured half
  *colour = left ? kFrame[f] : kWhite;
  return true;
}

}  // namespace

bool WriteResourceFile(const std::string& path, std::string* error) {
  kvd::Writer w(16);
  std::vector<uint32_t> back(240 * 320);
  for (int y = 0; y < 320; ++y)
    for (int x = 0; x < 240; ++x) back[(size_t)y * 240 + x] = x < 120 ? kBackLeft : kBackRight;
  kvd::Dib dib;
  if (!kvd::MakeDib(240, 320, 0, 0, 16, back, false, false, kvd::DIBREC_OPAQUE, &dib, error)) return false;
  w.AddDib(dib);
  for (int f = 0; f < 3; ++f) {
    std::vector<uint32_t> px(16 * 16);
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x) px[(size_t)y * 16 + x] = x < 8 ? kFrame[f] : kWhite;
    if (!kvd::MakeDib(16, 16, 0, 0, 16, px, true, false, 0, &dib, error)) return false;
    w.AddDib(dib);
  }
  kvd::Bytes samples(2205);
  for (size_t i = 0; i < samples.size(); ++i) samples[i] = (i / 25) % 2 ? 0xC0 : 0x40;
  w.AddSound(kvd::MakePcmSound(11025, 1, 8, samples));
  return w.WriteFile(path, error);
}

std::u16string HandheldPath(const std::string& hostPath) {
  std::u16string out;
  for (char c : hostPath) out.push_back(c == '/' ? u'\\' : (char16_t)(unsigned char)c);
  return out;
}

Scene::Scene(HWND w) : window(w), audio(w), mgr(&audio) { g_scene = this; }

Scene::~Scene() {
  delete mover;
  delete spinner;
  delete blinker;
  delete view;
  if (background) mgr.Free(DibId(kBackground), NULL);
  mgr.Close();
  g_scene = nullptr;
}

void* Scene::ResProc(void* data, CDrawObj*, int load, UINT* id) {
  CResMgr* m = static_cast<CResMgr*>(data);
  if (load) return m->Load(*id, NULL);
  m->Free(*id, NULL);
  return NULL;
}

void Scene::PlaySoundCallback(CAnimObj*, UINT, UINT) {
  Scene* s = g_scene;
  if (!s) return;
  CAudioSnd* snd = static_cast<CAudioSnd*>(s->mgr.GetObj(SoundId(kSound), NULL));
  PLAYSOUNDINFO info = {sizeof(PLAYSOUNDINFO), 0, {0, 0, 0, 0}};
  if (snd && s->audio.SoundPlay(snd, &info)) ++s->sounds;
}

bool Scene::Open(const std::u16string& path, HDC dc, std::string* error) {
  if (!mgr.Open(path.c_str())) return *error = "the resource file does not open", false;
  background = static_cast<CDibData*>(mgr.Load(DibId(kBackground), NULL));
  if (!background) return *error = "no background", false;
  view = new CAnimView;
  if (!view->Init(window, dc, 240, 320, 16)) return *error = "the view does not initialise", false;
  view->SetDCOrigin(tagPOINT{120, 160});
  view->SetExclusiveMode(0);
  view->SetResProc(&ResProc, &mgr);
  view->SetBackground(background, 0, 0);
  view->Display(*view->GetViewRect());
  mover = view->CreateDibObj(10);
  spinner = view->CreateDibObj(5);
  blinker = view->CreateDibObj(20);
  if (!mover || !spinner || !blinker) return *error = "no sprites", false;
  tagPOINT p = {kMoverX, kMoverY};
  if (!mover->Animate(DibId(kFirstFrame), &p)) return *error = "the sprite's frame does not load", false;
  p = {kSpinnerX, kSpinnerY};
  spinner->Animate(DibId(kFirstFrame), &p);
  p = {kBlinkerX, kBlinkerY};
  blinker->Animate(DibId(kFirstFrame), &p);
  BuildScripts(&PlaySoundCallback, this);
  return true;
}

void Scene::Start() {
  mover->Start(gMoverScript, 4);
  spinner->Start(gSpinnerScript, 3);
  blinker->Start(gBlinkerScript, 2);
}

WORD Scene::Expected(int x, int y, DWORD t) {
  WORD c;
  // Highest level first: the blinker (until 300), the mover, the spinner.
  if (t < 300 && SpriteAt(x, y, kBlinkerX, kBlinkerY, 0, false, &c)) return c;
  // The mover takes a step and a frame at once, then one every 100 ms: six steps.
  const int k = (int)(t / 100 < 5 ? t / 100 : 5);
  if (SpriteAt(x, y, kMoverX + 10 * (k + 1), kMoverY, k % 3, false, &c)) return c;
  // The spinner shows its frames mirrored, one every 200 ms, and keeps the last.
  const int f = (int)(t / 200 < 2 ? t / 200 : 2);
  if (SpriteAt(x, y, kSpinnerX, kSpinnerY, f, true, &c)) return c;
  return x < 0 ? kBackLeft : kBackRight;
}

}  // namespace e2e
