// vtsoundplay: plays wave files through sndPlaySoundW as its standard input
// asks, one command a line, answering each with "ok 1" or "ok 0" (what the
// call returned):
//   play FILE [loop]   the file's image with SND_MEMORY | SND_ASYNC (| SND_LOOP)
//   stop               sndPlaySoundW(NULL)
//   quit
// Each image is overwritten and freed as soon as the call returns: the layer
// must have copied what it plays.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

bool ReadFile(const std::string& path, std::vector<char>* bytes) {
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  char buf[65536];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) bytes->insert(bytes->end(), buf, buf + n);
  std::fclose(f);
  return true;
}

BOOL Play(const std::string& path, bool loop) {
  std::vector<char> bytes;
  if (!ReadFile(path, &bytes) || bytes.empty()) {
    std::fprintf(stderr, "vtsoundplay: cannot read %s\n", path.c_str());
    return FALSE;
  }
  char* image = static_cast<char*>(std::malloc(bytes.size()));
  if (!image) return FALSE;
  std::memcpy(image, bytes.data(), bytes.size());
  BOOL ok = sndPlaySoundW(reinterpret_cast<LPCWSTR>(image), SND_MEMORY | SND_ASYNC | (loop ? SND_LOOP : 0));
  std::memset(image, 0, bytes.size());
  std::free(image);
  return ok;
}

}  // namespace

int main() {
  char line[4096];
  while (std::fgets(line, sizeof line, stdin)) {
    std::string command(line);
    while (!command.empty() && (command.back() == '\n' || command.back() == '\r')) command.pop_back();
    BOOL ok = FALSE;
    if (command == "quit") {
      break;
    } else if (command == "stop") {
      ok = sndPlaySoundW(nullptr, 0);
    } else if (command.rfind("play ", 0) == 0) {
      std::string path = command.substr(5);
      bool loop = path.size() > 5 && path.compare(path.size() - 5, 5, " loop") == 0;
      if (loop) path.resize(path.size() - 5);
      ok = Play(path, loop);
    } else {
      std::fprintf(stderr, "vtsoundplay: unknown command %s\n", command.c_str());
    }
    std::printf("ok %d\n", ok ? 1 : 0);
    std::fflush(stdout);
  }
  return 0;
}
