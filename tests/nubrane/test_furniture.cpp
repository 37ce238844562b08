// Furniture: a fire's life on the burn timer, ignition and its limit, the
// jet's put-out, the cell's answers and the looks.
#include "test_furniture.h"

#include <quarrin/anim_script.h>

namespace nubrane_test {
namespace {

// ---- a fire's life ----

class FireLife : public FurnitureTest, public ::testing::WithParamInterface<int> {};

// One fire is followed on absolute times counted from its ignition, so the overshoot of one wait
// does not add to the next. Each change is looked for 100 ms before and 100 ms after its time. At
// difficulty 2 the period is 8000 ms: big at 8000, flames at 16000, 24000 and 32000.
TEST_P(FireLife, SmallThenBigThenAFlameEveryPeriod) {
  const int d = GetParam();
  // Gives 10000, 9000 and 8000 ms for difficulties 0, 1 and 2.
  const DWORD period = DWORD(10000 - 1000 * d);
  SetDifficulty(d);
  CDesk* desk = PutDesk(3, 2);
  ASSERT_NE(desk, nullptr);

  ASSERT_TRUE(desk->OnEvent(TILE_EV_IGNITE));  // lit at t
  const DWORD t = GetTickCount();
  // Runs the scene until the clock reads t + ms.
  auto until = [&](DWORD ms) {
    while (GetTickCount() - t < ms) Run(10);
  };
  until(50);
  EXPECT_EQ(desk->GetBurnState(), BURN_SMALL);
  EXPECT_TRUE(Has(TakeSounds(), kSmallFireSound));
  EXPECT_EQ(desk->GetBurnTimer()->GetPeriod(), period);

  until(period - 100);
  EXPECT_EQ(desk->GetBurnState(), BURN_SMALL) << "just before t + period";
  // This wait crosses the expiry. until moves in steps of 10 ms and the timer's command goes
  // through the queue, so the state is read with a margin instead of at the exact millisecond.
  until(period + 100);
  EXPECT_EQ(desk->GetBurnState(), BURN_BIG) << "at t + period";
  EXPECT_TRUE(Has(TakeSounds(), kBigFireSound));
  EXPECT_EQ(FlamesOut(), 0u);

  until(2 * period - 100);
  EXPECT_EQ(FlamesOut(), 0u) << "just before t + 2 periods";
  EXPECT_FALSE(Has(TakeSounds(), kFlameReleaseSound));
  until(2 * period + 100);
  EXPECT_EQ(FlamesOut(), 1u) << "the first flame at t + 2 periods";
  EXPECT_TRUE(Has(TakeSounds(), kFlameReleaseSound));

  until(3 * period - 100);
  EXPECT_EQ(FlamesOut(), 1u);
  until(3 * period + 100);
  EXPECT_EQ(FlamesOut(), 2u) << "then one every period";
  until(4 * period + 100);
  // The first period is spent growing big, so n whole periods have released n - 1 flames: three
  // after four.
  EXPECT_EQ(FlamesOut(), 3u);
  EXPECT_EQ(desk->GetBurnState(), BURN_BIG);
}

INSTANTIATE_TEST_SUITE_P(ByDifficulty, FireLife, ::testing::Values(0, 1, 2));

TEST_F(FurnitureTest, ABigFireWithNoFreeFlameReleasesNothingAndIsSilent) {
  SetDifficulty(2);
  CWasteBasket* basket = PutBasket(2, 2);
  ASSERT_NE(basket, nullptr);
  // Empties the pool, so the tick finds no flame to release. The flames taken here count as out,
  // which is why the later check compares with this number and not with 0.
  while (gNubrane.flames->Take()) {
  }
  const UINT out = FlamesOut();
  // The basket is set burning directly and not through the ignite event, so the count of burning
  // pieces is given by hand.
  gNubrane.burning = 1;
  basket->SetBurnState(BURN_BIG);
  Run(100);
  // Drops the sounds of the fire becoming big, leaving for the last check just those of the two
  // periods that follow.
  TakeSounds();
  // Two periods of 8000 ms and a margin, so two ticks meet the empty pool. The fire must stay big
  // through both.
  Run(8000 * 2 + 100);
  EXPECT_EQ(FlamesOut(), out);
  EXPECT_FALSE(Has(TakeSounds(), kFlameReleaseSound));
  EXPECT_EQ(basket->GetBurnState(), BURN_BIG);
}

// The scripts are first read as data, record by record, and one is then played to show that the
// sound reaches the output. A small fire takes the big sound for cabinets and baskets in
// orientation 3, while desks keep the small one in all four.
TEST_F(FurnitureTest, FireSoundsByKindAndOrientation) {
  struct Row {
    const char* kind;
    // The three kinds share this signature (orientation, burn state, put-out or not), so one loop
    // can check them all.
    SCRIPTREF (*script)(int, int, BOOL);
    int orientation;
    UINT small;
  };
  const Row rows[] = {
      {"desk", &CDesk::FlameScript, 0, kSmallFireSound},
      {"desk", &CDesk::FlameScript, 1, kSmallFireSound},
      {"desk", &CDesk::FlameScript, 2, kSmallFireSound},
      {"desk", &CDesk::FlameScript, 3, kSmallFireSound},
      {"cabinet", &CFileCabinet::FlameScript, 0, kSmallFireSound},
      {"cabinet", &CFileCabinet::FlameScript, 1, kSmallFireSound},
      {"cabinet", &CFileCabinet::FlameScript, 2, kSmallFireSound},
      {"cabinet", &CFileCabinet::FlameScript, 3, kBigFireSound},
      {"basket", &CWasteBasket::FlameScript, 0, kSmallFireSound},
      {"basket", &CWasteBasket::FlameScript, 1, kSmallFireSound},
      {"basket", &CWasteBasket::FlameScript, 2, kSmallFireSound},
      {"basket", &CWasteBasket::FlameScript, 3, kBigFireSound},
      {"basket", &CWasteBasket::FlameScript, 7, kBigFireSound},  // 7 reads orientation 3
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(r.kind) + " orientation " + std::to_string(r.orientation));
    const SCRIPTREF small = r.script(r.orientation, BURN_SMALL, FALSE);
    const SCRIPTREF big = r.script(r.orientation, BURN_BIG, FALSE);
    ASSERT_NE(small.script, nullptr);
    ASSERT_NE(big.script, nullptr);
    EXPECT_EQ(small.script[0]->opcode, QM_NOTIFY);
    EXPECT_EQ(small.script[0]->notify.a, UINT(GC_LOOP_SOUND_AT));
    EXPECT_EQ(small.script[0]->notify.b, r.small);
    EXPECT_EQ(small.script[0]->notify.c, 1u);
    EXPECT_EQ(big.script[0]->notify.b, kBigFireSound);
    // A put-out script is sound, flip, frames, hide. Its five frames at 83 ms last 415 ms, and the
    // last record then takes the flames off the screen, so nobody else has to hide them.
    for (BOOL bigOut : {FALSE, TRUE}) {
      const SCRIPTREF out = r.script(r.orientation, bigOut ? BURN_BIG : BURN_SMALL, TRUE);
      ASSERT_EQ(out.count, 4u);
      EXPECT_EQ(out.script[0]->notify.b, kPutOutSound);
      EXPECT_EQ(out.script[2]->dibFrames.ms, 83u);
      EXPECT_EQ(out.script[3]->opcode, QM_VISIBLE);
      EXPECT_EQ(out.script[3]->visible.show, 0u);
    }
  }
  // The record counts: small 5 for all, big 6 for desks (start frames), 5
  // for cabinets and baskets.
  EXPECT_EQ(CDesk::FlameScript(0, BURN_SMALL, FALSE).count, 5u);
  // The six records are sound, flip, start frames, loop, frames and end of loop. Without start
  // frames the loop moves up one place, which the frame test below relies on when it indexes the
  // records.
  EXPECT_EQ(CDesk::FlameScript(0, BURN_BIG, FALSE).count, 6u);
  EXPECT_EQ(CFileCabinet::FlameScript(0, BURN_BIG, FALSE).count, 5u);
  EXPECT_EQ(CWasteBasket::FlameScript(0, BURN_BIG, FALSE).count, 5u);
  // An unburnt piece has no script at all, so a null result has to be expected before its first
  // record is read.
  EXPECT_EQ(CDesk::FlameScript(0, BURN_NONE, FALSE).script, nullptr);

