// CServerConnector and CClientConnector: the two ends of a notification link.
//
// A server broadcasts with Advise to every client linked to it, from the one
// linked last to the one linked first. A link is recorded on both sides, and
// it ends when either side is destroyed or Unadvise runs; neither side ever
// deletes the other. These are bases that other classes add: a handler is a
// server at its start and a client behind it.
#pragma once

#include <telbor/ptr_array.h>
#include <telbor/api.h>

class CClientConnector;

class TELBOR_API CServerConnector {
 public:
  CServerConnector();
  CServerConnector(const CServerConnector&) = delete;
  CServerConnector& operator=(const CServerConnector&) = delete;

  // ---- virtual operations, in slot order ----
  // Takes this server out of every client's list.
  virtual ~CServerConnector();
  // Links the client unless it is linked already.
  virtual void SetAdvise(CClientConnector* client);
  // Ends the link on both sides; a missing side is ignored.
  virtual void Unadvise(CClientConnector* client);

  // Calls OnAdvise on the clients linked when the broadcast starts, last
  // linked first. A client may unlink itself or others from inside its call
  // (also through a nested broadcast): none is called twice, none that was
  // unlinked before its turn is called, and one linked meanwhile is not called.
  void Advise(UINT msg, WPARAM wParam, LPARAM lParam);

  const CQuickPtrArray& GetClients() const { return clients; }

 private:
  friend class CClientConnector;
  struct Broadcast;
  // Takes the client's entry out, keeping the running broadcasts on course.
  void DropClient(CClientConnector* client);

  CQuickPtrArray clients;  // CClientConnector*
  Broadcast* broadcasts;   // the innermost running broadcast, nullptr when none
};

class TELBOR_API CClientConnector {
 public:
  CClientConnector();
  CClientConnector(const CClientConnector&) = delete;
  CClientConnector& operator=(const CClientConnector&) = delete;

  // ---- virtual operations, in slot order ----
  // Takes this client out of every server's list.
  virtual ~CClientConnector();
  // The listener's reaction to a broadcast.
  virtual void OnAdvise(CServerConnector* from, int msg, WPARAM wParam, LPARAM lParam) = 0;

  // Ends the link with every server through its Unadvise, the last linked
  // first, each server asked once.
  void UnadviseAll();

  const CQuickPtrArray& GetServers() const { return servers; }

 private:
  friend class CServerConnector;
  CQuickPtrArray servers;  // CServerConnector*
};
