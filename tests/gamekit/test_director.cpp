// Sprite actions and the director's tracks: scripts played on borrowed and
// director-made sprites, their restore at the end of a run, sounds, and the
// double tap that cuts a run short.
#include "flow_fixture.h"

#include <gamekit/script_array.h>

#include <telbor/messages.h>

namespace flow_e {
namespace {

// Frames 0 to last of the sprite's own group (positions, base 0).
QUEUEMSG Frames(UINT ms, UINT last) {
  QUEUEMSG m{};
  m.dibFrames.opcode = QM_DIB_FRAMES;
  m.dibFrames.ms = ms;
  m.dibFrames.firstId = 0;
  // The last position is included: Frames(50, 3) shows positions 0, 1, 2 and 3, so it lasts 4 x 50
  // = 200 ms.
  m.dibFrames.last = last;
  return m;
}

QUEUEMSG Wait(UINT ms) {
  QUEUEMSG m{};
  m.wait.opcode = QM_WAIT;
  m.wait.ms = ms;
  return m;
}

QUEUEMSG Visible() {
  QUEUEMSG m{};
  m.visible.opcode = QM_VISIBLE;
  m.visible.show = 1;
  return m;
}

// A looping own script that counts how often it was started from the top.
int ownStarts = 0;
void CountStart(CAnimObj*, UINT, UINT) { ownStarts++; }

QUEUEMSG Callback(QCALLPROC fn) {
  QUEUEMSG m{};
  m.callback.opcode = QM_CALLBACK;
  m.callback.function = fn;
  return m;
}

QUEUEMSG Loop(UINT n) {
  QUEUEMSG m{};
  m.loop.opcode = QM_LOOP;
  m.loop.count = n;
  return m;
}

QUEUEMSG EndLoop() {
  QUEUEMSG m{};
  m.endLoop.opcode = QM_ENDLOOP;
  return m;
}

// Receives the callback of a run through the user pointer given to Run. The count adds up over
// several runs, so a test with two runs expects 1 and then 2.
struct Finished {
  int count = 0;
  int lastPhase = 0;
  static void Callback(CSerialSequence*, int phase, void* user, int) {
    Finished* f = static_cast<Finished*>(user);
    f->lastPhase = phase;
    // Phase 2 is the end of a run. Other phases change lastPhase but leave the count alone.
    if (phase == 2) f->count++;
  }
};

// The scripts cut and own are arrays of pointers to the records held beside them as members, so
// the records stay valid until the test is over.
class Director : public FlowTest {
 protected:
  void SetUp() override {
    FlowTest::SetUp();
    show = Visible();
    frames = Frames(50, 3);
    wait = Wait(30);
    cut[0] = &show;
    cut[1] = &frames;
    // The callback record stands before the loop, so it runs once for each start from the top and
    // not once for each pass.
    ownCallback = Callback(CountStart);
    // With count 0 the loop does not run out: the script is still queued after hundreds of
    // milliseconds of 20 ms passes.
    ownLoop = Loop(0);
    ownWait = Wait(20);
    ownEnd = EndLoop();
    own[0] = &show;
    own[1] = &ownCallback;
    own[2] = &ownLoop;
    own[3] = &ownWait;
    own[4] = &ownEnd;
    // The counter is shared by all tests in this file, so it has to start from zero here.
    ownStarts = 0;
    // The director has end mode 1, which releases the tree when a run ends. That lets one test run
    // several trees on it, one after the other.
    director = new CDirector(1, 1, nullptr);
    ASSERT_TRUE(director->Init());
  }
  void TearDown() override {
    // Teardown reverses SetUp: the director goes first, while the base fixture it was set up on
    // still stands.
    delete director;
    FlowTest::TearDown();
  }

  // Makes an action that plays the 200 ms script cut. The key names the track it plays on: with no
  // such track the director makes one with a sprite of its own, otherwise the sprite on the track
  // is borrowed.
  CSpriteAction* Sprite(int key, UINT resId, UINT flags, int level = 40, UINT sound = ~0u, BOOL play = FALSE) {
    return static_cast<CSpriteAction*>(
        CreateActionChecked(new CSpriteAction(key, resId, cut, 2, level, flags, sound, play)));
  }

