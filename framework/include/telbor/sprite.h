// The sprite elements: view elements that are at the same time a draw object
// of the scene's view, an element class and a draw-object class joined in one
// object. The scene (a CAnimView) is the view of every sprite.
//
// Four animated classes run animation scripts: CESprite (a CAnimDib),
// CESpriteGeom and CESpriteRect (a CAnimGeom) and CESpriteText (a CAnimText).
// Four still ones show a plain draw object: CEDrawSprite (a CDrawDib),
// CEDrawSpriteGeom and CEDrawSpriteRect (a CDrawGeom) and CEDrawSpriteText (a
// CDrawText). The draw part is a real base, so a game's sprite may override
// its virtual operations too (OnDisplay, for instance).
//
// The element part is built first, then the draw part on the current scene at
// the given level; the draw part's id names the element, so picking and
// ViewElementFromAnimObj lead back from the draw object to the sprite. A
// sprite is hidden until CElement::Create runs its OnInit, which shows it
// unless EF_HIDDEN is set.
#pragma once

#include <quarrin/anim_dib.h>
#include <quarrin/anim_geom.h>
#include <quarrin/anim_text.h>
#include <quarrin/draw_dib.h>
#include <quarrin/draw_geom.h>
#include <quarrin/draw_text.h>
#include <telbor/element.h>
#include <telbor/api.h>

// Text flags of the text sprites (the high half of the element's flag word).
enum : UINT {
  TEXT_LEFT = 0x10000,  // wins over TEXT_RIGHT; neither centres the text
  TEXT_RIGHT = 0x20000,
  TEXT_BOLD = 0x40000,
  TEXT_ITALIC = 0x80000,
  TEXT_UNDERLINE = 0x100000,
};

// The height of a text sprite's font when none is given.
constexpr UINT SPRITE_TEXT_DEFAULT_SIZE = 12;

// An animated bitmap sprite: the base of most game pieces.
class TELBOR_API CESprite : public CViewElement, public CAnimDib {
 public:
  CESprite(CElement* parent, UINT resid, int x, int y, int level, int id, UINT flags);
  // Shows cell (a position in the sprite's group or a full resource id)
  // unless it is ~0. A hidden sprite only loads it, so it never shows before
  // OnInit hides it.
  CESprite(CElement* parent, UINT resid, int x, int y, int level, int id, UINT flags, UINT cell);
  // Starts the script at once, unless EF_HIDDEN is set.
  CESprite(CElement* parent, UINT resid, int x, int y, int level, int id, UINT flags, QUEUEMSG** script,
           UINT count);
  ~CESprite() override;

  UINT GetClassID() const override;
  void GetBrowseInfo(CBuffer* buffer) override;
  BOOL OnInit() override;
  void OnPause(BOOL paused) override;
  void Show(BOOL show) override;
  CAnimObj* GetAnimObj() override;
  CDrawObj* GetDrawObj() override;
  int PtIn(int x, int y) override;

  // Switches to another bitmap group and starts script on it; FALSE when the
  // resource does not exist (nothing is started) or the script is empty.
  BOOL Transfer(UINT resid, QUEUEMSG** script, UINT count, BOOL freeOld);
  // Shows the n cell ids that follow (at most 8) layered into one image.
  void AnimateList(UINT n, ...);
  // The position, within the sprite's group, of the record shown; ~0 when the
  // resource id is no id-list group or nothing is shown.
  UINT GetCellIndex();
  // The move-step and frame intervals (ms).
  void GetSpeed(UINT& speed, UINT& motion);
  // Stores both intervals without restarting the deadlines.
  void SetSpeed(UINT speed, UINT motion);
  using CAnimObj::SetSpeed;

  using CElement::IsPaused;
  using CElement::Pause;

  static void* operator new(size_t size) noexcept;
  static void operator delete(void* p) noexcept;

 private:
  void Construct(int x, int y, UINT flags);
};

// An animated shape sprite; the game draws the shape on the draw part.
class TELBOR_API CESpriteGeom : public CViewElement, public CAnimGeom {
 public:
  CESpriteGeom(CElement* parent, int x, int y, int level, int id, UINT flags);
  ~CESpriteGeom() override;

  UINT GetClassID() const override;
  void GetBrowseInfo(CBuffer* buffer) override;
  BOOL OnInit() override;
  void OnPause(BOOL paused) override;
  void Show(BOOL show) override;
  CAnimObj* GetAnimObj() override;
  CDrawObj* GetDrawObj() override;
  int PtIn(int x, int y) override;

