// CHighScoreDialog: the high-score table (type 8), five rows of rank, name
// and score. Reset asks first (CResetScoresDialog, which refills the rows).
// Opened by the scene it reports GC_SCORES_CLOSED as it closes; inside
// another dialog it reports nothing.
#pragma once

#include <telbor/dialog.h>

class CEButton;
class CEDrawSpriteText;
class CHighScoreTable;

class CHighScoreDialog : public CEDialog {
 public:
  static constexpr UINT kImage = 0x0A8800C7;
  static constexpr UINT kDesignImage = 0x0A8200AA;  // its width is 333 design units
  static constexpr UINT kOkSet = 0x0A8B00E3;
  static constexpr UINT kResetSet = 0x0A8B00E2;
  static constexpr int kRows = 5;
  enum : UINT { ID_OK = 256, ID_RESET = 257, ID_REFILL = 258 };

  // Level 10010, DF_KEEPMUSIC, cursor 3, id 8; CElement::Create opens it.
  CHighScoreDialog(CElement* parent, UINT param);
  ~CHighScoreDialog() override;

  UINT OnCommand(UINT id, LPARAM lParam) override;
  void OnEndDialog(int result) override;
  BOOL OnInitDialog() override;

  void FillRows();

  CHighScoreTable* GetTable() const { return table; }
  CEDrawSpriteText* GetRankText(int row) const { return row >= 0 && row < kRows ? rankText[row] : nullptr; }
  CEDrawSpriteText* GetNameText(int row) const { return row >= 0 && row < kRows ? nameText[row] : nullptr; }
  CEDrawSpriteText* GetScoreText(int row) const { return row >= 0 && row < kRows ? scoreText[row] : nullptr; }

 private:
  CHighScoreTable* table;  // the scene's, not owned
  CEDrawSpriteText* rankText[kRows];
  CEDrawSpriteText* nameText[kRows];
  CEDrawSpriteText* scoreText[kRows];
};
