#include "demo_runs.h"

#include <png.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include "child_process.h"

namespace demo {

std::vector<Step> Tour() {
  return {
      {Step::Shot, 300, {}, "first.png"},
      {Step::Shot, 380, {}, "later.png"},
      {Step::Tap, 400, kOptionsAt, ""},
      {Step::Tap, 600, kSoundAt, ""},
      {Step::Tap, 700, kHardAt, ""},
      {Step::Tap, 800, kNameAt, ""},
      {Step::Text, 900, {}, "Ada"},
      {Step::Shot, 1000, {}, "dialog.png"},
      {Step::Tap, 1100, kOkAt, ""},
      {Step::Shot, 1300, {}, "named.png"},
      {Step::Tap, 1400, kNextAt, ""},
      {Step::Shot, 1700, {}, "second.png"},
  };
}

std::string Script(const std::vector<Step>& steps, const std::string& dir) {
  std::string s;
  for (const Step& st : steps) {
    s += std::to_string(st.at);
    switch (st.kind) {
      case Step::Tap: s += " tap " + std::to_string(st.spot.x + 120) + " " + std::to_string(st.spot.y + 160); break;
      case Step::Text: s += " text " + st.text; break;
      case Step::Shot: s += " shot " + dir + "/" + st.text; break;
    }
    s += "\n";
  }
  // The sprites never rest, so the run asks the title to close.
  s += std::to_string(steps.empty() ? 100 : steps.back().at + 200) + " quit\n";
  return s;
}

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

ProgramRun RunHeadless(const std::string& dir, const std::string& script) {
  ProgramRun run;
  const std::string program = vttest::BinFolder() + "/telbor_demo";
  const std::string scriptPath = dir + "/script.txt", tracePath = dir + "/trace.txt", logPath = dir + "/log.txt";
  std::ofstream(scriptPath) << script;
  pid_t pid = fork();
  if (pid == 0) {
    vttest::DetachChild(logPath.c_str());
    setenv("VANTOREL_BACKEND", "headless", 1);
    setenv("VANTOREL_SCRIPT", scriptPath.c_str(), 1);
    setenv("VANTOREL_TRACE", tracePath.c_str(), 1);
    setenv("VANTOREL_REGISTRY", (dir + "/registry.reg").c_str(), 1);
    unsetenv("VANTOREL_DISPLAY");
    execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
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
      (*pixels)[static_cast<size_t>(y) * w + x] =
          unsigned(row[3 * x]) << 16 | unsigned(row[3 * x + 1]) << 8 | row[3 * x + 2];
  }
  png_destroy_read_struct(&png, &info, nullptr);
  std::fclose(f);
  *width = w;
  *height = h;
  return true;
}

bool Near(unsigned a, unsigned b, int tolerance) {
  for (int s = 0; s < 24; s += 8) {
    const int d = static_cast<int>((a >> s) & 0xFF) - static_cast<int>((b >> s) & 0xFF);
    if (d > tolerance || d < -tolerance) return false;
  }
  return true;
}

}  // namespace demo