  // Played: a small cabinet in orientation 3 sounds big.
  CFileCabinet* cabinet = PutCabinet(1, 1, 3);
  ASSERT_NE(cabinet, nullptr);
  ASSERT_TRUE(cabinet->OnEvent(TILE_EV_IGNITE));
  Run(50);
  const std::vector<UINT> sounds = TakeSounds();
  EXPECT_TRUE(Has(sounds, kBigFireSound));
  EXPECT_FALSE(Has(sounds, kSmallFireSound));
}

// ---- ignition ----

TEST_F(FurnitureTest, IgnitionLightsUnburntPiecesAndCountsThem) {
  CDesk* desk = PutDesk(1, 1);
  CFileCabinet* cabinet = PutCabinet(3, 1);
  CWasteBasket* basket = PutBasket(5, 1);
  ASSERT_TRUE(desk && cabinet && basket);
  EXPECT_EQ(gNubrane.burning, 0);
  // The second ignition of each piece must be refused without being counted. If it were counted,
  // three pieces would give six and the limit on burning pieces would be reached too early.
  for (CFurniture* f : std::initializer_list<CFurniture*>{desk, cabinet, basket}) {
    EXPECT_TRUE(f->OnEvent(TILE_EV_IGNITE));
    EXPECT_EQ(f->GetBurnState(), BURN_SMALL);
    EXPECT_TRUE(f->GetBurnTimer()->IsRunning());
    EXPECT_FALSE(f->OnEvent(TILE_EV_IGNITE)) << "already burning";
  }
  EXPECT_EQ(gNubrane.burning, 3);
  // Growing from small to big is a change within a fire that is already counted, so the total
  // stays at 3.
  basket->SetBurnState(BURN_BIG);
  EXPECT_FALSE(basket->OnEvent(TILE_EV_IGNITE));
  EXPECT_EQ(basket->GetBurnState(), BURN_BIG);
  EXPECT_EQ(gNubrane.burning, 3);
  EXPECT_FALSE(desk->OnEvent(99)) << "an event of nobody's";
}

TEST_F(FurnitureTest, TheSixteenthStaysUnlitUntilOneIsPutOut) {
  std::vector<CFurniture*> pieces;
  for (int i = 0; i < 16; i++) {
    // Column i % kCols and row i / kCols give each piece a cell of its own. The kinds alternate so
    // that the limit is seen to hold over all furniture together and not per kind.
    CFurniture* f = (i % 2) ? static_cast<CFurniture*>(PutCabinet(i % kCols, i / kCols))
                            : static_cast<CFurniture*>(PutBasket(i % kCols, i / kCols));
    ASSERT_NE(f, nullptr);
    pieces.push_back(f);
  }
  for (int i = 0; i < 15; i++) EXPECT_TRUE(pieces[size_t(i)]->OnEvent(TILE_EV_IGNITE)) << i;
  EXPECT_EQ(gNubrane.burning, kMaxBurning);
  CFurniture* last = pieces[15];
  // The refusal must leave the piece exactly as it was, unburnt and still a target, because the
  // same piece has to light later once there is room.
  EXPECT_FALSE(last->OnEvent(TILE_EV_IGNITE));
  EXPECT_EQ(last->GetBurnState(), BURN_NONE);
  EXPECT_TRUE(last->CanEnter(nullptr, TILE_QUERY_KIND, last->GetCell(), 0, 0)) << "still what flames head for";

  Run(50);
  // A put-out needs both halves: JetOn brings the jet into touch with the piece, and Aim reports a
  // contact with that piece as the target. The tests further down show that neither is enough
  // alone.
  JetOn(pieces[0]);
  Aim(pieces[0]);
  EXPECT_EQ(pieces[0]->GetBurnState(), BURN_NONE);
  EXPECT_EQ(gNubrane.burning, kMaxBurning - 1);
  // One put-out took the count from 15 to 14, so this ignition fits again and brings it back to
  // 15.
  EXPECT_TRUE(last->OnEvent(TILE_EV_IGNITE));
  EXPECT_EQ(gNubrane.burning, kMaxBurning);
}

// ---- put-out ----

TEST_F(FurnitureTest, TheAimedPieceTouchedIsPutOut) {
  CDesk* desk = PutDeskWith(true, 3, 2);
  CFileCabinet* cabinet = PutCabinet(5, 2);
  CWasteBasket* basket = PutBasket(1, 4);
  ASSERT_TRUE(desk && cabinet && basket);
  for (CFurniture* f : std::initializer_list<CFurniture*>{desk, cabinet, basket}) {
    SCOPED_TRACE(f == desk ? "desk" : f == cabinet ? "cabinet" : "basket");
    ASSERT_TRUE(f->OnEvent(TILE_EV_IGNITE));
    // Skips the wait for the timer. The script expected below is the big put-out, which depends on
    // the state the fire had when the jet reached it.
    f->SetBurnState(BURN_BIG);
    Run(50);
    // Score and count are read once the piece burns, so the differences checked below come from
    // the put-out alone.
    const int score = Score();
    const int burning = gNubrane.burning;
    JetOn(f);
    // Clears the sounds of the ignition and of the big fire, so the put-out sound found later
    // belongs to this piece.
    TakeSounds();
    Aim(f);
    EXPECT_EQ(Score(), score + kFurniturePoints);
    EXPECT_EQ(f->GetBurnState(), BURN_NONE);
    EXPECT_EQ(gNubrane.burning, burning - 1);
    EXPECT_FALSE(f->GetBurnTimer()->IsRunning());
    EXPECT_FALSE(f->GetHighlightSprite()->IsVisible());
    const SCRIPTREF out = f == desk ? CDesk::FlameScript(f->GetOrientation(), BURN_BIG, TRUE)
                                    : CFileCabinet::FlameScript(f->GetOrientation(), BURN_BIG, TRUE);
    EXPECT_TRUE(Runs(f->GetFlameSprite(), out)) << "the big put-out script";
    // Off the jet: another contact changes nothing.
    Aim(f);
    EXPECT_EQ(Score(), score + kFurniturePoints);
    // Long enough for the put-out script to end: five frames of 83 ms take 415 ms, and the hiding
    // record comes after them.
    Run(600);
    EXPECT_TRUE(Has(TakeSounds(), kPutOutSound));
    EXPECT_FALSE(f->GetFlameSprite()->IsVisible()) << "the put-out script hides the flames";
    EXPECT_TRUE(f->IsVisible()) << "the piece itself stays";
  }
  // The desk's worker went back to work.
  CDeskWorker* w = desk->GetWorker();
  ASSERT_NE(w, nullptr);
  // The script is looked up with the idle the worker itself last chose, so the check does not
  // depend on which idle that was.
  EXPECT_TRUE(Runs(w, CDeskWorker::IdleScript(w->GetKind(), w->GetOrientation(), w->GetLastIdle())));
  // A put-out piece catches light again.
  EXPECT_TRUE(cabinet->OnEvent(TILE_EV_IGNITE));
}

// The put-out script is chosen from the state before the put-out. By the time it is checked the
// piece is already unburnt, yet it must play the small version.
TEST_F(FurnitureTest, ASmallFireEndsWithTheSmallPutOut) {
  CWasteBasket* basket = PutBasket(2, 2, 1);
  ASSERT_NE(basket, nullptr);
  ASSERT_TRUE(basket->OnEvent(TILE_EV_IGNITE));
  Run(50);
  JetOn(basket);
  Aim(basket);
  EXPECT_TRUE(Runs(basket->GetFlameSprite(), CWasteBasket::FlameScript(1, BURN_SMALL, TRUE)));
}

TEST_F(FurnitureTest, AJetAimedElsewherePutsNothingOut) {
  CDesk* desk = PutDesk(3, 2);
  CWasteBasket* other = PutBasket(6, 4);
  ASSERT_TRUE(desk && other);
  ASSERT_TRUE(desk->OnEvent(TILE_EV_IGNITE));
  ASSERT_TRUE(other->OnEvent(TILE_EV_IGNITE));
  Run(50);
  JetOn(desk);
  // Without this the contacts below could be ignored merely because the jet missed, and the test
  // would pass for the wrong reason.
  ASSERT_TRUE(jet->CDrawObj::IsContacting(desk->GetPieceDrawObj())) << "the jet touches the desk";
  const int score = Score();
  JetContact(nullptr);
  JetContact(other->GetPieceDrawObj());
  JetContact(desk->GetFlameSprite()->GetDrawObj());  // its flames are not the piece
  EXPECT_EQ(desk->GetBurnState(), BURN_SMALL);
  EXPECT_EQ(other->GetBurnState(), BURN_SMALL);
  EXPECT_EQ(Score(), score);
  EXPECT_EQ(gNubrane.burning, 2);

  // Aimed but out of touch: nothing either.
  JetAt(10000, 10000, 0x008200ED);
  // The target is right this time but the jet is far away, so only the test for touching can
  // refuse the put-out.
  Aim(desk);
  EXPECT_EQ(desk->GetBurnState(), BURN_SMALL);
}

TEST_F(FurnitureTest, AJetAimedAtADeskThatAlsoTouchesABasketPutsOutTheDeskOnly) {
  CDesk* desk = PutDesk(3, 2);
  CWasteBasket* basket = PutBasket(4, 2);
  ASSERT_TRUE(desk && basket);
  ASSERT_TRUE(desk->OnEvent(TILE_EV_IGNITE));
  ASSERT_TRUE(basket->OnEvent(TILE_EV_IGNITE));
  Run(50);
  // The jet between the two cells touches both.
  JetOn(desk, gNubrane.tileWidth / 2, 0);
  // Contact with the piece or with its flames is accepted, since this only establishes that the
  // jet reaches both cells. The choice between the two fires is then left to the aim.
  ASSERT_TRUE(jet->CDrawObj::IsContacting(desk->GetPieceDrawObj()) ||
              jet->CDrawObj::IsContacting(desk->GetFlameSprite()->GetDrawObj()));
  ASSERT_TRUE(jet->CDrawObj::IsContacting(basket->GetPieceDrawObj()) ||
              jet->CDrawObj::IsContacting(basket->GetFlameSprite()->GetDrawObj()));
  const int score = Score();
  Aim(desk);
  EXPECT_EQ(desk->GetBurnState(), BURN_NONE);
  EXPECT_EQ(basket->GetBurnState(), BURN_SMALL);
  EXPECT_EQ(Score(), score + kFurniturePoints);
  EXPECT_EQ(gNubrane.burning, 1);
}

// Stopping the timer does not recall a command already in the queue, so the command's handler has
// to decide whether the fire still counts. Three cases are tried: put out, removed while big, and
// still burning.
TEST_F(FurnitureTest, ATickQueuedBeforeThePutOutReleasesNothing) {
  SetDifficulty(2);
  CDesk* desk = PutDesk(3, 2);
  ASSERT_NE(desk, nullptr);
  ASSERT_TRUE(desk->OnEvent(TILE_EV_IGNITE));
  desk->SetBurnState(BURN_BIG);
  Run(50);

  // The timer's expiry waits in the scene's queue while the jet puts the
  // desk out.
  desk->GetBurnTimer()->OnTimeout();
  JetOn(desk);
  Aim(desk);
  ASSERT_EQ(desk->GetBurnState(), BURN_NONE);
  // The queued command is handed over only here, after the put-out, so it finds an unburnt desk.
  Pump();
  Run(50);
  EXPECT_EQ(FlamesOut(), 0u);
  EXPECT_FALSE(Has(TakeSounds(), kFlameReleaseSound));

  // The same after a removal, which keeps the state.
  ASSERT_TRUE(desk->OnEvent(TILE_EV_IGNITE));
  desk->SetBurnState(BURN_BIG);
  desk->GetBurnTimer()->OnTimeout();
  ASSERT_TRUE(desk->OnEvent(TILE_EV_REMOVE));
  // The state alone would still allow a release here, since removal leaves it big. The late tick
  // has to be refused on some other ground than the burn state.
  EXPECT_EQ(desk->GetBurnState(), BURN_BIG);
  Pump();
  Run(50);
  EXPECT_EQ(FlamesOut(), 0u);

  // A tick queued while it burns on does release one.
  desk->SetBurnState(BURN_BIG);
  // The control for the two cases above: the same queued tick does release a flame here. The desk
  // was removed with its state already big, so setting that same state again must bring it back to
  // burning and not be skipped as no change.
  desk->GetBurnTimer()->OnTimeout();
  Pump();
  Run(50);
  EXPECT_EQ(FlamesOut(), 1u);
}

TEST_F(FurnitureTest, RemovalSilencesAPieceAndKeepsItsState) {
  CDesk* desk = PutDeskWith(true, 3, 2);
  ASSERT_NE(desk, nullptr);
  ASSERT_TRUE(desk->OnEvent(TILE_EV_IGNITE));
  Run(50);
  ASSERT_TRUE(desk->GetFlameSprite()->IsVisible());
  ASSERT_TRUE(desk->OnEvent(TILE_EV_REMOVE));
  EXPECT_EQ(desk->GetBurnState(), BURN_SMALL);
  EXPECT_FALSE(desk->GetBurnTimer()->IsRunning());
  EXPECT_FALSE(desk->GetFlameSprite()->IsVisible());
  EXPECT_FALSE(desk->GetHighlightSprite()->IsVisible());
  EXPECT_FALSE(desk->GetWorker()->IsVisible());
  // Removal breaks the link between the piece and the jet. That is why the contact below scores
  // nothing although the desk still counts as burning small.
  EXPECT_EQ(desk->GetServers().GetCount(), 0u) << "off the jet";
  const int score = Score();
  JetOn(desk);
  Aim(desk);
  EXPECT_EQ(Score(), score);
  // As long as the longest period of the three difficulties, so a timer left running would have
  // turned the fire big by now.
  Run(10000);
  EXPECT_EQ(desk->GetBurnState(), BURN_SMALL) << "no timer";
}

// ---- the cell ----

TEST_F(FurnitureTest, CanEnterAsATable) {
  CDesk* desk = PutDesk(3, 2);
  ASSERT_NE(desk, nullptr);
  const int cell = desk->GetCell();
  AimingActor* hero = MakeAiming(ACTOR_KIND_HERO, 0, 0);
  AimingActor* enemy = MakeAiming(ACTOR_KIND_ENEMY, 7, 5);
  ASSERT_TRUE(hero && enemy);
  // Another object standing in the desk's cell, and one elsewhere.
  CFileCabinet* inCell = PutCabinet(6, 0);
  // Both cabinets are placed away from the desk. The first is then moved by its drawn position
  // onto the desk's cell, so its rows test where the aimed object stands, not where it was placed.
  CFileCabinet* elsewhere = PutCabinet(6, 1);
  ASSERT_TRUE(inCell && elsewhere);
  const POINT p = CellView(3, 2);
  inCell->CDrawObj::SetPosition(p.x, p.y, 0);

  enum Target { kSelf, kInCell, kElsewhere, kNone };
  struct Row {
    int kind;
    Target target;
    bool burning;
    bool occupied;
    BOOL walk;
  };
  // The hero may walk in when he aims at the burning desk or at something else standing in its
  // cell, burning or not. For an enemy the aim and the fire do not matter: a free cell is enough
  // and an occupied one refuses.
  const Row rows[] = {
      {ACTOR_KIND_HERO, kSelf, true, false, TRUE},       {ACTOR_KIND_HERO, kSelf, false, false, FALSE},
      {ACTOR_KIND_HERO, kInCell, true, false, TRUE},     {ACTOR_KIND_HERO, kInCell, false, false, TRUE},
      {ACTOR_KIND_HERO, kElsewhere, true, false, FALSE}, {ACTOR_KIND_HERO, kElsewhere, false, false, FALSE},
      {ACTOR_KIND_HERO, kNone, true, false, FALSE},      {ACTOR_KIND_HERO, kNone, false, false, FALSE},
      {ACTOR_KIND_ENEMY, kNone, false, false, TRUE},     {ACTOR_KIND_ENEMY, kNone, true, false, TRUE},
      {ACTOR_KIND_ENEMY, kSelf, false, true, FALSE},     {ACTOR_KIND_ENEMY, kNone, true, true, FALSE},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << "kind " << r.kind << " target " << int(r.target) << " burning "
                                    << r.burning << " occupied " << r.occupied);
    desk->SetBurnState(r.burning ? BURN_SMALL : BURN_NONE);
    AimingActor* a = r.kind == ACTOR_KIND_HERO ? hero : enemy;
    a->Aim(r.target == kSelf        ? desk->GetPieceDrawObj()
           : r.target == kInCell    ? inCell->GetPieceDrawObj()
           : r.target == kElsewhere ? elsewhere->GetPieceDrawObj()
                                    : nullptr);
    // The occupant is set anew for each row, so an occupied row does not spill into the next. The
    // hero serves as the occupant that blocks the enemy.
    Cell(3, 2)->occupant = r.occupied ? hero : nullptr;
    // The mover comes from the cell to the left, cell - 1.
    EXPECT_EQ(desk->CanEnter(a, TILE_QUERY_WALK, cell, cell - 1, 0), r.walk);
    EXPECT_TRUE(desk->CanEnter(a, TILE_QUERY_APPROACH, cell, cell - 1, 0));
    // The next two answers are opposites: an unburnt desk is something to set alight, a burning
    // one is not. Walking in, aim and occupant have no effect on either.
    EXPECT_EQ(desk->CanEnter(a, TILE_QUERY_KIND, cell, cell - 1, 0), r.burning ? FALSE : TRUE);
    EXPECT_EQ(desk->CanEnter(a, TILE_QUERY_BURNING, cell, cell - 1, 0), r.burning ? TRUE : FALSE);
    // 4 is none of the queries used above, and an unknown query is refused.
    EXPECT_FALSE(desk->CanEnter(a, 4, cell, cell - 1, 0));
  }
  Cell(3, 2)->occupant = nullptr;
  desk->SetBurnState(BURN_NONE);
}