  // A sprite of the game's on the root, playing its own script.
  CESprite* GameSprite(UINT resId, int level) {
    CESprite* s =
        static_cast<CESprite*>(CElement::Create(new CESprite(Root(), resId, 10, 10, level, 0, 0, own, 5)));
    // An ASSERT needs a function returning void, so a failure is only recorded here and the null
    // pointer still goes back to the caller.
    EXPECT_NE(s, nullptr);
    return s;
  }

  // Hands the tree over to the director and starts it. A tree whose actions complete at once has
  // already finished, and been released, when this returns, so an action may be read afterwards
  // only while the director is running.
  void RunDirector(CAction* tree) {
    director->Add(tree);
    director->Run(0, Finished::Callback, &finished, 0);
  }

  QUEUEMSG show, frames, wait, ownCallback, ownLoop, ownWait, ownEnd;
  QUEUEMSG* cut[2];
  QUEUEMSG* own[5];
  CDirector* director = nullptr;
  Finished finished;
};

TEST_F(Director, ASpriteActionWithWaitEndsWithItsScriptAndWithoutAtOnce) {
  CSpriteAction* waiting = Sprite(1, art.setA, SPRITEACTION_WAIT);
  ASSERT_NE(waiting, nullptr);
  // The script cut has 2 records; the wait flag adds one to the action's copy, giving 3. The
  // action without the flag below keeps 2.
  EXPECT_EQ(waiting->GetScriptCopy()->GetCount(), 3u) << "the done record appended";
  RunDirector(waiting);
  EXPECT_TRUE(director->IsRunning());
  DIRECTORTRACK* track = director->FindTrack(1);
  ASSERT_NE(track, nullptr);
  ASSERT_NE(track->sprite, nullptr);
  EXPECT_TRUE(track->touched);
  EXPECT_EQ(track->sprite->GetDrawObj()->GetLevel(), 40);
  Run(100);
  EXPECT_TRUE(director->IsRunning()) << "four frames of 50 ms";
  // 100 + 200 = 300 ms have now passed, beyond the script's 200 ms, so the added record has
  // reported the action done.
  Run(200);
  EXPECT_FALSE(director->IsRunning());
  EXPECT_EQ(finished.count, 1);

  CSpriteAction* quick = Sprite(2, art.setA, 0);
  ASSERT_NE(quick, nullptr);
  EXPECT_EQ(quick->GetScriptCopy()->GetCount(), 2u);
  RunDirector(quick);
  EXPECT_FALSE(director->IsRunning()) << "done once the script is started";
  EXPECT_EQ(finished.count, 2);
}

TEST_F(Director, AMissingPictureCompletesAtOnceAndNoDirectorFailsTheStart) {
  CSpriteAction* missing = Sprite(3, art.missing, SPRITEACTION_WAIT);
  ASSERT_NE(missing, nullptr);
  RunDirector(missing);
  EXPECT_FALSE(director->IsRunning());
  EXPECT_EQ(finished.count, 1);
  EXPECT_EQ(director->FindTrack(3), nullptr) << "no track was needed";

  // A tree without a director: the start fails and the run finishes.
  CSerialSequence* loose = new CSerialSequence(1, 0, nullptr);
  CSpriteAction* orphan = Sprite(3, art.setA, SPRITEACTION_WAIT);
  loose->Add(orphan);
  // Started directly, the action reports the failure itself. The run below meets the same failure
  // inside the sequence, which treats it as the end of that item and still calls back.
  EXPECT_FALSE(orphan->Start()) << "no director";
  Finished f;
  loose->Run(0, Finished::Callback, &f, 0);
  EXPECT_FALSE(loose->IsRunning());
  EXPECT_EQ(f.count, 1);
  // This sequence was not added to the director, so the test has to delete it.
  delete loose;
}

TEST_F(Director, ADirectorMadeSpriteIsGoneAfterTheRunAndTheNextRunMakesANewOne) {
  RunDirector(Sprite(5, art.setA, SPRITEACTION_WAIT));
  DIRECTORTRACK* track = director->FindTrack(5);
  ASSERT_NE(track, nullptr);
  // The pointer is kept because the end of the run clears track->sprite. After that it serves only
  // as a value to look up with IsElement and must not be dereferenced.
  CESprite* made = track->sprite;
  ASSERT_NE(made, nullptr);
  EXPECT_TRUE(scene->IsElement(made));
  Run(300);
  ASSERT_FALSE(director->IsRunning());
  EXPECT_EQ(director->FindTrack(5), track) << "the track keeps its key";
  EXPECT_EQ(track->sprite, nullptr);
  EXPECT_FALSE(scene->IsElement(made)) << "the sprite was deleted";
  EXPECT_FALSE(track->touched);

  RunDirector(Sprite(5, art.setA, SPRITEACTION_WAIT));
  ASSERT_NE(track->sprite, nullptr);
  EXPECT_TRUE(scene->IsElement(track->sprite));
  // An abort in the middle of a run has to clean up like a normal end, so the second sprite goes
  // too.
  director->Abort(FALSE);
  EXPECT_EQ(track->sprite, nullptr);
}

TEST_F(Director, AGameSpriteComesBackOnItsLevelPlayingItsOwnScript) {
  CESprite* game = GameSprite(art.setB, 10);
  // The last two arguments are start and replace. With start FALSE the script the sprite is
  // already playing goes on undisturbed, which the count of 1 below confirms.
  ASSERT_NE(director->SetTrack(7, art.setB, own, 5, 0, 0, 10, game, FALSE, TRUE), nullptr);
  Run(50);
  EXPECT_EQ(ownStarts, 1);
  // Key 7 already has a track, so the action borrows the game's sprite, moving it from level 10 to
  // 60 and changing its picture.
  RunDirector(Sprite(7, art.setA, SPRITEACTION_WAIT, 60));
  EXPECT_EQ(game->GetDrawObj()->GetLevel(), 60);
  EXPECT_EQ(game->GetResourceID(), art.setA);
  Run(300);
  ASSERT_FALSE(director->IsRunning());
  EXPECT_EQ(game->GetDrawObj()->GetLevel(), 10);
  EXPECT_EQ(game->GetResourceID(), art.setB);
  EXPECT_TRUE(game->InQueue());
  // The restore only queues the script again; this short run lets it reach the callback record
  // that raises the count from 1 to 2.
  Run(20);
  EXPECT_EQ(ownStarts, 2) << "its own script from the start";
  EXPECT_TRUE(scene->IsElement(game));
}

TEST_F(Director, AGameSpriteOnATrackWithoutItsOwnScriptStaysTheGames) {
  CESprite* game = GameSprite(art.setB, 10);
  // With no script and the resource id ~0u the track has nothing to go back to, so the restore can
  // only stop and hide the sprite.
  ASSERT_NE(director->SetTrack(8, ~0u, nullptr, 0, 0, 0, 10, game, FALSE, TRUE), nullptr);
  RunDirector(Sprite(8, art.setA, SPRITEACTION_WAIT));
  Run(300);
  ASSERT_FALSE(director->IsRunning());
  EXPECT_TRUE(scene->IsElement(game)) << "not the director's to delete";
  EXPECT_EQ(director->FindTrack(8)->sprite, game);
  EXPECT_FALSE(game->InQueue());
  EXPECT_FALSE(game->IsVisible());
}

TEST_F(Director, AnUntouchedTrackKeepsItsScriptRunning) {
  CESprite* game = GameSprite(art.setB, 10);
  ASSERT_NE(director->SetTrack(9, art.setB, own, 5, 0, 0, 10, game, FALSE, TRUE), nullptr);
  Run(30);
  // The run plays on key 4, so track 9 is not touched and the restore must pass it over. A restart
  // would show as a second count in the 50 ms after the run.
  RunDirector(Sprite(4, art.setA, SPRITEACTION_WAIT));
  Run(300);
  ASSERT_FALSE(director->IsRunning());
  Run(50);
  EXPECT_EQ(ownStarts, 1) << "never restarted";
  EXPECT_TRUE(game->InQueue());
}

TEST_F(Director, RestoreAtTheScriptsEndGivesTheTrackBackBeforeTheRunEnds) {
  CESprite* game = GameSprite(art.setB, 10);
  ASSERT_NE(director->SetTrack(6, art.setB, own, 5, 0, 0, 10, game, FALSE, TRUE), nullptr);
  CSerialSequence* tree = new CSerialSequence(1, 0, director);
  tree->Add(Sprite(6, art.setA, SPRITEACTION_WAIT | SPRITEACTION_RESTORE, 70));
  // The callback does nothing and does not report the action done, so the sequence stays on it
  // after the sprite's 200 ms. Any restore seen then comes from the action's flag and not from the
  // end of the run.
  CCallbackAction* hold = static_cast<CCallbackAction*>(CreateActionChecked(
      new CCallbackAction(0, 0, [](CCallbackAction*, int, int, int, void*) -> void* { return nullptr; }, nullptr, 0)));
  tree->Add(hold);
  RunDirector(tree);
  Run(300);
  EXPECT_TRUE(director->IsRunning()) << "the callback action holds the run";
  EXPECT_EQ(game->GetDrawObj()->GetLevel(), 10);
  EXPECT_EQ(game->GetResourceID(), art.setB);
  EXPECT_TRUE(game->InQueue());

  // Without an own script the restore hides the sprite.
  director->Abort(FALSE);
  RunDirector(Sprite(11, art.setA, SPRITEACTION_WAIT | SPRITEACTION_RESTORE));
  CESprite* made = director->FindTrack(11)->sprite;
  ASSERT_NE(made, nullptr);
  // The sprite shows once its script has played the visible record, so the script needs a moment
  // first.
  Run(20);
  EXPECT_TRUE(made->IsVisible());
  Run(300);
  EXPECT_FALSE(director->IsRunning());
}

TEST_F(Director, ADoubleTapEndsARunThroughItsCallbackUnlessMarkedNotToAbort) {
  auto tap = [&] {
    // The message is posted to the title's window, so it takes the normal way through the queue
    // and has no effect until Pump delivers it.
    PostMessageW(title->GetWindow(), WM_LBUTTONDBLCLK, 0, MAKELPARAM(120, 160));
    Pump();
  };
  // The mark covers one run: it is not cleared below, yet the second run can be cut short by a
  // tap.
  director->SetNoAbort(TRUE);
  RunDirector(Sprite(1, art.setA, SPRITEACTION_WAIT));
  tap();
  EXPECT_TRUE(director->IsRunning()) << "the intro cannot be skipped";
  Run(300);
  EXPECT_FALSE(director->IsRunning());
  EXPECT_EQ(finished.count, 1);

  RunDirector(Sprite(1, art.setA, SPRITEACTION_WAIT));
  EXPECT_TRUE(director->IsRunning());
  tap();
  EXPECT_FALSE(director->IsRunning());
  EXPECT_EQ(finished.count, 2) << "the flow goes on through the callback";
  EXPECT_EQ(finished.lastPhase, 2);
  EXPECT_EQ(director->GetCount(), 0u) << "end mode 1 released the tree";
  EXPECT_EQ(director->FindTrack(1)->sprite, nullptr);

  // Not listening between runs.
  tap();
  EXPECT_EQ(finished.count, 2);
}

TEST_F(Director, TheLoopedSoundKeepsItsCountsBalanced) {
  CResKeyMap* map = scene->GetResKeyMap();
  struct Case {
    const char* what;
    UINT picture;
    UINT flags;
  } cases[] = {
      {"played while the script runs", art.setA, SPRITEACTION_WAIT},
      {"a missing picture: done early, no sound taken", art.missing, SPRITEACTION_WAIT},
      {"done at once, stopped when the run moves on", art.setA, 0},
  };
  // Someone else's use of the sound, which no action may drop.
  ASSERT_NE(scene->LoadResourcePtr(art.sound), nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CSpriteAction* action = Sprite(1, c.picture, c.flags, 40, art.sound, TRUE);
    ASSERT_NE(action, nullptr);
    RunDirector(action);
    // Only the first case is still running here; the other two finished inside RunDirector. The
    // action is used only in this branch because the tree is released at the end of a run.
    if (director->IsRunning()) {
      EXPECT_TRUE(action->HoldsSound());
      EXPECT_EQ(map->GetUseCount(art.sound), 3u) << "the other use, the action's and the playing sound's";
      Run(300);
    }
    EXPECT_FALSE(director->IsRunning());
    // The playing sound holds a use of its own, so a few service rounds pass before the count is
    // read, to let it be given back.
    for (int i = 0; i < 5; i++) Service();
    EXPECT_EQ(map->GetUseCount(art.sound), 1u);
  }
  {
    SCOPED_TRACE("stopped unstarted after a parallel sibling failed");
    struct Failing : CAction {
      BOOL Start() override { return FALSE; }
    };
    CParallelSequence* parallel = new CParallelSequence(1, director);
    // The failing action is added first, so the sprite action is stopped without having started.
    // It took no use of the sound and must not give one back, or the count would fall from 1 to 0.
    parallel->Add(new Failing);
    CSpriteAction* action = Sprite(1, art.setA, SPRITEACTION_WAIT, 40, art.sound, TRUE);
    parallel->Add(action);
    RunDirector(parallel);
    EXPECT_FALSE(director->IsRunning());
    for (int i = 0; i < 5; i++) Service();
    EXPECT_EQ(map->GetUseCount(art.sound), 1u);
  }
  // Gives back the use taken by LoadResourcePtr at the top.
  scene->FreeResource(art.sound);
}

TEST_F(Director, TracksAsATable) {
  CESprite* game = GameSprite(art.setB, 10);
  // A null sprite makes the director create one for the track.
  DIRECTORTRACK* a = director->SetTrack(1, art.setA, cut, 2, 5, 5, 20, nullptr, TRUE, TRUE);
  ASSERT_NE(a, nullptr);
  EXPECT_TRUE(a->sprite->IsVisible()) << "made visible with start";
  EXPECT_TRUE(a->sprite->InQueue());
  DIRECTORTRACK* b = director->SetTrack(2, art.setA, cut, 2, 0, 0, 20, nullptr, FALSE, TRUE);
  ASSERT_NE(b, nullptr);
  EXPECT_FALSE(b->sprite->IsVisible());
  EXPECT_FALSE(b->sprite->InQueue());
  // Without replace an existing track keeps its fields.
  EXPECT_EQ(director->SetTrack(2, art.setB, own, 5, 0, 0, 99, game, FALSE, FALSE), b);
  // The refused call passed level 99, and the track still has 20.
  EXPECT_EQ(b->level, 20);
  EXPECT_NE(b->sprite, game);
  EXPECT_TRUE(director->SetTrackLevel(2, 33));
  EXPECT_EQ(b->level, 33);
  EXPECT_FALSE(director->SetTrackLevel(77, 1));
  // The last argument starts the script, so the sprite that was out of the queue above is in it
  // now.
  EXPECT_TRUE(director->SetTrackScript(2, art.setB, own, 5, TRUE));
  EXPECT_TRUE(b->sprite->InQueue());
  EXPECT_FALSE(director->SetTrackScript(77, art.setB, own, 5, TRUE));
  EXPECT_EQ(director->GetTrackCount(), 2u);
  // Replaced, a track's director-made sprite goes; a game's stays.
  CESprite* old = a->sprite;
  // Replacing fills the existing track in place, so the pointer a stays valid and is returned
  // again.
  EXPECT_EQ(director->SetTrack(1, art.setB, own, 5, 0, 0, 21, game, FALSE, TRUE), a);
  EXPECT_EQ(a->sprite, game);
  EXPECT_FALSE(scene->IsElement(old));
  EXPECT_NE(director->SetTrack(1, art.setA, cut, 2, 0, 0, 22, nullptr, FALSE, TRUE), nullptr);
  EXPECT_NE(a->sprite, game);
  EXPECT_TRUE(scene->IsElement(game));
  // The sprite is saved first because clearing removes the track, and b may not be read after it.
  CESprite* kept = b->sprite;
  director->ClearTracks();
  EXPECT_EQ(director->GetTrackCount(), 0u);
  EXPECT_EQ(director->FindTrack(2), nullptr);
  EXPECT_TRUE(scene->IsElement(kept)) << "the sprites stay where they are";
}

}  // namespace
}  // namespace flow_e
