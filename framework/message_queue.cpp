#include <telbor/message_queue.h>

#include <telbor/scene.h>
#include <telbor/telbor_heap.h>
#include <telbor/title.h>

#include <quarrin/mem.h>

namespace {

constexpr UINT kDefaultCapacity = 16;

// Holds a mutex for a scope (the platform's mutexes are recursive).
class MutexLock {
 public:
  explicit MutexLock(HANDLE m) : mutex(m) {
    if (mutex) WaitForSingleObject(mutex, INFINITE);
  }
  ~MutexLock() { Unlock(); }
  void Unlock() {
    if (mutex) ReleaseMutex(mutex);
    mutex = nullptr;
  }
  MutexLock(const MutexLock&) = delete;
  MutexLock& operator=(const MutexLock&) = delete;

 private:
  HANDLE mutex;
};

}  // namespace

CMessageQueue::CMessageQueue(CScene* ownerScene, UINT pendingBit, UINT entries)
    : owner(ownerScene),
      bit(pendingBit),
      capacity(entries ? entries : kDefaultCapacity),
      active(nullptr),
      dispatching(nullptr),
      activeCount(0),
      dispatchCount(0),
      dispatchIndex(0),
      postMutex(nullptr),
      dispatchMutex(nullptr),
      valid(FALSE) {
  if (CMem* heap = TelborHeap()) {
    if ((ULONGLONG)capacity * sizeof(ENTRY) <= 0x7FFFFFFFu) {
      active = static_cast<ENTRY*>(heap->Alloc(capacity * (UINT)sizeof(ENTRY), TRUE));
      dispatching = static_cast<ENTRY*>(heap->Alloc(capacity * (UINT)sizeof(ENTRY), TRUE));
    }
  }
  postMutex = CreateMutexW(nullptr, FALSE, nullptr);
  dispatchMutex = CreateMutexW(nullptr, FALSE, nullptr);
  valid = active && dispatching && postMutex && dispatchMutex;
}

CMessageQueue::~CMessageQueue() {
  if (CMem* heap = TelborHeap()) {
    if (active) heap->Free(active);
    if (dispatching) heap->Free(dispatching);
  }
  if (dispatchMutex) CloseHandle(dispatchMutex);
  if (postMutex) CloseHandle(postMutex);
}

void CMessageQueue::Post(UINT msg, WPARAM wParam, LPARAM lParam) {
  if (!IsValid()) return;
  MutexLock lock(postMutex);
  if (activeCount >= capacity) return;  // full: dropped
  if (activeCount == 0) {
    if (CScene* scene = owner.load()) scene->SetPending(bit);
  }
  active[activeCount].msg = msg;
  active[activeCount].wParam = wParam;
  active[activeCount].lParam = lParam;
  activeCount++;
}

void CMessageQueue::Dispatch() {
  if (!IsValid()) return;
  MutexLock dispatchLock(dispatchMutex);
  // A message that runs a dispatch of its own queue (a nested loop) finds the
  // entries of the outer one still being delivered: it leaves them alone.
  if (dispatchCount != 0) return;
  {
    MutexLock postLock(postMutex);
    if (activeCount == 0) return;
    ENTRY* swap = active;
    active = dispatching;
    dispatching = swap;
    dispatchCount = activeCount;
    activeCount = 0;
    if (CScene* scene = owner.load()) scene->ClearPending(bit);
  }
  // The queue survives a scene that one of the messages deletes.
  AddRef();
  for (dispatchIndex = 0; dispatchIndex < dispatchCount; dispatchIndex++) {
    // Only the scene that owns the queue gets its entries: after a switch
    // (or once the owner has cleared the queue on its way out) the rest may
    // name the old scene's elements and is dropped.
    CScene* scene = owner.load();
    if (!scene || scene != pScene) break;
    const ENTRY entry = dispatching[dispatchIndex];
    scene->OnMessage(entry.msg, entry.wParam, entry.lParam);
  }
  dispatchCount = 0;
  dispatchIndex = 0;
  dispatchLock.Unlock();
  Release();
}

void CMessageQueue::Cancel(LPARAM target) {
  if (!IsValid()) return;
  MutexLock dispatchLock(dispatchMutex);
  MutexLock postLock(postMutex);
  for (UINT i = 0; i < dispatchCount; i++)
    if (dispatching[i].lParam == target) dispatching[i].msg = LWM_CANCELLED;
  for (UINT i = 0; i < activeCount; i++)
    if (active[i].lParam == target) active[i].msg = LWM_CANCELLED;
}

void CMessageQueue::Clear() {
  MutexLock lock(postMutex);
  CScene* scene = owner.exchange(nullptr);
  if (activeCount != 0 && scene) scene->ClearPending(bit);
  activeCount = 0;
}