// ---- looks ----

TEST_F(FurnitureTest, LooksByKindVariantAndOrientation) {
  struct Row {
    char kind;  // 'D' desk, 'F' cabinet, 'B' basket
    int variant;
    int orientation;
    UINT picture;
    UINT highlight;
    bool h, v;
  };
  // A desk's picture is 0x0088004A + 2 * variant + (orientation & 1): variant 3 in orientation 0
  // gives 0x00880050, variant 5 in orientation 1 gives 0x00880055. A cabinet has its two variants
  // and then their highlight in a row, such as 0x5D, 0x5E, 0x5F. Which orientations are mirrored
  // differs by kind.
  const Row rows[] = {
      {'D', 0, 0, 0x0088004A, 0x0082003A, false, true},  {'D', 0, 1, 0x0088004B, 0x00820045, true, false},
      {'D', 0, 2, 0x0088004A, 0x0082003A, false, false}, {'D', 0, 3, 0x0088004B, 0x00820045, false, false},
      {'D', 3, 0, 0x00880050, 0x0082003A, false, true},  {'D', 5, 1, 0x00880055, 0x00820045, true, false},
      {'D', 7, 2, 0x00880054, 0x0082003A, false, false},  // variant 7 as 5
      {'D', 2, 6, 0x0088004E, 0x0082003A, false, false},  // orientation 6 as 2
      {'D', 1, 13, 0x0088004D, 0x00820045, true, false},  // 13 as 1
      {'F', 0, 0, 0x0087005D, 0x0087005F, false, true},  {'F', 1, 0, 0x0087005E, 0x0087005F, false, true},
      {'F', 0, 1, 0x00870060, 0x00870062, false, false}, {'F', 1, 1, 0x00870061, 0x00870062, false, false},
      {'F', 0, 2, 0x00820057, 0x00820059, false, false}, {'F', 1, 2, 0x00820058, 0x00820059, false, false},
      {'F', 0, 3, 0x0082005A, 0x0082005C, true, false},  {'F', 1, 3, 0x0082005B, 0x0082005C, true, false},
      {'F', 1, 6, 0x00820058, 0x00820059, false, false},  // orientation 6 as 2
      {'B', 0, 0, 0x00870068, 0x00870069, false, true},  {'B', 0, 1, 0x0087006A, 0x0087006B, true, false},
      {'B', 0, 2, 0x00820064, 0x00820065, false, false}, {'B', 0, 3, 0x00820066, 0x00820067, false, false},
      {'B', 0, 6, 0x00820064, 0x00820065, false, false},  // orientation 6 as 2
  };
  int col = 0;
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << r.kind << " variant " << r.variant << " orientation " << r.orientation);
    const FURNITURELOOK look = r.kind == 'D'   ? CDesk::Look(r.orientation, r.variant)
                               : r.kind == 'F' ? CFileCabinet::Look(r.orientation, r.variant)
                                               : CWasteBasket::Look(r.orientation);
    EXPECT_EQ(look.picture, r.picture);
    EXPECT_EQ(look.highlight, r.highlight);
    EXPECT_EQ(look.flipH != FALSE, r.h);
    EXPECT_EQ(look.flipV != FALSE, r.v);

    // Placed: the piece shows it, the highlight only while browsed and
    // burning, with the same mirror.
    const int c = col % kCols, rw = col / kCols;
    // Moves on to the next cell, so each row's piece stands alone even though the earlier ones
    // stay placed.
    col++;
    CFurniture* f = r.kind == 'D'   ? static_cast<CFurniture*>(PutDesk(c, rw, r.orientation, r.variant))
                    : r.kind == 'F' ? static_cast<CFurniture*>(PutCabinet(c, rw, r.orientation, r.variant))
                                    : static_cast<CFurniture*>(PutBasket(c, rw, r.orientation));
    ASSERT_NE(f, nullptr);
    UINT ids[8] = {};
    ASSERT_EQ(f->GetIds(ids), 1u);
    EXPECT_EQ(ids[0], r.picture);
    EXPECT_TRUE(f->IsVisible());
    // The horizontal flip is in the low byte and the vertical in the high byte: 0x100 for a desk
    // in orientation 0, 1 for orientation 1.
    const WORD flip = WORD((r.h ? 1 : 0) | (r.v ? 0x100 : 0));
    EXPECT_EQ(f->GetFlip(), flip);
    EXPECT_EQ(f->GetHighlightSprite()->GetFlip(), flip);
    EXPECT_FALSE(f->GetFlameSprite()->IsVisible());

    // The pointer comes and goes once while the piece is unburnt, showing that browsing alone does
    // not light the highlight. It leaves before the ignition so that the next entry is a new one.
    f->OnBrowse(TRUE);
    EXPECT_FALSE(f->GetHighlightSprite()->IsVisible()) << "not burning";
    f->OnBrowse(FALSE);
    ASSERT_TRUE(f->OnEvent(TILE_EV_IGNITE));
    f->OnBrowse(TRUE);
    EXPECT_TRUE(f->GetHighlightSprite()->IsVisible());
    ASSERT_EQ(f->GetHighlightSprite()->GetIds(ids), 1u);
    EXPECT_EQ(ids[0], r.highlight);
    f->OnBrowse(FALSE);
    EXPECT_FALSE(f->GetHighlightSprite()->IsVisible());
    // Pointing at the flames counts as pointing at the piece.
    f->GetFlameSprite()->OnBrowse(TRUE);
    EXPECT_TRUE(f->GetHighlightSprite()->IsVisible());
    f->GetFlameSprite()->OnBrowse(FALSE);
    EXPECT_FALSE(f->GetHighlightSprite()->IsVisible());
    f->OnEvent(TILE_EV_REMOVE);
    // Removal keeps the burn state, so the count is cleared by hand. With 23 rows, a count left to
    // grow would reach fifteen and the later pieces would refuse to light.
    gNubrane.burning = 0;
  }
}

