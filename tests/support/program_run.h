// A game program run end to end, as the games' end-to-end tests run it: the
// program from VT_BIN_DIR on the headless backend with a script, in a fresh
// folder that starts from the run's first registry file (registry.reg beside
// the script, with its fixed "Random" seed), its trace written there. And
// what such a run leaves that the tests read: the trace lines with their
// virtual times, the script's shots, the registry file's values. And the one
// way a test starts a program at all (Spawn): every test that runs one goes
// through it, so that no setting of the shell that runs the suite reaches the
// program. Everything is inline, on the standard library and POSIX only.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

extern char** environ;

namespace vttest {

// ---- starting programs ----

// A program to start: its arguments, its settings, its folder and where its
// output goes.
struct ProgramStart {
  std::filesystem::path program;
  std::vector<std::string> args;  // after the program's own name
  // The settings of the run (NAME, VALUE). The program gets the test's
  // environment without any VANTOREL_ setting, then these; the headless
  // backend unless they name a backend (or unset names it). Of two with
  // one name the later holds.
  std::vector<std::pair<std::string, std::string>> settings;
  std::vector<std::string> unset;  // other names taken out of the environment
  std::filesystem::path folder;    // the working folder; empty: the test's
  std::filesystem::path log;       // standard output and error; empty: the test's
  std::filesystem::path errors;    // standard error alone (standard output stays the test's)
  int input = -1;                  // a descriptor for standard input; -1: the test's
  int output = -1;                 // a descriptor for standard output (the log keeps the errors)
};

// The environment of such a run, one NAME=VALUE a line.
inline std::vector<std::string> ProgramEnvironment(const ProgramStart& start) {
  auto named = [&](const std::string& entry) {
    const std::string name = entry.substr(0, entry.find('='));
    if (name.rfind("VANTOREL_", 0) == 0) return true;
    for (const auto& [key, value] : start.settings)
      if (key == name) return true;
    for (const std::string& key : start.unset)
      if (key == name) return true;
    return false;
  };
  std::vector<std::string> out;
  for (char** e = environ; e && *e; ++e)
    if (!named(*e)) out.push_back(*e);
  bool backend = false;
  for (const std::string& key : start.unset) backend = backend || key == "VANTOREL_BACKEND";
  for (size_t i = 0; i < start.settings.size(); ++i) {
    const auto& [key, value] = start.settings[i];
    bool later = false;
    for (size_t j = i + 1; j < start.settings.size(); ++j) later = later || start.settings[j].first == key;
    if (!later) out.push_back(key + "=" + value);
    backend = backend || key == "VANTOREL_BACKEND";
  }
  if (!backend) out.push_back("VANTOREL_BACKEND=headless");
  return out;
}

// Starts the program; it dies with the test program. Its process id, -1
// when it could not be started.
inline pid_t Spawn(const ProgramStart& start) {
  std::vector<std::string> env = ProgramEnvironment(start), argv{start.program.filename().string()};
  argv.insert(argv.end(), start.args.begin(), start.args.end());
  std::vector<char*> envp, args;
  for (std::string& e : env) envp.push_back(e.data());
  for (std::string& a : argv) args.push_back(a.data());
  envp.push_back(nullptr);
  args.push_back(nullptr);
  const std::string program = start.program.string(), folder = start.folder.string(), log = start.log.string(),
                    errors = start.errors.string();
  const pid_t pid = fork();
  if (pid != 0) return pid;
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  if (start.input >= 0) dup2(start.input, 0);
  if (!log.empty()) {
    int out = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (out < 0) out = open("/dev/null", O_RDWR);
    dup2(out, 1);
    dup2(out, 2);
    if (out > 2) close(out);
  }
  if (!errors.empty()) {
    int err = open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (err < 0) err = open("/dev/null", O_RDWR);
    dup2(err, 2);
    if (err > 2) close(err);
  }
  if (start.output >= 0) dup2(start.output, 1);
  for (int fd : {start.input, start.output})
    if (fd > 2) close(fd);
  if (!folder.empty() && chdir(folder.c_str()) != 0) _exit(126);
  execve(program.c_str(), args.data(), envp.data());
  _exit(127);
}

// Waits up to seconds for cond, looking every 20 ms.
inline bool WaitFor(double seconds, const std::function<bool()>& cond) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (std::chrono::steady_clock::now() < end) {
    if (cond()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return cond();
}

// Waits for a child; its exit status, -1 when it did not exit normally
// within seconds (it is killed then).
inline int WaitChild(pid_t pid, double seconds) {
  if (pid <= 0) return -1;
  int status = 0;
  if (!WaitFor(seconds, [&] { return waitpid(pid, &status, WNOHANG) == pid; })) {
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    return -1;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Starts the program and waits for it: its exit status, -1 when it could not
// start or did not end within seconds.
inline int RunToEnd(const ProgramStart& start, double seconds) { return WaitChild(Spawn(start), seconds); }

// The folder of the test programs (VANTOREL_BIN, else this program's own).
inline std::string BinFolder() {
  if (const char* bin = std::getenv("VANTOREL_BIN"); bin && *bin) return bin;
  std::error_code failed;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", failed);
  return failed ? std::string(".") : self.parent_path().string();
}

// This program's own file.
inline std::string SelfProgram() {
  std::error_code failed;
  return std::filesystem::read_symlink("/proc/self/exe", failed).string();
}

// ---- what a run leaves ----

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

// The texts of a run's trace lines that start with prefix, the prefix cut off.
inline std::vector<std::string> TraceTexts(const ProgramRun& run, const std::string& prefix) {
  std::vector<std::string> out;
  for (const TraceLine& line : run.trace)
    if (line.text.rfind(prefix, 0) == 0) out.push_back(line.text.substr(prefix.size()));
  return out;
}

// The text of the run's last trace line that does not start with one of the
// afterwords (what a program says after its close); "" with none.
inline std::string LastTraceText(const ProgramRun& run, const std::vector<std::string>& afterwords) {
  for (size_t last = run.trace.size(); last > 0; last--) {
    const std::string& text = run.trace[last - 1].text;
    bool after = false;
    for (const std::string& word : afterwords) after = after || text.rfind(word, 0) == 0;
    if (!after) return text;
  }
  return "";
}

// "" when each of the shots is in the folders of both runs with the same
// bytes; otherwise a line for each shot missing from the first run or
// differing between the runs.
inline std::string ShotsDifferBetween(const ProgramRun& a, const ProgramRun& b, const std::vector<std::string>& shots) {
  std::string out;
  for (const std::string& shot : shots) {
    const std::string one = ReadFile(a.dir / shot), two = ReadFile(b.dir / shot);
    if (one.empty())
      out += shot + " was not taken\n";
    else if (one != two)
      out += shot + " differs between the runs\n";
  }
  return out;
}

// The run's trace lines before the virtual time until, each as "time text",
// the presented rectangles left out.
inline std::vector<std::string> TraceBefore(const ProgramRun& run, unsigned long until) {
  std::vector<std::string> out;
  for (const TraceLine& l : run.trace)
    if (l.at < until && l.text.rfind("present ", 0) != 0) out.push_back(std::to_string(l.at) + " " + l.text);
  return out;
}

// The lines of a script before the virtual time until, without its comments
// and blank lines and without the lines that hold one of drop (their count
// in dropped).
inline std::string ScriptBefore(const std::filesystem::path& script, unsigned long until,
                                const std::vector<std::string>& drop, int* dropped) {
  std::string lines;
  *dropped = 0;
  for (const std::string& line : Lines(ReadFile(script))) {
    const unsigned long at = std::strtoul(line.c_str(), nullptr, 10);
    if (line.empty() || line[0] == '#' || at >= until) continue;
    bool dropIt = false;
    for (const std::string& d : drop) dropIt = dropIt || line.find(d) != std::string::npos;
    if (dropIt) {
      ++*dropped;
      continue;
    }
    lines += line + "\n";
  }
  return lines;
}

// Writes lines as the script name in dir beside a copy of the registry file
// seed (a run's first registry file); answers the script's path.
inline std::filesystem::path WriteScript(const std::filesystem::path& dir, const std::string& name,
                                         const std::string& lines, const std::filesystem::path& seed) {
  namespace fs = std::filesystem;
  fs::create_directories(dir);
  fs::copy_file(seed, dir / "registry.reg", fs::copy_options::overwrite_existing);
  std::ofstream(dir / name) << lines;
  return dir / name;
}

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
  ProgramStart start;
  start.program = fs::path(VT_BIN_DIR) / program;
  start.settings = {{"VANTOREL_SCRIPT", fs::absolute(script).string()},
                    {"VANTOREL_TRACE", "trace.txt"},
                    {"VANTOREL_REGISTRY", "registry.reg"}};
  start.folder = dir;
  start.log = dir / "out.txt";
  run->dir = dir;
  run->status = RunToEnd(start, 300);
  run->trace = ReadTrace(dir / "trace.txt");
  return run->status == 0;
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
