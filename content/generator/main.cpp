// zumbrellgen: writes the framework's shared resource files into a folder.
#include <vtcontent/shared_content.h>

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: zumbrellgen <folder>\n");
    return 2;
  }
  std::string error;
  if (!vtcontent::WriteSharedFiles(argv[1], &error)) {
    std::fprintf(stderr, "zumbrellgen: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
