// The scene's posted-message queues: order and capacity, posts made while a
// dispatch runs, the loop's wake-ups, cancelled entries, entries that must
// not reach another scene, and posts from a second thread.

#include "machinery_fixture.h"

#include <telbor/element.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace machinery {
namespace {

constexpr UINT kGameMsg = LWM_SCENE_FIRST + 1;

class MessageQueue : public TitleTest {};

TEST_F(MessageQueue, TheFirstHundredPostsArriveInOrderAndTheRestIsDropped) {
  for (UINT i = 0; i < 101; i++) scene->Post(kGameMsg, i, (LPARAM)(1000 + i));
  Service();
  const std::vector<Entry> got = scene->Delivered(kGameMsg);
  ASSERT_EQ(got.size(), 100u);
  for (UINT i = 0; i < 100; i++) EXPECT_EQ(got[i], (Entry{kGameMsg, i, (LPARAM)(1000 + i)}));
  EXPECT_EQ(scene->GetPending() & SCENE_PENDING_QUEUEA, 0u);
}

TEST_F(MessageQueue, APostMadeWhileDispatchingWaitsForTheNextService) {
  scene->onMessage = [&](UINT msg, WPARAM wParam, LPARAM) {
    if (msg == kGameMsg && wParam == 1) scene->Post(kGameMsg, 2, 0);
  };
  scene->Post(kGameMsg, 1, 0);
  scene->Service();
  ASSERT_EQ(scene->Delivered(kGameMsg).size(), 1u);
  EXPECT_NE(scene->GetPending() & SCENE_PENDING_QUEUEA, 0u) << "the new post is pending";
  scene->Service();
  const std::vector<Entry> got = scene->Delivered(kGameMsg);
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[1].wParam, 2u);
}

// 'A' posts into queue A, 'B' into queue B, 'S' services; the loop is woken
// once each time the scene's pending work goes from none to some.
TEST_F(MessageQueue, ExactlyOneWakePerChangeFromNothingPending) {
  struct Case {
    const char* steps;
    int wakes;
  };
  const Case cases[] = {
      {"A", 1}, {"AA", 1}, {"AAB", 1}, {"BA", 1}, {"ASA", 2}, {"ASBSA", 3}, {"AASAAS", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.steps);
    Service();
    ASSERT_EQ(scene->GetPending(), 0u);
    int wakes = 0;
    for (const char* s = c.steps; *s; s++) {
      if (*s == 'A') scene->Post(kGameMsg, 0, 0);
      if (*s == 'B') scene->PostAudio(kGameMsg, 0, 0);
      if (*s == 'S') {
        wakes += Pump();
        scene->Service();
      }
    }
    wakes += Pump();
    EXPECT_EQ(wakes, c.wakes);
    scene->Service();
  }
}

TEST_F(MessageQueue, QueueBIsDeliveredBeforeQueueA) {
  scene->Post(kGameMsg, 1, 0);
  scene->PostAudio(kGameMsg, 2, 0);
  scene->Service();
  const std::vector<Entry> got = scene->Delivered(kGameMsg);
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].wParam, 2u);
  EXPECT_EQ(got[1].wParam, 1u);
}

TEST_F(MessageQueue, AnElementDeletedWithItsCommandQueuedGetsNoCall) {
  CElement* element = static_cast<CElement*>(CElement::Create(new CElement(scene->GetRoot(), 7, 0)));
  ASSERT_NE(element, nullptr);
  scene->Post(LWM_ELEMENTCOMMAND, 7, (LPARAM)element);
  scene->Post(kGameMsg, 1, 0);
  delete element;
  scene->Service();
  EXPECT_TRUE(scene->commands.empty());
  ASSERT_EQ(scene->messages.size(), 2u);
  EXPECT_EQ(scene->messages[0], (Entry{LWM_CANCELLED, 7, (LPARAM)element}));
  EXPECT_EQ(scene->messages[1].msg, kGameMsg);
}

