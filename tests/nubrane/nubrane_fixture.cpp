#include "nubrane_fixture.h"

#include <gamekit/scroll_view.h>
#include <quarrin/anim_script.h>
#include <quarrin/quarrin.h>
#include <vt/ext.h>

#include <cstdlib>

#include "decoration.h"
#include "flame.h"
#include "furniture.h"
#include "hero.h"
#include "nubrane_controller.h"
#include "nubrane_level.h"
#include "nubrane_player.h"
#include "pickups.h"
#include "title_run.h"


namespace nubrane_test {

namespace {

GAMEDEF MakeDef() { return vttest::PlainGameDef(2); }

// Built on first use and kept for the whole process, since each scene's constructor is given its
// address.
const GAMEDEF& Def() {
  static const GAMEDEF d = MakeDef();
  return d;
}

CScene* CreateTestScene(LPARAM) { return new TestScene; }

CTitle::TITLEDEF MakeTitleDef() { return vttest::TestTitleDef(u"NubraneTest", CreateTestScene, 240, 320); }

BOOL Bind(CScene* scene, BYTE key, const char* file) { return vttest::BindBinFile(scene, key, file); }

// The stand-ins' scripts: a one-cell walk per direction, an act of 100 ms.
struct Scripts {
  // The script arrays hold pointers into the message arrays of the same object, so a copied
  // Scripts would still point at the original's messages.
  QUEUEMSG walk[8][3];
  QUEUEMSG* walkScript[8][3];
  QUEUEMSG act[2];
  QUEUEMSG* actScript[2];
  // The tile size the scripts were built for; zero until the first Make.
  int tileWidth = 0, tileHeight = 0;

