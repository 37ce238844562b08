// CSoundDialog: the sound switch (type 5). Two pictures, on and off, pick
// the setting; OK applies it (sound effects off or on, music always on),
// cancel leaves everything as it was.
#pragma once

#include <telbor/dialog.h>

class CEButton;

class CSoundDialog : public CEDialog {
 public:
  static constexpr UINT kImage = 0x0A8800C2;
  static constexpr UINT kOnImage = 0x0A8B00DE;
  static constexpr UINT kOffImage = 0x0A8B00DF;
  static constexpr UINT kOkSet = 0x0A8B00DC;
  static constexpr UINT kCancelSet = 0x0A8B00DD;
  enum : UINT { ID_ON = 514, ID_OFF = 515, ID_OK = 516, ID_CANCEL = 517 };

  // Level 10010, DF_KEEPMUSIC, cursor 3, id 5; CElement::Create opens it.
  CSoundDialog(CElement* parent, UINT param);
  ~CSoundDialog() override;

  UINT OnCommand(UINT id, LPARAM lParam) override;
  void OnEndDialog(int result) override;
  BOOL OnInitDialog() override;

  CEDrawSprite* GetOnImage() const { return onImage; }
  CEDrawSprite* GetOffImage() const { return offImage; }
  CEButton* GetOkButton() const { return okButton; }
  CEButton* GetCancelButton() const { return cancelButton; }

 private:
  CElement* group;
  CEButton* okButton;
  CEButton* cancelButton;
  CEDrawSprite* onImage;
  CEDrawSprite* offImage;
};