TEST_F(MessageQueue, ACancelMadeByAMessageRewritesTheEntriesStillToCome) {
  const LPARAM target = 0x5150;
  scene->onMessage = [&](UINT msg, WPARAM wParam, LPARAM) {
    if (msg == kGameMsg && wParam == 1) {
      scene->GetQueueA()->Cancel(target);
      scene->Post(kGameMsg, 9, target);  // waits for the next service, cancelled too
      scene->GetQueueA()->Cancel(target);
    }
  };
  scene->Post(kGameMsg, 1, 0);
  scene->Post(kGameMsg, 2, target);
  scene->Post(kGameMsg, 3, target + 1);
  scene->Service();
  scene->Service();
  ASSERT_EQ(scene->messages.size(), 4u);
  EXPECT_EQ(scene->messages[1], (Entry{LWM_CANCELLED, 2, target}));
  EXPECT_EQ(scene->messages[2], (Entry{kGameMsg, 3, target + 1}));
  EXPECT_EQ(scene->messages[3], (Entry{LWM_CANCELLED, 9, target}));
}

// The rest of a dispatch belongs to the queue's own scene: once the owner has
// cleared the queue on its way out, or another scene has become current, the
// remaining entries are dropped.
TEST_F(MessageQueue, TheRestOfADispatchReachesOnlyTheOwningScene) {
  enum What { kOwnerClears, kOtherSceneCurrent };
  for (What what : {kOwnerClears, kOtherSceneCurrent}) {
    SCOPED_TRACE(what == kOwnerClears ? "owner clears" : "other scene current");
    scene->messages.clear();
    TestScene* other = new TestScene;
    CMessageQueue* queue = new CMessageQueue(scene, SCENE_PENDING_QUEUEA, 10);
    ASSERT_TRUE(queue->IsValid());
    scene->onMessage = [&](UINT msg, WPARAM wParam, LPARAM) {
      if (msg != kGameMsg || wParam != 1) return;
      if (what == kOwnerClears) queue->Clear();
      if (what == kOtherSceneCurrent) pScene = other;
    };
    for (UINT i = 1; i <= 3; i++) queue->Post(kGameMsg, i, 0);
    queue->Dispatch();
    pScene = scene;
    scene->onMessage = nullptr;
    EXPECT_EQ(scene->Delivered(kGameMsg).size(), 1u);
    EXPECT_TRUE(other->messages.empty());
    EXPECT_EQ(queue->GetCount(), 0u);
    queue->Clear();
    queue->Release();
    delete other;
    scene->ClearPending(SCENE_PENDING_QUEUEA);
  }
}

TEST_F(MessageQueue, ACapacityOfZeroHoldsSixteen) {
  CMessageQueue* queue = new CMessageQueue(scene, SCENE_PENDING_QUEUEA, 0);
  for (UINT i = 0; i < 20; i++) queue->Post(kGameMsg, i, 0);
  EXPECT_EQ(queue->GetCapacity(), 16u);
  EXPECT_EQ(queue->GetCount(), 16u);
  queue->Clear();
  queue->Release();
}

// A second thread posts into queue B while the program's thread services the
// scene; every post arrives once, in order (the poster never lets the queue
// fill up). Run under the sanitizers this also checks the locking.
TEST_F(MessageQueue, PostsFromASecondThreadArriveInOrder) {
  constexpr UINT kPosts = 20000;
  std::atomic<UINT> delivered{0};
  std::vector<UINT> order;
  order.reserve(kPosts);
  scene->onMessage = [&](UINT msg, WPARAM wParam, LPARAM) {
    if (msg != kGameMsg) return;
    order.push_back((UINT)wParam);
    delivered.fetch_add(1);
  };
  // The reader gives up after a minute of real time, not after a number of
  // passes: on a loaded machine the poster may be starved for seconds, and it
  // stops waiting for deliveries once the reader has stopped.
  std::atomic<bool> stop{false};
  std::thread poster([&] {
    for (UINT i = 0; i < kPosts && !stop.load(); i++) {
      while (i - delivered.load() >= 90 && !stop.load()) std::this_thread::yield();
      scene->PostAudio(kGameMsg, i, 0);
    }
  });
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
  for (int spins = 0; delivered.load() < kPosts; spins++) {
    scene->Service();
    if ((spins & 63) == 0) {
      Pump();
      if (std::chrono::steady_clock::now() > deadline) break;
    }
  }
  stop.store(true);
  poster.join();
  scene->Service();
  Pump();
  ASSERT_EQ(order.size(), kPosts);
  for (UINT i = 0; i < kPosts; i++) ASSERT_EQ(order[i], i);
  EXPECT_EQ(scene->GetPending() & SCENE_PENDING_QUEUEB, 0u);
}

}  // namespace
}  // namespace machinery
