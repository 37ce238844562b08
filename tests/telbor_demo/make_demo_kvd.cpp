// Writes the demonstration title's resource file into the folder given.
#include <cstdio>
#include <string>

#include "demo.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: telbor_demo_kvd FOLDER\n");
    return 2;
  }
  std::string error;
  if (!demo::WriteResourceFile(argv[1], &error)) {
    std::fprintf(stderr, "telbor_demo_kvd: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
