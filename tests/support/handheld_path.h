// A host path as the handheld names it; a path it cannot name fails the test.
#pragma once

#include <gtest/gtest.h>

#include <vt/ext.h>
#include <windows.h>

#include <string>

namespace vttest {

inline std::u16string HandheldPath(const std::string& host) {
  WCHAR path[MAX_PATH];
  EXPECT_TRUE(VtHandheldPath(host.c_str(), path, MAX_PATH)) << host;
  return path;
}

}  // namespace vttest
