// CNameEntryDialog: a player's name for the high-score table (type 6 for
// player 1, type 7 for player 2). The dialog's parameter is the rank the
// entry takes. The entry is saved exactly once, however the dialog ends, and
// the name becomes the one proposed next time ("DefaultName").
#pragma once

#include <telbor/dialog.h>

class CEButton;
class CEDrawSpriteText;
class CEWindowEdit;

class CNameEntryDialog : public CEDialog {
 public:
  static constexpr UINT kImage = 0x0A8800CC;
  static constexpr UINT kDesignImage = 0x0A8200B5;  // its width is 208 design units
  static constexpr UINT kOkSet = 0x0A8B00E4;
  static constexpr UINT kSavedSound = 0x0B85000B;
  static constexpr UINT kNameChars = 19;  // what the table's name field keeps
  static constexpr UINT kTextLimit = 20;
  enum : UINT { ID_OK = 1024 };

  // type 6 or 7 (also the element id); param the rank. Level 10010,
  // DF_KEEPMUSIC, cursor 3; CElement::Create opens it.
  CNameEntryDialog(CElement* parent, UINT type, UINT param);
  ~CNameEntryDialog() override;

  UINT OnCommand(UINT id, LPARAM lParam) override;
  void OnEndDialog(int result) override;
  BOOL OnInitDialog() override;
  virtual void SaveEntry();

  UINT GetType() const { return type; }
  CEWindowEdit* GetEdit() const { return edit; }
  CEDrawSpriteText* GetScoreText() const { return scoreText; }
  CEButton* GetOkButton() const { return okButton; }

 private:
  UINT type;
  CEWindowEdit* edit;
  CEDrawSpriteText* scoreText;
  CEButton* okButton;
};