  void Make(int tw, int th) {
    tileWidth = tw;
    tileHeight = th;
    for (int d = 0; d < 8; d++) {
      int dc = 0, dr = 0;
      GetDirectionOffset(d, &dc, &dr);
      walk[d][0] = QUEUEMSG{};
      walk[d][0].speed = QMSPEED{QM_SPEED, 20, 0};
      walk[d][1] = QUEUEMSG{};
      // The step is one cell in pixels: with 20 x 20 tiles an offset of (1, 0) moves by (20, 0),
      // and a diagonal (1, -1) by (20, -20).
      walk[d][1].move = QMMOVE{QM_MOVE, dc * tw, dr * th, 4, 1, 0};
      walk[d][2] = QUEUEMSG{};
      // The callback stands last, so the step is reported done only after the move before it.
      walk[d][2].callback = QMCALLBACK{QM_CALLBACK, ActorStepDone, 0, 0};
      for (int i = 0; i < 3; i++) walkScript[d][i] = &walk[d][i];
    }
    act[0] = QUEUEMSG{};
    act[0].wait = QMWAIT{QM_WAIT, 100};
    act[1] = QUEUEMSG{};
    act[1].callback = QMCALLBACK{QM_CALLBACK, ActorActionDone, 0, 0};
    actScript[0] = &act[0];
    actScript[1] = &act[1];
  }
};

// Rebuilds the shared scripts in place when the measured tile size has changed, as the walk
// distances depend on it. The first call always builds them, because SetUp insists on a width
// above zero.
Scripts& TheScripts() {
  static Scripts s;
  if (s.tileWidth != gNubrane.tileWidth || s.tileHeight != gNubrane.tileHeight)
    s.Make(gNubrane.tileWidth, gNubrane.tileHeight);
  return s;
}

}  // namespace

// ---- the scene ----

TestScene::TestScene() : CGameScene(u"Nubrane", &Def()) {}

// SetUp casts player 0 to CNubranePlayer without a check, which holds because this is the type
// made here.
CPlayer* TestScene::CreatePlayer(int index) { return new CNubranePlayer(index, this); }

// Binding stops at the first file that fails, and the whole call then returns FALSE.
BOOL TestScene::OnSetupResKeys() {
  return Bind(this, kKeyGame, "Nubrane.kvd") && Bind(this, kKeyFx, "NubraneFX.kvd") &&
         Bind(this, kKeyLevels, "Nubrane.LVL") && Bind(this, kKeyShared, "Zumbrell.kvd") &&
         Bind(this, kKeySharedFx, "ZumbrellFX.kvd");
}

// The call is logged before the base class plays it, so a test sees each request, whatever becomes
// of the sound.
void TestScene::PlayAudio(UINT id, BOOL loop, int x, int volume, BOOL wait, BOOL giveRef, CAudioNotify* notify) {
  sounds.push_back({id, loop});
  CGameScene::PlayAudio(id, loop, x, volume, wait, giveRef, notify);
}

UINT TestScene::OnCommand(UINT id, LPARAM lParam) {
  commands.push_back(id);
  return CGameScene::OnCommand(id, lParam);
}

// ---- the stand-ins ----

StandInActor::StandInActor(CElement* parent, int k)
    : CTileActor(parent, k == ACTOR_KIND_HERO ? 0x008B00D4u : 0x008B0005u, k == ACTOR_KIND_HERO ? 800 : 600, 0, 0,
                 TRUE, DIRMODE_EIGHT),
      kind(k) {}

// Every event is logged, but only a removal reaches the base class. The rest are answered by the
// takes flag alone, which lets a test choose whether the actor accepts them.
BOOL StandInActor::OnTileEvent(int event) {
  events.push_back(event);
  if (event == TILE_EV_REMOVE) return CTileActor::OnTileEvent(event);
  return takes ? TRUE : FALSE;
}

BOOL StandInActor::OnPlaced(int, int, int dir) {
  ShowStanding(dir);
  return TRUE;
}

void StandInActor::ShowStanding(int) { CDrawDib::Animate(0, NULL); }

// The direction indexes the script table directly, so it must be from 0 to 7. The script's last
// message calls ActorStepDone, which ends the step.
void StandInActor::OnMove(int dir) {
  moves.push_back(dir);
  Start(TheScripts().walkScript[dir], 3);
}

void StandInActor::OnTargetReached(int) { Start(TheScripts().actScript, 2); }

// ---- the fixture ----

void NubraneTest::SetUp() {
  ASSERT_TRUE(sandbox.Open("vt-nubrane"));
  // A fixed seed makes choices drawn from rand repeat from run to run.
  std::srand(1);
  // The game's state is shared between tests, so it is cleared before the title and its scene are
  // made.
  ClearNubraneGame();
  titleDef = MakeTitleDef();
  title = new CGameTitle(titleDef);
  ASSERT_TRUE(title->InitTitle(NULL, FALSE));
  ASSERT_NE(pScene, nullptr);
  // The cast to TestScene is unchecked and relies on CreateTestScene being the title's scene hook.
  scene = static_cast<TestScene*>(static_cast<CGameScene*>(CGameScene::GetGameScene()));
  ASSERT_NE(scene, nullptr);
  Pump();
  // As in play: the map uncovered.
  if (scene->GetCover()) scene->GetCover()->Show(FALSE);

  if (bare) {
    MeasureNubraneTiles();
  } else {
    // The game's own objects, as the scene makes them when it opens.
    ASSERT_TRUE(CreateNubraneObjects(nullptr)) << "the game's objects on Nubrane.kvd";
    jet = gNubrane.spray;
    levelElement = gNubrane.controller->GetLevelElement();
    // The map's view as the HUD sets it up, and play running.
    gNubrane.level->ConfigureView(int(CTitle::GetScreenWidth()), int(CTitle::GetScreenHeight()));
    gNubrane.controller->StartPlay();
  }
  ASSERT_GT(gNubrane.tileWidth, 0) << "the floor sub-tile " << std::hex << kFloorSubTile;
  gNubrane.player = player = static_cast<CNubranePlayer*>(scene->GetPlayer(0));
  ASSERT_NE(player, nullptr);
  // Drops whatever the setup traced, so TakeMessages starts with the test's own lines.
  vt::headless::ClearTrace();
}

void NubraneTest::TearDown() {
  // The stand-ins and the test's own elements first (they leave their
  // cells), then the game's objects as the scene destroys them; the scene
  // last.
  for (CElement* e : actors) delete e;
  actors.clear();
  // Deleted in reverse order of making, so an element goes before those it may have been built
  // upon.
  for (auto it = owned.rbegin(); it != owned.rend(); ++it) delete *it;
  owned.clear();
  DestroyNubraneObjects();
  jet = nullptr;
  levelElement = nullptr;
  pTileMap = nullptr;
  // TearDown also runs after a failed SetUp, where the title may not exist yet.
  if (title) {
    title->ExitTitle();
    // Messages posted while the title closes are delivered before it is deleted.
    Pump();
    delete title;
    title = nullptr;
  }
  sandbox.Close();
}

void NubraneTest::SetDifficulty(int d) { player->SetPropertyValue(player->PLAYERPROP_DIFFICULTY, d); }

// Turns one grid character into a tile type. Case matters: 'c' is the third decoration,
// TILE_TYPE_DECORATION_FIRST + 2, while 'C' is a cooler. Digits 1 to 9 stand for the type of that
// number, and an unknown character gives 0xFFFF, which Grid reports as a failure.
WORD NubraneTest::CodeOf(char c) {
  if (c >= '1' && c <= '9') return WORD(c - '0');
  if (c >= 'a' && c <= 'i') return WORD(TILE_TYPE_DECORATION_FIRST + (c - 'a'));
  switch (c) {
    case '.': return TILE_TYPE_FLOOR;
    case ',': return TILE_TYPE_FLOOR_ALT;
    case 'H': return TILE_TYPE_HERO;
    case '#': return TILE_TYPE_WALL_FIRST;
    case 'X': return TILE_TYPE_SOLID;
    case 'C': return TILE_TYPE_COOLER;
    case 'E': return TILE_TYPE_EXTINGUISHER;
    case 'M': return TILE_TYPE_MEDIKIT;
    case 'A': return TILE_TYPE_AUTOSHOOT;
    case 'D': return TILE_TYPE_DESK_FIRST;
    case 'K': return TILE_TYPE_DESK_FIRST + 1;
    case 'F': return TILE_TYPE_CABINET_FIRST;
    case 'G': return TILE_TYPE_CABINET_FIRST + 1;
    case 'B': return TILE_TYPE_BASKET_FIRST;
    default: return 0xFFFF;
  }
}

Bytes NubraneTest::Grid(const std::vector<std::string>& rows, const std::vector<std::string>& params,
                        int floorImage) {
  // The first row sets the width, so no later row may be shorter; no rows at all give an empty 0 x
  // 0 record.
  const int h = int(rows.size()), w = h ? int(rows[0].size()) : 0;
  std::vector<uint16_t> codes;
  for (int r = 0; r < h; r++) {
    for (int c = 0; c < w; c++) {
      const WORD code = CodeOf(rows[size_t(r)][size_t(c)]);
      EXPECT_NE(code, 0xFFFF) << "grid character " << rows[size_t(r)][size_t(c)];
      int param = 0;
      if (size_t(r) < params.size() && size_t(c) < params[size_t(r)].size()) {
        const char p = params[size_t(r)][size_t(c)];
        // The parameter is one hex digit, so 'b' gives 11. Other characters, and cells beyond the
        // end of params, give 0.
        param = p >= '0' && p <= '9' ? p - '0' : p >= 'a' && p <= 'f' ? 10 + p - 'a' : 0;
      }
      codes.push_back(nubrane_level::MakeTileCode(code, param));
    }
  }
  // The whole floor gets one picture number, repeated kFloorPerCell times for each cell.
  const std::vector<uint8_t> floor(size_t(w) * size_t(h) * nubrane_level::kFloorPerCell, uint8_t(floorImage));
  return nubrane_level::WriteRecord(w, h, codes, floor);
}

std::vector<UINT> NubraneTest::WriteRecords(const std::vector<Bytes>& records) {
  // The running number gives each call a file of its own, so a later set of records does not
  // overwrite an earlier one.
  const std::string path = sandbox.dir + "/levels" + std::to_string(files++) + ".kvd";
  return vttest::WriteRecordFile(scene, kKeyTestLevels, path, records);
}

BOOL NubraneTest::Load(const Bytes& record) { return gNubrane.level->LoadLevel(WriteRecord(record)); }

void NubraneTest::ResetLevel() { gNubrane.controller->ResetLevel(); }

void NubraneTest::StartLevel() { gNubrane.controller->PlaceOccupants(); }

UINT NubraneTest::GameLevelId(int i) const { return scene->GetIndexedResourceID(kLevelGroup, WORD(i)); }

POINT NubraneTest::CellView(int col, int row) const {
  POINT p;
  CellToWorld(col, row, &p);
  // A bare test may have no level, and the point then stays in world coordinates.
  if (gNubrane.level) gNubrane.level->WorldToView(&p);
  return p;
}

bool NubraneTest::NothingPlaced() {
  CObjectPool* pools[] = {gNubrane.desks,         gNubrane.cabinets, gNubrane.baskets, gNubrane.decorations,
                          gNubrane.extinguishers, gNubrane.medikits, gNubrane.coolers, gNubrane.autoShoots};
  for (CObjectPool* p : pools)
    if (InPlay(p)) return false;
  return gNubrane.burning == 0;
}

// Reports a contact straight to the spray, with no need for the two pictures to overlap. The
// objects travel as integers, so the spray is cast to CDrawObj first to pass the address of that
// base.
void NubraneTest::JetContact(CDrawObj* target) {
  jet->Advise(MSG_SPRAY_CONTACT, reinterpret_cast<WPARAM>(static_cast<CDrawObj*>(jet)),
              reinterpret_cast<LPARAM>(target));
}

void NubraneTest::JetAt(int x, int y, UINT picture) {
  // The qualified calls skip the spray's own overrides and set just the picture and the place.
  jet->CDrawDib::Animate(picture, nullptr);
  jet->CDrawObj::SetPosition(x, y, 0);
  jet->Show(TRUE);
}

StandInActor* NubraneTest::MakeActor(int kind, int col, int row) {
  StandInActor* a = static_cast<StandInActor*>(CElement::Create(new StandInActor(scene->GetRoot(), kind)));
  if (!a) return nullptr;
  // Listed before it is placed, so TearDown deletes the actor even if the placing fails.
  actors.push_back(a);
  a->SetCell(col, row);
  EXPECT_TRUE(a->PlaceAt(col, row, DIR_DOWN));
  return a;
}

int NubraneTest::Pump() { return vttest::PumpMessages(); }

// Messages are delivered on both sides of the scene's turn, so those it posts are handled before
// the caller looks. The first pump may end the scene, hence the check.
void NubraneTest::Service() {
  Pump();
  if (pScene) pScene->Service();
  Pump();
}

void NubraneTest::Run(DWORD ms, DWORD step) {
  for (DWORD t = 0; t < ms; t += step) {
    // The last step is cut to what remains: Run(50, 20) advances by 20, 20 and 10. The step must
    // be above zero, or the loop never ends.
    vt::headless::Advance(step < ms - t ? step : ms - t);
    Service();
  }
}

// Goes from the view through the window to the screen, the coordinates TapView passes on to Tap.
POINT NubraneTest::ScreenOfView(int x, int y) const {
  POINT p = {x, y};
  scene->MapSceneToWindowPoints(&p, 1);
  ClientToScreen(scene->GetWindow(), &p);
  return p;
}

void NubraneTest::TapView(int x, int y) {
  const POINT p = ScreenOfView(x, y);
  vt::headless::Tap(p.x, p.y);
  Run(50);
}

void NubraneTest::Shot(const std::string& name) {
  Run(20);
  EXPECT_TRUE(vt::headless::SaveShot(("nubrane_" + name + ".png").c_str()));
}

// Takes the text of each message box from the trace, leaving out the answer lines: "msgbox Title:
// Saved" gives "Saved", and a line without ": " gives all after "msgbox ". The whole trace is
// cleared, so other lines are lost too.
std::vector<std::string> NubraneTest::TakeMessages() {
  std::vector<std::string> out;
  for (const std::string& line : vt::headless::Trace()) {
    if (line.rfind("msgbox ", 0) != 0 || line.rfind("msgbox answer ", 0) == 0) continue;
    const size_t colon = line.find(": ");
    out.push_back(colon == std::string::npos ? line.substr(7) : line.substr(colon + 2));
  }
  vt::headless::ClearTrace();
  return out;
}

// Empties the log, so each call returns the sounds since the last one; the loop flags are dropped.
std::vector<UINT> NubraneTest::TakeSounds() {
  std::vector<UINT> out;
  for (const SoundCall& s : scene->sounds) out.push_back(s.id);
  scene->sounds.clear();
  return out;
}

}  // namespace nubrane_test
