// CConfirmDialog: a yes-or-no question. The left half of the picture is yes,
// the right half no; the answer shows for 500 ms, then yes runs OnConfirm
// and no ends the question. The three questions of the framework:
//   CEndGameDialog (type 9): end the game (and every dialog it sits in);
//   CGameConfirmDialog (type 14): the game's own question, GC_GAME_CONFIRMED;
//   CResetScoresDialog (type 11): empties the high-score table it sits in.
#pragma once

#include <telbor/dialog.h>

class CAnimObj;
class CESpriteRect;

class CConfirmDialog : public CEDialog {
 public:
  static constexpr UINT kImage = 0x0A8800CD;
  static constexpr UINT kYesSet = 0x0A8B00E5;
  static constexpr UINT kNoSet = 0x0A8B00E6;
  static constexpr UINT kYesImage = 0x0A8200A6;
  static constexpr UINT kNoImage = 0x0A8700A7;
  static constexpr UINT kAnswerSound = 0x0B85000A;
  static constexpr UINT kAnswerMs = 500;
  enum : UINT { ID_YES = 768, ID_NO = 769 };

  // Level 10010, DF_KEEPMUSIC, cursor 3; CElement::Create opens it.
  CConfirmDialog(CElement* parent, int id, UINT param);
  ~CConfirmDialog() override;

  UINT OnCommand(UINT id, LPARAM lParam) override;
  void OnEndDialog(int result) override;
  BOOL OnInitDialog() override;
  virtual void OnConfirm() {}

  CESprite* GetYesSprite() const { return yesSprite; }
  CESprite* GetNoSprite() const { return noSprite; }
  CESpriteRect* GetYesArea() const { return yesArea; }
  CESpriteRect* GetNoArea() const { return noArea; }

 private:
  CESprite* yesSprite;
  CESprite* noSprite;
  CESpriteRect* yesArea;
  CESpriteRect* noArea;
  QUEUEMSG answer[2];
  QUEUEMSG* script[2];
};

// The end of an answer's animation: the question's OnConfirm / EndDialog(0).
void ConfirmYesDone(CAnimObj* obj, UINT a, UINT b);
void ConfirmNoDone(CAnimObj* obj, UINT a, UINT b);

class CEndGameDialog : public CConfirmDialog {
 public:
  CEndGameDialog(CElement* parent, UINT param);
  void OnConfirm() override;
};

class CGameConfirmDialog : public CConfirmDialog {
 public:
  CGameConfirmDialog(CElement* parent, UINT param);
  void OnConfirm() override;
};

class CResetScoresDialog : public CConfirmDialog {
 public:
  CResetScoresDialog(CElement* parent, UINT param);
  void OnConfirm() override;
};
