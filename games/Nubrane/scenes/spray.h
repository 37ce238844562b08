// CSpray: the hero's water jet. A sprite that plays the jet animation in the
// spraying direction from the hero's centre and, at fixed frames of it,
// broadcasts MSG_SPRAY_CONTACT to every live flame and burning furniture
// (they subscribe to its connector), each of which tests its own contact.
//
// The broadcast carries the jet's drawing part (CDrawObj*) in wParam and the
// jet's target (the CDrawObj* the hero approached, or null) in lParam.
#pragma once

#include <telbor/connector.h>
#include <telbor/sprite.h>
#include <windows.h>

class CDrawObj;

class CSpray : public CESprite, public CServerConnector {
 public:
  static constexpr UINT kSpriteSet = 0x008B0012;
  static constexpr int kLevel = 1000;
  // Jet records: 15 for the straight directions (five contact broadcasts),
  // 14 for the diagonals (four).
  static constexpr UINT kStraightRecords = 15;
  static constexpr UINT kDiagonalRecords = 14;

  // Under the scene's root element, hidden, scrollable.
  CSpray();
  // Leaves the connector, then the sprite.
  ~CSpray() override;

  // Moves to the hero's position, takes the hero's target object as its
  // target (the piece the hero sprays at once when it approaches nothing)
  // and plays the jet of dir; FALSE for a dir outside 0 to 7.
  BOOL Start(int dir);

  CDrawObj* GetTarget() const { return target; }

  using CESprite::operator new;
  using CESprite::operator delete;

 private:
  CDrawObj* target;
};

// The jet script of a direction (0 to 7) and its record count; NULL outside.
QUEUEMSG** SprayScript(int dir, UINT* count);
