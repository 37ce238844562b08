#include "title_runs.h"

#include <png.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <thread>

#include "child_process.h"

namespace ttitle {

std::string TempDir(const char* stem) {
  std::string tmpl = std::string("/tmp/") + stem + "XXXXXX";
  std::vector<char> buf(tmpl.begin(), tmpl.end());
  buf.push_back(0);
  return mkdtemp(buf.data()) ? std::string(buf.data()) : std::string();
}

void RemoveDir(const std::string& dir) {
  if (dir.empty()) return;
  std::string cmd = "rm -rf '" + dir + "'";
  if (std::system(cmd.c_str()) != 0) std::fprintf(stderr, "cannot remove %s\n", dir.c_str());
}

ProgramRun RunHeadless(const std::string& dir, const std::string& script, const std::vector<std::string>& args,
                const std::vector<std::string>& extraEnv) {
  ProgramRun run;
  const std::string program = vttest::BinFolder() + "/telbor_test_title";
  const std::string scriptPath = dir + "/script.txt", tracePath = dir + "/trace.txt", logPath = dir + "/log.txt";
  std::ofstream(scriptPath) << script;
  pid_t pid = fork();
  if (pid == 0) {
    vttest::DetachChild(logPath.c_str());
    setenv("VANTOREL_BACKEND", "headless", 1);
    setenv("VANTOREL_SCRIPT", scriptPath.c_str(), 1);
    setenv("VANTOREL_TRACE", tracePath.c_str(), 1);
    setenv("TELBOR_TEST_ECHO", "1", 1);
    unsetenv("VANTOREL_DISPLAY");
    for (const std::string& e : extraEnv) putenv(strdup(e.c_str()));
    std::vector<std::string> argv{program};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char*> list;
    for (std::string& a : argv) list.push_back(a.data());
    list.push_back(nullptr);
    execv(program.c_str(), list.data());
    _exit(127);
  }
  if (pid < 0) return run;
  run.status = vttest::WaitChild(pid, 60);
  std::ifstream trace(tracePath);
  for (std::string line; std::getline(trace, line);) {
    const size_t space = line.find(' ');
    run.trace.push_back(space == std::string::npos ? line : line.substr(space + 1));
  }
  std::ifstream log(logPath);
  for (std::string line; std::getline(log, line);)
    if (line.rfind("log ", 0) == 0) run.log.push_back(line.substr(4));
  return run;
}

bool ReadPng(const std::string& path, int* width, int* height, std::vector<unsigned>* pixels) {
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!png || !info || setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(f);
    return false;
  }
  png_init_io(png, f);
  png_read_info(png, info);
  const int w = static_cast<int>(png_get_image_width(png, info)), h = static_cast<int>(png_get_image_height(png, info));
  if (png_get_color_type(png, info) != PNG_COLOR_TYPE_RGB || png_get_bit_depth(png, info) != 8) {
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(f);
    return false;
  }
  std::vector<png_byte> row(static_cast<size_t>(w) * 3);
  pixels->assign(static_cast<size_t>(w) * h, 0);
  for (int y = 0; y < h; ++y) {
    png_read_row(png, row.data(), nullptr);
    for (int x = 0; x < w; ++x)
      (*pixels)[static_cast<size_t>(y) * w + x] = unsigned(row[3 * x]) << 16 | unsigned(row[3 * x + 1]) << 8 | row[3 * x + 2];
  }
  png_destroy_read_struct(&png, &info, nullptr);
  std::fclose(f);
  *width = w;
  *height = h;
  return true;
}

}  // namespace ttitle
