// One program instance per frame class across the user's processes. While a
// process has a top-level window of a class it holds the class's lock file and
// listens on the class's socket, both in the user's runtime folder
// ($XDG_RUNTIME_DIR, else /tmp/vantorel-<uid>; VANTOREL_INSTANCE_DIR names
// another). Another process's FindWindowW on that class then answers a
// stand-in handle for the remote window, and SetForegroundWindow on it asks
// the holder to raise its window. The holder carries the request out on its
// own thread, from its message loop.
//
// Headless runs look for other instances only in a folder that
// VANTOREL_INSTANCE_DIR names: tests run in parallel must not see each other.
#pragma once

#include <windows.h>

#include <string>

namespace vt {

// A top-level window was made / is being destroyed (other windows are
// ignored). The first window of a class takes the class's lock and socket;
// the last one gives them up.
void InstanceWindowCreated(HWND hwnd);
void InstanceWindowDestroyed(HWND hwnd);

// For FindWindowW(className, NULL) that found no window of the class in this
// process: a stand-in handle when another live process holds the class, else
// NULL.
HWND InstanceFindRemote(LPCWSTR className);

// TRUE for a stand-in handle of InstanceFindRemote.
bool InstanceIsProxy(HWND hwnd);

// SetForegroundWindow on a stand-in: asks the process that holds the class to
// raise its window. TRUE when it took the request.
BOOL InstanceRaiseRemote(HWND proxy);

// On the thread of the windows: carries out the raise requests that arrived
// (trace "raise <class>", activation, the host window brought to the front).
// Cheap when nothing arrived.
void InstanceService();

// The files of a class: "<folder>/vantorel-<name>-<hash>" without the ".lock"
// or ".sock" ending; empty when there is no usable runtime folder.
std::string InstanceBasePath(const std::u16string& className);

}  // namespace vt
