#include <telbor/connector.h>

// ---- CServerConnector ----

// A running Advise: the index of the client being called. Broadcasts of one
// server nest when a client's call leads to another broadcast.
struct CServerConnector::Broadcast {
  UINT index;
  Broadcast* outer;
};

CServerConnector::CServerConnector() : clients(1), broadcasts(nullptr) {}

CServerConnector::~CServerConnector() {
  for (UINT i = 0; i < clients.GetCount(); i++)
    static_cast<CClientConnector*>(clients.GetAt(i))->servers.Remove(static_cast<void*>(this));
}

void CServerConnector::SetAdvise(CClientConnector* client) {
  if (!client) return;
  for (UINT i = 0; i < clients.GetCount(); i++)
    if (clients.GetAt(i) == client) return;
  const UINT before = clients.GetCount();
  clients.Add(client, ~0u);
  if (clients.GetCount() == before) return;  // no room: no link on either side
  const UINT theirs = client->servers.GetCount();
  client->servers.Add(this, ~0u);
  if (client->servers.GetCount() == theirs) clients.Remove(static_cast<void*>(client));
}

void CServerConnector::DropClient(CClientConnector* client) {
  for (UINT i = clients.GetCount(); i-- > 0;) {
    if (clients.GetAt(i) != client) continue;
    clients.Remove(i);
    // The entries above i moved down by one: a broadcast calling one of them
    // goes on from its new place, so that the rest are neither skipped nor
    // called again.
    for (Broadcast* b = broadcasts; b; b = b->outer)
      if (i < b->index) b->index--;
    return;
  }
}

void CServerConnector::Unadvise(CClientConnector* client) {
  if (!client) return;
  DropClient(client);
  client->servers.Remove(static_cast<void*>(this));
}

void CServerConnector::Advise(UINT msg, WPARAM wParam, LPARAM lParam) {
  Broadcast b = {clients.GetCount(), broadcasts};
  broadcasts = &b;
  while (b.index-- > 0) {
    CClientConnector* client = static_cast<CClientConnector*>(clients.GetAt(b.index));
    if (client) client->OnAdvise(this, (int)msg, wParam, lParam);
  }
  broadcasts = b.outer;
}

// ---- CClientConnector ----

CClientConnector::CClientConnector() : servers(1) {}

CClientConnector::~CClientConnector() {
  for (UINT i = 0; i < servers.GetCount(); i++)
    static_cast<CServerConnector*>(servers.GetAt(i))->DropClient(this);
}

void CClientConnector::UnadviseAll() {
  // Through each server's own Unadvise, the last linked first, each link
  // asked once: a server whose Unadvise keeps its link keeps it.
  for (UINT i = servers.GetCount(); i-- > 0;)
    if (i < servers.GetCount()) static_cast<CServerConnector*>(servers.GetAt(i))->Unadvise(this);
}
