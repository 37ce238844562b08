// Buttons: view elements that the stylus presses.
//
// CEButtonBase holds the behaviour: the style (the platform's button style
// numbers), the checked state, the draw state worked out from the element's
// state, check-box and radio-group clicks, and the registration of a default
// push button with its dialog. CEButton adds the look: a bitmap draw part that
// shows one of up to eight state images taken from a resource group.
//
// A click posts the button's command to the scene's queue like every view
// element's; buttons made inside a dialog send their commands to the dialog.
#pragma once

#include <quarrin/draw_dib.h>
#include <telbor/element.h>
#include <telbor/api.h>

// The button styles (the platform's numbers).
enum : UINT {
  BUTTONSTYLE_PUSH = 0,         // push button
  BUTTONSTYLE_DEFPUSH = 1,      // default push button: Enter clicks it in its dialog
  BUTTONSTYLE_AUTOCHECK = 3,    // each click toggles the checked state
  BUTTONSTYLE_RADIO = 4,        // a radio button whose clicks change nothing
  BUTTONSTYLE_AUTORADIO = 9,    // a click checks it and unchecks the rest of its group
};

// Dialog codes (GetDlgCode): 0x40 a button, 0x4 a push button, 0x2 a default
// push button, 0x1 a radio button; 0x80 a dialog.
enum : UINT {
  DLGC_TELBOR_RADIO = 0x1,
  DLGC_TELBOR_DEFPUSH = 0x2,
  DLGC_TELBOR_PUSH = 0x4,
  DLGC_TELBOR_BUTTON = 0x40,
  DLGC_TELBOR_DIALOG = 0x80,
};

enum enumButtonDraw {
  BUTTONDRAW_NORMAL = 0,
  BUTTONDRAW_PUSHED = 1,
  BUTTONDRAW_DISABLED = 2,
  BUTTONDRAW_CHECKED = 3,
  BUTTONDRAW_CHECKED_PUSHED = 4,
  BUTTONDRAW_CHECKED_DISABLED = 5,
  BUTTONDRAW_HOVER = 6,
  BUTTONDRAW_CHECKED_HOVER = 7,
};
constexpr UINT BUTTONDRAW_COUNT = 8;

class TELBOR_API CEButtonBase : public CViewElement {
 public:
  // Inside a dialog the flags get EF_NOTIFYPARENT | EF_PICKABLE, elsewhere
  // EF_PICKABLE. A default push button registers with its dialog.
  CEButtonBase(CElement* parent, UINT resid, int id, UINT flags, UINT style);

  // ---- virtual operations ----
  ~CEButtonBase() override;
  UINT GetClassID() const override;
  void GetBrowseInfo(CBuffer* buffer) override;
  UINT GetDlgCode() const override;
  // Check boxes toggle, automatic radio buttons check themselves and clear
  // their group; then the command is posted.
  void OnClick() override;

  void SetStyle(UINT style);
  UINT GetStyle() const { return style; }
  BOOL IsChecked() const { return (viewState & VS_CHECKED) != 0; }
  // Redraws when the checked state changes.
  void SetCheck(BOOL check);
  enumButtonDraw CalcDraw();

 private:
  void RegisterDefault();
  UINT style;
};

class TELBOR_API CEButton : public CEButtonBase, public CDrawDib {
 public:
  // resgroup: a group of up to eight state images (normal, pushed, disabled,
  // checked, checked-pushed, checked-disabled, hover, checked-hover) or one
  // bitmap; missing states borrow another state's image.
  CEButton(CElement* parent, UINT resgroup, int x, int y, int level, int id, UINT flags, UINT style);

  // ---- virtual operations ----
  ~CEButton() override;
  void GetBrowseInfo(CBuffer* buffer) override;
  BOOL OnInit() override;
  void Show(BOOL show) override;
  CDrawObj* GetDrawObj() override;
  // Shows the image of the current draw state (nothing while hidden).
  void OnDraw() override;
  int PtIn(int x, int y) override;

  // Points the button at another group and takes that group's images.
  BOOL SetResourceID(UINT resid, BOOL freeOld);
  // The image id shown for a draw state.
  UINT GetImage(UINT state) const { return state < BUTTONDRAW_COUNT ? images[state] : RESID_NONE_BUTTON; }

  using CElement::IsPaused;
  using CElement::Pause;

  static void* operator new(size_t size) noexcept;
  static void operator delete(void* p) noexcept;

 private:
  static constexpr UINT RESID_NONE_BUTTON = ~0u;
  void LoadImages();
  UINT images[BUTTONDRAW_COUNT];
  UINT imagesGroup;  // the resource id the images were taken from
};