TEST_F(FurnitureTest, FlameFramesByKindAndOrientation) {
  struct Row {
    char kind;
    int orientation;
    UINT small, smallOut, bigStart, big, bigOut;  // first ids; each run is 5 frames
  };
  // Even orientations share one set of frames and odd ones another, with 6 read as 2 and 9 as 1.
  // Cabinets and baskets use the same frames. Only desks have a run that starts the big fire, so 0
  // marks its absence.
  const Row rows[] = {
      {'D', 0, 0x0082006D, 0x00820072, 0x00820077, 0x0082007C, 0x00820081},
      {'D', 2, 0x0082006D, 0x00820072, 0x00820077, 0x0082007C, 0x00820081},
      {'D', 1, 0x00820086, 0x0082008B, 0x00820090, 0x00820095, 0x0082009A},
      {'D', 3, 0x00820086, 0x0082008B, 0x00820090, 0x00820095, 0x0082009A},
      {'D', 6, 0x0082006D, 0x00820072, 0x00820077, 0x0082007C, 0x00820081},
      {'F', 0, 0x008700A0, 0x008700A5, 0, 0x008200AA, 0x008200AF},
      {'F', 2, 0x008700A0, 0x008700A5, 0, 0x008200AA, 0x008200AF},
      {'F', 1, 0x008700B4, 0x008700B9, 0, 0x008200BE, 0x008200C3},
      {'B', 3, 0x008700B4, 0x008700B9, 0, 0x008200BE, 0x008200C3},
      {'B', 0, 0x008700A0, 0x008700A5, 0, 0x008200AA, 0x008200AF},
      {'B', 9, 0x008700B4, 0x008700B9, 0, 0x008200BE, 0x008200C3},
  };
  auto run = [](const QUEUEMSG* m, UINT first, UINT ms) {
    EXPECT_EQ(m->opcode, QM_DIB_FRAMES);
    EXPECT_EQ(m->dibFrames.firstId, first);
    // The record keeps only the low 16 bits of the last id: a run from 0x0082006D ends at
    // 0x00820071 and is stored as 0x0071.
    EXPECT_EQ(m->dibFrames.last, (first + 4) & 0xFFFFu);
    EXPECT_EQ(m->dibFrames.ms, ms);
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << r.kind << " orientation " << r.orientation);
    auto script = r.kind == 'D' ? &CDesk::FlameScript : r.kind == 'F' ? &CFileCabinet::FlameScript
                                                                      : &CWasteBasket::FlameScript;
    const SCRIPTREF small = script(r.orientation, BURN_SMALL, FALSE);
    const SCRIPTREF big = script(r.orientation, BURN_BIG, FALSE);
    const SCRIPTREF smallOut = script(r.orientation, BURN_SMALL, TRUE);
    const SCRIPTREF bigOut = script(r.orientation, BURN_BIG, TRUE);
    // The flip: horizontal for 1, vertical for 0, none for 2 and 3.
    const int o = r.orientation & 3;
    for (const SCRIPTREF& s : {small, big, smallOut, bigOut}) {
      EXPECT_EQ(s.script[1]->opcode, QM_FLIP);
      EXPECT_EQ(s.script[1]->flip.horizontal, o == 1 ? 1 : 0);
      EXPECT_EQ(s.script[1]->flip.vertical, o == 0 ? 1 : 0);
    }
    EXPECT_EQ(small.script[2]->opcode, QM_LOOP);
    EXPECT_EQ(small.script[2]->loop.count, 0u);
    run(small.script[3], r.small, 250);
    EXPECT_EQ(small.script[4]->opcode, QM_ENDLOOP);
    run(smallOut.script[2], r.smallOut, 83);
    run(bigOut.script[2], r.bigOut, 83);
    // With start frames the loop is record 3 and its frames record 4. Without them both come one
    // place earlier.
    if (r.bigStart) {
      run(big.script[2], r.bigStart, 250);
      EXPECT_EQ(big.script[3]->opcode, QM_LOOP);
      run(big.script[4], r.big, 250);
    } else {
      EXPECT_EQ(big.script[2]->opcode, QM_LOOP);
      run(big.script[3], r.big, 250);
    }
  }

  // Live: the flame sprite plays the script of its piece's orientation.
  CDesk* desk = PutDesk(2, 2, 5);
  ASSERT_NE(desk, nullptr);
  ASSERT_TRUE(desk->OnEvent(TILE_EV_IGNITE));
  Run(20);
  EXPECT_TRUE(desk->GetFlameSprite()->IsVisible());
  // The desk was placed with orientation 5, which reads as 1.
  EXPECT_TRUE(Runs(desk->GetFlameSprite(), CDesk::FlameScript(1, BURN_SMALL, FALSE)));
  desk->SetBurnState(BURN_BIG);
  Run(20);
  EXPECT_TRUE(Runs(desk->GetFlameSprite(), CDesk::FlameScript(1, BURN_BIG, FALSE)));
  // Setting the state directly hides the flames at once, with no put-out script, so no time has to
  // pass before the check.
  desk->SetBurnState(BURN_NONE);
  EXPECT_FALSE(desk->GetFlameSprite()->IsVisible());
}

