// COptionsDialog: the new-game menu (type 2) and the pause menu (type 0) of
// every game. The player picks one or two players (which starts the game),
// the difficulty, opens the sound settings, the high-score table or the
// question whether to end the game, and turns three digit wheels: the code
// goes to the title as the dialog closes with a new game, and the code-check
// button compares it with the combinations that each give the current
// player a life.
#pragma once

#include <quarrin/anim_script.h>
#include <telbor/dialog.h>

class CEButton;
class CESprite;
class CESpriteRect;
class CGameSceneEx;

class COptionsDialog : public CEDialog {
 public:
  static constexpr UINT kImage = 0x0A8800BB;
  static constexpr UINT kDesignImage = 0x0A820072;  // its width / 400 scales the design
  static constexpr UINT kOnePlayerMark = 0x0A8B00D0;
  static constexpr UINT kTwoPlayerMark = 0x0A8B00D1;
  static constexpr UINT kResumeSet = 0x0A8B00D2;
  static constexpr UINT kEndGameSet = 0x0A8B00D3;
  static constexpr UINT kDifficultySets[3] = {0x0A8B00D4, 0x0A8B00D5, 0x0A8B00D6};
  static constexpr UINT kHighScoresSet = 0x0A8B00D7;
  static constexpr UINT kSoundSet = 0x0A8B00D8;
  static constexpr UINT kWheelSet = 0x0A8B00D9;
  static constexpr UINT kCodeCheckSets[2] = {0x0A8B00DA, 0x0A8B00DB};
  static constexpr UINT kAcceptImage = 0x0A820009;
  static constexpr UINT kWheelFrame = 0x0A820083;
  static constexpr UINT kWheelRollFirst = 0x0A820084;
  static constexpr UINT kWheelRollLast = 0x0A820086;
  static constexpr UINT kWheelDigitOne = 0x0A820079;  // digits 1 to 9 follow in order
  static constexpr UINT kWheelDigitZero = 0x0A820082;
  static constexpr UINT kWheelFirstCell = 9;          // the wheel set's cell of digit 0
  static constexpr UINT kWheelFrameMs = 41;
  static constexpr UINT kClickSound = 0x0B850009;
  static constexpr UINT kCodeLifeSound = 0x0B850001;
  static constexpr int kLifeCodes[5] = {47, 63, 69, 86, 92};

  enum : int {
    ID_ONE_PLAYER = 0,
    ID_TWO_PLAYERS = 1,
    ID_DIFFICULTY_0 = 2,
    ID_DIFFICULTY_1 = 3,
    ID_DIFFICULTY_2 = 4,
    ID_HIGH_SCORES = 5,
    ID_SOUND = 6,
    ID_END_GAME = 7,
    ID_RESUME = 8,
    ID_WHEEL_1 = 9,
    ID_WHEEL_2 = 10,
    ID_WHEEL_3 = 11,
    ID_CODE_CHECK = 12,
    ID_ACCEPT = 13,
  };

  // type: 0 pause menu, 2 new-game menu. Level 10010, DF_KEEPMUSIC, cursor 3,
  // id = type; CElement::Create opens it.
  COptionsDialog(CElement* parent, UINT type, UINT param);
  ~COptionsDialog() override;

  UINT OnCommand(UINT id, LPARAM lParam) override;
  int OnKeyboard(UINT msg, WPARAM wParam, LPARAM lParam) override;
  void OnEndDialog(int result) override;
  BOOL OnInitDialog() override;

  int GetType() const { return type; }
  int GetDifficulty() const { return difficulty; }
  int GetPlayerCountShown() const { return playerCount; }
  int GetDigit(int wheel) const { return wheel >= 0 && wheel < 3 ? digits[wheel] : 0; }
  // The wheels read as one number, hundreds first.
  int GetCode() const { return digits[0] * 100 + digits[1] * 10 + digits[2]; }
  // The image a wheel shows for a digit.
  static UINT WheelDigitImage(int digit) { return digit == 0 ? kWheelDigitZero : kWheelDigitOne + UINT(digit - 1); }

  CElement* GetGroup() const { return group; }
  CEDrawSprite* GetOnePlayerMark() const { return onePlayerMark; }
  CEDrawSprite* GetTwoPlayerMark() const { return twoPlayerMark; }
  CESpriteRect* GetPlayerArea(int i) const { return i == 0 ? onePlayerArea : i == 1 ? twoPlayerArea : nullptr; }
  CEButton* GetDifficultyButton(int i) const { return i >= 0 && i < 3 ? difficultyButtons[i] : nullptr; }
  CEButton* GetHighScoresButton() const { return highScoresButton; }
  CEButton* GetSoundButton() const { return soundButton; }
  CEButton* GetEndGameButton() const { return endGameButton; }
  CEButton* GetResumeButton() const { return resumeButton; }
  CEButton* GetCodeCheckButton(int i) const { return i == 0 || i == 1 ? codeCheckButtons[i] : nullptr; }
  CEDrawSprite* GetAcceptImage() const { return acceptImage; }
  CESprite* GetWheel(int i) const { return i >= 0 && i < 3 ? wheels[i] : nullptr; }
  CEDrawSprite* GetWheelFrame(int i) const { return i >= 0 && i < 3 ? wheelFrames[i] : nullptr; }
  // The two records of a wheel's last roll.
  const QUEUEMSG* GetWheelScript(int i) const { return i >= 0 && i < 3 ? wheelRecords[i] : nullptr; }

 private:
  static CGameSceneEx* Scene();
  void Click();
  void TurnWheel(int wheel);
  void CheckCode();
  CEButton* AddButton(UINT set, int id, UINT flags, UINT style);

  int type;
  int difficulty;
  int playerCount;
  int digits[3];
  CElement* group;
  CEButton* highScoresButton;
  CEButton* soundButton;
  CEButton* endGameButton;
  CEButton* resumeButton;
  CEButton* difficultyButtons[3];
  CEDrawSprite* onePlayerMark;
  CEDrawSprite* twoPlayerMark;
  CESprite* wheels[3];
  CEDrawSprite* wheelFrames[3];
  CESpriteRect* onePlayerArea;
  CESpriteRect* twoPlayerArea;
  CEButton* codeCheckButtons[2];
  CEDrawSprite* acceptImage;
  // The wheels' scripts live with the dialog while the wheels run them.
  QUEUEMSG wheelRecords[3][2];
  QUEUEMSG* wheelScripts[3][2];
};
