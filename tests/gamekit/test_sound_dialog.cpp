// The sound dialog: the two pictures pick, OK applies (effects as picked,
// music always on, the sound group freed or loaded), cancel keeps all.
#include "dialog_fixture.h"

#include <gamekit/sound_dialog.h>
#include <telbor/button.h>

using namespace dlgtest;

namespace {

class SoundDialogTest : public DialogTest {
 protected:
  // Runs for a while after creating the dialog, so that it is up before a test taps on it. Once OK
  // or cancel has closed it, the tests use the pointer for nothing but Alive.
  CSoundDialog* Open() {
    auto* d = static_cast<CSoundDialog*>(CElement::Create(new CSoundDialog(Root(), 0)));
    Run(30);
    return d;
  }
  BOOL GroupLoaded() const { return pScene->GetResKeyMap()->Find(kTestSoundGroup, FALSE) != nullptr; }
};

TEST_F(SoundDialogTest, OpensShowingTheCurrentSettingAndCancelKeepsBothSwitches) {
  StartDialogs();
  // Effects on and music off. With music off at the start, a cancel that applied anything and an
  // OK that turns music on would both be visible.
  Dlg()->SetAudioOff(FALSE, TRUE);
  CSoundDialog* d = Open();
  ASSERT_NE(d, nullptr);
  EXPECT_TRUE(d->GetOnImage()->IsVisible());
  EXPECT_FALSE(d->GetOffImage()->IsVisible());
  TapOn(d->GetOffImage());  // picks off, applies nothing yet
  EXPECT_TRUE(d->GetOffImage()->IsVisible());
  EXPECT_FALSE(d->GetOnImage()->IsVisible());
  EXPECT_FALSE(Dlg()->GetSettings().effectsOff);
  TapOn(d->GetCancelButton());
  EXPECT_FALSE(Alive(d));
  EXPECT_FALSE(Dlg()->GetSettings().effectsOff);
  EXPECT_TRUE(Dlg()->GetSettings().musicOff);
  EXPECT_TRUE(commands.empty());
}

TEST_F(SoundDialogTest, OkWithTheOffPictureTurnsEffectsOffAndMusicOnAndOnLoadsTheGroupBack) {
  StartDialogs();
  Dlg()->SetAudioOff(FALSE, TRUE);
  ASSERT_TRUE(GroupLoaded());
  CSoundDialog* d = Open();
  ASSERT_NE(d, nullptr);
  TapOn(d->GetOffImage());
  // The click comes from picking the picture, and is counted before OK can free the sound group.
  EXPECT_EQ(Played(kClick), 1);
  TapOn(d->GetOkButton());
  EXPECT_FALSE(Alive(d));
  EXPECT_TRUE(Dlg()->GetSettings().effectsOff);
  EXPECT_FALSE(Dlg()->GetSettings().musicOff);
  EXPECT_FALSE(GroupLoaded());

  // A new dialog has to show the off picture from the applied setting, as nothing else carries
  // over from the first one.
  d = Open();
  ASSERT_NE(d, nullptr);
  EXPECT_FALSE(d->GetOnImage()->IsVisible());
  EXPECT_TRUE(d->GetOffImage()->IsVisible());
  TapOn(d->GetOnImage());
  TapOn(d->GetOkButton());
  EXPECT_FALSE(Alive(d));
  EXPECT_FALSE(Dlg()->GetSettings().effectsOff);
  EXPECT_FALSE(Dlg()->GetSettings().musicOff);
  EXPECT_TRUE(GroupLoaded());
}

TEST_F(SoundDialogTest, Screenshot) {
  StartDialogs();
  ASSERT_NE(Open(), nullptr);
  Shot("dialog_sound");
}

}  // namespace