  using CElement::IsPaused;
  using CElement::Pause;

  static void* operator new(size_t size) noexcept;
  static void operator delete(void* p) noexcept;
};

// An animated rectangle or inscribed ellipse.
class TELBOR_API CESpriteRect : public CESpriteGeom {
 public:
  CESpriteRect(CElement* parent, int x, int y, int level, int id, UINT flags, RECT* rect, BOOL ellipse);

  UINT GetClassID() const override;
  // The result of the shape's set-up in the constructor.
  BOOL OnInit() override;

 private:
  BOOL setupOk;
};

// An animated text sprite (plain text, one font).
class TELBOR_API CESpriteText : public CViewElement, public CAnimText {
 public:
  // face nullptr: the system font's face; size 0: 12.
  CESpriteText(CElement* parent, int x, int y, int level, int id, UINT flags, const WCHAR* text, const WCHAR* face,
               UINT size, COLORREF colour);
  ~CESpriteText() override;

  UINT GetClassID() const override;
  void GetBrowseInfo(CBuffer* buffer) override;
  // The result of the text's set-up in the constructor.
  BOOL OnInit() override;
  void OnPause(BOOL paused) override;
  void Show(BOOL show) override;
  CAnimObj* GetAnimObj() override;
  CDrawObj* GetDrawObj() override;
  int PtIn(int x, int y) override;

  using CElement::IsPaused;
  using CElement::Pause;

  static void* operator new(size_t size) noexcept;
  static void operator delete(void* p) noexcept;

 private:
  BOOL setupOk;
};

// A still bitmap sprite: the base of the dialogs.
class TELBOR_API CEDrawSprite : public CViewElement, public CDrawDib {
 public:
  CEDrawSprite(CElement* parent, UINT resid, int x, int y, int level, int id, UINT flags);
  // Shows cell unless it is ~0 (a hidden sprite only loads it).
  CEDrawSprite(CElement* parent, UINT resid, int x, int y, int level, int id, UINT flags, UINT cell);
  ~CEDrawSprite() override;

  UINT GetClassID() const override;
  void GetBrowseInfo(CBuffer* buffer) override;
  BOOL OnInit() override;
  void Show(BOOL show) override;
  CDrawObj* GetDrawObj() override;
  int PtIn(int x, int y) override;

  void AnimateList(UINT n, ...);


  static void* operator new(size_t size) noexcept;
  static void operator delete(void* p) noexcept;

 private:
  void Construct(int x, int y, UINT flags);
};

// A still shape sprite.
class TELBOR_API CEDrawSpriteGeom : public CViewElement, public CDrawGeom {
 public:
  CEDrawSpriteGeom(CElement* parent, int x, int y, int level, int id, UINT flags);
  ~CEDrawSpriteGeom() override;

  UINT GetClassID() const override;
  void GetBrowseInfo(CBuffer* buffer) override;
  BOOL OnInit() override;
  void Show(BOOL show) override;
  CDrawObj* GetDrawObj() override;
  int PtIn(int x, int y) override;


  static void* operator new(size_t size) noexcept;
  static void operator delete(void* p) noexcept;
};

// A still rectangle or inscribed ellipse.
class TELBOR_API CEDrawSpriteRect : public CEDrawSpriteGeom {
 public:
  CEDrawSpriteRect(CElement* parent, int x, int y, int level, int id, UINT flags, RECT* rect, BOOL ellipse);

  UINT GetClassID() const override;
  BOOL OnInit() override;

 private:
  BOOL setupOk;
};

// A still text sprite.
class TELBOR_API CEDrawSpriteText : public CViewElement, public CDrawText {
 public:
  CEDrawSpriteText(CElement* parent, int x, int y, int level, int id, UINT flags, const WCHAR* text,
                   const WCHAR* face, UINT size, COLORREF colour);
  ~CEDrawSpriteText() override;

  UINT GetClassID() const override;
  void GetBrowseInfo(CBuffer* buffer) override;
  BOOL OnInit() override;
  void Show(BOOL show) override;
  CDrawObj* GetDrawObj() override;
  int PtIn(int x, int y) override;


  static void* operator new(size_t size) noexcept;
  static void operator delete(void* p) noexcept;

 private:
  BOOL setupOk;
};
