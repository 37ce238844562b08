// A game program run end to end, as the games' end-to-end tests run it: the
// program from VT_BIN_DIR on the headless backend with a script, in a fresh
// folder that starts from the run's first registry file (registry.reg beside
// the script, with its fixed "Random" seed), its trace written there. And
// what such a run leaves that the tests read: the trace lines with their
// virtual times, the script's shots, the registry file's values.
// Everything is inline and on the standard library only.
#pragma once

#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace vttest {

inline std::string ReadFile(const std::filesystem::path& p) {
  std::ifstream f(p, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

inline std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The files a script's "shot" lines name, in their order, with their times.
struct ScriptShot {
  unsigned long at = 0;
  std::string file;
};

inline std::vector<ScriptShot> ScriptShots(const std::filesystem::path& script) {
  std::vector<ScriptShot> shots;
  for (std::string line : Lines(ReadFile(script))) {
    if (auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
    std::istringstream words(line);
    std::string time, verb, file;
    if (words >> time >> verb >> file && verb == "shot") shots.push_back({std::stoul(time), file});
  }
  return shots;
}

// The trace lines of a file, each split into its virtual time and its text.
struct TraceLine {
  unsigned long at = 0;
  std::string text;
};

inline std::vector<TraceLine> ReadTrace(const std::filesystem::path& path) {
  std::vector<TraceLine> out;
  for (const std::string& line : Lines(ReadFile(path))) {
    const size_t blank = line.find(' ');
    if (blank == std::string::npos) {
      out.push_back({0, line});
      continue;
    }
    out.push_back({std::strtoul(line.c_str(), nullptr, 10), line.substr(blank + 1)});
  }
  return out;
}

// The trace file's lines as they are (times included) without the presented
// rectangles, which a window run shows at its own pace.
inline std::vector<std::string> TraceWithoutPresents(const std::filesystem::path& path) {
  std::vector<std::string> kept;
  for (const std::string& line : Lines(ReadFile(path))) {
    const size_t blank = line.find(' ');
    if (blank != std::string::npos && line.compare(blank + 1, 8, "present ") == 0) continue;
    kept.push_back(line);
  }
  return kept;
}

struct ProgramRun {
  std::filesystem::path dir;
  std::vector<TraceLine> trace;
  int status = -1;
  // The index of the first trace line with this text at or after from;
  // trace.size() when there is none.
  size_t Find(const std::string& text, size_t from = 0) const {
    for (size_t i = from; i < trace.size(); ++i)
      if (trace[i].text == text) return i;
    return trace.size();
  }
};

#ifdef VT_BIN_DIR
// Runs the program of the bin folder headless with script in a fresh folder
// dir (its shots, trace.txt, registry.reg and out.txt land there); the
// registry.reg beside the script, if any, is the first registry file. FALSE
// when the program did not end with status 0.
inline bool RunProgram(const std::string& program, const std::filesystem::path& script,
                       const std::filesystem::path& dir, ProgramRun* run) {
  namespace fs = std::filesystem;
  fs::remove_all(dir);
  fs::create_directories(dir);
  const fs::path seed = script.parent_path() / "registry.reg";
  if (fs::exists(seed)) fs::copy_file(seed, dir / "registry.reg");
  const std::string cmd = "cd '" + dir.string() + "' && env -u VANTOREL_INSTANCE_DIR -u VANTOREL_DISPLAY" +
                          " VANTOREL_BACKEND=headless VANTOREL_SCRIPT='" + fs::absolute(script).string() +
                          "' VANTOREL_TRACE=trace.txt VANTOREL_REGISTRY=registry.reg '" +
                          (fs::path(VT_BIN_DIR) / program).string() + "' > out.txt 2>&1";
  const int status = std::system(cmd.c_str());
  run->dir = dir;
  run->status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run->trace = ReadTrace(dir / "trace.txt");
  return status == 0;
}
#endif

// The bytes of a hex value of a registry file ("name"=hex:..,..\ lines),
// looked for after the key line "[...key]" when key is given.
inline std::vector<unsigned> RegistryHex(const std::string& reg, const std::string& name,
                                         const std::string& key = "") {
  std::vector<unsigned> out;
  size_t at = 0, end = reg.size();
  if (!key.empty()) {
    at = reg.find("\\" + key + "]\n");
    if (at == std::string::npos) return out;
    end = reg.find("\n[", at);  // the key's values end at the next key line
    if (end == std::string::npos) end = reg.size();
  }
  const std::string mark = "\"" + name + "\"=hex:";
  at = reg.find(mark, at);
  if (at == std::string::npos || at > end) return out;
  at += mark.size();
  std::string digits;
  bool continued = false;  // a backslash ends the line: the value goes on
  for (; at < reg.size(); at++) {
    const char c = reg[at];
    if (c == '\\') continued = true;
    if (c == '\n') {
      if (!continued) break;
      continued = false;
    }
    if (std::isxdigit(static_cast<unsigned char>(c))) digits += c;
    if (c == ',' || c == '\n') {
      if (!digits.empty()) out.push_back(unsigned(std::stoul(digits, nullptr, 16)));
      digits.clear();
    }
  }
  if (!digits.empty()) out.push_back(unsigned(std::stoul(digits, nullptr, 16)));
  return out;
}

// A little-endian 32-bit word of such bytes.
inline uint32_t Word32(const std::vector<unsigned>& bytes, size_t at) {
  if (at + 4 > bytes.size()) return 0;
  return uint32_t(bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | bytes[at + 3] << 24);
}

// A UTF-16 text of such bytes from at, up to its end or room units.
inline std::string Text16(const std::vector<unsigned>& bytes, size_t at, size_t room) {
  std::string out;
  for (size_t i = 0; i < room && at + 2 * i + 1 < bytes.size(); ++i) {
    const unsigned unit = bytes[at + 2 * i] | bytes[at + 2 * i + 1] << 8;
    if (unit == 0) break;
    out += unit < 0x80 ? char(unit) : '?';
  }
  return out;
}

}  // namespace vttest
