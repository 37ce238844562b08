// CMessageQueue: one of a scene's two posted-message queues.
//
// Posts are stored, never delivered at once; Dispatch hands the stored
// entries, in posting order, to the owning scene's OnMessage. Queue A carries
// the general scene messages (element commands, dialog ends, the games' own
// messages), queue B the audio notifications. Posting may happen from any
// thread (the sound procedure posts into queue B); delivery happens on the
// program's thread only.
//
// The post mutex guards the active array and the swap; the dispatch mutex
// orders a dispatch against a cancel. Lock order: dispatch mutex, then post
// mutex. Both are recursive, so a Cancel made by a message being dispatched
// does not wait for itself.
#pragma once

#include <telbor/telbor_base.h>
#include <telbor/api.h>

#include <atomic>

class CScene;

class TELBOR_API CMessageQueue : public CTelborBaseObj {
 public:
  struct ENTRY {
    UINT msg;
    WPARAM wParam;
    LPARAM lParam;
  };

  // bit: the owner's pending-work bit that stands for this queue (2 queue A,
  // 4 queue B). capacity 0 stands for 16.
  CMessageQueue(CScene* owner, UINT bit, UINT capacity);
  CMessageQueue(const CMessageQueue&) = delete;
  CMessageQueue& operator=(const CMessageQueue&) = delete;
  ~CMessageQueue() override;

  // FALSE when the arrays or the mutexes could not be had. Fixed at
  // construction (the arrays swap under the lock; this never changes).
  BOOL IsValid() const { return valid; }

  // Stores the entry; a full queue drops it without notice. Posting into an
  // empty queue sets the queue's pending bit in the owner.
  void Post(UINT msg, WPARAM wParam, LPARAM lParam);
  // Delivers the entries stored so far to the owner's OnMessage while the
  // owner is the current scene; posts made meanwhile wait for the next call.
  void Dispatch();
  // Entries (waiting or being delivered) whose lParam is target become
  // LWM_CANCELLED, so that nothing reaches a destroyed object.
  void Cancel(LPARAM target);
  // Forgets the waiting entries and clears the pending bit. The owner calls it
  // as it goes: the queue then forgets its owner too, and a dispatch that is
  // running delivers nothing more.
  void Clear();

  UINT GetCount() const { return activeCount; }
  UINT GetCapacity() const { return capacity; }
  UINT GetBit() const { return bit; }
  CScene* GetOwner() const { return owner.load(); }

 private:
  std::atomic<CScene*> owner;
  UINT bit;
  UINT capacity;
  ENTRY* active;       // receives posts
  ENTRY* dispatching;  // being delivered
  UINT activeCount;
  UINT dispatchCount;
  UINT dispatchIndex;  // the entry being delivered
  HANDLE postMutex;
  HANDLE dispatchMutex;
  BOOL valid;
};