TEST_F(FurnitureTest, PlacingOnACellCentresThePieceAndItsSprites) {
  CDesk* desk = PutDesk(5, 3, 1);
  ASSERT_NE(desk, nullptr);
  const POINT p = CellView(5, 3);
  for (CDrawObj* d : {desk->GetPieceDrawObj(), desk->GetFlameSprite()->GetDrawObj(),
                      desk->GetHighlightSprite()->GetDrawObj(), desk->GetWorker()->GetDrawObj()}) {
    EXPECT_EQ(d->GetPosition()->x, p.x);
    EXPECT_EQ(d->GetPosition()->y, p.y);
  }
  EXPECT_EQ(desk->GetCol(), 5);
  EXPECT_EQ(desk->GetRow(), 3);
  EXPECT_EQ(desk->GetOrientation(), 1);
  // Cells are numbered row by row, so column 5 of row 3 is 3 * kCols + 5.
  EXPECT_EQ(desk->GetCell(), 3 * kCols + 5);
  // Placed burning: lit and timed, listening to the jet.
  CWasteBasket* basket = Put<CWasteBasket>(gNubrane.baskets, 1, 1, 0, BURN_BIG);
  ASSERT_NE(basket, nullptr);
  EXPECT_EQ(basket->GetBurnState(), BURN_BIG);
  EXPECT_TRUE(basket->GetBurnTimer()->IsRunning());
  EXPECT_EQ(basket->GetServers().GetCount(), 1u);
}

}  // namespace
}  // namespace nubrane_test

