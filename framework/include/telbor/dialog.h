// CEDialog: a dialog box inside the scene. While it is open it is the only
// part of the scene that reacts: opening pauses and disables the rest of its
// parent's subtree, switches the input controls and the scene's accelerators
// off, takes the keyboard capture, silences sounds and may set its own cursor;
// ending undoes all of that and deletes the dialog. There is no nested
// message loop.
//
// A game's dialog derives from CEDialog, builds its children in OnInitDialog
// and reacts to their commands (buttons inside a dialog send their commands to
// it) and to its end in OnEndDialog. Dialogs nest.
#pragma once

#include <telbor/sprite.h>
#include <telbor/api.h>

class CCursor;

// Dialog flags (the high bits of the element's flag word).
enum : UINT {
  DF_KEEPWAVES = 0x10000,          // sounds keep playing
  DF_KEEPMUSIC = 0x20000,          // music keeps playing
  DF_NOPAUSEPARENT = 0x40000,      // the parent is not paused
  DF_NODISABLEPARENT = 0x80000,    // the parent is not disabled
  DF_KEEPINPUT = 0x100000,         // the scene's input controls stay enabled
  DF_HIDEPARENTDIALOG = 0x200000,  // the nearest enclosing dialog is hidden while this one is open
  DF_HIDEOUTERDIALOG = 0x400000,   // the outermost enclosing dialog is hidden while this one is open
  DF_KEEPCURSOR = 0x800000,        // the dialog does not set its cursor
  DF_KEEPCURSORONEND = 0x1000000,  // ending does not restore the previous cursor
  DF_NOESCAPE = 0x2000000,         // Escape does not end the dialog
};

// The level and cursor the framework gives its dialogs.
constexpr int DIALOG_LEVEL = 10010;

class TELBOR_API CEDialog : public CEDrawSprite {
 public:
  // Nothing is shown until CElement::Create opens the dialog. cursor: a
  // cursor object or a standard cursor value (0 to 4).
  CEDialog(CElement* parent, UINT resid, int x, int y, int level, int id, UINT flags, UINT param, CCursor* cursor);

  // ---- virtual operations ----
  ~CEDialog() override;
  UINT GetClassID() const override;
  void GetBrowseInfo(CBuffer* buffer) override;
  // Opens the dialog; FALSE (with everything undone) when OnInitDialog refuses.
  BOOL OnInit() override;
  UINT GetDlgCode() const override;
  CDrawObj* GetDrawObj() override;
  // Enter clicks the default element, Escape ends the dialog through the queue.
  int OnKeyboard(UINT msg, WPARAM wParam, LPARAM lParam) override;
  virtual void OnEndDialog(int result);
  virtual BOOL OnInitDialog() = 0;

  void SetDefaultElement(CViewElement* element);
  CViewElement* GetDefaultElement() const;
  // Ends this dialog (all: and every enclosing one) and deletes it; only
  // this one's OnEndDialog runs. Called from inside the dialog's own
  // OnInitDialog, the dialog is refused instead and deleted by Create; the
  // enclosing ones (with all) are undone at once and deleted through the
  // scene's queue.
  void EndDialog(int result, BOOL all);
  // LWM_ENDDIALOG as the scene's queue delivers it: lParam the dialog, wParam
  // the result. A dialog that has ended already is only deleted.
  static void EndDialogMessage(WPARAM wParam, LPARAM lParam);

  UINT GetParam() const { return param; }
  BOOL IsInitialised() const { return initialised; }
  BOOL IsEnded() const { return ended; }
  CEDialog* GetEnclosingDialog() const { return enclosing; }
  // The nearest ancestor of element (itself not included) that is a dialog.
  static CEDialog* FindEnclosing(const CElement* element);

 private:
  void UndoOpening();

  UINT param;
  BOOL initialised;
  BOOL ended;
  BOOL opened;        // the opening steps ran and are not undone yet
  BOOL initialising;  // OnInit is running
  BOOL endAll;        // EndDialog(all) came while OnInit ran
  CEDialog* enclosing;
  UINT defaultHandle;      // the default element, by handle (nullptr once it is gone)
  UINT prevCaptureHandle;  // the keyboard capture when the dialog opened, by handle
  BOOL hadCapture;
  CCursor* cursor;
  CCursor* prevCursor;
  BOOL cursorSet;  // the dialog set its cursor and remembers the previous one
};
