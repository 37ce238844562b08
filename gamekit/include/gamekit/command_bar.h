// CCommandBar: the strip across the top of the game screen, with the pause,
// menu and spare buttons, the score and the current player's spare lives.
//
// An element of the scene's tree, built by the title when the first new game
// is prompted; it follows the players' score and lives as their observer. The
// strip is a tile of the window's width in cells of the end images' width:
// left end, middles, right end. One game adds a second, button-less strip
// along the bottom edge.
#pragma once

#include <telbor/connector.h>
#include <telbor/element.h>

#include <windows.h>

class CDibData;
class CEDrawSprite;
class CNumberDisplay;

class CCommandBar : public CElement, public CClientConnector {
 public:
  // The strip images and the controls' sets.
  static constexpr UINT kLeftEnd = 0x0A82004E;
  static constexpr UINT kMiddle = 0x0A82004F;
  static constexpr UINT kRightEnd = 0x0A820050;
  static constexpr UINT kButtonSets[3] = {0x0A8B006A, 0x0A8B006B, 0x0A8B0037};
  static constexpr UINT kDigitSet = 0x0A8B005C;
  static constexpr int kLevel = 9995;
  static constexpr UINT kButtonFlags = 0x78;  // notify parent, pickable, pick bounds, pick hidden

  // On pScene's root element; both strips unbuilt.
  CCommandBar();
  // Frees both strips and the three images; the title forgets the bar.
  ~CCommandBar() override;

  // Commands of the buttons: 1 pauses the title, 2 asks for the pause menu,
  // 3 sends GC_BAR_BUTTON3 when the title enables it.
  UINT OnCommand(UINT id, LPARAM lParam) override;
  // The second strip along the bottom; FALSE when it cannot be made.
  virtual BOOL AddBottomStrip();

  // The strip, buttons and displays; FALSE when an image is missing or 0 wide,
  // the window holds no tile, or a strip or display cannot be made.
  BOOL Build();
  // The current player's lives in reserve: max(lives - 1, 0).
  void ShowLives();
  // The scene's cover is drawn only between the strips.
  void UpdateClip();

  UINT GetTopStripID() const { return topId; }
  UINT GetBottomStripID() const { return bottomId; }
  CEDrawSprite* GetTopStrip() const { return topSprite; }
  CEDrawSprite* GetBottomStrip() const { return bottomSprite; }
  CNumberDisplay* GetScoreDisplay() const { return scoreDisplay; }
  CNumberDisplay* GetLivesDisplay() const { return livesDisplay; }
  UINT GetTileCount() const { return tileCount; }
  int GetStripHeight() const { return stripHeight; }

 protected:
  // Lives of the current player: the lives display follows them.
  void OnAdvise(CServerConnector* from, int msg, WPARAM wParam, LPARAM lParam) override;

 private:
  // A strip anchored at (0, y), registered and shown; FALSE leaves nothing.
  BOOL MakeStrip(int y, UINT* id, CEDrawSprite** sprite);
  BOOL LoadImages();
  void WindowSize(int* w, int* h) const;

  UINT topId;
  CEDrawSprite* topSprite;
  UINT bottomId;
  CEDrawSprite* bottomSprite;
  CDibData* images[3];  // left end, middle, right end; each holds one reference
  CNumberDisplay* scoreDisplay;
  CNumberDisplay* livesDisplay;
  UINT tileCount;
  int tileWidth;
  int stripHeight;
};
