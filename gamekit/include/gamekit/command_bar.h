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

  // Where the bar's pieces lie on a window, in the scene's coordinates (the
  // window's centre at 0, 0; right and bottom outside each box).
  struct Layout {
    int width = 0, height = 0;  // the window
    int tileWidth = 0, stripHeight = 0;
    UINT tileCount = 0;
    SIZE digitCell = {0, 0};
    int y = 0;                  // the strip's centre line: every piece's y
    POINT buttonAt[3] = {};     // buttons 1, 2 and 3
    RECT buttonBox[3] = {};     // the strip cell each stands on
    RECT livesBox = {}, scoreBox = {};  // every cell of both displays
    // The strip between what it shows on its left (button 3, the lives) and
    // on its right (the score, buttons 2 and 1): empty when none is left.
    RECT FreeSpan() const;
  };
  static constexpr int kLivesDigits = 2;
  static constexpr int kScoreDigits = 7;
  // The layout on a W x H window from the scene's strip and digit images;
  // FALSE when the end image is missing or 0 wide or the window holds no
  // tile.
  static BOOL GetLayout(int W, int H, Layout* out);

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
  // The window the bar is laid out on (the client size, else the screen).
  static void WindowSize(int* w, int* h);
  int GetStripHeight() const { return stripHeight; }

 protected:
  // Lives of the current player: the lives display follows them.
  void OnAdvise(CServerConnector* from, int msg, WPARAM wParam, LPARAM lParam) override;

 private:
  // A strip anchored at (0, y), registered and shown; FALSE leaves nothing.
  BOOL MakeStrip(int y, UINT* id, CEDrawSprite** sprite);
  BOOL LoadImages();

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