namespace nubrane_test {
namespace {

// Each kind in the four orientations, the first row unburnt, the second
// small, the third big: the screen shows every piece, its flames and its
// worker where their pictures have pixels (mirrored as they stand) and the
// floor everywhere else; the picture is kept to look at.
TEST_F(FurnitureTest, ShotOfThePiecesInTheirOrientations) {
  const int sw = int(CTitle::GetScreenWidth()), sh = int(CTitle::GetScreenHeight());
  Run(20);
  // The empty floor is copied before anything is placed. Later a pixel counts as drawn when it
  // differs from this copy.
  std::vector<DWORD> floor(size_t(sw) * size_t(sh));
  for (int y = 0; y < sh; y++)
    for (int x = 0; x < sw; x++) floor[size_t(y) * size_t(sw) + size_t(x)] = vt::headless::Pixel(x, y);

  std::vector<CFurniture*> placed;
  // Each orientation adds nine pieces: a desk, a cabinet and a basket for each of the three
  // states. Desks fill columns 0 to 3 and cabinets 4 to 7 of the even rows, with baskets in the
  // odd rows below the desks. The order matters, because the baskets are later found by index.
  for (int o = 0; o < 4; o++) {
    for (int row = 0; row < 3; row++) {
      CFurniture* pieces[] = {PutDeskWith(true, o, row * 2, o), PutCabinet(4 + o, row * 2, o, o & 1),
                              PutBasket(o, row * 2 + 1, o)};
      for (CFurniture* f : pieces) {
        ASSERT_NE(f, nullptr);
        // The row number doubles as the burn state, so this needs small to be 1 and big to be 2.
        if (row > 0) f->SetBurnState(row);
        placed.push_back(f);
      }
    }
  }
  // By now a big desk fire has played its five start frames (1250 ms) and is in its loop.
  Run(1500);
  Shot("furniture");

  // What the pieces draw: each piece, its flames, a desk's worker.
  struct Drawn {
    CDrawObj* obj;
    size_t piece;
  };
  std::vector<Drawn> drawn;
  for (size_t i = 0; i < placed.size(); i++) {
    // The last place is for the worker and stays null for cabinets and baskets. Hidden parts are
    // left out below, so the flames of unburnt pieces and the unbrowsed highlights claim no
    // pixels.
    CDrawObj* parts[] = {placed[i]->GetPieceDrawObj(), placed[i]->GetFlameSprite()->GetDrawObj(),
                         placed[i]->GetHighlightSprite()->GetDrawObj(), nullptr};
    if (CDesk* desk = dynamic_cast<CDesk*>(placed[i])) parts[3] = desk->GetWorker()->GetDrawObj();
    for (CDrawObj* d : parts)
      if (d && d->IsVisible()) drawn.push_back({d, i});
  }
  // Each view point: the piece that has a pixel there (the last drawn), or
  // -1, and the screen's colour.
  const int left = -sw / 2, top = -sh / 2;
  std::vector<int> owner(size_t(sw) * size_t(sh), -1);
  std::vector<DWORD> colour(owner.size(), 0);
  std::vector<int> pixels(placed.size()), shown(placed.size());
  int strays = 0;
  for (int y = top; y < top + sh; y++) {
    for (int x = left; x < left + sw; x++) {
      const POINT s = ScreenOfView(x, y);
      // A view point that falls off the screen keeps owner -1 and is counted nowhere.
      if (s.x < 0 || s.y < 0 || s.x >= sw || s.y >= sh) continue;
      const size_t at = size_t(y - top) * size_t(sw) + size_t(x - left);
      colour[at] = vt::headless::Pixel(s.x, s.y);
      const bool same = colour[at] == floor[size_t(s.y) * size_t(sw) + size_t(s.x)];
      for (const Drawn& d : drawn)
        if (d.obj->GetPixel(x, y)) owner[at] = int(d.piece);
      if (owner[at] < 0) {
        strays += !same;
        continue;
      }
      pixels[size_t(owner[at])]++;
      // A piece's own pixel may happen to have the floor's colour, so not all of them can be asked
      // to differ. More than nine tenths must: over 900 of 1000.
      shown[size_t(owner[at])] += !same;
    }
  }
  EXPECT_EQ(strays, 0) << "pixels drawn where no piece has one";
  for (size_t i = 0; i < placed.size(); i++) {
    SCOPED_TRACE("piece " + std::to_string(i) + " at (" + std::to_string(placed[i]->GetCol()) + ", " +
                 std::to_string(placed[i]->GetRow()) + ")");
    // Guards the check below, which would mean little for a piece with hardly any pixels.
    EXPECT_GT(pixels[i], 100);
    EXPECT_GT(shown[i], pixels[i] * 9 / 10) << shown[i] << " of " << pixels[i] << " pixels shown";
  }

  // The unburnt waste baskets in the first row: facing up is the picture
  // facing down mirrored top to bottom about the cell's centre, facing right
  // the one facing left mirrored side to side.
  auto basket = [](int o) { return size_t(o) * 9 + 2; };
  // Compares each pixel owned by basket a with its mirror point around the centre of basket b and
  // asks for the same owner and colour. basket(o) is the first row's third piece of orientation o:
  // 2, 11, 20 and 29.
  auto mirrored = [&](size_t a, size_t b, bool vertical) {
    const POINT ca = *placed[a]->GetPosition(), cb = *placed[b]->GetPosition();
    int best = 0, total = 0;
    // A picture mirrored about its centre may land one pixel off, so three shifts are tried and
    // the best is kept. For dx = 3 the mirrored column is cb.x - 3 + k, that is cb.x - 4, - 3 or -
    // 2.
    for (int k = -1; k <= 1; k++) {
      int equal = 0, n = 0;
      for (int y = top; y < top + sh; y++)
        for (int x = left; x < left + sw; x++) {
          const size_t at = size_t(y - top) * size_t(sw) + size_t(x - left);
          if (owner[at] != int(a)) continue;
          const int dx = x - ca.x, dy = y - ca.y;
          const int mx = cb.x + (vertical ? dx : -dx + k), my = cb.y + (vertical ? -dy + k : dy);
          if (mx < left || my < top || mx >= left + sw || my >= top + sh) continue;
          const size_t m = size_t(my - top) * size_t(sw) + size_t(mx - left);
          n++;
          equal += owner[m] == int(b) && colour[m] == colour[at];
        }
      // The total is kept with the best match because each shift can lose different points at the
      // screen's edge. If nothing matches at all it stays 0, and the check on it fails.
      if (equal > best) best = equal, total = n;
    }
    EXPECT_GT(total, 100);
    EXPECT_GT(best, total * 95 / 100) << best << " of " << total << " pixels mirror each other";
  };
  mirrored(basket(0), basket(2), true);
  mirrored(basket(1), basket(3), false);
}

}  // namespace
}  // namespace nubrane_test
