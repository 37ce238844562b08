#include "nubrane_controller.h"

#include "nubrane_game.h"

CNubraneController::CNubraneController()
    : healthBar(nullptr), healthMate(nullptr), healthPos{0, 0}, waterBar(nullptr), waterMate(nullptr),
      waterPos{0, 0}, barSize{0, 0}, gaugeFrames{nullptr, nullptr}, gaugeIcons{nullptr, nullptr},
      arrowBase(nullptr), arrows{nullptr, nullptr, nullptr, nullptr}, arrowLit{FALSE, FALSE, FALSE, FALSE},
      levelElement(nullptr), autoShootIcon(nullptr), arrowsTimer(nullptr), endTimer(nullptr), levelOver(FALSE),
      followed{nullptr, nullptr} {}

CNubraneController::~CNubraneController() = default;

void CNubraneController::OnAdvise(CServerConnector*, int, WPARAM, LPARAM) {}
BOOL CNubraneController::CreateObjects() { return FALSE; }
BOOL CNubraneController::BuildHud(CElement*) { return FALSE; }
void CNubraneController::StartLevel() {}
void CNubraneController::ResetLevel() {}
void CNubraneController::StartPlay() {}
void CNubraneController::StopPlay() {}
void CNubraneController::StartAutoShoot() {}
void CNubraneController::CheckLevelEnd() {}
void CNubraneController::RefreshArrows() {}
int CNubraneController::GetBonus() const { return kLevelBonus; }
int CNubraneController::GaugeFrame(int value, int max, BOOL* warn) {
  if (warn) *warn = 100LL * value < 20LL * max;
  if (100LL * value >= 50LL * max) return 0;
  if (100LL * value >= 25LL * max) return 1;
  return 2;
}
BOOL CNubraneController::FillPools() { return FALSE; }
void CNubraneController::SetArrows(const BOOL*) {}
void CNubraneController::ShowGauge(int, int, int) {}
void CNubraneController::Follow(CNubranePlayer*, BOOL) {}
void CNubraneController::KillEndTimer() {}
