// Writes the test title's resource files into the folder given.
#include <cstdio>
#include <string>

#include "test_title.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: telbor_test_kvd FOLDER\n");
    return 2;
  }
  std::string error;
  if (!ttitle::WriteResourceFiles(argv[1], &error)) {
    std::fprintf(stderr, "telbor_test_kvd: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
