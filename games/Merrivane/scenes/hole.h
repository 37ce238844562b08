// CHole: a hole dug into a brick floor. Twenty are made with the world and
// reused: the board's DigHole starts the first free one on the dug brick.
// A hole plays one script shared by all twenty: the digging (the cell is an
// open hole from its first image on, the brick leaves the picture after the
// fourth), six seconds open, the refill. Every frame of the refill and once
// when it closes it broadcasts MSG_HOLE_CLOSING with its cell; whoever
// stands in that cell dies. Every placed figure subscribes to all twenty.
#pragma once

#include <quarrin/anim_script.h>
#include <telbor/connector.h>
#include <telbor/sprite.h>
#include <windows.h>

// The callback codes of the dig script.
enum enumHOLEEVENT : UINT {
  HOLE_EV_OPEN = 1000,
  HOLE_EV_REFILL = 2000,
  HOLE_EV_CLOSED = 3000,
};

// The dig script's callback: 1000 OnOpen, 2000 OnRefill, 3000 OnClosed.
void HoleAnimCallback(CAnimObj* obj, UINT event, UINT unused);

class CHole : public CESprite, public CServerConnector, public CClientConnector {
 public:
  static constexpr int kLevel = 10;
  static constexpr UINT kFlags = 0x801;  // hidden, scrollable
  static constexpr UINT kDigSound = 0x01850007;
  static constexpr UINT kRefillSound = 0x01850008;
  static constexpr UINT kFirstImage = 0x00820019;
  static constexpr UINT kLastImage = 0x0082001C;
  static constexpr UINT kBrickImage = 0x00820011;
  static constexpr UINT kImageMs = 83;
  static constexpr UINT kOpenMs = 6000;
  static constexpr UINT kScriptCount = 11;

  // Under the scene's root element, no image, level 10, hidden, scrollable.
  CHole();
  ~CHole() override;

  BOOL IsFree() const { return !active; }
  // Active on cell, the sprite at its centre, the cell an open hole (0xEFE)
  // at once, the dig script started.
  void StartDig(int newCell);
  // Inactive, no cell, display hook off, animation stopped, hidden.
  void Stop();

  // The brick leaves the tile layer (repainted).
  void OnOpen();
  // Display hook on; the brick back in the tile layer, not repainted.
  void OnRefill();
  // MSG_HOLE_CLOSING, the brick drawn and repainted, the cell a brick
  // (0x100) again; Stop.
  void OnClosed();

  // While the display hook is on (the refill): MSG_HOLE_CLOSING every frame.
  void OnDisplay() override;
  // Empty.
  void OnAdvise(CServerConnector* from, int msg, WPARAM wParam, LPARAM lParam) override;

  BOOL IsActive() const { return active; }
  int GetCell() const { return cell; }

  // The 11 records shared by every hole.
  static QUEUEMSG** DigScript(UINT* count);

  using CESprite::operator new;
  using CESprite::operator delete;

 private:
  BOOL active = FALSE;
  int cell = -1;
};
